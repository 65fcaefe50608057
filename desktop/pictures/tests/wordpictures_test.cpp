// Word pictures: the keyword matching, the picture pop-up, the word-image
// editor's load, pruning and save, and the stock-photo search against a
// server on 127.0.0.1.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include <unistd.h>

#include <gmock/gmock.h>

#include "../../shell/tests/mainwindow_fixture.h"
#include "base/testing/loopback_http.h"
#include "common/helpers.h"
#include "pictures/ImageEd.h"
#include "pictures/ImageShow.h"
#include "pictures/fotolia.h"
#include "qt/shell.h"
#include "state/SettingsState.h"
#include "state/WordImagesState.h"
#include "state/tests/desktop_test.h"

using testing::ElementsAre;
using vexa::qt::Form;

namespace {

QStringList Split(const QString& reply, int slotCount = 81) {
  QStringList words(slotCount);
  SplitWords(reply, words);
  return words;
}

TEST(WordImageMatching, KeywordsCountOnlyInTheKeywordPartOfAMarkedLine) {
  const QString marked = "\r\ndog1.jpg= dog puppy\r\n=&@\r\n";
  struct Case {
    const char* what;
    QString cfg, reply;
    int words;
    bool passed;
    QStringList found;
  };
  const Case cases[] = {
      {"a single word in the keywords", marked, "I love my dog.", 1, true, {"dog1.jpg"}},
      {"no pair or triple matches", marked, "I love my dog.", 2, false, {}},
      {"the last line without an end marker never matches", "\r\ndog1.jpg= dog puppy\r\n\r\n", "my dog", 1, true, {}},
      {"a word only inside a picture name", "\r\nmy dog.jpg= puppy\r\n=&@\r\n", "dog", 1, true, {}},
      {"once the gate passes, a longer keyword counts too",
       "\r\ncat.jpg= catnip\r\nlynx.jpg= bobcat\r\n=&@\r\n",
       "cat",
       1,
       true,
       {"cat.jpg", "lynx.jpg"}},
      {"a phrase twice in one line counts twice",
       "\r\nsea.jpg= blue sea and blue sky\r\n=&@\r\n",
       "blue sky",
       2,
       true,
       {"sea.jpg"}},
      {"a pair that lies only in names passes the gate",
       "\r\nmy red car.jpg= vehicle\r\n=&@\r\n",
       "red car",
       2,
       true,
       {}},
      {"a lone full stop is skipped", marked, ".", 1, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QStringList found;
    EXPECT_EQ(FindWordImageCandidates(c.cfg, Split(c.reply), c.words, found), c.passed);
    EXPECT_EQ(found, c.found);
  }
  // The same keyword twice in one line: the picture stands twice.
  QStringList twice;
  FindWordImageCandidates("\r\nsea.jpg= sea sea\r\n=&@\r\n", Split("sea"), 1, twice);
  EXPECT_THAT(twice, ElementsAre("sea.jpg", "sea.jpg"));
  // A one-letter word: every "a" of the keyword parts adds a candidate.
  QStringList letters;
  FindWordImageCandidates("\r\nx.jpg= apple banana\r\n=&@\r\n", Split("a"), 1, letters);
  EXPECT_EQ(letters.size(), 4);
  // Only the first 79 words are split off.
  QString longReply;
  for (int i = 0; i < 79; ++i) longReply += "w ";
  QStringList late;
  EXPECT_FALSE(FindWordImageCandidates(marked, Split(longReply + "dog"), 1, late));
}

TEST(WordImageMatching, PicturesAreShown5500TwipsHighInProportion) {
  EXPECT_DOUBLE_EQ(ScaledWidthTwips(10000, 5000, 5500), 11000);
  EXPECT_DOUBLE_EQ(ScaledWidthTwips(2000, 2000, 5500), 5500);
  EXPECT_EQ(HimetricOf(96), 2540);
}

TEST(WordImageEditing, PruneAndSaveKeepTheListsRules) {
  QString cfg = "\r\na.jpg= sun\r\ngone.jpg= rain\r\nb.jpg= sea\r\nGONE.JPG= RAIN\r\nnote without picture\r\n=&@";
  PruneWordImages(cfg, [](const QString& name) { return name != "gone.jpg" && name != "GONE.JPG"; });
  EXPECT_EQ(cfg, "\r\na.jpg= sun\r\nb.jpg= sea\r\nnote without picture\r\n=&@");

  // Save with the box unchanged leaves the line as it was.
  QString same = "\r\na.jpg= sun\r\n=&@\r\n";
  SaveWordImageLine(same, "a.jpg", WordImageKeywords(same, "a.jpg"));
  EXPECT_EQ(same, "\r\na.jpg= sun\r\n=&@\r\n");
  // A new picture's line goes after the list and before a new end marker.
  QString added = "\r\na.jpg= sun\r\n=&@\r\n";
  SaveWordImageLine(added, "b.jpg", "sea");
  EXPECT_EQ(added, "\r\na.jpg= sun\r\nb.jpg= sea\r\n=&@");
  // cat.jpg's own line, not bobcat.jpg's.
  QString cats = "\r\nbobcat.jpg= wild\r\ncat.jpg= tame\r\n=&@";
  EXPECT_EQ(WordImageKeywords(cats, "CAT.jpg"), " tame");
  SaveWordImageLine(cats, "cat.jpg", "purr");
  EXPECT_EQ(cats, "\r\nbobcat.jpg= wild\r\ncat.jpg= purr\r\n=&@");
  // Runs of blanks: five become two, four and six become one; four line
  // breaks after the marker become two.
  for (const auto& [blanks, want] : {std::pair{5, 2}, {4, 1}, {6, 1}}) {
    QString t = "\r\n=&@";
    SaveWordImageLine(t, "x.jpg", "a" + QString(blanks, ' ') + "b");
    EXPECT_EQ(t, "\r\nx.jpg= a" + QString(want, ' ') + "b\r\n=&@") << blanks;
  }
  QString tail = "\r\na.jpg= sun\r\n=&@\r\n\r\n\r\n\r\n";
  SaveWordImageLine(tail, QString(), QString());
  EXPECT_TRUE(tail.endsWith("=&@\r\n\r\n"));
}

using StockPhotoQuery = DesktopTest;

TEST_F(StockPhotoQuery, TrivialPastTenseAndShortWordsAreLeftOut) {
  TrivialWordsText1 = "the\r\nanyone\r\n";
  EXPECT_EQ(ImageEd::GetFotoliaWords("I need the red bed, speed cleaned one cafe"), "red+bed+cafe+");
  EXPECT_EQ(ImageEd::GetFotoliaWords("the I a."), "");
  EXPECT_EQ(ImageEd::GetFotoliaWords("Crème"), "cr%C3%A8me+");
  for (const auto& [word, past] :
       {std::pair{"red", false}, {"bed", false}, {"need", true}, {"ed", false}, {"CLEANED", true}})
    EXPECT_EQ(ImageEd::IsPastTense(word), past) << word;
}

class WordPictures : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    QDir().mkpath(appPath + "WordImages");
  }
  void Picture(const QString& name, int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    ASSERT_TRUE(img.save(appPath + "WordImages/" + name, "JPG"));
  }
  void Cfg(const QString& text) {
    QFile f(appPath + "WordImages/WordImages.Cfg");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toLatin1());
  }
  QString CfgOnDisk() { return ReadData("WordImages/WordImages.Cfg"); }
};

