// Speaking the companion's and the user's lines: which voice says what, the
// talk hold of the main animation, the rest mouths and the tail, the user's
// line and its fallback, and the first run's voice choice.
#include <gmock/gmock.h>

#include "activities/VexaNews.h"
#include "conversation/tests/conversation_fixture.h"
#include "speech/tests/speech_fixture.h"

using Animation = MainInterface::Animation;
using Layer = MainInterface::Layer;

using ::testing::ElementsAre;

using Speaking = SpeechTest;

TEST_F(Speaking, EachRoadSaysItsTextInItsVoiceAndRotatesTheSpeaker) {
  struct Case {
    short botVersion, userVersion;
    const char* speaker;
    bool appReady;
    const char* spokenText;  // nullptr: nothing is said
    const char* engine;
    const char* botMessageAfter;
  };
  const Case cases[] = {
      {5, 0, "Vexa", true, "You guess I like tea.", "test+f", "You guess I like tea."},
      {4, 0, "Vexa", true, "You guess I like tea.", "mode+f", "You guess I like tea."},
      // The user avatar's newer voice drops "you guess" in any case, then
      // swaps the persons, in a copy.
      {0, 5, "User", true, "~ I like tea.", "test+m", "You guess I like tea."},
      // Its older voice swaps (once the greeting is over) and capitalises in
      // place, in the user's mode; before the greeting, in the companion's.
      {0, 4, "User", true, "~You guess I like tea.", "mode+m", "~You guess I like tea."},
      {0, 4, "User", false, "You guess I like tea.", "mode+f", "You guess I like tea."},
      {3, 3, "Vexa", true, nullptr, "", "You guess I like tea."},
      {5, 5, "vexa", true, nullptr, "", "You guess I like tea."},
  };
  for (const Case& c : cases) {
    speech.spoken.clear();
    speech.used.clear();
    BotVoiceVersion = c.botVersion;
    UserVoiceVersion = c.userVersion;
    BotVoiceIndex5 = 0;
    UserVoiceIndex5 = 1;
    BotVoiceIndex = 1;
    UserVoiceIndex = 2;
    AppReady = c.appReady;
    AutoChatOn = true;  // talkative: the user avatar answers the companion
    CurrentSpeaker = QString::fromLatin1(c.speaker);
    BotMessage = QStringLiteral("You guess I like tea.");
    Main().SpeakOutMessage();
    const std::string at = std::string(c.speaker) + " " + std::to_string(c.botVersion) + "/" +
                           std::to_string(c.userVersion) + (c.appReady ? " ready" : "");
    if (c.spokenText) {
      EXPECT_THAT(speech.spoken, ElementsAre(c.spokenText)) << at;
      EXPECT_THAT(speech.used, ElementsAre(c.engine)) << at;
    } else {
      EXPECT_TRUE(speech.spoken.isEmpty()) << at;
    }
    EXPECT_EQ(BotMessage, c.botMessageAfter) << at;
    EXPECT_EQ(CompanionReplyText, "You guess I like tea.") << at;
    EXPECT_FALSE(BotSpeaking) << at;
    EXPECT_EQ(CurrentSpeaker, c.speaker == QLatin1String("Vexa") ? QLatin1String("User") : QLatin1String(c.speaker))
        << at;
  }
}

