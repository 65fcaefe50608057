// The 3D kit's model side, without drawing: files found by their names,
// textures combined with a mask, morph targets blended by weight, the
// camera's moves, the landscape's heights and the copies of a mesh.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include "qt/kit3d.h"
#include "qt/testing/qt_test_app.h"

namespace k = vexa::qt::kit3d;

namespace {

void Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QByteArray Triangle(float x) {
  return "o group0\nv " + QByteArray::number(x) + " 0 0\nv " + QByteArray::number(x + 1) + " 0 0\nv " +
         QByteArray::number(x) + " 2 0\nvn 0 0 -1\nf 1//1 2//1 3//1\n";
}

class Kit : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    k::SetSearchFolder(dir.path());
  }
  QTemporaryDir dir;
};

TEST_F(Kit, TexturesLoadByNameCombineWithAMaskAndNeverReuseAnId) {
  QImage colour(2, 2, QImage::Format_RGB32), mask(4, 4, QImage::Format_RGB32);
  colour.fill(QColor(200, 100, 50));
  mask.fill(QColor(128, 128, 128));
  ASSERT_TRUE(colour.save(dir.filePath("Colour.png")));
  ASSERT_TRUE(mask.save(dir.filePath("Mask.png")));
  k::Textures& t = k::Textures::Shared();
  const int c = t.Load(QStringLiteral("colour.png"), QStringLiteral("c"));  // any letter case
  const int m = t.Load(QStringLiteral("MASK.png"), QStringLiteral("m"));
  ASSERT_NE(c, 0);
  ASSERT_NE(m, 0);
  EXPECT_EQ(t.Load(QStringLiteral("missing.png")), 0);
  EXPECT_EQ(t.Load(QString()), 0);
  const int combined = t.CombineAlpha(QStringLiteral("c"), QStringLiteral("m"), QStringLiteral("both"));
  EXPECT_EQ(t.IdByName(QStringLiteral("both")), combined);
  EXPECT_EQ(t.Pixel(combined, 1, 1), qRgba(200, 100, 50, 128));
  EXPECT_EQ(t.CombineAlpha(c, 0, QStringLiteral("none")), 0);
  t.Delete(combined);
  EXPECT_EQ(t.Image(combined), nullptr);
  EXPECT_EQ(t.IdByName(QStringLiteral("both")), 0);
  EXPECT_GT(t.Load(QStringLiteral("Colour.png")), combined);
}

// A model shows the colours its own material library gives its groups: a
// colour, a picture beside the model tinted by its colour; a group whose
// material the library lacks, or a library named outside the model's
// folder, gives none. Loading the model again reuses its textures.
TEST_F(Kit, AModelTakesItsOwnMaterialsFromItsFolderOnly) {
  ASSERT_TRUE(QDir(dir.path()).mkpath("models"));
  QImage bark(2, 2, QImage::Format_RGB32);
  bark.fill(QColor(200, 100, 40));
  ASSERT_TRUE(bark.save(dir.filePath("models/bark.png")));
  Write(dir.filePath("models/tree.mtl"), "newmtl m0\nKd 0.5 0.25 1\nnewmtl m1\nKd 1 0.5 1\nmap_Kd bark.png\n");
  Write(dir.filePath("models/tree.x"), "mtllib tree.mtl\nusemtl m0\n" + Triangle(0) + "usemtl m1\n" +
                                           Triangle(5).replace("group0", "group1") + "usemtl m9\n" +
                                           Triangle(9).replace("group0", "group2"));
  Write(dir.filePath("green.mtl"), "newmtl m0\nKd 0 1 0\n");
  Write(dir.filePath("models/escape.x"), "mtllib ../green.mtl\nusemtl m0\n" + Triangle(0));
  k::Textures& t = k::Textures::Shared();
  k::Mesh tree(QStringLiteral("tree")), again(QStringLiteral("again")), escape(QStringLiteral("escape"));
  ASSERT_TRUE(tree.Load(QStringLiteral("models/tree.x")));
  ASSERT_EQ(tree.Groups().size(), 3u);
  EXPECT_EQ(t.Pixel(tree.Texture(0), 0, 0), 0xFF8040FFu);
  EXPECT_EQ(t.Pixel(tree.Texture(1), 1, 1), 0xFFC83228u);  // the bark, its green halved
  EXPECT_EQ(tree.Texture(2), 0);
  ASSERT_TRUE(again.Load(QStringLiteral("models/tree.x")));
  EXPECT_EQ(again.Texture(0), tree.Texture(0));
  ASSERT_TRUE(escape.Load(QStringLiteral("models/escape.x")));
  EXPECT_EQ(escape.Texture(0), 0);
  // A texture the program gives a group stays on it when the model is read
  // again; the other groups keep their file's.
  const int own = tree.Texture(1);
  tree.SetTexture(tree.Texture(0), 1);
  ASSERT_TRUE(tree.Load(QStringLiteral("models/tree.x")));
  EXPECT_EQ(tree.Texture(1), tree.Texture(0));
  EXPECT_NE(tree.Texture(1), own);
}

