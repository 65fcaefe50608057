// The first conversation as a user has it: start-up on the shipped files
// with the real engine, the greeting, then a typed question answered in the
// main window's chat box and in the chat log.
#include <gmock/gmock.h>

#include <QRegularExpression>

#include "app/StartUp.h"
#include "common/ChatEngine.h"
#include "conversation/ChatLog.h"
#include "conversation/ChatWindow.h"
#include "conversation/MsgReplace.h"
#include "conversation/ReplyPipeline.h"
#include "qt/events.h"
#include "qt/paths.h"
#include "qt/speech.h"
#include "shell/tests/startup_fixture.h"
#include "state/ConversationState.h"

class FirstConversation : public StartUpTest {
 protected:
  void SetUp() override {
    StartUpTest::SetUp();
    SetStartUpEngine(nullptr);  // the engine itself, through its registration
    ASSERT_TRUE(QDir(QStringLiteral(VEXA_BINARY_DIR "/shipped/Personalities")).exists());
    vexa::qt::ProvisionDataFolder(QStringLiteral(VEXA_BINARY_DIR "/shipped"), appPath);
    vexa::qt::InstallQtHostHooks();
    SpeechOff = false;
    RunCount = 1;  // what the start window reads from the shipped settings
    speech.msPerChar = 60;
    speech.onSpeak = [this](const QString& text, const QByteArray&) { spoken << text; };
  }
  void TearDown() override {
    speech.onSpeak = nullptr;
    vexa::qt::RemoveQtHostHooks();
    StartUpTest::TearDown();
  }

  // The user's line as the typed box hands it on: she must answer it.
  void Say(const QString& line) {
    const qsizetype before = spoken.size();
    UserMessage = line;
    UserTyped = true;
    ProcessUserMessage(line);
    ASSERT_GT(spoken.size(), before) << line.toStdString();
  }

  QStringList spoken;
  vexa::qt::ScriptedSpeechBackend speech;
};

TEST_F(FirstConversation, AQuestionTypedAfterTheGreetingIsAnsweredWithinTheTimeLimit) {
  StartUp();
  MainInterface& main = vexa::qt::Form<MainInterface>();
  ChatWindow& chat = vexa::qt::Form<ChatWindow>();
  clock.Advance(600);
  ASSERT_TRUE(AppReady);
  ASSERT_THAT(spoken, ::testing::ElementsAre("This is our first time talking. I am so excited. What is your name?"));
  // The first run gave the companion the first female voice.
  EXPECT_EQ(speech.used.value(0), "test+f");
  // The user puts the chat back into the main window, answers the question
  // and asks one of their own.
  emit chat.Image2->Click();
  ASSERT_TRUE(main.ChatPanelShown());
  main.FocusTypedLine();
  const auto type = [&](const QString& line) {
    main.TypeInTypedLine(line);
    main.PressKeyInTypedLine(Qt::Key_Return, QStringLiteral("\r"));
  };
  type(QStringLiteral("ann"));
  vexa::qt::WaitUntil([&] { return spoken.size() == 2; }, ThinkTime * 1000, 50);
  ASSERT_EQ(spoken.size(), 2);
  EXPECT_EQ(UserName, "Ann");
  EXPECT_TRUE(spoken[1].startsWith("Hi Ann.")) << spoken[1].toStdString();

  type(QStringLiteral("Do you like music?"));
  const qint64 enter = clock.Now();
  vexa::qt::WaitUntil([&] { return spoken.size() == 3; }, ThinkTime * 1000, 50);

  ASSERT_EQ(spoken.size(), 3) << "no reply within " << ThinkTime << " seconds";
  EXPECT_LT(clock.Now() - enter, ThinkTime * 1000);
  const QString reply = main.ReplyText();
  std::cout << "Vexa answered: " << reply.toStdString() << "\n";
  EXPECT_FALSE(reply.trimmed().isEmpty());
  EXPECT_EQ(spoken[2], reply);
  // The log holds the whole conversation, greeting and name answer too, and
  // the user's first line under the name it gave.
  EXPECT_EQ(vexa::qt::Form<ChatLog>().LogText(), "Vexa: " + spoken[0] + "\r\nAnn: ann.\r\nVexa: " + spoken[1] +
                                                     "\r\nAnn: Do you like music?\r\nVexa: " + reply + "\r\n");
  EXPECT_EQ(main.TypedText(), "");
  EXPECT_FALSE(UserTurnPending);
  EXPECT_TRUE(MemoryText.endsWith("\r\n\r\n"));

  // The reply editor knows the stored statement the reply came from, and
  // deleting the reply removes that statement from both memories.
  MsgReplace& editor = vexa::qt::Form<MsgReplace>();
  QString statement = editor.RowStatements[2];
  statement.remove(QRegularExpression(QStringLiteral(" #\\[[^\\]]*\\]#$")));
  ASSERT_FALSE(statement.isEmpty());
  const auto holds = [&](const QString& memory) {
    return memory.split(QStringLiteral("\r\n")).contains(statement, Qt::CaseInsensitive) ||
           memory.contains(QStringLiteral("\r\n") + statement + QStringLiteral(" #["), Qt::CaseInsensitive);
  };
  ASSERT_TRUE(holds(MemoryText)) << statement.toStdString();
  ASSERT_TRUE(holds(EngineMemoryDirect())) << statement.toStdString();
  main.ClickSkinElement(QStringLiteral("ConsoleRButton"));
  emit editor.Picture19->Click();
  EXPECT_FALSE(holds(MemoryText)) << statement.toStdString();
  EXPECT_FALSE(holds(EngineMemoryDirect())) << statement.toStdString();
}

