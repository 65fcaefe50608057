/*
 * Builds the start window, picks its picture set and hands over to the rest of the program. The
 * constructor loads every picture first, then reads the stored set and shows the window, because
 * both later steps draw on those pictures. A click on the start picture leads either to the intro
 * window or straight through StartUp to the main window. Hovering is shared between mouse moves
 * and a timer: moves on the start picture show its hover image, moves elsewhere on the window
 * start the timer, and the timer takes the image away.
 */
#include "app/Splash.h"

#include <QMouseEvent>

#include "app/Intro.h"
#include "app/StartUp.h"
#include "common/SettingsFile.h"
#include "common/ShapedForm.h"
#include "common/Tolerant.h"
#include "common/Windows.h"
#include "common/shellhelpers.h"
#include "qt/forms.h"
#include "shell/MainInterface.h"
#include "state/SettingsState.h"

using vexa::qt::Form;

namespace {

// Packed as red + green * 256 + blue * 65536: 30 + 255 * 256 = 65310.
constexpr int kSplashKeyColor = 65310;  // red 30, green 255, blue 0

// The constructor calls this before Form_Load assigns AppPath, so the folder is whatever
// AppPathOrDefault returns at that moment. A file that cannot be loaded gives a null image, not an
// error.
QImage SplashPicture(const QString& name) {
  return QImage(AppFile(AppPathOrDefault() + "Images\\Splash\\" + name + ".png"));
}

PictureBox* NewPicture(QWidget* parent, const char* name, int x, int y, int w, int h) {
  auto* p = new PictureBox(parent);
  p->setObjectName(QLatin1String(name));
  DesignGeometry(p, x, y, w, h);
  p->setScaledContents(true);
  return p;
}

}  // namespace

Splash::Splash() {
  setObjectName(QStringLiteral("Splash"));
  setWindowTitle(QStringLiteral("VexaGirl 5"));
  // Borderless and not in the taskbar.
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::Tool);
  DesignSize(this, 7950, 6000);
  // Without tracking, Qt reports moves only while a button is held, and the hover logic would not
  // run.
  setMouseTracking(true);

  Image1 = NewPicture(this, "Image1", 310, 283, 197, 82);
  Image1->setMouseTracking(true);
  Image1->setVisible(false);
  Image2 = NewPicture(this, "Image2", 3, 12, 33, 29);
  Image3 = NewPicture(this, "Image3", 303, 154, 56, 56);
  Image4 = NewPicture(this, "Image4", 370, 151, 56, 56);
  Image5 = NewPicture(this, "Image5", 434, 152, 56, 56);
  for (PictureBox* p : {Image2, Image3, Image4, Image5}) p->setCursor(Qt::PointingHandCursor);
  Image1->setCursor(Qt::PointingHandCursor);
  Image2->setPixmap(QPixmap::fromImage(SplashPicture(QStringLiteral("SplashExit"))));
  Image3->setPixmap(QPixmap::fromImage(SplashPicture(QStringLiteral("SplashSet1"))));
  Image4->setPixmap(QPixmap::fromImage(SplashPicture(QStringLiteral("SplashSet2"))));
  Image5->setPixmap(QPixmap::fromImage(SplashPicture(QStringLiteral("SplashSet3"))));

  Label3 = new QLabel(QStringLiteral("v5.35"), this);
  Label3->setObjectName(QStringLiteral("Label3"));
  DesignGeometry(Label3, 44, 370, 80, 20);
  QFont font(QStringLiteral("Liberation Sans"));  // Arial's stand-in
  font.setPointSizeF(11.25);
  font.setBold(true);
  Label3->setFont(font);
  Label3->setStyleSheet(QStringLiteral("color: white; background: transparent;"));

  // The stores as the window is designed: set 2's background, the hover
  // images of sets 1 to 3 and the backgrounds of all six.
  Picture2 = SplashPicture(QStringLiteral("SplashBack1"));
  Picture3 = SplashPicture(QStringLiteral("SplashBack2"));
  Picture4 = SplashPicture(QStringLiteral("SplashBack3"));
  Picture5 = SplashPicture(QStringLiteral("SplashHover2"));
  Picture6 = SplashPicture(QStringLiteral("SplashHover3"));
  Picture7 = SplashPicture(QStringLiteral("SplashHover1"));
  Picture8 = SplashPicture(QStringLiteral("SplashBack4"));
  Picture9 = SplashPicture(QStringLiteral("SplashBack5"));
  Picture10 = SplashPicture(QStringLiteral("SplashBack6"));
  // Same pair as row "2" of ApplyPictureSet; it stays in force when Form_Initialize reads no
  // usable value.
  Picture1 = Picture5;
  SetBackground(Picture3);

  connect(Image1, &PictureBox::Click, this, &Splash::Image1_Click);
  connect(Image2, &PictureBox::Click, this, &Splash::Image2_Click);
  connect(Image3, &PictureBox::Click, this, &Splash::Image3_Click);
  connect(Image4, &PictureBox::Click, this, &Splash::Image4_Click);
  connect(Image5, &PictureBox::Click, this, &Splash::Image5_Click);
  connect(Image1, &PictureBox::MouseMove, this, &Splash::Image1_MouseMove);
  connect(&Timer1, &vexa::qt::Timer::Tick, this, &Splash::Timer1_Timer);

  Form_Initialize();
  Form_Load();
}

// Keeps the picture as well as shaping the window, so Form_Load can pass background_ in again
// after rescaling.
void Splash::SetBackground(const QImage& picture) {
  background_ = picture;
  ShapeWindow(this, picture, KeyColor(kSplashKeyColor));
}

