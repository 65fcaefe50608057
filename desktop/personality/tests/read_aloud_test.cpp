// Reading a text aloud goes through the reply path, and the stop button ends
// a reading that is being spoken.
#include <gmock/gmock.h>

#include <QTimer>

#include "personality/ReadText.h"
#include "speech/tests/speech_fixture.h"

using ReadAloud = SpeechTest;

TEST_F(ReadAloud, TheStopButtonEndsTheCompanionsReading) {
  BotVoiceVersion = 5;
  ReadText& r = vexa::qt::Form<ReadText>();
  const QString text(200, QLatin1Char('a'));  // ten seconds at 50 ms a character
  r.Text1->setPlainText(text);

  qint64 start = clock.Now();
  r.Image5_Click();
  const qint64 whole = clock.Now() - start;
  EXPECT_GE(whole, 9000);
  EXPECT_EQ(Main().ReplyText(), text);

  QTimer::singleShot(0, &r, [&r] { r.Image3_Click(); });
  start = clock.Now();
  r.Image5_Click();
  EXPECT_LT(clock.Now() - start, 2000);
  EXPECT_TRUE(UserBusy);
}
