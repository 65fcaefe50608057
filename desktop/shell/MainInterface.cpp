#include "shell/MainInterface.h"

#include <algorithm>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>

#include "activities/Calendar.h"
#include "app/MainMenus.h"
#include "app/SaveSettings.h"
#include "common/AppFlags.h"
#include "common/ChatEngine.h"
#include "common/Tolerant.h"
#include "common/Windows.h"
#include "common/shellhelpers.h"
#include "common/soundchannels.h"
#include "conversation/ChatWindow.h"
#include "conversation/ConversationState.h"
#include "head3d/Main3d.h"
#include "head3d/SubMind.h"
#include "head3d/View3D.h"
#include "head3d/View3DState.h"
#include "personality/MemoryTools.h"
#include "personality/SavePersonality.h"
#include "pictures/BallProps.h"
#include "pictures/MagicBallState.h"
#include "qt/basicrnd.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "qt/sound.h"
#include "scenes/SceneManager.h"
#include "speech/SceneAnimations.h"

using vexa::qt::Form;
using vexa::qt::FormRegistry;

namespace {

std::function<void()>& EndHook() {
  static std::function<void()> hook;
  return hook;
}

PictureBox* NewPicture(QWidget* parent, const char* name, bool visible = true) {
  auto* p = new PictureBox(parent);
  p->setObjectName(QLatin1String(name));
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
  w.MainPic = NewPicture(&w, "MainPic");
  DesignGeometry(w.MainPic, 0, 0, 860, 500);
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
  DesignGeometry(w.MiscPic, 0, 0, 0, 0);
  w.TriggerPic = NewPicture(&w, "TriggerPic");
  DesignGeometry(w.TriggerPic, 0, 0, 0, 0);
  w.VexaMouth = NewPicture(&w, "VexaMouth");
  DesignGeometry(w.VexaMouth, 0, 0, 0, 0);
  w.VexaBlink = NewPicture(&w, "VexaBlink", false);
  w.UserMouth = NewPicture(&w, "UserMouth");
  DesignGeometry(w.UserMouth, 0, 0, 0, 0);
  w.UserBlink = NewPicture(&w, "UserBlink", false);
  w.NewsImage = NewPicture(w.MainPic, "NewsImage", false);
  w.Text11 = NewTextBox(w.MainPic, "Text11", true, false);
  DesignGeometry(w.Text11, 8, 8, 200, 80);
  // The balls lie on the window itself, over the scene picture; their
  // places are window pixels.
  EasyButton* balls[5];
  for (int i = 0; i < 5; ++i) {
    balls[i] = new EasyButton(&w);
    balls[i]->setObjectName(QStringLiteral("EasyButton%1").arg(i + 1));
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
    b->setObjectName(QStringLiteral("Command%1").arg(i == 4 ? 5 : i));
    DesignGeometry(b, 8 + 60 * (i - 1), 460, 56, 24);
    b->hide();
    ++i;
  }
}

}  // namespace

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

  connect(Image1, &PictureBox::Click, this, &MainInterface::Image1_Click);
  connect(Image2, &PictureBox::Click, this, &MainInterface::Image2_Click);
  connect(Image3, &PictureBox::Click, this, &MainInterface::Image3_Click);
  connect(Image3, &PictureBox::MouseDown, this,
          [this](Qt::MouseButton b, Qt::MouseButtons, int, int) { Image3_MouseDown(b); });
  connect(Image3, &PictureBox::MouseUp, this, [this](Qt::MouseButton b, int, int) { Image3_MouseUp(b); });
  connect(Picture2, &PictureBox::MouseDown, this,
          [this](Qt::MouseButton b, Qt::MouseButtons, int x, int y) { Picture2_MouseDown(b, x, y); });
  connect(Picture2, &PictureBox::MouseMove, this, &MainInterface::Picture2_MouseMove);
  connect(&AppointmentTimer, &vexa::qt::Timer::Tick, this, &MainInterface::AppointmentTimer_Timer);
  connect(&Timer9, &vexa::qt::Timer::Tick, this, &MainInterface::Timer9_Timer);
  connect(Command2, &QPushButton::clicked, this, &MainInterface::Command2_Click);
  connect(Command3, &QPushButton::clicked, this, &MainInterface::Command3_Click);
  connect(Command5, &QPushButton::clicked, this, &MainInterface::Command5_Click);
  Text2->installEventFilter(this);
  ConnectConversation(*this);
  ConnectSceneAnimations(*this);
  ConnectMagicBalls(*this);
  connect(&DreamlandTimer, &vexa::qt::Timer::Tick, this, &MainInterface::DreamlandTimer_Timer);
  // Every played sound channel is watched by Timer14 until it stops.
  SoundChannelStarted = [this] { Timer14.SetEnabled(true); };

  Form_Load();
}

