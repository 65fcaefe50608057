// The main window's speaking of a line: the companion's and the user
// avatar's lines through the newer voice object or the older speech control,
// with the main animation held while the voice speaks, the looping scene
// sound paused, and the mouths set to rest afterwards; and the voices' set-up
// at start. Both speaking calls wait, handling events, until the voice is
// done, so the lip-sync events and every timer run meanwhile.
#include <QPixmap>

#include <stdexcept>

#include "activities/VexaNews.h"
#include "common/Tolerant.h"
#include "common/Windows.h"
#include "common/shellhelpers.h"
#include "head3d/Head3D.h"
#include "head3d/Main3d.h"
#include "qt/events.h"
#include "qt/sound.h"
#include "shell/MainInterface.h"
#include "speech/SpeakingText.h"
#include "speech/SpeechObjects.h"
#include "state/AnimationState.h"
#include "state/AppFlags.h"
#include "state/ConversationState.h"
#include "state/Scene3DState.h"
#include "state/SceneState.h"
#include "state/SettingsState.h"
#include "state/SpeechState.h"

using Animation = MainInterface::Animation;
using Layer = MainInterface::Layer;

namespace {

using vexa::qt::SpeechVoice;

// One pass of handling the pending window messages.
constexpr int kPassMs = 10;
// A talk hold waits at most this long for the main animation to reach its
// frame, then holds it where it stands: a stopped animation may never get
// there.
constexpr int kHoldLimitMs = 5000;

void HandlePendingMessages() {
  if (Companion3DActive && CompanionSceneFrameHook) Tolerant(CompanionSceneFrameHook);
  vexa::qt::WaitWhileHandlingEvents(kPassMs);
}

void CloseFigureMouth(bool user) {
  if (CompanionMouthHook) Tolerant([user] { CompanionMouthHook(user, 0, 0); });
}

// A line for a voice whose object could not be created fails at its start.
void RequireNewerVoice(const MainInterface& m) {
  if (!m.HasNewerVoice()) throw std::runtime_error("no voice object");
}

void RequireOlderVoice(const MainInterface& m) {
  if (!m.HasOlderVoice()) throw std::runtime_error("no speech control");
}

bool Is(const QString& s, const char* text) { return s == QLatin1String(text); }
bool HoldWanted() { return !Is(MainAnimPauseForTalk, "No"); }
bool TalkSynced() { return Is(MainAnimTalk, "Start") || Is(MainAnimTalk, "End"); }
bool UserMouthInScene() { return Is(SceneHasUserMouth, "True"); }

void WaitForMainAnimFrame(bool end) {
  vexa::qt::WaitUntil([end] { return MainAnimFrame == (end ? MainAnimFrames + 1 : 1); }, kHoldLimitMs, kPassMs);
}

// Holds the main animation on its first frame ("Start") or at the end of its
// cycle ("End") and lays the mouth overlays over it.
void TalkSync(MainInterface& m, bool user) {
  for (const bool end : {false, true}) {
    if (!Is(MainAnimTalk, end ? "End" : "Start") || !HoldWanted()) continue;
    if (user && !UserMouthInScene()) continue;
    WaitForMainAnimFrame(end);
    m.SetAnimating(Animation::Main, false);
    m.SetAnimating(Animation::MainRest, false);
    m.SetLayerShown(Layer::CompanionMouth, true);
    if (user || UserMouthInScene()) m.SetLayerShown(Layer::UserMouth, true);
  }
}

void TalkRestore(MainInterface& m) {
  if (!TalkSynced() || !HoldWanted()) return;
  m.SetLayerShown(Layer::CompanionMouth, false);
  m.SetLayerShown(Layer::UserMouth, false);
  m.SetAnimating(Animation::Main, true);
}

void SceneSoundPause(MainInterface& m) {
  if (!SceneSound1PauseForTalk || !SceneSound1Loop) return;
  vexa::qt::SndPlaySound(QString(), vexa::qt::kSndAsync);
  m.SetAnimating(Animation::SceneSoundRepeat, false);
}

// A mouth frame the scene lacks fails the step it belongs to.
void ShowMouth(MainInterface& m, Layer mouth, const char* key, int frame) {
  if (!m.ShowLayerFrame(mouth, QString::fromLatin1(key), frame))
    throw std::runtime_error("the scene has no mouth frame " + std::to_string(frame));
}

void CompanionRestMouth(MainInterface& m) {
  CloseFigureMouth(false);
  ShowMouth(m, Layer::CompanionMouth, "VMT", Smiling ? 23 : 1);
}
void UserRestMouth(MainInterface& m) {
  CloseFigureMouth(true);
  ShowMouth(m, Layer::UserMouth, "UMT", 22);
}

void HeadRest() {
  if (!IsShown<Main3d>()) return;
  SpeechHead3D& head = Head3D();
  head.SelectViewport(Surface3D::Head);
  head.SetMorph(QStringLiteral("Face1Ooh"), 0.0f);
  head.Redraw(Surface3D::Head);
}

void CompanionNewerVoice(MainInterface& m) {
  RequireNewerVoice(m);
  m.UseNewerVoice(BotVoiceIndex5, 17, !VoiceWaitActive);
  TalkSync(m, false);
  SceneSoundPause(m);
  m.NewerVoiceSpeak(BotMessage, SpeechVoice::kAsync | SpeechVoice::kPurgeBeforeSpeak);
  do {
    VoiceWaitActive = true;
    HandlePendingMessages();
  } while (!m.NewerVoiceDone(0));
  VoiceWaitActive = false;
  m.SetAnimating(Animation::CompanionBlink, true);  // a blink right after the line
  HeadRest();
  CompanionRestMouth(m);
  TalkRestore(m);
}

void CompanionOlderControl(MainInterface& m) {
  RequireOlderVoice(m);
  TalkSync(m, false);
  m.ResetOlderVoice();
  m.SelectOlderVoice(BotVoiceIndex);
  SceneSoundPause(m);
  m.OlderVoiceSpeak(BotMessage);
  while (m.OlderVoiceSpeaking()) HandlePendingMessages();
  CompanionRestMouth(m);
  HeadRest();
  TalkRestore(m);
}

// The user taking over (typing, a click on the main window) ends the line
// at once: the voice stops and the line ends as a finished one does, so no
// flag is left saying a line is still being spoken. The interruption is
// used up with it; a click once went on cutting every later line of the
// user avatar short.
void UserNewerVoice(MainInterface& m, bool& tolerant) {
  RequireNewerVoice(m);
  TalkSync(m, true);
  const QString text = UserAvatarNewerLine(BotMessage);
  m.UseNewerVoice(UserVoiceIndex5, 39, true);
  // Only what the user does while the line is said interrupts it: a click
  // from before would cut it short before it began.
  UserBusy = false;
  m.NewerVoiceSpeak(text, SpeechVoice::kAsync | SpeechVoice::kPurgeBeforeSpeak);
  tolerant = true;
  for (;;) {
    Tolerant(HandlePendingMessages);
    VoiceWaitActive = true;
    if (UserBusy) {
      UserBusy = false;
      Tolerant([&] { m.NewerVoiceSpeak(QString(), SpeechVoice::kPurgeBeforeSpeak); });
      break;
    }
    bool done = true;
    Tolerant([&] { done = m.NewerVoiceDone(10); });
    if (done) break;
  }
  Tolerant([&] { UserRestMouth(m); });
  VoiceWaitActive = false;
  Tolerant([&] { TalkRestore(m); });
}

void UserOlderControl(MainInterface& m) {
  RequireOlderVoice(m);
  TalkSync(m, true);
  BotMessage = UserAvatarOlderLine(BotMessage, AppReady);
  m.SelectOlderVoice(AppReady ? UserVoiceIndex : BotVoiceIndex);
  m.OlderVoiceSpeak(BotMessage);
  if (TalkSynced())
    while (m.OlderVoiceSpeaking()) HandlePendingMessages();
  UserRestMouth(m);
  TalkRestore(m);
}

// The news window's standard picture replaces the article's.
void RestoreNewsPicture() { vexa::qt::Form<VexaNews>().ShowStandardPicture(); }

void RestartSceneSound(MainInterface& m) {
  if (!SceneSound1PauseForTalk || !SceneSound1Loop) return;
  SceneSound1DelayCount = 0;
  m.SetAnimating(Animation::SceneSoundRepeat, true);
}

void EndNewsReading() {
  if (!NewsReading) return;
  NewsReading = false;
  RestoreNewsPicture();
}

void SpeakOutTail(MainInterface& m, bool tolerant) {
  const auto step = [tolerant](auto&& f) {
    if (tolerant)
      Tolerant(f);
    else
      f();
  };
  step([] {
    if (AutoChatOn && !AlternateSpeakers && Is(CurrentSpeaker, "Vexa")) CurrentSpeaker = QStringLiteral("User");
  });
  step([&] { RestartSceneSound(m); });
  step(EndNewsReading);
  BotSpeaking = false;
}

// Gives back what a line took when it ends without its tail (speech off, or
// a failing step such as a stale voice number or a scene without its rest
// mouth): otherwise BotSpeaking would stay set for good, the companion would
// never smile again, a held animation would stay held and the news reading
// would never end. The talkative speaker rotation is left to lines that
// were said.
class LineEnd {
 public:
  explicit LineEnd(MainInterface& m) : m_(m) {}
  LineEnd(const LineEnd&) = delete;
  LineEnd& operator=(const LineEnd&) = delete;
  ~LineEnd() {
    if (done_) return;
    if (onRoad_) {
      Tolerant([this] { TalkRestore(m_); });
      Tolerant([this] { RestartSceneSound(m_); });
    }
    Tolerant(EndNewsReading);
    BotSpeaking = false;
  }
  void OnRoad() { onRoad_ = true; }
  // The tail ran.
  void Done() { done_ = true; }

