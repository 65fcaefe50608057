// The 3D kit drawing for real (OpenGL under Xvfb): a viewport on a host
// widget shows its stretched background, a lit textured model over it, the
// model's morph weights, a skinned model in its pose, a line in the scene
// and a text in its font; a figure's skin left out only under a garment
// worn that hides it.
#include <array>
#include <functional>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include "qt/kit3d.h"
#include "qt/testing/chain_fixture.h"
#include "qt/testing/gl_driver.h"
#include "qt/testing/qt_test_app.h"

namespace k = vexa::qt::kit3d;

namespace {

// A square of two triangles facing the camera, in group `group`, centred
// at (cx, cy) with half-size s.
QByteArray Square(float cx, float cy, float s, int group) {
  QByteArray obj = "o group" + QByteArray::number(group) + "\nusemtl m" + QByteArray::number(group) + "\n";
  const float xs[4] = {cx - s, cx + s, cx + s, cx - s}, ys[4] = {cy - s, cy - s, cy + s, cy + s};
  for (int i = 0; i < 4; ++i) obj += "v " + QByteArray::number(xs[i]) + " " + QByteArray::number(ys[i]) + " 0\n";
  obj += "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 -1\n";
  obj += "f -4/-4/-1 -3/-3/-1 -2/-2/-1\nf -4/-4/-1 -2/-2/-1 -1/-1/-1\n";
  return obj;
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

class KitRender : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!k::OpenGLAvailable()) GTEST_SKIP() << "no OpenGL 3.3 on this display";
    ASSERT_TRUE(dir.isValid());
    k::SetSearchFolder(dir.path());
    host.resize(200, 150);
    host.show();
    viewport = engine.CreateViewport(&host, QStringLiteral("test"));
    viewport->GetCamera().SetFrustum(45, 1000, 1);
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    ASSERT_TRUE(red.save(dir.filePath(QStringLiteral("Red.png"))));
    QImage white(8, 8, QImage::Format_RGB32);
    white.fill(Qt::white);
    ASSERT_TRUE(white.save(dir.filePath(QStringLiteral("White.png"))));
  }

  QImage Frame() {
    engine.Present();
    return viewport->Grab();
  }

  // The colour at the view's centre with the mesh of `file` alone in view,
  // textured with `texture`, mirrored or not, drawn on both sides when
  // `cullMode` is 1, seen from (0, 0, eyeZ) towards the far side.
  QColor CentreOf(const QString& file, int texture, bool mirrored, float eyeZ, int cullMode = 0) {
    k::Scene scene;
    k::Mesh* box = scene.CreateMesh(QStringLiteral("box"));
    if (!box->Load(file)) {
      ADD_FAILURE() << "cannot load " << file.toStdString();
      return {};
    }
    box->SetTexture(texture);
    box->SetScale(mirrored ? -1 : 1, 1, 1);
    if (cullMode) box->SetCullMode(cullMode, true);
    viewport->GetCamera().SetPosition(0, 0, eyeZ);
    viewport->GetCamera().SetLookAt(0, 0, 10);
    engine.Select(viewport);
    engine.Clear();
    box->Draw();
    return QColor(Frame().pixel(100, 75));
  }

  // A texture red on its left half and white on its right, so that a face
  // drawn from the other side (its texture mirrored) shows which side is seen.
  int HalvesTexture() {
    QImage halves(16, 8, QImage::Format_RGB32);
    halves.fill(Qt::white);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) halves.setPixel(x, y, qRgb(255, 0, 0));
    EXPECT_TRUE(halves.save(dir.filePath(QStringLiteral("halves.png"))));
    return k::Textures::Shared().Load(QStringLiteral("halves.png"));
  }

  // An actor of `scene` with the shape of the file `from`, morphing towards
  // the shape of `to` by the weight of `target` (0 at first); null when a
  // step fails.
  k::Actor* MorphingActor(k::Scene& scene, const QString& from, const QString& to, const QString& target) {
    k::Actor* a = scene.CreateActor(QStringLiteral("actor"));
    k::Mesh* ref = scene.CreateMesh(QStringLiteral("refShape"));
    k::Mesh* toShape = scene.CreateMesh(QStringLiteral("targetShape"));
    if (!a->Load(from) || !ref->Load(from) || !toShape->Load(to)) return nullptr;
    a->BeginMorph();
    const bool added =
        a->AddMorphTarget(QStringLiteral("Ref"), *ref, true) && a->AddMorphTarget(target, *toShape, false);
    a->FinishMorph();
    if (!added) return nullptr;
    a->EnableMorph(true, true);
    return a;
  }

  // The kept-background tests' scene: a flat ground below the eye with the
  // texture `texture`, and the chain figure at rest in front of the eye;
  // null when a step fails.
  k::Landscape* FlatGround(k::Scene& scene, int texture) {
    QImage flat(16, 16, QImage::Format_RGB32);
    flat.fill(QColor(100, 100, 100));
    k::Landscape* ground = scene.CreateLandscape(QStringLiteral("ground"));
    if (!flat.save(dir.filePath(QStringLiteral("height.png"))) ||
        !ground->Generate(QStringLiteral("height.png"), 8, 400, 400, 4))
      return nullptr;
    ground->SetPosition(-200, -6, -200);
    ground->SetTexture(texture);
    return ground;
  }
  k::Actor* ChainAtRest(k::Scene& scene, int texture) {
    Write(dir.filePath(QStringLiteral("chain.gltf")), vexa::qt::testing::ChainFixture());
    k::Actor* figure = scene.CreateActor(QStringLiteral("chain"));
    if (!figure->Load(QStringLiteral("chain.gltf"))) return nullptr;
    figure->SetClip(QStringLiteral("Still"));
    figure->SetPosition(0, -2, 12);
    figure->SetTexture(texture);
    return figure;
  }

  // A second view of the test view's size beside it, for the same frames
  // drawn whole. Frames are read from the screen, so it waits until the test
  // view's window shows there: before that, the read finds nothing of it.
  k::Viewport* ViewportBeside() {
    besideHost.resize(host.size());
    besideHost.move(host.x() + 300, host.y());
    besideHost.show();
    QElapsedTimer waited;
    waited.start();
    while (!host.windowHandle()->isExposed() && waited.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return engine.CreateViewport(&besideHost, QStringLiteral("whole"));
  }

  QTemporaryDir dir;
  QWidget host;
  QWidget besideHost;
  k::Engine engine;
  k::Viewport* viewport = nullptr;
  k::Screen2D screen;
};

TEST_F(KitRender, DrawsTheBackgroundAndALitModelInFrontOfIt) {
  const int red = k::Textures::Shared().Load(QStringLiteral("red.PNG"));  // found whatever its case
  ASSERT_NE(red, 0);
  Write(dir.filePath(QStringLiteral("square.tvm")), Square(0, 0, 5, 0));
  k::Scene scene;
  k::Mesh* m = scene.CreateMesh(QStringLiteral("sq"));
  ASSERT_TRUE(m->Load(QStringLiteral("square.tvm")));
  m->SetPosition(0, 0, 30);
  m->SetTexture(k::Textures::Shared().Load(QStringLiteral("White.png")));
  const int light = k::Lights::Shared().CreatePointLight({0, 0, -50}, 1, 1, 1, 1000, QStringLiteral("l"));
  k::Lights::Shared().Enable(light, true);

  engine.Select(viewport);
  engine.Clear();
  screen.DrawTexture(red, 0, 0, 200, 150);
  m->Draw();
  const QImage img = Frame();
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(QColor(img.pixel(5, 5)), QColor(255, 0, 0));  // background corner
  const QColor centre(img.pixel(100, 75));
  EXPECT_GT(centre.green(), 150);  // the lit white square, not the red behind
  EXPECT_GT(centre.blue(), 150);

  // Turned edge-on the square vanishes and the background shows.
  m->SetRotation(0, 90, 0);
  engine.Clear();
  screen.DrawTexture(red, 0, 0, 200, 150);
  m->Draw();
  EXPECT_EQ(QColor(Frame().pixel(100, 75)), QColor(255, 0, 0));
  k::Lights::Shared().Enable(light, false);
}

