// MainInterface: the main window and the hub of the program. It holds the
// scene picture with its overlays, the built-in chat panel, the speech
// objects, the magic balls, the scene frame lists and every timer of the
// conversation, animation, ball and exit machinery. The other subsystems use
// them through the window's named operations below; the handlers that a
// subsystem does are the window's, handed on to the calls the subsystem
// connects. This file owns the window itself: its controls, its load, the
// title pictures and the chat panel's dragging; the handlers that compose
// the program (the exit sequence, the menu, the appointment timer) are
// desktop/app's, which ties them in through ComposeMainInterface.
#pragma once

#include <QList>
#include <QPair>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointF>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QRegion>

#include <functional>
#include <memory>
#include <vector>

#include <QWidget>
#include "common/InternetTransfer.h"
#include "common/SettingsFile.h"
#include "controls/EasyButton.h"
#include "controls/PictureBox.h"
#include "qt/imaging.h"
#include "qt/keyup.h"
#include "qt/speech.h"
#include "qt/timer.h"

class QCloseEvent;

// Shows the list's entry `entry` drawn over its keyed entry in the box,
// painted again only where it and the frame before differ; false, logged,
// and the box unchanged, when the list lacks either (a set the scene did not
// load, or frame files that were missing).
bool ShowListFrame(PictureBox* box, const vexa::qt::ImageList& list, const QString& key, int entry);

class MainInterface : public QWidget {
  Q_OBJECT
 public:
  MainInterface();
  ~MainInterface() override;

  // --- Controls -----------------------------------------------------------
  // The scene picture and main animation; holds the balls and Text11.
  PictureBox* MainPic;
  PictureBox* MainMap;  // hidden: the scene's main picture
  PictureBox* NudyMap;  // hidden: the scene's alternate picture
  PictureBox* MiscPic;
  PictureBox* TriggerPic;
  PictureBox* VexaMouth;
  PictureBox* VexaBlink;  // hidden
  PictureBox* UserMouth;
  PictureBox* UserBlink;  // hidden
  PictureBox* NewsImage;  // hidden
  // The chat panel, hidden at design, with the reply box, the input box and
  // the correct-reply, thinking and pause pictures.
  PictureBox* Picture2;
  QPlainTextEdit* Text1;
  QPlainTextEdit* Text2;
  PictureBox* Image5;
  PictureBox* Image6;
  PictureBox* Image7;
  PictureBox* Picture6;    // hidden: picture of the paused state
  PictureBox* Picture7;    // hidden: picture of the thinking indicator
  QPlainTextEdit* Text3;   // hidden scratch box of the reply step
  QPlainTextEdit* Text11;  // hidden scratch box inside the scene picture
  InternetTransfer Inet1;
  EasyButton* EasyButton1;
  EasyButton* EasyButton2;
  EasyButton* EasyButton3;
  EasyButton* EasyButton4;
  EasyButton* EasyButton5;
  // Scene frame sets and their staging list (mask colour light grey), and
  // the hidden imaging control that loads and scales their frames.
  vexa::qt::ImageList ImageList1, ImageList2, ImageList8, ImageList9, ImageList10, ImageList11, ImageList12,
      ImageList13, ImageList14;
  vexa::qt::ImagingControl Xpress1;
  // The older speech interface's control (voice modes) and, created on load,
  // the newer interface's voice object and the older one's text-to-speech
  // object; a failed creation leaves the member empty.
  std::unique_ptr<vexa::qt::SpeechControl> DirectSS1;
  std::unique_ptr<vexa::qt::SpeechVoice> Voice;
  std::unique_ptr<vexa::qt::SpeechControl> TTS;
  // Title pictures: close, minimise, menu.
  PictureBox* Image1;
  PictureBox* Image2;
  PictureBox* Image3;
  // Hidden test buttons that nothing shows.
  QPushButton* Command1;
  QPushButton* Command2;
  QPushButton* Command3;
  QPushButton* Command5;

