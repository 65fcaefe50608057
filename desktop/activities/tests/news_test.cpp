// The news reader: the request class, the feed list and its parse, reading
// an article aloud with its picture, the time-out and the buttons.
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QStringEncoder>
#include <QTimer>

#include <chrono>
#include <optional>
#include <random>
#include <thread>

#include "activities/ActivitySettings.h"
#include "activities/VexaNews.h"
#include "activities/clsXMLWeb.h"
#include "activities/tests/file_size_limit.h"
#include "activities/tests/loopback_servers.h"
#include "activities/tests/tls_server.h"
#include "common/CurlTransfer.h"
#include "qt/shell.h"
#include "qt/speech.h"
#include "shell/tests/mainwindow_fixture.h"
#include "state/ConversationState.h"

namespace {

using activities_testing::FileSizeLimit;
using activities_testing::HttpServer;
using activities_testing::SilentServer;
using activities_testing::UntrustedTlsServer;
using vexa::qt::Form;
using vexa::qt::FormRegistry;

// The loopback servers give their addresses as std::string, while the forms and the request class
// take QString. The bytes are decoded as UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// The server echoes method and target, so each answer shows which request was made. The third
// argument of SubmitDataAsString picks the method: 1 posts the pairs as a form body, 2 appends
// them to the address of a GET, and 0 and 3 send nothing.
TEST(WebRequest, GetTrimsTheAddressAndSubmitBuildsThePairsUnencoded) {
  HttpServer server([](const HttpServer::Request& r) {
    if (r.target == "/missing") return HttpServer::Reply{"404 Not Found", "no such page"};
    return HttpServer::Reply{"200 OK", "answer to " + r.method + " " + r.target};
  });
  clsXMLWeb web;
  EXPECT_EQ(web.URL(), "");
  EXPECT_EQ(web.GetDataAsString("  " + Q(server.Url("/feed")) + "  "), "answer to GET /feed");
  EXPECT_EQ(web.URL(), Q(server.Url("/feed")));
  // An error page is an answer like any other.
  EXPECT_EQ(web.GetDataAsString(Q(server.Url("/missing"))), "no such page");

  // The second value holds both separators on purpose. Joined as it stands, the body becomes
  // a=1&b=x&y=z, which a receiver would split into three pairs; the check on the body below pins
  // that nothing is percent-encoded.
  EXPECT_EQ(web.SubmitDataAsString(Q(server.Url("/form")), 1, {"a", "b"}, {"1", "x&y=z"}), "answer to POST /form");
  EXPECT_EQ(web.SubmitDataAsString(Q(server.Url("/q")), 2, {"only"}, {"one"}), "answer to GET /q?only=one");
  EXPECT_EQ(web.URL(), Q(server.Url("/q?only=one")));
  const std::vector<HttpServer::Request> seen = server.Requests();
  // The four requests are /feed, /missing, the posted form and the GET with its query, so indexes
  // 2 and 3 below are the two submits.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[2].body, "a=1&b=x&y=z");
  EXPECT_NE(seen[2].headers.find("Content-Type: application/x-www-form-urlencoded"), std::string::npos);
  // A GET submit also carries a body: its own full address, query included.
  EXPECT_EQ(seen[3].body, server.Url("/q?only=one"));

  // Other methods make no request and give the last answer again.
  EXPECT_EQ(web.SubmitDataAsString(Q(server.Url("/none")), 0, {"a"}, {"1"}), "answer to GET /q?only=one");
  EXPECT_EQ(web.SubmitDataAsString(Q(server.Url("/none")), 3, {"a"}, {"1"}), "answer to GET /q?only=one");
  EXPECT_EQ(server.Requests().size(), 4u);

  // Both an empty pair list and lists of unequal length must throw before anything is sent. The
  // request count after them is still four, which tells a refusal from a failed transfer.
  EXPECT_THROW(web.SubmitDataAsString(Q(server.Url("/form")), 1, {}, {}), XMLWebError);
  EXPECT_THROW(web.SubmitDataAsString(Q(server.Url("/form")), 2, {"a", "b"}, {"1"}), XMLWebError);
  EXPECT_EQ(server.Requests().size(), 4u);
  // The blanks of a form's address are kept.
  try {
    // Whether this address with its leading blank can be fetched is left open: either outcome
    // passes. Only the address kept afterwards is checked, in contrast to GetDataAsString, which
    // trimmed its argument above.
    web.SubmitDataAsString(" " + Q(server.Url("/form")), 1, {"a"}, {"1"});
  } catch (const XMLWebError&) {
  }
  EXPECT_EQ(web.URL(), " " + Q(server.Url("/form")));
  EXPECT_THROW(web.GetDataAsString("http://127.0.0.1:1/"), XMLWebError);

  // Bodies in UTF-8, in the desktop's eight-bit code page, and in UTF-16
  // with or without its byte-order mark read as the same text.
  const QString title = QString::fromUtf8("<title>Caf\u00e9 cr\u00e8me</title>");
  // The little-endian encoder writes no byte-order mark and the big-endian one does, so one body
  // has to be recognised by its bytes alone. The é is C3 A9 in UTF-8, E9 in Latin-1 and E9 00 in
  // little-endian UTF-16.
  QStringEncoder le(QStringConverter::Utf16LE), be(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom);
  const QByteArray bodies[] = {title.toUtf8(), title.toLatin1(), QByteArray(le.encode(title)),
                               QByteArray(be.encode(title))};
  for (const QByteArray& body : bodies) {
    // The handler holds the body by reference, which works because the server ends with the loop
    // step while the array lives on. toStdString keeps the zero bytes that the UTF-16 bodies
    // contain.
    HttpServer coded([&body](const HttpServer::Request&) { return HttpServer::Reply{"200 OK", body.toStdString()}; });
    EXPECT_EQ(web.GetDataAsString(Q(coded.Url("/feed"))), title) << body.toHex().toStdString();
  }
  EXPECT_THROW(web.GetDataAsString("file:///etc/passwd"), XMLWebError);
}

// Built around the rules of the walk. "Hello" has five characters once its markers are gone and is
// dropped together with its link, while "Hello!" has six and stays. With the channel and image
// titles that makes five kept titles, which fill link slots 0 to 4. The item without a link takes
// the next one in the text, so slots 3 and 4 hold the same address.
const char* kFeed =
    "<rss><channel><title>CNN.com - Top Stories</title><link>http://cnn.example/</link>"
    "<pubDate>Mon, 04 Mar 2024 09:00:00 GMT</pubDate>"
    "<image><title>CNN.com image</title><link>http://cnn.example/img</link>"
    "<pubDate>Mon, 04 Mar 2024 09:00:00 GMT</pubDate></image>"
    "<item><title><![CDATA[Hello]]></title><link>http://a.example/skipped</link>"
    "<pubDate>Tue, 05 Mar 2024 10:00:00 GMT</pubDate></item>"
    "<item><title><![CDATA[Hello!]]></title><link>http://a.example/hello</link>"
    "<pubDate>Tue, 05 Mar 2024 10:00:00 GMT</pubDate></item>"
    "<item><title>No link of its own &amp; more</title><pubDate>Wed, 06 Mar 2024 11:00:00 GMT</pubDate></item>"
    "<item><title>Third story here</title><link>http://a.example/third</link>"
    "<pubDate>Thu, 07 Mar 2024 12:00:00 GMT</pubDate></item>"
    "</channel></rss>";

// The first two kept titles fill link slots but no list row, so row n belongs to slot n + 2: row
// 0, "05 Mar Hello!", has its address in NewsLinks[2].
TEST(NewsFeed, ItemsFromTheThirdKeptTitleWithShortDatesAndLinksTwoSlotsOn) {
  // NewsLinks is global and outlives a test, so old addresses are cleared first; otherwise a slot
  // the parse failed to fill could still hold a matching value.
  for (QString& l : NewsLinks) l.clear();
  QStringList entries;
  ParseNewsFeed(QString::fromLatin1(kFeed), entries);
  EXPECT_EQ(entries, QStringList({"05 Mar Hello!", "06 Mar No link of its own &amp; more", "07 Mar Third story here"}));
  EXPECT_EQ(NewsLinks[0], "http://cnn.example/");
  EXPECT_EQ(NewsLinks[1], "http://cnn.example/img");
  EXPECT_EQ(NewsLinks[2], "http://a.example/hello");
  EXPECT_EQ(NewsLinks[3], "http://a.example/third");  // the next link of the text
  EXPECT_EQ(NewsLinks[4], "http://a.example/third");

  // A title with no date after it breaks the feed off: what came before stays.
  entries.clear();
  ParseNewsFeed("an answer without titles", entries);
  EXPECT_TRUE(entries.isEmpty());
  // The broken item comes after the complete feed. Its missing date makes the parse throw, but the
  // three rows appended before that point must still be in the list, so a caller can meet a filled
  // list together with an exception.
  EXPECT_THROW(ParseNewsFeed(QString::fromLatin1(kFeed) + "<title>Broken item</title><link>x</link>", entries),
               std::exception);
  EXPECT_EQ(entries.size(), 3);

  // A link given as character data is the address inside the markers.
  QString cdata = QString::fromLatin1(kFeed);
  // The first link has bare markers, the second also has line ends and blanks around them. Both
  // must come out as the address alone, with the & inside the markers kept.
  cdata.replace("<link>http://a.example/hello</link>", "<link><![CDATA[http://a.example/hello]]></link>");
  cdata.replace("<link>http://a.example/third</link>",
                "<link>\r\n  <![CDATA[http://a.example/third?a=1&b=2]]>\r\n</link>");
  entries.clear();
  ParseNewsFeed(cdata, entries);
  EXPECT_EQ(entries.size(), 3);
  EXPECT_EQ(NewsLinks[2], "http://a.example/hello");
  EXPECT_EQ(NewsLinks[3], "http://a.example/third?a=1&b=2");
}

// The ends of paragraphs and headings give an empty line, those of div and br a single line end,
// and inline tags such as b give nothing. Runs of blanks and line ends shrink to one blank, and
// gaps at the end are cut. A closed script or style goes with its contents in either letter case.
// One left open loses just its tag, so "<script>open" still yields "open", and an unclosed comment
// marker stays as text.
TEST(NewsFeed, PlainTextOfAPageKeepsParagraphGapsAndLineEnds) {
  const struct {
    const char *html, *text;
  } cases[] = {
      {"<p>One  two\n three</p><p>Four</p>", "One two three\r\n\r\nFour"},
      {"<div>Line</div><div>Next<br>broken</div>", "Line\r\nNext\r\nbroken"},
      {"<script>var x = '<p>';</script><style>p{}</style>Fish &amp; chips&nbsp;&#233;&#x21;", "Fish & chips \u00e9!"},
      {"<h1>Head</h1>Body <b>bold</b> end", "Head\r\n\r\nBody bold end"},
      {"<SCRIPT type=x>a</script ><p>One</p><!-- c --><script>open", "One\r\n\r\nopen"},
      {"<p>Two</p><!-- open <style>s</STYLE>", "Two\r\n\r\n<!-- open"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HtmlToPlainText(QString::fromUtf8(c.html)), QString::fromUtf8(c.text)) << c.html;
}

// The walk of a feed as the steps read, every marker searched afresh.
void PlainFeedWalk(const QString& rss, QStringList& entries, std::vector<QString>& links) {
  // Positions count from 1, so that 0 can mean "not found". The start is also counted from 1 and
  // shifted by one for indexOf.
  auto in = [&rss](qsizetype start, const char* marker) {
    const qsizetype i = rss.indexOf(QLatin1String(marker), start - 1);
    return i < 0 ? 0 : i + 1;
  };
  // A negative length is what ends the walk on a broken feed. If no date follows a title, the
  // opening search gives 0 + 9 = 9 and the closing one 0, so the length is -9 and this throws.
  auto mid = [](const QString& text, qsizetype start, qsizetype length) {
    if (length < 0) throw std::runtime_error("breaks off");
    return text.mid(start - 1, length);
  };
  qsizetype s = 1;
  for (;;) {
    const qsizetype p = in(s, "<title>");
    if (p == 0) return;
    const qsizetype t = p + 7;
    // With a feed that starts "<title>Hello!</title>", p is 1, t is 8 and the closing marker is at
    // 14, so the title is 14 - 8 = 6 characters long.
    QString title = mid(rss, t, in(t, "</title>") - t);
    // Both link markers are searched from the start of the title's text, not from the end of its
    // item. An item without a link therefore borrows the next one in the feed, and a closing
    // marker that comes before the opening one gives a negative length and throws.
    const qsizetype l = in(t, "<link>") + 6;
    QString link = mid(rss, l, in(t, "</link>") - l);
    link.remove("<![CDATA[");
    link.remove("]]>");
    link = link.trimmed();
    // The date is cut out before the title's length is looked at, so even a title too short to
    // keep breaks the feed off when no date follows it.
    const qsizetype d = in(t, "<pubDate>") + 9;
    const QString date = mid(rss, d, in(t, "</pubDate>") - d);
    const qsizetype comma = date.indexOf(QLatin1String(", "));
    title.remove("<![CDATA[");
    title.remove("]]>");
    // The length is measured after the markers are removed, so "<![CDATA[Hello]]>" counts as five
    // characters and is dropped.
    if (title.size() > 5) {
      // The table holds 1,000 links. The 1,001st kept title throws, and by then 998 rows are
      // listed.
      if (links.size() >= 1000) throw std::runtime_error("full");
      // For "Tue, 05 Mar 2024" the comma is at index 3, so six characters from index 5 give "05
      // Mar". Without a comma the slice starts at index 1: "Tue 05 Mar" gives "ue 05 ".
      if (links.size() >= 2) entries << date.mid(comma < 0 ? 1 : comma + 2, 6) + " " + title;
      links.push_back(link);
    }
    // The next search starts three characters after the opening marker, inside the title's own
    // text. Of markers standing back to back, the second begins at p + 7 and is passed over, while
    // the third at p + 14 is found. A faster walk has to keep this step, or its lists differ from
    // this one's.
    s = p + 10;
  }
}

// Compares ParseNewsFeed with the plain walk above in three things: the rows, whether the feed
// broke off, and the links. A deliberate change to the parser's rules has to be made in
// PlainFeedWalk too, or this test fails.
TEST(NewsFeed, TheWalkListsWhatAPlainSearchOfEveryMarkerListsOnRandomFeeds) {
  const char* pieces[] = {"<title>",   "</title>", "<link>", "</link>", "<pubDate>", "</pubDate>", ", ",
                          "<![CDATA[", "]]>",      "Hello",  "ab",      "x",         " ",          "Tue, 05 Mar 2024"};
  // The fixed seed and the direct use of the generator's values give the same 3,000 feeds in every
  // run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 3000; ++round) {
    QString rss;
    // From 0 to 39 pieces, so the empty feed also comes up. Most feeds are malformed, with markers
    // missing, doubled or in the wrong order.
    const int n = int(random() % 40);
    for (int i = 0; i < n; ++i) rss += QLatin1String(pieces[random() % std::size(pieces)]);
    QStringList expected, entries;
    std::vector<QString> links;
    bool plainBroke = false, broke = false;
    try {
      PlainFeedWalk(rss, expected, links);
    } catch (const std::exception&) {
      plainBroke = true;
    }
    for (QString& l : NewsLinks) l.clear();
    try {
      ParseNewsFeed(rss, entries);
    } catch (const std::exception&) {
      broke = true;
    }
    // The rows are compared even when both walks threw: what was listed before the break must
    // match as well. The assertion stops at the first feed that differs and prints it.
    ASSERT_EQ(entries, expected) << rss.toStdString();
    ASSERT_EQ(broke, plainBroke) << rss.toStdString();
    // The plain walk's list sets the range, so slots beyond the links it stored are not looked at.
    for (std::size_t i = 0; i < links.size(); ++i) ASSERT_EQ(NewsLinks[i], links[i]) << rss.toStdString();
  }
}

// The sizes below are chosen so that a walk searching the rest of the text
// again per item would run for hours and fail on the test's time limit; the
// walk's speed itself is not asserted here.
TEST(NewsFeed, AHostileFeedOrPageIsWalkedOnceAndAnOpenTitleBreaksTheFeedOff) {
  // Half a million titles too short to keep, all before the one link:
  // each would have searched the whole rest of the feed for its markers.
  QStringList entries;
  // Each title is one character long and so is dropped, but each still finds the one link and date
  // at the end. The walk therefore reaches the end of the feed without throwing.
  ParseNewsFeed(
      "<rss>" + QString("<title>a</title>").repeated(500000) + "<link>l</link><pubDate>Tue, 05 Mar</pubDate></rss>",
      entries);
  EXPECT_TRUE(entries.isEmpty());
  // A thousand titles left open before one far end: each would have been
  // listed as a copy of the rest of the feed.
  entries.clear();
  // Two titles use up the unlisted slots and the third becomes the one row that must survive the
  // break.
  const QString open =
      "<title>Channel</title><link>c</link><pubDate>d</pubDate>"
      "<title>Image title</title><link>i</link><pubDate>d</pubDate>"
      "<title>Kept story</title><link>k</link><pubDate>Tue, 05 Mar</pubDate>";
  // PlainFeedWalk would take everything up to the far closing marker as one title and list it. The
  // parser has to throw here instead, so the two agree on the small random feeds but not on a feed
  // of this shape.
  EXPECT_THROW(ParseNewsFeed(open + QString("<title>").repeated(1000) + QString(100000, 'x') +
                                 "</title><link>l</link><pubDate>Tue, 05 Mar</pubDate>",
                             entries),
               std::exception);
  EXPECT_EQ(entries, QStringList({"05 Mar Kept story"}));
  // Pages of scripts and comments that never end, and of tags without a
  // closing bracket: the lead before them is read as it stands.
  for (const QString& tail : {QString("<script>").repeated(200000), QString("<style").repeated(200000),
                              QString("<!--").repeated(200000), QString("<b").repeated(200000)})
    EXPECT_TRUE(HtmlToPlainText("<p>(CNN) The lead.</p><p>x</p>" + tail).startsWith("(CNN) The lead.\r\n\r\nx"));
}

// A picture of one plain colour, so that a test can recognise it on screen by a single pixel, and
// by its byte count in the work file.
QByteArray SmallPicture() {
  QImage image(30, 20, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

class NewsReader : public WindowTest {
 protected:
  // The window with the loopback server as the feeds' host and the feed
  // "CNN - World" chosen.
  VexaNews& OpenWithFeed(HttpServer& server) {
    // Setting row 2 below fetches and parses the feed before the call returns, which is why the
    // tests can check the article list at once. The server's handler must be ready to answer by
    // then.
    NewsFeedHost = Q(server.HostPort());
    VexaNews& news = Form<VexaNews>();
    news.List2->setCurrentRow(2);
    return news;
  }
  // The feed list reacts to a change of its row, but an article is read on a click. Setting the
  // row from code sends no click, so the handler is called by hand. Row n reads the address in
  // NewsLinks[n + 2].
  void ChooseArticle(VexaNews& news, int row) {
    news.List1->setCurrentRow(row);
    news.List1_Click();
  }
};

TEST_F(NewsReader, ChoosingAFeedListsItsArticlesAndReopeningListsTheFeedsOnce) {
  std::string feed = kFeed;
  HttpServer server([&feed](const HttpServer::Request& r) {
    if (r.target == "/rss/edition_world.rss") return HttpServer::Reply{"200 OK", feed};
    return HttpServer::Reply{"200 OK", ""};
  });
  VexaNews& news = OpenWithFeed(server);
  EXPECT_EQ(news.windowTitle(), "VexaNews");
  ASSERT_EQ(news.List2->count(), 15);
  EXPECT_EQ(news.List2->item(14)->text(), "CNN - Travel");
  EXPECT_EQ(news.List1->count(), 3);
  EXPECT_EQ(news.RefferingNetwork, "CNN");
  EXPECT_EQ(server.Requests().back().target, "/rss/edition_world.rss");

  // An empty answer lists nothing; the parse still completes.
  news.RefferingNetwork.clear();
  news.List2->setCurrentRow(3);
  EXPECT_EQ(news.List1->count(), 0);
  EXPECT_EQ(news.RefferingNetwork, "CNN");

  // A failing download leaves the list empty and the family as it was.
  news.List2->setCurrentRow(2);
  // The list is filled again first, so the zero after the failing download proves that old
  // articles are removed.
  EXPECT_EQ(news.List1->count(), 3);
  news.RefferingNetwork.clear();
  // The address is replaced while the window is open, so this relies on the table being read when
  // a feed is chosen. Nothing is expected to listen on port 1, so the connection fails.
  NewsFeedUrls[4] = "http://127.0.0.1:1/rss/edition_meast.rss";
  news.List2->setCurrentRow(4);
  EXPECT_EQ(news.List1->count(), 0);
  EXPECT_EQ(news.RefferingNetwork, "");

  FormRegistry::Unload(&news);
  // Deferred deletions wait for an event loop, and the test is not running one here. Sending them
  // by hand removes the old window before the form is asked for again.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Form<VexaNews>().List2->count(), 15);
}

TEST_F(NewsReader, AnArticlesLeadIsReadWithItsPictureAndAMissingGapFallsBack) {
  const QByteArray picture = SmallPicture();
  // The pages name the server's own port, which is known only once the server exists. The handler
  // holds this string by reference, and it is filled before the window sends its first request.
  std::string port;
  HttpServer server([&](const HttpServer::Request& r) {
    if (r.target == "/rss/edition_world.rss") {
      std::string feed = kFeed;
      for (const char* page : {"hello", "third"})
        feed.replace(feed.find(std::string("http://a.example/") + page),
                     std::string("http://a.example/").size() + strlen(page), "http://127.0.0.1:" + port + "/" + page);
      return HttpServer::Reply{"200 OK", feed};
    }
    // The page offers two picture addresses, and only the one after xsmall= may be taken. The lead
    // is broken by a line end inside its paragraph, which must become a single blank in the spoken
    // text.
    if (r.target == "/hello")
      return HttpServer::Reply{"200 OK",
                               "<html><head><title>t</title></head><body><img data-src=\"x\" "
                               "\"small\":\"//127.0.0.1:" +
                                   port + "/other.jpg\" xsmall=\"//127.0.0.1:" + port +
                                   "/pic.jpg\"><p>PARIS (CNN) Crowds gathered\r\non Tuesday.</p>"
                                   "<p>Second paragraph.</p></body></html>"};
    if (r.target == "/third") return HttpServer::Reply{"200 OK", "<p>ROME (CNN) No gap after this lead"};
    if (r.target == "/pic.jpg") return HttpServer::Reply{"200 OK", picture.toStdString()};
    return HttpServer::Reply{"404 Not Found", ""};
  });
  port = server.HostPort().substr(10);
  VexaNews& news = OpenWithFeed(server);
  ASSERT_EQ(news.List1->count(), 3);

  ChooseArticle(news, 0);
  // The text starts right after "(CNN)", so the place name is gone and the blank before the first
  // word stays. It ends at the empty line that closes the first paragraph.
  EXPECT_EQ(BotMessage, " Crowds gathered on Tuesday.");
  EXPECT_EQ(Form<MainInterface>().ReplyText(), BotMessage);
  EXPECT_EQ(news.CurrentRSSLink, Q(server.Url("/hello")));
  // The box shows the picture's address without a scheme, as it follows the two slashes in the
  // page.
  EXPECT_EQ(news.Text1->toPlainText(), Q(server.HostPort() + "/pic.jpg"));
  EXPECT_TRUE(QFile::exists(appPath + "Data/News/tempnewsimage.jpg"));
  EXPECT_EQ(QFile(appPath + "Data/News/tempnewsimage.jpg").size(), picture.size());
  EXPECT_FALSE(NewsReading);
  EXPECT_FALSE(news.TimeOutTimer.Enabled());

  // "(CNN)" without an empty line after its lead: the fallback, and no
  // time-out message after it.
  ChooseArticle(news, 2);
  EXPECT_EQ(BotMessage, "Special article. Use the BROWSER button.");
  EXPECT_EQ(news.CurrentRSSLink, Q(server.Url("/third")));
  // Twenty seconds is past the fifteen-second time-out, so the message would be overwritten if the
  // timer were still running.
  clock.Advance(20000);
  EXPECT_EQ(BotMessage, "Special article. Use the BROWSER button.");

  vexa::qt::ShellRecorder shell;
  news.Image3_Click();
  ASSERT_EQ(shell.opened.size(), 1u);
  EXPECT_EQ(shell.opened[0].toString(), Q(server.Url("/third")));
}

// A click on another article while one is on its way is not taken, and the
// list goes on marking the one that is read.
TEST_F(NewsReader, AnArticleClickedWhileAnotherLoadsIsRefusedAndTheOneReadStaysMarked) {
  std::string port;
  HttpServer server([&](const HttpServer::Request& r) {
    if (r.target == "/rss/edition_world.rss") {
      std::string feed = kFeed;
      feed.replace(feed.find("http://a.example/hello"), 22, "http://127.0.0.1:" + port + "/hello");
      return HttpServer::Reply{"200 OK", feed};
    }
    if (r.target == "/hello") {
      // The answer is held back 400 ms so that the click at 100 ms falls while the article is
      // still on its way.
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      return HttpServer::Reply{"200 OK", "<p>(CNN) The first story.</p><p>x</p>"};
    }
    return HttpServer::Reply{"404 Not Found", ""};
  });
  port = server.HostPort().substr(10);
  VexaNews& news = OpenWithFeed(server);
  ASSERT_EQ(news.List1->count(), 3);
  news.show();
  bool clicked = false;
  // The timer can fire only because the wait for the article keeps handling events. ChooseArticle
  // does not return until the article has been dealt with.
  QTimer::singleShot(100, [&] {
    // Item views take mouse events on their viewport, and visualItemRect gives positions in the
    // viewport's coordinates.
    QWidget* area = news.List1->viewport();
    const QPointF at = news.List1->visualItemRect(news.List1->item(2)).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent click(type, at, area->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(area, &click);
    }
    clicked = true;
  });
  ChooseArticle(news, 0);
  // Without this the test would also pass if the click had never happened.
  ASSERT_TRUE(clicked);
  // Events that the refused click left in the queue are handled before the marks are checked.
  QCoreApplication::processEvents();
  EXPECT_EQ(BotMessage, " The first story.");
  EXPECT_EQ(news.List1->currentRow(), 0);
  // The current row and the selection are separate states in Qt, and a click can move one without
  // the other, so both are checked.
  ASSERT_EQ(news.List1->selectedItems().size(), 1);
  EXPECT_EQ(news.List1->row(news.List1->selectedItems()[0]), 0);
  for (const auto& r : server.Requests()) EXPECT_NE(r.target, "/third");
}

TEST_F(NewsReader, AFeedLargerThanARequestTakesIsToldAsSuch) {
  // 9 << 20 is 9,437,184 bytes, above the 8 MB (8,388,608 bytes) named in the message.
  const std::string huge(size_t(9) << 20, 'x');
  HttpServer server([&](const HttpServer::Request&) { return HttpServer::Reply{"200 OK", huge}; });
  VexaNews& news = OpenWithFeed(server);
  EXPECT_EQ(news.List1->count(), 0);
  ASSERT_EQ(dialogs.Of("box").size(), 1u);
  EXPECT_EQ(dialogs.Of("box")[0].text, "The news feed could not be read: it is larger than 8 MB.");
}

TEST_F(NewsReader, APictureAddressOver200CharactersIsIgnored) {
  std::string port;
  const std::string longName(200, 'p');  // with the host the address passes 200
  HttpServer server([&](const HttpServer::Request& r) {
    if (r.target == "/rss/edition_world.rss") {
      std::string feed = kFeed;
      feed.replace(feed.find("http://a.example/hello"), 22, "http://127.0.0.1:" + port + "/hello");
      return HttpServer::Reply{"200 OK", feed};
    }
    if (r.target == "/hello")
      return HttpServer::Reply{"200 OK", "xsmall=\"//127.0.0.1/" + longName + ".jpg\"<p>(CNN) Lead.</p><p>x</p>"};
    return HttpServer::Reply{"404 Not Found", ""};
  });
  port = server.HostPort().substr(10);
  VexaNews& news = OpenWithFeed(server);
  ChooseArticle(news, 0);
  EXPECT_EQ(BotMessage, " Lead.");
  // The address in the page is 10 + 200 + 4 = 214 characters long. With the picture ignored, the
  // box shows the article's own link instead, this time with its scheme.
  EXPECT_EQ(news.Text1->toPlainText(), Q(server.Url("/hello")));
  EXPECT_FALSE(QFile::exists(appPath + "Data/News/tempnewsimage.jpg"));
}

TEST_F(NewsReader, WithoutAFeedFamilyNothingIsReadAndTheTimeOutSpeaksAfterFifteenSeconds) {
  VexaNews& news = Form<VexaNews>();
  // No feed was chosen, so the family name is empty and the article has to be put in the list by
  // hand.
  news.List1->addItem("05 Mar Something");
  ChooseArticle(news, 0);
  EXPECT_EQ(BotMessage, "");
  // The test clock is moved in two steps, 14 and then 1 second, to pin the time-out at fifteen
  // seconds from the choice of the article.
  clock.Advance(14000);
  EXPECT_EQ(BotMessage, "");
  clock.Advance(1000);
  EXPECT_EQ(BotMessage, "GET News has timed out.");
  EXPECT_FALSE(news.TimeOutTimer.Enabled());
  // Talkative mode: the article goes to the user first, and publishing
  // hands it back to the companion.
  AutoChatOn = true;
  ChooseArticle(news, 0);
  EXPECT_EQ(CurrentSpeaker, "User");
}

TEST_F(NewsReader, TheButtonsAskForAnArticleAndThePauseLookStaysUntilPressedAgain) {
  VexaNews& news = Form<VexaNews>();
  news.Image3_Click();
  ASSERT_EQ(dialogs.Of("box").size(), 1u);
  EXPECT_EQ(dialogs.Of("box")[0].text, "You need to select a news article please.");

  news.Image1_Click();
  EXPECT_TRUE(news.NewsPaused);
  EXPECT_FALSE(news.Image1->pixmap().isNull());
  news.List1->addItem("05 Mar Something");
  ChooseArticle(news, 0);
  // Neither choosing an article nor the stop button may clear the pause; only a second press of
  // the pause button does.
  news.Image2_Click();
  EXPECT_TRUE(news.NewsPaused);
  EXPECT_FALSE(news.Image1->pixmap().isNull());
  news.Image1_Click();
  EXPECT_FALSE(news.NewsPaused);
  EXPECT_TRUE(news.Image1->pixmap().isNull());
  EXPECT_TRUE(UserBusy);

  // Closing the window hides the main window's article picture.
  MainInterface& main = Form<MainInterface>();
  // No article was read in this test, so the picture is switched on by hand to give the closing
  // window something to hide.
  main.SetNewsPictureShown(true);
  news.close();
  EXPECT_FALSE(main.NewsPictureShown());
}

TEST_F(NewsReader, PauseHoldsTheVoiceAndStopCutsItOff) {
  vexa::qt::ScriptedSpeechBackend speech;  // lines of 50 ms a character
  MainInterface& main = Form<MainInterface>();
  ASSERT_TRUE(main.HasNewerVoice());
  VexaNews& news = Form<VexaNews>();
  // 400 characters at 50 ms each are 20,000 ms. The wait of 30,000 ms below is longer than the
  // whole line, so a false answer can come only from the pause.
  main.NewerVoiceSpeak(QString(400, QLatin1Char('a')), vexa::qt::SpeechVoice::kAsync);  // 20 seconds
  news.Image1_Click();
  EXPECT_FALSE(main.NewerVoiceDone(30000));  // paused: nothing goes on
  news.Image1_Click();
  news.Image2_Click();
  // One second is far too short for what remained of the 20-second line, so a true answer shows
  // that stop cut it off.
  EXPECT_TRUE(main.NewerVoiceDone(1000));  // only the blank was left

  // Closing the window while it holds the voice paused lets the voice go
  // on: nothing else could resume it, and every later line would wait.
  main.NewerVoiceSpeak(QString(10, QLatin1Char('a')), vexa::qt::SpeechVoice::kAsync);
  // The line needs only 10 × 50 = 500 ms, so the ten-second wait below fails only if closing left
  // the voice paused.
  news.Image1_Click();
  news.close();
  EXPECT_TRUE(main.NewerVoiceDone(10000));
}

TEST_F(NewsReader, TheOtherFamilysReaderTakesTheStoryBetweenItsMarkersWithItsPicture) {
  const QByteArray picture = SmallPicture();
  std::string host;
  HttpServer server([&](const HttpServer::Request& r) {
    if (r.target == "/story")
      return HttpServer::Reply{"200 OK", "<html><div id=\"story-body\"><img src=\"//" + host +
                                             "/pic.jpg\"><p>First part.</p><p>Second part.</p>"
                                             "Bookmark with friends</div></html>"};
    if (r.target == "/pic.jpg") return HttpServer::Reply{"200 OK", picture.toStdString()};
    if (r.target == "/plain") return HttpServer::Reply{"200 OK", "<p>No markers at all.</p>"};
    return HttpServer::Reply{"404 Not Found", ""};
  });
  host = server.HostPort();
  VexaNews& news = Form<VexaNews>();
  // The family decides which reader takes the page. It is set by hand together with the links
  // because no feed is fetched here; rows 0 and 1 use slots 2 and 3.
  news.RefferingNetwork = "BBC";
  news.List1->addItems({"05 Mar The story title", "06 Mar Plain page"});
  NewsLinks[2] = Q(server.Url("/story"));
  NewsLinks[3] = Q(server.Url("/plain"));
  ChooseArticle(news, 0);
  // The date in front, "05 Mar ", is cut from the row's text and the title is followed by one gap.
  // The second gap comes with the story's text: the empty story further down has only the first.
  EXPECT_EQ(BotMessage, "The story title\r\n\r\n\r\n\r\nFirst part.\r\n\r\nSecond part.");
  MainInterface& main = Form<MainInterface>();
  EXPECT_TRUE(main.NewsPictureShown());
  // The 30 by 20 picture is shown at the window's own size, while the work file keeps the bytes as
  // they were fetched.
  EXPECT_EQ(main.NewsPicture().size(), QSize(243, 171));
  EXPECT_EQ(QFile(appPath + "Data/News/tempnewsimage.jpg").size(), picture.size());

  // Neither marker: an empty story under the title, the default picture.
  main.SetNewsPictureShown(false);
  ChooseArticle(news, 1);
  EXPECT_EQ(BotMessage, "Plain page\r\n\r\n");
  EXPECT_FALSE(main.NewsPictureShown());
}

TEST_F(NewsReader, APictureThatCannotBeFetchedOrKeptShowsTheDefaultInsteadOfTheLastArticles) {
  const QByteArray red = SmallPicture();
  // Noise does not compress: far larger than the file size limit below.
  QImage noise(300, 300, QImage::Format_RGB32);
  std::mt19937 random(7);
  // Three random bytes for each of 90,000 pixels make about 270,000 bytes that PNG can hardly
  // shrink. The assertion below demands more than 128 KB, twice the file size limit used later.
  for (int y = 0; y < noise.height(); ++y)
    for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, random() | 0xff000000u);
  QByteArray large;
  QBuffer buffer(&large);
  buffer.open(QIODevice::WriteOnly);
  noise.save(&buffer, "PNG");
  ASSERT_GT(large.size(), 128 * 1024);

  std::string host;
  HttpServer server([&](const HttpServer::Request& r) {
    if (r.target == "/red.jpg") return HttpServer::Reply{"200 OK", red.toStdString()};
    if (r.target == "/large.jpg") return HttpServer::Reply{"200 OK", large.toStdString()};
    // "/cnn/<picture address>" and "/bbc/<picture address>"
    const std::string picture = r.target.substr(5);
    if (r.target.starts_with("/cnn/"))
      return HttpServer::Reply{"200 OK", "xsmall=\"//" + picture + "\"<p>(CNN) The lead.</p><p>x</p>"};
    if (r.target.starts_with("/bbc/"))
      return HttpServer::Reply{
          "200 OK", "<div id=\"story-body\"><img src=\"//" + picture + "\"><p>The story.</p>Bookmark with</div>"};
    return HttpServer::Reply{"404 Not Found", ""};
  });
  host = server.HostPort();
  // Images in different formats do not compare as equal, so both sides are brought to the same one
  // first.
  const auto rgb = [](const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); };

  VexaNews& news = Form<VexaNews>();
  MainInterface& main = Form<MainInterface>();
  news.List1->addItems({"05 Mar Red story", "06 Mar Next story"});
  // The stop button puts up the rest picture, which is kept here as the pattern for the
  // comparisons below.
  news.Image2_Click();
  const QImage restLook = rgb(main.NewsPicture().toImage());
  ASSERT_FALSE(restLook.isNull());

  struct Case {
    const char* family;
    std::string secondPicture;  // the next article's picture address
    bool writeFails;
  } const cases[] = {
      {"CNN", "127.0.0.1:1/gone.jpg", false},
      {"CNN", host + "/large.jpg", true},
      {"BBC", "127.0.0.1:1/gone.jpg", false},
      {"BBC", host + "/large.jpg", true},
  };
  // Each case first shows the red picture and then reads an article whose picture fails, either
  // because nothing answers or because the file cannot be written. Both families go through both
  // failures, since they show their pictures in different places.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.family) + " " + c.secondPicture);
    const bool cnn = std::string(c.family) == "CNN";
    const std::string path = cnn ? "/cnn/" : "/bbc/";
    news.RefferingNetwork = c.family;
    NewsLinks[2] = Q(server.Url(path + host + "/red.jpg"));
    NewsLinks[3] = Q(server.Url(path + c.secondPicture));
    // What the window shows of an article's picture: the imaging control's
    // picture goes to the article picture, the other family's also to the
    // main window.
    const auto shown = [&] { return rgb(cnn ? news.Xpress1.Picture() : main.NewsPicture().toImage()); };

    ChooseArticle(news, 0);
    // Proves that the first picture really arrived; otherwise finding the rest picture afterwards
    // would say nothing.
    ASSERT_EQ(QColor(shown().pixel(shown().width() / 2, shown().height() / 2)), QColor(Qt::red));

    {
      // The limit ends with this block, so the next case can write its red picture again. At 64 KB
      // it lets small files through and stops the noise picture.
      std::optional<FileSizeLimit> full;
      if (c.writeFails) full.emplace(64 * 1024);
      ChooseArticle(news, 1);
    }
    // The article is read, with the rest picture: the last article's picture
    // left in the work file is not this one's.
    EXPECT_TRUE(cnn ? BotMessage == " The lead."
                    : BotMessage.startsWith("Next story") && BotMessage.endsWith("The story."))
        << BotMessage.toStdString();
    EXPECT_TRUE(shown() == restLook) << "the picture shown is not the rest picture";
  }
}

