// The desktop view: its scene loader, its frame, its animation timers and
// its typed line, on the offscreen platform (frames are queued, not
// painted, so the test reads what each frame drew).
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

#include <gmock/gmock.h>

#include "app/MainMenus.h"
#include "controls/ucSlider.h"
#include "conversation/ChatWindow.h"
#include "desktop_fixture.h"
#include "head3d/DesktopOptions.h"
#include "head3d/DesktopStart.h"
#include "head3d/Full3D.h"
#include "head3d/FullScreenInfo.h"
#include "head3d/Objects3D.h"
#include "head3d/View3D.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "qt/testing/list_click.h"
#include "shell/MainInterface.h"
#include "shell/POptions.h"
#include "state/ConversationState.h"
#include "state/SceneState.h"
#include "state/SpeechState.h"

using ::testing::ElementsAre;
using vexa::qt::Form;

int DesktopMouthIndex(int visemeFrame);

namespace {

class DesktopViewTest : public DesktopDataTest {
 protected:
  void SetUp() override {
    DesktopDataTest::SetUp();
    if (!Engine3DReady) Init3DEngine();
    DesktopInTextX = DesktopInTextY = DesktopOutTextX = DesktopOutTextY = 0;
    BotVoiceVersion = UserVoiceVersion = 5;
    DesktopTextOn = FullMenuOn = false;
    FullMenuSize = 100;
    Picture("Images\\FullAlpha1.jpg", 4, 4);
    Picture("3DMedia\\Textures\\DesktopMenu1.jpg", 170, 60);
    Picture("3DMedia\\Textures\\DesktopMenu1Alpha.jpg", 170, 60);
  }
  void TearDown() override {
    for (QWidget* w : vexa::qt::FormRegistry::Loaded()) delete w;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void Picture(const QString& relative, int w, int h) {
    QImage i(w, h, QImage::Format_RGB32);
    i.fill(Qt::white);
    ASSERT_TRUE(i.save(AppFile(appPath + relative)));
  }
  void Frames(const QString& stem, int count, int w = 10, int h = 6) {
    for (int n = 1; n <= count; ++n) Picture(QString("Images\\%1%2.bmp").arg(stem).arg(n, 2, 10, QChar('0')), w, h);
  }
  // A scene of every set, the frames drawn at the sizes given.
  void FullScene(const QString& name, const QString& extra = {}) {
    Picture("Images\\room.jpg", 200, 100);
    Frames("m", 7, 12, 8);
    Frames("s", 14, 12, 8);
    Frames("e", 4, 20, 5);
    Frames("b", 9, 20, 5);
    Frames("misc", 3, 30, 9);
    Frames("t", 1, 7, 7);
    Write("Scenes\\" + name + ".dsc",
          "BG=room.jpg;\r\nVM=m01.bmp;\r\nVMx=40;\r\nVMy=50;\r\nVS=s01.bmp;\r\nVB=e01.bmp;\r\nVBr=b01.bmp;\r\n"
          "MP=misc01.bmp;\r\nMPx=120;\r\nMF=3;\r\nMPL=Pong;\r\nTP=t01.bmp;\r\nTPx=3;\r\nTPy=4;\r\n" +
              extra);
  }
  void Load(const QString& name) {
    DesktopSceneName = name;
    LoadDesktopScene();
  }
  // The pictures the last frame drew, by texture.
  std::vector<kit3d::DrawItem> Drawn(int texture) {
    std::vector<kit3d::DrawItem> out;
    for (const auto& i : DesktopViewport->Shown())
      if (i.kind == kit3d::DrawItem::Picture && i.texture == texture) out.push_back(i);
    return out;
  }
  int Frame() {
    const int before = DesktopViewport->FramesPresented();
    RenderDesktopFrame();
    return DesktopViewport->FramesPresented() - before;
  }
  QSize Screen() const { return QGuiApplication::primaryScreen()->geometry().size(); }

  vexa::qt::DialogRecorder dialogs;
};

TEST_F(DesktopViewTest, TheLoaderFillsEachSetAndItsRectangleFromItsKeysAndTheHolders) {
  FullScene("room", "FullOutTextCoordsX=35.5;\r\n");
  Form<Full3D>().Timer5.SetInterval(1000);
  Load("room");
  EXPECT_FALSE(DesktopSceneOn);
  EXPECT_TRUE(SceneBackgroundPath.endsWith("Images\\room.jpg"));
  EXPECT_EQ(DesktopBackgroundWidth, 200);
  EXPECT_EQ(DesktopBackgroundHeight, 100);
  EXPECT_TRUE(DesktopHasMouth && DesktopHasSmile && DesktopHasBlink && DesktopHasBrow && DesktopHasMiscAnim);
  EXPECT_TRUE(SceneHasTriggerPic);
  EXPECT_EQ(DesktopMouthRect.X, 40);
  EXPECT_EQ(DesktopMouthRect.Width, 12);
  // The blink has no place keys of its own: it takes the holders' values.
  EXPECT_EQ(DesktopBlinkRect.X, 40);
  EXPECT_EQ(DesktopBlinkRect.Y, 50);
  EXPECT_EQ(DesktopBlinkRect.Width, 20);
  for (int i = 0; i < 7; ++i) EXPECT_NE(DesktopMouthSprites[i], 0) << i;
  for (int i = 0; i <= 12; ++i) EXPECT_NE(DesktopBlinkSprites[i], 0) << i;
  EXPECT_EQ(DesktopBlinkSprites[13], 0);
  EXPECT_EQ(Textures3D().Name(DesktopBlinkSprites[4]), "blink2-1");
  // MF=3: indices 0..3, 0 and 1 both frame 01; no "MPw=": the width is MPx.
  for (int i = 0; i <= 3; ++i) EXPECT_NE(DesktopMiscSprites[i], 0) << i;
  EXPECT_EQ(DesktopMiscSprites[4], 0);
  EXPECT_EQ(DesktopMiscRect.Width, 120);
  EXPECT_EQ(DesktopMiscRect.Height, 9);
  EXPECT_EQ(DesktopMiscAnimDelayFrame, -1);
  EXPECT_EQ(Form<Full3D>().Timer5.Interval(), 1000);  // no "MS="
  // No "TF=": only frame 01.
  EXPECT_NE(DesktopTriggerSprites[0], 0);
  EXPECT_EQ(DesktopTriggerSprites[1], 0);
  EXPECT_EQ(DesktopTriggerRect.X, 3);
  EXPECT_FLOAT_EQ(DesktopOutTextX, 35.5f);
  EXPECT_TRUE(Form<Full3D>().isVisible());
  EXPECT_TRUE(Form<Full3D>().Timer1.Enabled());
  EXPECT_EQ(Form<Full3D>().size(), Screen());

  // A scene without the mouth and the misc animation: their flags drop; a
  // scene file that is missing parses the text held.
  const int oldMouth = DesktopMouthSprites[0];
  SceneText = "BG=room;\r\nVB=e01.bmp;\r\n";
  Load("absent");
  EXPECT_FALSE(DesktopHasMouth);
  EXPECT_FALSE(DesktopHasMiscAnim);
  EXPECT_FALSE(DesktopHasSmile);
  EXPECT_TRUE(DesktopHasBlink);
  EXPECT_EQ(DesktopMouthSprites[0], oldMouth);  // kept until a load names the set
  EXPECT_FLOAT_EQ(DesktopOutTextX, 35.5f);
}

TEST_F(DesktopViewTest, ADamagedSceneStopsTheLoadAtItsSetAndSaysSo) {
  Picture("Images\\room.jpg", 200, 100);
  Write("Scenes\\bad.dsc", "BG=room;\r\nVM=mouth.bmp;\r\n");
  Load("bad");
  EXPECT_FALSE(DesktopHasMouth);
  EXPECT_FALSE(Form<Full3D>().Timer1.Enabled());
  ASSERT_EQ(dialogs.Of("box").size(), 1u);

  // "BG=" found inside "MPABG=" when that entry comes first.
  SceneText = "MPABG=panel.png;\r\nBG=room;\r\n";
  Load("none");
  EXPECT_TRUE(SceneBackgroundPath.endsWith("Images\\panel.png.jpg"));
}

TEST_F(DesktopViewTest, APanelSceneSitsAtTheRightEdgeOverTheDesktopStripBehindIt) {
  const QSize screen = Screen();
  const int panel = 600;
  Picture("Images\\room.jpg", 200, 100);
  Picture("Images\\panel.png", panel, 1080);
  Write("Scenes\\desk.dsc", "BG=room;\r\nDesktopScene=True;\r\nMPABG=panel.png;\r\n");
  Load("desk");
  ASSERT_TRUE(DesktopSceneOn);
  const float scale = float(screen.height()) / 1080.0f;
  EXPECT_FLOAT_EQ(DesktopPanelScale, scale);
  EXPECT_EQ(DesktopPanelWidth, panel);
  Full3D& view = Form<Full3D>();
  const int w = int(std::lrint(scale * panel));
  EXPECT_EQ(view.geometry(), QRect(screen.width() - w, 0, w, screen.height()));
  EXPECT_EQ(view.Label1->geometry(), QRect(w - 170, 0, 170, 60));
  ASSERT_NE(Textures3D().Image(DesktopCaptureTexture), nullptr);
  EXPECT_EQ(Textures3D().Image(DesktopCaptureTexture)->size(), QSize(w, screen.height()));
  // The picture of the user's screen is not left behind as a file.
  EXPECT_FALSE(QFile::exists(AppFile(appPath + "Data/tempdesktop.bmp")));
  EXPECT_EQ(Textures3D().Name(DesktopBackgroundTexture), "FullBG");

  // A second capture releases the first one's texture.
  const int first = DesktopCaptureTexture;
  Load("desk");
  EXPECT_EQ(Textures3D().Image(first), nullptr);
}

// On a screen lower than the panel pictures were made for, the panel is
// narrower than its picture: the reply and the typed line must still be
// wrapped and held inside it, wherever they were dragged to.
TEST_F(DesktopViewTest, APanelKeepsItsTextsInsideItOnALowScreen) {
  const int panel = 600;
  ASSERT_LT(Screen().height(), 1080);
  Picture("Images\\room.jpg", 200, 100);
  Picture("Images\\panel.png", panel, 1080);
  Write("Scenes\\desk.dsc", "BG=room;\r\nDesktopScene=True;\r\nMPABG=panel.png;\r\n");
  Load("desk");
  ASSERT_TRUE(DesktopSceneOn);
  const Full3D& view = Form<Full3D>();
  ASSERT_LT(view.width(), panel);
  BotFontFull = UserFontFull = {"DejaVu Sans", 36, false, false, false, 1, 1, 1};
  CreateDesktopFonts();
  DesktopTextOn = true;
  Form<MainInterface>().SetReplyText(  // the chat sits in the main window
      "This is our first time talking. I am so excited. What is your name? Tell me about the sea and the sky.");
  TypedTextWithCursor = QStringLiteral("a line the user typed that is much longer than the panel is wide");
  for (const float x : {0.0f, 5000.0f}) {
    DesktopInTextX = DesktopOutTextX = x;
    ASSERT_EQ(Frame(), 1);
    int texts = 0;
    for (const auto& i : DesktopViewport->Shown()) {
      if (i.kind != kit3d::DrawItem::Words) continue;
      ++texts;
      EXPECT_TRUE(i.text.contains("\r\n")) << "wrapped";
      float w = 0, h = 0;
      Text2D().Measure(i.text, i.font, w, h);
      EXPECT_GE(i.x1, 0) << x << " " << i.text.toStdString();
      EXPECT_LE(i.x1 + w, float(view.width())) << x << " " << i.text.toStdString();
    }
    EXPECT_EQ(texts, 2) << x;
  }
  DesktopTextOn = false;
}

TEST_F(DesktopViewTest, TheFrameDrawsTheMouthBlinkAndMenuByTheirCounters) {
  FullScene("room");
  Picture("Images\\room.jpg", 100, 100);  // fitted to the screen's height
  Load("room");
  EXPECT_EQ(DesktopMouthIndex(15), 5);
  EXPECT_EQ(DesktopMouthIndex(23), -1);
  VisemeFrame = 15;
  DesktopSmiling = true;
  DesktopSmileFrame = 46;
  BotSpeaking = true;
  ASSERT_EQ(Frame(), 1);
  EXPECT_EQ(Drawn(DesktopMouthSprites[0]).size(), 1u);
  EXPECT_EQ(Drawn(DesktopMouthSprites[5]).size(), 1u);
  ASSERT_EQ(Drawn(DesktopSmileFrames[12]).size(), 1u);
  // Scaled from the background as it covers the screen; the mouth's top 2 lower.
  const double f = double(std::max(Screen().width(), Screen().height())) / 100.0;
  const float ox = float((Screen().width() - 100 * f) / 2);
  const kit3d::DrawItem m = Drawn(DesktopMouthSprites[0])[0];
  EXPECT_FLOAT_EQ(m.x1, ox + float(f * 40));
  EXPECT_FLOAT_EQ(m.y1, float(f * 50 + 2));
  EXPECT_FLOAT_EQ(m.y2, float(f * 58));
  EXPECT_TRUE(Drawn(DesktopSmileFrames[2]).empty());  // no idle smile while she speaks

  for (int k : {13, 14, 20}) {
    DesktopBlinkFrame = k;
    Frame();
    EXPECT_EQ(Drawn(DesktopBlinkSprites[12]).size(), 1u) << k;
  }
  DesktopBlinkFrame = -1;
  Frame();
  for (int i = 0; i < 13; ++i) EXPECT_TRUE(Drawn(DesktopBlinkSprites[i]).empty());

  FullMenuOn = true;
  FullMenuSize = 50;
  Frame();
  ASSERT_EQ(Drawn(DesktopMenuTexture).size(), 1u);
  const kit3d::DrawItem menu = Drawn(DesktopMenuTexture)[0];
  EXPECT_FLOAT_EQ(menu.x2 - menu.x1, 85);
  EXPECT_FLOAT_EQ(menu.y2, 30);

  // While a load is under way nothing is drawn or presented.
  DesktopSceneLoading = true;
  EXPECT_EQ(Frame(), 0);
}

TEST_F(DesktopViewTest, TextsDraggedOffTheScreenComeBackAndTheDragIsSavedOnRelease) {
  FullScene("room");
  Load("room");
  DesktopModeOn = true;  // the texts show in full-screen scene mode
  SceneName = "Beach";
  QPoint pointer(100, 100);
  Qt::MouseButtons held = Qt::NoButton;
  int asks = 0;
  Input3D->cursorPos = [&] {
    ++asks;
    return pointer;
  };
  Input3D->buttons = [&] { return held; };
  // With no button held the pointer is not asked for (a round trip to the
  // display server in every frame), and where it went meanwhile is no drag.
  for (const QPoint at : {QPoint(100, 100), QPoint(700, 300), QPoint(400, 500)}) {
    pointer = at;
    Frame();
  }
  EXPECT_EQ(asks, 0);
  held = Qt::LeftButton;
  Frame();
  EXPECT_GT(asks, 0);
  EXPECT_FLOAT_EQ(DesktopOutTextX, 0);
  EXPECT_FLOAT_EQ(DesktopOutTextY, 0);
  pointer = QPoint(-5000, 100000);
  Frame();
  EXPECT_FLOAT_EQ(DesktopOutTextX, 0);
  EXPECT_GT(DesktopOutTextY, 0);
  EXPECT_LE(DesktopOutTextY, float(Screen().height()));
  EXPECT_FLOAT_EQ(DesktopInTextX, 0);  // the left button moves the reply only
  held = Qt::NoButton;
  Frame();
  EXPECT_TRUE(Read("Scenes\\Beach.scn").contains("FullOutTextCoordsX=0;"));

  // A drag with the right button writes the file once, when it ends.
  const QString file = AppFile(appPath + "Scenes\\Beach.scn");
  QFile::remove(file);
  held = Qt::RightButton;
  for (int i = 1; i <= 3; ++i) {
    pointer = QPoint(100 + 10 * i, 100);
    Frame();
  }
  EXPECT_FALSE(QFile::exists(file));
  held = Qt::NoButton;
  Frame();
  EXPECT_TRUE(Read("Scenes\\Beach.scn").contains("//EndFullCoords"));
  // A click that moves nothing leaves the file alone.
  QFile::remove(file);
  Form<Full3D>().Form_MouseUp();
  held = Qt::LeftButton;
  Frame();
  held = Qt::NoButton;
  Frame();
  EXPECT_FALSE(QFile::exists(file));
  Input3D->cursorPos = [] { return QCursor::pos(); };
  Input3D->buttons = [] { return QGuiApplication::mouseButtons(); };
}

// The buttons are read for the whole program: a drag begun over another of
// its windows lying over the view (a slider of the options window) works
// that window and leaves the texts, and their stored places, alone.
TEST_F(DesktopViewTest, ADragBegunOverAnotherWindowLeavesTheTextsWhereTheyAre) {
  FullScene("room");
  Load("room");
  DesktopModeOn = true;
  SceneName = "Beach";
  const QString file = AppFile(appPath + "Scenes\\Beach.scn");
  QFile::remove(file);
  QWidget other;
  other.setGeometry(40, 40, 120, 120);
  other.show();
  QPoint pointer(100, 100);
  Qt::MouseButtons held = Qt::NoButton;
  Input3D->cursorPos = [&] { return pointer; };
  Input3D->buttons = [&] { return held; };
  Frame();
  for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
    held = button;
    for (const int x : {110, 150, 250, 400}) {  // on beyond the other window too
      pointer = QPoint(x, 100);
      Frame();
    }
    EXPECT_FLOAT_EQ(DesktopOutTextX, 0) << button;
    EXPECT_FLOAT_EQ(DesktopInTextX, 0) << button;
    held = Qt::NoButton;
    pointer = QPoint(100, 100);
    Frame();
  }
  EXPECT_FALSE(QFile::exists(file));

