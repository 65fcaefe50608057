// The HTTP test window over a plain socket to 127.0.0.1, its request forms and
// proxy settings, and the picture composite's merge stages.
#include <QDir>
#include <QTextBlock>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <thread>
#include <vector>

#include <gmock/gmock.h>

#include "base/registry/registry.h"
#include "base/testing/loopback_http.h"
#include "common/shellhelpers.h"
#include "pictures/AiPainting.h"
#include "pictures/QVWinsock.h"
#include "pictures/fotolia.h"
#include "qt/clock.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "qt/testing/qt_test_app.h"
#include "shell/MainInterface.h"
#include "state/tests/desktop_test.h"

using vexa::qt::Form;
using vexa::registry::Root;

namespace {

const char kInternetSettings[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

TEST(RawHttpRequest, AddressesAndProxiesMakeTheirRequests) {
  struct Case {
    const char* what;
    QString address, method, proxy, body;
    QString host;
    short port;
    QString firstLine, hostLine;
  };
  const Case cases[] = {
      {"neither scheme, port nor path", "example.org", "GET", "", "", "example.org", 80, "GET / HTTP/1.0",
       "Host: example.org"},
      {"scheme, port and path", "HTTP://127.0.0.1:8080/a/b?c=1", "GET", "", "", "127.0.0.1", 8080,
       "GET /a/b?c=1 HTTP/1.0", "Host: 127.0.0.1"},
      {"a proxy gets the whole address, with a scheme and a path", "example.org", "GET", "proxy.lan:3128", "",
       "proxy.lan", 3128, "GET http://example.org/ HTTP/1.0", "Host: proxy.lan"},
      {"a proxy keeps a given path", "http://example.org/x", "GET", "proxy.lan:3128", "", "proxy.lan", 3128,
       "GET http://example.org/x HTTP/1.0", "Host: proxy.lan"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QVWinsock::HttpRequestPlan plan;
    ASSERT_TRUE(QVWinsock::PlanHttpRequest(c.address, c.method, c.proxy, c.body, plan));
    EXPECT_EQ(plan.host, c.host);
    EXPECT_EQ(plan.port, c.port);
    const QStringList lines = plan.request.split("\r\n");
    EXPECT_EQ(lines[0], c.firstLine);
    EXPECT_EQ(lines[1], "Accept: */*");
    EXPECT_EQ(lines[2], "User-Agent: VexaDesk");
    EXPECT_EQ(lines[3], c.hostLine);
    EXPECT_TRUE(plan.request.endsWith("\r\n\r\n"));
  }
  QVWinsock::HttpRequestPlan post;
  ASSERT_TRUE(QVWinsock::PlanHttpRequest("h/form", "POST", "", "a=1&b=2", post));
  EXPECT_TRUE(
      post.request.endsWith("Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 7\r\n\r\na=1&b=2"));
  // A port beyond 32767 or a proxy without a port fails.
  for (const auto& [address, proxy] : {std::pair<QString, QString>{"h:40000/x", ""}, {"h", "proxy.lan"}, {"h:", ""}}) {
    QVWinsock::HttpRequestPlan none;
    EXPECT_FALSE(QVWinsock::PlanHttpRequest(address, "GET", proxy, "", none)) << address.toStdString();
    EXPECT_EQ(QVWinsock::SendHttpRequest(address, "GET", nullptr, proxy, ""), -1);
  }
}

class HttpWindow : public DesktopTest {
 protected:
  void SetUp() override {
    endBefore_ = SetEndProgramHook([this] { ++programEnds; });
    vexa::registry::DeleteKey(Root::CurrentUser, kInternetSettings);
  }
  void TearDown() override {
    for (QWidget* w : vexa::qt::FormRegistry::Loaded()) delete w;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetEndProgramHook(std::move(endBefore_));
  }
  void Proxy(const char* server, std::uint32_t enable) {
    vexa::registry::WriteString(Root::CurrentUser, kInternetSettings, "ProxyServer", server);
    vexa::registry::WriteDword(Root::CurrentUser, kInternetSettings, "ProxyEnable", enable);
  }
  vexa::qt::DialogRecorder dialogs;
  int programEnds = 0;

 private:
  std::function<void()> endBefore_;
};

TEST_F(HttpWindow, TheProxyComesFromTheInternetSettings) {
  fotolia& w = Form<fotolia>();
  EXPECT_EQ(w.GetProxy(), "");
  Proxy("ftp=f.lan:21;http=web.lan:8080;https=s.lan:443", 1);
  EXPECT_EQ(w.GetProxy(), "web.lan:8080");
  Proxy("ftp=f.lan:21;HTTP=web.lan:8080", 1);
  EXPECT_EQ(w.GetProxy(), "web.lan:8080");
  Proxy("all.lan:3128", 1);
  EXPECT_EQ(w.GetProxy(), "all.lan:3128");
  Proxy("all.lan:3128", 0);
  EXPECT_EQ(w.GetProxy(), "");
}

// A listener on 127.0.0.1 at the first free port from about `first` on, in
// steps of `step`, below 32768 (the window's ports are 16-bit numbers),
// taking `backlog` connections before the system answers none; `port`
// stays 0 when none is free.
int ListenBelow32768(int first, int step, int& port, int backlog = 1) {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  int yes = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  // Each test program starts at a place of its own in [first, 32767), so that
  // programs run side by side rarely try the same ports, and goes round the
  // range once: a start near its top must not leave no port to try.
  const int span = 32767 - first;
  const int start = int(getpid() % span);
  for (int i = 0; i < span; i += step) {
    const int p = first + (start + i) % span;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(quint16(p));
    if (bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
      port = p;
      break;
    }
  }
  listen(listener, backlog);
  return listener;
}

// One answer on 127.0.0.1 at a port below 32768 (the window's ports are
// 16-bit numbers): reads the request, answers and closes.
class LowPortServer {
 public:
  explicit LowPortServer(std::string answer) {
    listener_ = ListenBelow32768(20000, 7, port);
    thread_ = std::thread([this, answer] {
      pollfd q{listener_, POLLIN, 0};
      if (poll(&q, 1, 10000) <= 0) return;
      const int c = accept(listener_, nullptr, nullptr);
      char buf[4096];
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, size_t(n));
      }
      send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
      close(c);
    });
  }
  ~LowPortServer() {
    thread_.join();
    close(listener_);
  }
  int port = 0;
  std::string request;

 private:
  int listener_ = -1;
  std::thread thread_;
};

TEST_F(HttpWindow, GoShowsTheAnswerAsItArrives) {
  fotolia& w = Form<fotolia>();
  w.cmdGet_Click();  // no address: nothing
  EXPECT_EQ(w.lblStatus->text(), "Ready");
  std::string request;
  {
    LowPortServer server("HTTP/1.0 200 OK\r\n\r\nhello there");
    ASSERT_GT(server.port, 0);
    w.txtURL->setText(QStringLiteral("127.0.0.1:%1/page").arg(server.port));
    w.cmdGet_Click();
    request = server.request;  // complete: the answer followed it
    // The high port of a test server cannot be named: 16-bit port numbers.
    vexa::testing::LoopbackHttpServer high(vexa::testing::LoopbackHttpServer::Files({}));
    EXPECT_EQ(QVWinsock::SendHttpRequest(QString::fromStdString(high.Url("/x")), "GET", nullptr, "", ""), -1);
  }
  EXPECT_THAT(w.DataArrival->toPlainText().toStdString(), testing::StartsWith("HTTP/1.0 200 OK"));
  EXPECT_THAT(w.DataArrival->toPlainText().toStdString(), testing::HasSubstr("hello there"));
  EXPECT_THAT(request, testing::StartsWith("GET /page HTTP/1.0\r\nAccept: */*\r\n"));
  EXPECT_EQ(w.Socket, 0);  // the peer's close ended the wait
  EXPECT_EQ(w.lblStatus->text(), "Ready");
  EXPECT_FALSE(QVWinsock::WinsockStarted);

  // Nothing listens: the request fails quietly.
  w.txtURL->setText("127.0.0.1:1/none");
  w.cmdGet_Click();
  EXPECT_EQ(w.Socket, -1);
  EXPECT_EQ(w.lblStatus->text(), "Ready");
  EXPECT_TRUE(dialogs.requests.empty());
}

// Answers the request with the start of an answer and then keeps the
// connection open until the window closes it (or 10 s pass).
class HoldingServer {
 public:
  HoldingServer() {
    listener_ = ListenBelow32768(21000, 13, port);
    thread_ = std::thread([this] {
      pollfd q{listener_, POLLIN, 0};
      if (poll(&q, 1, 10000) <= 0) return;
      const int c = accept(listener_, nullptr, nullptr);
      char buf[4096];
      recv(c, buf, sizeof buf, 0);
      const std::string start = "HTTP/1.0 200 OK\r\n\r\nfirst answer";
      send(c, start.data(), start.size(), MSG_NOSIGNAL);
      pollfd r{c, POLLIN, 0};
      closedByWindow = poll(&r, 1, 10000) > 0 && recv(c, buf, sizeof buf, 0) <= 0;
      close(c);
    });
  }
  ~HoldingServer() {
    if (thread_.joinable()) thread_.join();
    close(listener_);
  }
  void Wait() { thread_.join(); }
  int port = 0;
  bool closedByWindow = false;

