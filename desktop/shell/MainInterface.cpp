/*
 * Builds the main window and handles its basic behaviour. The constructor creates the scene
 * pictures, the chat panel and the title buttons, connects them, and ends in Form_Load, which sets
 * the starting state and the final size. Larger subsystems are reached through the
 * ComposeMainInterface hooks for connecting, loading and unloading, and each hook may be absent.
 * Dragging the panel and resizing the window both end in KeepChatPanelInside, which scales and
 * places the panel. EndProgram stops the 3D loop and then runs either a replaceable hook or the
 * normal application exit.
 */
#include "shell/MainInterface.h"

#include <algorithm>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>

#include "common/ChatEngine.h"
#include "common/Tolerant.h"
#include "common/Windows.h"
#include "common/shellhelpers.h"
#include "common/soundchannels.h"
#include "qt/basicrnd.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "qt/sound.h"
#include "state/AppFlags.h"
#include "state/ConversationState.h"
#include "state/MagicBallState.h"
#include "state/View3DState.h"

using vexa::qt::Form;
using vexa::qt::FormRegistry;

namespace {

// A function-local static is made at the first call, so the hook can be set or read at any point
// of the program's start. The reference lets SetEndProgramHook replace it in place.
std::function<void()>& EndHook() {
  static std::function<void()> hook;
  return hook;
}

PictureBox* NewPicture(QWidget* parent, const char* name, bool visible = true) {
  auto* p = new PictureBox(parent);
  p->setObjectName(QLatin1String(name));
  // A child hidden explicitly stays hidden when the window is shown, so pictures made with false
  // wait for their own show call.
  p->setVisible(visible);
  return p;
}

QPlainTextEdit* NewTextBox(QWidget* parent, const char* name, bool scrollBar, bool visible = true) {
  auto* t = new QPlainTextEdit(parent);
  t->setObjectName(QLatin1String(name));
  t->setVerticalScrollBarPolicy(scrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  t->setFont(ChatBoxFont());
  t->setVisible(visible);
  return t;
}

}  // namespace

QFont ChatBoxFont() {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPointSizeF(10.0);
  return font;
}

// Draws a round button with a white sign: a cross for 'x', a bar for '-', and three menu lines for
// any other kind. Lengths follow the size, so at 24 pixels the strokes run from 7.68 to 16.32 with
// a pen 2 wide; the pen grows only from size 30 on.
QPixmap TitleGlyph(int size, QChar kind) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QRadialGradient g(size * 0.35, size * 0.3, size * 0.8);
  g.setColorAt(0, kind == 'x' ? QColor(250, 140, 160) : QColor(190, 200, 250));
  g.setColorAt(1, kind == 'x' ? QColor(160, 20, 60) : QColor(60, 70, 150));
  p.setBrush(g);
  p.setPen(QPen(QColor(30, 20, 50), 1));
  p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
  p.setPen(QPen(Qt::white, std::max(2, size / 10), Qt::SolidLine, Qt::RoundCap));
  const double a = size * 0.32, b = size * 0.68;
  if (kind == 'x') {
    p.drawLine(QPointF(a, a), QPointF(b, b));
    p.drawLine(QPointF(a, b), QPointF(b, a));
  } else if (kind == '-') {
    p.drawLine(QPointF(a, size * 0.6), QPointF(b, size * 0.6));
  } else {
    for (double y : {0.36, 0.5, 0.64}) p.drawLine(QPointF(a, size * y), QPointF(b, size * y));
  }
  return pm;
}