TEST_F(KitRender, MorphWeightsMoveTheShapeAndTextIsDrawnInItsColour) {
  Write(dir.filePath(QStringLiteral("base.tvm")), Square(-6, 0, 2, 0));
  Write(dir.filePath(QStringLiteral("moved.tvm")), Square(6, 0, 2, 0));
  Write(dir.filePath(QStringLiteral("other.tvm")), Square(0, 0, 2, 0) + Square(0, 0, 2, 1));  // does not fit
  k::Scene scene;
  k::Actor* a = scene.CreateActor(QStringLiteral("actor"));
  ASSERT_TRUE(a->Load(QStringLiteral("base.tvm")));
  k::Mesh* ref = scene.CreateMesh(QStringLiteral("ref"));
  k::Mesh* moved = scene.CreateMesh(QStringLiteral("moved"));
  k::Mesh* other = scene.CreateMesh(QStringLiteral("other"));
  ref->Load(QStringLiteral("base.tvm"));
  moved->Load(QStringLiteral("moved.tvm"));
  other->Load(QStringLiteral("other.tvm"));
  a->BeginMorph();
  EXPECT_TRUE(a->AddMorphTarget(QStringLiteral("Ref"), *ref, true));
  EXPECT_TRUE(a->AddMorphTarget(QStringLiteral("Right"), *moved, false));
  EXPECT_FALSE(a->AddMorphTarget(QStringLiteral("Other"), *other, false));
  a->FinishMorph();
  a->EnableMorph(true, true);
  a->SetPosition(0, 0, 30);
  EXPECT_EQ(a->MorphTargets(), QStringList({"Ref", "Right"}));

  auto draw = [&] {
    engine.Select(viewport);
    engine.Clear();
    a->Draw();
    return Frame();
  };
  const int leftX = 100 - 26, rightX = 100 + 26;  // 6 units at 30 with a 45-degree view, 150 high
  QImage img = draw();
  EXPECT_GT(qGray(img.pixel(leftX, 75)), 40);
  EXPECT_EQ(qGray(img.pixel(rightX, 75)), 0);
  a->SetMorphWeight(QStringLiteral("Right"), 1);
  img = draw();
  EXPECT_EQ(qGray(img.pixel(leftX, 75)), 0);
  EXPECT_GT(qGray(img.pixel(rightX, 75)), 40);

  k::Text2D& text = k::Text2D::Shared();
  const int font = text.CreateFont(QStringLiteral("big"), QStringLiteral("DejaVu Sans"), 40, true, false, false);
  float w = 0, h = 0;
  text.Measure(QStringLiteral("HH\r\nHH"), font, w, h);
  EXPECT_GT(h, 1.5 * 40);  // two lines
  engine.Select(viewport);
  engine.Clear();
  text.Draw(QStringLiteral("HHHH"), 10, 40, k::PackColour(0, 1, 0, 1), font);
  img = Frame();
  int green = 0;
  for (int x = 10; x < 190; ++x)
    for (int y = 40; y < 100; ++y)
      if (QColor(img.pixel(x, y)).green() > 200 && QColor(img.pixel(x, y)).red() < 60) ++green;
  EXPECT_GT(green, 100);
}

// Corners that are one vertex in the reference shape and that a target
// moves apart: each triangle is drawn where the morph takes it.
TEST_F(KitRender, AMorphMovesCornersApartThatTheReferenceShares) {
  Write(dir.filePath(QStringLiteral("base.tvm")), Square(-6, 0, 2, 0));
  // The same two triangles, the second one (upper left half) moved 12 to
  // the right: its corners shared with the first no longer agree.
  const QByteArray split =
      "o group0\nusemtl m0\nv -8 -2 0\nv -4 -2 0\nv -4 2 0\nv 4 -2 0\nv 8 2 0\nv 4 2 0\n"
      "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 -1\n"
      "f 1/1/1 2/2/1 3/3/1\nf 4/1/1 5/3/1 6/4/1\n";
  Write(dir.filePath(QStringLiteral("split.tvm")), split);
  k::Scene scene;
  k::Actor* a = MorphingActor(scene, QStringLiteral("base.tvm"), QStringLiteral("split.tvm"), QStringLiteral("Split"));
  ASSERT_NE(a, nullptr);
  a->SetPosition(0, 0, 30);
  k::Lights::Shared().SetLighting(false);
  a->SetTexture(k::Textures::Shared().Load(QStringLiteral("White.png")));
  auto draw = [&] {
    engine.Select(viewport);
    engine.Clear();
    a->Draw();
    return Frame();
  };
  // About six pixels to the unit: the middles of the two halves of the
  // square at -6, and of the moved half at +6.
  const QPoint lowerRight(100 - 32, 75 + 4), upperLeft(100 - 40, 75 - 4), moved(100 + 32, 75 - 4);
  QImage img = draw();
  EXPECT_GT(qGray(img.pixel(lowerRight)), 100);
  EXPECT_GT(qGray(img.pixel(upperLeft)), 100);
  EXPECT_EQ(qGray(img.pixel(moved)), 0);
  for (float w : {0.5f, 1.0f}) {
    a->SetMorphWeight(QStringLiteral("Split"), w);
    img = draw();
  }
  EXPECT_GT(qGray(img.pixel(lowerRight)), 100);
  EXPECT_EQ(qGray(img.pixel(upperLeft)), 0);
  EXPECT_GT(qGray(img.pixel(moved)), 100);
  a->SetMorphWeight(QStringLiteral("Split"), 0);
  img = draw();
  EXPECT_GT(qGray(img.pixel(upperLeft)), 100);
  EXPECT_EQ(qGray(img.pixel(moved)), 0);
  k::Lights::Shared().SetLighting(true);
}

// Each group shows its own texture, with an empty group between them, and
// when their textures become the same.
TEST_F(KitRender, EveryGroupIsDrawnWithItsOwnTexture) {
  Write(dir.filePath(QStringLiteral("two.tvm")), Square(-6, 0, 2, 0) + Square(6, 0, 2, 2));
  k::Scene scene;
  k::Mesh* m = scene.CreateMesh(QStringLiteral("two"));
  ASSERT_TRUE(m->Load(QStringLiteral("two.tvm")));
  ASSERT_EQ(m->Groups().size(), 3u);
  ASSERT_EQ(m->Groups()[1].VertexCount(), 0);
  m->SetPosition(0, 0, 30);
  const int red = k::Textures::Shared().Load(QStringLiteral("Red.png"));
  const int white = k::Textures::Shared().Load(QStringLiteral("White.png"));
  k::Lights::Shared().SetLighting(false);
  auto draw = [&] {
    engine.Select(viewport);
    engine.Clear();
    m->Draw();
    return Frame();
  };
  const QPoint left(100 - 36, 75), right(100 + 36, 75);
  struct Case {
    int first, second;
    QColor left, right;
  };
  // Unlit, a texture shows at the default material's 0.8.
  const QColor r(204, 0, 0), w(204, 204, 204);
  const Case cases[] = {{red, white, r, w}, {white, white, w, w}, {red, red, r, r}, {white, red, w, r}};
  for (const Case& c : cases) {
    m->SetTexture(c.first, 0);
    m->SetTexture(c.second, 2);
    const QImage img = draw();
    EXPECT_EQ(QColor(img.pixel(left)), c.left) << c.first << " " << c.second;
    EXPECT_EQ(QColor(img.pixel(right)), c.right) << c.first << " " << c.second;
  }
  k::Lights::Shared().SetLighting(true);
}

// Meshes are drawn in the frame's order around what is not a mesh: a
// picture over the scene hides the mesh queued before it, not the one
// queued after, whatever their distances.
TEST_F(KitRender, APictureBetweenMeshesCoversOnlyThoseBeforeIt) {
  const int red = k::Textures::Shared().Load(QStringLiteral("Red.png"));
  Write(dir.filePath(QStringLiteral("left.tvm")), Square(-6, 0, 2, 0));
  Write(dir.filePath(QStringLiteral("right.tvm")), Square(6, 0, 2, 0));
  k::Scene scene;
  k::Mesh* nearLeft = scene.CreateMesh(QStringLiteral("near"));
  k::Mesh* farRight = scene.CreateMesh(QStringLiteral("far"));
  ASSERT_TRUE(nearLeft->Load(QStringLiteral("left.tvm")));
  ASSERT_TRUE(farRight->Load(QStringLiteral("right.tvm")));
  nearLeft->SetPosition(0, 0, 30);
  farRight->SetPosition(0, 0, 30.5f);
  nearLeft->SetTexture(k::Textures::Shared().Load(QStringLiteral("White.png")));
  farRight->SetTexture(k::Textures::Shared().Load(QStringLiteral("White.png")));
  k::Lights::Shared().SetLighting(false);
  const QPoint left(100 - 36, 75), right(100 + 36, 75);
  for (bool nearFirst : {true, false}) {
    k::Mesh* before = nearFirst ? nearLeft : farRight;
    k::Mesh* after = nearFirst ? farRight : nearLeft;
    engine.Select(viewport);
    engine.Clear();
    before->Draw();
    screen.DrawTexture(red, 0, 0, 200, 150);
    after->Draw();
    const QImage img = Frame();
    const QColor shownBefore(img.pixel(before == nearLeft ? left : right));
    const QColor shownAfter(img.pixel(after == nearLeft ? left : right));
    EXPECT_EQ(shownBefore, QColor(255, 0, 0)) << nearFirst;
    EXPECT_EQ(shownAfter, QColor(204, 204, 204)) << nearFirst;
  }
  k::Lights::Shared().SetLighting(true);
}

}  // namespace

TEST_F(KitRender, ASkinnedModelIsDrawnInItsPoseAndALineInTheScene) {
  Write(dir.filePath(QStringLiteral("chain.gltf")), vexa::qt::testing::ChainFixture());
  k::Scene scene;
  k::Actor* a = scene.CreateActor(QStringLiteral("chain"));
  ASSERT_TRUE(a->Load(QStringLiteral("chain.gltf")));
  a->SetClip(QStringLiteral("Still"));
  a->SetPosition(0, 0, 10);
  k::Lights::Shared().SetLighting(false);
  auto draw = [&](bool line) {
    engine.Select(viewport);
    engine.Clear();
    a->Draw();
    if (line) screen.DrawLine3D({-3, -2, 10}, {3, -2, 10}, 0xFF00FF00);
    return Frame();
  };
  // 45 degrees over 150 pixels at 10 units away: 18 pixels to the unit.
  const QPoint rest(100 + 6, 75 - 42), turned(100 - 24, 75 - 24);
  QImage img = draw(false);
  EXPECT_GT(qGray(img.pixel(rest)), 100);
  EXPECT_EQ(qGray(img.pixel(turned)), 0);
  a->SetBoneRotation(1, 0, 0, 90, true);  // the arm swings left and down
  img = draw(true);
  EXPECT_EQ(qGray(img.pixel(rest)), 0);
  EXPECT_GT(qGray(img.pixel(turned)), 100);
  int green = 0;
  for (int y = 105; y < 118; ++y) green += QColor(img.pixel(100, y)).green() > 200;
  EXPECT_GE(green, 1);  // the line two units below the middle
  k::Lights::Shared().SetLighting(true);
}