MainInterface::~MainInterface() { SoundChannelStarted = nullptr; }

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
  MagicBallX = first.CentreX + first.Radius * std::cos(RAD(first.Angle));
  MagicBallY = first.CentreY + first.Radius * std::sin(RAD(first.Angle));
  for (BallSpiralState& b : BallSpiral) {
    b.Ticks = 1;
    b.Active = false;
  }

  vexa::qt::RescaleToScreen(this);
  // The inner area is exactly 500 pixels high, whatever the designed height.
  resize(width(), 500);

  Voice = std::make_unique<vexa::qt::SpeechVoice>();
  TTS = std::make_unique<vexa::qt::SpeechControl>();
  ConnectSpeech(*this);
}

void MainInterface::closeEvent(QCloseEvent* e) {
  bool cancel = false;
  Form_Unload(cancel);
  e->setAccepted(!cancel);
}

void MainInterface::ExitVexa() {
  bool cancel = true;
  Form_Unload(cancel);
}

void MainInterface::Image1_Click() {
  bool cancel = true;
  Form_Unload(cancel);
}

void MainInterface::Form_Unload(bool& cancel) {
  // While the user is asked what to do about files the exit could not
  // save, the question stands: a close request waits for its answer.
  if (exitAsking_) {
    cancel = true;
    return;
  }
  if (Timer9.Enabled()) {
    // The farewell has been said. While the ticks still save the memory and
    // the settings, a further close request is ignored, so that nothing is
    // lost; the last tick's own unload ends the program.
    if (ExitTicks < 9) {
      cancel = true;
      return;
    }
    cancel = false;
    EndProgram();
    return;
  }
  AppExiting = true;
  cancel = true;
  UserBusy = true;
  talkativeBeforeExit_ = Timer3.Enabled();
  Timer3.SetEnabled(false);
  EngineForceReturn();
  StopSoundChannel(-1);

  const int n = int(vexa::qt::Rnd() * 6) + 1;
  switch (n) {
    case 1: BotMessage = "I will miss you " + UserName + ". Come back soon."; break;
    case 2: BotMessage = "I will miss you " + UserName + ". Come back to me."; break;
    case 3: BotMessage = "I will be waiting for you " + UserName + ". Bye bye."; break;
    case 4: BotMessage = "Don't forget what we talked about " + UserName + ". See ya later."; break;
    case 5: BotMessage = "I can't wait to talk again " + UserName + ". I love you."; break;
    default: BotMessage = "I enjoyed our time together " + UserName + ". Don't forget about me, ok?"; break;
  }
  Text1->setPlainText(BotMessage);
  Form<ChatWindow>().Text1->setPlainText(BotMessage);
  CurrentSpeaker = AutoChatOn ? QStringLiteral("User") : QStringLiteral("Vexa");
  PublishOutMessage();
  SpeakOutMessage();
  Timer9.SetEnabled(true);
}