 private:
  MainInterface& m_;
  bool onRoad_ = false;
  bool done_ = false;
};

void SpeakOutSteps(MainInterface& m) {
  CompanionReplyText = BotMessage;
  BotSpeaking = true;
  LineEnd end(m);
  const bool vexa = Is(CurrentSpeaker, "Vexa"), user = Is(CurrentSpeaker, "User");
  if (SpeechOff) {
    if (user) BotMessage = UserAvatarOlderLine(BotMessage, true);
    return;
  }
  end.OnRoad();
  bool tolerant = false;
  if (BotVoiceVersion == 5 && vexa) {
    CompanionNewerVoice(m);
  } else if (BotVoiceVersion == 4 && vexa) {
    CompanionOlderControl(m);
  } else if (UserVoiceVersion == 5 && user) {
    UserNewerVoice(m, tolerant);
  } else if (UserVoiceVersion == 4 && user) {
    UserOlderControl(m);
  }
  SpeakOutTail(m, tolerant);
  end.Done();
}

// The hold of the user's own line: the main animation's pause timer is left
// alone.
void UserLineHold(MainInterface& m, bool end) {
  WaitForMainAnimFrame(end);
  m.SetAnimating(Animation::Main, false);
  m.SetLayerShown(Layer::CompanionMouth, true);
  m.SetLayerShown(Layer::UserMouth, true);
}

// The user's typed line in the user avatar's voice.
void SpeakUserSteps(MainInterface& m) {
  UserCharTalkPending = true;
  if (!SpeakUserOn && !AlternateSpeakers) return;
  if (UserVoiceVersion == 5) {
    CurrentSpeaker = QStringLiteral("User");
    try {
      RequireNewerVoice(m);
      m.NewerVoiceSpeak(QString(), SpeechVoice::kPurgeBeforeSpeak);
      m.UseNewerVoice(UserVoiceIndex5, 39, !VoiceWaitActive);
      const bool userMouth = UserMouthInScene();
      if (userMouth && Is(MainAnimTalk, "Start")) UserLineHold(m, false);
      if (Is(MainAnimTalk, "End") && userMouth && HoldWanted()) UserLineHold(m, true);
      m.NewerVoiceSpeak(UserMessage, SpeechVoice::kAsync | SpeechVoice::kPurgeBeforeSpeak);
      do {
        HandlePendingMessages();
        VoiceWaitActive = true;
      } while (!m.NewerVoiceDone(10));
      VoiceWaitActive = false;
      if (m.LayerShown(Layer::UserMouth)) ShowMouth(m, Layer::UserMouth, "UMT", 1);
      if (Is(MainAnimTalk, "End") && userMouth && HoldWanted()) m.SetAnimating(Animation::Main, true);
      if (userMouth && Is(MainAnimTalk, "Start")) m.SetAnimating(Animation::Main, true);
      if (userMouth && TalkSynced() && HoldWanted()) {
        m.SetLayerShown(Layer::CompanionMouth, false);
        m.SetLayerShown(Layer::UserMouth, false);
      }
    } catch (const std::exception& e) {
      // The newer voice cannot speak for the user avatar: the older
      // control's first mode does, from now on.
      qCWarning(SubsystemLog(__FILE__)) << "the user's voice failed, the older voice speaks from now on:" << e.what();
      UserVoiceVersion = 4;
      UserVoiceIndex = 1;
      SpeakUserSteps(m);
      return;
    }
  }
  if (UserVoiceVersion == 4) {
    CurrentSpeaker = QStringLiteral("User");
    RequireOlderVoice(m);
    const bool userMouth = UserMouthInScene();
    if (userMouth && Is(MainAnimTalk, "Start") && HoldWanted()) UserLineHold(m, false);
    if (Is(MainAnimTalk, "End") && userMouth && HoldWanted()) UserLineHold(m, true);
    m.ResetOlderVoice();
    m.SelectOlderVoice(UserVoiceIndex);
    m.OlderVoiceSpeak(UserMessage);
    while (m.OlderVoiceSpeaking()) HandlePendingMessages();
    if (m.LayerShown(Layer::UserMouth)) ShowMouth(m, Layer::UserMouth, "UMT", 1);
    // A "Start" hold stays until the next line's restore or the idle
    // scheduler starts the animation again.
    if (Is(MainAnimTalk, "End")) m.SetAnimating(Animation::Main, true);
    if (userMouth && TalkSynced() && HoldWanted()) {
      m.SetLayerShown(Layer::CompanionMouth, false);
      m.SetLayerShown(Layer::UserMouth, false);
    }
  }
  CurrentSpeaker = QStringLiteral("Vexa");
  if (SpeakUserOn && AutoChatOn) CurrentSpeaker = QStringLiteral("User");
  if (AlternateSpeakers) CurrentSpeaker = QStringLiteral("User");
}

}  // namespace

