// Typed turns from both input boxes: the cleaning of the line, the timer
// ticks, turns that fall due while another runs, the reply time limit and
// the turn that a failing source abandons.
#include <gmock/gmock.h>

#include "conversation_fixture.h"
#include "head3d/Main3d.h"

using Animation = MainInterface::Animation;

using ::testing::ElementsAre;

using TypedTurn = ConversationTest;

TEST_F(TypedTurn, CleansTheLineBeforeAnySourceSeesIt) {
  const struct {
    const char* typed;
    const char* message;
  } cases[] = {
      {"tea", "tea."},
      {"what?", "what?"},
      {"yes/", "yes."},
      {"really?!", "really?!"},
      // The spelling step rebuilds the line from its words first: single
      // blanks, only ".", "?" and "!" joined back, so a comma keeps its blank
      // and the comma steps that follow find nothing to mend.
      {" ok,.", "ok ."},
      {"so,.", "so ."},
      {"  two", "two."},
      {"a.,b", "a. , b."},
      {"Well,   world!", "Well , world!"},
  };
  for (const auto& c : cases) {
    engine.delivered.clear();
    PreviousBotMessage.clear();
    Say(QString::fromUtf8(c.typed));
    ASSERT_EQ(engine.delivered.size(), 1) << c.typed;
    EXPECT_EQ(engine.delivered[0], QString::fromUtf8(c.message)) << c.typed;
  }
}

TEST_F(TypedTurn, EnterArmsTheTimerWhoseSecondTickRunsTheTurn) {
  MainInterface& main = Main();
  QPixmap thinking(8, 8);
  thinking.fill(Qt::red);
  main.SetThinkingPicture(thinking);
  UserName = QStringLiteral("Ann");
  engine.replies = {QStringLiteral("Hi Ann.")};

  TypeInMain(QStringLiteral("tea"));
  EXPECT_TRUE(UserTurnPending);
  EXPECT_EQ(engine.forceReturns, 1);  // a running search would stop
  EXPECT_TRUE(main.ResponseClockRunning());
  clock.Advance(100);
  EXPECT_TRUE(main.ThinkingShown()) << "the first tick shows the thinking picture";
  EXPECT_TRUE(engine.delivered.isEmpty());
  clock.Advance(100);

  EXPECT_THAT(engine.delivered, ElementsAre("tea."));
  EXPECT_EQ(main.ReplyText(), "Hi Ann.");
  EXPECT_EQ(main.TypedText(), "");
  EXPECT_FALSE(main.ThinkingShown());
  EXPECT_EQ(Log(), "Ann: tea.\r\nVexa: Hi Ann.\r\n");
  EXPECT_EQ(MemoryText, "~tea.\r\n\r\n");
  EXPECT_EQ(UserMessage, "~tea.");
  EXPECT_EQ(PreviousBotMessage, "Hi Ann.");
  EXPECT_FALSE(UserTurnPending);
  EXPECT_FALSE(main.TypedTurnTicking());
  EXPECT_FALSE(main.ResponseClockRunning());
  EXPECT_THAT(events, ElementsAre("force return", "deliver tea.", "say Hi Ann."));
}

TEST_F(TypedTurn, AnEmptyOrOneKeyEnterIsNoTurn) {
  // Such an Enter once sent her last reply as the user's line, and the
  // memory then learned it person-switched, as if the user had said it.
  MainInterface& main = Main();
  engine.replies = {QStringLiteral("I like tea.")};
  Say(QStringLiteral("tea"));
  ASSERT_EQ(MemoryText, "~tea.\r\n\r\n");
  const QString log = Log();
  for (const char* typed : {"", "x", "  ", " ?"}) {
    Say(QString::fromUtf8(typed));
    EXPECT_EQ(main.TypedText(), "") << typed;
    EXPECT_FALSE(UserTurnPending) << typed;
    EXPECT_FALSE(main.ThinkingShown()) << typed;
    EXPECT_FALSE(main.ResponseClockRunning()) << typed;
  }
  EXPECT_THAT(engine.delivered, ElementsAre("tea."));
  EXPECT_EQ(MemoryText, "~tea.\r\n\r\n");
  EXPECT_EQ(Log(), log);
  EXPECT_EQ(main.ReplyText(), "I like tea.");
  // The chat window's box is no different, and a real line still gets its turn.
  Type(Chat().Text2, QString());
  clock.Advance(250);
  Say(QStringLiteral("ok"));
  EXPECT_THAT(engine.delivered, ElementsAre("tea.", "ok."));
}