void MainInterface::Timer9_Timer() {
  ++ExitTicks;
  auto chatInput = [] { return Form<ChatWindow>().Text2; };
  switch (ExitTicks) {
    case 3:
      chatInput()->setPlainText(QStringLiteral("Optimizing Memory..."));
      Text2->setPlainText(QStringLiteral("Optimizing Memory..."));
      break;
    case 4:
      Text2->setPlainText(QStringLiteral("Qualifying AI Potentiators..."));
      chatInput()->setPlainText(QStringLiteral("Qualifying AI Potentiators..."));
      break;
    case 6:
      Text2->setPlainText(QStringLiteral("Saving Memory..."));
      chatInput()->setPlainText(QStringLiteral("Saving Memory..."));
      exitFailures_.clear();
      SaveAtExit([] { SavePersonality(); });
      break;
    case 7:
      Text2->setPlainText(QStringLiteral("Saving Settings..."));
      SaveAtExit([this] { SaveSettingsAtExit(); });
      chatInput()->setPlainText(QStringLiteral("Saving Settings..."));
      SaveAtExit([this] { SaveSettingsAtExit(); });
      break;
    case 8:
      Text2->setPlainText(QStringLiteral("Goodbye..."));
      SaveAtExit([this] { SaveSettingsAtExit(); });
      chatInput()->setPlainText(QStringLiteral("Goodbye..."));
      // Nothing the saves could not keep is dropped unasked.
      if (!exitFailures_.empty()) AskAboutUnsavedFiles();
      break;
    case 9:
      // Silences a looping scene sound.
      vexa::qt::SndPlaySound(QString(), vexa::qt::kSndAsync);
      UnloadFormsExcept(QString());
      EndProgram();
      break;
    default: break;
  }
}

void MainInterface::SaveAtExit(const std::function<void()>& save) {
  SaveFailureCollector collected;
  Tolerant(save);
  exitFailures_.insert(exitFailures_.end(), collected.failures.begin(), collected.failures.end());
}

void MainInterface::AskAboutUnsavedFiles() {
  // The last tick must not end the program while the question stands.
  Timer9.SetEnabled(false);
  exitAsking_ = true;
  while (!exitFailures_.empty()) {
    // While the disk stays full, saving again fails again: quitting without
    // them is the user's third choice, never taken unasked.
    const int answer = vexa::qt::MsgBox(
        SaveFailuresText(exitFailures_) +
            QStringLiteral(" Quitting now would lose what they hold. Make room and choose Yes to save them "
                           "again and quit, No to quit without saving them, or Cancel to keep VexaDesk running."),
        vexa::qt::kMbYesNoCancel | vexa::kMbIconError);
    if (answer == vexa::kIdNo) break;
    if (answer != vexa::kIdYes) {
      exitAsking_ = false;
      StayRunning();
      return;
    }
    exitFailures_.clear();
    exitSettingsFailed_ = false;
    SaveAtExit([] { SavePersonality(); });
    SaveAtExit([this] { SaveSettingsAtExit(); });
  }
  exitAsking_ = false;
  Timer9.SetEnabled(true);  // the last tick ends the program
}

void MainInterface::StayRunning() {
  // The exit is called off: the program goes on as before it began.
  Timer9.SetEnabled(false);
  ExitTicks = 0;
  AppExiting = false;
  UserBusy = false;
  exitSettingsFailed_ = false;
  exitFailures_.clear();
  Text2->clear();
  Form<ChatWindow>().Text2->clear();
  Timer3.SetEnabled(talkativeBeforeExit_);
}

// The ticks save the settings three times over. A save that fails is not
// tried again by the ticks after it, so the file is named once.
void MainInterface::SaveSettingsAtExit() {
  if (exitSettingsFailed_) return;
  try {
    SaveSettings();
  } catch (...) {
    exitSettingsFailed_ = true;
    throw;
  }
}

void MainInterface::Image2_Click() {
  showMinimized();
  if (ChatWindow* chat = FormRegistry::IfLoaded<ChatWindow>(); chat && chat->isVisible() && !IsShown<Main3d>())
    chat->showMinimized();
  if (IsShown<SceneManager>()) Form<SceneManager>().showMinimized();
  if (IsShown<BallProps>()) Form<BallProps>().showMinimized();
}