namespace {

// The scene picture, its overlays and the magic balls.
void BuildScenePictures(MainInterface& w) {
  // Siblings stack in the order they are created, so the scene picture comes first and the
  // window's later children lie over it.
  w.MainPic = NewPicture(&w, "MainPic");
  DesignGeometry(w.MainPic, 0, 0, 860, 500);
  // With this on, Qt fills the picture with the Window brush set below. The gradient runs from 0
  // to 500, the picture's designed height.
  w.MainPic->setAutoFillBackground(true);
  {
    QLinearGradient g(0, 0, 0, 500);
    g.setColorAt(0, QColor(40, 26, 70));
    g.setColorAt(1, QColor(120, 60, 120));
    QPalette pal = w.MainPic->palette();
    pal.setBrush(QPalette::Window, g);
    w.MainPic->setPalette(pal);
  }
  w.MainMap = NewPicture(&w, "MainMap", false);
  // The scene's overlays stand over the scene picture, in the window's
  // pixels like it.
  w.NudyMap = NewPicture(&w, "NudyMap", false);
  w.MiscPic = NewPicture(&w, "MiscPic");
  // Shown but of zero size, so the overlay covers nothing until it is given a geometry.
  DesignGeometry(w.MiscPic, 0, 0, 0, 0);
  w.TriggerPic = NewPicture(&w, "TriggerPic");
  DesignGeometry(w.TriggerPic, 0, 0, 0, 0);
  w.VexaMouth = NewPicture(&w, "VexaMouth");
  DesignGeometry(w.VexaMouth, 0, 0, 0, 0);
  w.VexaBlink = NewPicture(&w, "VexaBlink", false);
  w.UserMouth = NewPicture(&w, "UserMouth");
  DesignGeometry(w.UserMouth, 0, 0, 0, 0);
  w.UserBlink = NewPicture(&w, "UserBlink", false);
  // This picture and Text11 are children of MainPic, not of the window, so they move with the
  // scene picture and are clipped to it.
  w.NewsImage = NewPicture(w.MainPic, "NewsImage", false);
  w.Text11 = NewTextBox(w.MainPic, "Text11", true, false);
  DesignGeometry(w.Text11, 8, 8, 200, 80);
  // The balls lie on the window itself, over the scene picture; their
  // places are window pixels.
  EasyButton* balls[5];
  for (int i = 0; i < 5; ++i) {
    balls[i] = new EasyButton(&w);
    balls[i]->setObjectName(QStringLiteral("EasyButton%1").arg(i + 1));
    // The balls start in a row at designed x values 400, 430, 460, 490 and 520, which leaves 6
    // between neighbours.
    DesignGeometry(balls[i], 400 + 30 * i, 240, 24, 24);
    balls[i]->hide();
  }
  w.EasyButton1 = balls[0];
  w.EasyButton2 = balls[1];
  w.EasyButton3 = balls[2];
  w.EasyButton4 = balls[3];
  w.EasyButton5 = balls[4];
}

// The chat panel with the reply and input boxes, and the hidden pictures
// of the paused and thinking states.
void BuildChatPanel(MainInterface& w) {
  w.Picture2 = NewPicture(&w, "Picture2", false);
  DesignGeometry(w.Picture2, 180, 352, 500, 136);
  w.Picture2->setAutoFillBackground(true);
  // The selector matches the object name given by NewPicture and keeps the border and background
  // off the text boxes inside the panel.
  w.Picture2->setStyleSheet(
      QStringLiteral("#Picture2 { background: rgba(20, 10, 40, 200); border: 1px solid #b080d0; }"));
  w.Text1 = NewTextBox(w.Picture2, "Text1", true);
  DesignGeometry(w.Text1, 6, 6, 488, 70);
  w.Text1->setReadOnly(false);
  w.Text2 = NewTextBox(w.Picture2, "Text2", false);
  DesignGeometry(w.Text2, 6, 82, 430, 48);
  w.Image5 = NewPicture(w.Picture2, "Image5");
  DesignGeometry(w.Image5, 442, 82, 24, 22);
  w.Image6 = NewPicture(w.Picture2, "Image6");
  DesignGeometry(w.Image6, 470, 82, 24, 22);
  w.Image7 = NewPicture(w.Picture2, "Image7");
  DesignGeometry(w.Image7, 442, 108, 24, 22);
  w.Picture6 = NewPicture(&w, "Picture6", false);
  w.Picture7 = NewPicture(&w, "Picture7", false);
  w.Text3 = NewTextBox(&w, "Text3", false, false);
}

// The title pictures that stand in for the window's buttons, and the hidden
// command buttons.
void BuildTitleButtons(MainInterface& w) {
  w.Image3 = NewPicture(&w, "Image3");
  DesignGeometry(w.Image3, 770, 8, 24, 24);
  w.Image2 = NewPicture(&w, "Image2");
  DesignGeometry(w.Image2, 800, 8, 24, 24);
  w.Image1 = NewPicture(&w, "Image1");
  DesignGeometry(w.Image1, 830, 8, 24, 24);
  w.Image1->setPixmap(TitleGlyph(24, 'x'));
  w.Image2->setPixmap(TitleGlyph(24, '-'));
  w.Image3->setPixmap(TitleGlyph(24, 'm'));
  for (PictureBox* p : {w.Image1, w.Image2, w.Image3}) p->setScaledContents(true);

  w.Command1 = new QPushButton(QStringLiteral("X"), &w);
  w.Command2 = new QPushButton(QStringLiteral("Command2"), &w);
  w.Command3 = new QPushButton(QStringLiteral("Command3"), &w);
  w.Command5 = new QPushButton(QStringLiteral("Command5"), &w);
  int i = 1;
  for (QPushButton* b : {w.Command1, w.Command2, w.Command3, w.Command5}) {
    // The fourth button is Command5, as there is no Command4, so the counter's 4 is named 5. The
    // place still uses the counter: x is 8, 68, 128 and 188.
    b->setObjectName(QStringLiteral("Command%1").arg(i == 4 ? 5 : i));
    DesignGeometry(b, 8 + 60 * (i - 1), 460, 56, 24);
    b->hide();
    ++i;
  }
}

// The window's own handlers; the program ties the others.
void ConnectOwnControls(MainInterface& w) {
  QObject::connect(w.Image1, &PictureBox::Click, &w, &MainInterface::Image1_Click);
  QObject::connect(w.Image3, &PictureBox::Click, &w, &MainInterface::Image3_Click);
  // The signal also carries the held buttons, which the handler does not take; the lambda drops
  // them.
  QObject::connect(w.Picture2, &PictureBox::MouseDown, &w,
                   [&w](Qt::MouseButton b, Qt::MouseButtons, int x, int y) { w.Picture2_MouseDown(b, x, y); });
  QObject::connect(w.Picture2, &PictureBox::MouseMove, &w, &MainInterface::Picture2_MouseMove);
  QObject::connect(w.Command2, &QPushButton::clicked, &w, &MainInterface::Command2_Click);
  QObject::connect(w.Command3, &QPushButton::clicked, &w, &MainInterface::Command3_Click);
  // Key releases in the input box reach Text2_KeyUp through eventFilter.
  w.Text2->installEventFilter(&w);
}

}  // namespace

