// Putting a skin on show: pictures, outlines and places of the windows, the
// scene's hue, the fallbacks, and the main window following its size.
#include <QDir>
#include <QFile>
#include <QScreen>

#include <gtest/gtest.h>

#include "base/cp1252.h"
#include "conversation/ChatWindow.h"
#include "qt/paths.h"
#include "scenes/SceneManager.h"
#include "shell/tests/mainwindow_fixture.h"
#include "skins/SkinLayout.h"
#include "skins/SkinLoader.h"
#include "state/SettingsState.h"
#include "state/SkinState.h"

using vexa::qt::Form;

namespace {

const QColor kKey(255, 0, 255);

// A window picture: magenta outside a rounded body of `body` colour.
void WriteWindowPicture(const QString& file, QSize size, QColor body) {
  QImage img(size, QImage::Format_RGB32);
  img.fill(kKey);
  for (int y = 4; y < size.height() - 4; ++y)
    for (int x = 4; x < size.width() - 4; ++x) img.setPixelColor(x, y, body);
  QDir().mkpath(AppFile("Skins"));
  ASSERT_TRUE(img.save(AppFile("Skins\\" + file), "PNG"));
}

void WriteText(const QString& relative, const QString& text) {
  const QString path = AppFile(relative);
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(QByteArray::fromStdString(vexa::Utf16ToCp1252(text.toStdU16String())));
}

const char* const kSkin =
    "Skin=Test\r\nMainWindowImage=main.png\r\nChatWindowImage=chat.png\r\nSceneWindowImage=scenes.png\r\n"
    "ConsoleBorderImage=console.png\r\nMainWindowExitButtonX=760\r\nMainWindowExitButtonY=20\r\n"
    "ConsoleBorderX=10.5\r\nConsoleBorderY=300\r\nConsoleBorderWidth=200\r\nConsoleBorderHeight=80\r\n"
    "ChatWindowWidth=300\r\nChatWindowHeight=150\r\nChatWindowVexaTextX=9\r\nChatWindowVexaTextY=11\r\n"
    "SceneWindowWidth=2400\r\nSceneWindowHeight=2700\r\nSceneWindowStartPositionX=-150\r\n"
    "SceneWindowTrigCheckX=33\r\n";

class SkinLoad : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    SceneName = QStringLiteral("Evening");
    DefaultSceneName = QStringLiteral("Plain");
    DefaultSkinName = QStringLiteral("Venus");
    MainWindowMaskColor = ChatWindowMaskColor = SceneWindowMaskColor = kKey;
    WriteWindowPicture("main.png", {800, 630}, QColor(20, 40, 200));
    WriteWindowPicture("chat.png", {300, 150}, QColor(200, 40, 20));
    WriteWindowPicture("scenes.png", {160, 120}, QColor(40, 200, 20));
    WriteWindowPicture("console.png", {200, 80}, QColor(90, 90, 90));
    WriteText("Skins\\Test.skn", kSkin);
    Form<MainInterface>().resize(400, 315);
  }
  void Scene(const QString& text) { WriteText("Scenes\\Evening.scn", text); }
  static bool Inside(QWidget& w, QPoint p) { return w.mask().isEmpty() || w.mask().contains(p); }
  int Boxes() const { return int(dialogs.Of("box").size()); }
};

}  // namespace

