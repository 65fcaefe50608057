/*
 * Runs the settings window for the balls that move over the main window, either bouncing or as a
 * swarm. The settings themselves live in shared globals and in MainInterface, so the window copies
 * them into its controls when it opens, and the handlers write changes straight back without an OK
 * step. The handlers are connected before Form_Load fills the controls, so marking a box at load
 * runs the same code as a user's click. Picture3 is the on/off switch, while Check2 (bounce) and
 * Check1 (swarm) choose the mode and clear each other.
 */
#include "pictures/BallProps.h"

#include <QCloseEvent>
#include <QDir>
#include <QPainter>

#include <cmath>

#include "common/Tolerant.h"
#include "common/Windows.h"
#include "common/shellhelpers.h"
#include "pictures/Swarm.h"
#include "qt/basicrnd.h"
#include "qt/dialogs.h"
#include "shell/MainInterface.h"
#include "state/MagicBallState.h"

using vexa::qt::Form;
using vexa::qt::Rnd;
using Animation = MainInterface::Animation;

namespace {

// The labels of the window's background, in designed pixels.
struct DrawnLabel {
  // Text is in Latin-1, and a heading is drawn bold.
  const char* text;
  int x, y;
  bool heading;
};
// These are painted by paintEvent and are not widgets, so they don't follow a control that is
// moved in the constructor. "XSPEED" at y 88, for instance, belongs to ucSlider1 at y 86, and both
// must be changed together.
constexpr DrawnLabel kLabels[] = {
    {"BOUNCE", 36, 62, true},
    {"Spiral", 140, 62, false},
    {"XSPEED", 16, 88, false},
    {"YSPEED", 16, 112, false},
    {"XYInterloper", 16, 136, false},
    {"YXInterloper", 16, 160, false},
    {"Refresh Rate", 16, 184, false},
    {"MOOSHOO", 36, 216, true},
    {"Speed", 16, 240, false},
    {"Leader", 36, 268, false},
    {"Tribe", 116, 268, false},
    {"Loyalty", 196, 268, false},
    {"Number of Balls", 16, 298, false},
    {"Sound fx On/Off", 280, 16, false},
    {"Sound", 260, 44, true},
    {"Picture", 260, 180, true},
};

QPixmap SwitchLook(const QString& text, QColor face) {
  QPixmap pm(64, 28);
  // A new pixmap's contents are undefined, and the rounded corners leave some of it uncovered.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(20, 10, 40), 1));
  p.setBrush(face);
  // The half-pixel offset centres the one-pixel outline on whole pixels: the frame runs from 0.5
  // to 63.5 in a pixmap 64 wide.
  p.drawRoundedRect(QRectF(0.5, 0.5, 63, 27), 8, 8);
  QFont f(QStringLiteral("Liberation Sans"));
  f.setBold(true);
  f.setPixelSize(14);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(pm.rect(), Qt::AlignCenter, text);
  return pm;
}

// A picture box with centred text and a hand cursor serves as a flat button; its Click signal is
// connected later in ConnectControls.
PictureBox* Area(QWidget* parent, const QString& name, const QString& text, int x, int y, int w, int h) {
  auto* a = new PictureBox(parent);
  a->setObjectName(name);
  a->setText(text);
  a->setAlignment(Qt::AlignCenter);
  a->setCursor(Qt::PointingHandCursor);
  a->setStyleSheet(QStringLiteral("color: #f0e0ff; background: rgba(255,255,255,30); border-radius: 4px;"));
  DesignGeometry(a, x, y, w, h);
  return a;
}

QCheckBox* Box(QWidget* parent, const QString& name, int x, int y) {
  auto* b = new QCheckBox(parent);
  b->setObjectName(name);
  DesignGeometry(b, x, y, 16, 16);
  return b;
}

// The lower bound is fixed at 1 for each slider, so zero can't be chosen; Form_Load relies on this
// when it raises zero boosts to 1.
ucSlider* Slider(QWidget* parent, const QString& name, int x, int y, int max) {
  auto* s = new ucSlider(parent);
  s->setObjectName(name);
  DesignGeometry(s, x, y, 130, 18);
  // The designed range and value; the value read at load counts as the last.
  s->ReadProperties({{QStringLiteral("Orientation"), 0},
                     {QStringLiteral("Min"), 1},
                     {QStringLiteral("Max"), max},
                     {QStringLiteral("Value"), 1}});
  return s;
}

void ShowBall(int k, bool on) { Form<MainInterface>().ShowBall(k, on); }

// Every ball anywhere on the scene picture, up to one pixel past its far
// edges.
void ScatterBalls() {
  // Moves all five balls, shown or hidden. With the picture at x 100 and 400 wide, a left edge
  // falls from 100 up to just under 501.
  MainInterface& main = Form<MainInterface>();
  const QRect pic = main.SceneRect();
  for (int k = 0; k < 5; ++k) {
    main.SetBallLeft(k, float(pic.x()) + Rnd() * float(pic.width() + 1));
    main.SetBallTop(k, float(pic.y()) + Rnd() * float(pic.height() + 1));
  }
}

// The names of the files matching `pattern` in a folder under AppPath, less
// their last four characters.
QStringList ListedNames(const QString& folder, const QString& pattern) {
  QDir dir(AppFile(folder));
  dir.setNameFilters({pattern});
  dir.setFilter(QDir::Files);
  dir.setSorting(QDir::Name | QDir::IgnoreCase);
  QStringList names;
  // Four characters are the length of ".bmp" or ".wav": "red.bmp" is listed as "red", and
  // SetBallPicture_Click puts the ending back.
  for (const QString& f : dir.entryList()) names << f.left(f.size() - 4);
  return names;
}

}  // namespace