  // Begun over the view itself, the same drag moves the reply.
  pointer = QPoint(300, 300);
  Frame();
  held = Qt::LeftButton;
  Frame();
  pointer = QPoint(340, 300);
  Frame();
  EXPECT_FLOAT_EQ(DesktopOutTextX, 40);
  held = Qt::NoButton;
  Frame();
  EXPECT_TRUE(QFile::exists(file));
  Input3D->cursorPos = [] { return QCursor::pos(); };
  Input3D->buttons = [] { return QGuiApplication::mouseButtons(); };
}

TEST_F(DesktopViewTest, EscapeLeavesTheFullScreenSceneModeWhicheverWidgetHasTheKeys) {
  FullScene("room");
  DesktopModeOn = true;
  Load("room");
  Full3D& view = Form<Full3D>();
  ASSERT_TRUE(view.isVisible());
  Frame();
  // A tap on another window of the program, over before the next frame.
  QLineEdit elsewhere;
  elsewhere.show();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&elsewhere, &press);
  QCoreApplication::sendEvent(&elsewhere, &release);
  const int background = DesktopBackgroundTexture;
  ASSERT_NE(background, 0);
  Frame();
  EXPECT_FALSE(view.isVisible());
  EXPECT_FALSE(DesktopModeOn);
  EXPECT_FALSE(view.Timer1.Enabled());
  // Left, the view lets go of its pictures and its drawing surface.
  EXPECT_EQ(DesktopBackgroundTexture, 0);
  EXPECT_EQ(Textures3D().Image(background), nullptr);
  EXPECT_EQ(DesktopMouthSprites[0], 0);
  EXPECT_EQ(DesktopViewport->Host(), nullptr);