TEST_F(SkinLoad, AnUntintedSkinCutsThreeWindowsWithMagentaAndPlacesTheirControls) {
  Scene("BG=x;");
  ChooseSkin(QStringLiteral("Test"));
  MainInterface& main = Form<MainInterface>();
  ChatWindow& chat = Form<ChatWindow>();
  SceneManager& scenes = Form<SceneManager>();
  EXPECT_EQ(Boxes(), 0);
  EXPECT_EQ(SkinSetting, "Test");
  EXPECT_EQ(CurrentSkinHue, 0);
  EXPECT_EQ(scenes.ShownSkinHue(), 0);
  for (QWidget* w : std::initializer_list<QWidget*>{&main, &chat, &scenes}) {
    EXPECT_FALSE(Inside(*w, {0, 0})) << w->objectName().toStdString();
    EXPECT_TRUE(Inside(*w, {20, 20})) << w->objectName().toStdString();
  }
  // The exit button's place, scaled from 800 x 630.
  EXPECT_EQ(main.SkinElementPlace(QStringLiteral("MainWindowExitButton")).topLeft(), QPoint(380, 10));
  // The console's place (10, 300) is for the skin's own window size: in this
  // window, 315 pixels high, it would reach past the bottom edge, so it
  // comes up to stand inside it, at its own size.
  EXPECT_EQ(main.SkinElementPlace(QStringLiteral("ConsoleBorder")), QRect(10, 315 - 2 - 80, 200, 80));
  EXPECT_EQ(main.ChatPanelPicture().toImage().pixelColor(40, 40), QColor(90, 90, 90));
  EXPECT_EQ(chat.size(), QSize(300, 150));
  EXPECT_EQ(chat.SkinElementPlace(QStringLiteral("ChatWindowVexaText")).topLeft(), QPoint(9, 11));
  EXPECT_EQ(scenes.width(), qRound(2400 / vexa::qt::TwipsPerPixelX()));
  // Sized in twips, the scene window can outgrow its picture (as at 120
  // DPI): the picture is stretched with it and no uncut band shows.
  EXPECT_EQ(scenes.height(), qRound(2700 / vexa::qt::TwipsPerPixelY()));
  EXPECT_EQ(scenes.property("skinPicture").value<QImage>().size(), scenes.size());
  EXPECT_FALSE(Inside(scenes, {0, scenes.height() - 1}));
  EXPECT_TRUE(Inside(scenes, {20, scenes.height() - 20}));
  // 150 pixels left of the main window, but never past the screen's left
  // edge, where its title buttons would be out of reach.
  EXPECT_EQ(scenes.x(), std::max(main.x() - 150, scenes.screen()->availableGeometry().left()));
  EXPECT_EQ(scenes.SkinElementPlace(QStringLiteral("SceneWindowTrigCheck")).x(), 33);
  EXPECT_FALSE(chat.isVisible());
}

TEST_F(SkinLoad, TheScenesHueTintsThePicturesAndCutsChatAndScenesByTheirTintedCorner) {
  struct Case {
    const char* scene;
    int hue;
  };
  for (const Case c : {Case{"SkinHue=35;", 35}, Case{"SkinHue=150;", 100}, Case{"SkinHue=35", 0}}) {
    Scene(QString::fromLatin1(c.scene));
    ChooseSkin(QStringLiteral("Test"));
    EXPECT_EQ(Form<SceneManager>().ShownSkinHue(), c.hue) << c.scene;
    EXPECT_EQ(CurrentSkinHue, c.hue) << c.scene;
    const QColor corner =
        c.hue == 0 || c.hue == 100 ? kKey : TintPicture(QImage(AppFile("Skins\\chat.png")), 35).pixelColor(1, 1);
    EXPECT_EQ(ChatWindowMaskColor, corner) << c.scene;
    EXPECT_EQ(SceneWindowMaskColor, corner) << c.scene;
    // The main window too is cut by the colour of the picture it shows.
    EXPECT_EQ(MainWindowMaskColor, corner) << c.scene;
    EXPECT_FALSE(Form<MainInterface>().mask().contains(QPoint(0, 0))) << c.scene;
    EXPECT_FALSE(Form<ChatWindow>().mask().contains(QPoint(0, 0))) << c.scene;
  }
  // A tint turns the colours; none stays at 0 or a full turn.
  const QImage tinted = TintPicture(QImage(AppFile("Skins\\console.png")).convertToFormat(QImage::Format_RGB32), 35);
  EXPECT_EQ(tinted.pixelColor(40, 40), QColor(90, 90, 90));  // greys have no hue
  EXPECT_NE(TintPicture(QImage(AppFile("Skins\\chat.png")), 35).pixelColor(40, 40), QColor(200, 40, 20));
}

TEST_F(SkinLoad, AMissingSceneFileBringsTheDefaultSceneAndNoTint) {
  QFile::remove(AppFile("Scenes\\Evening.scn"));
  ChooseSkin(QStringLiteral("Test"));
  EXPECT_EQ(SceneName, "Plain");
  EXPECT_EQ(SceneText, "Plain");
  EXPECT_EQ(CurrentSkinHue, 0);
}

TEST_F(SkinLoad, AFailingSkinFallsBackToTheFirstOfTheFolderAndOnlyThenSaysNoSkins) {
  Scene("BG=x;");
  // A name without a file: the folder's first skin, no message.
  ChooseSkin(QStringLiteral("Gone"));
  EXPECT_EQ(Boxes(), 0);
  EXPECT_EQ(SkinSetting, "Test");

  // A skin naming a missing picture, as the folder's only skin: its other
  // values are applied, then the message.
  WriteText("Skins\\Test.skn", QString::fromLatin1(kSkin).replace("chat.png", "nothere.png"));
  ChooseSkin(QStringLiteral("Test"));
  ASSERT_EQ(Boxes(), 1);
  EXPECT_EQ(dialogs.Of("box")[0].text,
            "NO SKINS FOUND! Attempting to use backup. You may have to reinstall application.");
  EXPECT_EQ(Form<ChatWindow>().SkinElementPlace(QStringLiteral("ChatWindowVexaText")).topLeft(), QPoint(9, 11));

  // A last line without its line end is a defective entry too.
  WriteText("Skins\\Test.skn", QString::fromLatin1(kSkin) + "ConsoleUserTextWidth=200");
  ChooseSkin(QStringLiteral("Test"));
  EXPECT_EQ(Boxes(), 2);
}