  // --- Timers (interval in ms; designed enabled state) -----------------------
  vexa::qt::Timer Timer1{100, true, this};
  vexa::qt::Timer Timer2{80, false, this};
  vexa::qt::Timer Timer4{80, false, this};
  vexa::qt::Timer BrowTimer1{80, false, this};
  vexa::qt::Timer BrowTimer2{1000, false, this};
  vexa::qt::Timer SmileTimer1{50, false, this};
  vexa::qt::Timer SmileTimer2{250, false, this};
  vexa::qt::Timer Timer5{1000, false, this};
  vexa::qt::Timer Timer6{1000, false, this};
  vexa::qt::Timer Timer7{0, true, this};  // interval set per scene
  vexa::qt::Timer Timer10{1000, false, this};
  vexa::qt::Timer Timer13{0, true, this};  // interval set at run time
  vexa::qt::Timer Timer14{100, false, this};
  vexa::qt::Timer Timer15{1000, false, this};
  vexa::qt::Timer Timer3{1000, false, this};
  vexa::qt::Timer Timer11{100, true, this};
  vexa::qt::Timer Timer25{100, false, this};
  vexa::qt::Timer Timer26{100, false, this};
  vexa::qt::Timer ResponseTimeTimer{1000, false, this};
  vexa::qt::Timer ResponseTimer2{500, false, this};
  vexa::qt::Timer Timer16{1, false, this};
  vexa::qt::Timer Timer17{1, false, this};
  vexa::qt::Timer Timer18{1, false, this};
  vexa::qt::Timer Timer19{1, false, this};
  vexa::qt::Timer Timer20{1, false, this};
  vexa::qt::Timer Timer21{1, false, this};
  vexa::qt::Timer Timer22{1, false, this};
  vexa::qt::Timer DreamlandTimer{200, false, this};
  vexa::qt::Timer AppointmentTimer{1000, false, this};
  vexa::qt::Timer Timer9{600, false, this};

  // Every timer with its name, in the order of the window's list.
  QList<QPair<QString, vexa::qt::Timer*>> TimerList();