  // A desktop scene that fills the screen is left the same way, as the
  // options' "Hide" leaves it; a tap is not kept for the next view.
  Load("room");
  ASSERT_TRUE(view.isVisible());
  QCoreApplication::sendEvent(&elsewhere, &press);
  QCoreApplication::sendEvent(&elsewhere, &release);
  Frame();
  EXPECT_FALSE(view.isVisible());
  EXPECT_FALSE(view.Timer1.Enabled());
  EXPECT_FALSE(DesktopSceneOn);
  EXPECT_EQ(DesktopBackgroundTexture, 0);
  EXPECT_EQ(DesktopViewport->Host(), nullptr);
  // The next load makes them again.
  Load("room");
  Frame();
  EXPECT_TRUE(view.isVisible());
  EXPECT_NE(DesktopBackgroundTexture, 0);
  EXPECT_EQ(DesktopViewport->Host(), &view);
  EXPECT_EQ(Drawn(DesktopBackgroundTexture).size(), 1u);
}

// Whatever the proportions of her picture and of the screen, the scene
// covers the whole screen (no band of black beside or below it), keeps its
// proportions and keeps the sets on their places in it.
TEST_F(DesktopViewTest, AWholeScreenSceneCoversTheScreenWithItsSetsInPlace) {
  Frames("m", 7, 12, 8);
  const QSize screen = Screen();
  struct Case {
    int w, h;
  };
  for (const Case c : {Case{200, 100}, Case{100, 100}, Case{100, 300}, Case{1400, 1000}}) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    // Each its own picture and scene: a picture is read once per name.
    const QString name = QStringLiteral("bg%1x%2").arg(c.w).arg(c.h);
    const QString scene = "BG=" + name + ".jpg;\r\nVM=m01.bmp;\r\nVMx=40;\r\nVMy=50;\r\n";
    Picture("Images\\" + name + ".jpg", c.w, c.h);
    Write("Scenes\\" + name + ".dsc", scene);
    Write("Scenes\\" + name + ".scn", scene);
    SceneName = name;  // what the full-screen scene mode shows
    for (const bool fullScreenMode : {false, true}) {
      DesktopModeOn = fullScreenMode;
      Load(name);
      ASSERT_EQ(Frame(), 1);
      ASSERT_EQ(Drawn(DesktopBackgroundTexture).size(), 1u);
      const kit3d::DrawItem bg = Drawn(DesktopBackgroundTexture)[0];
      EXPECT_LE(bg.x1, 0);
      EXPECT_LE(bg.y1, 0);
      EXPECT_GE(bg.x2, float(screen.width()));
      EXPECT_GE(bg.y2, float(screen.height()));
      const float f = (bg.x2 - bg.x1) / float(c.w);
      EXPECT_NEAR((bg.y2 - bg.y1) / float(c.h), f, 1e-3);
      EXPECT_NEAR(bg.x1 + bg.x2, float(screen.width()), 1e-2);  // centred across
      ASSERT_EQ(Drawn(DesktopMouthSprites[0]).size(), 1u);
      const kit3d::DrawItem m = Drawn(DesktopMouthSprites[0])[0];
      EXPECT_NEAR(m.x1, bg.x1 + f * 40, 1e-2);
      EXPECT_NEAR(m.x2 - m.x1, f * 12, 1e-2);
    }
  }
}

