// Colours chosen in the dressing room reach the pieces as drawn (OpenGL
// under Xvfb): the bra button opens the picker, whose choice recolours the
// bra; releasing the skirt's hue slider turns the skirt's picture.
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "common/shellhelpers.h"
#include "qt/forms.h"
#include "qt/kit3d.h"
#include "qt/testing/gl_driver.h"
#include "qt/testing/qt_test_app.h"
#include "scene3d/ClothingRecolour.h"
#include "scene3d/DressingRoom.h"
#include "scene3d/frmColorPicker.h"
#include "state/Scene3DState.h"
#include "state/tests/desktop_test.h"

namespace {

using DressingScreen = DesktopTest;

TEST_F(DressingScreen, PickedColoursShowOnTheBraAndTheSkirt) {
  if (!kit3d::OpenGLAvailable()) GTEST_SKIP() << "no OpenGL 3.3 on this display";
  QTemporaryDir root;
  AppPath = root.path() + QLatin1Char('/');
  const QString data = root.path() + QStringLiteral("/3DMedia/Data/");
  ASSERT_TRUE(QDir().mkpath(data));
  kit3d::SetSearchFolder(data);
  {
    // Two squares side by side facing the camera: the bra left, the skirt right.
    QFile f(data + QStringLiteral("piece.tvm"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "o group0\nv -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 -1\n"
        "f 1/1/1 2/2/1 3/3/1\nf 1/1/1 3/3/1 4/4/1\n");
  }
  QImage stock(16, 16, QImage::Format_RGB32);
  stock.fill(QColor(220, 30, 30));  // the stock skirt is red
  ASSERT_TRUE(stock.save(data + QStringLiteral("skirt1.jpg"), "JPG", 100));

  kit3d::Scene scene;
  GirlBraActor = scene.CreateActor(QStringLiteral("bra"));
  GirlSkirtActor = scene.CreateActor(QStringLiteral("skirt"));
  for (kit3d::Mesh* m : {GirlBraActor, GirlSkirtActor}) ASSERT_TRUE(m->Load(QStringLiteral("piece.tvm")));
  GirlBraActor->SetPosition(-1.5f, 0, 10);
  GirlSkirtActor->SetPosition(1.5f, 0, 10);
  kit3d::Lights::Shared().SetLighting(false);

  QWidget host;
  host.resize(200, 100);
  host.show();
  kit3d::Engine engine;
  kit3d::Viewport* viewport = engine.CreateViewport(&host, QStringLiteral("dressing"));
  viewport->GetCamera().SetFrustum(45, 100, 1);
  const auto frame = [&] {
    engine.Select(viewport);
    engine.Clear();
    GirlBraActor->Draw();
    GirlSkirtActor->Draw();
    engine.Present();
    return viewport->Grab();
  };
  const QPoint bra(100 - 18, 50), skirt(100 + 18, 50);

  DressingRoom& room = vexa::qt::Form<DressingRoom>();
  room.show();
  room.ColorButtons[0]->click();  // "Bra"
  frmColorPicker& picker = vexa::qt::Form<frmColorPicker>();
  ASSERT_TRUE(picker.isVisible());
  picker.TakeColour(0x00C000);  // green: red + 256 x green + 65536 x blue
  picker.OK_Click();
  QImage shot = frame();
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(GirlBraColor, QStringLiteral("49152"));
  const QColor picked(shot.pixel(bra));
  EXPECT_GT(picked.green(), 150);
  EXPECT_LT(picked.red(), 60);

  // The skirt turns a third of the way round the colour circle: red to green.
  room.Slider[6]->setValue(33);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(room.Slider[6], &release);
  EXPECT_EQ(GirlSkirtHue, 33);
  shot = frame();
  shot.save(QStringLiteral(VEXA_BINARY_DIR "/screenshots/dressing_colours.png"));
  const QColor turned(shot.pixel(skirt));
  EXPECT_GT(turned.green(), turned.red() + 80) << turned.name().toStdString();

  room.close();
  GirlBraActor = GirlSkirtActor = nullptr;
  kit3d::Lights::Shared().SetLighting(true);
}

}  // namespace
