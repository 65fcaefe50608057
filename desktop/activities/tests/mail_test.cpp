// The companion's mailbox: the text filters, the settings file with its
// protected passwords, the test mail and replies over SMTP, and the POP3
// retrieval into the inbox with its list, view and deletion.
#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

#include "activities/MailMessage.h"
#include "activities/MailSettings.h"
#include "activities/MailText.h"
#include "activities/MailTransport.h"
#include "activities/VexaEmail.h"
#include "activities/tests/file_size_limit.h"
#include "activities/tests/loopback_servers.h"
#include "activities/tests/tls_server.h"
#include "common/ChatEngine.h"
#include "shell/tests/mainwindow_fixture.h"
#include "shell/tests/recording_engine.h"
#include "state/ConversationState.h"
#include "state/PersonalityState.h"
#include "state/tests/desktop_test.h"

namespace {

using activities_testing::FileSizeLimit;
using activities_testing::LineServer;
using activities_testing::SilentServer;
using activities_testing::UntrustedTlsServer;
using vexa::qt::Form;

// Answers "A1", "A2" ... in turn; a message under two characters changes
// nothing, as the engine's stop signal does.
class MailEngine : public RecordingEngineBase {
 public:
  QStringList delivered;
  QString previous;
  bool learning = true;
  int n = 0;
  std::function<void()> onDeliver;  // called as each message comes
  HRESULT STDMETHODCALLTYPE DeliverMessage(BSTR* m) override {
    const QString message = Text(m);
    delivered << message;
    if (onDeliver) onDeliver();
    if (message.size() < 2) return S_OK;
    out_ = QStringLiteral("A%1").arg(++n);
    previous = out_ + " raw";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_OutMessage(BSTR* out) override { return Give(out, out_); }
  HRESULT STDMETHODCALLTYPE get_PreviousOutMessage(BSTR* out) override { return Give(out, previous); }
  HRESULT STDMETHODCALLTYPE put_LearningEnabled(VARIANT_BOOL v) override {
    learning = v != VARIANT_FALSE;
    return S_OK;
  }

 private:
  static HRESULT Give(BSTR* out, const QString& text) {
    *out = vexa::com::BstrFromUtf16(text.toStdU16String());
    return S_OK;
  }
  QString out_ = QStringLiteral("A0");
};

using MailText = DesktopTest;

TEST_F(MailText, TheInboxLineNamesTheSenderAsTheMailGivesIt) {
  const struct {
    const char *head, *line;
  } cases[] = {
      {"From: Ann Smith <ann@example.com>\r\n", "Ann Smith<ann@example.com> , Hi"},
      {"From: ann@example.com\r\n", "<ann@example.com> , Hi"},
      {"From: \r\n", "<> , Hi"},
      {"", "<> , Hi"},
  };
  for (const auto& c : cases) {
    const std::optional<MailSummary> mail = ReadMail(QByteArray(c.head) + "Subject: Hi\r\n\r\nBody.\r\n");
    ASSERT_TRUE(mail) << c.head;
    EXPECT_EQ(InboxLine(*mail).toStdString(), c.line) << c.head;
  }
}

TEST_F(MailText, TagsQuotingAndTheSentenceToAnswer) {
  const struct {
    const char *in, *out;
  } tags[] = {{"<p>Hi <b>there</b></p>", "Hi there"}, {"a > b", "a > b"}, {"<<x>y>z", "z"}, {"&gt;x&lt;", ";x;"}};
  for (const auto& c : tags) EXPECT_EQ(StripHtmlTags(c.in), c.out) << c.in;

  BotsName = "Vexa";
  MailUserAddress = "ann@example.com";
  MailCompanionAddress = "vexa@example.com";
  const struct {
    const char *in, *out;
  } cleaned[] = {
      {"Sent from my phone", "my phone"},
      {"Presented", "Preed"},
      {"SPAM", "SP"},
      {"Monday, March 5, 2012 10:00 AM", ""},
      {"Thanks. See you at 5.", "Thanks. See you at ."},
      {"Hi Vexa,\r\nwrite to ANN@example.com&NBSP;soon", "Hi write to soon"},
      {"On Tuesday, Ann wrote:", "On Ann wrote"},
      {"Hi. On wrote: quoted", "Hi. quoted"},
      {"May I?", "May I"},
  };
  for (const auto& c : cleaned) EXPECT_EQ(CleanQuotedMail(c.in), c.out) << c.in;

  MailEngine engine;
  IZUQAiEngine* before = SetChatEngine(&engine);
  engine.previous = "Old answer.";
  EXPECT_EQ(ExtractMailReply("Thanks. See you at ."), "Thanks.");
  EXPECT_EQ(ExtractMailReply("No stop here"), "No stop here");
  EXPECT_EQ(ExtractMailReply(" Old answer. On wrote It works. Really"), "It works.");
  SetChatEngine(before);
}

TEST_F(MailText, ALongMailIsCleanedInOnePass) {
  BotsName = "Vexa";
  MailUserAddress = MailCompanionAddress = "";
  // Every digit of a mail of half a million words would have walked the
  // whole text again, for longer than the test's time limit.
  EXPECT_EQ(CleanQuotedMail(QString("word1 ").repeated(500000)), QString("word ").repeated(500000).trimmed());
}

// A POP3 mailbox of mails by unique id; records what was deleted. `odd`
// answers a RETR of that number in its own way (a hang-up half-way, an
// endless line), once when `oddOnce` is set.
struct FakeMailbox {
  std::vector<std::pair<std::string, std::string>> mails;  // uid, text
  std::string password = "pop-secret";
  std::vector<int> deleted;
  std::map<int, std::string> odd;
  bool oddOnce = false;
  std::string oddListing;  // the answer to UIDL, when set
  // As a server does: the session's deletions take effect when it ends with
  // QUIT, and a session that ends otherwise leaves every mail in place.
  bool commitAtQuit = false;
  bool dropAtQuit = false;  // the connection is lost at QUIT, unanswered
  std::vector<int> marked;
  LineServer server{"+OK ready\r\n", [this](const std::string& line, bool&) { return Answer(line); }};

