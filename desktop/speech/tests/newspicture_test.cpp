// Dragging the news picture over the scene and storing its place in the
// scene file.
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "shell/MainInterface.h"
#include "shell/tests/mainwindow_fixture.h"
#include "speech/NewsPicture.h"
#include "state/SceneState.h"
#include "state/SettingsState.h"

using vexa::qt::Form;

namespace {

class NewsDrag : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    QDir().mkpath(AppFile("Scenes"));
    SceneName = QStringLiteral("Beach");
    Form<MainInterface>().MoveNewsPicture({100, 50});
  }
  static void Write(const QByteArray& text) {
    QFile f(AppFile("Scenes\\Beach.scn"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
  }
  // Grabs the picture at (10, 10) and lets it go 312 - 100 pixels right and
  // 20 down.
  void Drag(Qt::MouseButton button) {
    MainInterface& m = Form<MainInterface>();
    NewsImage_MouseDown(m, button, 10, 10);
    NewsImage_MouseMove(m, Qt::MouseButtons(button), 10 + 212, 10 + 20);
    NewsImage_MouseUp(m, button);
  }
};

}  // namespace

TEST_F(NewsDrag, AFirstDragAppendsThePlaceAndALaterOneRewritesIt) {
  Write("BG=x;\r\n");
  Drag(Qt::LeftButton);
  EXPECT_EQ(Form<MainInterface>().NewsPicturePlace(), QPoint(312, 70));
  EXPECT_EQ(ReadData("Scenes\\Beach.scn"), "BG=x;\r\nNewsX=312;\r\nNewsY=70;\r\n");
  EXPECT_EQ(NewsImageX, 312);

  // Saving again rewrites the entries and never grows the file.
  Drag(Qt::LeftButton);
  EXPECT_EQ(ReadData("Scenes\\Beach.scn"), "BG=x;\r\nNewsX=524;\r\nNewsY=90;\r\n");
  EXPECT_EQ(NewsImageY, 90);
}

TEST_F(NewsDrag, AnEntryIsRewrittenWholeWhateverItsOldValue) {
  // The stored place 12 is a prefix of the entry's own 123; a hand-edited
  // value and a file without its last line end are rewritten as well.
  Write("NewsX=123;\r\nBG=x;\r\nNewsY=7.5;");
  NewsImageX = 12;
  NewsImageY = 7;
  Drag(Qt::LeftButton);
  EXPECT_EQ(ReadData("Scenes\\Beach.scn"), "NewsX=312;\r\nBG=x;\r\nNewsY=70;\r\n");
}

TEST_F(NewsDrag, ARightDragNeitherMovesNorSavesAndAKeyInOtherCaseIsNoEntry) {
  Write("newsx=5;\r\n");
  Drag(Qt::RightButton);
  EXPECT_EQ(Form<MainInterface>().NewsPicturePlace(), QPoint(100, 50));
  EXPECT_EQ(ReadData("Scenes\\Beach.scn"), "newsx=5;\r\n");

  // A click without moving still writes; the lower-case key is not the entry.
  MainInterface& m = Form<MainInterface>();
  NewsImage_MouseDown(m, Qt::LeftButton, 4, 4);
  NewsImage_MouseUp(m, Qt::LeftButton);
  EXPECT_EQ(ReadData("Scenes\\Beach.scn"), "newsx=5;\r\nNewsX=100;\r\nNewsY=50;\r\n");
}
