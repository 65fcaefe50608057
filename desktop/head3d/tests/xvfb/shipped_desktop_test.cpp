// The shipped desktop scenes as the desktop view draws them (OpenGL under
// Xvfb): the default scene over the whole screen with her mouth open, and
// the panel at the right edge over the desktop picture.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>

#include <gtest/gtest.h>

#include "common/shellhelpers.h"
#include "conversation/ChatWindow.h"
#include "head3d/DesktopOptions.h"
#include "head3d/DesktopScene.h"
#include "head3d/DesktopStart.h"
#include "head3d/Full3D.h"
#include "head3d/FullScreenSettings.h"
#include "head3d/Objects3D.h"
#include "head3d/View3D.h"
#include "qt/dialogs.h"
#include "qt/events.h"
#include "qt/forms.h"
#include "qt/testing/copy_tree.h"
#include "shell/MainInterface.h"
#include "state/ConversationState.h"
#include "state/SceneState.h"
#include "state/SettingsState.h"
#include "state/SpeechState.h"
#include "state/View3DState.h"
#include "state/tests/desktop_test.h"

namespace {

using vexa::qt::testing_support::CopyTree;

int Distance(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

using ShippedDesktopScenes = DesktopTest;

TEST_F(ShippedDesktopScenes, FillTheScreenOrSitAsAPanelWithTheirSetsInPlace) {
  if (!kit3d::OpenGLAvailable()) GTEST_SKIP() << "no OpenGL 3.3 on this display";
  vexa::qt::DialogRecorder dialogs;
  const QString shots = QString(VEXA_BINARY_DIR) + "/desktop-shots/";
  AppPath = shots + "app/";
  QDir(AppPath).removeRecursively();
  for (const char* sub : {"Images", "Scenes", "3DMedia/Textures", "Data"})
    CopyTree(QString(VEXA_DATA_DIR) + "/" + sub, AppPath + sub);

  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  DesktopModeOn = false;
  DesktopSceneName = QStringLiteral("Vexa5-Eiffel Full");
  StartDesktopScene();
  ASSERT_TRUE(dialogs.Of("box").empty()) << dialogs.Of("box")[0].text.toStdString();
  ASSERT_TRUE(DesktopHasMouth && DesktopHasBlink && DesktopHasBrow && DesktopHasMiscAnim && DesktopHasSmile);
  Full3D& view = vexa::qt::Form<Full3D>();
  EXPECT_EQ(view.size(), screen);
  CurrentSpeaker = QStringLiteral("Vexa");
  BotVoiceVersion = 5;
  VisemeFrame = 1;  // at rest: the mouth frame is the background's own
  DesktopMiscShownFrame = 1;
  RenderDesktopFrame();
  QImage rest = DesktopViewport->Grab();
  ASSERT_FALSE(rest.isNull());
  rest.save(shots + "full-rest.png");
  VisemeFrame = 2;  // "ah": mouth frame 05
  RenderDesktopFrame();
  QImage open = DesktopViewport->Grab();
  open.save(shots + "full-open.png");

  // The rest frames lie seamlessly on the background; the open mouth differs.
  // The picture covers the screen, centred across.
  const double f = std::max(double(DesktopScreenWidth) / DesktopBackgroundWidth,
                            double(DesktopScreenHeight) / DesktopBackgroundHeight);
  const double ox = (DesktopScreenWidth - f * DesktopBackgroundWidth) / 2;
  const QPoint mouth(int(ox + f * (DesktopMouthRect.X + DesktopMouthRect.Width / 2)),
                     int(f * (DesktopMouthRect.Y + DesktopMouthRect.Height / 2)));
  // No band of black along any edge.
  for (const QPoint edge : {QPoint(rest.width() / 2, rest.height() - 2), QPoint(rest.width() - 2, rest.height() / 2),
                            QPoint(1, rest.height() - 2), QPoint(rest.width() - 2, rest.height() - 2)})
    EXPECT_GT(Distance(rest.pixelColor(edge), Qt::black), 30) << edge.x() << "," << edge.y();
  const QImage bg(AppFile(SceneBackgroundPath));
  const QColor expected =
      bg.pixelColor(DesktopMouthRect.X + DesktopMouthRect.Width / 2, DesktopMouthRect.Y + DesktopMouthRect.Height / 2);
  // Scaled up, the lips' edge may fall a pixel either way.
  int nearest = 1000;
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      nearest = std::min(nearest, Distance(rest.pixelColor(mouth + QPoint(dx, dy)), expected));
  EXPECT_LT(nearest, 60);
  int changed = 0;
  for (int dy = -8; dy <= 8; ++dy)
    for (int dx = -20; dx <= 20; ++dx)
      changed += Distance(rest.pixelColor(mouth + QPoint(dx, dy)), open.pixelColor(mouth + QPoint(dx, dy))) > 60;
  EXPECT_GT(changed, 20);

  // The panel: at the right edge, the screen's own picture behind its arch.
  DesktopSceneName = QStringLiteral("VexaDesk");
  LoadDesktopScene();
  ASSERT_TRUE(dialogs.Of("box").empty()) << dialogs.Of("box")[0].text.toStdString();
  ASSERT_TRUE(DesktopSceneOn);
  const int w = int(std::lrint(DesktopPanelScale * DesktopPanelWidth));
  EXPECT_EQ(view.geometry(), QRect(screen.width() - w, 0, w, screen.height()));
  DesktopTextOn = true;
  VisemeFrame = 1;
  RenderDesktopFrame();
  QImage panel = DesktopViewport->Grab();
  // The two lines over the panel, in the settings' white.
  // The reply as published while the chat sits in the main window.
  vexa::qt::Form<MainInterface>().SetReplyText(QStringLiteral("Hello! I am sitting on your desktop today."));
  TypedTextWithCursor = QStringLiteral("Hi Vexa|");
  RenderDesktopFrame();
  QImage texts = DesktopViewport->Grab();
  texts.save(shots + "panel-texts.png");
  int white = 0;
  for (int y = int(DesktopOutTextY); y < int(DesktopOutTextY) + 30 && y < texts.height(); ++y)
    for (int x = int(DesktopOutTextX); x < int(DesktopOutTextX) + 200 && x < texts.width(); ++x)
      white += Distance(texts.pixelColor(x, y), Qt::white) < 60;
  EXPECT_GT(white, 50);
  vexa::qt::Form<MainInterface>().SetReplyText(QString());
  TypedTextWithCursor.clear();
  ASSERT_FALSE(panel.isNull());
  panel.save(shots + "panel.png");
  ASSERT_NE(Textures3D().Image(DesktopCaptureTexture), nullptr);
  const QImage desktop = *Textures3D().Image(DesktopCaptureTexture);
  ASSERT_EQ(desktop.width(), w);
  // A bottom corner lies outside the arch: the desktop shows there.
  const QPoint corner(5, panel.height() - 20);
  EXPECT_LT(Distance(panel.pixelColor(corner), desktop.pixelColor(corner.x() * desktop.width() / panel.width(),
                                                                  corner.y() * desktop.height() / panel.height())),
            60);
  const QPoint face(int(DesktopPanelScale * 1080 / DesktopBackgroundHeight * (DesktopMouthRect.X + 10)),
                    int(double(panel.height()) / DesktopBackgroundHeight * (DesktopMouthRect.Y + 10)));
  const QImage strip(AppFile(SceneBackgroundPath));
  EXPECT_LT(Distance(panel.pixelColor(face), strip.pixelColor(DesktopMouthRect.X + 10, DesktopMouthRect.Y + 10)), 60);
  for (QWidget* widget : vexa::qt::FormRegistry::Loaded()) delete widget;
}

TEST_F(ShippedDesktopScenes, TheOptionsStayAboveTheViewTheyClose) {
  if (!kit3d::OpenGLAvailable()) GTEST_SKIP() << "no OpenGL 3.3 on this display";
  vexa::qt::DialogRecorder dialogs;
  const QString shots = QString(VEXA_BINARY_DIR) + "/desktop-shots/";
  AppPath = shots + "app-options/";
  QDir(AppPath).removeRecursively();
  for (const char* sub : {"Images", "Scenes", "3DMedia/Textures", "Data"})
    CopyTree(QString(VEXA_DATA_DIR) + "/" + sub, AppPath + sub);
  DesktopModeOn = false;
  DesktopOptions& options = vexa::qt::Form<DesktopOptions>();
  options.show();
  vexa::qt::WaitWhileHandlingEvents(200);
  const QList<QListWidgetItem*> full = options.List1->findItems(QStringLiteral("Vexa5-Eiffel Full"), Qt::MatchExactly);
  ASSERT_EQ(full.size(), 1);
  options.List1_Click(full[0]);
  ASSERT_TRUE(dialogs.Of("box").empty()) << dialogs.Of("box")[0].text.toStdString();
  Full3D& view = vexa::qt::Form<Full3D>();
  vexa::qt::WaitWhileHandlingEvents(300);
  ASSERT_TRUE(view.isVisible());
  // The full-screen view came up last, yet the window that closes it is on
  // top where it stands; the keys still go to the view's typed line.
  EXPECT_EQ(QGuiApplication::topLevelAt(options.geometry().center()), options.windowHandle());
  EXPECT_EQ(QGuiApplication::topLevelAt(QPoint(2, 2)), view.windowHandle());
  options.Image3_Click();
  EXPECT_FALSE(view.isVisible());
  for (QWidget* widget : vexa::qt::FormRegistry::Loaded()) delete widget;
}

}  // namespace