// "On Screen Text" shows her reply and the typed line over a desktop scene
// that fills the screen, and her reply is the one published: in the main
// window while the chat sits there, in the chat window while it is shown.
TEST_F(DesktopViewTest, OnScreenTextShowsTheReplyWhereverItWasPublishedAndTheTypedLine) {
  FullScene("room");
  Load("room");
  ASSERT_FALSE(DesktopSceneOn);
  MainInterface& main = Form<MainInterface>();
  ChatWindow& chat = Form<ChatWindow>();
  main.SetReplyText(QStringLiteral("Hello from the main window."));
  chat.SetReplyText(QStringLiteral("Hello from the chat window."));
  TypedTextWithCursor = QStringLiteral("Hi Vexa|");
  auto words = [&] {
    QStringList out;
    for (const auto& i : DesktopViewport->Shown())
      if (i.kind == kit3d::DrawItem::Words) out << QString(i.text).remove(QStringLiteral("\r\n"));
    return out;
  };
  Frame();
  EXPECT_TRUE(words().isEmpty());  // the switch is off
  DesktopTextOn = true;
  Frame();
  EXPECT_EQ(words(), QStringList({"Hi Vexa|", "Hello from the main window."}));
  chat.show();
  Frame();
  EXPECT_EQ(words(), QStringList({"Hi Vexa|", "Hello from the chat window."}));
  TypedTextWithCursor.clear();
  DesktopTextOn = false;
}

