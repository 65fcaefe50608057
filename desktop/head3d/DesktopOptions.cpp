#include "head3d/DesktopOptions.h"

#include <QCloseEvent>
#include <QColor>
#include <QFont>
#include <QLabel>

#include "common/Tolerant.h"
#include "controls/ucSlider.h"
#include "head3d/DesktopScene.h"
#include "head3d/DesktopStart.h"
#include "head3d/Full3D.h"
#include "head3d/FullScreenInfo.h"
#include "head3d/FullScreenSettings.h"
#include "head3d/Objects3D.h"
#include "head3d/OptionButton.h"
#include "head3d/Text3D.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "scenes/SceneEdit.h"
#include "state/View3DState.h"

using vexa::qt::Form;

namespace {

// The font dialog preset with a line's font; on OK the line takes the
// chosen font and colour, the settings are saved and the fonts made again.
void ChooseLineFont(QWidget* owner, FullScreenFont& line) {
  QFont initial(line.Name);
  initial.setPointSizeF(line.Size > 0 ? line.Size : 12);
  initial.setBold(line.Bold);
  initial.setItalic(line.Italic);
  initial.setUnderline(line.Underline);
  // The dialog starts on the line's colour: a user who only changes the
  // size keeps the colour the line has.
  QColor colour = UnitRGBToColor(line.ColorR, line.ColorG, line.ColorB);
  auto font = vexa::qt::Dialogs().ChooseFont(owner, initial, &colour);
  if (!font) return;
  line.Name = font->family();
  line.Size = float(font->pointSizeF());
  line.Bold = font->bold();
  line.Italic = font->italic();
  line.Underline = font->underline();
  ColorToUnitRGB(colour.red() + 256 * colour.green() + 65536 * colour.blue(), line.ColorR, line.ColorG, line.ColorB);
  SaveFullScreenSettings();
  CreateDesktopFonts();
}

}  // namespace

void RaiseDesktopOptionsOverView() {
  DesktopOptions* options = vexa::qt::FormRegistry::IfLoaded<DesktopOptions>();
  Full3D* view = vexa::qt::FormRegistry::IfLoaded<Full3D>();
  if (!options || !view || !options->isVisible() || !view->isVisible()) return;
  options->raise();
  if (options->keysBackFromView) {
    options->keysBackFromView = false;
    options->activateWindow();
  }
}

DesktopOptions::DesktopOptions() {
  setObjectName(QStringLiteral("DesktopOptions"));
  setWindowTitle(QStringLiteral("Desktop Options"));
  resize(271, 251);
  List1 = new QListWidget(this);
  List1->setObjectName(QStringLiteral("List1"));
  List1->setGeometry(8, 8, 150, 150);
  Image3 = OptionButton(this, "Image3", QStringLiteral("Hide"), {170, 8, 92, 28});
  Image1 = OptionButton(this, "Image1", QStringLiteral("Bot Font"), {170, 48, 92, 28});
  Image2 = OptionButton(this, "Image2", QStringLiteral("User Font"), {170, 84, 92, 28});
  Check1 = new QCheckBox(QStringLiteral("On Screen Text"), this);
  Check1->setObjectName(QStringLiteral("Check1"));
  Check1->setGeometry(8, 166, 130, 20);
  Check2 = new QCheckBox(QStringLiteral("Menu Visible"), this);
  Check2->setObjectName(QStringLiteral("Check2"));
  Check2->setGeometry(140, 166, 125, 20);
  auto* sizeLabel = new QLabel(QStringLiteral("Menu Size"), this);
  sizeLabel->setObjectName(QStringLiteral("Label1"));
  sizeLabel->setGeometry(8, 194, 120, 18);
  ucSlider1 = new ucSlider(this);
  ucSlider1->setObjectName(QStringLiteral("ucSlider1"));
  ucSlider1->setOrientation(0);  // horizontal
  ucSlider1->setGeometry(8, 214, 255, 26);
  ucSlider1->setMax(100);
  ucSlider1->setMin(1);

  connect(List1, &QListWidget::itemClicked, this, &DesktopOptions::List1_Click);
  connect(Check1, &QCheckBox::stateChanged, this, &DesktopOptions::Check1_Click);
  connect(Check2, &QCheckBox::stateChanged, this, &DesktopOptions::Check2_Click);
  connect(ucSlider1, &ucSlider::Change, this, &DesktopOptions::ucSlider1_Change);
  connect(ucSlider1, &ucSlider::MouseUp, this, [this](short&) { ucSlider1_MouseUp(); });
  connect(Image1, &PictureBox::Click, this, &DesktopOptions::Image1_Click);
  connect(Image2, &PictureBox::Click, this, &DesktopOptions::Image2_Click);
  connect(Image3, &PictureBox::MouseDown, this, [this] { Image3_MouseDown(); });
  connect(Image3, &PictureBox::Click, this, &DesktopOptions::Image3_Click);
  Form_Load();
}

