// The named operations the main window gives the other folders, so that
// its controls and timers are used only here and in the window's own code.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>

#include "common/SubsystemLog.h"
#include "common/Tolerant.h"
#include "qt/forms.h"
#include "shell/MainInterface.h"

namespace {

using Animation = MainInterface::Animation;
using Layer = MainInterface::Layer;

// Taking the window as a template parameter lets const and non-const methods share one table: a
// const window yields a const timer, fit for Enabled or Interval, and a non-const one yields a
// timer that can be switched.
template <class Main>
auto& TimerOf(Main& m, Animation a) {
  switch (a) {
    case Animation::Idle: return m.Timer1;
    case Animation::CompanionBlink: return m.Timer2;
    case Animation::UserBlink: return m.Timer4;
    case Animation::Brow: return m.BrowTimer1;
    case Animation::BrowChance: return m.BrowTimer2;
    case Animation::Smile: return m.SmileTimer1;
    case Animation::SmileChance: return m.SmileTimer2;
    case Animation::Misc: return m.Timer5;
    case Animation::MiscRest: return m.Timer6;
    case Animation::Main: return m.Timer7;
    case Animation::MainRest: return m.Timer10;
    case Animation::Trigger: return m.Timer13;
    case Animation::SoundWatch: return m.Timer14;
    case Animation::Swarm: return m.Timer16;
    case Animation::Bounce: return m.Timer18;
    case Animation::Spiral1: return m.Timer17;
    case Animation::Spiral2: return m.Timer19;
    case Animation::Spiral3: return m.Timer20;
    case Animation::Spiral4: return m.Timer21;
    case Animation::Spiral5: return m.Timer22;
    case Animation::SceneSoundRepeat: break;
  }
  // SceneSoundRepeat leaves the switch by its break and gets Timer15 here. The return after the
  // switch gives a value on all paths, so a new Animation without its own case would also end up
  // on Timer15.
  return m.Timer15;
}

// Misc and Extra draw into the same box, MiscPic, though ListOf gives them different image lists.
// Moving, hiding or repainting one of these layers therefore does the same to the other.
PictureBox* PictureOf(const MainInterface& m, Layer l) {
  switch (l) {
    case Layer::CompanionEyes: return m.VexaBlink;
    case Layer::UserEyes: return m.UserBlink;
    case Layer::CompanionMouth: return m.VexaMouth;
    case Layer::UserMouth: return m.UserMouth;
    case Layer::Misc:
    case Layer::Extra: return m.MiscPic;
    case Layer::Main: return m.MainPic;
    case Layer::Trigger: break;
  }
  return m.TriggerPic;
}

// Pairs with PictureOf: that says where a layer is drawn, this says where its frames come from. As
// in TimerOf, the constness of the window carries over to the list.
template <class Main>
auto& ListOf(Main& m, Layer l) {
  switch (l) {
    case Layer::CompanionEyes: return m.ImageList10;
    case Layer::UserEyes: return m.ImageList11;
    case Layer::CompanionMouth: return m.ImageList8;
    case Layer::UserMouth: return m.ImageList9;
    case Layer::Misc: return m.ImageList12;
    case Layer::Extra: return m.ImageList13;
    case Layer::Main: return m.ImageList14;
    case Layer::Trigger: break;
  }
  return m.ImageList1;
}

// Balls are numbered from 0, so k = 0 is EasyButton1 and k = 4 is EasyButton5. The index is not
// checked, so callers must keep k within 0 to 4.
EasyButton* BallOf(const MainInterface& m, int k) {
  EasyButton* const balls[] = {m.EasyButton1, m.EasyButton2, m.EasyButton3, m.EasyButton4, m.EasyButton5};
  return balls[k];
}

}  // namespace

// Turns a failed lookup into a log line and a false result, so callers need no try block of their
// own. The list calls are evaluated before ShowOver is entered, so when one of them throws, the
// box keeps the picture it had.
bool ShowListFrame(PictureBox* box, const vexa::qt::ImageList& list, const QString& key, int entry) {
  try {
    box->ShowOver(QPixmap::fromImage(list.Overlay(key, entry)), list.Item(key).cacheKey(),
                  list.OverlayArea(key, entry));
    return true;
  } catch (const std::exception& e) {
    qCWarning(SubsystemLog(__FILE__)) << "frame" << entry << "of" << key << "could not be shown:" << e.what();
    return false;
  }
}

// No flag is kept: the picture in Image6 is the state, and ThinkingShown reads it back. If
// Picture7 holds no picture, ThinkingShown stays false even after ShowThinking(true).
void MainInterface::ShowThinking(bool show) {
  if (show)
    Image6->setPixmap(Picture7->pixmap());
  else
    Image6->clear();
}

bool MainInterface::ThinkingShown() const { return !Image6->pixmap().isNull(); }

void MainInterface::SetReplyText(const QString& text) { Text1->setPlainText(text); }

QString MainInterface::ReplyText() const { return Text1->toPlainText(); }

void MainInterface::FocusTypedLine() { Text2->setFocus(); }

QPixmap MainInterface::PausedPicture() const { return Picture6->pixmap(); }

QPixmap MainInterface::ThinkingPicture() const { return Picture7->pixmap(); }

void MainInterface::ShowChatPanel() {
  for (QWidget* w : std::initializer_list<QWidget*>{Picture2, Image6, Image7, Image5, Text1, Text2}) w->show();
  // Focus is asked for only while the window itself is visible, so preparing the panel in a hidden
  // window leaves the focus alone.
  if (isVisible()) Text2->setFocus();
}

void MainInterface::HideChatPanel() {
  // The list must stay the same as the one in ShowChatPanel, or a control would be left behind on
  // one of the two paths.
  for (QWidget* w : std::initializer_list<QWidget*>{Picture2, Image6, Image7, Image5, Text1, Text2}) w->hide();
}