// A desktop scene that fills the screen keeps its other ways out: the options
// window that closes it must not be kept under it, and a click in the top
// right corner, where the menu picture shows, opens the main menu whether
// the picture is switched on or not.
TEST_F(DesktopViewTest, AFullScreenDesktopSceneKeepsItsWaysOutWithinReach) {
  FullScene("room");
  auto& options = Form<DesktopOptions>();
  options.show();
  Load("room");
  Full3D& view = Form<Full3D>();
  ASSERT_TRUE(view.isVisible());
  ASSERT_FALSE(DesktopSceneOn);
  // The view belongs to the main window, not to the whole program.
  ASSERT_NE(view.windowHandle(), nullptr);
  EXPECT_EQ(view.windowHandle()->transientParent(), Form<MainInterface>().windowHandle());
  // Chosen from the options, the scene leaves the keys with them.
  options.List1_Click(options.List1->item(0));
  QCoreApplication::processEvents();
  EXPECT_EQ(QGuiApplication::focusWindow(), options.windowHandle());

  std::vector<QMenu*> popped;
  auto previous = MainMenus::SetPopupHook([&](QMenu* m) { popped.push_back(m); });
  for (bool menuShown : {true, false}) {
    SCOPED_TRACE(menuShown ? "menu picture shown" : "menu picture off");
    FullMenuOn = menuShown;
    popped.clear();
    const QPoint corner(view.width() - 20, 20);
    QWidget* hit = view.childAt(corner);
    ASSERT_NE(hit, nullptr);
    ClickWidgetAt(hit, hit->mapFrom(&view, corner));
    ASSERT_EQ(popped.size(), 1u);
    EXPECT_TRUE(Form<MainMenus>().IsMenu(popped.front(), MainMenus::Menu::Main));
  }
  MainMenus::SetPopupHook(previous);
}

