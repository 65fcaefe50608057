// The 3D kit's render tests' fixture: a viewport on a shown host widget
// under Xvfb, red and white textures in a search folder of its own, and
// the scenes and views that several tests draw.
#pragma once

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

// A square of two triangles facing the camera, in group `group`, centred
// at (cx, cy) with half-size s.
inline QByteArray Square(float cx, float cy, float s, int group) {
  QByteArray obj = "o group" + QByteArray::number(group) + "\nusemtl m" + QByteArray::number(group) + "\n";
  const float xs[4] = {cx - s, cx + s, cx + s, cx - s}, ys[4] = {cy - s, cy - s, cy + s, cy + s};
  for (int i = 0; i < 4; ++i) obj += "v " + QByteArray::number(xs[i]) + " " + QByteArray::number(ys[i]) + " 0\n";
  obj += "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 -1\n";
  obj += "f -4/-4/-1 -3/-3/-1 -2/-2/-1\nf -4/-4/-1 -2/-2/-1 -1/-1/-1\n";
  return obj;
}

inline void Write(const QString& path, const QByteArray& bytes) {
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

  // The frame of `meshes`, drawn in their order with the programs made for
  // the state of each draw, or with the general programs alone (which are
  // left off again).
  QImage DrawnWith(bool general, std::initializer_list<k::Mesh*> meshes) {
    k::SetGeneralProgramsOnly(general);
    engine.Select(viewport);
    engine.Clear();
    for (k::Mesh* m : meshes) m->Draw();
    QImage frame = Frame().convertToFormat(QImage::Format_RGB32);
    k::SetGeneralProgramsOnly(false);
    return frame;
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

  // A backdrop of `scene`: an opaque square of half-size `half` at depth
  // `z`, facing the eye, with the texture of `picture`; null when it does
  // not load.
  k::Mesh* Backdrop(k::Scene& scene, float half, float z, const QString& picture) {
    Write(dir.filePath(QStringLiteral("sky.tvm")), Square(0, 0, half, 0));
    k::Mesh* sky = scene.CreateMesh(QStringLiteral("sky"));
    if (!sky->Load(QStringLiteral("sky.tvm"))) return nullptr;
    sky->SetPosition(0, 0, z);
    sky->SetTexture(k::Textures::Shared().Load(picture));
    sky->SetAlphaMode(false, 0, false, false);
    return sky;
  }

  // How many of a frame's pixels are pure white and how many plainly red,
  // added to `white` and `red`.
  static void CountWhiteAndRed(const QImage& frame, int& white, int& red) {
    for (int y = 0; y < frame.height(); ++y)
      for (int x = 0; x < frame.width(); ++x) {
        const QRgb pixel = frame.pixel(x, y);
        white += pixel == qRgb(255, 255, 255);
        red += qRed(pixel) > 100 && qGreen(pixel) < 50;
      }
  }

  // A material that shows a texture's own colours: all light of its own,
  // none from the lamp.
  static int OwnColours() {
    k::Materials& materials = k::Materials::Shared();
    const int own = materials.Create(QStringLiteral("own colours"));
    materials.SetAmbient(own, 1, 1, 1, 1);
    materials.SetDiffuse(own, 0, 0, 0, 1);
    return own;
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