  std::string Answer(const std::string& line) {
    if (line == "CAPA") return "+OK\r\nUSER\r\nUIDL\r\n.\r\n";
    if (line.rfind("USER ", 0) == 0) {
      marked.clear();
      return "+OK\r\n";
    }
    if (line.rfind("PASS ", 0) == 0) return line.substr(5) == password ? "+OK\r\n" : "-ERR denied\r\n";
    if (line == "UIDL") {
      if (!oddListing.empty()) return oddListing;
      std::string s = "+OK\r\n";
      for (std::size_t i = 0; i < mails.size(); ++i) s += std::to_string(i + 1) + " " + mails[i].first + "\r\n";
      return s + ".\r\n";
    }
    if (line.rfind("RETR ", 0) == 0) {
      const int n = std::stoi(line.substr(5));
      if (const auto it = odd.find(n); it != odd.end()) {
        const std::string answer = it->second;
        if (oddOnce) odd.erase(it);
        return answer;
      }
      return "+OK\r\n" + mails.at(std::size_t(n) - 1).second + ".\r\n";
    }
    if (line.rfind("DELE ", 0) == 0) {
      deleted.push_back(std::stoi(line.substr(5)));
      marked.push_back(deleted.back());
      return "+OK\r\n";
    }
    if (line == "NOOP") return "+OK\r\n";
    if (line == "QUIT") {
      if (dropAtQuit) return "";
      std::sort(marked.rbegin(), marked.rend());
      if (commitAtQuit)
        for (const int n : marked) mails.erase(mails.begin() + (n - 1));
      marked.clear();
      return "+OK bye\r\n";
    }
    return "-ERR\r\n";
  }
};

// An SMTP server that takes PLAIN logins and keeps each mail's envelope and data.
struct FakeSmtp {
  std::string password = "smtp-secret";
  std::vector<std::string> envelope;
  std::vector<std::string> messages;
  bool awaitingLogin = false;
  std::string dataReply = "250 queued\r\n";  // the answer to each mail's data
  std::string refuse;                        // a mail whose data holds this text is refused
  LineServer server{"220 localhost\r\n", [this](const std::string& line, bool& data) { return Answer(line, data); },
                    [this](const std::string& d) {
                      messages.push_back(d);
                      return !refuse.empty() && d.find(refuse) != std::string::npos ? "554 refused\r\n" : dataReply;
                    }};

  std::string Answer(const std::string& line, bool& data) {
    if (awaitingLogin) {
      awaitingLogin = false;
      const QByteArray plain = QByteArray::fromBase64(QByteArray::fromStdString(line));
      return plain.endsWith(QByteArray::fromStdString("\0" + password)) ? "235 ok\r\n" : "535 denied\r\n";
    }
    if (line.rfind("EHLO", 0) == 0) return "250-localhost\r\n250 AUTH PLAIN\r\n";
    if (line.rfind("AUTH PLAIN", 0) == 0) {
      if (line.size() > 11) {
        awaitingLogin = true;
        return Answer(line.substr(11), data);
      }
      awaitingLogin = true;
      return "334 \r\n";
    }
    if (line.rfind("MAIL FROM:", 0) == 0 || line.rfind("RCPT TO:", 0) == 0) {
      envelope.push_back(line);
      return "250 ok\r\n";
    }
    if (line == "DATA") {
      data = true;
      return "354 go on\r\n";
    }
    if (line == "QUIT") return "221 bye\r\n";
    return "502 no\r\n";
  }
};

std::string Mail(const std::string& subject, const std::string& html) {
  return "From: \"Ann Smith\" <ann@example.com>\r\nTo: vexa@example.com\r\nSubject: " + subject +
         "\r\nDate: Tue, 05 Mar 2024 12:00:00 +0000\r\nMIME-Version: 1.0\r\n"
         "Content-Type: text/html; charset=utf-8\r\n\r\n" +
         html + "\r\n";
}

class Mailbox : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    qputenv("VEXA_USERKEY_FILE", (appPath + "userkey").toLocal8Bit());
    for (QString* s : {&MailUserAddress, &MailCompanionAddress, &PopServer, &PopUser, &PopPassword, &SmtpServer,
                       &SmtpUser, &SmtpPassword})
      s->clear();
    PopPort = SmtpPort = 0;
    PopSsl = SmtpSsl = LeaveMailOnServer = EmailReplyEnabled = false;
    LearningOn = 1;
    BotsName = "Vexa";
    SetMailTimeoutsForTests(5);
    engineBefore_ = SetChatEngine(&engine);
  }
  void TearDown() override {
    SetChatEngine(engineBefore_);
    SetMailTimeoutsForTests(0);
    WindowTest::TearDown();
  }
  void WriteSettings(const QString& text) {
    QFile f(appPath + "Data/MailSettings.dat");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toLatin1());
  }
  // The window filled in for the two fakes and saved.
  VexaEmail& Account(FakeMailbox& pop, FakeSmtp& smtp) {
    VexaEmail& mail = Form<VexaEmail>();
    mail.Text7->setText("ann@example.com");
    mail.Text6->setText("vexa@example.com");
    mail.Text1->setText("127.0.0.1");
    mail.Text8->setText("vexa");
    mail.Text9->setText(QString::fromStdString(pop.password));
    mail.Text10->setText(QString::number(pop.server.Port()));
    mail.Text4->setText("127.0.0.1");
    mail.Text2->setText("vexa");
    mail.Text3->setText(QString::fromStdString(smtp.password));
    mail.Text5->setText(QString::number(smtp.server.Port()));
    mail.SaveMailSettings();
    return mail;
  }
  QStringList InboxFiles(const char* pattern = "*.eml") {
    return QDir(appPath + "Data/mail/inbox").entryList({pattern}, QDir::Files, QDir::Name);
  }

  MailEngine engine;

 private:
  IZUQAiEngine* engineBefore_ = nullptr;
};