TEST_F(WordPictures, TheEditorListsPrunesAndSaves) {
  Picture("a.jpg", 400, 300);
  Picture("b.jpg", 40, 30);
  Cfg("a.jpg= sun\r\nold.jpg= gone\r\nold.jpg= gone");
  ImageEd& ed = Form<ImageEd>();
  ASSERT_EQ(ed.List1->count(), 2);
  EXPECT_EQ(ed.List1->item(0)->text(), "a.jpg");
  EXPECT_EQ(WordImageSelected, "a.jpg");
  EXPECT_EQ(ed.Text1->text(), " sun");
  // The preview is at most 3825 twips high.
  EXPECT_EQ(ed.Image1->height(), vexa::qt::TwipsToPixelsY(3825));
  // The line break in front, the gone picture's lines out, one line break
  // after: the file is rewritten.
  EXPECT_EQ(WordImagesCfgText, "\r\na.jpg= sun");
  EXPECT_EQ(CfgOnDisk(), "\r\na.jpg= sun\r\n");

  ed.List1->setCurrentRow(1);
  ed.List1_Click();
  EXPECT_EQ(WordImageSelected, "b.jpg");
  EXPECT_EQ(ed.Text1->text(), "");
  ed.Text1->setText("sea");
  ed.Picture1_Click();
  EXPECT_EQ(WordImagesCfgText, "\r\na.jpg= sun\r\nb.jpg= sea\r\n=&@");
  EXPECT_EQ(CfgOnDisk(), "\r\na.jpg= sun\r\nb.jpg= sea\r\n=&@\r\n");

  // The switches mirror their settings; reopening makes the first picture
  // current again.
  ed.Check3->setChecked(true);
  EXPECT_TRUE(WordImagesOn);
  delete &ed;
  EXPECT_EQ(Form<ImageEd>().Text1->text(), " sun");
  EXPECT_EQ(WordImageSelected, "a.jpg");
  EXPECT_TRUE(Form<ImageEd>().Check3->isChecked());
}