TEST_F(Speaking, ALineReturnsWhenSaidWhileTheLipSyncMovesTheMouth) {
  BotVoiceVersion = 5;
  BotMessage = QStringLiteral("mama");
  QList<int> shown;
  const qint64 start = clock.Now();
  MainInterface& m = Main();
  bool speakingSeen = false;
  vexa::qt::Timer probe(20, true);
  QObject::connect(&probe, &vexa::qt::Timer::Tick, [&] {
    if (BotSpeaking) speakingSeen = true;
    shown << FrameShown(Layer::CompanionMouth);
  });
  m.SpeakOutMessage();
  probe.SetEnabled(false);
  EXPECT_NEAR(double(clock.Now() - start), 4 * 50.0, 30.0);
  EXPECT_TRUE(speakingSeen);
  EXPECT_FALSE(BotSpeaking);
  // m a m a: frames 22 and 3 in turn, then the rest mouth.
  QList<int> frames;
  for (int f : shown)
    if (f > 0 && (frames.isEmpty() || frames.last() != f)) frames << f;
  EXPECT_THAT(frames, ElementsAre(22, 3, 22, 3));
  EXPECT_EQ(FrameShown(Layer::CompanionMouth), 1);
  EXPECT_EQ(VisemeFrame, 3);
  EXPECT_TRUE(m.Animating(Animation::CompanionBlink)) << "a blink follows a line of the newer voice";

  // While smiling, the speaking mouths are the smiling ones and the rest
  // mouth is the closed smile.
  Smiling = true;
  m.SpeakOutMessage();
  EXPECT_EQ(FrameShown(Layer::CompanionMouth), 23);
  m.Voice_Viseme(1, 0, 0, 0, 0, 9);
  EXPECT_EQ(FrameShown(Layer::CompanionMouth), 32);
}

TEST_F(Speaking, ALineThatFailsOrIsNotSpokenStillEndsTheSpeaking) {
  AutoChatOn = true;
  MainInterface& m = Main();
  VexaNews& news = vexa::qt::Form<VexaNews>();
  QImage standard(4, 4, QImage::Format_RGB32);
  standard.fill(QColor(7, 40, 90));
  news.SetStandardPicture(QPixmap::fromImage(standard));
  StartMainAnimation(4, 1);
  MainAnimTalk = QStringLiteral("Start");
  MainAnimPauseForTalk = QStringLiteral("Yes");
  SceneSound1PauseForTalk = SceneSound1Loop = true;

  // A scene without the rest mouth fails after the line was said: the held
  // animation, the paused scene sound and the news reading are given back.
  m.ClearLayerFrames(Layer::CompanionMouth);
  NewsReading = true;
  news.ClearArticlePicture();
  BotMessage = QStringLiteral("Hi.");
  BotVoiceVersion = 5;
  m.SpeakOutMessage();
  EXPECT_THAT(speech.spoken, ElementsAre("Hi."));
  EXPECT_FALSE(BotSpeaking);
  EXPECT_FALSE(NewsReading);
  EXPECT_EQ(FrameShown(news.ArticlePicture()), 7) << "the news window's standard picture";
  EXPECT_TRUE(m.Animating(Animation::Main)) << "the held animation goes on";
  EXPECT_FALSE(m.LayerShown(Layer::CompanionMouth));
  EXPECT_TRUE(m.Animating(Animation::SceneSoundRepeat)) << "the scene sound's repeat goes on";
  EXPECT_EQ(CurrentSpeaker, "Vexa") << "only a line that was said passes the turn on";
  EXPECT_TRUE(m.Animating(Animation::CompanionBlink)) << "the blink comes before the rest mouth";

  // A voice number that no installed voice has fails before anything is said.
  BotVoiceIndex5 = 99;
  NewsReading = true;
  m.SpeakOutMessage();
  EXPECT_THAT(speech.spoken, ElementsAre("Hi."));
  EXPECT_FALSE(BotSpeaking);
  EXPECT_FALSE(NewsReading);
  BotVoiceIndex5 = 0;
  SceneSound1PauseForTalk = SceneSound1Loop = false;

  // The older control's line has no blink after it.
  m.SetAnimating(Animation::CompanionBlink, false);
  BotVoiceVersion = 4;
  m.SpeakOutMessage();
  EXPECT_FALSE(BotSpeaking);
  EXPECT_FALSE(m.Animating(Animation::CompanionBlink));
}