// The order matters: the controls must exist before they are connected and before the Connect hook
// sees them, and Form_Load comes last because its Load hook gets the finished window.
MainInterface::MainInterface() {
  setObjectName(QStringLiteral("MainInterface"));
  setWindowTitle(QStringLiteral("VexaGirl 5"));
  // No control box and no minimise button: the skin's title pictures stand
  // in for them.
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  DesignSize(this, 12900, 10125);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSizeF(8.0);
  setFont(font);

  BuildScenePictures(*this);
  BuildChatPanel(*this);
  BuildTitleButtons(*this);

  DirectSS1 = std::make_unique<vexa::qt::SpeechControl>();

  ConnectOwnControls(*this);
  // The subsystems above the window take its other events: the program ties
  // them to their handlers here.
  if (ComposeMainInterface.Connect) ComposeMainInterface.Connect(*this);
  // Every played sound channel is watched by Timer14 until it stops.
  SoundChannelStarted = [this] { Timer14.SetEnabled(true); };

  Form_Load();
}

// The sound hook captures this window, so it is cleared here; a sound started later would
// otherwise call into a destroyed object.
MainInterface::~MainInterface() { SoundChannelStarted = nullptr; }

// Pairs timers with their names for lookups and for the listing in Command2_Click. The pointers
// lead to members of this window and are valid only while it lives.
QList<QPair<QString, vexa::qt::Timer*>> MainInterface::TimerList() {
  return {{"Timer1", &Timer1},
          {"Timer2", &Timer2},
          {"Timer4", &Timer4},
          {"BrowTimer1", &BrowTimer1},
          {"BrowTimer2", &BrowTimer2},
          {"SmileTimer1", &SmileTimer1},
          {"SmileTimer2", &SmileTimer2},
          {"Timer5", &Timer5},
          {"Timer6", &Timer6},
          {"Timer7", &Timer7},
          {"Timer10", &Timer10},
          {"Timer13", &Timer13},
          {"Timer14", &Timer14},
          {"Timer15", &Timer15},
          {"Timer3", &Timer3},
          {"Timer11", &Timer11},
          {"Timer25", &Timer25},
          {"Timer26", &Timer26},
          {"ResponseTimeTimer", &ResponseTimeTimer},
          {"ResponseTimer2", &ResponseTimer2},
          {"Timer16", &Timer16},
          {"Timer17", &Timer17},
          {"Timer18", &Timer18},
          {"Timer19", &Timer19},
          {"Timer20", &Timer20},
          {"Timer21", &Timer21},
          {"Timer22", &Timer22},
          {"DreamlandTimer", &DreamlandTimer},
          {"AppointmentTimer", &AppointmentTimer},
          {"Timer9", &Timer9}};
}