TEST_F(SkinLoad, APlaceBeyondAnyWindowIsSkippedAndTheControlKeepsItsPlace) {
  Scene("BG=x;");
  ChatWindow& chat = Form<ChatWindow>();
  ChooseSkin(QStringLiteral("Test"));
  const QString reply = QStringLiteral("ChatWindowVexaText");
  const QPoint before = chat.SkinElementPlace(reply).topLeft();
  for (const char* far : {"7.7e31", "-3e9", "1e400"}) {
    WriteText("Skins\\Test.skn", QString("ChatWindowVexaTextX=%1\r\n").arg(far) + kSkin);
    ChooseSkin(QStringLiteral("Test"));
    EXPECT_EQ(chat.SkinElementPlace(reply).topLeft(), before) << far;
  }
}

TEST_F(SkinLoad, ASceneWindowPlacedPastTheScreensEdgeComesInToBeSeenWholeAndLeavesTheMainButtonsFree) {
  Scene("BG=x;");
  MainInterface& main = Form<MainInterface>();
  SceneManager& scenes = Form<SceneManager>();
  const QRect room = main.screen()->availableGeometry();
  // The shipped skin's place beside a main window on a screen narrower than
  // both: to the right, and to the right and below the screen; and a place
  // on the screen over the main window's buttons, which the skin may give.
  struct Case {
    QPoint mainAt;
    int x, y;
    bool fits;
  } cases[] = {{{room.right() - 500, room.top()}, 705, 0, false},
               {{room.right() - 500, room.bottom() - 200}, 705, 100, false},
               {{room.left(), room.top()}, 300, 0, true}};
  for (const Case& c : cases) {
    main.move(c.mainAt);
    WriteText("Skins\\Test.skn",
              QString("SceneWindowStartPositionX=%1\r\nSceneWindowStartPositionY=%2\r\n").arg(c.x).arg(c.y) + kSkin);
    ChooseSkin(QStringLiteral("Test"));
    const QRect frame = scenes.frameGeometry();
    EXPECT_TRUE(room.contains(frame)) << frame.x() << "," << frame.y();
    if (c.fits) {
      EXPECT_EQ(scenes.pos(), main.pos() + QPoint(c.x, c.y));
      continue;
    }
    EXPECT_EQ(frame.right(), room.right());
    if (c.y == 0) {
      EXPECT_FALSE(
          frame.intersects(main.SkinElementPlace(QStringLiteral("MainWindowExitButton")).translated(main.pos())));
      EXPECT_LT(frame.top(), main.geometry().center().y());
    }
  }
}

TEST_F(SkinLoad, AWindowSizeOfNoPixelIsSkippedAndTheWindowKeepsItsSize) {
  Scene("BG=x;");
  ChatWindow& chat = Form<ChatWindow>();
  SceneManager& scenes = Form<SceneManager>();
  ChooseSkin(QStringLiteral("Test"));
  const QSize chatSize = chat.size(), scenesSize = scenes.size();
  ASSERT_EQ(chatSize, QSize(300, 150));
  for (const char* entry :
       {"ChatWindowHeight=0", "ChatWindowWidth=-5", "SceneWindowWidth=0", "SceneWindowHeight=-40"}) {
    WriteText("Skins\\Test.skn", QString("%1\r\n").arg(entry) + kSkin);
    ChooseSkin(QStringLiteral("Test"));
    EXPECT_EQ(chat.size(), chatSize) << entry;
    EXPECT_EQ(scenes.size(), scenesSize) << entry;
  }
}

TEST_F(SkinLoad, ChatSizeIsSkippedWhileTheChatWindowIsMinimisedAndTheChatDetachesWhenAsked) {
  Scene("BG=x;");
  ChatWindow& chat = Form<ChatWindow>();
  const QSize before = chat.size();
  chat.setWindowState(Qt::WindowMinimized);
  ChooseSkin(QStringLiteral("Test"));
  EXPECT_EQ(chat.size(), before);
  EXPECT_EQ(chat.SkinElementPlace(QStringLiteral("ChatWindowVexaText")).topLeft(), QPoint(9, 11));

  chat.setWindowState(Qt::WindowNoState);
  MainInterface& main = Form<MainInterface>();
  main.SetReplyText(QStringLiteral("Hello"));
  main.SetTypedText(QStringLiteral("typed"));
  WriteText("Skins\\Test.skn", QString::fromLatin1(kSkin) + "forcedetachwindow=TRUE\r\n");
  ChooseSkin(QStringLiteral("Test"));
  EXPECT_TRUE(chat.isVisible());
  EXPECT_FALSE(main.ChatPanelShown());
  EXPECT_EQ(chat.ReplyText(), "Hello");
  EXPECT_EQ(chat.TypedText(), "typed");
  EXPECT_TRUE(main.TypedText().isEmpty());
}