TEST_F(WordPictures, KeywordsOfAPictureAreKeptOrTheSaveSaysWhyNot) {
  // A name the keyword list cannot hold (its blanks would be joined, its
  // "=" would end the name) is not saved and the user is told; the others
  // keep their keywords through the next opening of the editor.
  const struct {
    QString name;
    bool kept;
  } cases[] = {{"my dog.jpg", true}, {"a,b.jpg", true}, {"my  dog.jpg", false}, {"a=b.jpg", false}};
  for (const auto& c : cases) Picture(c.name, 40, 30);
  for (const auto& c : cases) {
    ImageEd& ed = Form<ImageEd>();
    ed.List1->setCurrentItem(ed.List1->findItems(c.name, Qt::MatchExactly).value(0));
    ed.List1_Click();
    ASSERT_EQ(WordImageSelected, c.name);
    const size_t boxes = dialogs.Of("box").size();
    ed.Text1->setText("dog");
    ed.Picture1_Click();
    delete &ed;
    ImageEd& again = Form<ImageEd>();
    again.List1->setCurrentItem(again.List1->findItems(c.name, Qt::MatchExactly).value(0));
    again.List1_Click();
    EXPECT_EQ(again.Text1->text(), c.kept ? " dog" : "") << c.name.toStdString();
    ASSERT_EQ(dialogs.Of("box").size(), boxes + (c.kept ? 0 : 1)) << c.name.toStdString();
    if (!c.kept) {
      EXPECT_THAT(dialogs.Of("box").back().text.toStdString(), ::testing::HasSubstr(c.name.toStdString()));
    }
    delete &again;
  }
  EXPECT_EQ(WordImageKeywords(WordImagesCfgText, "my dog.jpg"), " dog");
}

TEST_F(WordPictures, KeywordsThatCannotBeWrittenAreSaidAndKeptForTheNextSave) {
  Picture("a.jpg", 40, 30);
  ImageEd& ed = Form<ImageEd>();
  const QString cfg = appPath + "WordImages/WordImages.Cfg";
  ASSERT_TRUE(QFile::remove(cfg));
  ASSERT_TRUE(QDir().mkdir(cfg));  // a folder in its place: no file can be written there
  const size_t boxes = dialogs.Of("box").size();
  ed.Text1->setText("sun");
  ed.Picture1_Click();
  ASSERT_EQ(dialogs.Of("box").size(), boxes + 1);
  EXPECT_THAT(dialogs.Of("box").back().text.toStdString(), ::testing::HasSubstr("WordImages.Cfg could not be saved"));
  EXPECT_EQ(WordImageKeywords(WordImagesCfgText, "a.jpg"), " sun");
  // Once the file can be written again, the next save writes what was kept.
  ASSERT_TRUE(QDir().rmdir(cfg));
  ed.Picture1_Click();
  EXPECT_THAT(CfgOnDisk().toStdString(), ::testing::HasSubstr("a.jpg= sun"));
  EXPECT_EQ(dialogs.Of("box").size(), boxes + 1);
  delete &ed;
}