void MainInterface::Form_Load() {
  // Magic ball 1 circles the middle of the window until its first spiral
  // start takes its own centre; every ball's spiral counter starts at 1.
  MagicBallSpeedX = 1;
  MagicBallSpeedY = 1;
  BallSpiralState& first = BallSpiral[0];
  first.CentreX = short(std::lround(width() / 2.0));
  first.CentreY = short(std::lround(height() / 2.0));
  first.Radius = 5;
  first.Angle = 30;
  // With radius 5 and angle 30 the ball starts about 4.33 right of the centre and 2.5 below it.
  MagicBallX = first.CentreX + first.Radius * std::cos(RAD(first.Angle));
  MagicBallY = first.CentreY + first.Radius * std::sin(RAD(first.Angle));
  // Only the counter and the active flag are reset, so the centre, radius and angle given to the
  // first ball above remain.
  for (BallSpiralState& b : BallSpiral) {
    b.Ticks = 1;
    b.Active = false;
  }

  vexa::qt::RescaleToScreen(this);
  // The inner area is exactly 500 pixels high, whatever the designed height.
  resize(width(), 500);

  // Both speech objects are made before the Load hook runs, so the hook can already use them.
  Voice = std::make_unique<vexa::qt::SpeechVoice>();
  TTS = std::make_unique<vexa::qt::SpeechControl>();
  if (ComposeMainInterface.Load) ComposeMainInterface.Load(*this);
}

// The parameter is a non-const reference, so callers must pass a double variable and not a
// literal. 30 degrees give about 0.5236.
double MainInterface::RAD(double& Degree) { return Degree * 3.14159265358979 / 180; }

// The exit sequence (Form_Unload) is the program's: a window built without
// the program closes plainly and knows no exit.
void MainInterface::closeEvent(QCloseEvent* e) {
  // Starts as false, so without an Unload hook the window closes; a hook that sets it to true
  // keeps the window open.
  bool cancel = false;
  if (ComposeMainInterface.Unload) ComposeMainInterface.Unload(*this, cancel);
  e->setAccepted(!cancel);
}

void MainInterface::ExitVexa() {
  // The hook is given true here, against false in closeEvent, and the value it leaves is not read.
  // Without a hook the call does nothing.
  bool cancel = true;
  if (ComposeMainInterface.Unload) ComposeMainInterface.Unload(*this, cancel);
}

void MainInterface::Image1_Click() {
  bool cancel = true;
  if (ComposeMainInterface.Unload) ComposeMainInterface.Unload(*this, cancel);
}

void MainInterface::Image3_Click() {
  // The menu opens on the release of the button.
}

void MainInterface::mousePressEvent(QMouseEvent* e) {
  Form_MouseDown(e->button(), e->position().x(), e->position().y());
}

// Any button counts. The point is rounded to whole pixels, becomes the target of the first swarm
// ball, and the user is marked as busy.
void MainInterface::Form_MouseDown(Qt::MouseButton, double x, double y) {
  SwarmBalls[0].TargetX = short(std::lround(x));
  SwarmBalls[0].TargetY = short(std::lround(y));
  UserBusy = true;
}

void MainInterface::Picture2_MouseDown(Qt::MouseButton button, int x, int y) {
  if (button != Qt::LeftButton) return;
  // Remembers where inside the panel it was grabbed; Picture2_MouseMove keeps that point under the
  // pointer.
  panelGrabX_ = short(x);
  panelGrabY_ = short(y);
  Picture2->raise();
}

void MainInterface::Picture2_MouseMove(Qt::MouseButtons held, int x, int y) {
  if (!(held & Qt::LeftButton)) return;
  // The position is relative to the panel, so the difference from the grab point is the distance
  // to move. Grabbed at x 10 with the pointer now at 14, the panel moves 4 to the right and the
  // pointer is over 10 again.
  Picture2->move(Picture2->x() + (x - panelGrabX_), Picture2->y() + (y - panelGrabY_));
  KeepChatPanelInside();  // dragged, it stays within reach too
}

void MainInterface::Command2_Click() {
  QString text = Text11->toPlainText();
  // The list is added to the text already in the box, so repeated clicks collect successive
  // states.
  for (const auto& [name, timer] : TimerList()) text += name + ":" + (timer->Enabled() ? "True" : "False") + "\r\n";
  Text11->setPlainText(text);
}

void MainInterface::Command3_Click() { vexa::qt::MsgBox(QString::number(DirectSS1 ? DirectSS1->Speaking() : 0)); }

bool MainInterface::eventFilter(QObject* watched, QEvent* event) {
  // The key release is only observed: the event still goes to the base class and then to the text
  // box.
  if (watched == Text2 && text2Keys_.IsKeyUp(event)) {
    auto* k = static_cast<QKeyEvent*>(event);
    Text2_KeyUp(k->key(), k->modifiers());
  }
  // The cover's visibility and geometry are up to date when these arrive.
  const QEvent::Type t = event->type();
  // Kept frames are shown once the cover has hidden, moved or changed size so that it no longer
  // covers the scene.
  if (watched == cover_ && !kept_.empty() && !SceneCovered() &&
      (t == QEvent::Hide || t == QEvent::Move || t == QEvent::Resize))
    ShowKeptFrames();
  return QWidget::eventFilter(watched, event);
}