// Ground seen from within, in every direction: the parts of it that lie
// outside the view are left out and never a part that shows. A shape that
// a morph brings into the view from outside it shows too.
TEST_F(KitRender, NoPartOfAShapeInTheViewIsLeftOut) {
  QImage flat(16, 16, QImage::Format_RGB32);
  flat.fill(QColor(100, 100, 100));
  ASSERT_TRUE(flat.save(dir.filePath(QStringLiteral("height.png"))));
  k::Scene scene;
  k::Landscape* ground = scene.CreateLandscape(QStringLiteral("ground"));
  ASSERT_TRUE(ground->Generate(QStringLiteral("height.png"), 60, 600, 600, 10));
  ground->SetPosition(-300, 0, -300);
  ground->SetTexture(k::Textures::Shared().Load(QStringLiteral("White.png")));
  k::Lights::Shared().SetLighting(false);
  const float y = ground->HeightAt(0, 0) + 8;
  for (const float yaw : {0.0f, 50.0f, 135.0f, 200.0f, 290.0f}) {
    for (const k::Vec3 at : {k::Vec3{0, 0, 0}, k::Vec3{-150, 0, 150}}) {
      const k::Vec3 d = k::DirectionFromAngles(0, yaw);
      viewport->GetCamera().SetPosition(at.x, y, at.z);
      viewport->GetCamera().SetLookAt(at.x + d.x * 100, y - 8, at.z + d.z * 100);
      engine.Select(viewport);
      engine.Clear();
      ground->Draw();
      const QImage img = Frame();
      int bare = 0;  // below the middle every pixel is ground
      for (int py = 76; py < 150; ++py)
        for (int px = 0; px < 200; ++px) bare += qGray(img.pixel(px, py)) != 204;
      EXPECT_EQ(bare, 0) << "yaw " << yaw << " from " << at.x << ", " << at.z;
    }
  }

  Write(dir.filePath(QStringLiteral("away.tvm")), Square(-80, 0, 2, 0));
  Write(dir.filePath(QStringLiteral("here.tvm")), Square(0, 0, 2, 0));
  k::Actor* a = MorphingActor(scene, QStringLiteral("away.tvm"), QStringLiteral("here.tvm"), QStringLiteral("Here"));
  ASSERT_NE(a, nullptr);
  a->SetTexture(k::Textures::Shared().Load(QStringLiteral("White.png")));
  a->SetPosition(0, 0, 30);
  viewport->GetCamera().SetPosition(0, 0, 0);
  viewport->GetCamera().SetLookAt(0, 0, 1);
  auto draw = [&] {
    engine.Select(viewport);
    engine.Clear();
    a->Draw();
    return Frame();
  };
  EXPECT_EQ(qGray(draw().pixel(100, 75)), 0);
  a->SetMorphWeight(QStringLiteral("Here"), 1);
  EXPECT_EQ(qGray(draw().pixel(100, 75)), 204);
  k::Lights::Shared().SetLighting(true);
}

// A lamp whose reach ends on a ground: the parts of the ground beyond it
// show the colours the general programs give them, and so does the pool of
// the lamp's light.
TEST_F(KitRender, AGroundPartlyBeyondALampsReachShowsWhatTheGeneralProgramsShow) {
  QImage slope(16, 16, QImage::Format_RGB32);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) slope.setPixel(x, y, qRgb(x * 12 + y * 4, x * 12 + y * 4, x * 12 + y * 4));
  ASSERT_TRUE(slope.save(dir.filePath(QStringLiteral("slope.png"))));
  k::Scene scene;
  k::Landscape* ground = scene.CreateLandscape(QStringLiteral("ground"));
  ASSERT_TRUE(ground->Generate(QStringLiteral("slope.png"), 48, 600, 600, 30));
  ground->SetPosition(-300, 0, -300);
  ground->SetTexture(k::Textures::Shared().Load(QStringLiteral("White.png")));
  k::Lights& lights = k::Lights::Shared();
  lights.SetGlobalAmbient(0.2f, 0.2f, 0.2f);
  const int lamp = lights.CreatePointLight({40, 60, 20}, 1, 1, 1, 160, QStringLiteral("pool"));
  lights.Enable(lamp, true);
  viewport->GetCamera().SetPosition(0, 300, -320);
  viewport->GetCamera().SetLookAt(0, 0, 0);
  auto draw = [&](bool general) {
    k::SetGeneralProgramsOnly(general);
    engine.Select(viewport);
    engine.Clear();
    ground->Draw();
    return Frame().convertToFormat(QImage::Format_RGB32);
  };
  const QImage made = draw(false), general = draw(true);
  k::SetGeneralProgramsOnly(false);
  lights.Enable(lamp, false);
  lights.SetGlobalAmbient(0, 0, 0);
  ASSERT_FALSE(made.isNull());
  const QRgb unlit = qRgb(128, 128, 128);  // white in the ambient light alone: 0.2 + 0.3
  int pool = 0, beyond = 0;
  for (int y = 0; y < made.height(); ++y)
    for (int x = 0; x < made.width(); ++x) {
      pool += qGray(made.pixel(x, y)) > 150;
      beyond += made.pixel(x, y) == unlit;
    }
  EXPECT_GT(pool, 500);
  EXPECT_GT(beyond, 500);
  EXPECT_TRUE(made == general);
}

// A material that takes no light from the lamp (no diffuse share, no
// shine) shows its texture in the light it has of its own, exactly as a
// mesh beyond the lamp's reach does.
TEST_F(KitRender, AMaterialThatTakesNoLampLightShowsItsOwnLight) {
  Write(dir.filePath(QStringLiteral("left.tvm")), Square(-3, 0, 2, 0));
  Write(dir.filePath(QStringLiteral("right.tvm")), Square(3, 0, 2, 0));
  k::Scene scene;
  k::Mesh* dark = scene.CreateMesh(QStringLiteral("dark"));
  k::Mesh* far = scene.CreateMesh(QStringLiteral("far"));
  ASSERT_TRUE(dark->Load(QStringLiteral("left.tvm")));
  ASSERT_TRUE(far->Load(QStringLiteral("right.tvm")));
  k::Materials& materials = k::Materials::Shared();
  const int own = materials.Create(QStringLiteral("own"));
  materials.SetAmbient(own, 0.4f, 0.3f, 0.2f, 1);
  materials.SetDiffuse(own, 0, 0, 0, 1);
  materials.SetSpecular(own, 1, 1, 1, 1);  // no shine without a power
  materials.SetEmissive(own, 0.1f, 0.2f, 0.3f, 1);
  const int lit = materials.Create(QStringLiteral("lit"));
  materials.SetAmbient(lit, 0.4f, 0.3f, 0.2f, 1);
  materials.SetDiffuse(lit, 0.8f, 0.8f, 0.8f, 1);
  materials.SetEmissive(lit, 0.1f, 0.2f, 0.3f, 1);
  dark->SetMaterial(own);
  far->SetMaterial(lit);
  for (k::Mesh* m : {dark, far}) {
    m->SetTexture(k::Textures::Shared().Load(QStringLiteral("White.png")));
    m->SetPosition(0, 0, 20);
  }
  k::Lights& lights = k::Lights::Shared();
  lights.SetGlobalAmbient(0.1f, 0.1f, 0.1f);
  const int lamp = lights.CreatePointLight({0, 0, 10}, 1, 1, 1, 5, QStringLiteral("lamp"));  // reaches neither
  lights.Enable(lamp, true);
  engine.Select(viewport);
  engine.Clear();
  dark->Draw();
  far->Draw();
  const QImage img = Frame();
  const int dx = 100 - 27, fx = 100 + 27;  // 9 pixels to the unit at 20 away
  EXPECT_EQ(QColor(img.pixel(dx, 75)), QColor(img.pixel(fx, 75)));
  EXPECT_NEAR(QColor(img.pixel(dx, 75)).red(), 0.6 * 255, 1.5);
  EXPECT_NEAR(QColor(img.pixel(dx, 75)).green(), 0.6 * 255, 1.5);
  EXPECT_NEAR(QColor(img.pixel(dx, 75)).blue(), 0.6 * 255, 1.5);
  lights.Enable(lamp, false);
  lights.SetGlobalAmbient(0, 0, 0);
}

// A box of one group: the face nearest the camera (-z) shows the left half
// of the texture, the others the right half. `inward` turns every face the
// other way round; `open` leaves the near face out.
QByteArray Box(bool inward, bool open) {
  const float corners[6][4][3] = {
      {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}},  // near
      {{1, -1, 1}, {1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}},     {{-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}},
      {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}},     {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}},
      {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}}};
  QByteArray obj = "o box\nusemtl m\nvt 0.25 0.5\nvt 0.75 0.5\nvn 0 0 -1\n";
  for (int f = open ? 1 : 0; f < 6; ++f) {
    for (const auto& c : corners[f])
      obj += "v " + QByteArray::number(c[0]) + " " + QByteArray::number(c[1]) + " " + QByteArray::number(c[2]) + "\n";
    const QByteArray uv = f == 0 ? "1" : "2";
    for (const auto& tri : {std::array<int, 3>{-4, -3, -2}, std::array<int, 3>{-4, -2, -1}}) {
      obj += "f";
      for (int k = 0; k < 3; ++k) obj += " " + QByteArray::number(tri[size_t(inward ? 2 - k : k)]) + "/" + uv + "/1";
      obj += "\n";
    }
  }
  return obj;
}

