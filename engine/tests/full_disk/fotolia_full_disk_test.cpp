// The picture fetch when its page cannot be written (a preloaded library
// fails the save's rename onto the page file only).
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "base/testing/loopback_http.h"
#include "base/textfile.h"
#include "core/state.h"
#include "server/fotolia.h"

namespace fs = std::filesystem;

namespace {

// The address goes in and the picture's address comes out through globals. The thread function is
// called directly, so the fetch is over when it returns and the result can be read at once.
std::string FetchOnce(const std::string& url) {
  zuq::WriteFetchText(zuq::g_fotoliaUrl, url);
  zuq::FotoliaFetchThread();
  EXPECT_TRUE(zuq::g_fotoliaDone);
  return zuq::ReadFetchText(zuq::g_fotoliaPicId);
}

TEST(FotoliaFullDisk, APageThatCannotBeSavedGivesNoPictureOfTheLastPage) {
  setenv("no_proxy", "127.0.0.1", 1);
  const fs::path dir = fs::path(VEXA_BINARY_DIR) / "testhome" / "fotolia_full_disk";
  fs::remove_all(dir);
  fs::create_directories(dir / "Data");
  zuq::WriteFetchText(zuq::g_applicationPath, dir.string() + "/");
  const std::string jpegA("\xFF\xD8\xFF\xE0 picture a", 13);
  const std::string jpegB("\xFF\xD8\xFF\xE0 picture b", 13);
  vexa::testing::LoopbackHttpServer server(vexa::testing::LoopbackHttpServer::Files(
      {{"/a.htm", "<img src=\"a.jpg\">"}, {"/b.htm", "<img src=\"b.jpg\">"}, {"/a.jpg", jpegA}, {"/b.jpg", jpegB}}));
  // This first fetch has to succeed: it leaves the first page in the page file, the old text from
  // which the second fetch could wrongly take a picture.
  ASSERT_EQ(FetchOnce(server.Url("/a.htm")), server.Url("/a.jpg"));

  const std::string pageFile = (dir / "Data" / "fotoliatemp.htm").string();
  // Set only now, so that the first page's save could still rename onto this file.
  setenv("VEXA_FULL_DISK_UNDER", pageFile.c_str(), 1);
  setenv("VEXA_FULL_DISK", "rename", 1);
  const std::string got = FetchOnce(server.Url("/b.htm"));
  unsetenv("VEXA_FULL_DISK");
  unsetenv("VEXA_FULL_DISK_UNDER");
  EXPECT_EQ(got, "") << "the page file still holds the last page";
  // Shows that the save did fail: after a good one the file would name b.jpg.
  EXPECT_EQ(vexa::ReadWholeFileOr(pageFile), "<img src=\"a.jpg\">");
  fs::remove_all(dir);
}

}  // namespace
