// Talkative mode: idle counting, the comment it builds from the last reply,
// what keeps it silent, and its pause picture.
#include <gmock/gmock.h>

#include "conversation_fixture.h"
#include "state/PersonalityState.h"

using ::testing::ElementsAre;

using Talkative = ConversationTest;

TEST_F(Talkative, CommentsOnTheLastReplyOnceBothCountsPassTheSeconds) {
  AutoChatOn = true;
  SecsBtwnComments = 8;
  engine.replies = {QStringLiteral("I like the sea."), QStringLiteral("Waves are calm.")};
  Say(QStringLiteral("tea"));  // a typed turn switches talkative mode on
  MainInterface& main = Main();
  ASSERT_TRUE(main.TalkativeTicking());
  engine.delivered.clear();

  // A character typed on the fourth second restarts the typing count.
  clock.Advance(4000);
  main.SetTypedText(QStringLiteral("h"));
  main.ClearTypedText();
  clock.Advance(8000);
  EXPECT_TRUE(engine.delivered.isEmpty());
  clock.Advance(1000);  // the ninth counted second since typing
  EXPECT_EQ(AutoInput, "~I like the sea.          ");
  clock.Advance(100);
  EXPECT_THAT(engine.delivered, ElementsAre("~I like the sea.          "));
  EXPECT_EQ(AutoTurnCount, 1);
  EXPECT_FALSE(UserTyped);
  EXPECT_FALSE(main.AutoTurnTicking());
  // The next comment follows the finished reply after the seconds again.
  clock.Advance(8000);
  EXPECT_EQ(engine.delivered.size(), 1);
  clock.Advance(2000);
  EXPECT_THAT(engine.delivered, ElementsAre("~I like the sea.          ", "~Waves are calm.          "));
  // The memory holds the typed line once: the comments add no copies of it.
  EXPECT_EQ(MemoryText, "~tea.\r\n\r\n");
}

TEST_F(Talkative, TheSecondSentenceOfATwoSentenceReplyIsCommentedOn) {
  AutoChatOn = true;
  ElaborateMode = QStringLiteral("2");
  engine.replies = {QStringLiteral("The rain is cold."), QStringLiteral("Rain makes puddles.")};
  Say(QStringLiteral("rain"));
  clock.Advance(1000);
  EXPECT_EQ(AutoInput, "~Rain makes puddles.          ");
}

TEST_F(Talkative, KeepsSilentWhileAnythingWaitsForTheUser) {
  const struct {
    const char* what;
    std::function<void(ConversationTest&)> set;
  } guards[] = {
      {"greeting", [](ConversationTest&) { GreetedFlag = true; }},
      {"news", [](ConversationTest&) { NewsReading = true; }},
      {"turn pending", [](ConversationTest&) { UserTurnPending = true; }},
      {"options shown", [](ConversationTest&) { vexa::qt::Form<POptions>().show(); }},
      {"main box typed", [](ConversationTest&) { vexa::qt::Form<MainInterface>().SetTypedText("hal"); }},
      {"chat box typed",
       [](ConversationTest&) {
         ChatWindow& chat = vexa::qt::Form<ChatWindow>();
         chat.show();
         chat.Text2->setPlainText("hal");
       }},
  };
  for (const auto& g : guards) {
    GreetedFlag = NewsReading = UserTurnPending = false;
    IdleSecondsSinceTyping = IdleSecondsSinceReply = 0;
    for (QWidget* w : vexa::qt::FormRegistry::Loaded())
      if (w != &Main()) w->hide();
    Main().ClearTypedText();
    BotMessage = QStringLiteral("Hi.");
    AutoInput.clear();
    g.set(*this);
    Main().SetTalkativeTicking(true);
    clock.Advance(3000);
    EXPECT_EQ(IdleSecondsSinceReply, 0) << g.what;
    EXPECT_TRUE(AutoInput.isEmpty()) << g.what;
    Main().SetTalkativeTicking(false);
  }
}

TEST_F(Talkative, ThePausePictureStopsAndResumesItInEitherWindow) {
  AutoChatOn = true;
  MainInterface& main = Main();
  QPixmap paused(8, 8);
  paused.fill(Qt::blue);
  main.SetPausedPicture(paused);
  main.SetTalkativeTicking(true);

  main.ClickSkinElement(QStringLiteral("ConsolePauseButton"));
  EXPECT_TRUE(TalkativePaused);
  EXPECT_FALSE(main.TalkativeTicking());
  EXPECT_TRUE(main.PausePictureShown());
  emit Chat().Image5->Click();  // the same flag from the chat window
  EXPECT_FALSE(TalkativePaused);
  EXPECT_TRUE(main.TalkativeTicking());
  EXPECT_TRUE(Chat().Image5->pixmap().isNull());

  // A typed turn switches it on again, whatever the picture shows.
  main.ClickSkinElement(QStringLiteral("ConsolePauseButton"));
  Say(QStringLiteral("tea"));
  EXPECT_TRUE(main.TalkativeTicking());
  EXPECT_TRUE(TalkativePaused);
}