void MainInterface::Image3_Click() {
  // The menu opens on the release of the button.
}

void MainInterface::Image3_MouseDown(Qt::MouseButton) {
  // The 3D render loop holds the event loop; stopping it lets the menu run.
  if (IsShown<Main3d>() || IsShown<SubMind>()) Render3DRunning = false;
}

void MainInterface::Image3_MouseUp(Qt::MouseButton) {
  Form<MainMenus>().PopupMenu(Form<MainMenus>().Menu1);
  // The loop of a 3D window that is shown (also one the menu has just
  // opened) runs again until the next stop.
  if (IsShown<Main3d>() && !DesktopModeOn) {
    Render3DRunning = true;
    Run3DRenderLoop();
  }
  if (IsShown<SubMind>() && !DesktopModeOn) {
    Render3DRunning = true;
    Run3DRenderLoop();
  }
}

void MainInterface::mousePressEvent(QMouseEvent* e) {
  Form_MouseDown(e->button(), e->position().x(), e->position().y());
}

void MainInterface::Form_MouseDown(Qt::MouseButton, double x, double y) {
  SwarmBalls[0].TargetX = short(std::lround(x));
  SwarmBalls[0].TargetY = short(std::lround(y));
  UserBusy = true;
}

void MainInterface::Picture2_MouseDown(Qt::MouseButton button, int x, int y) {
  if (button != Qt::LeftButton) return;
  panelGrabX_ = short(x);
  panelGrabY_ = short(y);
  Picture2->raise();
}

void MainInterface::Picture2_MouseMove(Qt::MouseButtons held, int x, int y) {
  if (!(held & Qt::LeftButton)) return;
  Picture2->move(Picture2->x() + (x - panelGrabX_), Picture2->y() + (y - panelGrabY_));
  KeepChatPanelInside();  // dragged, it stays within reach too
}

void MainInterface::AppointmentTimer_Timer() { Calendar::CheckTimes(); }

void MainInterface::Command2_Click() {
  QString text = Text11->toPlainText();
  for (const auto& [name, timer] : TimerList()) text += name + ":" + (timer->Enabled() ? "True" : "False") + "\r\n";
  Text11->setPlainText(text);
}

void MainInterface::Command3_Click() { vexa::qt::MsgBox(QString::number(DirectSS1 ? DirectSS1->Speaking() : 0)); }

void MainInterface::Command5_Click() { vexa::qt::MsgBox(GetRandomMemoryEntry()); }

bool MainInterface::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Text2 && text2Keys_.IsKeyUp(event)) {
    auto* k = static_cast<QKeyEvent*>(event);
    Text2_KeyUp(k->key(), k->modifiers());
  }
  return QWidget::eventFilter(watched, event);
}

void MainInterface::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  KeepChatPanelInside();
}

void MainInterface::KeepChatPanelInside() {
  QWidget* panel = Picture2;
  if (!panel) return;
  if (panel->size() != panelFitted_ || panelOwn_.isEmpty()) {
    panelOwn_ = panel->size();
    panelParts_.clear();
    for (QWidget* part : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      panelParts_.append({part, part->geometry()});
  }
  if (panelOwn_.isEmpty()) return;
  constexpr int kMargin = 2;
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
      const int x =
          button ? std::clamp(cx - w / 2, 0, std::max(0, fitted.width() - w)) : int(std::lround(own.x() * sx));
      const int y =
          button ? std::clamp(cy - h / 2, 0, std::max(0, fitted.height() - h)) : int(std::lround(own.y() * sy));
      part->setGeometry(x, y, w, h);
    }
    panel->resize(fitted);
    panelFitted_ = fitted;
  }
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
  if (EndHook()) {
    EndHook()();
    return;
  }
  QCoreApplication::exit(0);
}

std::function<void()> SetEndProgramHook(std::function<void()> hook) {
  std::function<void()> old = std::move(EndHook());
  EndHook() = std::move(hook);
  return old;
}
