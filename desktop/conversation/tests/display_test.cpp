// Showing a reply: who says it and where it is shown; the chat log with its
// cap, its save and its hiding; the chat window's place and hand-back.
#include <gmock/gmock.h>

#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include "conversation_fixture.h"

using ReplyDisplay = ConversationTest;

TEST_F(ReplyDisplay, TheSpeakerDecidesWhatTheChatBoxShows) {
  const struct {
    bool alternate, autoChat;
    const char* before;
    const char* after;
    const char* shown;
  } cases[] = {
      {false, false, "Vexa", "Vexa", "You guess I like you"}, {false, false, "User", "User", "~ I like you"},
      {false, true, "User", "Vexa", "You guess I like you"},  {true, false, "Vexa", "User", "~ I like you"},
      {true, false, "User", "Vexa", "You guess I like you"},  {true, true, "", "Vexa", "You guess I like you"},
      {false, false, "Someone", "Someone", "unchanged"},
  };
  for (const auto& c : cases) {
    AlternateSpeakers = c.alternate;
    AutoChatOn = c.autoChat;
    CurrentSpeaker = QString::fromLatin1(c.before);
    BotMessage = QStringLiteral("You guess I like you");
    Main().SetReplyText(QStringLiteral("unchanged"));
    Main().PublishOutMessage();
    EXPECT_EQ(CurrentSpeaker, QString::fromLatin1(c.after)) << c.before;
    EXPECT_EQ(Main().ReplyText(), QString::fromLatin1(c.shown)) << c.before;
    // Only the user avatar's line is capitalised (for its voice).
    EXPECT_EQ(BotMessage, CurrentSpeaker == "User" ? "You guess I like you." : "You guess I like you");
  }
}

TEST_F(ReplyDisplay, TwoRepliesReplaceEachOtherWhileTheLogKeepsBoth) {
  Chat().show();
  engine.replies = {QStringLiteral("One."), QStringLiteral("Two.")};
  Type(Chat().Text2, QStringLiteral("aa, and"));
  clock.Advance(100);
  Type(Chat().Text2, QStringLiteral("bb"));
  clock.Advance(100);
  EXPECT_EQ(Chat().Text1->toPlainText(), "Two.");
  EXPECT_EQ(Main().ReplyText(), "");
  // The log reads as written text: no blank before a comma, though the
  // message itself has one from the spelling step.
  EXPECT_EQ(engine.delivered.value(0), "aa , and.");
  EXPECT_EQ(Log(), "User: aa, and.\r\nVexa: One.\r\nUser: bb.\r\nVexa: Two.\r\n");
}

TEST_F(ReplyDisplay, ALogPastItsCapIsEmptiedBeforeTheNextReplyLine) {
  ChatLog& log = vexa::qt::Form<ChatLog>();
  log.AppendLine(QStringLiteral("User"), QString(kChatLogCap - 8, QLatin1Char('x')));
  ASSERT_EQ(log.LogText().size(), kChatLogCap);
  BotMessage = QStringLiteral("Hi.");
  AppendChatLog();  // at the cap: kept
  EXPECT_TRUE(log.LogText().endsWith("xx\r\nVexa: Hi.\r\n"));
  AppendChatLog();  // past it: a fresh log
  EXPECT_EQ(log.LogText(), "Vexa: Hi.\r\n");

  // With alternating speakers the name is the previous publication's.
  AlternateSpeakers = true;
  CurrentSpeaker = QStringLiteral("User");
  UserName = QStringLiteral("Ann");
  AppendChatLog();
  EXPECT_TRUE(log.LogText().endsWith("Ann: Hi.\r\n"));
}

