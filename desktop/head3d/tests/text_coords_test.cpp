/*
 * Checks how the positions of the desktop view's two texts are stored in a scene, and how values
 * and frame names are read from scene entries. The fixture tests set the four coordinates with
 * Place, save or insert them, and compare the result with the text from Block. The mode flags and
 * scene names are shared program state that selects the target file, so they must be set before a
 * save.
 */
#include <QFile>
#include <QFileInfo>

#include "desktop_fixture.h"
#include "qt/dialogs.h"

namespace {

class TextCoordsTest : public DesktopDataTest {
 protected:
  void Place(float ix, float iy, float ox, float oy) {
    DesktopInTextX = ix;
    DesktopInTextY = iy;
    DesktopOutTextX = ox;
    DesktopOutTextY = oy;
  }
  // Takes the numbers as strings, so the expected spelling, such as 35.5, does not depend on the
  // program's own formatting.
  static QString Block(const char* ix, const char* iy, const char* ox, const char* oy) {
    return QStringLiteral(
               "//StartFullCoords\r\nFullInTextCoordsX=%1;\r\nFullInTextCoordsY=%2;\r\n"
               "FullOutTextCoordsX=%3;\r\nFullOutTextCoordsY=%4;\r\n//EndFullCoords\r\n")
        .arg(ix, iy, ox, oy);
  }
};

TEST_F(TextCoordsTest, TheBlockGoesToTheEndAndTheFileNeverGrowsByMoreThanALine) {
  DesktopSceneOn = true;
  DesktopSceneName = "room";
  Write("Scenes\\room.dsc", "BG=room;\r\n");
  Place(10, 20, 30, 40);
  SaveDesktopTextCoords();
  EXPECT_EQ(Read("Scenes\\room.dsc"), "BG=room;\r\n" + Block("10", "20", "30", "40") + "\r\n");

  Place(35.5f, 120, 1, 2);
  SaveDesktopTextCoords();
  // The file gets one line end more than the text held. Once the old block is cut out, that line
  // end stays behind as an empty line before the new block.
  EXPECT_EQ(Read("Scenes\\room.dsc"), "BG=room;\r\n\r\n" + Block("35.5", "120", "1", "2") + "\r\n");
  SaveDesktopTextCoords();
  // The third save would leave three line ends in a row; they collapse into one, so the file is
  // back to its shorter form.
  EXPECT_EQ(Read("Scenes\\room.dsc"), "BG=room;\r\n" + Block("35.5", "120", "1", "2") + "\r\n");
  EXPECT_EQ(SceneText, "BG=room;\r\n" + Block("35.5", "120", "1", "2"));
}

TEST_F(TextCoordsTest, ABlockAnywhereIsReplacedAndTripleLineBreaksCollapse) {
  QString text = "A=1;\r\n" + Block("1", "2", "3", "4") + "B=2;\r\n\r\n\r\nC=3;\r\n";
  Place(5, 6, 7, 8);
  PutDesktopTextCoords(text);
  EXPECT_EQ(text, "A=1;\r\nB=2;\r\nC=3;\r\n" + Block("5", "6", "7", "8"));

  // A start marker with no end line is left as it stands.
  text = "A=1;\r\n//StartFullCoords\r\nFullInTextCoordsX=9;\r\n";
  PutDesktopTextCoords(text);
  EXPECT_TRUE(text.startsWith("A=1;\r\n//StartFullCoords\r\nFullInTextCoordsX=9;\r\n//StartFullCoords"));
  EXPECT_TRUE(text.endsWith(Block("5", "6", "7", "8")));
}

TEST_F(TextCoordsTest, ASceneFileThatCannotBeReadIsToldAndNeitherEmptiedNorWrittenOver) {
  vexa::qt::DialogRecorder dialogs;
  DesktopSceneOn = true;
  DesktopSceneName = "room";
  Write("Scenes\\room.dsc", "BG=room;\r\n");
  const QString path = AppFile(appPath + "Scenes\\room.dsc");
  ASSERT_TRUE(QFile::remove(path));
  // Linux lets a process open its own memory file, but reading at offset 0 fails. Taking away the
  // read permission would not stop a test run as root.
  ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), path));  // there, but every read fails
  SceneText = "BG=room;\r\n";
  Place(10, 20, 30, 40);
  SaveDesktopTextCoords();
  // Still a link, so no new file was put in its place.
  EXPECT_TRUE(QFileInfo(path).isSymLink());
  EXPECT_EQ(SceneText, "BG=room;\r\n");
  ASSERT_EQ(dialogs.Of("box").size(), 1u);
  EXPECT_EQ(dialogs.Of("box")[0].text,
            "room.dsc could not be read, so it was not changed. The file keeps what it held before.");
}

