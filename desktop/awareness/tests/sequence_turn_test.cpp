// The awareness sequence inside the conversation: the message that begins a
// step is answered under the step's profile, and the step's scene follows
// once the reply has been spoken.
#include <gmock/gmock.h>

#include <QDir>

#include "common/SettingsFile.h"
#include "conversation/ISay.h"
#include "conversation/tests/conversation_fixture.h"
#include "state/SceneState.h"
#include "state/SequenceState.h"

using ::testing::ElementsAre;

namespace {

class AwareScriptedEngine : public ScriptedEngine {
 public:
  HRESULT STDMETHODCALLTYPE put_LoveValue(DOUBLE v) override {
    *events << "love " + QString::number(v);
    return S_OK;
  }
};

class SequenceTurn : public ConversationTest {
 protected:
  void SetUp() override {
    ConversationTest::SetUp();
    aware.events = &events;
    before_ = SetChatEngine(&aware);
    SequenceOn = true;
    SequenceStep = 1;
    SequenceStepLength = 1;
    SceneName = "Start";
    QString file;
    for (int i = 1; i <= 2; ++i)
      file += QString("Profile=P%1:").arg(i) + QString("00,").repeated(11) + QString("0%1,00,").arg(i) +
              QString(",").repeated(10) + QString("0,").repeated(13) + "\r\n";
    ASSERT_TRUE(SaveWholeText("Data\\Profile.dat", file));
    QDir().mkpath(appPath + "Scenes");
    ASSERT_TRUE(SaveWholeText("Scenes\\Beach.scn", "Marker=Beach;\r\n"));
    speech.lengthOf = [](const QString&) { return 0; };
    speech.onSpeak = [this](const QString& text, const QByteArray&) { events << "say " + text + " in " + SceneName; };
  }
  void TearDown() override {
    SetChatEngine(before_);
    ConversationTest::TearDown();
  }

  AwareScriptedEngine aware;

 private:
  IZUQAiEngine* before_ = nullptr;
};

TEST_F(SequenceTurn, TheNewStepsProfileAnswersItsFirstMessageAndItsSceneFollowsTheSpeech) {
  SequenceSteps[0] = {"P1", 1, ""};
  SequenceSteps[1] = {"P2", 5, "Beach"};
  aware.replies = {"One.", "Two."};
  Say("first");
  Say("second");
  // Step 2's profile reaches the engine (directly, then through its slider)
  // before the second message is delivered; its scene comes after the speech.
  EXPECT_THAT(events, ElementsAre("force return", "deliver first.", "say One. in Start", "force return", "love 2",
                                  "love 2", "deliver second.", "say Two. in Start"));
  EXPECT_EQ(SceneName, "Beach");
  EXPECT_TRUE(SceneText.contains("Marker=Beach;"));
  EXPECT_FALSE(SequenceScenePending);
  EXPECT_EQ(SequenceStep, 2);
}

TEST_F(SequenceTurn, APairAnsweredByTheUsersOwnListIsNotCounted) {
  SequenceSteps[0] = {"P1", 1, ""};
  SequenceSteps[1] = {"P2", 5, ""};
  ISayOn = true;
  ISayTriggers[0][0] = "hello";
  ISayAnswers[0][0] = "Hi!";
  Say("hello");
  EXPECT_EQ(Main().ReplyText(), "Hi!");
  EXPECT_EQ(SequenceMessageCount, 0);
  Say("what now");
  EXPECT_EQ(SequenceMessageCount, 1);
  ISayOn = false;
  ISayTriggers[0][0].clear();
  ISayAnswers[0][0].clear();
}

}  // namespace