TEST_F(ReplyDisplay, TheLogSurvivesClosingAndSavesAsItsTextAndALineEnd) {
  ChatLog& log = vexa::qt::Form<ChatLog>();
  log.show();
  log.AppendLine(QStringLiteral("Vexa"), QStringLiteral("Caf\u00e9 time."));
  log.close();
  EXPECT_FALSE(log.isVisible());
  EXPECT_EQ(vexa::qt::FormRegistry::IfLoaded<ChatLog>(), &log);
  EXPECT_EQ(log.LogText(), "Vexa: Caf\u00e9 time.\r\n");

  const QString file = appPath + "log.txt";
  dialogs.fileAnswers = {file, QString()};
  emit log.Picture1->Click();
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("Vexa: Caf\xe9 time.\r\n\r\n"));  // ANSI text
  f.close();
  log.AppendLine(QStringLiteral("User"), QStringLiteral("more"));
  emit log.Picture1->Click();  // cancelled: nothing written
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("Vexa: Caf\xe9 time.\r\n\r\n"));
  ASSERT_EQ(dialogs.Of("save").size(), 2u);

  // A file that cannot be written is told and changes nothing.
  dialogs.fileAnswers = {appPath + "no/such/folder/log.txt"};
  emit log.Picture1->Click();
  ASSERT_EQ(dialogs.Of("box").size(), 1u);
  EXPECT_TRUE(log.LogText().endsWith("User: more\r\n"));
}

// A window manager may put the main window at the bottom of a short screen,
// where the chat window below it would not fit: the main window makes room,
// so neither hides the other.
TEST_F(ReplyDisplay, OnAShortScreenTheMainWindowMovesUpToMakeRoomForTheChatWindow) {
  const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
  MainInterface& main = Main();
  ChatWindow& chat = Chat();
  main.resize(700, room.height() - chat.frameGeometry().height() - 40);
  main.move(room.x() + 10, room.bottom() + 1 - main.height());
  main.show();
  chat.show();
  EXPECT_TRUE(room.contains(chat.frameGeometry()));
  EXPECT_FALSE(chat.frameGeometry().intersects(main.frameGeometry()));
  EXPECT_EQ(chat.y(), main.frameGeometry().bottom() + 1);
  EXPECT_EQ(chat.frameGeometry().right(), main.frameGeometry().right());
  EXPECT_EQ(main.x(), room.x() + 10);
}

TEST_F(ReplyDisplay, TheChatWindowSitsBelowTheMainWindowAndHandsItsTextsBack) {
  MainInterface& main = Main();
  main.move(100, 50);
  ChatWindow& chat = Chat();
  chat.show();            // before the main window, as the skin does on a tall screen
  main.resize(700, 528);  // start-up sizes the main window in between
  main.show();
  EXPECT_EQ(chat.frameGeometry().right(), main.frameGeometry().right());
  EXPECT_EQ(chat.y(), main.frameGeometry().bottom() + 1);
  EXPECT_EQ(chat.windowTitle(), "Chat Window");
  // Placed once: shown again, it stays where the user put it.
  chat.hide();
  chat.move(30, 40);
  chat.show();
  EXPECT_EQ(chat.pos(), QPoint(30, 40));

  main.HideChatPanel();
  chat.Text1->setPlainText(QStringLiteral("reply"));
  chat.Text2->setPlainText(QStringLiteral("half typed"));
  emit chat.Image2->Click();
  EXPECT_FALSE(chat.isVisible());
  EXPECT_TRUE(main.ChatPanelShown());
  EXPECT_EQ(main.ReplyText(), "reply");
  EXPECT_EQ(main.TypedText(), "half typed");
  EXPECT_EQ(chat.Text2->toPlainText(), "");

  // A change in the chat box restarts the typing count only when it holds
  // text, and leaves the busy flag alone.
  IdleSecondsSinceTyping = 5;
  UserBusy = false;
  chat.Text2->setPlainText(QStringLiteral("x"));
  EXPECT_EQ(IdleSecondsSinceTyping, 0);
  EXPECT_FALSE(UserBusy);
  IdleSecondsSinceTyping = 5;
  chat.Text2->clear();
  EXPECT_EQ(IdleSecondsSinceTyping, 5);
}