TEST_F(TextCoordsTest, TheTargetFollowsTheViewMode) {
  Place(1, 2, 3, 4);
  // The 2D scene shown from the main menu: its own ".scn".
  DesktopModeOn = true;
  SceneName = "Beach";
  Write("Scenes\\Beach.scn", "BG=beach;\r\n");
  SaveDesktopTextCoords();
  EXPECT_TRUE(Read("Scenes\\Beach.scn").endsWith(Block("1", "2", "3", "4") + "\r\n"));

  // The same with a panel scene: its ".dsc", and nothing while no name is chosen.
  DesktopSceneOn = true;
  SceneText = "BG=x;\r\n";
  SaveDesktopTextCoords();
  EXPECT_FALSE(Exists("Scenes\\.dsc"));
  // The text held takes the block even though no file is written.
  EXPECT_EQ(SceneText, "BG=x;\r\n" + Block("1", "2", "3", "4"));
  DesktopSceneName = "New";
  SaveDesktopTextCoords();  // no file yet: made from the text held
  // The block already in that text is replaced, not doubled.
  EXPECT_EQ(Read("Scenes\\New.dsc"), "BG=x;\r\n" + Block("1", "2", "3", "4") + "\r\n");

  // A name with a path part writes no file beside or above the scene folder.
  for (const char* name : {"..\\Outside", "../Outside"}) {
    DesktopSceneName = name;
    SaveDesktopTextCoords();
    EXPECT_FALSE(Exists("Outside.dsc")) << name;
  }
  // DesktopModeOn is still set, so the target is now the ".scn" file. It exists outside the scene
  // folder, so following the name would show as changed content.
  DesktopSceneOn = false;
  Write("Outside.scn", "BG=o;\r\n");
  SceneName = "..\\Outside";
  SaveDesktopTextCoords();
  EXPECT_EQ(Read("Outside.scn"), "BG=o;\r\n");

  // Neither a desktop scene nor the full-screen mode: nothing is saved.
  DesktopSceneOn = DesktopModeOn = false;
  SceneText = "untouched";
  SaveDesktopTextCoords();
  EXPECT_EQ(SceneText, "untouched");
}

TEST(DesktopSceneEntries, KeysAreFoundAnywhereAndFrameNamesTakeTheLast01) {
  const QString text = "MPABG=panel.png;\r\nBG=room;\r\nVMx=40;";
  // The search is for plain text: "BG=" is first met inside "MPABG=", so the panel's value comes
  // back, not "room".
  EXPECT_EQ(DesktopSceneValue(text, "BG="), "panel.png");
  EXPECT_EQ(DesktopSceneValue(text, "VMx="), "40");
  EXPECT_FALSE(DesktopSceneValue(text, "vmx=").has_value());
  // A key that is missing gives no value, but one whose value has no closing semicolon throws.
  EXPECT_THROW(DesktopSceneValue("VM=a01.jpg", "VM="), std::exception);

  // Carries the extension from call to call, so the order below matters: "b01" gets ".bmp" from
  // the call before it.
  QString ext;
  EXPECT_TRUE(DesktopFrameFile("faces\\mouth01.bmp", 7, ext).endsWith("Images\\faces\\mouth07.bmp"));
  EXPECT_TRUE(DesktopFrameFile("x01y01.jpg", 12, ext).endsWith("Images\\x01y12.jpg"));
  EXPECT_TRUE(DesktopFrameFile("a01.jpg.bmp", 2, ext).endsWith("Images\\a02.bmp"));
  // Neither extension: the one of the set read before.
  EXPECT_TRUE(DesktopFrameFile("b01", 3, ext).endsWith("Images\\b03.bmp"));
  // Throws because the name has no "01" to put the frame number in.
  EXPECT_THROW(DesktopFrameFile("mouth.jpg", 1, ext), std::exception);
}

}  // namespace