  // --- What the other folders ask of the window (MainInterfaceOps.cpp) ------
  // The chat panel: the thinking picture beside the reply (Image6) shown
  // or not, the reply (Text1), the typed line (Text2), the paused state's
  // picture.
  void ShowThinking(bool show);
  bool ThinkingShown() const;
  void SetReplyText(const QString& text);
  QString ReplyText() const;
  void FocusTypedLine();
  QPixmap PausedPicture() const;
  QPixmap ThinkingPicture() const;
  // The detached chat window gives the panel back, with its reply and the
  // line being typed; the typed line has the focus while the window shows.
  void TakeBackChatPanel(const QString& reply, const QString& typed);
  // Shows the panel's picture and boxes again, the typed line with the
  // focus while the window shows; or hides them for the chat window; and
  // whether they are to show.
  void ShowChatPanel();
  void HideChatPanel();
  bool ChatPanelShown() const;
  QString TypedText() const;
  void SetTypedText(const QString& text);
  void ClearTypedText();
  // The user at the keyboard in the typed line: `text` typed at its end,
  // the cursor after it; a key pressed and let go there (Enter, "\r", sends
  // the line).
  void TypeInTypedLine(const QString& text);
  void PressKeyInTypedLine(Qt::Key key, const QString& text);
  // The reply time limit counts seconds while a reply is sought
  // (ResponseTimeTimer); the 3D views start the half-second clock beside it
  // (ResponseTimer2).
  void StartResponseClock();
  void StopResponseClock();
  bool ResponseClockRunning() const;
  void StartResponseClocks();
  void StopResponseClocks();
  // Talkative mode's idle count (Timer3) runs only while nothing holds it.
  void SetTalkativeTicking(bool on);
  bool TalkativeTicking() const;
  // The appointments are looked at every second once the program is up
  // (AppointmentTimer).
  void StartAppointmentChecks();
  // The companion's blink is under way (Timer2).
  bool Blinking() const;
  // The first greeting waits for the window to show (Timer11).
  void OnFirstGreetingTick(const std::function<void()>& tick);
  void StartFirstGreetingTicks();
  void StopFirstGreetingTicks();
  // The typed line's turn waits a tick or two (Timer25); talkative mode's
  // own turn waits for the one running (Timer26).
  void StartTypedTurnTicks();
  void StopTypedTurnTicks();
  void SetAutoTurnTicking(bool on);
  bool TypedTurnTicking() const;
  bool AutoTurnTicking() const;
  // Talkative mode's pause picture (Image7) shows the paused state's
  // picture, or nothing; whether it shows it.
  void ShowPausePicture(bool paused);
  bool PausePictureShown() const;
  // The line break that Enter just typed in the typed line is taken back.
  void TakeBackTypedLineBreak();
  // The hidden scratch box (Text11) gets a line at its end; what it holds.
  void AppendScratchLine(const QString& line);
  QString ScratchText() const;
  // The dream view's memory walk (DreamlandTimer).
  void StartDreamWalk();
  void StopDreamWalk();
  bool DreamWalking() const;
  // The exit sequence's ticks, which save and say goodbye (Timer9).
  void SetExitTicking(bool on);
  bool ExitTicking() const;
  // Connects the window's own buttons and timers that the program's
  // handlers take: minimise, the menu picture, the appointment check, the
  // exit ticks, the hidden close button and the dream walk. The handlers
  // come as calls: they are defined by the layers above this window's.
  struct ProgramHandlers {
    std::function<void()> Image2_Click, AppointmentTimer_Timer, Timer9_Timer, Command5_Click, DreamlandTimer_Timer;
    std::function<void(Qt::MouseButton)> Image3_MouseDown, Image3_MouseUp;
  };
  void ConnectProgramControls(const ProgramHandlers& handlers);
  // The chat panel's boxes as their text is drawn: the reply box (Text1)
  // and the typed line (Text2).
  enum class ChatBox { Reply, Typed };
  QFont BoxFont(ChatBox box) const;
  void SetBoxFont(ChatBox box, const QFont& font);
  QPalette BoxPalette(ChatBox box) const;
  void SetBoxPalette(ChatBox box, const QPalette& palette);
  // Connects the chat panel's boxes, pictures and turn timers to the
  // window's handlers of the same names (below), which hand on to these
  // calls of the conversation; the reply editor's picture, when the skin
  // gave none, is drawn by `editorGlyph` at the picture's height. The
  // handlers come in as calls, so that the window's own library needs none
  // of the subsystem that does them.
  struct ChatPanelHandlers {
    std::function<void(int, Qt::KeyboardModifiers)> Text2_KeyUp;
    std::function<void()> Text2_Change, Timer25_Timer, ResponseTimeTimer_Timer, Timer3_Timer, Timer26_Timer,
        Image7_Click, Image5_Click;
    std::function<QPixmap(int)> editorGlyph;
  };
  void ConnectChatPanel(const ChatPanelHandlers& handlers);
  // The outside chatbot's answer to `address`, kept in the window's hidden
  // scratch box as it arrived (Inet1, Text11).
  QString FetchChatbotAnswer(const QString& address);
  // How long that answer is waited for, in seconds.
  void SetChatbotWait(int seconds);
  // The older speech control is saying a line (DirectSS1).
  bool OlderVoiceSpeaking() const;
  // Connects the speech objects' events to the window's speech handlers
  // (desktop/speech), passed in as calls as the chat panel's are.
  struct SpeechHandlers {
    std::function<void(int, qint64, int, int, int, int)> Voice_Viseme;
    std::function<void(int, int, int, int, int, int, int, int, int, int, int, int, int)> DirectSS1_MouthChange;
    std::function<void(int, int)> DirectSS1_AudioStop;
  };
  void ConnectSpeechObjects(const SpeechHandlers& handlers);
  // Connects the magic balls' timers to the window's handlers of them
  // (the swarm Timer16, the bounce Timer18, the spirals Timer17 and Timer19
  // to Timer22), which hand on to the balls' calls (desktop/pictures); the
  // spirals' start and step procedures take the ball, 0 to 4.
  struct MagicBallHandlers {
    std::function<void()> Timer16_Timer, Timer17_Timer, Timer18_Timer, Timer19_Timer, Timer20_Timer, Timer21_Timer,
        Timer22_Timer;
    std::function<void(int)> Loadspiral, Rotate;
  };
  void ConnectMagicBallTimers(const MagicBallHandlers& handlers);
  // Both voices stop: the newer drops its line for a single blank, the
  // older control is reset; a failing one leaves the other to stop.
  void SilenceVoices();
  // Both voices pause, or go on where they paused.
  void PauseVoices();
  void ResumeVoices();
  // The older control's voice modes (1 to n) and the newer voice's voices
  // by their descriptions, each empty without its speech object.
  QStringList OlderVoiceModeNames() const;
  QStringList NewerVoiceNames() const;
  // The scene picture's place and size in the window (MainPic).
  QRect SceneRect() const;
  void SetSceneRect(const QRect& place);
  // The scene picture shows the scene's alternate picture (NudyMap) or its
  // main one (MainMap).
  void ShowScenePicture(bool alternate);
  // The alternate picture scaled to the scene picture's width, its
  // proportions kept, is kept and shown; an empty one is left as it is.
  void ShowAlternatePictureScaled();
  // What the scene picture shows.
  QPixmap ScenePicture() const;
  // The scene picture as the window draws it, its own colour where the
  // picture does not reach.
  QPixmap DrawnScenePicture() const;
  // The scene's main picture and its alternate one, as kept.
  QPixmap SceneBackground() const;
  QPixmap AlternatePicture() const;
  // A new scene's pictures, staged in the imaging control (Xpress1) to be
  // scaled: the background as loaded (kept in MainMap unless it is null)
  // shows in the scene picture; the picture staged is the background shown
  // or the alternate picture (NudyMap), its width returned; it is resized
  // by `f` from `baseWidth` across, its height by `f`; the scaled one
  // becomes the background shown, drawn from the top left corner, or the
  // alternate picture kept.
  void ShowSceneBackground(const QImage& loaded);
  void SetAlternatePicture(const QImage& picture);
  int StageScenePicture();
  int StageAlternatePicture();
  void ScaleStagedPicture(double f, int baseWidth);
  void ShowStagedAsBackground();
  void KeepStagedAsAlternate();
  // The news picture (NewsImage), which the user drags over the scene with
  // the chat panel kept above it; the handlers get the mouse as the
  // picture's own events give it.
  void RaiseChatPanel();
  void SetNewsPicture(const QImage& picture);
  void SetNewsPictureShown(bool shown);
  QPixmap NewsPicture() const;
  bool NewsPictureShown() const;
  QPoint NewsPicturePlace() const;
  void MoveNewsPicture(const QPoint& to);
  void OnNewsPictureMouse(const std::function<void(Qt::MouseButton, int, int)>& down,
                          const std::function<void(Qt::MouseButtons, int, int)>& move,
                          const std::function<void(Qt::MouseButton)>& up);