void MainInterface::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  KeepChatPanelInside();
}

// Shrinks the chat panel to fit the window and moves it inside a margin of 2 pixels. Scaling
// starts from the panel's own recorded size and never enlarges beyond it, so a window made small
// and then large again gives the original layout back without rounding drift.
void MainInterface::KeepChatPanelInside() {
  QWidget* panel = Picture2;
  if (!panel) return;
  // A size other than the one last set here means the panel was resized elsewhere, or this is the
  // first run; that size and the children's places become the new originals. A child moved without
  // a panel resize is not recorded again.
  if (panel->size() != panelFitted_ || panelOwn_.isEmpty()) {
    panelOwn_ = panel->size();
    panelParts_.clear();
    // Direct children only, since anything deeper, such as the inside of a text box, moves with
    // its parent.
    for (QWidget* part : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      panelParts_.append({part, part->geometry()});
  }
  // A panel without width or height would make the scale divide by zero.
  if (panelOwn_.isEmpty()) return;
  constexpr int kMargin = 2;
  // A window 254 wide leaves 250 for a panel of 500, so sx is 0.5; at 860 wide the ratio is above
  // 1 and is cut to 1. The inner maximum keeps the scale positive in a tiny window.
  const double sx = std::min(1.0, double(std::max(1, width() - 2 * kMargin)) / panelOwn_.width());
  const double sy = std::min(1.0, double(std::max(1, height() - 2 * kMargin)) / panelOwn_.height());
  const QSize fitted(std::max(1, int(std::lround(panelOwn_.width() * sx))),
                     std::max(1, int(std::lround(panelOwn_.height() * sy))));
  if (fitted != panel->size() || fitted != panelFitted_) {
    for (const auto& [part, own] : panelParts_) {
      if (!part) continue;
      // The small buttons keep their size about their scaled centre; the
      // boxes take the scaled room.
      const bool button = own.width() <= 32 && own.height() <= 32;
      const int w = button ? own.width() : std::max(1, int(std::lround(own.width() * sx)));
      const int h = button ? own.height() : std::max(1, int(std::lround(own.height() * sy)));
      const int cx = int(std::lround((own.x() + own.width() / 2.0) * sx)),
                cy = int(std::lround((own.y() + own.height() / 2.0) * sy));
      // At sx 0.5 a 24 wide button at x 442 has its centre at 227 and goes to 215. One at 470
      // would go to 229 and is held at 226, the last place inside a panel 250 wide.
      const int x =
          button ? std::clamp(cx - w / 2, 0, std::max(0, fitted.width() - w)) : int(std::lround(own.x() * sx));
      const int y =
          button ? std::clamp(cy - h / 2, 0, std::max(0, fitted.height() - h)) : int(std::lround(own.y() * sy));
      part->setGeometry(x, y, w, h);
    }
    panel->resize(fitted);
    // Marks this size as set here; otherwise the next call would take the shrunken panel for the
    // original.
    panelFitted_ = fitted;
  }
  // The upper bound is never below the margin, as std::clamp requires. In a window 860 wide, a
  // panel of 500 may stand from x 2 to 358; one that does not fit stays at 2.
  const int x = std::clamp(panel->x(), kMargin, std::max(kMargin, width() - kMargin - fitted.width()));
  const int y = std::clamp(panel->y(), kMargin, std::max(kMargin, height() - kMargin - fitted.height()));
  if (QPoint(x, y) != panel->pos()) panel->move(x, y);
}

void MainInterface::paintEvent(QPaintEvent*) {
  // A skin's picture is the window's background; without one, plain night.
  if (autoFillBackground()) return;
  QPainter p(this);
  p.fillRect(rect(), QColor(24, 16, 40));
}

void EndProgram() {
  // A running 3D loop returns, and the event loop ends.
  Render3DRunning = false;
  // With a hook set, the hook alone decides how the program ends and the application's exit is not
  // called.
  if (EndHook()) {
    EndHook()();
    return;
  }
  QCoreApplication::exit(0);
}

// Returns the previous hook so that the caller can put it back later. Setting an empty one brings
// back the normal exit.
std::function<void()> SetEndProgramHook(std::function<void()> hook) {
  std::function<void()> old = std::move(EndHook());
  EndHook() = std::move(hook);
  return old;
}