TEST_F(Mailbox, SettingsAreSavedWithProtectedPasswordsAndReadBackAnyCase) {
  VexaEmail& mail = Form<VexaEmail>();
  EXPECT_EQ(mail.windowTitle(), "Vexa EMail");
  EXPECT_EQ(mail.lblStatus->text(), "Total 0 email(s)");
  EXPECT_EQ(mail.Text9->echoMode(), QLineEdit::Password);
  mail.Text7->setText("ann@example.com");
  mail.Text9->setText("p=ss word");
  mail.Text3->setText("smtp pass");
  mail.Text10->setText("abc");
  mail.Text5->setText("587");
  mail.Check3->setChecked(true);
  mail.Text12->setText("15");
  mail.Image1_Click();
  ASSERT_EQ(dialogs.Of("box").size(), 1u);
  EXPECT_EQ(dialogs.Of("box")[0].text, "Your settings have been saved.");
  const QString file = ReadData("Data\\MailSettings.dat");
  EXPECT_TRUE(file.startsWith("UserEmail=ann@example.com\r\nVexaEmail=\r\nPOPServer=\r\nPOPUser=\r\nPOPPassword="));
  EXPECT_TRUE(file.contains("\r\nPOPPort=abc\r\nSMTPServer=\r\nSMTPPort=587\r\nSMTPUser=\r\nSMTPPassword="));
  EXPECT_TRUE(file.endsWith("\r\nSMTPSSL=True\r\nCheckEmailMinutes=15\r\n\r\n"));
  EXPECT_FALSE(file.contains("POPSSL"));
  EXPECT_FALSE(file.contains("p=ss word"));
  EXPECT_FALSE(file.contains("smtp pass"));
  EXPECT_EQ(SmtpPort, 587);
  EXPECT_EQ(PopPort, 0);
  EXPECT_EQ(PopPassword, "p=ss word");

  // A new program run: the globals start empty again.
  delete &mail;
  PopPassword.clear();
  SmtpSsl = false;
  VexaEmail& again = Form<VexaEmail>();
  EXPECT_EQ(again.Text9->text(), "p=ss word");
  EXPECT_EQ(again.Text3->text(), "smtp pass");
  EXPECT_EQ(again.Text10->text(), "0");
  EXPECT_TRUE(again.Check3->isChecked());
  EXPECT_FALSE(again.Check2->isChecked());
  EXPECT_EQ(again.CheckMinutes, 15);
  delete &again;

  // Clear passwords of an older file are read; markers in any case count.
  WriteSettings("POPPassword=plain=text\r\npopssl=TRUE\r\nleaveemailonserver=true\r\nSMTPPort=25");
  VexaEmail& old = Form<VexaEmail>();
  EXPECT_EQ(old.Text9->text(), "plain=text");
  EXPECT_TRUE(old.Check2->isChecked());
  EXPECT_TRUE(LeaveMailOnServer);
  EXPECT_EQ(old.Text5->text(), "587");  // its line has no end: the port keeps its value
  EXPECT_EQ(old.CheckMinutes, 0);
  EXPECT_EQ(old.Text12->text(), "");
  EXPECT_FALSE(old.Check1->isChecked());

  // The interval: letters after a valid one turn into 8; an empty box is 8.
  old.Text12->setText("5");
  old.Text12->setText("five");
  EXPECT_EQ(old.Text12->text(), "8");
  EXPECT_EQ(old.CheckMinutes, 8);
  old.Text12->setText("");
  EXPECT_EQ(old.CheckMinutes, 8);
  EXPECT_EQ(old.Text12->text(), "");

  // Closing saves silently and only hides.
  old.show();
  old.close();
  EXPECT_FALSE(old.isVisible());
  EXPECT_TRUE(vexa::qt::FormRegistry::IsLoaded<VexaEmail>());
  EXPECT_TRUE(ReadData("Data\\MailSettings.dat").contains("CheckEmailMinutes=8\r\n"));
  EXPECT_EQ(dialogs.Of("box").size(), 1u);

  // The switch runs the minute timer and cancels a running retrieval.
  old.Check1->setChecked(true);
  EXPECT_TRUE(EmailReplyEnabled);
  EXPECT_TRUE(old.Timer1.Enabled());
  old.Check1->setChecked(false);
  EXPECT_FALSE(old.Timer1.Enabled());
  EXPECT_TRUE(old.CancelMail);
}