  // The skin's elements of the window under the skin's names: the title
  // pictures (MainWindowMenu, MainWindowMinimizeButton, MainWindowExitButton)
  // and the chat panel's (ConsoleBorder, ConsoleRButton, Console!Button,
  // ConsolePauseButton, ConsoleVexaText, ConsoleUserText). An element's
  // place in pixels of its container; a name the window lacks has an empty
  // place and is left alone.
  QRect SkinElementPlace(const QString& element) const;
  void PlaceSkinElement(const QString& element, const QRect& place);
  // The element's picture clicked, as the mouse clicks it; a name that is
  // no picture of the window is left alone.
  void ClickSkinElement(const QString& element);
  // Where the title pictures lie on the screen, all three together.
  QRect TitleButtonsArea() const;
  // The pictures the thinking and pause buttons show while active (Picture7,
  // Picture6).
  void SetThinkingPicture(const QPixmap& picture);
  void SetPausedPicture(const QPixmap& picture);
  // The chat panel's picture (Picture2), and its style sheet cleared for a
  // picture drawn from its top left corner; the boxes keep the text colours
  // the settings gave them (clearing the sheet would give them back those
  // they had when it was set, and so they would be saved at exit).
  void SetChatPanelPicture(const QPixmap& picture);
  QPixmap ChatPanelPicture() const;
  void ClearChatPanelStyle();
  // The typed line (Text2), which the skin gives no height: at its own
  // height it could reach below the panel and lose its lower edge, so there
  // it ends at the panel's foot.
  void FitTypedLineInPanel();
  // The chat panel's boxes draw anew.
  void RedrawChatBoxes();