void SpeakOutMessage(MainInterface& main) {
  // A failing step ends the road where it stands; the line's end steps
  // still run (LineEnd).
  Tolerant([&main] { SpeakOutSteps(main); });
}

void SpeakInMessageUser(MainInterface& main) {
  // A failure the fallback does not cover ends the call; the callers go on.
  Tolerant([&main] { SpeakUserSteps(main); });
}

void SpeakLoad(MainInterface& main) {
  RequireOlderVoice(main);
  if (RunCount && *RunCount == 1) {
    BotVoiceIndex = 1;
    QStringList names;
    const int modes = main.OlderVoiceModeCount();
    for (int n = 1; n <= modes; ++n) names << main.OlderVoiceModeName(n);
    const FirstRunVoices voices = PickFirstRunVoices(names);
    BotVoiceIndex = voices.companion;
    // The user avatar speaks with the voice picked for it; without a
    // version it would stay silent until one is chosen in the options.
    if (voices.user) {
      UserVoiceIndex = voices.user;
      UserVoiceVersion = 4;
    }
    if (GetWindowsVersion().contains(QLatin1String("6."))) {
      BotVoiceVersion = 5;
      // Ends at the first failure (no female or no male voice): what was
      // found so far stays.
      Tolerant([&main] {
        RequireNewerVoice(main);
        main.TakeNewerVoice(QStringLiteral("gender = female"));
        BotVoiceIndex5 = main.NewerVoicePosition(BotVoiceIndex5);
        main.TakeNewerVoice(QStringLiteral("gender = male"));
        UserVoiceIndex5 = main.NewerVoicePosition(UserVoiceIndex5);
        UserVoiceVersion = 5;
      });
    } else {
      BotVoiceVersion = 4;
    }
  }
  if (BotVoiceVersion == 4) {
    main.ResetOlderVoice();
    main.SelectOlderVoice(BotVoiceIndex);
  }
}