TEST_F(NewsReader, AFeedThatCannotBeFetchedIsToldAndASilentOneLeavesTheWindowGoing) {
  SilentServer silent;
  // The server never answers, so this one-second limit is what ends the wait.
  vexa::net::SetTransferTimeLimitForTests(1);
  NewsFeedHost = Q("127.0.0.1:" + std::to_string(silent.Port()));
  VexaNews& news = Form<VexaNews>();
  // While the feed is on its way the window keeps handling its events, and
  // a click on another feed is not taken.
  news.show();
  int ticks = 0;
  QTimer beat;
  QObject::connect(&beat, &QTimer::timeout, [&] {
    ++ticks;
    // Two ways to choose another feed are tried during the wait: a row change from code at the
    // third tick, about 60 ms in, and a real mouse click at the fifth.
    if (ticks == 3) news.List2->setCurrentRow(5);
    if (ticks == 5) {
      // A click of the mouse selects the clicked row after the row change.
      QWidget* area = news.List2->viewport();
      const QPointF at = news.List2->visualItemRect(news.List2->item(4)).center();
      for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, at, area->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(area, &click);
      }
    }
  });
  beat.start(20);
  QElapsedTimer took;
  took.start();
  // Returns only when the transfer has given up. The timer above fires in the meantime because the
  // wait handles events.
  news.List2->setCurrentRow(2);
  beat.stop();
  EXPECT_LT(took.elapsed(), 10000);
  // One second holds about fifty ticks of 20 ms. Asking for more than ten leaves room for a slow
  // machine and still shows that the window was not frozen.
  EXPECT_GT(ticks, 10);
  // A single connection shows that neither attempt to choose another feed started a download.
  EXPECT_EQ(silent.Connections(), 1);
  EXPECT_EQ(news.List2->currentRow(), 2);  // the feed that was fetched stays marked
  ASSERT_EQ(news.List2->selectedItems().size(), 1);
  EXPECT_EQ(news.List2->row(news.List2->selectedItems()[0]), 2);
  ASSERT_EQ(dialogs.Of("box").size(), 1u);
  EXPECT_TRUE(dialogs.Of("box")[0].text.startsWith("The news feed could not be fetched"));

  // Offline, and a server whose certificate nobody vouches for.
  vexa::net::SetTransferTimeLimitForTests(10);
  UntrustedTlsServer tls(UntrustedTlsServer::Opening::Tls);
  // Both addresses are replaced before their rows are chosen. Each failure adds one message, so
  // with the silent server's there are three, and the last is about the certificate.
  NewsFeedUrls[6] = "http://127.0.0.1:1/rss/edition_europe.rss";
  NewsFeedUrls[7] = Q(tls.Url("/rss/edition_africa.rss"));
  news.List2->setCurrentRow(6);
  news.List2->setCurrentRow(7);
  ASSERT_EQ(dialogs.Of("box").size(), 3u);
  EXPECT_TRUE(dialogs.Of("box")[2].text.contains("certificate")) << dialogs.Of("box")[2].text.toStdString();
  EXPECT_FALSE(tls.AnyCompleted());
  EXPECT_EQ(news.List1->count(), 0);

  // Closed while a feed is on its way: the window goes once the wait is over.
  vexa::net::SetTransferTimeLimitForTests(1);
  news.show();
  // Fires 50 ms into a wait of up to one second, so the window is closed while its own handler is
  // still running.
  QTimer::singleShot(50, [&news] { news.close(); });
  news.List2->setCurrentRow(8);
  // The reference may be used here because the deletion is still waiting in the queue. Once the
  // deferred deletions have been sent, the window may be looked up only through the registry.
  EXPECT_FALSE(news.isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(FormRegistry::IfLoaded<VexaNews>(), nullptr);
  // The limit is not tied to this window, so it is reset here to keep later tests from running
  // with one second.
  vexa::net::SetTransferTimeLimitForTests(0);
}