  // The speech objects' voices: whether each could be created; the
  // operations throw without their object. The newer voice (Voice): the voice at `index` of its list
  // taken, its output's format type set to `formatType` first when
  // `setFormat`; a line said with the voice's flags; whether it has said it
  // within `ms`; the first voice that `require` asks for taken, and the
  // position in the whole list of the voice taken (`index` when it is not
  // there), and the format its output has. The older control (DirectSS1):
  // reset, a mode selected, a line said, its modes counted and named (from
  // 1), the mode it has.
  bool HasNewerVoice() const;
  bool HasOlderVoice() const;
  void UseNewerVoice(int index, int formatType, bool setFormat);
  void NewerVoiceSpeak(const QString& text, int flags);
  bool NewerVoiceDone(int ms);
  void TakeNewerVoice(const QString& require);
  short NewerVoicePosition(short index) const;
  vexa::qt::SpeechWaveFormat NewerVoiceFormat() const;
  void ResetOlderVoice();
  void SelectOlderVoice(int mode);
  void OlderVoiceSpeak(const QString& text);
  int OlderVoiceModeCount() const;
  QString OlderVoiceModeName(int mode) const;
  int OlderVoiceMode() const;

  // The magic balls (EasyButton1 to EasyButton5, `k` from 0): each one's
  // place in fractional pixels as it was last set, its size, whether it
  // shows (raised over the scene when it does), its picture strip and the
  // shape its strip's mask colour leaves of it.
  QPointF BallPlace(int k) const;
  QSize BallSize(int k) const;
  void ResizeBall(int k, const QSize& size);
  bool BallShown(int k) const;
  QRegion BallShape(int k) const;
  void SetBallPlace(int k, float left, float top);
  void SetBallLeft(int k, float left);
  void SetBallTop(int k, float top);
  void ShowBall(int k, bool on);
  void SetBallPicture(int k, const QImage& strip);