TEST_F(DesktopViewTest, TheEnterThatClosesABoxDoesNotRaiseItAgainFromTheTypedLine) {
  Full3D& view = Form<Full3D>();
  Form<POptions>().show();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QCoreApplication::sendEvent(view.Text1, &press);
  QCoreApplication::sendEvent(view.Text1, &release);
  ASSERT_EQ(dialogs.Of("box").size(), 1u);
  // The Enter that dismissed the box went down there and comes up here.
  QCoreApplication::sendEvent(view.Text1, &release);
  EXPECT_EQ(dialogs.Of("box").size(), 1u);
}

TEST_F(DesktopViewTest, TheMiscAnimationLoopsOrSwingsAndTheSmileHoldsAtItsWidest) {
  Full3D& view = Form<Full3D>();
  auto run = [&](int ticks) {
    std::vector<int> shown;
    for (int i = 0; i < ticks; ++i) {
      view.Timer5_Timer();
      shown.push_back(DesktopMiscShownFrame);
    }
    return shown;
  };
  DesktopMiscAnimFrames = 5;
  DesktopMiscAnimDelay = DesktopMiscAnimRandom = 0;
  DesktopMiscAnimDelayFrame = -1;
  DesktopMiscAnimDelayAt.clear();
  DesktopMiscAnimLoopMode = "Loop";
  DesktopMiscAnimFrame = 0;
  EXPECT_THAT(run(12), ElementsAre(1, 2, 3, 4, 5, 6, 2, 3, 4, 5, 6, 2));

  DesktopMiscAnimFrames = 3;
  DesktopMiscAnimLoopMode = "Pong";
  DesktopMiscAnimFrame = 0;
  DesktopMiscAnimDirection = "Open";
  EXPECT_THAT(run(10), ElementsAre(1, 2, 3, 4, 3, 2, 1, 2, 3, 4));

  // With a pause at the end: frame 4 stays shown and the pause runs D seconds.
  DesktopMiscAnimDelay = 2;
  DesktopMiscAnimRandom = 5;
  DesktopMiscAnimDelayAt = "End";
  DesktopMiscAnimFrame = 3;
  DesktopMiscAnimDirection = "Open";
  view.Timer5.SetEnabled(true);
  EXPECT_THAT(run(2), ElementsAre(4, 4));
  EXPECT_EQ(DesktopMiscAnimFrame, 3);
  EXPECT_FALSE(view.Timer5.Enabled());
  EXPECT_TRUE(view.Timer6.Enabled());
  view.Timer6_Timer();
  EXPECT_FALSE(view.Timer5.Enabled());
  view.Timer6_Timer();
  EXPECT_TRUE(view.Timer5.Enabled());
  EXPECT_FALSE(view.Timer6.Enabled());
  EXPECT_THAT(run(3), ElementsAre(2, 1, 2));
  view.Timer5.SetEnabled(false);

  // The smile: 45, 46 (drawn) .. 52, held there when its timer stops.
  DesktopHasSmile = true;
  DesktopSmileFrame = 44;
  DesktopSmiling = DesktopSmileClosing = false;
  std::vector<int> frames;
  view.SmileTimer1.SetEnabled(true);
  while (view.SmileTimer1.Enabled() && frames.size() < 40) {
    view.SmileTimer1_Timer();
    frames.push_back(DesktopSmileFrame);
  }
  ASSERT_GE(frames.size(), 8u);
  EXPECT_EQ(frames[0], 45);
  EXPECT_EQ(frames[7], 52);
  EXPECT_TRUE(frames.back() == 52 || frames.back() == 45);
  EXPECT_EQ(DesktopSmiling, frames.back() == 52);
}