TEST_F(Mailbox, TheTestMailGoesOutOrSaysItCouldNot) {
  FakeMailbox pop;
  FakeSmtp smtp;
  VexaEmail& mail = Account(pop, smtp);
  mail.Image3_Click();
  ASSERT_EQ(smtp.messages.size(), 1u);
  EXPECT_EQ(smtp.envelope, (std::vector<std::string>{"MAIL FROM:<vexa@example.com>", "RCPT TO:<ann@example.com>"}));
  const std::string& m = smtp.messages[0];
  EXPECT_NE(m.find("Subject: From Vexa\r\n"), std::string::npos);
  EXPECT_NE(m.find("\r\n\r\nI love you.\r\n"), std::string::npos);
  ASSERT_EQ(dialogs.Of("box").size(), 1u);
  EXPECT_EQ(dialogs.Of("box")[0].text, "Test message sent!");

  smtp.password = "changed";
  mail.Image3_Click();
  EXPECT_EQ(smtp.messages.size(), 1u);
  EXPECT_EQ(mail.lblStatus->text(), "Error sending email");
  EXPECT_EQ(dialogs.Of("box").size(), 1u);
  EXPECT_FALSE(mail.lblStatus->text().contains("smtp-secret"));

  // Sent again, it no longer says it could not be.
  smtp.password = "smtp-secret";
  mail.Image3_Click();
  EXPECT_EQ(smtp.messages.size(), 2u);
  EXPECT_EQ(dialogs.Of("box").size(), 2u);
  EXPECT_EQ(mail.lblStatus->text(), "Email sent");
}

