// The built-in responders: which messages each answers, the lines it draws
// from, what the introduction learns, their place before the engine, and
// the first greeting by the time of day.
#include <gmock/gmock.h>

#include <QFile>
#include <QLineEdit>

#include <set>

#include "conversation/ISay.h"
#include "conversation/Responders.h"
#include "conversation_fixture.h"
#include "qt/basicrnd.h"

using Responders = ConversationTest;

namespace {

// Every line a responder gives for `message` over many draws.
std::set<QString> LinesOf(void (*responder)(const QString&), const QString& message) {
  std::set<QString> lines;
  vexa::qt::SetRndSeed(0x50000);
  for (int i = 0; i < 3000; ++i) {
    PendingReply.clear();
    responder(message);
    lines.insert(PendingReply);
  }
  return lines;
}

}  // namespace

TEST_F(Responders, EachAnswersItsOwnPatternsOnly) {
  enum Who { None, Hello, Goodbye, HowAreYou, Thanks, YourName, MyName };
  const struct {
    const char* message;
    Who who;
  } cases[] = {
      // Whole words in any case: "history" once got a hello line and "Bye."
      // no goodbye.
      {"history is boring.", None},
      {"Hello there.", Hello},
      {"HELLO.", Hello},
      {"Hey!", Hello},
      {"oh hi.", None},
      {"Goodbye.", Goodbye},
      {"bye now.", Goodbye},
      {"Bye.", Goodbye},
      {"GOODBYE.", Goodbye},
      {"Good bye.", Goodbye},
      {"A maybe yes.", None},
      {"Thanksgiving dinner.", None},
      {"I will talk to you later.", Goodbye},
      {"How are you?", HowAreYou},
      {"Thanks , how are you?", HowAreYou},  // never the thanks line
      {"Are you ok?", HowAreYou},
      {"Thanks.", Thanks},
      {"thank you.", Thanks},
      {"What is your name?", YourName},
      {"What is your name.", None},
      {"What is my name and your name?", MyName},  // the second test wins
  };
  UserName = QStringLiteral("Ann");
  const std::set<QString> thanksLines = {"Grin.", "You are so welcomed Ann.", "I mean it.", "Its only the truth.",
                                         "You are so nice to me."};
  for (const auto& c : cases) {
    Who got = None;
    const std::pair<Who, void (*)(const QString&)> responders[] = {{Hello, ReplyToHello},
                                                                   {Goodbye, ReplyToGoodbye},
                                                                   {HowAreYou, ReplyToHowAreYou},
                                                                   {YourName, ReplyToNameQuestion}};
    for (const auto& [who, responder] : responders) {
      PendingReply.clear();
      GreetedFlag = false;
      responder(QString::fromUtf8(c.message));
      if (PendingReply.isEmpty()) continue;
      EXPECT_EQ(got, None) << c.message << ": answered twice";
      got = who;
      if (who == HowAreYou && thanksLines.count(PendingReply)) got = Thanks;
      if (who == YourName && PendingReply.startsWith("You are called")) got = MyName;
      EXPECT_EQ(GreetedFlag, who == Hello) << c.message;
    }
    EXPECT_EQ(got, c.who) << c.message;
  }
  ReplyToNameQuestion(QStringLiteral("What is my name and your name?"));
  EXPECT_EQ(PendingReply, "You are called Ann and I am Vexa.");
  ReplyToNameQuestion(QStringLiteral("What is your name?"));
  EXPECT_EQ(PendingReply, "My name is Vexa and you are Ann.");
}

TEST_F(Responders, DrawEveryLineOfTheirTablesWithEqualChance) {
  UserName = QStringLiteral("Ann");
  EXPECT_EQ(LinesOf(ReplyToHello, QStringLiteral("hi.")).size(), 10u);
  const std::set<QString> goodbye = LinesOf(ReplyToGoodbye, QStringLiteral("bye."));
  EXPECT_EQ(goodbye.size(), 10u);
  EXPECT_TRUE(goodbye.count("Please don't go.") && goodbye.count("See you later."));
  // Two lines differ only in their full stop; both are drawn.
  const std::set<QString> howAreYou = LinesOf(ReplyToHowAreYou, QStringLiteral("How are you?"));
  EXPECT_EQ(howAreYou.size(), 16u);
  EXPECT_TRUE(howAreYou.count("I couldn't be happier") && howAreYou.count("I couldn't be happier."));
  const std::set<QString> thanks = LinesOf(ReplyToHowAreYou, QStringLiteral("Thanks."));
  EXPECT_EQ(thanks.size(), 5u);
  EXPECT_TRUE(thanks.count("You are so welcomed Ann."));
}

