// Speaking the companion's and the user's lines: which line, which voice,
// who speaks next, and that the calls return only when the line is said.
#include <gmock/gmock.h>

#include <QAudioDevice>
#include <QMediaDevices>

#include "conversation/tests/conversation_fixture.h"
#include "speech/SpeechState.h"

using Speaking = ConversationTest;

TEST_F(Speaking, TheUsersLineIsSaidInTheUsersVoiceAndSetsTheNextSpeaker) {
  QList<QByteArray> voices;
  SetSpeakFunction([&](const QString& text, const QByteArray& voice, const std::function<bool()>&) {
    events << "say " + text;
    voices << voice;
    return true;
  });
  MainInterface& main = Main();
  ASSERT_GE(main.TTS->Modes.size(), 2);
  UserVoiceVersion = 4;
  UserVoiceIndex = 2;
  BotVoiceIndex = 1;
  UserMessage = QStringLiteral("I am Ann.");
  const struct {
    bool speakUser, alternate, autoChat;
    bool said;
    const char* next;
  } cases[] = {
      {false, false, false, false, "Vexa"}, {true, false, false, true, "Vexa"}, {true, false, true, true, "User"},
      {false, true, false, true, "User"},   {false, false, true, false, "Vexa"},
  };
  for (const auto& c : cases) {
    events.clear();
    voices.clear();
    SpeakUserOn = c.speakUser;
    AlternateSpeakers = c.alternate;
    AutoChatOn = c.autoChat;
    main.SpeakInMessageUser();
    EXPECT_EQ(!events.isEmpty(), c.said) << c.speakUser << c.alternate << c.autoChat;
    if (c.said) {
      EXPECT_EQ(events[0], "say I am Ann.");
      EXPECT_EQ(voices[0], main.TTS->Modes[1].name);  // modes are 1-based
    }
    EXPECT_EQ(CurrentSpeaker, QString::fromLatin1(c.next));
  }
}

TEST_F(Speaking, AReplyReturnsWhenSaidAndIsSpeakingMeanwhile) {
  MainInterface& main = Main();
  bool speakingSeen = false;
  SetSpeakFunction([&](const QString&, const QByteArray&, const std::function<bool()>&) {
    speakingSeen = BotSpeaking && main.DirectSS1->Speaking() == 1;
    vexa::qt::WaitWhileHandlingEvents(1200);
    return true;
  });
  BotMessage = QStringLiteral("Hello there.");
  const qint64 start = clock.Now();
  main.SpeakOutMessage();
  EXPECT_EQ(clock.Now() - start, 1200);
  EXPECT_TRUE(speakingSeen);
  EXPECT_FALSE(BotSpeaking);
  EXPECT_EQ(main.DirectSS1->Speaking(), 0);
}

TEST_F(Speaking, WithoutAnAudioDeviceALineTakesItsSpokenLengthOnTheClock) {
  if (!QMediaDevices::defaultAudioOutput().isNull()) GTEST_SKIP() << "an audio device plays the line";
  SetSpeakFunction({});  // espeak-ng itself
  int rate = 0;
  const QByteArray samples = EspeakSynthesize(QStringLiteral("Hello there."), QByteArray("en"), &rate);
  ASSERT_GT(rate, 0);
  const qint64 lengthMs = qint64(samples.size() / 2) * 1000 / rate;
  ASSERT_GT(lengthMs, 300);
  BotMessage = QStringLiteral("Hello there.");
  BotVoiceVersion = 4;
  BotVoiceIndex = 0;  // no mode: espeak-ng's English voice
  const qint64 start = clock.Now();
  Main().SpeakOutMessage();
  EXPECT_NEAR(double(clock.Now() - start), double(lengthMs), 20.0);
}

TEST_F(Speaking, OnlyAReplyInTheUsersVoiceGivesWayToABusyUser) {
  std::function<bool()> stop;
  SetSpeakFunction([&](const QString&, const QByteArray&, const std::function<bool()>& s) {
    stop = s;
    return true;
  });
  UserVoiceVersion = BotVoiceVersion = 5;
  UserBusy = true;  // the typed line is still in the box
  SpeakUserOn = true;
  UserMessage = QStringLiteral("I am Ann.");
  Main().SpeakInMessageUser();
  ASSERT_TRUE(stop);
  EXPECT_FALSE(stop());

  BotMessage = QStringLiteral("Hi Ann.");
  CurrentSpeaker = QStringLiteral("Vexa");
  Main().SpeakOutMessage();
  EXPECT_FALSE(stop());
  CurrentSpeaker = QStringLiteral("User");
  Main().SpeakOutMessage();
  EXPECT_TRUE(stop());
}