TEST_F(Speaking, TheMainAnimationIsHeldOnItsFrameWhileTheCompanionSpeaks) {
  BotVoiceVersion = 5;
  MainInterface& m = Main();
  StartMainAnimation(4, 3);  // frames 1 to 5, now on 3
  m.SetAnimating(Animation::MainRest, true);
  m.SetLayerShown(Layer::CompanionMouth, false);
  m.SetLayerShown(Layer::UserMouth, false);
  SceneHasUserMouth = QStringLiteral("True");
  struct Case {
    const char* talk;
    const char* pause;
    int heldOn;  // 0: no hold
  };
  for (const Case c :
       {Case{"Start", "Yes", 1}, Case{"End", "Yes", 5}, Case{"Start", "No", 0}, Case{"Null", "Yes", 0}}) {
    MainAnimTalk = QString::fromLatin1(c.talk);
    MainAnimPauseForTalk = QString::fromLatin1(c.pause);
    m.SetAnimating(Animation::Main, true);
    int frameAtFirstWord = -1;
    bool timersOff = false, mouthsShown = false;
    speech.onSpeak = [&](const QString&, const QByteArray&) {
      frameAtFirstWord = MainAnimFrame;
      timersOff = !m.Animating(Animation::Main) && !m.Animating(Animation::MainRest);
      mouthsShown = m.LayerShown(Layer::CompanionMouth) && m.LayerShown(Layer::UserMouth);
    };
    const int framesBefore = animationSteps;
    BotMessage = QStringLiteral("Hello.");
    m.SpeakOutMessage();
    if (c.heldOn) {
      EXPECT_EQ(frameAtFirstWord, c.heldOn) << c.talk;
      EXPECT_TRUE(timersOff) << c.talk;
      EXPECT_TRUE(mouthsShown) << c.talk;
      EXPECT_TRUE(!m.LayerShown(Layer::CompanionMouth) && !m.LayerShown(Layer::UserMouth))
          << "hidden again after the line";
      EXPECT_TRUE(m.Animating(Animation::Main));
      EXPECT_FALSE(m.Animating(Animation::MainRest)) << "the pause timer stays off";
    } else {
      EXPECT_TRUE(m.Animating(Animation::Main)) << c.talk << c.pause;
      EXPECT_GT(animationSteps, framesBefore + 2) << "the animation kept playing";
    }
  }
}

TEST_F(Speaking, TheLoopingSceneSoundRestsWhileTheCompanionSpeaks) {
  BotVoiceVersion = 4;
  SceneSound1PauseForTalk = SceneSound1Loop = true;
  SceneSound1DelayCount = 7;
  MainInterface& m = Main();
  m.SetAnimating(Animation::SceneSoundRepeat, true);
  bool pausedWhileSpeaking = false;
  speech.onSpeak = [&](const QString&, const QByteArray&) {
    pausedWhileSpeaking = !m.Animating(Animation::SceneSoundRepeat);
  };
  BotMessage = QStringLiteral("Hello.");
  m.SpeakOutMessage();
  EXPECT_TRUE(pausedWhileSpeaking);
  EXPECT_TRUE(m.Animating(Animation::SceneSoundRepeat));
  EXPECT_EQ(SceneSound1DelayCount, 0);
}