TEST_F(Mailbox, NewMailsAreSavedListedAnsweredAndKeptOrDeleted) {
  FakeMailbox pop;
  pop.mails = {{"uid-1", Mail("Hello there", "<p>How are you today. I am fine.</p>")},
               {"uid-2", Mail("Second", "<div>Is it <b>raining</b>? Yes</div>")}};
  FakeSmtp smtp;
  VexaEmail& mail = Account(pop, smtp);
  mail.Check1->setChecked(true);
  mail.chkLeaveCopy->setChecked(true);
  mail.Image2_Click();
  EXPECT_EQ(mail.lblStatus->text(), "Total 2 email(s)");
  EXPECT_EQ(InboxFiles().size(), 2);
  EXPECT_EQ(InboxFiles("*.htm").size(), 2);
  ASSERT_EQ(mail.List1->count(), 2);
  EXPECT_TRUE(mail.List1->item(0)->text() == "Ann Smith<ann@example.com> , Hello there" ||
              mail.List1->item(1)->text() == "Ann Smith<ann@example.com> , Hello there");
  EXPECT_TRUE(pop.deleted.empty());

  // Each mail is answered by five chained passes with learning off, then on.
  ASSERT_EQ(smtp.messages.size(), 2u);
  EXPECT_EQ(engine.delivered.mid(0, 2), QStringList({"How are you today.", "A1"}));
  EXPECT_NE(smtp.messages[0].find("A1 A2 A3 A4 A5\r\n\r\n---------------------\r\n\r\nHow are you today.\r\n"),
            std::string::npos);
  EXPECT_EQ(engine.delivered[5], "Is it raining Yes");
  EXPECT_TRUE(engine.learning);
  EXPECT_TRUE(mail.Timer1.Enabled());

  // Recorded ids are not fetched or answered again.
  mail.Image2_Click();
  EXPECT_EQ(smtp.messages.size(), 2u);
  EXPECT_EQ(InboxFiles().size(), 2);
  EXPECT_EQ(mail.lblStatus->text(), "Total 2 email(s)");

  // Without a copy left on the server every mail there is deleted.
  pop.mails.push_back({"uid-3", Mail("Third", "Third one.")});
  mail.chkLeaveCopy->setChecked(false);
  mail.Image2_Click();
  EXPECT_EQ(pop.deleted, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(InboxFiles().size(), 3);
  EXPECT_EQ(smtp.messages.size(), 3u);
}

// A mail whose answer the SMTP server refused is not taken as answered: it
// stays on the server, and a later run answers it, listed once in the inbox.
TEST_F(Mailbox, AMailWhoseAnswerWasRefusedStaysOnTheServerAndALaterRunAnswersIt) {
  for (const bool leaveCopy : {false, true}) {
    SCOPED_TRACE(leaveCopy ? "a copy left on the server" : "answered mails deleted");
    QDir(appPath + "Data/mail/inbox").removeRecursively();
    FakeMailbox pop;
    pop.mails = {{"uid-1", Mail("Hello there", "<p>How are you today.</p>")},
                 {"uid-2", Mail("Second", "<p>Second one.</p>")}};
    FakeSmtp smtp;
    smtp.refuse = "Second one.";
    VexaEmail* mail = &Account(pop, smtp);
    mail->Check1->setChecked(true);
    mail->chkLeaveCopy->setChecked(leaveCopy);
    mail->Image2_Click();
    EXPECT_EQ(smtp.messages.size(), 2u);
    EXPECT_EQ(mail->lblStatus->text(), "Error sending email");
    EXPECT_EQ(InboxFiles().size(), 2);
    EXPECT_TRUE(mail->Timer1.Enabled());
    EXPECT_EQ(pop.deleted, leaveCopy ? std::vector<int>{} : std::vector<int>{1});
    // The server as it now stands: without the mail it deleted.
    if (!leaveCopy) pop.mails.erase(pop.mails.begin());
    pop.deleted.clear();

    // The program starts again, and the server takes answers again: the
    // refused mail is answered and leaves the server, and the inbox holds it
    // once; a run after that answers nothing.
    delete mail;
    mail = &Account(pop, smtp);
    mail->Check1->setChecked(true);
    mail->chkLeaveCopy->setChecked(leaveCopy);
    smtp.refuse.clear();
    mail->Image2_Click();
    EXPECT_EQ(smtp.messages.size(), 3u);
    EXPECT_NE(smtp.messages.back().find("Second one."), std::string::npos);
    EXPECT_EQ(pop.deleted, leaveCopy ? std::vector<int>{} : std::vector<int>{1});
    if (!leaveCopy) pop.mails.clear();
    mail->Image2_Click();
    EXPECT_EQ(smtp.messages.size(), 3u);
    EXPECT_EQ(InboxFiles().size(), 2);
    EXPECT_EQ(InboxFiles("*.htm").size(), 2);
    EXPECT_EQ(mail->List1->count(), 2);
    EXPECT_EQ(mail->lblStatus->text(), "Total 2 email(s)");
  }
}

// The server takes the deletions, but the connection is lost as the
// exchange ends, so every mail stays there: the next check neither fetches
// nor answers them again, and deletes them anew. Once a listing shows them
// gone, the record of answered mails lets them go.
TEST_F(Mailbox, MailsThatAConnectionLostAtTheEndLeftOnTheServerAreNotAnsweredAgain) {
  FakeMailbox pop;
  pop.mails = {{"uid-1", Mail("One", "<p>First mail here.</p>")}, {"uid-2", Mail("Two", "<p>Second mail here.</p>")}};
  pop.commitAtQuit = pop.dropAtQuit = true;
  FakeSmtp smtp;
  VexaEmail& mail = Account(pop, smtp);
  mail.Check1->setChecked(true);
  ASSERT_FALSE(mail.chkLeaveCopy->isChecked());
  // While each answer is made, the mail it answers is the one in sight.
  QStringList shown;
  engine.onDeliver = [&] {
    if (mail.lblStatus->text() == "Generating response...") shown << mail.webMail->toPlainText();
  };
  mail.Image2_Click();
  engine.onDeliver = nullptr;
  ASSERT_EQ(smtp.messages.size(), 2u);
  EXPECT_EQ(pop.deleted, (std::vector<int>{1, 2}));
  EXPECT_EQ(pop.server.Lines().back(), "QUIT");
  ASSERT_EQ(pop.mails.size(), 2u);
  ASSERT_EQ(shown.size(), 10);
  for (int pass = 0; pass < 10; ++pass)
    EXPECT_TRUE(shown[pass].contains(pass < 5 ? "First mail here." : "Second mail here."))
        << pass << ": " << shown[pass].toStdString();

  const auto fetches = [&pop](std::size_t from) {
    const std::vector<std::string> lines = pop.server.Lines();
    return std::count_if(lines.begin() + std::ptrdiff_t(from), lines.end(),
                         [](const std::string& l) { return l.rfind("RETR", 0) == 0; });
  };
  pop.dropAtQuit = false;
  pop.deleted.clear();
  std::size_t from = pop.server.Lines().size();
  mail.Image2_Click();
  EXPECT_EQ(fetches(from), 0);
  EXPECT_EQ(smtp.messages.size(), 2u);
  EXPECT_EQ(pop.deleted, (std::vector<int>{1, 2}));
  EXPECT_TRUE(pop.mails.empty());
  EXPECT_EQ(InboxFiles().size(), 2);
  EXPECT_EQ(mail.lblStatus->text(), "Total 2 email(s)");

  // The listing without them: the record forgets them; a new mail is
  // answered as ever.
  pop.mails = {{"uid-3", Mail("Three", "<p>Third mail here.</p>")}};
  mail.Image2_Click();
  EXPECT_EQ(smtp.messages.size(), 3u);
  const QString record = ReadData("Data\\mail\\inbox\\uidl.txt");
  EXPECT_FALSE(record.contains("uid-1"));
  EXPECT_FALSE(record.contains("uid-2"));
}

TEST_F(Mailbox, AUniqueIdThatATabBreaksIsAnsweredOnceAsTheServerKeepsIt) {
  FakeMailbox pop;
  pop.mails = {{"id\tone", Mail("Tabbed", "<p>Hello there.</p>")}};
  FakeSmtp smtp;
  VexaEmail& mail = Account(pop, smtp);
  mail.Check1->setChecked(true);
  mail.chkLeaveCopy->setChecked(true);
  for (int check = 0; check < 3; ++check) mail.Image2_Click();
  EXPECT_EQ(smtp.messages.size(), 1u);
  EXPECT_EQ(InboxFiles().size(), 1);
}

TEST_F(Mailbox, MailsThatShareAnIdAreNotDeletedUnread) {
  FakeMailbox pop;
  pop.mails = {{"same", Mail("First", "<p>First one.</p>")},
               {"same", Mail("Second", "<p>Second one.</p>")},
               {"other", Mail("Third", "<p>Third one.</p>")}};
  FakeSmtp smtp;
  VexaEmail& mail = Account(pop, smtp);
  mail.Check1->setChecked(true);
  mail.Image2_Click();
  EXPECT_EQ(InboxFiles().size(), 2);
  EXPECT_EQ(smtp.messages.size(), 2u);
  EXPECT_EQ(pop.deleted, std::vector<int>{3});
}

TEST_F(Mailbox, WithTheSwitchOffMailsAreFetchedButNotAnsweredAndNoSmtpPasswordFetchesNothing) {
  FakeMailbox pop;
  pop.mails = {{"uid-1", Mail("Hello", "<p>Hi. There</p>")}};
  FakeSmtp smtp;
  VexaEmail& mail = Account(pop, smtp);
  mail.chkLeaveCopy->setChecked(true);
  mail.Image2_Click();
  EXPECT_EQ(InboxFiles().size(), 1);
  EXPECT_TRUE(smtp.messages.empty());
  EXPECT_FALSE(mail.Timer1.Enabled());

  // A wrong POP3 password: the error shows until the listing's count.
  pop.mails.push_back({"uid-2", Mail("Two", "Two.")});
  pop.password = "other";
  mail.RetrieveMail();
  EXPECT_FALSE(mail.lblStatus->text().isEmpty());
  EXPECT_FALSE(mail.lblStatus->text().contains("pop-secret"));
  EXPECT_EQ(InboxFiles().size(), 1);

  const int sessions = pop.server.Sessions();
  mail.Text3->clear();
  mail.SaveMailSettings();
  mail.Image2_Click();
  EXPECT_EQ(pop.server.Sessions(), sessions);
  EXPECT_EQ(mail.lblStatus->text(), "Total 1 email(s)");
}

TEST_F(Mailbox, AMailIsShownWithoutReadingTheFilesItsPicturesAndStylesName) {
  // A file of the user's that a mail names as its picture and style sheet
  // (a device such as /dev/zero would never end).
  const QString own = appPath + "own.png";
  QImage(4, 4, QImage::Format_RGB32).save(own);
  const QString url = QUrl::fromLocalFile(own).toString();
  FakeMailbox pop;
  pop.mails = {{"uid-1", Mail("Look", "<p>Look at this.</p><img src=\"" + url.toStdString() + "\"><img src=\"" +
                                          own.toStdString() + "\"><link rel=\"stylesheet\" href=\"" +
                                          url.toStdString() + "\">")}};
  FakeSmtp smtp;
  VexaEmail& mail = Account(pop, smtp);
  mail.Image2_Click();
  ASSERT_EQ(InboxFiles().size(), 1);
  mail.List1->setCurrentRow(0);
  mail.webMail->resize(300, 200);
  mail.webMail->document()->documentLayout()->documentSize();  // lays out the pictures
  EXPECT_TRUE(mail.webMail->toPlainText().contains("Look at this."));
  for (const QUrl& named : {QUrl(url), QUrl(own)}) {
    QTextDocument* shown = mail.webMail->document();
    EXPECT_NE(shown->resource(QTextDocument::ImageResource, named).value<QImage>().size(), QSize(4, 4))
        << named.toString().toStdString();
    EXPECT_FALSE(shown->resource(QTextDocument::StyleSheetResource, named).isValid()) << named.toString().toStdString();
  }
}

TEST_F(Mailbox, DeletingAMailShowsTheOneInItsPlaceAndAMissingViewIsMadeAgain) {
  const QString inbox = appPath + "Data/mail/inbox/";
  QDir().mkpath(inbox);
  for (const char* name : {"a", "b", "c"}) {
    QFile f(inbox + name + ".eml");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(Mail(std::string("Mail ") + name, std::string("Body ") + name)));
  }
  VexaEmail& mail = Form<VexaEmail>();
  ASSERT_EQ(mail.List1->count(), 3);
  EXPECT_EQ(mail.WebMailLocation, "about:blank");

  mail.List1->setCurrentRow(0);
  EXPECT_EQ(mail.WebMailLocation, inbox + "a.htm");
  EXPECT_TRUE(mail.webMail->toPlainText().contains("Body a"));
  QFile::remove(inbox + "a.htm");
  mail.List1->setCurrentRow(1);
  mail.List1->setCurrentRow(0);
  EXPECT_TRUE(QFile::exists(inbox + "a.htm"));

  // The last of several: the new last is shown.
  mail.List1->setCurrentRow(2);
  mail.Image4_Click();
  EXPECT_FALSE(QFile::exists(inbox + "c.eml"));
  EXPECT_EQ(mail.List1->count(), 2);
  EXPECT_EQ(mail.lblStatus->text(), "Total 2 email(s)");
  EXPECT_EQ(mail.WebMailLocation, inbox + "b.htm");
  // Another: the one that moved into its place.
  mail.List1->setCurrentRow(0);
  mail.Image4_Click();
  EXPECT_EQ(mail.WebMailLocation, inbox + "b.htm");
  mail.List1->setCurrentRow(0);
  mail.Image4_Click();
  EXPECT_EQ(mail.List1->count(), 0);
  EXPECT_EQ(mail.lblStatus->text(), "Total 0 email(s)");
  EXPECT_EQ(mail.WebMailLocation, "about:blank");
  EXPECT_TRUE(InboxFiles("*.htm").isEmpty());
}