TEST_F(NewsReader, AFeedOfTenThousandItemsOrOfNestedEntitiesIsListedInBoundedTime) {
  std::string huge = "<rss><channel>";
  for (int i = 0; i < 10000; ++i)
    huge += "<item><title>Story number " + std::to_string(i) + "</title><link>http://a.example/" + std::to_string(i) +
            "</link><pubDate>Tue, 05 Mar 2024 10:00:00 GMT</pubDate></item>";
  huge += "</channel></rss>";
  std::string bomb = "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY lol \"lol\">";
  // Each level names the one below it ten times, so lol9 stands for 10^9 copies of "lol", three
  // billion characters if it were expanded.
  for (int i = 1; i <= 9; ++i) {
    bomb += "<!ENTITY lol" + std::to_string(i) + " \"";
    for (int j = 0; j < 10; ++j) bomb += "&lol" + (i == 1 ? std::string() : std::to_string(i - 1)) + ";";
    bomb += "\">";
  }
  bomb +=
      "]><rss><channel><title>Channel title</title><link>l</link><pubDate>Mon, 04 Mar 2024</pubDate>"
      "<title>Image title</title><link>l</link><pubDate>Mon, 04 Mar 2024</pubDate>"
      "<title>Laughs &lol9;</title><link>http://a.example/x</link><pubDate>Tue, 05 Mar 2024</pubDate>"
      "</channel></rss>";
  HttpServer server([&](const HttpServer::Request& r) {
    if (r.target == "/rss/edition_world.rss") return HttpServer::Reply{"200 OK", huge};
    return HttpServer::Reply{"200 OK", bomb};
  });
  VexaNews& news = OpenWithFeed(server);
  // The feed table holds 1,000 links; the first two are the channel's.
  EXPECT_EQ(news.List1->count(), 998);
  // Stories 0 and 1 take the two unlisted slots, so row 997 is story 997 + 2 = 999, the last that
  // fits into the table.
  EXPECT_EQ(news.List1->item(997)->text(), "05 Mar Story number 999");
  // Entities are never expanded: the title stays as written.
  news.List2->setCurrentRow(3);
  ASSERT_EQ(news.List1->count(), 1);
  EXPECT_EQ(news.List1->item(0)->text(), "05 Mar Laughs &lol9;");
}

