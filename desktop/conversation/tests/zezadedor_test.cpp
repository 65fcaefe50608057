// The outside chatbot: the request as the service reads it, the answer's
// fields, the share of turns it answers, transfer failures, and its window.
// The service is a server of the test's own on 127.0.0.1.
#include <QUrlQuery>

#include <functional>

#include "conversation/MsgReplace.h"
#include "conversation/Zezadedor.h"
#include "conversation/Zezadedor1.h"
#include "conversation_fixture.h"
#include "loopback_http.h"
#include "qt/basicrnd.h"
#include "qt/shell.h"

namespace {

class ZezadedorTest : public ConversationTest {
 protected:
  void SetUp() override {
    ConversationTest::SetUp();
    ZezadedorServiceAddress = QString::fromStdString(server.Base());
    ZezadedorApiKey = "k&y=1";
    ZezadedorState.clear();
    ZezadedorPercent = 50;
  }
  // The query of request n as the service decodes it.
  QList<QPair<QString, QString>> Query(size_t n) {
    const std::vector<std::string> targets = server.Targets();
    if (n >= targets.size()) return {};
    const QUrl url(QString::fromStdString(targets[n]));
    EXPECT_EQ(url.path(), "/getreply");
    return QUrlQuery(url).queryItems(QUrl::FullyDecoded);
  }
  using Items = QList<QPair<QString, QString>>;
  LoopbackHttp server;
};

TEST_F(ZezadedorTest, TheRequestCarriesItsFourValuesAsTextAndTheStateGoesRound) {
  server.Answer(R"({"cs":"STATE-1","output":"Hi there.","input":"x"})");
  EXPECT_EQ(GetZezadedorReply("Tom & Jerry #1? 100% süß"), "Hi there.");
  EXPECT_EQ(Query(0),
            Items({{"key", "k&y=1"}, {"input", "Tom & Jerry #1? 100% süß"}, {"cs", ""}, {"callback", "ProcessRepl"}}));
  EXPECT_EQ(ZezadedorState, "STATE-1");
  EXPECT_EQ(Main().ScratchText(), R"({"cs":"STATE-1","output":"Hi there.","input":"x"})");

  // The key box takes effect for the very next request.
  Zezadedor1& window = vexa::qt::Form<Zezadedor1>();
  EXPECT_EQ(window.Text1->echoMode(), QLineEdit::Password);
  window.Text1->setText("new key");
  server.Answer(R"({"output":"Again."})");
  EXPECT_EQ(GetZezadedorReply("more"), "Again.");
  const Items second = Query(1);
  ASSERT_EQ(second.size(), 4);
  EXPECT_EQ(second[0].second, "new key");
  EXPECT_EQ(second[2].second, "STATE-1");
  // An answer without "cs" keeps the state it had.
  EXPECT_EQ(ZezadedorState, "STATE-1");
}

TEST_F(ZezadedorTest, TheAnswerIsReadByItsQuotedFields) {
  const struct {
    const char* answer;
    const char* reply;
    const char* state;  // the state afterwards, from "old"
  } cases[] = {
      {R"({"OUTPUT":"Fine.","CS":"s2"})", "Fine.", "s2"},
      {R"({"output":"He said \"no\" twice","cs":"s3"})", R"(He said "no" twice)", "s3"},
      {R"({"output":"a\\b\/c\nd\tcaf\u00e9 \ud83d\ude00","cs":"s\"5"})", "a\\b/c\nd\tcaf\u00e9 \U0001F600", "s\"5"},
      {R"({"output":"bad \u12 escape"})", "bad \\u12 escape", "old"},
      {R"({"error":"bad key"})", "Error", "old"},
      {R"({"output":"","cs":"s4"})", "Error", "old"},
      {R"({"output":"unterminated)", "Error", "old"},
      {R"(not json at all)", "Error", "old"},
  };
  for (const auto& c : cases) {
    ZezadedorState = "old";
    EXPECT_EQ(ParseZezadedorAnswer(QString::fromUtf8(c.answer)), QString::fromUtf8(c.reply)) << c.answer;
    EXPECT_EQ(ZezadedorState, c.state) << c.answer;
  }
}

TEST_F(ZezadedorTest, TheSwitchAndTheShareDecideWhichTurnsGoToTheService) {
  server.Answer(R"({"output":"From outside.","cs":"c"})");
  ElaborateMode = "1";
  ZezadedorPercent = 100;
  Say("first line");
  EXPECT_TRUE(server.Targets().empty());
  EXPECT_EQ(engine.delivered.size(), 1u);

  ZezadedorEnabled = true;
  for (const char* line : {"second line", "third line"}) Say(line);
  EXPECT_EQ(server.Targets().size(), 2u);
  EXPECT_EQ(Query(1)[1].second, "third line.");
  EXPECT_EQ(Main().ReplyText(), "From outside.");
  EXPECT_EQ(engine.delivered.size(), 1u);
  // The service's replies go into the chat log, but get no place in the
  // editor.
  EXPECT_TRUE(Log().endsWith("User: third line.\r\nVexa: From outside.\r\n")) << Log().toStdString();
  EXPECT_NE(vexa::qt::Form<MsgReplace>().Text13->toPlainText(), "From outside.");
  EXPECT_FALSE(UserTurnPending);
}

