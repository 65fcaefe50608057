// The picture fetch against a web server of the test's own on 127.0.0.1.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "base/testing/loopback_http.h"
#include "base/textfile.h"
#include "com_test_engine.h"
#include "server/fotolia.h"

namespace fs = std::filesystem;
using vexa::com::Bstr;

namespace {

using LoopbackServer = vexa::testing::LoopbackHttpServer;

const std::string kJpegA("\xFF\xD8\xFF\xE0 picture a", 13);
const std::string kJpegC("\xFF\xD8\xFF\xE0 picture c", 13);

TEST(FotoliaCandidates, OnlyJpegWebAddressesCountResolvedAgainstThePage) {
  struct Case {
    const char* page;
    std::vector<std::string> candidates;
  };
  const Case cases[] = {
      {R"(<img src="a.jpg"> <img src="b.png"> <img src="/c.jpg"> <img src="d.JPG">)",
       {"http://127.0.0.1:9/dir/a.jpg", "http://127.0.0.1:9/c.jpg"}},
      {R"(<img src="file:///etc/secret.jpg"><img src="ftp://h/x.jpg"><img src='https://h/y.jpg"><img src="a.jpg)",
       {"https://h/y.jpg"}},
      {"no pictures here", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(zuq::CollectPictureCandidates(c.page, "http://127.0.0.1:9/dir/page.htm"), c.candidates) << c.page;

  std::string many;
  for (int i = 0; i < 150; ++i) many += "<img src=\"p" + std::to_string(i) + ".jpg\">";
  const auto limited = zuq::CollectPictureCandidates(many, "http://h/");
  ASSERT_EQ(limited.size(), 101u);
  EXPECT_EQ(limited.back(), "http://h/p100.jpg");
}

class FotoliaTest : public EngineObjectTest {
 protected:
  void SetUp() override {
    EngineObjectTest::SetUp();
    setenv("no_proxy", "127.0.0.1", 1);  // a proxy of the machine must not see the test's traffic
    dir_ = fs::path(VEXA_BINARY_DIR) / "testhome" / "fotolia" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "Data");
    Bstr folder = Bstr::FromUtf8(dir_.string() + "/");
    ASSERT_EQ(engine_->put_ApplicationPath(folder.get()), S_OK);
  }
  void TearDown() override {
    fs::remove_all(dir_);
    EngineObjectTest::TearDown();
  }
  // One fetch of the page, waited for (the host clears the flag first).
  std::string Fetch(const std::string& url) {
    Bstr address = Bstr::FromUtf8(url);
    EXPECT_EQ(engine_->put_FotoliaURL(address.get()), S_OK);
    EXPECT_EQ(engine_->put_FotoliaDone(VARIANT_FALSE), S_OK);
    EXPECT_EQ(engine_->GetFotoliaPic(), S_OK);
    VARIANT_BOOL done = VARIANT_FALSE;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (done == VARIANT_FALSE && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      engine_->get_FotoliaDone(&done);
    }
    EXPECT_EQ(done, VARIANT_TRUE) << "the fetch never ended";
    Bstr id;
    EXPECT_EQ(engine_->get_FotoliaPicID(id.out()), S_OK);
    return id.utf8();
  }
  std::string Picture() const { return vexa::ReadWholeFileOr((dir_ / "Data" / "fotoliatemp.jpg").string(), "none"); }
  fs::path dir_;
};

TEST_F(FotoliaTest, APageWithTwoJpegsGivesTheFirstOneEveryTime) {
  const std::string page = "<img src=\"a.jpg\">\r\n<img src=\"b.png\">\r\n<img src=\"c.jpg\">\r\n";
  LoopbackServer server(
      LoopbackServer::Files({{"/page.htm", page}, {"/a.jpg", kJpegA}, {"/b.png", "png"}, {"/c.jpg", kJpegC}}));
  // Each fetch thread starts the run-time's generator afresh: same draw.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(Fetch(server.Url("/page.htm")), server.Url("/a.jpg"));
    EXPECT_EQ(Picture(), kJpegA);
    EXPECT_EQ(vexa::ReadWholeFileOr((dir_ / "Data" / "fotoliatemp.htm").string()), page);
  }
}

TEST_F(FotoliaTest, AFetchWithoutAUsablePictureEndsWithAnEmptyAddress) {
  LoopbackServer server(LoopbackServer::Files({{"/none.htm", "<p>nothing</p>"},
                                               {"/fake.htm", "<img src=\"a.jpg\">"},
                                               {"/a.jpg", "<html>not a picture</html>"},
                                               {"/big.htm", "<img src=\"big.jpg\">"},
                                               {"/big.jpg", kJpegA + std::string(17 << 20, 'x')}}));
  ASSERT_TRUE(vexa::AtomicSave((dir_ / "Data" / "fotoliatemp.jpg").string(), "old"));
  zuq::g_fotoliaPicId = "earlier";
  EXPECT_EQ(Fetch(server.Url("/none.htm")), "");
  EXPECT_EQ(Fetch(server.Url("/fake.htm")), "");  // not a JPEG
  EXPECT_EQ(Fetch(server.Url("/big.htm")), "");   // larger than a picture may be
  EXPECT_EQ(Picture(), "old");
}

TEST_F(FotoliaTest, APageThatCannotBeFetchedGivesNoPictureOfTheLastPage) {
  LoopbackServer server(LoopbackServer::Files({{"/page.htm", "<img src=\"a.jpg\">"}, {"/a.jpg", kJpegA}}));
  ASSERT_EQ(Fetch(server.Url("/page.htm")), server.Url("/a.jpg"));
  // The page file still holds that page; neither a missing page nor a host
  // that is not there may answer with its picture again.
  EXPECT_EQ(Fetch(server.Url("/gone.htm")), "");
  EXPECT_EQ(Fetch("http://127.0.0.1:1/page.htm"), "");
}

TEST_F(FotoliaTest, AStartedFetchReadsAsRunningUntilItEnds) {
  LoopbackServer server(LoopbackServer::Files({{"/page.htm", "<img src=\"a.jpg\">"}, {"/a.jpg", kJpegA}}));
  ASSERT_EQ(Fetch(server.Url("/page.htm")), server.Url("/a.jpg"));

  // The next page is held back: a loopback port that takes the connection
  // but never answers, until the test closes it.
  const int silent = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(silent, 1), 0);
  socklen_t len = sizeof addr;
  getsockname(silent, reinterpret_cast<sockaddr*>(&addr), &len);
  Bstr address = Bstr::FromUtf8("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/page.htm");
  ASSERT_EQ(engine_->put_FotoliaURL(address.get()), S_OK);

  // The host starts the fetch without clearing the flag itself: the finished
  // flag of the fetch before must not answer for this one.
  ASSERT_EQ(engine_->GetFotoliaPic(), S_OK);
  VARIANT_BOOL done = VARIANT_TRUE;
  ASSERT_EQ(engine_->get_FotoliaDone(&done), S_OK);
  EXPECT_EQ(done, VARIANT_FALSE);
  close(silent);  // the waiting page download fails, and the fetch ends
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (done == VARIANT_FALSE && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    engine_->get_FotoliaDone(&done);
  }
  EXPECT_EQ(done, VARIANT_TRUE);
}

}  // namespace