TEST_F(Kit, MorphTargetsBlendByWeightOverTheReference) {
  Write(dir.filePath("base.obj"), Triangle(0));
  Write(dir.filePath("right.obj"), Triangle(10));
  k::Scene scene;
  k::Actor* a = scene.CreateActor(QStringLiteral("a"));
  ASSERT_TRUE(a->Load(QStringLiteral("base.obj")));
  EXPECT_EQ(scene.CreateActor(QStringLiteral("a")), a);  // made once
  EXPECT_FALSE(a->Load(QStringLiteral("nothing.obj")));
  EXPECT_EQ(a->VertexCount(), 3);  // a failed load keeps the shape
  k::Mesh* base = scene.CreateMesh(QStringLiteral("base"));
  k::Mesh* right = scene.CreateMesh(QStringLiteral("right"));
  base->Load(QStringLiteral("base.obj"));
  right->Load(QStringLiteral("right.obj"));
  a->BeginMorph();
  a->AddMorphTarget(QStringLiteral("Ref"), *base, true);
  a->AddMorphTarget(QStringLiteral("Right"), *right, false);
  a->FinishMorph();
  a->EnableMorph(true, true);
  for (float w : {0.0f, 0.25f, 1.0f, 2.5f, -1.0f}) {  // beyond 0..1 exaggerates
    a->SetMorphWeight(QStringLiteral("Right"), w);
    EXPECT_FLOAT_EQ(a->Shape()[0].positions[0], 10 * w) << w;
  }
  a->SetMorphWeight(QStringLiteral("Unknown"), 1);  // no such target: nothing
  EXPECT_FLOAT_EQ(a->MorphWeight(QStringLiteral("Unknown")), 0);
}

TEST_F(Kit, TheCameraTurnsAndMovesAlongItsOwnAxes) {
  k::Camera cam;
  cam.SetRotation(0, 90, 0);  // towards +x
  EXPECT_NEAR(cam.Direction().x, 1, 1e-5);
  cam.MoveRelative(10, 0, 0);
  EXPECT_NEAR(cam.Position().x, 10, 1e-4);
  cam.MoveRelative(0, 2, 3);  // right of +x is -z; up is +y
  EXPECT_NEAR(cam.Position().z, -2, 1e-4);
  EXPECT_NEAR(cam.Position().y, 3, 1e-4);
  cam.SetPosition(0, 0, 0);  // a pointed camera keeps its direction
  EXPECT_NEAR(cam.Direction().x, 1, 1e-5);
  cam.SetLookAt(0, 0, 5);
  cam.SetPosition(0, 0, -5);  // a camera looking at a point keeps the point
  EXPECT_NEAR(cam.LookAt().z, 5, 1e-5);
  EXPECT_NEAR(k::DirectionFromAngles(-90, 0).y, 1, 1e-5);  // a negative pitch looks up
}

TEST_F(Kit, TheLandscapeFollowsItsHeightPictureAndCopiesDrawWhereTheyStand) {
  QImage heights(2, 1, QImage::Format_RGB32);
  heights.setPixel(0, 0, qRgb(0, 0, 0));
  heights.setPixel(1, 0, qRgb(255, 255, 255));
  ASSERT_TRUE(heights.save(dir.filePath("h.png")));
  k::Scene scene;
  k::Landscape* land = scene.CreateLandscape(QStringLiteral("ground"));
  EXPECT_FALSE(land->Generate(QStringLiteral("none.png"), 2, 100, 100, 10));
  ASSERT_TRUE(land->Generate(QStringLiteral("h.png"), 2, 100, 100, 10));
  land->SetPosition(-50, 5, 0);
  EXPECT_FLOAT_EQ(land->HeightAt(-50, 0), 5);    // black: the ground's own height
  EXPECT_FLOAT_EQ(land->HeightAt(0, 50), 15);    // white, from the middle on
  EXPECT_FLOAT_EQ(land->HeightAt(-25, 50), 10);  // halfway between
  EXPECT_FLOAT_EQ(land->HeightAt(500, 0), 5);    // outside
  EXPECT_EQ(land->VertexCount(), 2 * 2 * 6);

  QWidget host;
  k::Engine engine;
  k::Viewport* v = engine.CreateViewport(&host, QStringLiteral("v"));
  k::MeshCopies* copies = scene.CreateCopies(land);
  copies->Add({1, 2, 3});
  copies->Add({4, 5, 6});
  copies->SetVisible(0, false);
  copies->SetScale(1, {2, 2, 2});
  copies->SetVisible(7, true);  // no such copy
  engine.Select(v);
  engine.Clear();
  copies->Draw();
  engine.Present();
  // The visible copies go as one item of model matrices, column by column.
  ASSERT_EQ(v->Shown().size(), 2u);
  ASSERT_EQ(v->Shown()[1].kind, k::DrawItem::Copies);
  const std::vector<float>& m = *v->Shown()[1].instances;
  ASSERT_EQ(m.size(), 16u);
  EXPECT_EQ(m[12], 4);
  EXPECT_EQ(m[13], 5);
  EXPECT_EQ(m[14], 6);
  EXPECT_EQ(m[5], 2);
}

}  // namespace