TEST_F(TypedTurn, TwoLinesTypedQuicklyGiveTwoWholeTurnsInOrder) {
  MainInterface& main = Main();
  engine.replies = {QStringLiteral("First reply."), QStringLiteral("Second reply.")};
  bool typedAgain = false;
  engine.duringSearch = [&](const QString&) {
    // The user types the next line while the first search runs; the search
    // handles events meanwhile.
    if (!typedAgain) {
      typedAgain = true;
      TypeInMain(QStringLiteral("second"));
    }
    vexa::qt::WaitWhileHandlingEvents(1000);
  };
  TypeInMain(QStringLiteral("first"));
  clock.Advance(10000);

  EXPECT_THAT(events, ElementsAre("force return", "deliver first.", "force return", "say First reply.",
                                  "deliver second.", "say Second reply."));
  EXPECT_EQ(Log(), "User: first.\r\nVexa: First reply.\r\nUser: second.\r\nVexa: Second reply.\r\n");
  EXPECT_EQ(main.ReplyText(), "Second reply.");
}

TEST_F(TypedTurn, ATurnFromTheOtherInputBoxWaitsForTheRunningOne) {
  ChatWindow& chat = Chat();
  chat.show();
  engine.replies = {QStringLiteral("Main reply."), QStringLiteral("Chat reply.")};
  bool typedAgain = false;
  engine.duringSearch = [&](const QString&) {
    if (!typedAgain) {
      typedAgain = true;
      Type(chat.Text2, QStringLiteral("from the chat window"));
    }
    vexa::qt::WaitWhileHandlingEvents(500);
  };
  TypeInMain(QStringLiteral("from the main window"));
  clock.Advance(10000);

  EXPECT_THAT(events, ElementsAre("force return", "deliver from the main window.", "force return", "say Main reply.",
                                  "deliver from the chat window.", "say Chat reply."));
  // The chat window shows replies while it is shown.
  EXPECT_EQ(chat.Text1->toPlainText(), "Chat reply.");
  EXPECT_EQ(chat.Text2->toPlainText(), "");
  EXPECT_FALSE(chat.Timer25.Enabled());
}

TEST_F(TypedTurn, WhileTheOptionsWindowIsShownNoTurnStarts) {
  vexa::qt::Form<POptions>().show();
  Say(QStringLiteral("tea"));
  EXPECT_TRUE(engine.delivered.isEmpty());
  EXPECT_FALSE(UserTurnPending);
  ASSERT_EQ(dialogs.Of("box").size(), 1u);
  EXPECT_EQ(dialogs.Of("box")[0].text, "Please close the Options Windows to continue.");
}

TEST_F(TypedTurn, TheTimeLimitStopsASlowSearchAndRepeatsItsSignal) {
  ThinkTime = 5;
  qint64 stoppedAt = -1;
  engine.duringSearch = [&](const QString&) {
    vexa::qt::WaitUntil([&] { return engine.stop; }, 20000, 100);
    stoppedAt = clock.Now();
  };
  const qint64 enter = clock.Now();
  Say(QStringLiteral("think hard"));
  EXPECT_EQ(stoppedAt - enter, 5000);
  EXPECT_FALSE(Main().ResponseClockRunning());
  EXPECT_EQ(ResponseSeconds, 0);

  // While the timer stays on (a talkative turn that a responder answered)
  // the signal repeats every ThinkTime seconds.
  engine.forceReturns = 0;
  Main().StartResponseClock();
  clock.Advance(10000);
  EXPECT_EQ(engine.forceReturns, 2);
}