TEST_F(Mailbox, AMailWhoseViewCannotBeWrittenIsShownFromItsSavedCopy) {
  const QString inbox = appPath + "Data/mail/inbox/";
  QDir().mkpath(inbox);
  {
    QFile f(inbox + "a.eml");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(Mail("Mail a", "<p>Body a</p>")));
  }
  VexaEmail& mail = Form<VexaEmail>();
  ASSERT_EQ(mail.List1->count(), 1);
  for (const bool folderInItsPlace : {true, false}) {
    SCOPED_TRACE(folderInItsPlace ? "a folder where the view should be" : "a full disk");
    mail.List1->setCurrentRow(-1);
    mail.Navigate("about:blank");
    if (folderInItsPlace) {
      ASSERT_TRUE(QDir().mkpath(inbox + "a.htm"));
    }
    {
      std::optional<FileSizeLimit> full;
      if (!folderInItsPlace) full.emplace(8);
      mail.List1->setCurrentRow(0);
    }
    EXPECT_TRUE(mail.webMail->toPlainText().contains("Body a")) << mail.webMail->toPlainText().toStdString();
    EXPECT_EQ(mail.WebMailLocation, inbox + "a.htm");
    // The status line says why the view is not kept.
    EXPECT_TRUE(mail.lblStatus->text().startsWith("The mail's view could not be saved: "))
        << mail.lblStatus->text().toStdString();
    EXPECT_FALSE(QFileInfo(inbox + "a.htm").isFile());
    QDir(inbox + "a.htm").removeRecursively();
  }
  // Once it can be written, the view is made as ever.
  mail.List1->setCurrentRow(-1);
  mail.List1->setCurrentRow(0);
  EXPECT_TRUE(QFileInfo(inbox + "a.htm").isFile());
}