  // The window's animations, each paced by a timer of its own: the idle
  // chances (Timer1), the blinks (Timer2, Timer4), the brows and their
  // chance (BrowTimer1, BrowTimer2), the smile and its chance (SmileTimer1,
  // SmileTimer2), the misc and main animations and their rests (Timer5,
  // Timer6, Timer7, Timer10), the trigger picture (Timer13), the sound
  // channels' watch (Timer14), the scene sound's repeat (Timer15) and the
  // magic balls' swarm, bounce and spirals (Timer16, Timer18; Timer17,
  // Timer19 to Timer22 for balls 1 to 5).
  enum class Animation {
    Idle,
    CompanionBlink,
    UserBlink,
    Brow,
    BrowChance,
    Smile,
    SmileChance,
    Misc,
    MiscRest,
    Main,
    MainRest,
    Trigger,
    SoundWatch,
    SceneSoundRepeat,
    Swarm,
    Bounce,
    Spiral1,
    Spiral2,
    Spiral3,
    Spiral4,
    Spiral5
  };
  void SetAnimating(Animation a, bool on);
  bool Animating(Animation a) const;
  void SetAnimationInterval(Animation a, int ms);
  int AnimationInterval(Animation a) const;
  // `tick` runs on every tick of the animation, after the window's own step;
  // the connection handed back lets it go again.
  QMetaObject::Connection OnAnimationTick(Animation a, const std::function<void()>& tick);
  // One tick of the animation, as its timer gives it.
  void TickAnimation(Animation a);
  // The pictures laid over the scene, each drawn from a frame list of its
  // own: the companion's eyes and brows (VexaBlink, ImageList10), the
  // user's eyes (UserBlink, ImageList11), the mouths (VexaMouth,
  // ImageList8; UserMouth, ImageList9), the misc and extra animations
  // (MiscPic, ImageList12 and ImageList13), the main animation (MainPic,
  // ImageList14) and the trigger picture (TriggerPic, ImageList1).
  enum class Layer { CompanionEyes, UserEyes, CompanionMouth, UserMouth, Misc, Extra, Main, Trigger };
  // Shows the list's entry `entry` over its keyed entry; false, the
  // picture unchanged, when the list lacks either.
  bool ShowLayerFrame(Layer l, const QString& key, int entry);
  // The list's entry over its keyed one shown whole and at once, covered
  // or not; throws when the list lacks either.
  void ShowLayerOverlay(Layer l, const QString& key, int entry);
  bool LayerShown(Layer l) const;
  void SetLayerShown(Layer l, bool shown);
  // Every layer hidden, as a new scene starts without them.
  void HideLayers();
  // The window that lies over this one while it shows (the desktop view,
  // which is kept above it), or none. While it covers the whole window, a
  // layer's frame is neither composed nor painted: each picture keeps the
  // last frame asked of it and shows it once the window is no longer
  // covered, so that she looks as she would have when the view goes. The
  // animations themselves go on (the view draws their counters).
  void SetSceneCover(QWidget* cover);
  bool SceneCovered() const;
  // The layer's picture box: where it is, its size, the picture it shows,
  // its picture shown as it is or drawn from the top left corner at its own
  // size; its list's entry over the keyed one painted only where the two
  // differ (throws when the list lacks either); its frame list emptied or
  // given an entry.
  QPoint LayerPlace(Layer l) const;
  void MoveLayer(Layer l, const QPoint& to);
  void ResizeLayer(Layer l, const QSize& size);
  QPixmap LayerPicture(Layer l) const;
  QSize LayerSize(Layer l) const;
  // The layer's frame list as a scene left it, to read.
  const vexa::qt::ImageList& LayerFrames(Layer l) const;
  void SetLayerPicture(Layer l, const QImage& picture);
  void ShowLayerPictureUnscaled(Layer l, const QImage& picture);
  void ClearLayerFrames(Layer l);
  void AddLayerFrame(Layer l, int index, const QImage& picture, const QString& key = {});
  // A scene's frames are read into the imaging control (Xpress1) one by
  // one and kept in the staging list (ImageList2) while a set is composed:
  // a frame file read (false, the picture before kept, when it cannot be),
  // its size, the picture as it stands, resampled to a size; the staging
  // list emptied, given an entry, an entry over its keyed one.
  bool StageFrameFile(const QString& path);
  QSize StagedSize() const;
  QImage StagedPicture() const;
  void ResizeStaged(const QSize& size);
  void ClearStagingFrames();
  void AddStagingFrame(int index, const QImage& picture, const QString& key = {});
  QImage StagingOverlay(const QString& key, int entry) const;