TEST_F(Speaking, AUserAvatarLineTheUserInterruptsEndsCleanly) {
  // Such a line once returned half-way, leaving BotSpeaking and
  // VoiceWaitActive set for good, and the one click that interrupted it cut
  // every later line of the user avatar short.
  BotVoiceVersion = UserVoiceVersion = 5;
  AlternateSpeakers = true;
  CurrentSpeaker = QStringLiteral("User");
  NewsReading = true;
  VexaNews& news = vexa::qt::Form<VexaNews>();
  QImage standard(4, 4, QImage::Format_RGB32);
  standard.fill(QColor(7, 40, 90));
  news.SetStandardPicture(QPixmap::fromImage(standard));
  news.ClearArticlePicture();
  MainInterface& m = Main();
  BotMessage = QStringLiteral("I like long walks by the river.");
  // One click on the main window while the line is said.
  speech.onSpeak = [&](const QString&, const QByteArray&) { m.Form_MouseDown(Qt::LeftButton, 5, 5); };
  qint64 start = clock.Now();
  m.SpeakOutMessage();
  EXPECT_LT(clock.Now() - start, 100);
  EXPECT_TRUE(m.NewerVoiceDone(0)) << "the voice has stopped";
  EXPECT_FALSE(BotSpeaking);
  EXPECT_FALSE(VoiceWaitActive);
  EXPECT_FALSE(UserBusy);
  EXPECT_EQ(FrameShown(Layer::UserMouth), 22) << "the user avatar's rest mouth";
  EXPECT_FALSE(NewsReading);
  EXPECT_EQ(FrameShown(news.ArticlePicture()), 7) << "the news window's standard picture";
  EXPECT_EQ(m.NewerVoiceFormat().rate, 48000);

  // The next line of the user avatar is said whole, also after a click
  // that came before it, and the companion's sets its own format again.
  speech.onSpeak = nullptr;
  m.Form_MouseDown(Qt::LeftButton, 5, 5);
  CurrentSpeaker = QStringLiteral("User");
  BotMessage = QStringLiteral("Me too.");
  start = clock.Now();
  m.SpeakOutMessage();
  EXPECT_GE(clock.Now() - start, 300);
  EXPECT_FALSE(BotSpeaking);
  CurrentSpeaker = QStringLiteral("Vexa");
  m.SpeakOutMessage();
  EXPECT_EQ(m.NewerVoiceFormat().rate, 16000);
  EXPECT_EQ(m.NewerVoiceFormat().bits, 8);
}

TEST_F(Speaking, TheUsersLineIsSaidInTheUsersVoiceAndSetsTheNextSpeaker) {
  UserVoiceVersion = 4;
  UserVoiceIndex = 2;
  UserMessage = QStringLiteral("I am Ann.");
  const struct {
    bool speakUser, alternate, autoChat;
    bool said;
    const char* next;
  } cases[] = {
      {false, false, false, false, "Vexa"}, {true, false, false, true, "Vexa"},  {true, false, true, true, "User"},
      {false, true, false, true, "User"},   {false, false, true, false, "Vexa"},
  };
  for (const auto& c : cases) {
    speech.spoken.clear();
    speech.used.clear();
    UserCharTalkPending = false;
    CurrentSpeaker = QStringLiteral("Vexa");
    SpeakUserOn = c.speakUser;
    AlternateSpeakers = c.alternate;
    AutoChatOn = c.autoChat;
    Main().SpeakInMessageUser();
    EXPECT_TRUE(UserCharTalkPending);
    EXPECT_EQ(!speech.spoken.isEmpty(), c.said) << c.speakUser << c.alternate << c.autoChat;
    if (c.said) {
      EXPECT_THAT(speech.spoken, ElementsAre("I am Ann."));
      EXPECT_THAT(speech.used, ElementsAre("mode+m"));
    }
    EXPECT_EQ(CurrentSpeaker, QString::fromLatin1(c.next));
  }
}

TEST_F(Speaking, AUsersVoiceBeyondTheListFallsBackToTheFirstModeForGood) {
  SpeakUserOn = true;
  UserVoiceVersion = 5;
  UserVoiceIndex5 = 9;
  UserMessage = QStringLiteral("I am Ann.");
  Main().SpeakInMessageUser();
  EXPECT_THAT(speech.spoken, ElementsAre("I am Ann."));
  EXPECT_THAT(speech.used, ElementsAre("mode+f"));
  EXPECT_EQ(UserVoiceVersion, 4);
  EXPECT_EQ(UserVoiceIndex, 1);
  EXPECT_EQ(CurrentSpeaker, "Vexa");

  // A version that is neither still sets the next speaker.
  speech.spoken.clear();
  UserVoiceVersion = 7;
  AlternateSpeakers = true;
  Main().SpeakInMessageUser();
  EXPECT_TRUE(speech.spoken.isEmpty());
  EXPECT_EQ(CurrentSpeaker, "User");
}