TEST_F(FirstConversation, EachSentenceOfATwoSentenceReplyEditsOnlyItsOwnStatement) {
  StartUp();
  MainInterface& main = vexa::qt::Form<MainInterface>();
  clock.Advance(600);
  ASSERT_TRUE(AppReady);
  ElaborateMode = QStringLiteral("2");
  ISayOn = false;  // the engine answers, not the user's own pairs
  Say(QStringLiteral("Ann"));
  // A second sentence that strays from the topic is left out; the first of
  // these lines that gets one is edited.
  MsgReplace& editor = vexa::qt::Form<MsgReplace>();
  for (const char* line : {"Do you like music?", "Tell me about Paris.", "What do you like to do?"}) {
    Say(QString::fromLatin1(line));
    if (!editor.RowStatements[1].isEmpty() && !SecondEngineReply.isEmpty()) break;
  }
  const QString first = editor.RowStatements[2], second = editor.RowStatements[1];
  ASSERT_FALSE(first.isEmpty()) << BotMessage.toStdString();
  ASSERT_FALSE(second.isEmpty()) << "no line got a second sentence: " << BotMessage.toStdString();
  const QString tag = QStringLiteral(" #\\[[^\\]]*\\]#$");
  const auto bare = [&](QString s) { return s.remove(QRegularExpression(tag)).trimmed(); };
  // The rows show one sentence each.
  EXPECT_EQ(editor.Text13->toPlainText(), FirstEngineReply);
  EXPECT_EQ(editor.Text7->toPlainText(), SecondEngineReply);
  // She still says the whole reply.
  EXPECT_EQ(vexa::qt::Form<ChatWindow>().Text1->toPlainText(), FirstEngineReply + " " + SecondEngineReply);
  if (bare(first).compare(bare(second), Qt::CaseInsensitive) == 0) GTEST_SKIP() << "both sentences share a statement";

  const auto count = [&](const QString& memory, const QString& statement) {
    int n = 0;
    for (const QString& line : memory.split(QStringLiteral("\r\n")))
      n += bare(line).compare(bare(statement), Qt::CaseInsensitive) == 0;
    return n;
  };
  const int secondInEngine = count(EngineMemoryDirect(), second);
  const int secondInHost = count(MemoryText, second);
  ASSERT_GT(count(EngineMemoryDirect(), first), 0);

  main.ClickSkinElement(QStringLiteral("ConsoleRButton"));
  editor.Check6->setChecked(true);
  EXPECT_EQ(editor.Text8->toPlainText(), FirstEngineReply);
  editor.Text8->setPlainText(QStringLiteral("I listen to the radio every morning."));
  emit editor.Image2->Click();
  // The first statement changed; the second is stored as often as before.
  EXPECT_EQ(count(EngineMemoryDirect(), first), 0);
  EXPECT_GT(count(EngineMemoryDirect(), QStringLiteral("I listen to the radio every morning.")), 0);
  EXPECT_EQ(count(EngineMemoryDirect(), second), secondInEngine);
  EXPECT_EQ(count(MemoryText, second), secondInHost);
  EXPECT_FALSE(EngineMemoryDirect().contains(QStringLiteral("every morning. ") + bare(SecondEngineReply)));
}

// In the two-sentence mode the second search answers her first sentence
// after the memory has learnt the user's line; were that line its answer,
// the engine would count it among its recent replies and pass over it when
// the user asks about it next.
TEST_F(FirstConversation, InTheTwoSentenceModeWhatTheUserToldIsTheAnswerWhenTheyAskAboutItNext) {
  StartUp();
  clock.Advance(600);
  ASSERT_TRUE(AppReady);
  ElaborateMode = QStringLiteral("2");
  Say(QStringLiteral("Ann"));
  // Typed as people type, the name in lower case as well.
  Say(QStringLiteral("i have a dog called max"));
  Say(QStringLiteral("what is my dog called?"));
  EXPECT_TRUE(FirstEngineReply.contains(QStringLiteral("Max"), Qt::CaseInsensitive)) << BotMessage.toStdString();
  // The idea that carried the line is free again.
  for (int idea = 1; idea <= 10; ++idea) EXPECT_EQ(EngineIdeaText(idea), IdeaText[idea - 1].toLower()) << idea;
}

// Her own question for a user with a dog ("What is your dog's name?") holds
// the words of the user's question about their dog: asked it, she does not
// ask it back, in either way of replying.
TEST_F(FirstConversation, AQuestionAboutTheUsersDogIsNotAskedBack) {
  StartUp();
  clock.Advance(600);
  ASSERT_TRUE(AppReady);
  Say(QStringLiteral("Ann"));
  for (const char* mode : {"1", "2"}) {
    ElaborateMode = QString::fromLatin1(mode);
    Say(QStringLiteral("i have a dog"));
    Say(QStringLiteral("what is my dog's name?"));
    EXPECT_FALSE(BotMessage.contains(QStringLiteral("your dog's name"), Qt::CaseInsensitive))
        << mode << ": " << BotMessage.toStdString();
  }
  for (int idea = 1; idea <= 10; ++idea) EXPECT_EQ(EngineIdeaText(idea), IdeaText[idea - 1].toLower()) << idea;
}