void DesktopOptions::Form_Load() {
  Tolerant([this] { vexa::qt::RescaleToScreen(this); });
  Tolerant([this] { vexa::qt::CentreOnScreen(this); });
  Tolerant([this] { List1->addItems(DataFolderNames(QStringLiteral("Scenes"), QStringLiteral("*.dsc*"))); });
  Tolerant([this] { Check1->setChecked(DesktopTextOn); });
  Tolerant([this] { Check2->setChecked(FullMenuOn); });
  Tolerant([this] { ucSlider1->setValue(FullMenuSize); });
}

void DesktopOptions::List1_Click(QListWidgetItem* item) {
  if (!item) return;
  DesktopSceneLoading = true;
  DesktopSceneName = item->text();
  // The load releases and makes again the desktop view's own textures; the
  // kit's others (the 3D head, its hair, the backgrounds) stay.
  if (DesktopSceneStarted)
    LoadDesktopScene();
  else
    StartDesktopScene();
  DesktopSceneLoading = false;
  // A scene that fills the screen takes the keys for a typed line it does
  // not show, and the window manager keeps it, while it has them, above
  // this window, the only one that closes it: the keys stay here, where
  // the scene was chosen, until the user clicks the view.
  Full3D* view = vexa::qt::FormRegistry::IfLoaded<Full3D>();
  if (view && view->isVisible() && !DesktopSceneOn && !DesktopModeOn && isVisible()) {
    // The window manager may hand the keys to the view once it is mapped,
    // after this: the view's activation gives them back once.
    keysBackFromView = true;
    raise();
    activateWindow();
  }
}

void DesktopOptions::Check1_Click() {
  if (Check1->checkState() == Qt::Checked) {
    DesktopTextOn = true;
    Form<Full3D>().TextCursorTimer.SetEnabled(true);
  } else if (Check1->checkState() == Qt::Unchecked) {
    DesktopTextOn = false;
  }
  SaveFullScreenSettings();
}

void DesktopOptions::Check2_Click() {
  if (Check2->checkState() == Qt::Checked)
    FullMenuOn = true;
  else if (Check2->checkState() == Qt::Unchecked)
    FullMenuOn = false;
  SaveFullScreenSettings();
}

void DesktopOptions::ucSlider1_Change() { FullMenuSize = ucSlider1->Value(); }
void DesktopOptions::ucSlider1_MouseUp() { SaveFullScreenSettings(); }
void DesktopOptions::Image1_Click() { ChooseLineFont(this, BotFontFull); }
void DesktopOptions::Image2_Click() { ChooseLineFont(this, UserFontFull); }
void DesktopOptions::Image3_MouseDown() { DesktopSceneOn = false; }

void DesktopOptions::Image3_Click() {
  Full3D& view = Form<Full3D>();
  view.hide();
  view.Timer1.SetEnabled(false);
  DesktopSceneOn = false;
  ReleaseDesktopView();
}

// Closed while the view shows, this window takes the view with it, as its
// "Hide" does, instead of leaving a picture over the desktop that only
// Escape could take away.
void DesktopOptions::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) keysBackFromView = false;
}

void DesktopOptions::closeEvent(QCloseEvent* event) {
  Full3D* view = vexa::qt::FormRegistry::IfLoaded<Full3D>();
  if (view && view->isVisible() && !DesktopModeOn) Image3_Click();
  QWidget::closeEvent(event);
}

FullScreenInfo::FullScreenInfo() {
  setObjectName(QStringLiteral("FullScreenInfo"));
  setWindowTitle(QStringLiteral("Fullscreen Info"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
  resize(495, 424);
  auto* text = new QLabel(this);
  text->setObjectName(QStringLiteral("Label1"));
  text->setGeometry(20, 16, 455, 300);
  text->setTextFormat(Qt::RichText);
  text->setText(
      QStringLiteral("<h2>Welcome to Fullscreen</h2><h3>Controls</h3><p>Left Mouse - Move Out Text<br>"
                     "Right Mouse - Move In Text<br>Esc - Back to Desktop</p>"));
  Check1 = new QCheckBox(QStringLiteral("Do not show this window again."), this);
  Check1->setObjectName(QStringLiteral("Check1"));
  Check1->setGeometry(20, 330, 300, 22);
  Image1 = OptionButton(this, "Image1", QStringLiteral("OK"), {380, 370, 95, 32});
  Picture1 = new PictureBox(this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Picture1->hide();
  connect(Check1, &QCheckBox::stateChanged, this, &FullScreenInfo::Check1_Click);
  connect(Image1, &PictureBox::Click, this, &FullScreenInfo::Image1_Click);
  Form_Load();
}

void FullScreenInfo::Form_Load() {
  Tolerant([this] { vexa::qt::RescaleFixedToScreen(this); });
  Tolerant([this] { vexa::qt::CentreOnScreen(this); });
}

void FullScreenInfo::Check1_Click() {
  if (Check1->checkState() == Qt::Checked)
    SkipFullScreenInfo = true;
  else if (Check1->checkState() == Qt::Unchecked)
    SkipFullScreenInfo = false;
}

void FullScreenInfo::Image1_Click() {
  if (DesktopSceneStarted)
    LoadDesktopScene();
  else
    StartDesktopScene();
  hide();
}