  // --- Events and procedures of the frame (desktop/shell) --------------------
  // Runs once, from the constructor: the window is created on first use
  // (vexa::qt::Form<MainInterface>()).
  void Form_Load();
  // A close request; a set `cancel` keeps the window.
  void Form_Unload(bool& cancel);
  // Starts the exit sequence as the close picture does.
  void ExitVexa();
  void Image1_Click();
  void Image2_Click();
  void Image3_Click();
  void Image3_MouseDown(Qt::MouseButton button);
  void Image3_MouseUp(Qt::MouseButton button);
  void Form_MouseDown(Qt::MouseButton button, double x, double y);
  void Picture2_MouseDown(Qt::MouseButton button, int x, int y);
  void Picture2_MouseMove(Qt::MouseButtons held, int x, int y);
  void AppointmentTimer_Timer();
  void Timer9_Timer();
  void Command2_Click();
  void Command3_Click();
  void Command5_Click();
  // The chat panel's handlers, done by the conversation (ConnectChatPanel
  // above); unconnected, they do nothing.
  void Text2_KeyUp(int keyCode, Qt::KeyboardModifiers shift);
  void Text2_Change();
  void Timer25_Timer();
  void ResponseTimeTimer_Timer();
  void Timer3_Timer();
  void Timer26_Timer();
  void Image7_Click();
  void Image5_Click();  // the reply editor

  // What the window says and shows of a reply: the reply spoken, the user's
  // line spoken by her avatar (desktop/speech), the reply shown in the
  // reply box of the chat panel on show (desktop/conversation). They hand
  // on to the subsystems through ComposeMainInterface below; unset, they do
  // nothing.
  void SpeakOutMessage();
  void SpeakInMessageUser();
  void PublishOutMessage();

  // The handlers and procedures that the subsystems do, each under the
  // window's name of it, handed on to the calls the window is connected
  // to: the speech's (ConnectSpeechObjects), the dream view's memory walk
  // (ConnectProgramControls), the magic balls' (ConnectMagicBallTimers);
  // the speech's load and the awareness sequence's scene through
  // ComposeMainInterface. Unconnected, they do nothing.
  void SpeakLoad();
  void Voice_Viseme(int StreamNumber, qint64 StreamPosition, int Duration, int NextVisemeId, int Feature,
                    int CurrentVisemeId);
  void DirectSS1_MouthChange(int hi, int lo, int Phoneme, int EnginePhoneme, int hints, int MouthHeight,
                             int bMouthWidth, int bMouthUpturn, int bJawOpen, int TeethUpperVisible,
                             int TeethLowerVisible, int TonguePosn, int LipTension);
  void DirectSS1_AudioStop(int hi, int lo);
  void SequenceLoadScene();
  void DreamlandTimer_Timer();  // the dream view's memory walk
  void Timer16_Timer();         // swarm step
  void Timer17_Timer();         // spiral steps of balls 1 to 5
  void Timer19_Timer();
  void Timer20_Timer();
  void Timer21_Timer();
  void Timer22_Timer();
  void Timer18_Timer();  // bounce step
  void Loadspiral();     // a spiral's start, balls 1 to 5
  void Loadspiral2();
  void Loadspiral3();
  void Loadspiral4();
  void Loadspiral5();
  void Rotate();  // a spiral's step, balls 1 to 5
  void Rotate2();
  void Rotate3();
  void Rotate4();
  void Rotate5();
  double RAD(double& Degree);
  // The balls' directions: true moves left (up), false right (down).
  bool lef = false, lef2 = false, lef3 = false, lef4 = false, lef5 = false;
  bool up = false, up2 = false, up3 = false, up4 = false, up5 = false;