TEST_F(NewsReader, ArticleLinksThatRedirectAreFollowedAndARedirectLoopEnds) {
  HttpServer server([](const HttpServer::Request& r) {
    // The target is given without a host, so it has to be resolved against the address that was
    // asked for.
    if (r.target == "/short") return HttpServer::Reply{"301 Moved Permanently", "", "Location: /story\r\n"};
    if (r.target == "/story") return HttpServer::Reply{"200 OK", "<p>LONDON (CNN) The lead.</p><p>More.</p>"};
    if (r.target == "/loop") return HttpServer::Reply{"302 Found", "", "Location: /loop\r\n"};
    if (r.target == "/elsewhere") return HttpServer::Reply{"302 Found", "", "Location: file:///etc/passwd\r\n"};
    return HttpServer::Reply{"404 Not Found", ""};
  });
  VexaNews& news = Form<VexaNews>();
  news.RefferingNetwork = "CNN";
  news.List1->addItems({"05 Mar Moved", "06 Mar Loop", "07 Mar Elsewhere"});
  // The family and the links are set by hand, so each request the server sees comes from reading
  // an article.
  NewsLinks[2] = Q(server.Url("/short"));
  NewsLinks[3] = Q(server.Url("/loop"));
  NewsLinks[4] = Q(server.Url("/elsewhere"));
  ChooseArticle(news, 0);
  EXPECT_EQ(BotMessage, " The lead.");
  const size_t before = server.Requests().size();
  ChooseArticle(news, 1);
  EXPECT_EQ(BotMessage, "Special article. Use the BROWSER button.");
  // Six requests are the first one and at most five redirects followed. The loop must then end in
  // the fallback message, just like the redirect to a file address below.
  EXPECT_LE(server.Requests().size() - before, 6u);
  ChooseArticle(news, 2);
  EXPECT_EQ(BotMessage, "Special article. Use the BROWSER button.");
}

}  // namespace