// The box of Box(false, open) as a glTF text with its data inline, its
// faces counter-clockwise seen from outside as glTF has them; `sides` is
// its material's "doubleSided" (no material when undefined).
QByteArray GltfBox(bool open, QJsonValue sides) {
  QByteArray positions, uvs;
  auto put = [](QByteArray& to, std::initializer_list<float> values) {
    for (float v : values) to.append(reinterpret_cast<const char*>(&v), sizeof v);
  };
  const QByteArray obj = Box(false, open);
  QList<std::array<float, 3>> corners;
  int count = 0;
  for (const QByteArray& line : obj.split('\n')) {
    const QList<QByteArray> w = line.split(' ');
    if (w[0] == "v") corners.push_back({w[1].toFloat(), w[2].toFloat(), w[3].toFloat()});
    if (w[0] != "f") continue;
    for (int k = 1; k <= 3; ++k) {
      const auto& c = corners[corners.size() + w[k].split('/')[0].toInt()];
      put(positions, {c[0], c[1], c[2]});
      put(uvs, {w[k].split('/')[1] == "1" ? 0.25f : 0.75f, 0.5f});
      ++count;
    }
  }
  const QByteArray data = positions + uvs;
  QJsonObject primitive{{"attributes", QJsonObject{{"POSITION", 0}, {"TEXCOORD_0", 1}}}};
  QJsonObject gltf{
      {"asset", QJsonObject{{"version", "2.0"}}},
      {"scene", 0},
      {"scenes", QJsonArray{QJsonObject{{"nodes", QJsonArray{0}}}}},
      {"nodes", QJsonArray{QJsonObject{{"name", "Box0"}, {"mesh", 0}}}},
      {"buffers", QJsonArray{QJsonObject{{"byteLength", data.size()},
                                         {"uri", QString("data:application/octet-stream;base64,") +
                                                     QString::fromLatin1(data.toBase64())}}}},
      {"bufferViews",
       QJsonArray{QJsonObject{{"buffer", 0}, {"byteLength", positions.size()}},
                  QJsonObject{{"buffer", 0}, {"byteOffset", positions.size()}, {"byteLength", uvs.size()}}}},
      {"accessors",
       QJsonArray{QJsonObject{{"bufferView", 0},
                              {"componentType", 5126},
                              {"count", count},
                              {"type", "VEC3"},
                              {"min", QJsonArray{-1, -1, -1}},
                              {"max", QJsonArray{1, 1, 1}}},
                  QJsonObject{{"bufferView", 1}, {"componentType", 5126}, {"count", count}, {"type", "VEC2"}}}}};
  if (!sides.isUndefined()) {
    gltf["materials"] = QJsonArray{QJsonObject{{"doubleSided", sides}}};
    primitive["material"] = 0;
  }
  gltf["meshes"] = QJsonArray{QJsonObject{{"name", "Box0"}, {"primitives", QJsonArray{primitive}}}};
  return QJsonDocument(gltf).toJson(QJsonDocument::Compact);
}

// Faces turned away from the eye are left out only where nothing can show
// them: a closed box shows its near face whichever way its faces turn and
// when mirrored; an open one and one the eye is inside show their inner
// faces.
TEST_F(KitRender, ABoxShowsTheFacesThatFaceTheEyeAndItsInsideWhereItIsSeen) {
  const int texture = HalvesTexture();
  k::Lights::Shared().SetLighting(false);
  struct Case {
    const char* what;
    bool inward, open, mirrored;
    float eyeZ;
    bool red;  // else the white of the inner faces
  } cases[] = {
      {"closed", false, false, false, -8, true},         {"turned inward", true, false, false, -8, true},
      {"mirrored", false, false, true, -8, true},        {"open", false, true, false, -8, false},
      {"eye inside", false, false, false, -0.5f, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    const QString file = QStringLiteral("box%1.tvm").arg(n++);
    Write(dir.filePath(file), Box(c.inward, c.open));
    const QColor centre = CentreOf(file, texture, c.mirrored, c.eyeZ);
    EXPECT_GT(centre.red(), 150) << c.what;
    if (c.red)
      EXPECT_LT(centre.green(), 60) << c.what;
    else
      EXPECT_GT(centre.green(), 150) << c.what;
  }
  k::Lights::Shared().SetLighting(true);
}

// A glTF's own material says whether the inner side of its faces is ever
// seen: an open box one-sided in its file shows nothing through its
// opening (the eye sees only the back of its inner faces), double-sided or
// without a material of the file's own it shows its inside, as it does when
// the mesh is set to draw both sides. Closed, its near face shows whether
// or not it is mirrored.
TEST_F(KitRender, AGltfSaysWhichSideOfItsFacesIsSeen) {
  const int texture = HalvesTexture();
  k::Lights::Shared().SetLighting(false);
  enum Shows { kNothing, kNearFace, kInside };
  struct Case {
    const char* what;
    bool open;
    QJsonValue sides;
    int cullMode;
    bool mirrored;
    Shows shows;
  } cases[] = {
      {"one-sided, open", true, false, 0, false, kNothing},
      {"one-sided, open, mirrored", true, false, 0, true, kNothing},
      {"one-sided, closed", false, false, 0, false, kNearFace},
      {"one-sided, closed, mirrored", false, false, 0, true, kNearFace},
      {"double-sided, open", true, true, 0, false, kInside},
      {"no material of its own, open", true, QJsonValue::Undefined, 0, false, kInside},
      {"one-sided, open, drawn on both sides", true, false, 1, false, kInside},
  };
  int n = 0;
  for (const Case& c : cases) {
    const QString file = QStringLiteral("box%1.gltf").arg(n++);
    Write(dir.filePath(file), GltfBox(c.open, c.sides));
    const QColor centre = CentreOf(file, texture, c.mirrored, -8, c.cullMode);
    if (c.shows == kNothing) {
      EXPECT_LT(centre.red(), 60) << c.what;
    } else {
      EXPECT_GT(centre.red(), 150) << c.what;
      if (c.shows == kNearFace)
        EXPECT_LT(centre.green(), 60) << c.what;
      else
        EXPECT_GT(centre.green(), 150) << c.what;
    }
  }
  k::Lights::Shared().SetLighting(true);
}

// The programs made for a draw's state leave out what the state cannot
// use; every state shows exactly the picture of the general programs: lit
// or not, with the lamp on, reaching the mesh, or off, a material with or
// without shine, textured or not, cut by an alpha test or not, a skinned
// model beside a plain one.
TEST_F(KitRender, TheProgramsMadeForAStateDrawWhatTheGeneralOnesDraw) {
  Write(dir.filePath(QStringLiteral("chain.gltf")), vexa::qt::testing::ChainFixture());
  Write(dir.filePath(QStringLiteral("square.tvm")), Square(2, 0, 2, 0));
  k::Scene scene;
  k::Actor* chain = scene.CreateActor(QStringLiteral("chain"));
  k::Mesh* square = scene.CreateMesh(QStringLiteral("square"));
  ASSERT_TRUE(chain->Load(QStringLiteral("chain.gltf")));
  ASSERT_TRUE(square->Load(QStringLiteral("square.tvm")));
  chain->SetClip(QStringLiteral("Still"));
  chain->SetPosition(-1, 0, 10);
  chain->SetBoneRotation(1, 0, 0, 40, true);
  square->SetPosition(0, 0, 12);
  square->SetRotation(20, 30, 0);
  k::Materials& materials = k::Materials::Shared();
  const int shiny = materials.Create(QStringLiteral("shiny"));
  materials.SetSpecular(shiny, 0.9f, 0.8f, 0.7f, 1);
  materials.SetPower(shiny, 12);
  materials.SetEmissive(shiny, 0.05f, 0.1f, 0.0f, 1);
  const int dull = materials.Create(QStringLiteral("dull"));
  materials.SetDiffuse(dull, 0.6f, 0.7f, 0.9f, 0.8f);
  QImage half(8, 8, QImage::Format_ARGB32);  // a cut-out half, for the alpha test
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) half.setPixel(x, y, x < 4 ? qRgba(200, 120, 40, 255) : qRgba(90, 200, 90, 0));
  ASSERT_TRUE(half.save(dir.filePath(QStringLiteral("Half.png"))));
  const int texture = k::Textures::Shared().Load(QStringLiteral("Half.png"));
  k::Lights& lights = k::Lights::Shared();
  lights.SetGlobalAmbient(0.1f, 0.1f, 0.15f);
  const int lamp = lights.CreatePointLight({-4, 5, 0}, 1, 0.9f, 0.8f, 60, QStringLiteral("lamp"));
  // `opacity` below the cut (0.5 of the dull 0.8 is 0.4, under 128 / 255)
  // leaves nothing of a cut-out model; just above it (0.7: 0.56) the
  // opaque half of the texture stays.
  struct Case {
    bool lighting, lampOn, shine, textured, cut;
    float opacity = 1;
  } cases[] = {
      {true, true, true, true, false},    {true, true, false, true, false},      {true, true, true, false, false},
      {true, false, true, true, false},   {false, true, true, true, false},      {true, true, true, true, true},
      {false, false, false, false, true}, {true, true, false, false, false},     {true, false, false, false, false},
      {true, false, true, true, true},    {true, true, false, true, true, 0.5f}, {true, true, false, true, true, 0.7f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "lighting " << c.lighting << " lamp " << c.lampOn << " shine " << c.shine
                                    << " textured " << c.textured << " cut " << c.cut << " opacity " << c.opacity);
    materials.SetOpacity(dull, c.opacity);
    lights.SetLighting(c.lighting);
    lights.Enable(lamp, c.lampOn);
    for (k::Mesh* m : {static_cast<k::Mesh*>(chain), square}) {
      m->SetMaterial(c.shine ? shiny : dull);
      m->SetTexture(c.textured ? texture : 0);
      m->SetAlphaMode(c.cut, 128, c.cut, !c.cut);
    }
    auto draw = [&](bool general) {
      k::SetGeneralProgramsOnly(general);
      engine.Select(viewport);
      engine.Clear();
      chain->Draw();
      square->Draw();
      return Frame().convertToFormat(QImage::Format_RGB32);
    };
    const QImage made = draw(false), general = draw(true);
    k::SetGeneralProgramsOnly(false);
    ASSERT_FALSE(made.isNull());
    int shown = 0;
    for (int y = 0; y < made.height(); y += 3)
      for (int x = 0; x < made.width(); x += 3) shown += made.pixel(x, y) != qRgb(0, 0, 0);
    if (c.opacity * 0.8f * 255 <= 128)
      EXPECT_EQ(shown, 0);
    else
      EXPECT_GT(shown, 100);  // both models are there to compare
    EXPECT_TRUE(made == general);
  }
  materials.SetOpacity(dull, 1);
  lights.Enable(lamp, false);
  lights.SetLighting(true);
  lights.SetGlobalAmbient(0, 0, 0);
}