TEST_F(DesktopViewTest, TheCursorBlinksAtTheCaretAndFontsRoundHalfToEven) {
  Full3D& view = Form<Full3D>();
  view.Text1->setPlainText("abcd");
  EXPECT_EQ(TypedText3D, "abcd");
  QTextCursor c = view.Text1->textCursor();
  c.setPosition(2);
  view.Text1->setTextCursor(c);
  TextCursorShown = false;
  view.TextCursorTimer_Timer();
  EXPECT_EQ(TypedTextWithCursor, "ab|cd");
  view.TextCursorTimer_Timer();
  EXPECT_EQ(TypedTextWithCursor, "abcd");
  view.Text1->clear();
  view.TextCursorTimer_Timer();
  EXPECT_EQ(TypedTextWithCursor, "| ");  // an empty line shows "|" and a blank
  view.TextCursorTimer_Timer();

  BotFontFull = {"DejaVu Sans", 36.5f, false, false, false, 1, 1, 1};
  UserFontFull = {"DejaVu Sans", 37.5f, false, false, false, 1, 1, 1};
  CreateDesktopFonts();
  CreateDesktopFonts();  // made again, not twice
  EXPECT_EQ(Text2D().Font(Text2D().FontId("fulloutmessage1"))->pointSize(), 36);
  EXPECT_EQ(Text2D().Font(Text2D().FontId("fullinmessage1"))->pointSize(), 38);
}

}  // namespace