TEST_F(WordPictures, AKeywordListThatCannotBeTidiedAtOpeningIsToldWhenTheEditorShows) {
  Picture("a.jpg", 40, 30);
  const QString cfg = appPath + "WordImages/WordImages.Cfg";
  ASSERT_TRUE(QDir().mkdir(cfg));  // a folder in its place: no file can be written there
  // Loaded hidden, as the start does when word pictures are on: nobody sees
  // a box about an editor that is not on the screen.
  ImageEd& ed = Form<ImageEd>();
  QCoreApplication::processEvents();
  EXPECT_EQ(dialogs.Of("box").size(), 0u);
  // Opened, the editor tells it once, over itself.
  ed.show();
  QCoreApplication::processEvents();
  ASSERT_EQ(dialogs.Of("box").size(), 1u);
  EXPECT_THAT(dialogs.Of("box").back().text.toStdString(), ::testing::HasSubstr("WordImages.Cfg could not be saved"));
  ed.hide();
  ed.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(dialogs.Of("box").size(), 1u);
  // Each opening tries again; once the file can be written, nothing is said.
  delete &ed;
  Form<ImageEd>().show();
  QCoreApplication::processEvents();
  EXPECT_EQ(dialogs.Of("box").size(), 2u);
  delete &Form<ImageEd>();
  ASSERT_TRUE(QDir().rmdir(cfg));
  Form<ImageEd>().show();
  QCoreApplication::processEvents();
  EXPECT_EQ(dialogs.Of("box").size(), 2u);
  EXPECT_EQ(CfgOnDisk(), "\r\n\r\n");
  delete &Form<ImageEd>();
}