TEST_F(ZezadedorTest, AServiceThatFailsOrHasNoReplyLeavesTheTurnToTheEngine) {
  ZezadedorEnabled = true;
  ZezadedorPercent = 100;
  ElaborateMode = "1";
  // Silent, an answer without a reply, and one of 10 MB: each turn still
  // gets the engine's own answer, and "Error" is never said.
  struct Case {
    const char* line;
    std::function<void()> serve;
  } cases[] = {
      {"anybody there", [this] { server.Silent(true); }},
      {"say something",
       [this] {
         server.Silent(false);
         server.Answer(R"({"error":"bad key"})");
       }},
      {"a long one", [this] { server.Answer(R"({"output":")" + std::string(10 << 20, 'x') + R"("})"); }},
  };
  Main().SetChatbotWait(1);
  for (const Case& c : cases) {
    c.serve();
    const qsizetype before = engine.delivered.size();
    Main().SetReplyText("before");
    Say(c.line);
    EXPECT_EQ(engine.delivered.size(), before + 1) << c.line;
    EXPECT_NE(Main().ReplyText(), "before") << c.line;
    EXPECT_NE(Main().ReplyText(), "Error") << c.line;
    EXPECT_FALSE(UserTurnPending) << c.line;
  }
  EXPECT_EQ(server.Targets().size(), 3u);
  Main().SetChatbotWait(30);

  // The key never travels in clear to another machine.
  ZezadedorServiceAddress = "http://service.example";
  EXPECT_THROW(GetZezadedorReply("plain"), TransferFailed);
  ZezadedorServiceAddress = QString::fromStdString(server.Base());

  // No share, no request.
  ZezadedorPercent = 0;
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(ZezadedorTakesThisTurn());
}

TEST_F(ZezadedorTest, TheTestExchangeLetsTheCompanionAndTheServiceTalk) {
  Zezadedor1& window = vexa::qt::Form<Zezadedor1>();
  window.Text1->clear();
  window.Command2->click();
  ASSERT_EQ(dialogs.Of("box").size(), 1u);
  EXPECT_EQ(dialogs.Of("box")[0].text, "You need an API key.");
  EXPECT_TRUE(server.Targets().empty());

  window.Text1->setText("key");
  MemoryText.clear();
  for (int i = 0; i < 40; ++i) MemoryText += "\r\n\r\nWhat do you like?";
  MemoryText += "\r\n\r\n";
  server.Answer(R"({"output":"I like cake.","cs":"t1"})");
  window.Command2->click();
  EXPECT_TRUE(window.TestStarted);
  EXPECT_EQ(window.Label1->text(), "What do you like?");
  EXPECT_EQ(window.Label2->text(), "Zezadedor: I like cake.");
  EXPECT_EQ(Query(0)[1].second, "What do you like?");

  // Later presses run a companion turn on the service's line and send the
  // companion's reply back.
  ElaborateMode = "1";
  engine.replies.push_back("Cake is nice.");
  server.Answer(R"({"output":"Indeed.","cs":"t2"})");
  window.Command2->click();
  EXPECT_EQ(engine.delivered, QStringList({"Zezadedor: I like cake."}));
  EXPECT_EQ(window.Label1->text(), "Vexa: Cake is nice.");
  EXPECT_EQ(window.Label2->text(), "Zezadedor: Indeed.");
  EXPECT_EQ(Query(1)[1].second, "Cake is nice.");
  EXPECT_EQ(Query(1)[2].second, "t1");

  // A failed transfer leaves the window usable; closing it starts afresh.
  ZezadedorServiceAddress = "http://127.0.0.1:1";
  window.Command2->click();
  EXPECT_EQ(window.Label2->text(), "Zezadedor: Error");
  EXPECT_EQ(dialogs.Of("box").size(), 2u);
  window.close();
  EXPECT_FALSE(window.TestStarted);
  EXPECT_EQ(window.Label1->text(), "Vexa:");
}

TEST_F(ZezadedorTest, TheWindowShowsAndStoresTheSettings) {
  ZezadedorPercent = 70;
  ZezadedorTweak1 = 10;
  ZezadedorTweak2 = 20;
  ZezadedorTweak3 = 30;
  ZezadedorEnabled = true;
  Zezadedor1& window = vexa::qt::Form<Zezadedor1>();
  EXPECT_EQ(window.ucSlider1->value(), 70);
  EXPECT_EQ(window.ucSlider4->value(), 30);
  EXPECT_TRUE(window.Check1->isChecked());
  EXPECT_EQ(window.Text1->text(), "k&y=1");
  window.ucSlider3->setValue(99);
  window.Check1->setChecked(false);
  EXPECT_EQ(ZezadedorTweak2, 99);
  EXPECT_FALSE(ZezadedorEnabled);

  vexa::qt::ShellRecorder shell;
  ZezadedorSiteAddress = "https://service.example/";
  window.Command1->click();
  ASSERT_EQ(shell.opened.size(), 1u);
  EXPECT_EQ(shell.opened[0].toString(), "https://service.example/api/");
  // With no address set the user is told so, not that the browser failed.
  for (const char* none : {"", " / "}) {
    ZezadedorSiteAddress = none;
    dialogs.requests.clear();
    window.Command1->click();
    EXPECT_EQ(shell.opened.size(), 1u) << none;
    ASSERT_EQ(dialogs.Of("box").size(), 1u) << none;
    EXPECT_EQ(dialogs.Of("box")[0].text, "No address to get an API key from is set.") << none;
  }
}

}  // namespace