  // The attached chat panel stays inside the window at every size: at the
  // skin's own size while the window has room for it, narrower (or lower)
  // and with its boxes in the same proportions where it has not, and moved
  // in where it would stand past the window's edge. The window's resize and
  // the skin's layout call it.
  void KeepChatPanelInside();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  // Grab point of the chat panel, pixels inside the panel.
  short panelGrabX_ = 0;
  short panelGrabY_ = 0;
  // The panel's own size and its parts' places, taken whenever something
  // else (the skin, the design) laid it out, and the size it was fitted to.
  QSize panelOwn_;
  QSize panelFitted_;
  QList<QPair<QPointer<QWidget>, QRect>> panelParts_;
  vexa::qt::KeyUpFilter text2Keys_;
  ChatPanelHandlers chatPanel_;
  SpeechHandlers speech_;
  ProgramHandlers program_;
  MagicBallHandlers balls_;
  // A settings save of the exit ticks failed.
  bool exitSettingsFailed_ = false;
  void SaveSettingsAtExit();
  // The files the exit's saves could not write, told in one question
  // before the program ends: Yes saves again, No quits without them,
  // Cancel keeps it running.
  std::vector<SaveFailureCollector::Failure> exitFailures_;
  bool exitAsking_ = false;
  bool talkativeBeforeExit_ = false;
  void SaveAtExit(const std::function<void()>& save);
  void AskAboutUnsavedFiles();
  void StayRunning();
  // The cover and the frames kept while it covers the window, one for each
  // picture (the misc and extra animations share one), with the key of the
  // picture the box showed when the frame was kept: a picture put in the
  // box since then (a new scene, the lips) is not replaced by an old frame.
  struct KeptFrame {
    PictureBox* box;
    const vexa::qt::ImageList* list;
    QString key;
    int entry;
    qint64 shown;
  };
  QPointer<QWidget> cover_;
  QMetaObject::Connection coverGone_;
  std::vector<KeptFrame> kept_;
  void ShowKeptFrames();
};

// The title pictures until a skin supplies its own: a round button of
// `size` pixels with a glyph, 'x' (close), '-' (minimise) or any other for
// the menu.
QPixmap TitleGlyph(int size, QChar kind);

// The designed font of the window's text boxes, which the chat window's two
// boxes share as the panel's twin, until the settings restyle them: Arial's
// stand-in at 10 points.
QFont ChatBoxFont();

// Takes back the line break that Enter just typed before the cursor of
// `box`, so that its line stays as typed.
void TakeBackLineBreak(QPlainTextEdit* box);

// Connects the conversation's handlers of the window (desktop/conversation)
// and starts the window with no half-run turn.
void ConnectConversation(MainInterface& main);
// Connects the magic balls' timers of the window (desktop/pictures).
void ConnectMagicBalls(MainInterface& main);

// What the program that composes the main window hands it (desktop/app sets
// it before any window is built): the window calls these while it is built
// and when it is asked to close, so that its events reach the subsystems
// above it without the window knowing them. Unset, a window built alone has
// only its own handlers and closes plainly.
struct MainInterfaceComposer {
  void (*Connect)(MainInterface& main) = nullptr;               // the controls exist: ties them to their handlers
  void (*Load)(MainInterface& main) = nullptr;                  // the end of the load: the speech objects exist
  void (*Unload)(MainInterface& main, bool& cancel) = nullptr;  // a close request: the exit sequence
  // The program's popup menus, opened at the cursor by other windows: 1 the
  // main menu, 2 the music menu.
  void (*OpenMenu)(int menu) = nullptr;
  void (*ShowDone)() = nullptr;  // the window that ends a reply's editing
  // The window's SpeakOutMessage, SpeakInMessageUser and PublishOutMessage.
  void (*SpeakOutMessage)(MainInterface& main) = nullptr;
  void (*SpeakInMessageUser)(MainInterface& main) = nullptr;
  void (*PublishOutMessage)(MainInterface& main) = nullptr;
  // The window's SpeakLoad and SequenceLoadScene.
  void (*SpeakLoad)(MainInterface& main) = nullptr;
  void (*SequenceLoadScene)(MainInterface& main) = nullptr;
};
inline MainInterfaceComposer ComposeMainInterface;

// The main window's inner size for a width in pixels (the size slider's, or
// the saved scene size): that width by width / 1.325, made smaller, at the
// same proportions, where the window would not fit the work area of its
// screen, so that its menu and title buttons never lie beyond the screen's
// edge, out of reach.
QSize MainWindowSizeFor(double width);

// Ends the program: leaves the event loop. Tests install a recorder.
void EndProgram();
std::function<void()> SetEndProgramHook(std::function<void()> hook);