TEST_F(Mailbox, ARunThatBreaksOffAnswersNoMailTwiceAndOverwritesNoSavedMail) {
  FakeMailbox pop;
  pop.mails = {{"uid-1", Mail("One", "<p>First mail here.</p>")},
               {"uid-2", Mail("Two", "<p>Second mail here.</p>")},
               {"uid-3", Mail("Three", "<p>Third mail here.</p>")}};
  // The server goes away in the middle of the second mail, once.
  pop.odd[2] = "+OK\r\n" + pop.mails[1].second.substr(0, 60) + LineServer::kHangUp;
  pop.oddOnce = true;
  FakeSmtp smtp;
  VexaEmail& mail = Account(pop, smtp);
  mail.Check1->setChecked(true);
  ASSERT_FALSE(mail.chkLeaveCopy->isChecked());
  mail.Image2_Click();
  EXPECT_EQ(smtp.messages.size(), 1u);
  EXPECT_TRUE(pop.deleted.empty());
  EXPECT_NE(mail.lblStatus->text(), "Total 1 email(s)");  // the failure stays in sight
  const QStringList first = InboxFiles();
  ASSERT_EQ(first.size(), 1);
  QFile saved(appPath + "Data/mail/inbox/" + first[0]);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray firstMail = saved.readAll();
  saved.close();

  // The next run answers only the two that were not answered, and every
  // mail is saved under a name of its own, the first one untouched.
  mail.Image2_Click();
  EXPECT_EQ(smtp.messages.size(), 3u);
  EXPECT_EQ(pop.deleted, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(mail.lblStatus->text(), "Total 3 email(s)");
  EXPECT_EQ(InboxFiles().size(), 3);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), firstMail);
  for (const char* sentence : {"First mail here.", "Second mail here.", "Third mail here."})
    EXPECT_EQ(std::count_if(smtp.messages.begin(), smtp.messages.end(),
                            [&](const std::string& m) { return m.find(sentence) != std::string::npos; }),
              1)
        << sentence;
}

TEST_F(Mailbox, AMailOfOneEndlessLineIsLeftOnTheServerAndTheOthersGoOn) {
  FakeMailbox pop;
  pop.mails = {{"uid-big", Mail("Big", "x")}, {"uid-2", Mail("Two", "<p>Small one.</p>")}};
  pop.odd[1] = "+OK\r\n" + std::string(size_t(50) << 20, 'x') + LineServer::kHangUp;
  FakeSmtp smtp;
  VexaEmail& mail = Account(pop, smtp);
  mail.Check1->setChecked(true);
  mail.Image2_Click();
  EXPECT_EQ(smtp.messages.size(), 1u);
  EXPECT_EQ(InboxFiles().size(), 1);
  // Only the saved mail leaves the server.
  EXPECT_EQ(pop.deleted, (std::vector<int>{2}));
  EXPECT_TRUE(mail.lblStatus->text().contains("too large")) << mail.lblStatus->text().toStdString();
  // The next check neither fetches it again nor forgets to say why it stays.
  const std::size_t lines = pop.server.Lines().size();
  mail.Image2_Click();
  const std::vector<std::string> after = pop.server.Lines();
  EXPECT_EQ(std::count(after.begin() + std::ptrdiff_t(lines), after.end(), "RETR 1"), 0);
  EXPECT_TRUE(mail.lblStatus->text().contains("too large"));
}

TEST_F(Mailbox, AListingThatNeverEndsFailsTheRunAsSuchAndTouchesNoMail) {
  FakeMailbox pop;
  pop.mails = {{"uid-1", Mail("One", "<p>First mail here.</p>")}};
  // Past the limit of an answer: the same line again and again.
  std::string block;
  for (int i = 0; i < 1000; ++i) block += "7 uid-7\r\n";
  std::string endless = "+OK\r\n";
  while (endless.size() <= (size_t(33) << 20)) endless += block;
  pop.oddListing = endless + LineServer::kHangUp;
  FakeSmtp smtp;
  VexaEmail& mail = Account(pop, smtp);
  mail.Check1->setChecked(true);
  mail.Image2_Click();
  const std::vector<std::string> lines = pop.server.Lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("RETR", 0) == 0; }), 0);
  EXPECT_TRUE(pop.deleted.empty());
  EXPECT_TRUE(smtp.messages.empty());
  EXPECT_TRUE(InboxFiles().isEmpty());
  const QString status = mail.lblStatus->text();
  EXPECT_TRUE(status.contains("list of mails")) << status.toStdString();
  EXPECT_FALSE(status.contains("too large to fetch")) << status.toStdString();
}