// A frame that begins with the same sky and ground as the frame before is
// drawn over a copy of them kept from that frame, and shows what a frame
// drawn whole shows: a posed figure in front and a see-through piece
// blended over sky, ground and figure. A change to what the background's
// draws read draws it again; a figure that moves does not.
// Meshes that hide what lies behind them, queued after a see-through
// mesh, may be drawn before it only where it draws no pixel, or where it
// blends nothing of what lies behind it: a mesh behind a veil that lets
// the black before it show through still shows through it as queued (not
// at all: the veil kept its depth), through a veil half see-through by its
// material or by its texture alike; behind a wholly opaque veil nothing
// shows either way. Meshes on another part of the picture, and one behind
// a piece cut away whole, show as ever.
TEST_F(KitRender, AMeshQueuedAfterASeeThroughOneItOverlapsStaysBehindItsBlend) {
  Write(dir.filePath(QStringLiteral("small.tvm")), Square(-6, 0, 1, 0));
  Write(dir.filePath(QStringLiteral("veil.tvm")), Square(-6, 0, 2, 0));
  Write(dir.filePath(QStringLiteral("large.tvm")), Square(-6, 0, 4, 0));
  Write(dir.filePath(QStringLiteral("right.tvm")), Square(6, 0, 2, 0));
  QImage halfRed(8, 8, QImage::Format_ARGB32);
  halfRed.fill(qRgba(255, 0, 0, 128));
  ASSERT_TRUE(halfRed.save(dir.filePath(QStringLiteral("HalfRed.png"))));
  k::Textures& textures = k::Textures::Shared();
  const int red = textures.Load(QStringLiteral("Red.png")), white = textures.Load(QStringLiteral("White.png"));
  k::Materials& materials = k::Materials::Shared();
  const int grey = materials.Create(QStringLiteral("grey")), veiling = materials.Create(QStringLiteral("veiling")),
            gone = materials.Create(QStringLiteral("gone"));
  materials.SetDiffuse(grey, 0.8f, 0.8f, 0.8f, 1);
  materials.SetDiffuse(gone, 1, 1, 1, 1);
  materials.SetOpacity(gone, 0);
  k::Scene scene;
  auto mesh = [&](const char* file, float z, int texture, int material) {
    k::Mesh* m = scene.CreateMesh(QLatin1String(file));
    EXPECT_TRUE(m->Load(QLatin1String(file) + QStringLiteral(".tvm")));
    m->SetPosition(0, 0, z);
    m->SetTexture(texture);
    m->SetMaterial(material);
    return m;
  };
  k::Mesh* body = mesh("small", 31, white, grey);
  k::Mesh* veil = mesh("veil", 30, red, veiling);
  veil->SetAlphaMode(true, 0, true, true);
  k::Mesh* away = mesh("right", 29, red, gone);  // cut away whole
  away->SetAlphaMode(true, 0, true, true);
  k::Mesh* behind = mesh("large", 32, white, grey);
  k::Mesh* apart = mesh("right", 30, white, grey);
  k::Lights::Shared().SetLighting(false);
  // The veil's alpha; its colour over the body, and over the black alone.
  struct Case {
    float alpha;
    int texture;
    std::array<int, 3> overBody, overBlack;
  } cases[] = {{0.5f, red, {230, 102, 102}, {128, 0, 0}},
               {1, textures.Load(QStringLiteral("HalfRed.png")), {230, 102, 102}, {128, 0, 0}},
               {1, red, {255, 0, 0}, {255, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "alpha " << c.alpha << " texture " << c.texture);
    materials.SetDiffuse(veiling, 1, 1, 1, c.alpha);
    veil->SetTexture(c.texture);
    auto draw = [&](bool general) {
      k::SetGeneralProgramsOnly(general);
      engine.Select(viewport);
      engine.Clear();
      for (k::Mesh* m : {body, veil, away, behind, apart}) m->Draw();
      return Frame().convertToFormat(QImage::Format_RGB32);
    };
    const QImage made = draw(false), general = draw(true);
    k::SetGeneralProgramsOnly(false);
    ASSERT_FALSE(made.isNull());
    EXPECT_TRUE(made == general);
    auto near = [&](QPoint at, std::array<int, 3> rgb) {
      const QRgb got = made.pixel(at);
      return std::abs(qRed(got) - rgb[0]) <= 2 && std::abs(qGreen(got) - rgb[1]) <= 2 &&
             std::abs(qBlue(got) - rgb[2]) <= 2;
    };
    // Six pixels to a unit at a depth of 30: the veil spans x 52 to 76,
    // the body within it 59 to 71, the large mesh beyond 44 to 89.
    EXPECT_TRUE(near({65, 75}, c.overBody)) << std::hex << made.pixel(65, 75);
    EXPECT_TRUE(near({55, 75}, c.overBlack)) << std::hex << made.pixel(55, 75);
    // Wholly opaque, the veil's blend leaves nothing of what it covers.
    if (c.overBody == c.overBlack) {
      EXPECT_EQ(made.pixel(65, 75), made.pixel(55, 75));
    }
    EXPECT_TRUE(near({47, 75}, {204, 204, 204})) << std::hex << made.pixel(47, 75);    // the large mesh
    EXPECT_TRUE(near({136, 75}, {204, 204, 204})) << std::hex << made.pixel(136, 75);  // the mesh on the right
  }
  k::Lights::Shared().SetLighting(true);
}

TEST_F(KitRender, AStillBackgroundIsCopiedInAndDrawnAgainWhenItChanges) {
  Write(dir.filePath(QStringLiteral("sky.tvm")), Square(0, 0, 400, 0));
  Write(dir.filePath(QStringLiteral("veil.tvm")), Square(0, 0, 4, 0));
  QImage half(8, 8, QImage::Format_ARGB32);
  half.fill(qRgba(40, 200, 250, 128));
  ASSERT_TRUE(half.save(dir.filePath(QStringLiteral("Veil.png"))));
  k::Textures& textures = k::Textures::Shared();
  const int red = textures.Load(QStringLiteral("Red.png")), white = textures.Load(QStringLiteral("White.png"));
  k::Scene scene;
  k::Mesh* sky = scene.CreateMesh(QStringLiteral("sky"));
  ASSERT_TRUE(sky->Load(QStringLiteral("sky.tvm")));
  sky->SetPosition(0, 0, 900);
  sky->SetTexture(white);
  sky->SetAlphaMode(false, 0, false, false);
  k::Landscape* ground = FlatGround(scene, red);
  ASSERT_NE(ground, nullptr);
  k::Materials& materials = k::Materials::Shared();
  const int soil = materials.Create(QStringLiteral("soil"));
  ground->SetMaterial(soil);
  k::Actor* figure = ChainAtRest(scene, white);
  ASSERT_NE(figure, nullptr);
  Write(dir.filePath(QStringLiteral("wide.tvm")), Square(0, 0, 6, 0));
  k::Actor* veil = MorphingActor(scene, QStringLiteral("veil.tvm"), QStringLiteral("wide.tvm"), QStringLiteral("Wide"));
  ASSERT_NE(veil, nullptr);
  veil->SetPosition(1, -1, 10);
  veil->SetTexture(textures.Load(QStringLiteral("Veil.png")));
  veil->SetAlphaMode(true, 0, true, true);
  k::Lights& lights = k::Lights::Shared();
  const int lamp = lights.CreatePointLight({0, 20, 0}, 1, 1, 1, 300, QStringLiteral("layer lamp"));
  lights.Enable(lamp, true);
  bool skyOn = true;
  auto frame = [&](bool layer) {
    k::SetBackgroundLayer(layer);
    engine.Select(viewport);
    engine.Clear();
    if (skyOn) sky->Draw();
    ground->Draw();
    figure->Draw();
    veil->Draw();
    return Frame().convertToFormat(QImage::Format_RGB32);
  };
  struct Step {
    const char* what;
    std::function<void()> change;
    bool redraws;
  } steps[] = {
      {"the first frames", [] {}, true},
      {"the figure and the veil step back, the arm turns, the veil widens",
       [&] {
         figure->SetPosition(0, -2, 14);
         veil->SetPosition(1, -1, 11);
         veil->SetMorphWeight(QStringLiteral("Wide"), 1);
         figure->SetBoneRotation(1, 0, 0, 50, true);
       },
       false},
      {"the camera moves", [&] { viewport->GetCamera().SetPosition(0, 1, 0); }, true},
      {"the ground's material", [&] { materials.SetDiffuse(soil, 0.4f, 0.5f, 0.6f, 1); }, true},
      {"the ground's texture", [&] { ground->SetTexture(white); }, true},
      {"the ground moves", [&] { ground->SetPosition(-200, -7, -200); }, true},
      {"the lamp moves",
       [&] {
         lights.Move(lamp, {30, 10, 20});
       },
       true},
      {"the sky is left out", [&] { skyOn = false; }, true},
      {"the surface grows",
       [&] {
         host.resize(240, 150);
         QCoreApplication::processEvents();
       },
       true},
  };
  QImage before;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    // Drawn over what the step before left: a copy must bring the
    // background's depths along, or a figure that steps back stays hidden
    // behind its old place.
    const int copied = viewport->FramesFromLayer(), kept = viewport->LayersKept();
    const QImage first = frame(true);
    EXPECT_EQ(viewport->FramesFromLayer() - copied, s.redraws ? 0 : 1);
    const QImage second = frame(true), third = frame(true);
    EXPECT_EQ(viewport->LayersKept() - kept, s.redraws ? 1 : 0);
    EXPECT_EQ(viewport->FramesFromLayer() - copied, s.redraws ? 1 : 3);
    const QImage whole = frame(false);
    ASSERT_FALSE(whole.isNull());
    EXPECT_TRUE(first == whole);
    EXPECT_TRUE(second == whole);
    EXPECT_TRUE(third == whole);
    EXPECT_FALSE(whole == before);  // every step shows
    if (before.isNull()) {
      // The veil lies over both: the grey sky shows blue through it, the
      // red ground red and blue.
      EXPECT_GT(qBlue(whole.pixel(100, 40)), qRed(whole.pixel(100, 40)) + 40);
      EXPECT_GT(qRed(whole.pixel(100, 120)), 100);
      EXPECT_GT(qBlue(whole.pixel(100, 120)), 50);
    }
    before = whole;
  }
  EXPECT_EQ(before.width(), 240);  // the layer made again at the new size
  k::SetBackgroundLayer(true);
  lights.Enable(lamp, false);
}

