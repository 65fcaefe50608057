// A mesh's copies drawn in one instanced call: each visible copy shows at
// its own place and size, a hidden one does not.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include "qt/kit3d.h"
#include "qt/testing/gl_driver.h"
#include "qt/testing/qt_test_app.h"

namespace k = vexa::qt::kit3d;

namespace {

TEST(KitCopiesRender, EveryVisibleCopyShowsWhereItIsPlaced) {
  if (!k::OpenGLAvailable()) GTEST_SKIP() << "no OpenGL 3.3 on this display";
  QTemporaryDir dir;
  k::SetSearchFolder(dir.path());
  {
    QFile f(dir.filePath(QStringLiteral("unit.tvm")));  // a 2 x 2 square facing the camera
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "o q\nv -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 -1\n"
        "f 1/1/1 2/2/1 3/3/1\nf 1/1/1 3/3/1 4/4/1\n");
  }
  QWidget host;
  host.resize(200, 100);
  host.show();
  k::Engine engine;
  k::Viewport* viewport = engine.CreateViewport(&host, QStringLiteral("copies"));
  viewport->GetCamera().SetFrustum(45, 1000, 1);
  k::Lights::Shared().SetLighting(false);
  k::Mesh square(QStringLiteral("square"));
  ASSERT_TRUE(square.Load(QStringLiteral("unit.tvm")));
  k::MeshCopies copies(&square);
  // Two thousand copies in a row far behind, hidden; three in front.
  for (int i = 0; i < 2000; ++i) copies.SetVisible(copies.Add({float(i), 0, 500}), false);
  const int left = copies.Add({-12, 0, 40}), right = copies.Add({12, 0, 40}), middle = copies.Add({0, 0, 40});
  copies.SetScale(left, {2, 2, 2});
  copies.SetVisible(middle, false);
  (void)right;

  engine.Select(viewport);
  engine.Clear();
  copies.Draw();
  engine.Present();
  const QImage frame = viewport->Grab();
  ASSERT_FALSE(frame.isNull());
  // The camera at the origin looks along +z: x = -12 at depth 40 lands left.
  const auto lit = [&](int x, int y) { return qGray(frame.pixel(x, y)) > 150; };
  EXPECT_TRUE(lit(200 / 2 - 36, 50));  // left copy
  EXPECT_TRUE(lit(200 / 2 - 36, 45));  // ... twice as tall as the right one
  EXPECT_TRUE(lit(200 / 2 + 36, 50));  // right copy
  EXPECT_FALSE(lit(200 / 2 + 36, 45));
  EXPECT_FALSE(lit(100, 50));  // the hidden middle one
  k::Lights::Shared().SetLighting(true);
}

}  // namespace