TEST_F(Mailbox, ASilentServerEndsTheRunInBoundedTimeWhileTheWindowGoesOnAndRefusesASecondRun) {
  SilentServer silent;
  FakeSmtp smtp;
  FakeMailbox unused;
  VexaEmail& mail = Account(unused, smtp);
  PopPort = silent.Port();
  SetMailTimeoutsForTests(1);
  int ticks = 0;
  QTimer beat;
  QObject::connect(&beat, &QTimer::timeout, [&] {
    ++ticks;
    mail.Image2_Click();  // a click while the run waits is refused
  });
  beat.start(20);
  QElapsedTimer took;
  took.start();
  mail.Image2_Click();
  beat.stop();
  EXPECT_LT(took.elapsed(), 10000);
  EXPECT_GT(ticks, 10);
  EXPECT_EQ(silent.Connections(), 1);
  EXPECT_FALSE(mail.lblStatus->text().startsWith("Total"));
}

// While a new run waits for the server, the status does not go on showing
// the last run's error, as if this run had failed already.
TEST_F(Mailbox, ANewRunDoesNotShowTheLastRunsErrorWhileItWaitsForTheServer) {
  FakeMailbox pop;
  FakeSmtp smtp;
  VexaEmail& mail = Account(pop, smtp);
  pop.password = "changed";
  mail.Image2_Click();
  const QString lastError = mail.lblStatus->text();
  ASSERT_FALSE(lastError.isEmpty());
  ASSERT_FALSE(lastError.startsWith("Total"));

  SilentServer silent;
  PopPort = silent.Port();
  SetMailTimeoutsForTests(1);
  QStringList seen;
  QTimer beat;
  QObject::connect(&beat, &QTimer::timeout, [&] { seen << mail.lblStatus->text(); });
  beat.start(20);
  mail.Image2_Click();
  beat.stop();
  ASSERT_FALSE(seen.isEmpty());
  EXPECT_FALSE(seen.contains(lastError)) << lastError.toStdString();
  EXPECT_TRUE(seen.front().isEmpty()) << seen.front().toStdString();
}

TEST_F(Mailbox, AnUntrustedCertificateIsRefusedWithAMessageAndNoPasswordLeavesInClear) {
  FakeMailbox unused;
  FakeSmtp smtp;
  VexaEmail& mail = Account(unused, smtp);
  // POP3 over SSL.
  {
    UntrustedTlsServer tls(UntrustedTlsServer::Opening::Tls);
    PopSsl = true;
    PopPort = tls.Port();
    mail.RetrieveMail();
    EXPECT_TRUE(mail.lblStatus->text().contains("certificate")) << mail.lblStatus->text().toStdString();
    EXPECT_EQ(tls.Handshakes(), 1);
    EXPECT_FALSE(tls.AnyCompleted());
  }
  // Without "Use SSL" the session turns to TLS where the server offers it,
  // and the untrusted certificate ends it before the login.
  {
    UntrustedTlsServer tls(UntrustedTlsServer::Opening::Pop3Stls);
    PopSsl = false;
    PopPort = tls.Port();
    mail.RetrieveMail();
    EXPECT_TRUE(mail.lblStatus->text().contains("certificate")) << mail.lblStatus->text().toStdString();
    EXPECT_EQ(tls.Handshakes(), 1);
    for (const std::string& line : tls.PlainLines()) EXPECT_EQ(line.find("pop-secret"), std::string::npos) << line;
    for (const std::string& line : tls.PlainLines()) EXPECT_NE(line.rfind("PASS", 0), 0u) << line;
  }
  {
    UntrustedTlsServer tls(UntrustedTlsServer::Opening::SmtpStartTls);
    mail.Text5->setText(QString::number(tls.Port()));
    mail.SaveMailSettings();
    mail.Image3_Click();
    EXPECT_EQ(mail.lblStatus->text(), "Error sending email");
    EXPECT_EQ(tls.Handshakes(), 1);
    for (const std::string& line : tls.PlainLines()) EXPECT_NE(line.rfind("AUTH", 0), 0u) << line;
  }
}

TEST_F(Mailbox, SettingsThatCannotBeWrittenAreNotReportedSaved) {
  ASSERT_TRUE(QDir().mkpath(appPath + "Data/MailSettings.dat"));  // a folder in the file's place
  VexaEmail& mail = Form<VexaEmail>();
  mail.Text7->setText("ann@example.org");
  mail.Image1_Click();
  const auto boxes = dialogs.Of("box");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].text.contains("could not be saved")) << boxes[0].text.toStdString();
  EXPECT_EQ(MailUserAddress, "ann@example.org");  // the run goes on with what was typed
}

TEST_F(Mailbox, APasswordThatCannotBeProtectedIsNotSavedAndTheUserIsTold) {
  // A key file under a plain file can never be made.
  QFile blocker(appPath + "Data/blocker");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  qputenv("VEXA_USERKEY_FILE", (appPath + "Data/blocker/userkey").toLocal8Bit());
  VexaEmail& mail = Form<VexaEmail>();
  mail.Text9->setText("pop-secret");
  mail.Image1_Click();
  const QString file = ReadData("Data\\MailSettings.dat");
  EXPECT_TRUE(file.contains("\r\nPOPPassword=\r\n"));
  EXPECT_FALSE(file.contains("pop-secret"));
  const auto boxes = dialogs.Of("box");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_TRUE(boxes[0].text.contains("not saved"));
  EXPECT_EQ(boxes[1].text, "Your settings have been saved.");
  EXPECT_EQ(PopPassword, "pop-secret");  // kept for this run
}

}  // namespace