TEST_F(SkinLoad, TheMainWindowFollowsItsSizeAtTheSkinsHueAndFallsBackToVenus) {
  Scene("SkinHue=40;");
  ChooseSkin(QStringLiteral("Test"));
  CurrentSkinName = QStringLiteral("Test");
  MainInterface& main = Form<MainInterface>();
  main.resize(800, 630);
  ResetSkinForResize();
  EXPECT_EQ(main.SkinElementPlace(QStringLiteral("MainWindowExitButton")).topLeft(), QPoint(760, 20));
  EXPECT_FALSE(main.mask().contains(QPoint(0, 0)));
  const QImage body = TintPicture(QImage(AppFile("Skins\\main.png")), 40);
  EXPECT_EQ(main.palette().window().texture().toImage().pixelColor(400, 300), body.pixelColor(400, 300));
  EXPECT_EQ(CurrentSkinHue, 40);

  // A hue set with the slider, then a resize: the picture keeps the hue and
  // its corners stay cut; a second hue starts from the untinted original.
  SceneManager& scenes = Form<SceneManager>();
  for (int hue : {30, 10}) {
    scenes.ShowSkinHue(hue);
    scenes.ChangeSkinHue();
    main.resize(600, 472);
    ResetSkinForResize();
    EXPECT_FALSE(main.mask().contains(QPoint(1, 1))) << hue;
    EXPECT_FALSE(main.mask().contains(QPoint(598, 470))) << hue;
    const QColor shown = main.palette().window().texture().toImage().pixelColor(300, 236);
    EXPECT_EQ(shown, TintPicture(QImage(AppFile("Skins\\main.png")), hue).pixelColor(400, 315)) << hue;
    EXPECT_EQ(Form<ChatWindow>().palette().window().texture().toImage().pixelColor(150, 75),
              TintPicture(QImage(AppFile("Skins\\chat.png")), hue).pixelColor(150, 75))
        << hue;
  }

  main.resize(800, 630);
  WriteText("Skins\\Venus.skn", "MainWindowImage=main.png\r\nMainWindowExitButtonX=400\r\n");
  QFile::remove(AppFile("Skins\\Test.skn"));
  ResetSkinForResize();
  EXPECT_EQ(CurrentSkinName, "Venus");
  EXPECT_EQ(main.SkinElementPlace(QStringLiteral("MainWindowExitButton")).x(), 400);
}

TEST(SkinStretch, TheCutAwayColourStaysExactAndTheBodyDoesNotBlendWithIt) {
  QImage img(80, 60, QImage::Format_RGB32);
  img.fill(kKey);
  for (int y = 10; y < 50; ++y)
    for (int x = 10; x < 70; ++x) img.setPixelColor(x, y, QColor(30, 200, 90));
  const QImage out = StretchKeeping(img, 133, 101, kKey);
  ASSERT_EQ(out.size(), QSize(133, 101));
  int key = 0;
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) {
      const QColor c = out.pixelColor(x, y);
      if (c == kKey)
        ++key;
      else  // the body's own colour, give or take the rounding of the edge
        EXPECT_TRUE(std::abs(c.red() - 30) <= 2 && std::abs(c.green() - 200) <= 2 && std::abs(c.blue() - 90) <= 2)
            << x << "," << y;
    }
  EXPECT_GT(key, 133 * 101 / 4);
}

TEST_F(SkinLoad, TheShippedSkinKeepsTheChatPanelsBoxesWhole) {
  vexa::qt::ProvisionDataFolder(QStringLiteral(VEXA_BINARY_DIR "/shipped"), appPath);
  MainInterface& main = Form<MainInterface>();
  main.resize(700, qRound(700 / 1.325));
  ChooseSkin(QStringLiteral("Venus"));
  ResetSkinForResize();
  ASSERT_EQ(SkinSetting, "Venus");
  const QRect panel(QPoint(0, 0), main.SkinElementPlace(QStringLiteral("ConsoleBorder")).size());
  for (const char* box : {"ConsoleVexaText", "ConsoleUserText"}) {
    const QRect place = main.SkinElementPlace(QString::fromLatin1(box));
    EXPECT_TRUE(panel.contains(place)) << box << " " << place.bottom() << " below " << panel.bottom();
  }
}