BallProps::BallProps() {
  setObjectName(QStringLiteral("BallProps"));
  setWindowTitle(QStringLiteral("Magic Ball"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinimizeButtonHint);
  setAttribute(Qt::WA_DeleteOnClose);  // closing unloads the window
  DesignSize(this, 450 * 15, 330 * 15);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSizeF(8.0);
  setFont(font);

  // Picture1 and Picture2 stay hidden and just store the ON and OFF looks; Picture3 is the visible
  // switch and takes its pixmap from one of them.
  Picture1 = new PictureBox(this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Picture1->setPixmap(SwitchLook(QStringLiteral("ON"), QColor(40, 160, 80)));
  Picture1->hide();
  Picture2 = new PictureBox(this);
  Picture2->setObjectName(QStringLiteral("Picture2"));
  Picture2->setPixmap(SwitchLook(QStringLiteral("OFF"), QColor(150, 40, 60)));
  Picture2->hide();
  Picture3 = new PictureBox(this);
  Picture3->setObjectName(QStringLiteral("Picture3"));
  Picture3->setCursor(Qt::PointingHandCursor);
  DesignGeometry(Picture3, 16, 14, 64, 28);
  // OFF is a starting look; Form_Load replaces it according to MagicBallOn.
  Picture3->setPixmap(Picture2->pixmap());
  Image1 = Area(this, QStringLiteral("Image1"), QStringLiteral("Randomize"), 100, 14, 90, 28);

  Check2 = Box(this, QStringLiteral("Check2"), 16, 62);
  Check6 = Box(this, QStringLiteral("Check6"), 120, 62);
  ucSlider1 = Slider(this, QStringLiteral("ucSlider1"), 110, 86, 50);
  ucSlider2 = Slider(this, QStringLiteral("ucSlider2"), 110, 110, 50);
  ucSlider4 = Slider(this, QStringLiteral("ucSlider4"), 110, 134, 50);
  ucSlider5 = Slider(this, QStringLiteral("ucSlider5"), 110, 158, 50);
  ucSlider3 = Slider(this, QStringLiteral("ucSlider3"), 110, 182, 1000);
  Check1 = Box(this, QStringLiteral("Check1"), 16, 216);
  ucSlider6 = Slider(this, QStringLiteral("ucSlider6"), 110, 238, 99);
  Check3 = Box(this, QStringLiteral("Check3"), 16, 268);
  Check4 = Box(this, QStringLiteral("Check4"), 96, 268);
  Check5 = Box(this, QStringLiteral("Check5"), 176, 268);
  // Pointers to the members let one loop create and name the five buttons. Qt makes radio buttons
  // with the same parent exclusive, so marking one clears the others without code here.
  QRadioButton** options[] = {&Option1, &Option2, &Option3, &Option4, &Option5};
  for (int i = 0; i < 5; ++i) {
    auto* o = new QRadioButton(this);
    o->setObjectName(QStringLiteral("Option%1").arg(i + 1));
    DesignGeometry(o, 120 + 22 * i, 298, 16, 16);
    *options[i] = o;
  }
  Check7 = Box(this, QStringLiteral("Check7"), 260, 16);
  List1 = new QListWidget(this);
  List1->setObjectName(QStringLiteral("List1"));
  DesignGeometry(List1, 260, 62, 100, 110);
  List2 = new QListWidget(this);
  List2->setObjectName(QStringLiteral("List2"));
  DesignGeometry(List2, 260, 198, 100, 110);
  PictureBox** sounds[] = {&Image2, &Image3, &Image4, &Image5, &Image6};
  PictureBox** pictures[] = {&Image7, &Image8, &Image9, &Image10, &Image11};
  // The rows are 22 pixels apart, so five of them match the 110-pixel height of the list beside
  // them. For i = 2 the loop makes Image4 at y 106 for sounds and Image9 at y 242 for pictures,
  // both captioned "Set Ball3".
  for (int i = 0; i < 5; ++i) {
    *sounds[i] = Area(this, QStringLiteral("Image%1").arg(i + 2), QStringLiteral("Set Ball%1").arg(i + 1), 368,
                      62 + 22 * i, 70, 18);
    *pictures[i] = Area(this, QStringLiteral("Image%1").arg(i + 7), QStringLiteral("Set Ball%1").arg(i + 1), 368,
                        198 + 22 * i, 70, 18);
  }

  // Must come before Form_Load, which counts on the handlers being in place when it marks boxes
  // and options.
  ConnectControls();

  Form_Load();
}

void BallProps::ConnectControls() {
  QRadioButton* const options[] = {Option1, Option2, Option3, Option4, Option5};
  PictureBox* const sounds[] = {Image2, Image3, Image4, Image5, Image6};
  PictureBox* const pictures[] = {Image7, Image8, Image9, Image10, Image11};
  connect(Picture3, &PictureBox::Click, this, &BallProps::Picture3_Click);
  connect(Image1, &PictureBox::Click, this, &BallProps::Image1_Click);
  // toggled also fires when code changes a box, which clicked would not. Check1 and Check2 depend
  // on that to clear each other's mode flag.
  connect(Check1, &QCheckBox::toggled, this, &BallProps::Check1_Click);
  connect(Check2, &QCheckBox::toggled, this, &BallProps::Check2_Click);
  connect(Check3, &QCheckBox::toggled, this, &BallProps::Check3_Click);
  connect(Check4, &QCheckBox::toggled, this, &BallProps::Check4_Click);
  connect(Check5, &QCheckBox::toggled, this, &BallProps::Check5_Click);
  connect(Check6, &QCheckBox::toggled, this, &BallProps::Check6_Click);
  connect(Check7, &QCheckBox::toggled, this, &BallProps::Check7_Click);
  for (int i = 0; i < 5; ++i) {
    // Changing the choice fires toggled twice, once for the button losing its mark and once for
    // the one gaining it; just the second may set the count. Ball numbers passed to the handlers
    // start at 1.
    connect(options[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) Option_Click(i + 1);
    });
    connect(sounds[i], &PictureBox::Click, this, [this, i] { SetBallSound_Click(i + 1); });
    connect(pictures[i], &PictureBox::Click, this, [this, i] { SetBallPicture_Click(i + 1); });
  }
  connect(ucSlider1, &ucSlider::Change, this, &BallProps::ucSlider1_Change);
  connect(ucSlider2, &ucSlider::Change, this, &BallProps::ucSlider2_Change);
  connect(ucSlider3, &ucSlider::Change, this, &BallProps::ucSlider3_Change);
  connect(ucSlider4, &ucSlider::Change, this, &BallProps::ucSlider4_Change);
  connect(ucSlider5, &ucSlider::Change, this, &BallProps::ucSlider5_Change);
  connect(ucSlider6, &ucSlider::Change, this, &BallProps::ucSlider6_Change);
}

void BallProps::Form_Load() {
  Tolerant([this] { vexa::qt::RescaleFixedToScreen(this); });
  Tolerant([] { vexa::qt::Randomize(); });
  MainInterface& main = Form<MainInterface>();
  Tolerant([&] {
    ucSlider1->setValue(MagicBallSpeedX);
    ucSlider2->setValue(MagicBallSpeedY);
    ucSlider3->setValue(main.AnimationInterval(Animation::Bounce));
    ucSlider6->setValue(100 - main.AnimationInterval(Animation::Swarm));
  });
  Tolerant([this] {
    // The sliders start at 1, so a boost still at zero is raised to match what the slider can
    // show.
    if (MagicBallBoostUpLeft == 0) MagicBallBoostUpLeft = 1;
    if (MagicBallBoostDownRight == 0) MagicBallBoostDownRight = 1;
    ucSlider4->setValue(MagicBallBoostUpLeft);
    ucSlider5->setValue(MagicBallBoostDownRight);
  });
  Picture3->setPixmap(MagicBallOn ? Picture1->pixmap() : Picture2->pixmap());
  Tolerant([this] {
    Check3->setChecked(SwarmAimLeader);
    Check4->setChecked(SwarmFollowDice);
    Check5->setChecked(SwarmDiceOfThree);
    Check6->setChecked(MagicBallSpirals);
    Check7->setChecked(MagicBallSoundOn);
    // The order matters if both mode flags are set: Check2 is marked first, then marking Check1
    // runs Check1_Click, which clears Check2 again, so the swarm wins.
    Check2->setChecked(MagicBallBounceMode);
    Check1->setChecked(MagicBallSwarmMode);
  });
  QRadioButton* options[] = {Option1, Option2, Option3, Option4, Option5};
  // A count outside 1 to 5 marks no option and keeps the index inside the array.
  if (MagicBallCount >= 1 && MagicBallCount <= 5) options[MagicBallCount - 1]->setChecked(true);
  Tolerant([this] {
    List2->clear();
    List2->addItems(ListedNames(QStringLiteral("Images\\MagicBall"), QStringLiteral("*.bmp*")));
    List1->clear();
    List1->addItems(ListedNames(QStringLiteral("Sounds\\MagicBall"), QStringLiteral("*.wav*")));
  });
}

// Switches the balls on or off. Switching off stops both animations and hides all five balls,
// whatever the mode. Switching on needs a mode; without one a message appears and nothing changes.
void BallProps::Picture3_Click() {
  MainInterface& main = Form<MainInterface>();
  if (MagicBallOn) {
    Picture3->setPixmap(Picture2->pixmap());
    MagicBallOn = false;
    main.SetAnimating(Animation::Swarm, false);
    main.SetAnimating(Animation::Bounce, false);
    for (int k = 0; k < 5; ++k) ShowBall(k, false);
    return;
  }
  if (!Check2->isChecked() && !Check1->isChecked()) {
    vexa::qt::MsgBox(QStringLiteral("Please select Bounce or Mooshoo"));
    return;
  }
  if (Check2->isChecked()) {
    Picture3->setPixmap(Picture1->pixmap());
    MagicBallOn = true;
    main.SetAnimating(Animation::Bounce, true);
    main.SetAnimating(Animation::Swarm, false);
    // Sets all five, so balls beyond the chosen number are hidden: a count of 3 shows 0 to 2 and
    // hides 3 and 4.
    for (int k = 0; k < 5; ++k) ShowBall(k, k < MagicBallCount);
    ScatterBalls();
  } else {
    Picture3->setPixmap(Picture1->pixmap());
    MagicBallOn = true;
    // The leader, ball 0, gets a random place within the whole main window, not just the scene
    // picture, before the swarm starts.
    SwarmBalls[0].X = Fixed4::FromDouble(Rnd() * float(main.width()));
    SwarmBalls[0].Y = Fixed4::FromDouble(Rnd() * float(main.height()));
    StartSwarm();
    main.SetAnimating(Animation::Swarm, true);
    main.SetAnimating(Animation::Bounce, false);
    // The swarm shows its leader and first follower, and the others chosen.
    for (int k = 0; k < 5; ++k)
      if (k < 2 || k < MagicBallCount) ShowBall(k, true);
  }
}

void BallProps::Check2_Click() {
  MainInterface& main = Form<MainInterface>();
  if (Check2->isChecked()) {
    MagicBallBounceMode = true;
    // With the balls off, a new mode is noted in its flag and box; the switch reads the box at the
    // next start.
    if (MagicBallOn) {
      main.SetAnimating(Animation::Swarm, false);
      main.SetAnimating(Animation::Bounce, true);
    }
    // This runs Check1_Click before returning, which clears MagicBallSwarmMode. If Check1 is
    // already clear, no signal is sent, so the two handlers can't call each other without end.
    Check1->setChecked(false);
  } else {
    MagicBallBounceMode = false;
  }
  if (Check1->isChecked()) {
    main.SetAnimating(Animation::Bounce, false);
    main.SetAnimating(Animation::Swarm, true);
  }
}

void BallProps::Check1_Click() {
  MainInterface& main = Form<MainInterface>();
  if (Check1->isChecked()) {
    MagicBallSwarmMode = true;
    if (MagicBallOn) {
      main.SetAnimating(Animation::Bounce, false);
      // StartSwarm comes before the animation is enabled, so the first tick finds the swarm
      // already started.
      StartSwarm();
      main.SetAnimating(Animation::Swarm, true);
      ShowBall(0, true);
    }
    Check2->setChecked(false);
  } else {
    MagicBallSwarmMode = false;
  }
  if (Check2->isChecked()) {
    main.SetAnimating(Animation::Swarm, false);
    main.SetAnimating(Animation::Bounce, true);
  }
}

void BallProps::Check3_Click() {
  SwarmAimLeader = Check3->isChecked();
  // Clearing the box leaves the followers' present targets alone.
  if (!SwarmAimLeader) return;
  // Balls 1 and 2 are aimed at where the leader is at this moment; the targets are copies and
  // don't follow it by themselves.
  for (int k : {1, 2}) {
    SwarmBalls[k].TargetX = SwarmBalls[0].X.ToShort();
    SwarmBalls[k].TargetY = SwarmBalls[0].Y.ToShort();
  }
}

void BallProps::Check4_Click() { SwarmFollowDice = Check4->isChecked(); }
void BallProps::Check5_Click() { SwarmDiceOfThree = Check5->isChecked(); }
void BallProps::Check6_Click() { MagicBallSpirals = Check6->isChecked(); }
void BallProps::Check7_Click() { MagicBallSoundOn = Check7->isChecked(); }

void BallProps::Option_Click(int n) {
  // The number marked is the number used: chosen while the balls are off,
  // it is the number the next start shows.
  MagicBallCount = n;
  if (!MagicBallOn) return;
  for (int k = 0; k < 5; ++k) ShowBall(k, k < n);
}

// The swarm keeps positions for its three balls in SwarmBalls, apart from the places set on the
// main window, so both sets are drawn anew. The first draw covers the scene picture, the second
// the full main window.
void BallProps::Image1_Click() {
  ScatterBalls();
  MainInterface& main = Form<MainInterface>();
  for (int k = 0; k < 3; ++k) SwarmBalls[k].X = Fixed4::FromDouble(Rnd() * float(main.width()));
  for (int k = 0; k < 3; ++k) SwarmBalls[k].Y = Fixed4::FromDouble(Rnd() * float(main.height()));
}

void BallProps::SetBallSound_Click(int ball) {
  const QList<QListWidgetItem*> chosen = List1->selectedItems();
  // Without a selected name the ball keeps its sound.
  if (chosen.isEmpty()) return;
  // Ball numbers start at 1 and the array at 0. The name is stored as listed, without its ending.
  BallSoundName[ball - 1] = chosen.first()->text();
}

void BallProps::SetBallPicture_Click(int ball) {
  const QList<QListWidgetItem*> chosen = List2->selectedItems();
  if (chosen.isEmpty()) return;
  // The list shows names without their ending, so it is added back here to form the path.
  const QImage picture(AppFile(QStringLiteral("Images\\MagicBall\\") + chosen.first()->text() + ".bmp"));
  // A picture that is gone or unreadable leaves the ball as it was.
  if (picture.isNull()) return;
  Form<MainInterface>().SetBallPicture(ball - 1, picture);
}

void BallProps::ucSlider1_Change() { MagicBallSpeedX = short(ucSlider1->Value()); }
void BallProps::ucSlider2_Change() { MagicBallSpeedY = short(ucSlider2->Value()); }
void BallProps::ucSlider3_Change() {
  Form<MainInterface>().SetAnimationInterval(Animation::Bounce, ucSlider3->Value());
}
void BallProps::ucSlider4_Change() { MagicBallBoostUpLeft = ucSlider4->Value(); }
void BallProps::ucSlider5_Change() { MagicBallBoostDownRight = ucSlider5->Value(); }
// The slider's 1 to 99 becomes 0.001 to 0.099; the 1000.0 keeps the division from being cut to a
// whole number.
void BallProps::ucSlider6_Change() { SwarmWander = ucSlider6->Value() / 1000.0; }

void BallProps::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient g(0, 0, 0, height());
  g.setColorAt(0, QColor(44, 24, 78));
  g.setColorAt(1, QColor(92, 40, 100));
  p.fillRect(rect(), g);
  // Labels are placed in designed pixels and scaled to the real size: in a window 900 wide fx is
  // 2, and "Spiral" moves from x 140 to 280.
  const double fx = width() / 450.0, fy = height() / 330.0;
  p.setPen(QColor(240, 224, 255));
  for (const DrawnLabel& l : kLabels) {
    // A fresh copy of the font for each label keeps one label's bold from carrying over to the
    // next.
    QFont f = font();
    f.setBold(l.heading);
    p.setFont(f);
    p.drawText(QRectF(l.x * fx, l.y * fy, 120 * fx, 16 * fy), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromLatin1(l.text));
  }
}

// Accepting lets the close go ahead, and the delete-on-close attribute then destroys the window.
// Nothing here stops the animations or resets the settings, so balls that are on stay on.
void BallProps::closeEvent(QCloseEvent* e) { e->accept(); }