// A square that walks about over a kept background, a figure's arm that
// turns, and a text and a picture drawn over them that move and change,
// from one copied frame to the next: each frame, as grabbed and as the
// window shows it on the screen, is the frame drawn whole, with nothing
// left of where they were.
TEST_F(KitRender, WhatMovesOverAKeptBackgroundLeavesNothingBehind) {
  Write(dir.filePath(QStringLiteral("small.tvm")), Square(0, 0, 1, 0));
  Write(dir.filePath(QStringLiteral("wide.tvm")), Square(0, 0, 2, 0));
  k::Textures& textures = k::Textures::Shared();
  const int red = textures.Load(QStringLiteral("Red.png")), white = textures.Load(QStringLiteral("White.png"));
  k::Scene scene;
  k::Landscape* ground = FlatGround(scene, red);
  ASSERT_NE(ground, nullptr);
  k::Actor* figure = ChainAtRest(scene, white);
  ASSERT_NE(figure, nullptr);
  k::Actor* walker =
      MorphingActor(scene, QStringLiteral("small.tvm"), QStringLiteral("wide.tvm"), QStringLiteral("Wide"));
  ASSERT_NE(walker, nullptr);
  walker->SetTexture(white);
  k::Text2D& text = k::Text2D::Shared();
  const int font = text.CreateFont(QStringLiteral("trail"), QStringLiteral("DejaVu Sans"), 14, false, false, false);
  // The same frames drawn whole, in a view of their own beside.
  k::Viewport* whole = ViewportBeside();
  whole->GetCamera().SetFrustum(45, 1000, 1);
  float walkerX = 0, walkerZ = 25, spriteX = 10;
  QString line = QStringLiteral("a line of text");
  auto draw = [&](k::Viewport* into) {
    k::SetBackgroundLayer(into == viewport);
    engine.Select(into);
    engine.Clear();
    ground->Draw();
    figure->Draw();
    walker->SetPosition(walkerX, 0, walkerZ);
    walker->Draw();
    text.Draw(line, 10, 10, 0xFFFFFF00, font);
    screen.DrawTexture(white, spriteX, 120, spriteX + 20, 140);
    engine.Present();
    return into->Grab().convertToFormat(QImage::Format_RGB32);
  };
  // A panel that lies over the left of the view for some of the steps, as
  // the level editor's does: the screen is compared beside it.
  QWidget panel(&host);
  panel.setGeometry(0, 0, 60, 150);
  panel.setAutoFillBackground(true);
  panel.hide();
  auto Screen = [](QWidget& w) {
    QCoreApplication::processEvents();
    return w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
  };
  auto Beside = [&](QImage image) {
    if (panel.isVisible()) QPainter(&image).fillRect(panel.geometry(), Qt::black);
    return image;
  };
  const struct {
    const char* what;
    std::function<void()> change;
    bool shows = true;  // the frame differs from the one before
  } steps[] = {
      {"the first frame", [] {}, false},
      {"drawn the same again, kept now", [] {}, false},
      {"the square steps left", [&] { walkerX = -6; }},
      {"and far right", [&] { walkerX = 7; }},
      {"and back, smaller", [&] { walkerZ = 40; }},
      {"it widens", [&] { walker->SetMorphWeight(QStringLiteral("Wide"), 1); }},
      {"the figure's arm turns", [&] { figure->SetBoneRotation(1, 0, 0, 50, true); }},
      {"the text grows longer", [&] { line = QStringLiteral("a longer line of text, to the edge"); }},
      {"the text goes", [&] { line.clear(); }},
      {"a panel opens over the view",
       [&] {
         panel.show();
         panel.raise();
       },
       false},
      {"the square steps under it", [&] { walkerX = 9; }},
      {"the text changes under it", [&] { line = QStringLiteral("under the panel"); }},
      {"the panel closes", [&] { panel.hide(); }, false},
      {"the picture moves across", [&] { spriteX = 150; }},
      {"the square leaves the view", [&] { walkerX = 200; }},
      {"and comes back", [&] { walkerX = 1; }},
  };
  const int copiedBefore = viewport->FramesFromLayer();
  QImage before;
  for (const auto& st : steps) {
    SCOPED_TRACE(st.what);
    st.change();
    const QImage shown = draw(viewport), expected = draw(whole);
    ASSERT_FALSE(expected.isNull());
    EXPECT_TRUE(shown == expected);
    const QImage onScreen = Screen(host);
    ASSERT_EQ(onScreen.size(), host.size());
    EXPECT_TRUE(Beside(onScreen) == Beside(shown));
    if (st.shows) EXPECT_FALSE(expected == before);
    before = expected;
  }
  // All but the first two were drawn over the kept background.
  EXPECT_EQ(viewport->FramesFromLayer() - copiedBefore, int(std::size(steps)) - 2);
  k::SetBackgroundLayer(true);
}

// The desktop view's frames: a screen-sized picture under small sprites
// that change from frame to frame. The leading pictures drawn the same as
// the frame before are kept and copied in, and each frame shows what it
// shows drawn whole, also when the backdrop itself changes or moves.
TEST_F(KitRender, LeadingPicturesDrawnAsBeforeAreCopiedInUnderChangingSprites) {
  QImage blue(8, 8, QImage::Format_RGB32);
  blue.fill(QColor(20, 40, 230));
  ASSERT_TRUE(blue.save(dir.filePath(QStringLiteral("Blue.png"))));
  k::Textures& textures = k::Textures::Shared();
  const int red = textures.Load(QStringLiteral("Red.png")), white = textures.Load(QStringLiteral("White.png")),
            blueId = textures.Load(QStringLiteral("Blue.png"));
  int backdrop = white, sprite = red;
  float backdropRight = 200, spriteX = 20;
  auto frame = [&](bool layer) {
    k::SetBackgroundLayer(layer);
    engine.Select(viewport);
    engine.Clear();
    screen.DrawTexture(backdrop, 0, 0, backdropRight, 150);
    screen.DrawTexture(blueId, 150, 100, 190, 140);  // still, over the backdrop
    screen.DrawTexture(sprite, spriteX, 20, spriteX + 30, 50);
    return Frame().convertToFormat(QImage::Format_RGB32);
  };
  const struct {
    const char* what;
    std::function<void()> change;
    bool copied;  // the frame after the change is drawn over the kept pictures
  } steps[] = {
      {"the first frame", [] {}, false},
      {"the sprite moves", [&] { spriteX = 40; }, false},  // kept now: drawn the same twice
      {"the sprite moves on", [&] { spriteX = 60; }, true},
      {"the sprite's picture", [&] { sprite = white; }, true},
      {"the backdrop's picture", [&] { backdrop = red, sprite = blueId; }, false},
      {"the sprite after it", [&] { spriteX = 80; }, false},
      {"and again", [&] { spriteX = 90; }, true},
      {"the backdrop narrows", [&] { backdropRight = 120, spriteX = 20; }, false},
  };
  for (const auto& st : steps) {
    SCOPED_TRACE(st.what);
    st.change();
    const int copiedBefore = viewport->FramesFromLayer();
    const QImage shown = frame(true);
    EXPECT_EQ(viewport->FramesFromLayer() - copiedBefore, st.copied ? 1 : 0);
    const QImage whole = frame(false);
    ASSERT_FALSE(whole.isNull());
    EXPECT_TRUE(shown == whole);
  }
  k::SetBackgroundLayer(true);
}