TEST_F(TypedTurn, ReturnImmediatelyEndsTheTimeLimitTwoSecondsInWhenNoSearchRuns) {
  ReturnImmediately = true;
  ElaborateMode = QStringLiteral("1");
  MainInterface& main = Main();
  main.StartResponseClock();
  clock.Advance(1000);
  EXPECT_TRUE(main.ResponseClockRunning());
  clock.Advance(1000);
  EXPECT_FALSE(main.ResponseClockRunning());
  EXPECT_TRUE(ReplyReady);
  EXPECT_EQ(engine.forceReturns, 1);

  // Not while a search runs, and not in the two-sentence way.
  ReplyReady = false;
  engine.active = true;
  main.StartResponseClock();
  clock.Advance(3000);
  EXPECT_TRUE(main.ResponseClockRunning());
  engine.active = false;
  ElaborateMode = QStringLiteral("2");
  clock.Advance(3000);
  EXPECT_TRUE(main.ResponseClockRunning());
  EXPECT_FALSE(ReplyReady);
}

namespace {
QStringList g_warnings;
void RecordWarning(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtWarningMsg) g_warnings << QString::fromLatin1(context.category) + ": " + text;
}
}  // namespace

TEST_F(TypedTurn, AFailingSourceAbandonsTheReplyButSaysSoAndTheTurnStillEnds) {
  MainInterface& main = Main();
  QPixmap thinking(8, 8);
  thinking.fill(Qt::red);
  main.SetThinkingPicture(thinking);
  main.SetReplyText(QStringLiteral("Earlier reply."));
  engine.failDeliver = true;
  g_warnings.clear();
  const QtMessageHandler before = qInstallMessageHandler(RecordWarning);
  Say(QStringLiteral("tea"));
  qInstallMessageHandler(before);

  // The user is told in one line, where the turn once ended in silence; the
  // failure is logged. Nothing is spoken or learned ...
  EXPECT_EQ(main.ReplyText(), "Sorry, I could not answer that.");
  EXPECT_EQ(Log(), "User: tea.\r\nVexa: Sorry, I could not answer that.\r\n");
  EXPECT_THAT(g_warnings, ElementsAre("vexa.conversation: a turn was abandoned, she could not answer: "
                                      "the engine could not answer"));
  EXPECT_TRUE(MemoryText.isEmpty());
  EXPECT_FALSE(events.join(' ').contains("say"));
  // ... but the thinking picture is gone and the turn is over, so talkative
  // mode carries on.
  EXPECT_FALSE(main.ThinkingShown());
  EXPECT_TRUE(Chat().Image4->pixmap().isNull());
  EXPECT_FALSE(UserTurnPending);
  EXPECT_FALSE(TurnInProgress());

  engine.failDeliver = false;
  AutoChatOn = true;
  SecsBtwnComments = 2;
  BotMessage = QStringLiteral("Tea is nice.");
  main.SetTalkativeTicking(true);
  clock.Advance(3500);
  EXPECT_THAT(engine.delivered, ElementsAre("~Tea is nice.          "));
}

TEST_F(TypedTurn, TheBlinkIsAwaitedWhileTheHeadWindowIsShown) {
  MainInterface& main = Main();
  vexa::qt::Form<Main3d>().show();
  // A blink of ten 80 ms frames.
  int frames = 0;
  main.OnAnimationTick(Animation::CompanionBlink, [&] {
    if (++frames == 10) main.SetAnimating(Animation::CompanionBlink, false);
  });
  main.SetAnimating(Animation::CompanionBlink, true);
  qint64 searchedAt = -1;
  engine.duringSearch = [&](const QString&) { searchedAt = clock.Now(); };
  Say(QStringLiteral("tea"));
  clock.Advance(1000);
  EXPECT_THAT(engine.delivered, ElementsAre("tea."));
  EXPECT_EQ(frames, 10);
  EXPECT_GE(searchedAt, 800);
}

TEST_F(TypedTurn, WhileTheUsersLineIsSpokenOtherTurnsWait) {
  SpeakUserOn = true;
  ChatWindow& chat = Chat();
  engine.replies = {QStringLiteral("One."), QStringLiteral("Two.")};
  bool typedAgain = false;
  speech.lengthOf = [](const QString&) { return 500; };
  speech.onSpeak = [&](const QString& text, const QByteArray&) {
    events << "say " + text;
    if (!typedAgain) {
      typedAgain = true;
      Type(chat.Text2, QStringLiteral("second"));
    }
  };
  TypeInMain(QStringLiteral("first"));
  clock.Advance(10000);
  EXPECT_THAT(events, ElementsAre("force return", "say first.", "force return", "deliver first.", "say One.",
                                  "say second.", "deliver second.", "say Two."));
}