TEST_F(Responders, TheIntroductionLearnsTheNameOrRecognisesIt) {
  const QString firstTime = QStringLiteral("This is our first time talking. I am so excited. What is your name?");
  const struct {
    const char* stored;
    bool afterQuestion;
    const char* message;
    const char* nameAfter;
    const char* reply;  // the start of it; "" for no reply
  } cases[] = {
      {"User", false, "My name is bob.", "Bob", "Hi Bob. "},
      {"User", false, "my name is Bob and I like tea!", "Bob and I like tea!", "Hi Bob and I like tea!. "},
      {"User", false, "You are speaking to Eve. Hello.", "Eve", "Hi Eve. "},
      {"User", false, "It is me Max.", "Max", "Hi Max. "},
      {"User", true, "john smith.", "John smith", "Hi John smith. "},
      {"User", true, "Call me Ann.", "Ann", "Hi Ann. "},
      {"User", true, "I am Amy", "Amy", "Hi Amy. "},
      {"User", true, "i'm tom.", "Tom", "Hi Tom. "},
      // A line that gives no name is no name: she asks again.
      {"User", true, "do you like soup", "User", "I would love to know what to call you. What is your name?"},
      {"User", true, "What is it?", "User", "I would love to know"},
      {"User", true, "hello.", "User", "I would love to know"},
      {"User", false, "john smith.", "User", ""},
      {"Bob", false, "It is Bob.", "Bob", "And my name is Vexa."},
      {"Bob", false, "It is Bobby.", "Bob", ""},
      {"Bob", false, "My name is Bob.", "Bob", "And my name is Vexa."},
      {"Bob", false, "My name is bob.", "Bob", "Hi Bob. "},  // the comparison keeps the case
      // A stored name that is no valid pattern never matches, and the turn
      // still gets its greeting.
      {"Bo[b", false, "My name is Bo[b.", "Bo[b", "Hi Bo[b. "},
  };
  for (const auto& c : cases) {
    UserName = QString::fromUtf8(c.stored);
    PreviousBotMessage = c.afterQuestion ? firstTime : QStringLiteral("Tea is nice.");
    PendingReply.clear();
    GreetedFlag = false;
    engine.usersName.clear();
    ReplyToIntroduction(QString::fromUtf8(c.message));
    EXPECT_EQ(UserName, QString::fromUtf8(c.nameAfter)) << c.message;
    EXPECT_EQ(GreetedFlag, *c.reply != 0) << c.message;
    if (*c.reply == 0) {
      EXPECT_EQ(PendingReply, "") << c.message;
      continue;
    }
    EXPECT_TRUE(PendingReply.startsWith(QString::fromUtf8(c.reply)))
        << c.message << " -> " << PendingReply.toStdString();
    if (PendingReply.startsWith("Hi ")) {
      EXPECT_EQ(vexa::qt::Form<POptions>().ShownUserName(), UserName);
      EXPECT_EQ(engine.usersName, UserName) << c.message;
    }
  }
}

TEST_F(Responders, TheNameQuestionIsAskedOnceMoreWhenALineGivesNoName) {
  UserName = QStringLiteral("User");
  PreviousBotMessage = QStringLiteral("This is our first time talking. I am so excited. What is your name?");
  Say(QStringLiteral("do you like soup"));
  EXPECT_EQ(Main().ReplyText(), "I would love to know what to call you. What is your name?");
  EXPECT_EQ(UserName, "User");
  EXPECT_TRUE(engine.delivered.isEmpty());
  EXPECT_TRUE(GreetedFlag);
  // A line that one of the user's own pairs answers gives no name either.
  {
    QFile pairs(AppFile(QStringLiteral("Data\\ISayYouSay.dat")));
    ASSERT_TRUE(pairs.open(QIODevice::WriteOnly));
    pairs.write("\r\nsoup#I love soup.\r\n");
  }
  vexa::qt::Form<ISay>().ListISays();
  ISayOn = true;
  Say(QStringLiteral("soup again"));
  EXPECT_EQ(Main().ReplyText(), "I love soup.");
  ISayOn = false;
  QFile::remove(AppFile(QStringLiteral("Data\\ISayYouSay.dat")));
  vexa::qt::Form<ISay>().ListISays();  // the tables outlive the window
  Say(QStringLiteral("ann"));
  EXPECT_EQ(UserName, "Ann");
  EXPECT_TRUE(Main().ReplyText().startsWith("Hi Ann. "));
  // The user's lines of before go under the name the user gave.
  EXPECT_TRUE(Log().startsWith("Ann: do you like soup.\r\nVexa: I would love")) << Log().toStdString();
  EXPECT_FALSE(Log().contains("User:"));
  Say(QStringLiteral("tea"));
  EXPECT_EQ(engine.delivered, QStringList{"tea."});
}