// The desktop view's idle frames: a sprite over a kept backdrop steps to
// its next picture, a text's cursor blinks, while the rest stays. Drawn
// again only where they change, each frame (see-through pieces blended
// once, what lies over a changed piece drawn over it again) is the frame
// drawn whole, as grabbed and as the window shows it.
TEST_F(KitRender, PicturesAndTextsThatChangeAloneOverAKeptBackdropShowTheFrameDrawnWhole) {
  QImage glass(8, 8, QImage::Format_ARGB32);
  glass.fill(QColor(20, 40, 230, 120));
  ASSERT_TRUE(glass.save(dir.filePath(QStringLiteral("Glass.png"))));
  k::Textures& textures = k::Textures::Shared();
  const int red = textures.Load(QStringLiteral("Red.png")), white = textures.Load(QStringLiteral("White.png")),
            glassId = textures.Load(QStringLiteral("Glass.png"));
  k::Text2D& text = k::Text2D::Shared();
  const int font = text.CreateFont(QStringLiteral("cursor"), QStringLiteral("DejaVu Sans"), 14, false, false, false);
  k::Viewport* whole = ViewportBeside();
  int sprite = red;
  float spriteX = 20, glassX = 120;
  QString line = QStringLiteral("typed|");
  auto draw = [&](k::Viewport* into) {
    k::SetBackgroundLayer(into == viewport);
    engine.Select(into);
    engine.Clear();
    screen.DrawTexture(white, 0, 0, 200, 150);
    screen.DrawTexture(sprite, spriteX, 20, spriteX + 30, 50);
    screen.DrawTexture(glassId, glassX, 30, glassX + 40, 120);  // see-through, over the sprite and the text
    screen.DrawTexture(red, 150, 110, 190, 140);
    text.Draw(line, 10, 100, 0xFF000000, font);
    engine.Present();
    return into->Grab().convertToFormat(QImage::Format_RGB32);
  };
  auto Screen = [](QWidget& w) {
    QCoreApplication::processEvents();
    return w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
  };
  const struct {
    const char* what;
    std::function<void()> change;
  } steps[] = {
      {"the first frame", [] {}},
      {"drawn the same again, kept now", [] {}},
      {"the cursor goes", [&] { line = QStringLiteral("typed"); }},
      {"and comes back", [&] { line = QStringLiteral("typed|"); }},
      {"the sprite's next picture", [&] { sprite = glassId; }},
      {"and the next", [&] { sprite = white; }},
      {"the sprite moves under the glass", [&] { sprite = red, spriteX = 110; }},
      {"the glass moves off it", [&] { glassX = 40; }},
      {"both change at once", [&] { spriteX = 60, line = QStringLiteral("typed more|"); }},
      {"the text goes", [&] { line.clear(); }},
  };
  for (const auto& st : steps) {
    SCOPED_TRACE(st.what);
    st.change();
    const QImage shown = draw(viewport), expected = draw(whole);
    ASSERT_FALSE(expected.isNull());
    EXPECT_TRUE(shown == expected);
    EXPECT_TRUE(Screen(host) == shown);
  }
  k::SetBackgroundLayer(true);
}

namespace {

// Counts the paints a window is asked for: a presented frame asks its
// window to paint (and so to copy the surface to the screen) at once.
struct PaintCounter : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::UpdateRequest) ++paints;
    return false;
  }
};

}  // namespace

TEST_F(KitRender, AStillFrameIsPaintedOnceAndAgainOnlyWhenItsLookChanges) {
  k::Textures& textures = k::Textures::Shared();
  const int red = textures.Load(QStringLiteral("Red.png"));
  k::Text2D& text = k::Text2D::Shared();
  const int font = text.CreateFont(QStringLiteral("still"), QStringLiteral("DejaVu Sans"), 20, false, false, false);
  Write(dir.filePath(QStringLiteral("square.tvm")), Square(0, 0, 1, 0));
  Write(dir.filePath(QStringLiteral("wide.tvm")), Square(0, 0, 2, 0));
  Write(dir.filePath(QStringLiteral("chain.gltf")), vexa::qt::testing::ChainFixture());
  k::Scene scene;
  k::Mesh* mesh = scene.CreateMesh(QStringLiteral("square"));
  ASSERT_TRUE(mesh->Load(QStringLiteral("square.tvm")));
  mesh->SetPosition(0, 0, 10);
  k::Actor* face =
      MorphingActor(scene, QStringLiteral("square.tvm"), QStringLiteral("wide.tvm"), QStringLiteral("Wide"));
  ASSERT_NE(face, nullptr);
  face->SetPosition(2, 0, 12);
  k::Actor* figure = scene.CreateActor(QStringLiteral("chain"));
  ASSERT_TRUE(figure->Load(QStringLiteral("chain.gltf")));
  QString line = QStringLiteral("still");
  bool withLine = false, withFigure = false;
  auto present = [&] {
    engine.Select(viewport);
    engine.Clear();
    screen.DrawTexture(red, 0, 0, 200, 150);
    mesh->Draw();
    face->Draw();
    if (withFigure) figure->Draw();
    text.Draw(line, 10, 10, 0xFFFFFFFF, font);
    if (withLine) screen.DrawLine3D({0, 0, 10}, {1, 1, 10}, 0xFF00FF00);
    engine.Present();
    viewport->Grab();  // paints the frame when the window has not yet
  };
  present();
  PaintCounter counter;
  host.installEventFilter(&counter);
  const struct {
    const char* what;
    std::function<void()> change;
    int paints;  // paints of the next two presents
  } cases[] = {
      {"the same frame", [] {}, 0},
      {"another text", [&] { line = QStringLiteral("moved on"); }, 1},
      {"a picture made meanwhile", [&] { textures.Load(QStringLiteral("White.png")); }, 1},
      {"a font deleted meanwhile",
       [&] {
         text.DeleteFont(
             text.CreateFont(QStringLiteral("other"), QStringLiteral("DejaVu Sans"), 9, false, false, false));
       },
       1},
      {"a model moved", [&] { mesh->SetPosition(0.5f, 0, 10); }, 1},
      {"a model given a texture", [&] { mesh->SetTexture(red); }, 1},
      {"a morph weight", [&] { face->SetMorphWeight(QStringLiteral("Wide"), 0.5f); }, 1},
      {"the camera moved", [&] { viewport->GetCamera().SetPosition(0, 1, 0); }, 1},
      {"a line of the scene", [&] { withLine = true; }, 1},
      {"a skinned figure, which moves by itself", [&] { withFigure = true; }, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    counter.paints = 0;
    c.change();
    present();
    present();
    EXPECT_EQ(counter.paints, c.paints);
  }
  // A frame not painted again still shows, and is what a grab reads.
  withLine = withFigure = false;
  present();
  present();
  const QImage shown = viewport->Grab();
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(QColor(shown.pixel(190, 140)), QColor(255, 0, 0));
}

TEST_F(KitRender, AStretchedPictureShowsNoSeamOfItsOppositeEdge) {
  // White above a black bottom row, and a white column left of a black
  // right one: each edge of the drawn rectangle keeps its own colour.
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(Qt::white);
  for (int i = 0; i < 4; ++i) picture.setPixel(i, 3, qRgb(0, 0, 0)), picture.setPixel(3, i, qRgb(0, 0, 0));
  ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("Edges.png"))));
  const int id = k::Textures::Shared().Load(QStringLiteral("Edges.png"));
  engine.Select(viewport);
  engine.Clear();
  screen.DrawTexture(id, 0, 0, 200, 150);
  const QImage shown = Frame();
  ASSERT_FALSE(shown.isNull());
  auto grey = [&](int x, int y) {
    const int g = qGreen(shown.pixel(x, y));
    return g > 8 && g < 247;
  };
  // (Between the middle of the third texel and the fourth the picture itself
  // turns from white to black: only the even parts are looked at.)
  for (int x = 0; x <= 100; x += 10) {
    EXPECT_FALSE(grey(x, 0)) << x;
    EXPECT_FALSE(grey(x, 149)) << x;
  }
  for (int y = 0; y <= 75; y += 15) {
    EXPECT_FALSE(grey(0, y)) << y;
    EXPECT_FALSE(grey(199, y)) << y;
  }
}