namespace {

TEST_F(DesktopViewTest, TheOptionsListTheScenesStartTheViewAndKeepTheSwitches) {
  FullScene("room");
  Write("Scenes\\second.dscx", "BG=room.jpg;\r\n");
  Write("Scenes\\other.scn", "BG=room.jpg;\r\n");
  DesktopTextOn = true;
  FullMenuOn = false;
  FullMenuSize = 40;
  DesktopSceneStarted = false;
  auto& options = Form<DesktopOptions>();
  QStringList names;
  for (int i = 0; i < options.List1->count(); ++i) names << options.List1->item(i)->text();
  EXPECT_THAT(names, ElementsAre("room", "second."));
  // Opening with the text on ticks the box, which saves and starts the cursor.
  EXPECT_TRUE(options.Check1->isChecked());
  EXPECT_TRUE(Form<Full3D>().TextCursorTimer.Enabled());
  EXPECT_TRUE(Read("Data\\FullScreenSettings.dat").contains("DesktopTextOn=True\r\n"));
  EXPECT_EQ(options.ucSlider1->Value(), 40);

  Write("Data\\FullScreenSettings.dat", "FullMenuOn=True\r\n");
  // The kit's textures that are not the desktop view's stay.
  const int head = Textures3D().Load(AppFile(appPath + "Images\\room.jpg"));
  ASSERT_NE(head, 0);
  options.List1_Click(options.List1->item(0));
  EXPECT_NE(Textures3D().Image(head), nullptr);
  EXPECT_TRUE(DesktopSceneStarted);
  EXPECT_EQ(DesktopSceneName, "room");
  EXPECT_TRUE(FullMenuOn);  // the start read the settings again
  EXPECT_FLOAT_EQ(DesktopOutTextY, 200);
  EXPECT_TRUE(Form<Full3D>().isVisible());
  EXPECT_FALSE(DesktopSceneLoading);

  options.ucSlider1->setValue(70);
  EXPECT_EQ(FullMenuSize, 70);
  EXPECT_FALSE(Read("Data\\FullScreenSettings.dat").contains("FullMenuSize=70"));  // saved on release
  options.Check2->setChecked(true);
  options.Check2->setChecked(false);
  EXPECT_FALSE(FullMenuOn);
  EXPECT_TRUE(Read("Data\\FullScreenSettings.dat").contains("FullMenuOn=False\r\nFullMenuSize=70\r\n"));

  const int textures = Textures3D().Count();
  options.Image3_Click();
  EXPECT_FALSE(Form<Full3D>().isVisible());
  EXPECT_FALSE(Form<Full3D>().Timer1.Enabled());
  EXPECT_LT(Textures3D().Count(), textures);  // hidden, the view let go of its pictures
  // Clicking a scene again shows the view through the loader alone, with
  // as many textures as before, not more.
  options.List1_Click(options.List1->item(0));
  EXPECT_EQ(Textures3D().Count(), textures);
  EXPECT_TRUE(Form<Full3D>().isVisible());
  EXPECT_TRUE(Form<Full3D>().Timer1.Enabled());

  // Closing the options while the view shows closes the view too.
  options.close();
  EXPECT_FALSE(Form<Full3D>().isVisible());
  EXPECT_FALSE(Form<Full3D>().Timer1.Enabled());
  EXPECT_FALSE(DesktopSceneOn);
}

}  // namespace

namespace {

// Each line's font dialog starts on that line's colour: confirmed for a new
// size alone it leaves the colour as it was (the dialog answers the colour
// it was given when the user chose none), and a colour chosen is taken.
TEST_F(DesktopViewTest, AFontConfirmedWithoutAColourKeepsTheLinesColour) {
  auto& options = Form<DesktopOptions>();
  const struct {
    const char* line;
    FullScreenFont& font;
    void (DesktopOptions::*click)();
  } lines[] = {{"reply", BotFontFull, &DesktopOptions::Image1_Click},
               {"typed line", UserFontFull, &DesktopOptions::Image2_Click}};
  for (const auto& l : lines) {
    SCOPED_TRACE(l.line);
    l.font = {"DejaVu Sans", 36, false, false, false, 1, 128 / 255.0f, 0};
    QFont bigger("DejaVu Sans");
    bigger.setPointSize(48);
    dialogs.fontAnswers.push_back(bigger);
    (options.*l.click)();
    EXPECT_FLOAT_EQ(l.font.Size, 48);
    EXPECT_FLOAT_EQ(l.font.ColorR, 1);
    EXPECT_FLOAT_EQ(l.font.ColorG, 128 / 255.0f);
    EXPECT_FLOAT_EQ(l.font.ColorB, 0);
    dialogs.fontAnswers.push_back(bigger);
    dialogs.colorAnswers.push_back(QColor(0, 0, 255));
    (options.*l.click)();
    EXPECT_FLOAT_EQ(l.font.ColorR + l.font.ColorG, 0);
    EXPECT_FLOAT_EQ(l.font.ColorB, 1);
  }
}

TEST_F(DesktopViewTest, TheInfoWindowKeepsItsSwitchAndItsOkStartsTheView) {
  FullScene("room");
  SkipFullScreenInfo = false;
  DesktopSceneStarted = true;
  DesktopSceneName = "room";
  auto& info = Form<FullScreenInfo>();
  EXPECT_EQ(info.windowTitle(), "Fullscreen Info");
  info.show();
  info.Check1->setChecked(true);
  EXPECT_TRUE(SkipFullScreenInfo);
  info.Check1->setChecked(false);
  EXPECT_FALSE(SkipFullScreenInfo);
  info.Image1_Click();
  EXPECT_FALSE(info.isVisible());
  EXPECT_TRUE(Form<Full3D>().isVisible());
  EXPECT_TRUE(DesktopHasMouth);
}

}  // namespace
