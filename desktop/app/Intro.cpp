/*
 * Builds a frameless window with a text box, a tick box and a continue picture, then sizes and
 * shapes it to its background picture. Clicking the picture runs the start-up once, shows the main
 * window and hides this one. One flag records that click, and the close handler reads it to tell
 * going on from giving up.
 */
#include "app/Intro.h"

#include <QCloseEvent>

#include "app/StartUp.h"
#include "common/SettingsFile.h"
#include "common/ShapedForm.h"
#include "common/Tolerant.h"
#include "common/Windows.h"
#include "common/shellhelpers.h"
#include "qt/forms.h"
#include "shell/MainInterface.h"
#include "state/SettingsState.h"

namespace {

// Red sits in the low byte: 177 * 65536 + 0 * 256 + 255 = 11600127.
constexpr int kIntroKeyColor = 11600127;  // red 255, green 0, blue 177

QImage IntroPicture(const QString& name) {
  return QImage(AppFile(AppPathOrDefault() + "Images\\Intro\\" + name + ".png"));
}

}  // namespace

Intro::Intro() {
  setObjectName(QStringLiteral("Intro"));
  setWindowTitle(QStringLiteral("Intro"));
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::Tool);
  DesignSize(this, 5625, 4755);

  Text1 = new QPlainTextEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  DesignGeometry(Text1, 22, 58, 331, 178);
  Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont font(QStringLiteral("DejaVu Sans"));  // MS Sans Serif's stand-in
  font.setPointSizeF(9.75);
  font.setBold(true);
  Text1->setFont(font);

  // The box's caption is part of the window's picture.
  Check1 = new QCheckBox(this);
  Check1->setObjectName(QStringLiteral("Check1"));
  DesignGeometry(Check1, 22, 248, 20, 20);

  Image1 = new PictureBox(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  DesignGeometry(Image1, 226, 246, 128, 44);
  Image1->setScaledContents(true);
  Image1->setCursor(Qt::PointingHandCursor);
  Image1->setPixmap(QPixmap::fromImage(IntroPicture(QStringLiteral("IntroContinue"))));

  connect(Check1, &QCheckBox::toggled, this, &Intro::Check1_Click);
  connect(Image1, &PictureBox::Click, this, &Intro::Image1_Click);

  Form_Load();
  vexa::qt::CentreOnScreen(this);  // by the rescaled size
}

void Intro::Form_Load() {
  Tolerant([this] { vexa::qt::RescaleToScreen(this); });
  ShapeWindow(this, IntroPicture(QStringLiteral("IntroBack")), KeyColor(kIntroKeyColor));
  // A missing text leaves the box empty.
  Text1->setPlainText(ReadWholeText(AppPathOrDefault() + "\\Data\\Intro.dat"));
}

// The box asks for the opposite of the setting: ticked stores false, unticked stores true again.
void Intro::Check1_Click() { ShowIntro = !Check1->isChecked(); }

void Intro::Image1_Click() {
  if (continued_) return;
  // Set before StartUp, so that neither a second click nor a close during the start-up is taken
  // for a first one.
  continued_ = true;
  Image1->setEnabled(false);
  StartUp();
  vexa::qt::Form<MainInterface>().show();
  hide();
}

void Intro::closeEvent(QCloseEvent* e) {
  e->accept();
  if (!continued_) EndProgram();
}