TEST_F(WordPictures, AKeywordListThatCannotBeReadIsNeverWrittenOver) {
  if (geteuid() == 0) GTEST_SKIP() << "every file can be read by the superuser";
  Picture("a.jpg", 40, 30);
  Cfg("\r\na.jpg= sun\r\nold.jpg= gone\r\n");
  const QString cfg = appPath + "WordImages/WordImages.Cfg";
  ASSERT_TRUE(QFile::setPermissions(cfg, QFileDevice::WriteOwner));
  ImageEd& ed = Form<ImageEd>();
  ed.show();
  QCoreApplication::processEvents();
  ASSERT_EQ(dialogs.Of("box").size(), 1u);
  EXPECT_EQ(dialogs.Of("box").back().text,
            "WordImages.Cfg could not be read, so it was not changed. The file keeps what it held before.");
  ed.Text1->setText("moon");
  ed.Picture1_Click();
  EXPECT_EQ(dialogs.Of("box").size(), 2u);
  ASSERT_TRUE(QFile::setPermissions(cfg, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
  EXPECT_EQ(CfgOnDisk(), "\r\na.jpg= sun\r\nold.jpg= gone\r\n");
  delete &ed;
}

TEST_F(WordPictures, AnEmptyOrMissingFolderLeavesTheEditorEmpty) {
  ImageEd& ed = Form<ImageEd>();
  EXPECT_EQ(ed.List1->count(), 0);
  EXPECT_TRUE(WordImageSelected.isEmpty());
  EXPECT_EQ(CfgOnDisk(), "\r\n\r\n");  // created holding two line breaks
  delete &ed;
  QDir(appPath + "WordImages").removeRecursively();
  Form<ImageEd>();
  EXPECT_FALSE(DataExists("WordImages/WordImages.Cfg"));
}

TEST_F(WordPictures, TheRepliesWordsShowTheirPicture) {
  Picture("dog1.jpg", 400, 300);
  Picture("dog2.jpg", 400, 300);
  Cfg("\r\ndog1.jpg= dog puppy\r\n=&@\r\n");
  WordImagesOn = true;
  Form<ImageEd>();
  delete &Form<ImageEd>();  // the list stays in memory

  QString reply = "I love my dog.";
  EXPECT_FALSE(ImageEd::WordImageShow3(reply));
  EXPECT_FALSE(ImageEd::WordImageShow2(reply));
  EXPECT_FALSE(vexa::qt::FormRegistry::IsLoaded<ImageEd>());
  ImageEd::WordImageShow(reply);
  ImageShow& show = Form<ImageShow>();
  EXPECT_TRUE(show.isVisible());
  EXPECT_EQ(show.windowTitle(), "ImageShow");
  EXPECT_TRUE(show.Label2->isHidden());  // no stock overlay
  EXPECT_EQ(show.Image1->height(), vexa::qt::TwipsToPixelsY(5500));
  EXPECT_EQ(show.Image1->width(), vexa::qt::TwipsToPixelsX(ScaledWidthTwips(HimetricOf(400), HimetricOf(300), 5500)));
  EXPECT_EQ(show.width(), show.Image1->width());
  // Its place was laid out for a wider screen than this one: it moves in
  // to show the picture whole.
  EXPECT_TRUE(show.screen()->availableGeometry().contains(show.frameGeometry()));

  // Two candidates: one is picked and the caption goes empty.
  WordImagesCfgText = "\r\ndog1.jpg= dog\r\ndog2.jpg= dog\r\n=&@\r\n";
  ImageEd::WordImageShow(reply);
  EXPECT_EQ(WordImageMatchCount, 2);
  EXPECT_EQ(show.windowTitle(), "");
  // With word pictures off the matchers do nothing and report nothing.
  WordImagesOn = false;
  EXPECT_FALSE(ImageEd::WordImageShow2(reply));
  EXPECT_EQ(show.windowTitle(), "");
}

class StockPhotos : public WordPictures {
 protected:
  void SetUp() override {
    WordPictures::SetUp();
    QImage img(300, 200, QImage::Format_RGB32);
    img.fill(Qt::darkYellow);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPG");
    jpeg = bytes.toStdString();
    FotoliaHost = QString::fromStdString(server.Base());
    FotoliaOn = true;
    BlockingSleep = [this](int ms) { slept += ms; };
  }
  void TearDown() override {
    BlockingSleep = nullptr;
    FotoliaHost = QStringLiteral("https://www.fotolia.com");
    WordPictures::TearDown();
  }
  std::string Entry(const std::string& address) { return "<a name=\"x\"><img data-lazy=\"" + address + "\"></a>\n"; }
  std::string jpeg;
  std::string page;
  vexa::testing::LoopbackHttpServer server{[this](const std::string& target) {
    using R = vexa::testing::LoopbackHttpServer::Reply;
    if (target.rfind("/search?k=", 0) == 0) return R{"200 OK", page};
    if (target.rfind("/broken/", 0) == 0) return R{"200 OK", "<html>Sorry, no picture</html>", "image/jpeg"};
    if (target.size() > 4 && target.substr(target.size() - 4) == ".jpg") return R{"200 OK", jpeg, "image/jpeg"};
    return R{"404 Not Found", "missing"};
  }};
  int slept = 0;
};

TEST_F(StockPhotos, ASearchPicksDownloadsAndShowsAPicture) {
  page = "<html>" + Entry(server.Url("/pics/400_F_12345_abc.jpg")) + "</html>";
  QString reply = "I like red balloons";
  ImageEd::WordImageShow(reply);
  EXPECT_THAT(server.Targets(), testing::Contains("/search?k=like+red+balloons+"));
  EXPECT_EQ(FotoliaImageId, "12345");
  EXPECT_EQ(FotoliaImageFile, "400_F_12345_abc.jpg");
  EXPECT_TRUE(DataExists("Data/Fotolia/400_F_12345_abc.jpg"));
  EXPECT_EQ(ReadData("Data/fotolia1.txt"), QString::fromStdString(page));
  ImageShow& show = Form<ImageShow>();
  EXPECT_TRUE(show.isVisible());
  EXPECT_EQ(show.windowTitle(), "FotoliaShow");
  EXPECT_FALSE(show.Label2->isHidden());
  EXPECT_EQ(show.Image1->height(), vexa::qt::TwipsToPixelsY(5500));
  EXPECT_EQ(show.Image1->width(), vexa::qt::TwipsToPixelsX(5500.0 * 150 / 100));
  EXPECT_EQ(show.Label2->geometry().bottom() + 1, show.Image1->height() - vexa::qt::TwipsToPixelsY(45));

  // The link: the partner page once, then the picture's page.
  vexa::qt::ShellRecorder shell;
  show.Label1_Click();
  show.Picture1_Click();
  ASSERT_EQ(shell.opened.size(), 3u);
  EXPECT_EQ(shell.opened[0].path(), "/partner/" + FotoliaPartner);
  EXPECT_EQ(shell.opened[1].path(), "/id/12345");
  EXPECT_EQ(shell.opened[2].path(), "/id/12345");
  EXPECT_EQ(slept, 1000);
  EXPECT_TRUE(FotoliaFirst);
  FotoliaOn = false;
  show.Label1_Click();
  EXPECT_EQ(shell.opened.size(), 3u);
}

TEST_F(StockPhotos, PagesWithoutPicturesOrOnlyLogosShowNothing) {
  fotolia& f = Form<fotolia>();
  page = "<html>nothing here</html>";
  EXPECT_FALSE(f.GetFotoliaImage("x+"));
  page = Entry(server.Url("/a/fotolialogo.jpg")) + Entry(server.Url("/b/FOTOLIALOGO2.jpg"));
  EXPECT_FALSE(f.GetFotoliaImage("x+"));
  // A lone logo is shown all the same.
  page = Entry(server.Url("/a/fotolialogo.jpg"));
  EXPECT_TRUE(f.GetFotoliaImage("x+"));
  // An entry whose marker is followed by no ".jpg" ends the scan.
  page = "<a name=1 data-lazy=\"nothing\"></a>";
  EXPECT_FALSE(f.GetFotoliaImage("x+"));

  // The search that finds nothing still names the window and hands the
  // focus back; the window is not shown.
  page = "none";
  QString reply = "balloons";
  ImageEd::WordImageShow(reply);
  EXPECT_EQ(Form<ImageShow>().windowTitle(), "FotoliaShow");
  EXPECT_FALSE(Form<ImageShow>().isVisible());
}

TEST_F(StockPhotos, ASiteThatCannotBeReachedIsToldOnceUntilItAnswersAgain) {
  const QString site = FotoliaHost;
  FotoliaHost = QStringLiteral("http://127.0.0.1:1");  // nothing listens there
  QString reply = "I like red balloons";
  const auto boxesAfter = [&](int replies) {
    for (int i = 0; i < replies; ++i) EXPECT_THROW(ImageEd::WordImageShow(reply), StockTransferError);
    QCoreApplication::processEvents();  // the box follows the reply's steps
    return dialogs.Of("box").size();
  };
  ASSERT_EQ(boxesAfter(3), 1u);
  EXPECT_THAT(dialogs.Of("box")[0].text.toStdString(), testing::HasSubstr("http://127.0.0.1:1 cannot be reached"));
  // The site answers again (with no picture): the next loss is told anew.
  FotoliaHost = site;
  page = "<html>nothing here</html>";
  ImageEd::WordImageShow(reply);
  FotoliaHost = QStringLiteral("http://127.0.0.1:1");
  EXPECT_EQ(boxesAfter(2), 2u);
}

TEST_F(StockPhotos, AddressesFromThePageStayInsideTheWorkFolderAndOnTheWeb) {
  fotolia& f = Form<fotolia>();
  page = Entry(server.Url("/pics/..\\..\\evil.jpg"));
  EXPECT_TRUE(f.GetFotoliaImage("x+"));
  EXPECT_EQ(FotoliaImageFile, "evil.jpg");
  EXPECT_TRUE(DataExists("Data/Fotolia/evil.jpg"));
  // Not a web address: nothing is fetched or written.
  page = Entry("file:///etc/hostname.jpg");
  EXPECT_TRUE(f.GetFotoliaImage("x+"));
  EXPECT_EQ(FotoliaImageFile, "hostname.jpg");
  EXPECT_FALSE(DataExists("Data/Fotolia/hostname.jpg"));
  // The search itself only goes to a web address.
  FotoliaHost = "file:///tmp";
  EXPECT_THROW(f.GetFotoliaImage("x+"), StockTransferError);
}

TEST_F(StockPhotos, BytesThatAreNoPictureNeverReplaceAKeptPicture) {
  fotolia& f = Form<fotolia>();
  page = Entry(server.Url("/good/400_F_7_kept.jpg"));
  EXPECT_TRUE(f.GetFotoliaImage("x+"));
  ASSERT_TRUE(DataExists("Data/Fotolia/400_F_7_kept.jpg"));
  page = Entry(server.Url("/broken/400_F_7_kept.jpg"));
  EXPECT_TRUE(f.GetFotoliaImage("x+"));
  QFile kept(appPath + "Data/Fotolia/400_F_7_kept.jpg");
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll().toStdString(), jpeg);
}

}  // namespace