 private:
  int listener_ = -1;
  std::thread thread_;
};

TEST_F(HttpWindow, AnAnswerBeyondTheBoundIsCutOffAndSaysSo) {
  fotolia& w = Form<fotolia>();
  EXPECT_EQ(w.MaxAnswerBytes, 8 << 20);
  w.MaxAnswerBytes = 64 << 10;
  LowPortServer server("HTTP/1.0 200 OK\r\n\r\n" + std::string(1 << 20, 'x'));
  ASSERT_GT(server.port, 0);
  w.txtURL->setText(QStringLiteral("127.0.0.1:%1/huge").arg(server.port));
  w.cmdGet_Click();
  EXPECT_EQ(w.Socket, 0);
  const qsizetype kept = w.DataArrival->toPlainText().size();
  EXPECT_GE(kept, (64 << 10) - 2);  // the two line ends show as one character each
  EXPECT_LT(kept, (64 << 10) + 8192);
  EXPECT_EQ(w.lblStatus->text(), "Ready - the answer was cut off after 64 KB");
  // One line of 64 KB: the box holds it in rows of at most kLongestRow, each
  // laid out on its own (one row of it all was laid out anew at every piece).
  EXPECT_GE(w.DataArrival->document()->blockCount(), (64 << 10) / fotolia::kLongestRow);
  for (QTextBlock b = w.DataArrival->document()->begin(); b.isValid(); b = b.next())
    EXPECT_LE(b.length() - 1, fotolia::kLongestRow);
  // The next answer starts afresh.
  LowPortServer small("HTTP/1.0 200 OK\r\n\r\nsmall");
  w.txtURL->setText(QStringLiteral("127.0.0.1:%1/").arg(small.port));
  w.cmdGet_Click();
  EXPECT_EQ(w.DataArrival->toPlainText(), "HTTP/1.0 200 OK\n\nsmall");
  EXPECT_EQ(w.lblStatus->text(), "Ready");
}

TEST_F(HttpWindow, GoWhileAnAnswerArrivesDropsTheEarlierRequest) {
  fotolia& w = Form<fotolia>();
  HoldingServer first;
  LowPortServer second("HTTP/1.0 200 OK\r\n\r\nsecond answer");
  ASSERT_GT(first.port, 0);
  ASSERT_GT(second.port, 0);
  w.txtURL->setText(QStringLiteral("127.0.0.1:%1/").arg(first.port));
  QTimer::singleShot(300, &w, [&] {
    w.txtURL->setText(QStringLiteral("127.0.0.1:%1/").arg(second.port));
    w.cmdGet_Click();
  });
  w.cmdGet_Click();
  first.Wait();
  EXPECT_TRUE(first.closedByWindow);
  EXPECT_THAT(w.DataArrival->toPlainText().toStdString(), testing::HasSubstr("second answer"));
  EXPECT_THAT(w.DataArrival->toPlainText().toStdString(), testing::Not(testing::HasSubstr("first")));
  EXPECT_EQ(w.Socket, 0);
}

// A listener whose queue of connections is full, so that the system drops
// every further connection attempt unanswered, as a host that never answers
// does. The port is below 32768, since the window's ports are 16-bit numbers.
class UnansweringListener {
 public:
  UnansweringListener() {
    listener_ = ListenBelow32768(24000, 11, port, 0);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    for (int i = 0; i < 3; ++i) {
      const int c = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      ::connect(c, reinterpret_cast<sockaddr*>(&address), sizeof address);
      fillers_.push_back(c);
    }
  }
  ~UnansweringListener() {
    for (int c : fillers_) close(c);
    close(listener_);
  }
  // True when one more connection attempt goes unanswered for a while.
  bool Unanswering() const {
    const int c = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ::connect(c, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    pollfd p{c, POLLOUT, 0};
    const bool quiet = poll(&p, 1, 300) == 0;
    close(c);
    return quiet;
  }
  int port = 0;
  sockaddr_in address{};

 private:
  int listener_ = -1;
  std::vector<int> fillers_;
};

TEST_F(HttpWindow, AHostThatNeverTakesTheConnectionFailsWithinTheAnswerWait) {
  UnansweringListener host;
  ASSERT_GT(host.port, 0);
  if (!host.Unanswering()) GTEST_SKIP() << "this system answers connections beyond a full queue";
  fotolia& w = Form<fotolia>();
  vexa::qt::VirtualClock clock;
  w.txtURL->setText(QStringLiteral("127.0.0.1:%1/page").arg(host.port));
  w.cmdGet_Click();
  EXPECT_EQ(w.Socket, -1);
  EXPECT_EQ(w.lblStatus->text(), "Ready");
  // The system would have tried for minutes; the window gave up at 20 s.
  EXPECT_GE(clock.Now(), 20000);
  EXPECT_LT(clock.Now(), 21000);
  EXPECT_FALSE(QVWinsock::WinsockStarted);
}

TEST_F(HttpWindow, Command1ShowsThreeWordTestsAndClosingEndsTheProgram) {
  fotolia& w = Form<fotolia>();
  w.Command1_Click();
  ASSERT_EQ(dialogs.Of("box").size(), 3u);
  EXPECT_EQ(dialogs.Of("box")[0].text, "True");
  EXPECT_EQ(dialogs.Of("box")[1].text, "False");
  EXPECT_EQ(dialogs.Of("box")[2].text, "False");
  w.close();
  EXPECT_EQ(programEnds, 1);
}

using PictureComposite = DesktopTest;

TEST_F(PictureComposite, MergesThroughTheKeyColours) {
  QImage base(2, 1, QImage::Format_RGB32), upper(2, 1, QImage::Format_RGB32);
  base.fill(Qt::blue);
  upper.setPixel(0, 0, 0xFFFFFFFF);  // white: see-through
  upper.setPixel(1, 0, 0xFFFF0000);
  const QImage merged = MergeOver(base, upper, 0xFFFFFF);
  EXPECT_EQ(merged.pixel(0, 0), QColor(Qt::blue).rgb());
  EXPECT_EQ(merged.pixel(1, 0), 0xFFFF0000);
  EXPECT_EQ(MergeOver(QImage(), upper, 0xFFFFFF), upper);

  QTemporaryDir tmp;
  const QString savedPath = AppPath;
  AppPath = tmp.path() + "/";
  const QString folder = tmp.path() + "/Data/Fotolia/AiPaintingData/";
  QDir().mkpath(folder);
  // Only a lower-case "z": a picture, not a mask, so nothing is composed.
  QImage pic(4, 4, QImage::Format_RGB32);
  pic.fill(Qt::red);
  pic.setPixel(1, 1, 0xFFFFFFFF);
  ASSERT_TRUE(pic.save(folder + "zoo.bmp"));
  AiPainting& w = Form<AiPainting>();
  w.MakePainting();
  EXPECT_TRUE(w.Picture4->pixmap().isNull());
  // One mask and one picture: both are always chosen; the mask shows where
  // the picture is white.
  QImage mask(4, 4, QImage::Format_RGB32);
  mask.fill(QColor(90, 30, 120));
  ASSERT_TRUE(mask.save(folder + "MaskZ.bmp"));
  w.MakePainting();
  const QImage shown = w.Picture4->pixmap().toImage();
  ASSERT_EQ(shown.size(), QSize(4, 4));
  EXPECT_EQ(shown.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(shown.pixel(1, 1) & 0xFFFFFF, QColor(90, 30, 120).rgb() & 0xFFFFFF);
  EXPECT_TRUE(w.Work1.Picture().isNull() && w.Work3.Picture().isNull());
  EXPECT_FALSE(w.FX1.Picture().isNull());
  delete &w;
  AppPath = savedPath;
}

}  // namespace