TEST_F(Responders, AUserWhoGivesNoNameTwiceIsAnsweredAsAnyOther) {
  UserName = QStringLiteral("User");
  PreviousBotMessage = QStringLiteral("This is our first time talking. I am so excited. What is your name?");
  Say(QStringLiteral("hi"));
  EXPECT_EQ(Main().ReplyText(), "I would love to know what to call you. What is your name?");
  engine.replies = {QStringLiteral("Sad days pass."), QStringLiteral("Tea is nice.")};
  Say(QStringLiteral("I feel sad today"));
  Say(QStringLiteral("ann"));
  // Neither line is taken for a name, and neither is met by the question.
  EXPECT_EQ(engine.delivered, (QStringList{"I feel sad today.", "ann."}));
  EXPECT_EQ(UserName, "User");
  EXPECT_FALSE(NameQuestionOpen());
  // The goodbye of a user who never gave a name is a goodbye.
  PreviousBotMessage = QStringLiteral("I would love to know what to call you. What is your name?");
  Say(QStringLiteral("bye for now"));
  EXPECT_FALSE(Main().ReplyText().contains("name")) << Main().ReplyText().toStdString();
  Say(QStringLiteral("My name is Ann"));
  EXPECT_EQ(UserName, "Ann");
}

TEST_F(Responders, AnswerBeforeTheEngineAndGoIntoTheLog) {
  engine.replies = {QStringLiteral("Tea is nice.")};
  Say(QStringLiteral("tea"));
  Say(QStringLiteral("Hello there"));
  EXPECT_THAT(engine.delivered, ::testing::ElementsAre("tea."));
  EXPECT_TRUE(GreetedFlag);
  const QString greeting = Main().ReplyText();
  EXPECT_FALSE(greeting.isEmpty());
  EXPECT_TRUE(PendingReply.isEmpty());
  // A responder's reply is logged like the engine's.
  EXPECT_EQ(Log(), "User: tea.\r\nVexa: Tea is nice.\r\nUser: Hello there.\r\nVexa: " + greeting + "\r\n");
  EXPECT_TRUE(events.contains("say " + greeting));
  // The introduction comes first: it answers a greeting that gives a name.
  Say(QStringLiteral("Hi, my name is Ann."));
  EXPECT_EQ(UserName, "Ann");
  EXPECT_TRUE(Main().ReplyText().startsWith("Hi Ann."));
}

TEST_F(Responders, TheFirstGreetingReadsTheTimeOfDayFromItsClock) {
  UserName = QStringLiteral("Ann");
  TimeOfDayClock() = [] { return QTime(7, 0, 30); };
  MainInterface& main = Main();
  main.show();
  ConnectFirstGreeting(main);
  SetFocusTimer1 = 0;
  main.StartFirstGreetingTicks();
  clock.Advance(600);
  TimeOfDayClock() = nullptr;
  EXPECT_EQ(main.ReplyText(), "Good morning Ann.");
  EXPECT_EQ(PreviousBotMessage, "Good morning Ann.");
  EXPECT_TRUE(GreetedFlag);
}

// She speaks with the window's events handled, so a user quick at the
// keyboard answers the first question while she is still asking it: that
// line is answered as the answer it is, not with her question again.
TEST_F(Responders, ANameTypedWhileSheAsksTheFirstQuestionIsTaken) {
  UserName = QStringLiteral("User");
  MainInterface& main = Main();
  main.show();
  ConnectFirstGreeting(main);
  SetFocusTimer1 = 0;
  bool typed = false;
  speech.onSpeak = [&](const QString& text, const QByteArray&) {
    events << "say " + text;
    if (!typed && text.startsWith(QLatin1String("This is our first time"))) {
      typed = true;
      TypeInMain(QStringLiteral("my name is Ann"));
    }
  };
  main.StartFirstGreetingTicks();
  clock.Advance(10000);
  ASSERT_TRUE(typed);
  EXPECT_EQ(UserName, "Ann");
  EXPECT_TRUE(main.ReplyText().startsWith("Hi Ann.")) << main.ReplyText().toStdString();
  EXPECT_TRUE(PendingReply.isEmpty());
  EXPECT_TRUE(
      Log().startsWith("Vexa: This is our first time talking. I am so excited. What is your name?\r\n"
                       "Ann: my name is Ann.\r\nVexa: Hi Ann."))
      << Log().toStdString();
}