// Sets 4 to 6 have their own backgrounds but share the hover images of sets 1 to 3: "5" gives
// Picture9 with Picture5. The match is exact, and an unknown value returns before anything is
// changed. A hover image already on show is replaced only at the next mouse move.
bool Splash::ApplyPictureSet(const QString& value) {
  const QImage* back = nullptr;
  const QImage* hover = nullptr;
  if (value == QLatin1String("1"))
    back = &Picture2, hover = &Picture7;
  else if (value == QLatin1String("2"))
    back = &Picture3, hover = &Picture5;
  else if (value == QLatin1String("3"))
    back = &Picture4, hover = &Picture6;
  else if (value == QLatin1String("4"))
    back = &Picture8, hover = &Picture7;
  else if (value == QLatin1String("5"))
    back = &Picture9, hover = &Picture5;
  else if (value == QLatin1String("6"))
    back = &Picture10, hover = &Picture6;
  else
    return false;
  SetBackground(*back);
  Picture1 = *hover;
  return true;
}

void Splash::Form_Initialize() {
  Tolerant([this] {
    QString value = ReadRegistryText(vexa::registry::Root::LocalMachine, QLatin1String(kSplashRegistryKey),
                                     QStringLiteral("Splash"));
    if (value.isEmpty()) value = QStringLiteral("2");
    ApplyPictureSet(value);
  });
  Image1->setVisible(true);
  Image1->update();
  update();
}

void Splash::Form_Load() {
  MyDocumentsPath = GetSpecialFolderPath(5);
  // SplashPicture appends its subfolder without a separator, so a path used there must end in a
  // slash.
  AppPath = MyDocumentsPath + QStringLiteral("/Vexa5Pro/");
  DefaultSceneName = QStringLiteral("Vexa5-Eiffel");
  DefaultSkinName = QStringLiteral("Venus");
  PlayerSizeStep = 2;
  // Stays true until StartUp has loaded the scene and set the size slider.
  StartingUp = true;
  show();
  Tolerant([this] {
    vexa::qt::RescaleToScreen(this);
    SetBackground(background_);      // the outline follows the new size
    vexa::qt::CentreOnScreen(this);  // by the rescaled size
  });
  // RunCount stays empty when the key is absent. With "RunNum=4" it becomes 4, and the next
  // settings save writes 5.
  Tolerant([] {
    // A missing settings file counts as an empty one: no run number is known.
    const QString settings = ReadWholeText(QStringLiteral("Data\\Settings.dat"));
    if (!settings.contains(QLatin1String("RunNum="), Qt::CaseInsensitive)) return;
    const std::optional<QString> value = SettingValue(settings, QStringLiteral("RunNum="));
    // A key with no line end after it gives no value, and no value counts as 0.
    RunCount = value ? SettingShort(*value) : std::optional<short>(0);
  });
}

void Splash::Image1_Click() {
  // The flag is never reset, so the start picture works once per window. StartUp can open message
  // boxes while this window is still up.
  if (starting_) return;  // a second click while start-up runs
  starting_ = true;
  // A missing settings file counts as an empty one, so the defaults apply.
  const QString settings = ReadWholeText(QStringLiteral("Data\\Settings.dat"));
  // With neither row present ShowIntro keeps its value; with both, False wins because it is tested
  // last.
  if (SettingPresent(settings, QStringLiteral("Intro=True"))) ShowIntro = true;
  if (SettingPresent(settings, QStringLiteral("Intro=False"))) ShowIntro = false;
  if (ShowIntro) {
    Form<Intro>().show();
    hide();
    return;
  }
  StartUp();
  Form<MainInterface>().show();
  hide();
}

void Splash::Image2_Click() { EndProgram(); }

// Writes the value Form_Initialize reads, so the choice returns at the next start. The pictures
// offer only sets 1 to 3; 4 to 6 come from the registry alone.
void Splash::ChoosePictureSet(const QString& value) {
  ApplyPictureSet(value);
  // Without the right to write the value the choice holds for this run.
  WriteRegistryText(vexa::registry::Root::LocalMachine, QLatin1String(kSplashRegistryKey), QStringLiteral("Splash"),
                    value);
}

void Splash::Image3_Click() { ChoosePictureSet(QStringLiteral("1")); }
void Splash::Image4_Click() { ChoosePictureSet(QStringLiteral("2")); }
void Splash::Image5_Click() { ChoosePictureSet(QStringLiteral("3")); }

void Splash::Image1_MouseMove() {
  Image1Over = true;
  Image1->setPixmap(QPixmap::fromImage(Picture1));
}

// Image1Over is still set on the first move after leaving the start picture, which is what starts
// the countdown.
void Splash::Form_MouseMove() {
  if (Image1Over) {
    Image1->setPixmap(QPixmap::fromImage(Picture1));
    Timer1.SetEnabled(true);
  } else {
    Image1->clear();
  }
}

void Splash::Timer1_Timer() {
  ++HoverTicks;
  // The first tick only counts; the second clears the image and stops the timer. HoverTicks must
  // return to 0, or the next countdown would begin at 3 and miss this test.
  if (HoverTicks == 2) {
    Image1->clear();
    Timer1.SetEnabled(false);
    Image1Over = false;
    HoverTicks = 0;
  }
}

void Splash::mouseMoveEvent(QMouseEvent* e) {
  Form_MouseMove();
  QWidget::mouseMoveEvent(e);
}