TEST_F(Speaking, TheFirstRunChoosesTheNamedModesAndTheFirstFemaleAndMaleVoices) {
  speech.modes = {{"Adult Male #2", "a"},
                  {"Adult Female #1 US", "b"},
                  {"Child #1", "c"},
                  {"Adult Female #2", "d"},
                  {"Adult Male #1 US", "e"}};
  speech.voices = {{"Tom", "tom", vexa::qt::VoiceGender::Male},
                   {"Ann", "ann", vexa::qt::VoiceGender::Female},
                   {"Sue", "sue", vexa::qt::VoiceGender::Female}};
  RunCount = 1;
  UserVoiceVersion = 7;
  MainInterface& m = Main();
  m.SpeakLoad();
  EXPECT_EQ(BotVoiceIndex, 2);
  EXPECT_EQ(UserVoiceIndex, 5);
  EXPECT_EQ(BotVoiceVersion, 5);
  EXPECT_EQ(BotVoiceIndex5, 1);
  EXPECT_EQ(UserVoiceIndex5, 0);
  EXPECT_EQ(UserVoiceVersion, 5) << "the user avatar speaks with the voice picked for it";

  // Without a male voice the companion's choice stands and the user avatar
  // speaks with its older mode.
  speech.voices.removeFirst();
  UserVoiceIndex5 = 4;
  BotVoiceIndex5 = 0;
  UserVoiceVersion = 7;
  m.SpeakLoad();
  EXPECT_EQ(BotVoiceIndex5, 0);
  EXPECT_EQ(UserVoiceIndex5, 4);
  EXPECT_EQ(UserVoiceVersion, 4);

  // A later run only selects the companion's mode of the older control.
  RunCount = 2;
  BotVoiceVersion = 4;
  BotVoiceIndex = 3;
  m.SpeakLoad();
  EXPECT_EQ(m.OlderVoiceMode(), 3);
  EXPECT_EQ(BotVoiceIndex5, 0);
}

TEST_F(Speaking, TheUsersOwnLineHoldsTheAnimationByItsRoadsRules) {
  MainInterface& m = Main();
  StartMainAnimation(4, 3);
  SceneHasUserMouth = QStringLiteral("True");
  SpeakUserOn = true;
  UserMessage = QStringLiteral("Hi.");
  struct Case {
    short version;
    const char* talk;
    const char* pause;
    bool held, runningAfter;
  };
  // The newer voice's "Start" hold does not ask the pause switch; the older
  // control's does, and leaves a "Start" hold in place after the line.
  for (const Case c : {Case{5, "Start", "No", true, true}, Case{4, "Start", "No", false, true},
                       Case{4, "Start", "Yes", true, false}, Case{4, "End", "Yes", true, true}}) {
    UserVoiceVersion = c.version;
    UserVoiceIndex = 2;
    UserVoiceIndex5 = 1;
    MainAnimTalk = QString::fromLatin1(c.talk);
    MainAnimPauseForTalk = QString::fromLatin1(c.pause);
    m.SetAnimating(Animation::Main, true);
    bool stoppedWhileSpeaking = false;
    speech.onSpeak = [&](const QString&, const QByteArray&) { stoppedWhileSpeaking = !m.Animating(Animation::Main); };
    m.SpeakInMessageUser();
    const std::string at = std::to_string(c.version) + c.talk + c.pause;
    EXPECT_EQ(stoppedWhileSpeaking, c.held) << at;
    EXPECT_EQ(m.Animating(Animation::Main), c.runningAfter) << at;
    EXPECT_EQ(CurrentSpeaker, "Vexa") << at;
  }
}