// A text drawn as in the frame before is shown from the picture made
// then: each frame still shows the words, colour and place it asks for,
// also after a frame without any text.
TEST_F(KitRender, ATextDrawnFrameAfterFrameShowsWhatEachFrameAsks) {
  k::Text2D& text = k::Text2D::Shared();
  // Of one width for every letter: "H  H" makes a picture of the size of
  // "HHHH".
  const int font = text.CreateFont(QStringLiteral("kept"), QStringLiteral("DejaVu Sans Mono"), 24, true, false, false);
  const quint32 green = k::PackColour(0, 1, 0, 1), red = k::PackColour(1, 0, 0, 1);
  const struct {
    const char* words;
    quint32 colour;
    float y;
  } frames[] = {{"HHHH", green, 10}, {"HHHH", green, 10}, {"HHHH", red, 10},  {"HHHH", red, 80},
                {"H  H", red, 80},   {"", 0, 0},          {"HHHH", green, 10}};
  // Green and red pixels in the upper and the lower band of the view.
  auto inks = [](const QImage& img, int top) {
    std::pair<int, int> n;
    for (int y = top; y < top + 60; ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QColor c(img.pixel(x, y));
        n.first += c.green() > 200 && c.red() < 60;
        n.second += c.red() > 200 && c.green() < 60;
      }
    return n;
  };
  int whole = 0;  // red pixels of "HHHH"
  for (const auto& f : frames) {
    SCOPED_TRACE(testing::Message() << '"' << f.words << "\" at " << f.y);
    engine.Select(viewport);
    engine.Clear();
    if (*f.words) text.Draw(QLatin1String(f.words), 10, f.y, f.colour, font);
    const QImage img = Frame();
    ASSERT_FALSE(img.isNull());
    const auto upper = inks(img, 5), lower = inks(img, 75);
    const auto asked = f.y < 50 ? upper : lower, other = f.y < 50 ? lower : upper;
    if (!*f.words) {
      EXPECT_EQ(upper, std::make_pair(0, 0));
      EXPECT_EQ(lower, std::make_pair(0, 0));
      continue;
    }
    EXPECT_EQ(other, std::make_pair(0, 0));
    EXPECT_EQ(f.colour == green ? asked.second : asked.first, 0);
    const int ink = f.colour == green ? asked.first : asked.second;
    EXPECT_GT(ink, 100);
    if (f.colour == red && std::string(f.words) == "HHHH") whole = ink;
    if (std::string(f.words) == "H  H") EXPECT_LT(ink, whole * 3 / 4);
  }
}

TEST_F(KitRender, ATextInAHugeFontShowsItsPartInTheView) {
  // Twelve lines of a 1000-point font: as one picture taller than any
  // texture may be, so none of it would show.
  k::Text2D& text = k::Text2D::Shared();
  const int font = text.CreateFont(QStringLiteral("huge"), QStringLiteral("DejaVu Sans"), 1000, true, false, false);
  QStringList lines;
  for (int i = 0; i < 12; ++i) lines << QString(QChar(0x2588));  // a full block: ink from edge to edge
  engine.Select(viewport);
  engine.Clear();
  text.Draw(lines.join(QStringLiteral("\r\n")), -100, -300, 0xFFFFFFFF, font);
  const QImage shown = Frame();
  ASSERT_FALSE(shown.isNull());
  int lit = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) lit += qGreen(shown.pixel(x, y)) > 200;
  EXPECT_GT(lit, shown.width() * shown.height() / 10);
}

// A glTF mesh "Body0" of two squares side by side at depth -1, whose file
// says (when `runs`) that a garment "Coat" of two triangles covers the
// right one.
QByteArray GltfBody(bool runs) {
  QByteArray positions;
  int count = 0;
  for (float cx : {-3.0f, 3.0f}) {
    const float xs[6] = {cx - 1.5f, cx + 1.5f, cx + 1.5f, cx - 1.5f, cx + 1.5f, cx - 1.5f};
    const float ys[6] = {-1.5f, -1.5f, 1.5f, -1.5f, 1.5f, 1.5f};
    for (int i = 0; i < 6; ++i, ++count)
      for (float v : {xs[i], ys[i], -1.0f}) positions.append(reinterpret_cast<const char*>(&v), sizeof v);
  }
  QJsonObject mesh{{"name", "Body0"},
                   {"primitives", QJsonArray{QJsonObject{{"attributes", QJsonObject{{"POSITION", 0}}}}}}};
  if (runs)
    mesh["extras"] = QJsonObject{
        {"coveredBy",
         QJsonArray{QJsonObject{
             {"first", 2}, {"count", 2}, {"by", QJsonArray{QJsonObject{{"name", "Coat"}, {"triangles", 2}}}}}}}};
  const QJsonObject gltf{{"asset", QJsonObject{{"version", "2.0"}}},
                         {"scene", 0},
                         {"scenes", QJsonArray{QJsonObject{{"nodes", QJsonArray{0}}}}},
                         {"nodes", QJsonArray{QJsonObject{{"name", "Body0"}, {"mesh", 0}}}},
                         {"buffers", QJsonArray{QJsonObject{{"byteLength", positions.size()},
                                                            {"uri", QString("data:application/octet-stream;base64,") +
                                                                        QString::fromLatin1(positions.toBase64())}}}},
                         {"bufferViews", QJsonArray{QJsonObject{{"buffer", 0}, {"byteLength", positions.size()}}}},
                         {"accessors", QJsonArray{QJsonObject{{"bufferView", 0},
                                                              {"componentType", 5126},
                                                              {"count", count},
                                                              {"type", "VEC3"},
                                                              {"min", QJsonArray{-4.5, -1.5, -1}},
                                                              {"max", QJsonArray{4.5, 1.5, -1}}}}},
                         {"meshes", QJsonArray{mesh}}};
  return QJsonDocument(gltf).toJson(QJsonDocument::Compact);
}

// A figure's skin that its file says a garment covers is left out only
// while that garment is drawn in the same frame on the same skeleton and
// hides all behind it. The body here lies in front of its "coat", so the
// skin left out shows the coat instead: where the case says so.
TEST_F(KitRender, SkinIsLeftOutOnlyWhileAGarmentThatHidesAllBehindItIsWornOverIt) {
  Write(dir.filePath(QStringLiteral("body.gltf")), GltfBody(true));
  Write(dir.filePath(QStringLiteral("plain.gltf")), GltfBody(false));
  Write(dir.filePath(QStringLiteral("coat.tvm")), Square(3, 0, 2, 0));
  Write(dir.filePath(QStringLiteral("coat2.tvm")), Square(3, 0, 2, 0) + Square(3, 0, 1, 1));
  QImage halfWhite(8, 8, QImage::Format_ARGB32);
  halfWhite.fill(qRgba(255, 255, 255, 128));
  ASSERT_TRUE(halfWhite.save(dir.filePath(QStringLiteral("HalfWhite.png"))));
  k::Textures& textures = k::Textures::Shared();
  const int white = textures.Load(QStringLiteral("White.png")),
            halfSeen = textures.Load(QStringLiteral("HalfWhite.png"));
  k::Materials& materials = k::Materials::Shared();
  const int red = materials.Create(QStringLiteral("skin")), grey = materials.Create(QStringLiteral("coat"));
  materials.SetDiffuse(red, 1, 0, 0, 1);
  materials.SetDiffuse(grey, 0.8f, 0.8f, 0.8f, 1);
  k::Lights::Shared().SetLighting(false);
  struct Case {
    const char* what;
    bool runs = true, worn = true, seeThrough = false, sameSkeleton = true, clearBetween = false, skip = true,
         otherMake = false;
    float opacity = 1;
    bool halfTexture = false;
    bool left = false;  // the skin left out
  } cases[] = {
      {.what = "worn", .left = true},
      {.what = "worn, see-through but wholly opaque", .seeThrough = true, .left = true},
      {.what = "skip turned off", .skip = false},
      {.what = "not worn", .worn = false},
      {.what = "see-through at half opacity", .seeThrough = true, .opacity = 0.5f},
      {.what = "see-through texture", .seeThrough = true, .halfTexture = true},
      {.what = "on another skeleton", .sameSkeleton = false},
      {.what = "cleared away before the body", .clearBetween = true},
      {.what = "a file that lists no covered skin", .runs = false},
      {.what = "a coat of another make", .otherMake = true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    k::Scene scene;
    k::Actor* main = scene.CreateActor(QStringLiteral("Main"));
    k::Actor* other = scene.CreateActor(QStringLiteral("Other"));
    k::Actor* body = scene.CreateActor(QStringLiteral("Body"));
    k::Actor* coat = scene.CreateActor(QStringLiteral("Coat"));
    ASSERT_TRUE(main->Load(QStringLiteral("coat.tvm")) && other->Load(QStringLiteral("coat.tvm")));
    ASSERT_TRUE(body->Load(c.runs ? QStringLiteral("body.gltf") : QStringLiteral("plain.gltf")));
    ASSERT_TRUE(coat->Load(c.otherMake ? QStringLiteral("coat2.tvm") : QStringLiteral("coat.tvm")));
    ASSERT_EQ(body->Groups().size(), 1u);
    EXPECT_EQ(body->Groups()[0].covered.size(), c.runs ? 1u : 0u);
    for (k::Actor* a : {main, other}) a->SetPosition(0, 0, 20);
    body->FollowSkeleton(main);
    coat->FollowSkeleton(c.sameSkeleton ? main : other);
    body->SetMaterial(red);
    coat->SetMaterial(grey);
    coat->SetTexture(c.halfTexture ? halfSeen : white);
    if (c.seeThrough) coat->SetAlphaMode(true, 0, true, true);
    materials.SetOpacity(grey, c.opacity);
    k::SetCoveredSkinSkip(c.skip);
    viewport->GetCamera().SetPosition(0, 0, 0);
    viewport->GetCamera().SetLookAt(0, 0, 10);
    engine.Select(viewport);
    engine.Clear();
    if (c.worn) coat->Draw();
    if (c.clearBetween) viewport->Queue(k::DrawItem{});
    body->Draw();
    const QImage shot = Frame();
    k::SetCoveredSkinSkip(true);
    ASSERT_FALSE(shot.isNull());
    // The left square is skin whatever is worn; the right one's middle is
    // skin, or the coat's grey where the skin is left out.
    const QPoint left(100 - 20, 75), right(100 + 20, 75);
    EXPECT_EQ(QColor(shot.pixel(left)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(shot.pixel(right)), c.left ? QColor(204, 204, 204) : QColor(255, 0, 0));
  }
  materials.SetOpacity(grey, 1);
  k::Lights::Shared().SetLighting(true);
}