// Picture2 answers for the whole panel. isHidden tells whether the control was itself hidden, so
// the answer can still be true while the main window is not on screen, where isVisible would say
// false.
bool MainInterface::ChatPanelShown() const { return !Picture2->isHidden(); }

QString MainInterface::TypedText() const { return Text2->toPlainText(); }

void MainInterface::SetTypedText(const QString& text) { Text2->setPlainText(text); }

void MainInterface::ClearTypedText() { Text2->clear(); }

void MainInterface::TypeInTypedLine(const QString& text) {
  // Moving the cursor first drops any selection, which insertPlainText would otherwise replace,
  // and makes the text land at the end wherever the user had left the caret.
  Text2->moveCursor(QTextCursor::End);
  Text2->insertPlainText(text);
}

// sendEvent delivers at once, so both the press and the release have been handled when this
// returns. That is also why the events can live on the stack.
void MainInterface::PressKeyInTypedLine(Qt::Key key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(Text2, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(Text2, &release);
}

void MainInterface::TakeBackChatPanel(const QString& reply, const QString& typed) {
  ShowChatPanel();
  // Setting the typed text fires textChanged, which runs Text2_Change once ConnectChatPanel has
  // been called. The reply is written afterwards, so it stands even if that handler puts something
  // in Text1.
  Text2->setPlainText(typed);
  Text1->setPlainText(reply);
}

// Switches ResponseTimeTimer alone. StartResponseClocks and StopResponseClocks also switch
// ResponseTimer2, so stopping the single clock after starting both leaves ResponseTimer2 running.
void MainInterface::StartResponseClock() { ResponseTimeTimer.SetEnabled(true); }

void MainInterface::StopResponseClock() { ResponseTimeTimer.SetEnabled(false); }

bool MainInterface::ResponseClockRunning() const { return ResponseTimeTimer.Enabled(); }

void MainInterface::StartResponseClocks() {
  ResponseTimeTimer.SetEnabled(true);
  ResponseTimer2.SetEnabled(true);
}

void MainInterface::StopResponseClocks() {
  ResponseTimeTimer.SetEnabled(false);
  ResponseTimer2.SetEnabled(false);
}

void MainInterface::SetTalkativeTicking(bool on) { Timer3.SetEnabled(on); }

bool MainInterface::TalkativeTicking() const { return Timer3.Enabled(); }

void MainInterface::StartAppointmentChecks() { AppointmentTimer.SetEnabled(true); }

// Reads the same timer as Animating(Animation::CompanionBlink), so switching that animation
// changes this answer too.
bool MainInterface::Blinking() const { return Timer2.Enabled(); }

// Each call adds a connection and replaces none, so calling it twice makes both functions run on a
// tick. Connecting does not start the timer; StartFirstGreetingTicks does that.
void MainInterface::OnFirstGreetingTick(const std::function<void()>& tick) {
  connect(&Timer11, &vexa::qt::Timer::Tick, this, tick);
}

void MainInterface::StartFirstGreetingTicks() { Timer11.SetEnabled(true); }

void MainInterface::StopFirstGreetingTicks() { Timer11.SetEnabled(false); }

void MainInterface::StartTypedTurnTicks() { Timer25.SetEnabled(true); }

void MainInterface::SetAutoTurnTicking(bool on) { Timer26.SetEnabled(on); }

bool MainInterface::TypedTurnTicking() const { return Timer25.Enabled(); }

bool MainInterface::AutoTurnTicking() const { return Timer26.Enabled(); }

void MainInterface::AppendScratchLine(const QString& line) {
  // A separate cursor on the document does the writing, so the box's own caret is not used to find
  // the end.
  QTextCursor end(Text11->document());
  end.movePosition(QTextCursor::End);
  // The text cursor takes the pair "\r\n" as one paragraph break, so ScratchText gives back a
  // single "\n" for it.
  end.insertText(line + QStringLiteral("\r\n"));
}

QString MainInterface::ScratchText() const { return Text11->toPlainText(); }

void MainInterface::StartDreamWalk() { DreamlandTimer.SetEnabled(true); }

void MainInterface::StopDreamWalk() { DreamlandTimer.SetEnabled(false); }

bool MainInterface::DreamWalking() const { return DreamlandTimer.Enabled(); }

void MainInterface::SetExitTicking(bool on) { Timer9.SetEnabled(on); }

bool MainInterface::ExitTicking() const { return Timer9.Enabled(); }

// Call this once: a second call would connect the signals again and run the handlers twice. Most
// handlers are connected directly and are not checked for being empty, whereas the DreamlandTimer
// one is read from program_ at tick time and skipped if empty.
void MainInterface::ConnectProgramControls(const ProgramHandlers& handlers) {
  program_ = handlers;
  connect(Image2, &PictureBox::Click, this, handlers.Image2_Click);
  // The small lambdas drop the arguments the handlers do not take, here the other held buttons and
  // the position. They hold copies of the handlers, so the caller's struct need not outlive this
  // call.
  connect(Image3, &PictureBox::MouseDown, this,
          [down = handlers.Image3_MouseDown](Qt::MouseButton b, Qt::MouseButtons, int, int) { down(b); });
  connect(Image3, &PictureBox::MouseUp, this, [up = handlers.Image3_MouseUp](Qt::MouseButton b, int, int) { up(b); });
  connect(&AppointmentTimer, &vexa::qt::Timer::Tick, this, handlers.AppointmentTimer_Timer);
  connect(&Timer9, &vexa::qt::Timer::Tick, this, handlers.Timer9_Timer);
  connect(Command5, &QPushButton::clicked, this, handlers.Command5_Click);
  connect(&DreamlandTimer, &vexa::qt::Timer::Tick, this, &MainInterface::DreamlandTimer_Timer);
}

// Reply selects Text1 and any other value selects Text2. The font and palette methods below choose
// the same way.
QFont MainInterface::BoxFont(ChatBox box) const { return (box == ChatBox::Reply ? Text1 : Text2)->font(); }

void MainInterface::SetBoxFont(ChatBox box, const QFont& font) {
  (box == ChatBox::Reply ? Text1 : Text2)->setFont(font);
}

QPalette MainInterface::BoxPalette(ChatBox box) const { return (box == ChatBox::Reply ? Text1 : Text2)->palette(); }

void MainInterface::SetBoxPalette(ChatBox box, const QPalette& palette) {
  (box == ChatBox::Reply ? Text1 : Text2)->setPalette(palette);
}

QString MainInterface::FetchChatbotAnswer(const QString& address) {
  QString answer = Inet1.OpenURL(address);
  // The answer replaces everything in Text11, including lines put there by AppendScratchLine, and
  // ScratchText then reads it back. The caller gets the string as it was fetched, not the box's
  // version of it.
  Text11->setPlainText(answer);
  return answer;
}

void MainInterface::SetChatbotWait(int seconds) { Inet1.RequestTimeout = seconds; }

// Without an older voice control this is false rather than an error, unlike the OlderVoice methods
// that go through Present.
bool MainInterface::OlderVoiceSpeaking() const { return DirectSS1 && DirectSS1->Speaking() != 0; }

void MainInterface::RaiseChatPanel() { Picture2->raise(); }

void MainInterface::SetNewsPicture(const QImage& picture) { NewsImage->setPixmap(QPixmap::fromImage(picture)); }

void MainInterface::SetNewsPictureShown(bool shown) { NewsImage->setVisible(shown); }

QPixmap MainInterface::NewsPicture() const { return NewsImage->pixmap(); }

bool MainInterface::NewsPictureShown() const { return !NewsImage->isHidden(); }

QPoint MainInterface::NewsPicturePlace() const { return NewsImage->pos(); }

void MainInterface::MoveNewsPicture(const QPoint& to) { NewsImage->move(to); }

// The move function is connected as it is because its parameters match the signal's. The other two
// are wrapped: down loses the set of held buttons, and up loses the position.
void MainInterface::OnNewsPictureMouse(const std::function<void(Qt::MouseButton, int, int)>& down,
                                       const std::function<void(Qt::MouseButtons, int, int)>& move,
                                       const std::function<void(Qt::MouseButton)>& up) {
  connect(NewsImage, &PictureBox::MouseDown, this,
          [down](Qt::MouseButton button, Qt::MouseButtons, int x, int y) { down(button, x, y); });
  connect(NewsImage, &PictureBox::MouseMove, this, move);
  connect(NewsImage, &PictureBox::MouseUp, this, [up](Qt::MouseButton button, int, int) { up(button); });
}

// Connects just the voice objects that exist at the time of the call, so it must run after Voice
// and DirectSS1 are created. The signals go to the window's own methods, which look up the handler
// in speech_ when they fire.
void MainInterface::ConnectSpeechObjects(const SpeechHandlers& handlers) {
  speech_ = handlers;
  if (Voice) connect(Voice.get(), &vexa::qt::SpeechVoice::Viseme, this, &MainInterface::Voice_Viseme);
  if (DirectSS1) {
    connect(DirectSS1.get(), &vexa::qt::SpeechControl::MouthChange, this, &MainInterface::DirectSS1_MouthChange);
    connect(DirectSS1.get(), &vexa::qt::SpeechControl::AudioStop, this, &MainInterface::DirectSS1_AudioStop);
  }
}

void MainInterface::SpeakOutMessage() {
  // An unset hook makes the call do nothing, so the window works without the part that would fill
  // it. The other methods that go through ComposeMainInterface follow the same rule.
  if (ComposeMainInterface.SpeakOutMessage) ComposeMainInterface.SpeakOutMessage(*this);
}

void MainInterface::SpeakInMessageUser() {
  if (ComposeMainInterface.SpeakInMessageUser) ComposeMainInterface.SpeakInMessageUser(*this);
}

void MainInterface::PublishOutMessage() {
  if (ComposeMainInterface.PublishOutMessage) ComposeMainInterface.PublishOutMessage(*this);
}

// Speaking a single blank with the purge flag drops what the newer voice still has to say, and the
// async flag lets the call return without waiting for it. The older voice has a reset of its own.
// Either object may be absent.
void MainInterface::SilenceVoices() {
  Tolerant([this] {
    if (Voice)
      Voice->Speak(QStringLiteral(" "), vexa::qt::SpeechVoice::kAsync | vexa::qt::SpeechVoice::kPurgeBeforeSpeak);
  });
  Tolerant([this] {
    if (DirectSS1) DirectSS1->AudioReset();
  });
}

// Pairs with ResumeVoices. Speech is held rather than dropped, which is the difference from
// SilenceVoices.
void MainInterface::PauseVoices() {
  Tolerant([this] {
    if (Voice) Voice->Pause();
  });
  Tolerant([this] {
    if (DirectSS1) DirectSS1->AudioPause();
  });
}

void MainInterface::ResumeVoices() {
  Tolerant([this] {
    if (Voice) Voice->Resume();
  });
  Tolerant([this] {
    if (DirectSS1) DirectSS1->AudioResume();
  });
}

QStringList MainInterface::OlderVoiceModeNames() const {
  QStringList names;
  const int modes = DirectSS1 ? DirectSS1->CountEngines() : 0;
  // Modes count from 1 while the returned list counts from 0, so names[0] is mode 1 and names[2]
  // is mode 3. With no control the count is 0, the loop does not run and the list is empty.
  for (int i = 1; i <= modes; ++i) names << DirectSS1->ModeName(i);
  return names;
}

QStringList MainInterface::NewerVoiceNames() const {
  QStringList names;
  // A missing voice object gives an empty list, so a caller filling a menu needs no check first.
  // Unlike the older voice's modes, these entries count from 0.
  if (!Voice) return names;
  const vexa::qt::SpeechVoiceTokens voices = Voice->GetVoices();
  for (int i = 0; i < voices.Count(); ++i) names << voices.Item(i).GetDescription();
  return names;
}

QRect MainInterface::SceneRect() const { return MainPic->geometry(); }

void MainInterface::SetSceneRect(const QRect& place) { MainPic->setGeometry(place); }

void MainInterface::ShowScenePicture(bool alternate) {
  MainPic->setPixmap(alternate ? NudyMap->pixmap() : MainMap->pixmap());
}

QPixmap MainInterface::ScenePicture() const { return MainPic->pixmap(); }

// grab renders the box as it is drawn on screen, at the box's size and with its child widgets,
// whereas ScenePicture returns the stored pixmap.
QPixmap MainInterface::DrawnScenePicture() const { return MainPic->grab(); }

QPixmap MainInterface::SceneBackground() const { return MainMap->pixmap(); }

QPixmap MainInterface::AlternatePicture() const { return NudyMap->pixmap(); }

void MainInterface::ShowSceneBackground(const QImage& loaded) {
  // A null image, as from a file that failed to load, leaves MainMap alone, and the next line then
  // shows the background already held there.
  if (!loaded.isNull()) MainMap->setPixmap(QPixmap::fromImage(loaded));
  MainPic->setPixmap(MainMap->pixmap());
}

void MainInterface::SetAlternatePicture(const QImage& picture) { NudyMap->setPixmap(QPixmap::fromImage(picture)); }

// Xpress1 is one shared work area, overwritten by each staging call, including StageFrameFile. The
// sequence is to stage, scale, then take the result with ShowStagedAsBackground or
// KeepStagedAsAlternate, with no other staging in between. The returned width can serve as
// baseWidth for ScaleStagedPicture.
int MainInterface::StageScenePicture() {
  Xpress1.SetPicture(MainPic->pixmap().toImage());
  return Xpress1.Width();
}

int MainInterface::StageAlternatePicture() {
  Xpress1.SetPicture(NudyMap->pixmap().toImage());
  return Xpress1.Width();
}

void MainInterface::ScaleStagedPicture(double f, int baseWidth) {
  // The width comes from baseWidth but the height from whatever is staged now. A staged 800 by 600
  // picture with f = 1.5 and baseWidth = 800 becomes 1200 by 900. Scaling a second time would
  // multiply the height again but not the width.
  Xpress1.Resize(2, int(std::nearbyint(f * baseWidth)), int(std::nearbyint(f * Xpress1.Height())));
}

void MainInterface::ShowStagedAsBackground() {
  const QPixmap scaled = QPixmap::fromImage(Xpress1.Picture());
  // Drawn from the box's top left corner, where the overlays' places are
  // measured from, whatever the picture's height.
  MainPic->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  MainPic->setPixmap(scaled);
  // MainMap takes the scaled copy too, so a later ShowScenePicture(false) brings back the picture
  // at the size shown now.
  MainMap->setPixmap(scaled);
}

void MainInterface::KeepStagedAsAlternate() { NudyMap->setPixmap(QPixmap::fromImage(Xpress1.Picture())); }

void MainInterface::ShowAlternatePictureScaled() {
  Xpress1.SetPicture(NudyMap->pixmap().toImage());
  const double pw = Xpress1.Width(), ph = Xpress1.Height();
  // Without a staged picture the ratio below would divide by zero. Returning here leaves both the
  // alternate picture and the scene as they were.
  if (pw <= 0 || ph <= 0) return;
  const double w = MainPic->width();
  // Fits the picture to the width of MainPic and keeps its proportions: 400 by 300 in a box 1000
  // wide becomes 1000 by 750. The height of the box is not considered.
  Xpress1.Resize(2, int(std::nearbyint(w)), int(std::nearbyint(w * ph / pw)));
  const QPixmap scaled = QPixmap::fromImage(Xpress1.Picture());
  // The scaled copy replaces the stored alternate, so a later call starts from this size and not
  // from the picture first loaded.
  NudyMap->setPixmap(scaled);
  MainPic->setPixmap(scaled);
}

void MainInterface::SetAnimating(Animation a, bool on) { TimerOf(*this, a).SetEnabled(on); }

bool MainInterface::Animating(Animation a) const { return TimerOf(*this, a).Enabled(); }

void MainInterface::SetAnimationInterval(Animation a, int ms) { TimerOf(*this, a).SetInterval(ms); }

int MainInterface::AnimationInterval(Animation a) const { return TimerOf(*this, a).Interval(); }

// The connection is returned so that the caller can disconnect this one function again. Several
// functions may be connected to the same animation.
QMetaObject::Connection MainInterface::OnAnimationTick(Animation a, const std::function<void()>& tick) {
  return connect(&TimerOf(*this, a), &vexa::qt::Timer::Tick, this, tick);
}

// Runs the connected functions as if the timer had fired, even when it is switched off, and
// changes neither its state nor its interval.
void MainInterface::TickAnimation(Animation a) { emit TimerOf(*this, a).Tick(); }

// Draws at once while the scene can be seen, and otherwise just remembers the frame, which saves
// drawing under a cover. True therefore means shown or kept; false means the frame could not be
// found or drawn.
bool MainInterface::ShowLayerFrame(Layer l, const QString& key, int entry) {
  PictureBox* box = PictureOf(*this, l);
  const vexa::qt::ImageList& list = ListOf(*this, l);
  if (!SceneCovered()) {
    // Frames kept from a covered spell go up first, so an older one cannot overwrite the frame
    // about to be shown.
    if (!kept_.empty()) ShowKeptFrames();
    return ShowListFrame(box, list, key, entry);
  }
  try {
    // Looked up as the frame would be, so that a missing one still fails.
    list.Item(key);
    list.Item(entry);
  } catch (const std::exception& e) {
    qCWarning(SubsystemLog(__FILE__)) << "frame" << entry << "of" << key << "could not be shown:" << e.what();
    return false;
  }
  // One entry per box is enough, since just the newest frame would be seen. The match is by box
  // and not by layer, so a Misc frame also replaces a kept Extra frame.
  std::erase_if(kept_, [box](const KeptFrame& k) { return k.box == box; });
  // The key of the box's present pixmap is stored so that ShowKeptFrames can tell whether
  // something else has changed the box since. The picture itself is not stored; it is looked up in
  // the list again when shown.
  kept_.push_back({box, &list, key, entry, box->pixmap().cacheKey()});
  return true;
}

void MainInterface::SetSceneCover(QWidget* cover) {
  // Setting the same cover again must not install the filter or connect the destroyed signal a
  // second time.
  if (cover_ == cover) return;
  if (cover_) cover_->removeEventFilter(this);
  // The old cover's destroyed signal must no longer reach this window once another cover has taken
  // over. On the first call the connection is still empty, and disconnecting that does nothing.
  disconnect(coverGone_);
  cover_ = cover;
  if (cover) {
    // The filter passes the cover's events through this window first.
    cover->installEventFilter(this);
    // A cover closed for good uncovers the window as well.
    coverGone_ = connect(cover, &QObject::destroyed, this, [this] { ShowKeptFrames(); });
  }
  // Frames kept under the previous cover would otherwise wait for the next layer frame, even
  // though the scene can now be seen.
  if (!SceneCovered()) ShowKeptFrames();
}

bool MainInterface::SceneCovered() const {
  // Covered means wholly covered, title bar and borders included. With a cover at (0, 0) of 1920
  // by 1080, a window frame at (100, 100) of 800 by 600 counts as covered, but moved to x = -10 it
  // does not, and drawing resumes.
  return cover_ && cover_->isVisible() && isVisible() && cover_->geometry().contains(frameGeometry());
}

void MainInterface::ShowKeptFrames() {
  // The entries are moved to a local list and kept_ is emptied before any drawing, so the loop
  // does not walk a vector that could change under it. The clear is needed because a moved-from
  // vector has no promised content.
  const std::vector<KeptFrame> kept = std::move(kept_);
  kept_.clear();
  for (const KeptFrame& k : kept) {
    // A different cache key means the box was given another picture after this frame was kept.
    // That picture is newer, so the kept frame is dropped.
    if (k.box->pixmap().cacheKey() == k.shown) ShowListFrame(k.box, *k.list, k.key, k.entry);
  }
}

// Draws at once without asking whether the scene is covered, and lets a failed lookup throw to the
// caller, unlike ShowLayerFrame. The new pixmap also makes ShowKeptFrames drop a frame kept
// earlier for this box.
void MainInterface::ShowLayerOverlay(Layer l, const QString& key, int entry) {
  PictureOf(*this, l)->setPixmap(QPixmap::fromImage(ListOf(*this, l).Overlay(key, entry)));
}

bool MainInterface::LayerShown(Layer l) const { return !PictureOf(*this, l)->isHidden(); }

void MainInterface::SetLayerShown(Layer l, bool shown) { PictureOf(*this, l)->setVisible(shown); }

// MainPic is left out, so the scene itself stays visible when the layers over it are hidden.
void MainInterface::HideLayers() {
  for (PictureBox* box : {VexaMouth, UserMouth, VexaBlink, UserBlink, MiscPic, TriggerPic}) box->hide();
}

// Keeps the handlers and connects the signals to the window's own methods, which read chatPanel_
// when they run. Text2_KeyUp has no connection here; it has to be called directly.
void MainInterface::ConnectChatPanel(const ChatPanelHandlers& handlers) {
  chatPanel_ = handlers;
  connect(Text2, &QPlainTextEdit::textChanged, this, &MainInterface::Text2_Change);
  connect(&Timer25, &vexa::qt::Timer::Tick, this, &MainInterface::Timer25_Timer);
  connect(&ResponseTimeTimer, &vexa::qt::Timer::Tick, this, &MainInterface::ResponseTimeTimer_Timer);
  connect(&Timer3, &vexa::qt::Timer::Tick, this, &MainInterface::Timer3_Timer);
  connect(&Timer26, &vexa::qt::Timer::Tick, this, &MainInterface::Timer26_Timer);
  connect(Image7, &PictureBox::Click, this, &MainInterface::Image7_Click);
  connect(Image5, &PictureBox::Click, this, &MainInterface::Image5_Click);
  // The glyph is drawn to the height of Image5, and only when no picture is there yet, so one
  // already set is kept. In that case editorGlyph must be filled, as it is called without a check.
  if (Image5->pixmap().isNull()) Image5->setPixmap(handlers.editorGlyph(Image5->height()));
}

namespace {

// An empty handler means the event is ignored, so signals may fire before handlers are given. Args
// is deduced from both the handler and the values, so the types must match exactly: passing 0 to a
// handler that takes a long would not compile.
template <class... Args>
void HandOn(const std::function<void(Args...)>& handler, Args... args) {
  if (handler) handler(args...);
}

}  // namespace

void MainInterface::Text2_KeyUp(int keyCode, Qt::KeyboardModifiers shift) {
  HandOn(chatPanel_.Text2_KeyUp, keyCode, shift);
}

void MainInterface::Text2_Change() { HandOn(chatPanel_.Text2_Change); }

void MainInterface::Timer25_Timer() { HandOn(chatPanel_.Timer25_Timer); }

void MainInterface::ResponseTimeTimer_Timer() { HandOn(chatPanel_.ResponseTimeTimer_Timer); }

void MainInterface::Timer3_Timer() { HandOn(chatPanel_.Timer3_Timer); }

void MainInterface::Timer26_Timer() { HandOn(chatPanel_.Timer26_Timer); }

void MainInterface::Image7_Click() { HandOn(chatPanel_.Image7_Click); }

void MainInterface::Image5_Click() { HandOn(chatPanel_.Image5_Click); }

void MainInterface::StopTypedTurnTicks() { Timer25.SetEnabled(false); }

// As with the thinking picture, the pixmap in Image7 is the state that PausePictureShown reads, so
// an empty Picture6 reads as not paused.
void MainInterface::ShowPausePicture(bool paused) {
  if (paused)
    Image7->setPixmap(PausedPicture());
  else
    Image7->clear();
}

bool MainInterface::PausePictureShown() const { return !Image7->pixmap().isNull(); }

void MainInterface::TakeBackTypedLineBreak() { TakeBackLineBreak(Text2); }

void TakeBackLineBreak(QPlainTextEdit* box) {
  QTextCursor c = box->textCursor();
  // In "hi" followed by Enter the caret is at 3 and the character at 2 is the paragraph separator,
  // so it is removed and the caret goes to 2. At position 0 there is nothing before the caret,
  // hence the first test. A soft line break is a different character and stays.
  if (c.position() > 0 && box->document()->characterAt(c.position() - 1) == QChar::ParagraphSeparator) {
    c.deletePreviousChar();
    // textCursor returned a copy, so it has to be set back for the box's caret to follow.
    box->setTextCursor(c);
  }
}

// Keeps the window's width at 1.325 times its height and, when a screen is known, small enough to
// fit it. Without a screen the wanted width is just rounded.
QSize MainWindowSizeFor(double width) {
  int w = int(std::nearbyint(width));
  MainInterface& main = vexa::qt::Form<MainInterface>();
  if (const QScreen* screen = main.screen()) {
    const QRect room = screen->availableGeometry();
    // The title bar and borders take room on the screen but are not part of the size returned, so
    // they are taken off the available area.
    const QSize frame = main.frameGeometry().size() - main.size();
    const int widest = room.width() - frame.width();
    const int tallest = room.height() - frame.height();
    // With 2000 wanted and room for 1904 by 1001, the height allows floor(1001 * 1.325) = 1326, so
    // the result is 1326 by 1001. Rounding the width down keeps the height computed from it within
    // the room. The lower bound of 1 avoids a zero or negative width.
    w = std::max(1, std::min({w, widest, int(std::floor(tallest * 1.325))}));
  }
  return {w, int(std::nearbyint(w / 1.325))};
}

QPoint MainInterface::LayerPlace(Layer l) const { return PictureOf(*this, l)->pos(); }

void MainInterface::MoveLayer(Layer l, const QPoint& to) { PictureOf(*this, l)->move(to); }

void MainInterface::ResizeLayer(Layer l, const QSize& size) { PictureOf(*this, l)->resize(size); }

QPixmap MainInterface::LayerPicture(Layer l) const { return PictureOf(*this, l)->pixmap(); }

QSize MainInterface::LayerSize(Layer l) const { return PictureOf(*this, l)->size(); }

const vexa::qt::ImageList& MainInterface::LayerFrames(Layer l) const { return ListOf(*this, l); }

void MainInterface::SetLayerPicture(Layer l, const QImage& picture) {
  PictureOf(*this, l)->setPixmap(QPixmap::fromImage(picture));
}

void MainInterface::ShowLayerPictureUnscaled(Layer l, const QImage& picture) {
  PictureBox* box = PictureOf(*this, l);
  // Sets the alignment for good, not just for this picture: pictures put in this box later also
  // start at its top left corner.
  box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  box->setPixmap(QPixmap::fromImage(picture));
}

void MainInterface::ClearLayerFrames(Layer l) { ListOf(*this, l).Clear(); }

void MainInterface::AddLayerFrame(Layer l, int index, const QImage& picture, const QString& key) {
  ListOf(*this, l).Add(index, picture, key);
}

// Loads into the same Xpress1 the scene pictures are staged in, so it replaces whatever was staged
// before. StagedSize, ResizeStaged and StagedPicture then work on the loaded file.
bool MainInterface::StageFrameFile(const QString& path) { return Xpress1.LoadFile(path); }

QSize MainInterface::StagedSize() const { return {Xpress1.Width(), Xpress1.Height()}; }

QImage MainInterface::StagedPicture() const { return Xpress1.Picture(); }

void MainInterface::ResizeStaged(const QSize& size) { Xpress1.Resize(2, size.width(), size.height()); }

void MainInterface::ClearStagingFrames() { ImageList2.Clear(); }

void MainInterface::AddStagingFrame(int index, const QImage& picture, const QString& key) {
  ImageList2.Add(index, picture, key);
}

// Composes from ImageList2, which is separate from the lists behind the layers, so frames can be
// tried out without touching what is on screen.
QImage MainInterface::StagingOverlay(const QString& key, int entry) const { return ImageList2.Overlay(key, entry); }

// Goes through Left and Top, the counterparts of SetBallLeft and SetBallTop, and not through the
// widget's whole-pixel pos().
QPointF MainInterface::BallPlace(int k) const {
  const EasyButton* ball = BallOf(*this, k);
  return {ball->Left(), ball->Top()};
}

QSize MainInterface::BallSize(int k) const { return BallOf(*this, k)->size(); }

void MainInterface::ResizeBall(int k, const QSize& size) { BallOf(*this, k)->resize(size); }

bool MainInterface::BallShown(int k) const { return !BallOf(*this, k)->isHidden(); }

QRegion MainInterface::BallShape(int k) const { return BallOf(*this, k)->mask(); }

void MainInterface::SetBallPlace(int k, float left, float top) { BallOf(*this, k)->SetPlace(left, top); }

void MainInterface::SetBallLeft(int k, float left) { BallOf(*this, k)->SetLeft(left); }

void MainInterface::SetBallTop(int k, float top) { BallOf(*this, k)->SetTop(top); }

void MainInterface::ShowBall(int k, bool on) {
  EasyButton* ball = BallOf(*this, k);
  ball->setVisible(on);
  // A ball being shown is put above its sibling controls, so the one shown last lies on top.
  if (on) ball->raise();
}

void MainInterface::SetBallPicture(int k, const QImage& strip) { BallOf(*this, k)->SetPicture(strip); }

namespace {

// The window's controls under the skin's names of them.
QWidget* SkinElementOf(const MainInterface& m, const QString& element) {
  // Names are compared exactly, including case. The table is built on each call from the window's
  // current pointers.
  const std::pair<const char*, QWidget*> elements[] = {
      {"MainWindowMenu", m.Image3},     {"MainWindowMinimizeButton", m.Image2}, {"MainWindowExitButton", m.Image1},
      {"ConsoleBorder", m.Picture2},    {"ConsoleRButton", m.Image5},           {"Console!Button", m.Image6},
      {"ConsolePauseButton", m.Image7}, {"ConsoleVexaText", m.Text1},           {"ConsoleUserText", m.Text2}};
  for (const auto& [name, control] : elements)
    if (element == QLatin1String(name)) return control;
  // An unknown name is not an error: callers get an empty rectangle for its place, and placing or
  // clicking it does nothing.
  return nullptr;
}

}  // namespace

QRect MainInterface::SkinElementPlace(const QString& element) const {
  const QWidget* control = SkinElementOf(*this, element);
  return control ? control->geometry() : QRect();
}

void MainInterface::PlaceSkinElement(const QString& element, const QRect& place) {
  if (QWidget* control = SkinElementOf(*this, element)) control->setGeometry(place);
}

void MainInterface::ClickSkinElement(const QString& element) {
  // The cast gives null for the text boxes as well as for unknown names, so just picture controls
  // can be clicked this way. Emitting Click runs the connected handlers without a mouse event.
  if (auto* picture = qobject_cast<PictureBox*>(SkinElementOf(*this, element))) emit picture->Click();
}

QRect MainInterface::TitleButtonsArea() const {
  QRect area;
  // Each button's place is shifted by the window's top left corner: with the window at (100, 50),
  // a button at (10, 5) counts as (110, 55). The union is one rectangle round all three, gaps
  // included, and the empty starting area adds nothing to it.
  for (const QWidget* b : {Image1, Image2, Image3}) area |= QRect(geometry().topLeft() + b->pos(), b->size());
  return area;
}

void MainInterface::SetThinkingPicture(const QPixmap& picture) { Picture7->setPixmap(picture); }

void MainInterface::SetPausedPicture(const QPixmap& picture) { Picture6->setPixmap(picture); }

void MainInterface::ClearChatPanelStyle() {
  // The colours are read before the style sheet goes, because removing it can change the palettes
  // of the boxes it applies to. They are written back below so the text keeps its colour.
  const QColor reply = Text1->palette().color(QPalette::Text);
  const QColor typed = Text2->palette().color(QPalette::Text);
  Picture2->setStyleSheet(QString());
  for (const auto& [box, colour] : {std::pair{Text1, reply}, std::pair{Text2, typed}}) {
    QPalette p = box->palette();
    p.setColor(QPalette::Text, colour);
    box->setPalette(p);
  }
  Picture2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void MainInterface::SetChatPanelPicture(const QPixmap& picture) { Picture2->setPixmap(picture); }

QPixmap MainInterface::ChatPanelPicture() const { return Picture2->pixmap(); }

void MainInterface::FitTypedLineInPanel() {
  QWidget* box = Text2;
  const char* const kOwnHeight = "heightBeforeSkin";
  // The height before the first fit is kept on the widget, so later fits start from it and not
  // from an already shortened box. With an own height of 80, a room of 50 gives 50, and a later
  // room of 150 gives 80 again.
  if (!box->property(kOwnHeight).isValid()) box->setProperty(kOwnHeight, box->height());
  const int room = Picture2->height() - box->y();
  // The lower bound of 1 covers a box that starts at or below the panel's bottom edge, where the
  // room is zero or negative.
  box->resize(box->width(), std::max(1, std::min(box->property(kOwnHeight).toInt(), room)));
}

void MainInterface::RedrawChatBoxes() {
  Text1->update();
  Text2->update();
}

namespace {

// For calls that make no sense without the voice object: a missing one throws with the given text.
// Callers that may run without a voice should ask HasNewerVoice or HasOlderVoice first, or be
// ready to catch.
template <class Object>
Object& Present(const std::unique_ptr<Object>& object, const char* what) {
  if (!object) throw std::runtime_error(what);
  return *object;
}

}  // namespace

bool MainInterface::HasNewerVoice() const { return Voice != nullptr; }

bool MainInterface::HasOlderVoice() const { return DirectSS1 != nullptr; }

void MainInterface::UseNewerVoice(int index, int formatType, bool setFormat) {
  vexa::qt::SpeechVoice& voice = Present(Voice, "no voice object");
  voice.SetVoice(voice.GetVoices(QString(), QString()).Item(index));
  // The voice has already been changed at this point; without setFormat the output format stays as
  // it was.
  if (!setFormat) return;
  voice.AudioOutputStream().Format.Type = formatType;
  // The stream is assigned back after its format type is changed, so that the voice is handed the
  // new format.
  voice.SetAudioOutputStream(voice.AudioOutputStream());
}

void MainInterface::NewerVoiceSpeak(const QString& text, int flags) {
  Present(Voice, "no voice object").Speak(text, flags);
}

bool MainInterface::NewerVoiceDone(int ms) { return Present(Voice, "no voice object").WaitUntilDone(ms); }

void MainInterface::TakeNewerVoice(const QString& require) {
  vexa::qt::SpeechVoice& voice = Present(Voice, "no voice object");
  // The filter may match several voices, and the first of them is taken.
  voice.SetVoice(voice.GetVoices(require, QString()).Item(0));
}

// The index passed in is the fallback, returned unchanged when no listed voice matches the chosen
// one. Positions count from 0, as in UseNewerVoice.
short MainInterface::NewerVoicePosition(short index) const {
  const vexa::qt::SpeechVoice& voice = Present(Voice, "no voice object");
  const QString chosen = voice.Voice().Id();
  const vexa::qt::SpeechVoiceTokens all = voice.GetVoices(QString(), QString());
  // The loop does not stop at a match, so the last one wins. The test is whether the chosen id
  // contains the listed id, not whether they are equal.
  for (int n = 0; n < all.Count(); ++n)
    if (chosen.contains(all.Item(n).Id())) index = short(n);
  return index;
}

vexa::qt::SpeechWaveFormat MainInterface::NewerVoiceFormat() const {
  return Present(Voice, "no voice object").OutputFormat();
}

void MainInterface::ResetOlderVoice() { Present(DirectSS1, "no speech control").AudioReset(); }

// The mode number is passed on unchanged, and OlderVoiceModeNames counts modes from 1, so a
// position in that list needs 1 added before it is used here.
void MainInterface::SelectOlderVoice(int mode) { Present(DirectSS1, "no speech control").Select(mode); }

void MainInterface::OlderVoiceSpeak(const QString& text) { Present(DirectSS1, "no speech control").Speak(text); }

int MainInterface::OlderVoiceModeCount() const { return Present(DirectSS1, "no speech control").CountEngines(); }

QString MainInterface::OlderVoiceModeName(int mode) const {
  return Present(DirectSS1, "no speech control").ModeName(mode);
}

int MainInterface::OlderVoiceMode() const { return Present(DirectSS1, "no speech control").CurrMode(); }

// The slot for the newer voice's signal; its arguments go on in the same order to the handler kept
// by ConnectSpeechObjects, or nowhere if that is empty.
void MainInterface::Voice_Viseme(int StreamNumber, qint64 StreamPosition, int Duration, int NextVisemeId, int Feature,
                                 int CurrentVisemeId) {
  HandOn(speech_.Voice_Viseme, StreamNumber, StreamPosition, Duration, NextVisemeId, Feature, CurrentVisemeId);
}

void MainInterface::DirectSS1_MouthChange(int hi, int lo, int Phoneme, int EnginePhoneme, int hints, int MouthHeight,
                                          int bMouthWidth, int bMouthUpturn, int bJawOpen, int TeethUpperVisible,
                                          int TeethLowerVisible, int TonguePosn, int LipTension) {
  HandOn(speech_.DirectSS1_MouthChange, hi, lo, Phoneme, EnginePhoneme, hints, MouthHeight, bMouthWidth, bMouthUpturn,
         bJawOpen, TeethUpperVisible, TeethLowerVisible, TonguePosn, LipTension);
}

void MainInterface::DirectSS1_AudioStop(int hi, int lo) { HandOn(speech_.DirectSS1_AudioStop, hi, lo); }

void MainInterface::SpeakLoad() {
  if (ComposeMainInterface.SpeakLoad) ComposeMainInterface.SpeakLoad(*this);
}

void MainInterface::SequenceLoadScene() {
  if (ComposeMainInterface.SequenceLoadScene) ComposeMainInterface.SequenceLoadScene(*this);
}

void MainInterface::DreamlandTimer_Timer() { HandOn(program_.DreamlandTimer_Timer); }

// These are the timers TimerOf gives for Swarm, Bounce and the five spirals, so SetAnimating
// starts and stops what is connected here. Call it once, since a second call would make each tick
// run its handler twice.
void MainInterface::ConnectMagicBallTimers(const MagicBallHandlers& handlers) {
  balls_ = handlers;
  connect(&Timer16, &vexa::qt::Timer::Tick, this, &MainInterface::Timer16_Timer);
  connect(&Timer17, &vexa::qt::Timer::Tick, this, &MainInterface::Timer17_Timer);
  connect(&Timer18, &vexa::qt::Timer::Tick, this, &MainInterface::Timer18_Timer);
  connect(&Timer19, &vexa::qt::Timer::Tick, this, &MainInterface::Timer19_Timer);
  connect(&Timer20, &vexa::qt::Timer::Tick, this, &MainInterface::Timer20_Timer);
  connect(&Timer21, &vexa::qt::Timer::Tick, this, &MainInterface::Timer21_Timer);
  connect(&Timer22, &vexa::qt::Timer::Tick, this, &MainInterface::Timer22_Timer);
}

void MainInterface::Timer16_Timer() { HandOn(balls_.Timer16_Timer); }
void MainInterface::Timer17_Timer() { HandOn(balls_.Timer17_Timer); }
void MainInterface::Timer18_Timer() { HandOn(balls_.Timer18_Timer); }
void MainInterface::Timer19_Timer() { HandOn(balls_.Timer19_Timer); }
void MainInterface::Timer20_Timer() { HandOn(balls_.Timer20_Timer); }
void MainInterface::Timer21_Timer() { HandOn(balls_.Timer21_Timer); }
void MainInterface::Timer22_Timer() { HandOn(balls_.Timer22_Timer); }
// The five numbered methods share one handler and differ in the number they pass, counted from 0:
// Loadspiral sends 0 and Loadspiral5 sends 4.
void MainInterface::Loadspiral() { HandOn(balls_.Loadspiral, 0); }
void MainInterface::Loadspiral2() { HandOn(balls_.Loadspiral, 1); }
void MainInterface::Loadspiral3() { HandOn(balls_.Loadspiral, 2); }
void MainInterface::Loadspiral4() { HandOn(balls_.Loadspiral, 3); }
void MainInterface::Loadspiral5() { HandOn(balls_.Loadspiral, 4); }
// Numbered like the Loadspiral methods, so Rotate3 and Loadspiral3 both pass 2.
void MainInterface::Rotate() { HandOn(balls_.Rotate, 0); }
void MainInterface::Rotate2() { HandOn(balls_.Rotate, 1); }
void MainInterface::Rotate3() { HandOn(balls_.Rotate, 2); }
void MainInterface::Rotate4() { HandOn(balls_.Rotate, 3); }
void MainInterface::Rotate5() { HandOn(balls_.Rotate, 4); }