namespace {

void SendWheel(QWidget* to, int notches) {
  static quint64 stamp = 1000;
  QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  e.setTimestamp(++stamp);
  QCoreApplication::sendEvent(to, &e);
}

void Key(QWidget* to, QEvent::Type type, int key) {
  QKeyEvent e(type, key, Qt::NoModifier);
  QCoreApplication::sendEvent(to, &e);
}

}  // namespace

// An input confined to one view: the wheel counts over it alone (not over a
// panel lying on it, nor over another window), the buttons read down only
// while the pointer is over it, and keys only while its window has them.
TEST(KitInput, ConfinedToAViewItSeesTheInputOverThatViewAlone) {
  // The view's window, its drawing surface that lets the mouse through to
  // it, a panel lying over the view, and another window.
  QWidget window, other;
  window.setGeometry(100, 100, 400, 300);
  QWidget* surface = new QWidget(&window);
  surface->setGeometry(0, 0, 400, 300);
  surface->setAttribute(Qt::WA_TransparentForMouseEvents);
  QWidget* panel = new QWidget(&window);
  panel->setGeometry(0, 0, 100, 300);
  panel->raise();
  other.setGeometry(600, 100, 200, 200);
  window.show();
  other.show();
  QWidget* view = &window;
  k::Input input;
  input.Init(true, true);
  input.SetArea(view);
  QPoint pointer = view->mapToGlobal(QPoint(300, 150));
  input.cursorPos = [&pointer] { return pointer; };
  input.buttons = [] { return Qt::MouseButtons(Qt::MiddleButton); };

  for (const auto& [target, counts] :
       {std::pair<QWidget*, bool>{view, true}, {surface, true}, {panel, false}, {&other, false}}) {
    SendWheel(target, 2);
    EXPECT_EQ(input.TakeWheel(), counts ? 240 : 0);
  }
  int dx = 0, dy = 0;
  bool b1 = false, b2 = false, b3 = false;
  const struct {
    QPoint at;
    bool over;
  } places[] = {{view->mapToGlobal(QPoint(300, 150)), true},
                {view->mapToGlobal(QPoint(50, 150)), false},  // over the panel
                {other.mapToGlobal(QPoint(50, 50)), false},
                {view->mapToGlobal(QPoint(500, 150)), false}};
  for (const auto& p : places) {
    pointer = p.at;
    input.GetMouseState(dx, dy, b1, b2, b3);
    EXPECT_EQ(b3, p.over) << p.at.x() << "," << p.at.y();
  }
  Key(&other, QEvent::KeyPress, Qt::Key_F6);
  EXPECT_FALSE(input.IsKeyPressed(64));
  Key(view, QEvent::KeyPress, Qt::Key_F6);
  EXPECT_TRUE(input.IsKeyPressed(64));
  Key(view, QEvent::KeyRelease, Qt::Key_F6);

  // Unconfined, the whole program counts (the head and desktop views).
  input.SetArea(nullptr);
  SendWheel(&other, 1);
  EXPECT_EQ(input.TakeWheel(), 120);
}

// A key pressed and let go between two frames counts as pressed in the next
// frame, once; a key held stays pressed across frames.
TEST(KitInput, ATapBetweenTwoFramesCountsInTheNextFrameOnce) {
  QWidget window;
  window.show();
  k::Input input;
  input.Init(true, false);
  // Without KeepTaps (the inputs read by no frame) only what is down counts.
  Key(&window, QEvent::KeyPress, Qt::Key_F5);
  Key(&window, QEvent::KeyRelease, Qt::Key_F5);
  EXPECT_FALSE(input.IsKeyPressed(63));
  input.KeepTaps(true);
  Key(&window, QEvent::KeyPress, Qt::Key_F5);
  Key(&window, QEvent::KeyRelease, Qt::Key_F5);
  Key(&window, QEvent::KeyPress, Qt::Key_F12);
  EXPECT_TRUE(input.IsKeyPressed(63));
  EXPECT_TRUE(input.IsKeyPressed(88));
  input.ForgetTaps();
  EXPECT_FALSE(input.IsKeyPressed(63));
  EXPECT_TRUE(input.IsKeyPressed(88));  // still held
  Key(&window, QEvent::KeyRelease, Qt::Key_F12);
  EXPECT_FALSE(input.IsKeyPressed(88));
}
