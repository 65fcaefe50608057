// The level editor: the mouse transform by the camera's quarter, the
// level pictures' checks, the landscape and grass operations, the object
// table and the panel's number boxes.
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include <array>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include "common/SettingsFile.h"
#include "common/shellhelpers.h"
#include "head3d/Objects3D.h"
#include "qt/basicrnd.h"
#include "qt/dialogs.h"
#include "qt/kit3d_landscape.h"
#include "qt/testing/qt_test_app.h"
#include "scene3d/CompanionScene.h"
#include "scene3d/LevelEditor.h"
#include "scene3d/LevelEditorPanel.h"
#include "scene3d/LevelGround.h"
#include "scene3d/WorldBuilder.h"
#include "scene3d/tests/figure_look.h"
#include "state/ConversationState.h"
#include "state/tests/desktop_test.h"

namespace {

const char* const kLevel =
    "//Landscape\r\n#landscapescale=1\r\n#landscapeheight=1\r\n#landscapesize=8\r\n#colormap=c.jpg\r\n"
    "//SkyTexture\r\n#skytexture=s.jpg\r\n//Grass\r\n#grasstexture=g.dds\r\n#grassplacetexture=p.bmp\r\n"
    "#grasscount=5000\r\n//Particles\r\n";

class LevelEditorTest : public DesktopTest {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale::c());
    ASSERT_TRUE(docs_.isValid());
    savedDocs_ = MyDocumentsPath;
    savedApp_ = AppPath;
    MyDocumentsPath = docs_.path();
    AppPath = docs_.path() + QStringLiteral("/app/");
    ASSERT_TRUE(QDir().mkpath(LevelsFolder()));
    LevelFileName = QStringLiteral("Test.lvl");
    LevelText = QString::fromLatin1(kLevel);
    vexa::qt::SetRndSeed(0x50000);
  }
  void TearDown() override {
    for (int s : LevelObjectCollection) LevelObjects[size_t(s)] = LevelSlot{};
    LevelObjectCollection.clear();
    SelectedObject = 0;
    MoveMode = RotateMode = ScaleMode = false;
    AxisXOn = AxisYOn = AxisZOn = true;
    ClearGrass();
    LandscapeObject = nullptr;
    LandscapeHeightMapPath.clear();
    LandscapeSize = 0;
    LandscapeScale = LandscapeHeight = 1;
    GrassCount = 5000;
    MyDocumentsPath = savedDocs_;
    AppPath = savedApp_;
    LevelText.clear();
    LevelFileName.clear();
  }
  QString Level(const QString& name) { return LevelsFolder() + name; }
  void Picture(const QString& path, int w, int h, QRgb colour) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    ASSERT_TRUE(img.save(path, "BMP"));
  }
  void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QString FileText() {
    bool ok = false;
    return ReadWholeText(Level(LevelFileName), &ok);
  }
  QTemporaryDir docs_;
  QString savedDocs_, savedApp_;
};

std::array<float, 3> Xyz(EngineVector v) { return {v.x, v.y, v.z}; }

TEST(QuarterMove, TheDragFollowsTheMouseAsTheCameraSeesIt) {
  struct Case {
    float yaw;
    int dx, dy;
    float x, z;
  } const cases[] = {
      {0, 3, 5, 3, -5},   {330, 3, 5, 3, -5}, {44.9f, 3, 5, 3, -5}, {90, 3, 5, -5, -3},
      {180, 3, 5, -3, 5}, {270, 3, 5, 5, 3},  {45, 3, 5, 0, 0},     {135, 3, 5, 0, 0},
      {225, 3, 5, 0, 0},  {315, 3, 5, 0, 0},  {359, -2, 0, -2, 0},
  };
  for (const Case& c : cases) {
    float x = 99, z = 99;
    QuarterMove(c.yaw, c.dx, c.dy, x, z);
    EXPECT_EQ(x, c.x) << c.yaw;
    EXPECT_EQ(z, c.z) << c.yaw;
  }
}

TEST_F(LevelEditorTest, TheMouseMovesTurnsAndResizesTheSelection) {
  Write(Level(QStringLiteral("tree.x")), "o g0\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  const int s = AddLevelMesh(QStringLiteral("tree.x"));
  ASSERT_EQ(s, 1);
  kit3d::Mesh* tree = LevelMesh(s);
  tree->SetPosition(0, 0, 0);  // from the origin, for the sums below
  MoveMode = true;
  // A yaw of -30 counts as 330: x follows dx, z follows -dy.
  QStringList labels = TransformSelection(-30, 4, 2, true, false);
  EXPECT_EQ(tree->Position().x, 4);
  EXPECT_EQ(tree->Position().z, -2);
  EXPECT_EQ(labels, QStringList({"PositionX: 4", "PositionY: 0", "PositionZ: -2"}));
  TransformSelection(0, 0, 10, true, true);  // the second button lifts and lowers, whatever the first does
  EXPECT_EQ(tree->Position().y, -10);
  EXPECT_EQ(tree->Position().z, -12);

  MoveMode = false;
  RotateMode = true;
  AxisYOn = false;
  TransformSelection(0, 30, 0, true, false);
  EXPECT_EQ(tree->Rotation().x, 30);
  EXPECT_EQ(tree->Rotation().y, 0);
  EXPECT_EQ(tree->Rotation().z, 30);

  RotateMode = false;
  ScaleMode = true;
  AxisYOn = true;
  TransformSelection(0, 50, 0, true, true);  // a mesh resizes with both buttons held
  EXPECT_EQ(tree->Scale().x, 2);
  labels = TransformSelection(0, -150, 0, true, false);  // past 0 into negative scales
  EXPECT_EQ(tree->Scale().y, -1);
  EXPECT_EQ(labels.value(0), QStringLiteral("ScaleX: -1"));
  EXPECT_TRUE(TransformSelection(0, 50, 0, false, false).isEmpty());  // no button, no change

  // The mouse release records the transform in the level file.
  ASSERT_TRUE(RecordLevelObject());
  EXPECT_TRUE(FileText().contains(QStringLiteral("#tree @ [4,-10,-12] , rot=[30,0,30] , scl=[-1,-1,-1] ")));
}

// A new model stands before the companion, on the ground under it, as she
// stands and as she is turned (not at the origin, inside her or under a
// raised ground).
TEST_F(LevelEditorTest, ANewModelStandsBeforeHerOnTheGround) {
  Write(Level(QStringLiteral("crate.x")), "o g0\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  Picture(Level(QStringLiteral("Heightmap1.bmp")), 64, 64, qRgb(100, 100, 100));
  ASSERT_TRUE(SetLandscapeScaleHeight(1, 2));  // the ground 200 high
  kit3d::Scene scene;
  kit3d::Actor* her = scene.CreateActor(QStringLiteral("her"));
  CharacterActor = her;
  const struct {
    float yaw;
    float x, z;
  } cases[] = {{0, 40, -30 - kNewObjectAhead}, {90, 40 - kNewObjectAhead, -30}, {180, 40, -30 + kNewObjectAhead}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.yaw);
    her->SetPosition(40, 200, -30);
    her->SetRotation(0, c.yaw, 0);
    const int s = AddLevelMesh(QStringLiteral("crate.x"));
    ASSERT_NE(s, 0);
    const EngineVector at = LevelMesh(s)->Position();
    EXPECT_NEAR(at.x, c.x, 0.01);
    EXPECT_NEAR(at.z, c.z, 0.01);
    EXPECT_NEAR(at.y, LandscapeObject->HeightAt(at.x, at.z), 0.01);
    EXPECT_NEAR(at.y, 200, 0.01);
  }
  CharacterActor = nullptr;
}

TEST_F(LevelEditorTest, TheSelectionIsOutlinedByItsBoxInTheWorld) {
  Write(Level(QStringLiteral("crate.x")), "o g0\nv 0 0 0\nv 2 0 0\nv 0 3 4\nf 1 2 3\n");
  ASSERT_EQ(AddLevelMesh(QStringLiteral("crate.x")), 1);
  LevelMesh(1)->SetPosition(10, 0, 0);
  LevelMesh(1)->SetScale(2, 1, 1);
  QWidget host;
  kit3d::Engine engine;
  kit3d::Viewport* v = engine.CreateViewport(&host, QStringLiteral("v"));
  engine.Select(v);
  engine.Clear();
  LevelEditorVisible = false;
  HighlightSelection();  // the editor hidden: nothing
  EXPECT_EQ(v->Queued().size(), 1u);
  LevelEditorVisible = true;
  HighlightSelection();
  LevelEditorVisible = false;
  float lowX = 1e9f, highX = -1e9f, highZ = -1e9f;
  int lines = 0;
  for (const kit3d::DrawItem& item : v->Queued()) {
    if (item.kind != kit3d::DrawItem::Line) continue;
    ++lines;
    for (const EngineVector& p : {item.position, item.lineEnd}) {
      lowX = std::min(lowX, p.x), highX = std::max(highX, p.x), highZ = std::max(highZ, p.z);
    }
  }
  EXPECT_EQ(lines, 12);
  EXPECT_FLOAT_EQ(lowX, 10);
  EXPECT_FLOAT_EQ(highX, 14);  // twice as wide, moved by 10
  EXPECT_FLOAT_EQ(highZ, 4);
}

TEST_F(LevelEditorTest, ObjectsTakeFreeSlotsAndUniqueIdsAndLeaveTheirLinesWhenDeleted) {
  Write(Level(QStringLiteral("rock.x")), "o g0\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  EXPECT_EQ(AddLevelMesh(QStringLiteral("missing.x")), 0);  // nothing added
  EXPECT_TRUE(LevelObjectCollection.isEmpty());
  const int a = AddLevelMesh(QStringLiteral("rock.x")), b = AddLevelMesh(QStringLiteral("rock.x"));
  ASSERT_EQ(a, 1);
  ASSERT_EQ(b, 2);
  const int idA = LevelObjects[1].id, idB = LevelObjects[2].id;
  EXPECT_NE(idA, idB);
  EXPECT_TRUE(LevelText.endsWith(QStringLiteral(" id=%1\r\n").arg(idB)));
  // Each object has its own mesh: moving one leaves the other.
  LevelMesh(a)->SetPosition(5, 0, 0);
  EXPECT_EQ(LevelMesh(b)->Position().x, 0);

  SelectedObject = a;
  LevelObjectCollection.removeAll(a);
  ASSERT_TRUE(DeleteLevelObject());
  EXPECT_EQ(SelectedObject, 0);
  EXPECT_FALSE(LevelHasObject(idA));
  EXPECT_TRUE(LevelHasObject(idB));
  EXPECT_EQ(AddLevelMesh(QStringLiteral("rock.x")), 1);  // the freed slot
  EXPECT_EQ(FileText(), LevelText + QStringLiteral("\r\n"));

  // An id already in the level text (a level loaded from its file) is
  // never drawn for a new object.
  const int next = [] {
    const std::uint32_t seed = vexa::qt::RndSeed();
    const int id = RandomBetween(1, 999999);
    vexa::qt::SetRndSeed(seed);
    return id;
  }();
  LevelText +=
      QStringLiteral("#old @ [0,0,0] , rot=[0,0,0] , scl=[1,1,1]  alpha=[false] invisible=[false] id=%1\r\n").arg(next);
  const int c = AddLevelMesh(QStringLiteral("rock.x"));
  EXPECT_NE(LevelObjects[size_t(c)].id, next);
  EXPECT_EQ(LevelText.count(QStringLiteral(" id=%1\r\n").arg(next)), 1);
}

// Grass grown before any blade picture was loaded in this run (a level
// from an earlier one) has the blade picture the level names, found in the
// levels folder whatever folder the line gives; a name that leads out of
// the folder gives no picture from outside it.
TEST_F(LevelEditorTest, GrassOfALevelFromAnEarlierRunHasTheBladePictureTheLevelNames) {
  Picture(Level(QStringLiteral("Heightmap1.bmp")), 16, 16, qRgb(0, 0, 0));
  ASSERT_TRUE(SetLandscapeSize(8));
  Write(Level(QStringLiteral("grass1.x")), "o g0\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  Picture(Level(QStringLiteral("p.bmp")), 1024, 1024, qRgb(255, 255, 255));
  Picture(Level(QStringLiteral("blade.bmp")), 8, 16, qRgb(0, 200, 0));
  Picture(docs_.path() + QStringLiteral("/outside.bmp"), 4, 4, qRgb(200, 0, 0));
  auto& textures = kit3d::Textures::Shared();
  const int place = textures.Load(Level(QStringLiteral("p.bmp")), QStringLiteral("grassplace"));
  struct Case {
    const char* line;
    int width;  // of the blade picture taken, 0 for none
  } const cases[] = {
      {"C:\\Users\\me\\Documents\\blade.bmp", 8}, {"/home/me/blade.bmp", 8}, {"blade.bmp", 8},
      {"C:/x\\..\\..\\..\\outside.bmp", 0},       {"missing.bmp", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    GrassBladeTexture = 0;
    ASSERT_TRUE(SetLevelKey(QStringLiteral("//Grass"), QStringLiteral("#grasstexture="), QString::fromLatin1(c.line)));
    ClearGrass();
    ASSERT_TRUE(PopulateGrass(place));
    const QImage* blade = textures.Image(GrassBladeTexture);
    EXPECT_EQ(blade ? blade->width() : 0, c.width);
    ASSERT_NE(GrassBladeMesh, nullptr);
    EXPECT_EQ(GrassBladeMesh->Groups().front().texture, GrassBladeTexture);
  }
}

TEST_F(LevelEditorTest, LevelPicturesAreCheckedForFolderTypeAndSize) {
  vexa::qt::DialogRecorder dialogs;
  Picture(Level(QStringLiteral("ok.bmp")), 256, 512, qRgb(1, 2, 3));
  Picture(Level(QStringLiteral("odd.bmp")), 256, 300, qRgb(1, 2, 3));
  Picture(Level(QStringLiteral("tiny.bmp")), 2, 2, qRgb(1, 2, 3));
  Picture(Level(QStringLiteral("ground.JPG")), 64, 64, qRgb(1, 2, 3));
  Write(Level(QStringLiteral("blade.dds")),
        QByteArray("DDS ") + QByteArray::fromHex("7c000000071000004000000020000000") + QByteArray(108, '\0'));
  const QString outside = docs_.path() + QStringLiteral("/elsewhere/ok.bmp");
  QDir().mkpath(docs_.path() + QStringLiteral("/elsewhere"));
  Picture(outside, 8, 8, qRgb(1, 2, 3));
  Picture(docs_.path() + QStringLiteral("/Vexa4Pro/3DMedia/Data/up.bmp"), 8, 8, qRgb(1, 2, 3));
  QDir().mkpath(Level(QStringLiteral("x")));

  const QString notInFolder = QStringLiteral("Image is not in Documents\\Vexa4Pro\\3DMedia\\Data\\Levels\\ folder.");
  const QString notType = QStringLiteral("Image is not a JPG, BMP, or DDS file.");
  const QString notSize = QStringLiteral(
      "Image does not have a power of 2 resolution. ie: 64x64,128x128,128x256,256x512,512x512,1024x1024");
  struct Case {
    QString path;
    QString message;  // empty: accepted
  } const cases[] = {
      {Level(QStringLiteral("ok.bmp")), {}},
      {outside, {}},  // a file of its name lies in the folder
      {Level(QStringLiteral("blade.dds")), {}},
      {Level(QStringLiteral("odd.bmp")), notSize},
      {Level(QStringLiteral("tiny.bmp")), notSize},
      {Level(QStringLiteral("ground.JPG")), notType},
      {Level(QStringLiteral("none.bmp")), notInFolder},
      {QStringLiteral("C:/x\\..\\..\\up.bmp"), notInFolder},  // its name climbs out of the folder
  };
  for (const Case& c : cases) {
    const size_t before = dialogs.requests.size();
    EXPECT_EQ(ValidateLevelImage(c.path), c.message.isEmpty()) << c.path.toStdString();
    if (c.message.isEmpty()) {
      EXPECT_EQ(dialogs.requests.size(), before);
    } else {
      ASSERT_EQ(dialogs.requests.size(), before + 1) << c.path.toStdString();
      EXPECT_EQ(dialogs.requests.back().text, c.message);
    }
  }
  struct Name {
    const char *path, *name;
  } const names[] = {{"C:\\a\\b.bmp", "b.bmp"}, {"C:/x\\y.bmp", "x\\y.bmp"}, {"b.bmp", "b.bmp"}};
  for (const Name& n : names) EXPECT_EQ(FileNameOnly(QString::fromLatin1(n.path)), QLatin1String(n.name));
}

TEST_F(LevelEditorTest, TheGroundFollowsScaleAndSizeAndItsKeyLinesFollowTheGround) {
  Picture(Level(QStringLiteral("Heightmap1.bmp")), 64, 64, qRgb(100, 100, 100));
  // A colour map laid on a tiled ground covers it once.
  Picture(Level(QStringLiteral("colours.jpg")), 8, 8, qRgb(0, 128, 0));
  ASSERT_TRUE(SetLandscapeSize(8));
  LandscapeObject->SetTextureScale(40, 40);
  ASSERT_TRUE(LoadLandscapeColorMap(Level(QStringLiteral("colours.jpg"))));
  EXPECT_TRUE(LevelText.contains(QStringLiteral("#colormap=colours.jpg\r\n")));
  float maxU = 0;
  const std::vector<float>& uv = LandscapeObject->Groups()[0].uvs;
  for (size_t i = 0; i < uv.size(); i += 2) maxU = std::max(maxU, uv[i]);
  EXPECT_FLOAT_EQ(maxU, 1);
  LandscapeScale = 4;
  ASSERT_TRUE(SetLandscapeScaleHeight(4, 2));
  kit3d::Vec3 a, b;
  kit3d::LandscapeCorners(*LandscapeObject, a, b);
  // "Set" and the size buttons build the same ground of the three numbers,
  // centred under the figures at the origin.
  EXPECT_FLOAT_EQ(a.x, -128 * 8 * 4);
  EXPECT_FLOAT_EQ(b.x, 128 * 8 * 4);
  EXPECT_FLOAT_EQ(a.z, -128 * 8 * 4);
  EXPECT_FLOAT_EQ(b.z, 128 * 8 * 4);
  EXPECT_NEAR(LandscapeObject->HeightAt(0, 0), 100 * 2, 0.01);
  EXPECT_TRUE(LevelText.contains(QStringLiteral("#landscapescale=4\r\n#landscapeheight=2\r\n#landscapesize=8\r\n")));

  LandscapeHeight = 3;  // typed, then a size button
  ASSERT_TRUE(SetLandscapeSize(16));
  kit3d::LandscapeCorners(*LandscapeObject, a, b);
  EXPECT_FLOAT_EQ(a.x, -128 * 16 * 4);
  EXPECT_FLOAT_EQ(b.x, 128 * 16 * 4);
  EXPECT_NEAR(LandscapeObject->HeightAt(0, 0), 100 * 3, 0.01);
  EXPECT_TRUE(LevelText.contains(QStringLiteral("#landscapescale=4\r\n#landscapeheight=3\r\n#landscapesize=16\r\n")));
  LandscapeHeight = 2;
  ASSERT_TRUE(SetLandscapeScaleHeight(4, 2));
  EXPECT_EQ(FileText(), LevelText + QStringLiteral("\r\n"));

  // A loaded height map is rebuilt from its working copy.
  Picture(docs_.path() + QStringLiteral("/high.bmp"), 32, 32, qRgb(255, 255, 255));
  ASSERT_TRUE(LoadLandscapeHeightMap(docs_.path() + QStringLiteral("/high.bmp")));
  EXPECT_TRUE(QFile::exists(Level(QStringLiteral("landscapeheighttemp.bmp"))));
  EXPECT_NEAR(LandscapeObject->HeightAt(0, 0), 255 * 2, 0.01);
  ASSERT_TRUE(SetLandscapeSize(8));
  EXPECT_NEAR(LandscapeObject->HeightAt(0, 0), 255 * 2, 0.01);

  // The sky picture is drawn on the scene's backdrop.
  kit3d::Mesh backdrop(QStringLiteral("Backdrop"));
  Write(Level(QStringLiteral("dome.x")), "o g0\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  ASSERT_TRUE(backdrop.Load(Level(QStringLiteral("dome.x"))));
  SkyBackdropMesh = &backdrop;
  Picture(Level(QStringLiteral("sky.bmp")), 8, 8, qRgb(0, 0, 255));
  ASSERT_TRUE(LoadSkyTexture(Level(QStringLiteral("sky.bmp"))));
  EXPECT_NE(SkyTexture, 0);
  EXPECT_EQ(backdrop.Texture(0), SkyTexture);
  EXPECT_TRUE(LevelText.contains(QStringLiteral("//SkyTexture\r\n#skytexture=sky.bmp\r\n")));
  SkyBackdropMesh = nullptr;
}

TEST_F(LevelEditorTest, GrassGrowsWhereThePlacementPictureIsBright) {
  Picture(Level(QStringLiteral("Heightmap1.bmp")), 16, 16, qRgb(0, 0, 0));
  ASSERT_TRUE(SetLandscapeSize(8));
  Write(Level(QStringLiteral("grass1.x")), "o g0\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  auto& textures = kit3d::Textures::Shared();
  const auto place = [&](QRgb colour, const QString& name) {
    Picture(Level(name), 1024, 1024, colour);
    return textures.Load(Level(name), name);
  };
  struct Case {
    QRgb colour;
    int count;
    int minPlaced, maxPlaced;  // copies placed
  } const cases[] = {
      {qRgb(0, 0, 0), 5000, 0, 0},              // black: no candidates
      {qRgb(255, 255, 255), 0, 0, 0},           // no copies asked for
      {qRgb(255, 255, 255), 5000, 4500, 4999},  // white: half the pixels, thinned to n / 3 tufts
      // The faintest class: about 95,000 candidates, fewer than n / 3, so
      // only the first third of them get a tuft of three.
      {qRgb(10, 10, 10), 300000, 92000, 99000},
  };
  for (const Case& c : cases) {
    GrassCount = c.count;
    ASSERT_TRUE(PopulateGrass(place(c.colour, QStringLiteral("p.bmp"))));
    const int placed = int(GrassMiniMesh->Placements()->size() / 16);
    EXPECT_GE(placed, c.minPlaced) << c.count;
    EXPECT_LE(placed, c.maxPlaced) << c.count;
    EXPECT_LE(placed, std::max(0, c.count - 1));
  }
  // The first third lies in the first columns: the low-x part of the ground.
  kit3d::Vec3 a, b;
  kit3d::LandscapeCorners(*LandscapeObject, a, b);
  const std::vector<float>& m = *GrassMiniMesh->Placements();
  float maxX = a.x;
  for (size_t i = 0; i < m.size(); i += 16) maxX = std::max(maxX, m[i + 12]);
  EXPECT_LT(maxX, a.x + (b.x - a.x) * 0.34f);
}

TEST_F(LevelEditorTest, TheDefaultLevelIsNamedAndAFileFromAnEarlierRunIsKept) {
  LevelFileName.clear();
  LevelText.clear();
  PrepareLevelsFolder();
  EXPECT_EQ(LevelFileName, QStringLiteral("Default.lvl"));
  EXPECT_TRUE(LevelText.startsWith(QStringLiteral("//Landscape\r\n#landscapescale=")));
  EXPECT_EQ(FileText(), LevelText + QStringLiteral("\r\n"));

  // The next run edits on what the last one wrote.
  Write(Level(QStringLiteral("tree.x")), "o g0\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  AddLevelMesh(QStringLiteral("tree.x"));
  const QString written = FileText();
  LevelFileName.clear();
  LevelText.clear();
  PrepareLevelsFolder();
  EXPECT_EQ(LevelText + QStringLiteral("\r\n"), written);
}

// A shipped level is copied for the user only as whole as it was listed:
// a copy that differs from it would never be replaced by a later run.
TEST_F(LevelEditorTest, AShippedLevelIsCopiedOnlyAsWholeAsItWasListed) {
  const QString shipped = AppPath + QStringLiteral("3DMedia/Data/Levels/");
  ASSERT_TRUE(QDir().mkpath(shipped));
  Write(shipped + QStringLiteral("Hills.lvl"), kLevel);
  // Listed as empty, yet it reads as more: what is read is not the file
  // that was listed.
  ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/status"), shipped + QStringLiteral("Moving.lvl")));
  PrepareLevelsFolder();
  bool ok = false;
  EXPECT_EQ(ReadWholeText(Level(QStringLiteral("Hills.lvl")), &ok), QString::fromLatin1(kLevel));
  EXPECT_TRUE(ok);
  EXPECT_FALSE(QFileInfo::exists(Level(QStringLiteral("Moving.lvl"))));
}

TEST_F(LevelEditorTest, NumberBoxesKeepInfinityAndNaNFromTheKit) {
  struct Case {
    const char* text;
    bool whole;
    int value;
    bool single;
    float singleValue;
  } const cases[] = {
      {"2.5", true, 2, true, 2.5f}, {"3.5", true, 4, true, 3.5f},  {"-0", true, 0, true, 0},
      {"abc", false, 0, false, 0},  {"1e999", false, 0, false, 0}, {"nan", false, 0, false, 0},
      {"inf", false, 0, false, 0},  {"1e39", false, 0, false, 0},  {"1e12", false, 0, true, 1e12f},
      {" 7 ", true, 7, true, 7},
  };
  for (const Case& c : cases) {
    int v = -1;
    float f = -1;
    EXPECT_EQ(WholeNumberOfText(QString::fromLatin1(c.text), v), c.whole) << c.text;
    if (c.whole) {
      EXPECT_EQ(v, c.value) << c.text;
    }
    EXPECT_EQ(SingleOfText(QString::fromLatin1(c.text), f), c.single) << c.text;
    if (c.single) {
      EXPECT_EQ(f, c.singleValue) << c.text;
      EXPECT_FALSE(std::signbit(f)) << c.text;
    }
  }

  vexa::qt::DialogRecorder dialogs;
  LevelEditorPanel panel;
  EXPECT_EQ(panel.tabText(panel.currentIndex()), QStringLiteral("Grass"));
  panel.Text5->setText(QStringLiteral("1e999"));
  EXPECT_EQ(panel.Text5->text(), QStringLiteral("1"));
  EXPECT_EQ(LandscapeScale, 1);
  panel.Text11->setText(QStringLiteral("x"));
  EXPECT_EQ(panel.Text11->text(), QStringLiteral("5000"));
  panel.Text6->setText(QStringLiteral("2.5"));
  EXPECT_EQ(LandscapeHeight, 2);

  // A typed coordinate that a single cannot hold never reaches the mesh.
  Write(Level(QStringLiteral("tree.x")), "o g0\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  panel.FillObjectFiles();
  ASSERT_EQ(panel.List1->count(), 1);
  panel.List1->setCurrentRow(0);
  panel.Command2_Click();
  ASSERT_EQ(panel.List2->count(), 1);
  panel.Option1->setChecked(true);
  panel.Text13->setText(QStringLiteral("12"));
  panel.Command25->click();
  EXPECT_EQ(LevelMesh(SelectedObject)->Position().x, 12);
  panel.Text13->setText(QStringLiteral("1e999"));
  panel.Command25->click();
  EXPECT_EQ(LevelMesh(SelectedObject)->Position().x, 12);
}

// The panel has the window's fixed size: on every tab each box, button and
// check box keeps the room it needs to be read and used (a page taller than
// the panel scrolls), and a number box shows its number whole.
TEST_F(LevelEditorTest, EveryControlOfThePanelKeepsTheRoomItNeeds) {
  LevelEditorPanel panel;
  panel.show();
  for (int tab = 0; tab < panel.count(); ++tab) {
    panel.setCurrentIndex(tab);
    QCoreApplication::processEvents();
    SCOPED_TRACE(panel.tabText(tab).toStdString());
    for (QWidget* w : panel.widget(tab)->findChildren<QWidget*>()) {
      if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QAbstractButton*>(w)) continue;
      const QString what =
          qobject_cast<QLineEdit*>(w) ? qobject_cast<QLineEdit*>(w)->text() : qobject_cast<QAbstractButton*>(w)->text();
      SCOPED_TRACE(what.toStdString());
      EXPECT_GE(w->height(), w->minimumSizeHint().height());
      EXPECT_GE(w->width(), w->minimumSizeHint().width());
      if (auto* box = qobject_cast<QLineEdit*>(w)) {
        EXPECT_GT(box->width(), box->fontMetrics().horizontalAdvance(what));
      }
    }
  }
}

// No page is wider than the panel: nothing needs scrolling sideways, and
// no control lies under the page's vertical scroll bar.
TEST_F(LevelEditorTest, EveryPageFitsThePanelsWidth) {
  LevelEditorPanel panel;
  panel.show();
  for (int tab = 0; tab < panel.count(); ++tab) {
    panel.setCurrentIndex(tab);
    QCoreApplication::processEvents();
    SCOPED_TRACE(panel.tabText(tab).toStdString());
    auto* scroll = qobject_cast<QScrollArea*>(panel.widget(tab));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    const QRect view = scroll->viewport()->rect();
    for (QWidget* w : scroll->widget()->findChildren<QWidget*>()) {
      auto* button = qobject_cast<QAbstractButton*>(w);
      if (!qobject_cast<QLineEdit*>(w) && !button) continue;
      SCOPED_TRACE(button ? button->text().toStdString() : w->objectName().toStdString());
      EXPECT_LE(w->mapTo(scroll->viewport(), QPoint(w->width() - 1, 0)).x(), view.right());
    }
  }
}

// In a window smaller than the panel, the panel ends at the window's
// edges and every control of its pages can be scrolled into the window;
// in a larger one it has its own size again.
TEST_F(LevelEditorTest, InASmallWindowEveryControlCanBeScrolledIntoView) {
  QWidget window;
  window.resize(900, 800);
  LevelEditorPanel panel(&window);
  panel.move(0, 20);  // below a menu
  window.show();
  const QSize full = panel.size();
  ASSERT_GT(full.height(), 400);
  window.resize(500, 400);
  QCoreApplication::processEvents();
  EXPECT_EQ(panel.geometry().bottom(), window.height() - 1);
  for (int tab = 0; tab < panel.count(); ++tab) {
    panel.setCurrentIndex(tab);
    QCoreApplication::processEvents();
    SCOPED_TRACE(panel.tabText(tab).toStdString());
    auto* scroll = qobject_cast<QScrollArea*>(panel.widget(tab));
    ASSERT_NE(scroll, nullptr);
    for (QWidget* w : scroll->widget()->findChildren<QWidget*>()) {
      if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QAbstractButton*>(w)) continue;
      // Scrolled as far as it takes to bring the control's bottom in.
      const int top = w->mapTo(scroll->widget(), QPoint(0, 0)).y();
      scroll->verticalScrollBar()->setValue(top + w->height() - scroll->viewport()->height());
      const QRect in = QRect(w->mapTo(&window, QPoint(0, 0)), w->size());
      EXPECT_TRUE(window.rect().contains(in)) << w->objectName().toStdString();
    }
  }
  window.resize(900, 800);
  QCoreApplication::processEvents();
  EXPECT_EQ(panel.size(), full);
}

TEST_F(LevelEditorTest, PopulatingGrassAutomaticallyFillsTheGrassSectionOnce) {
  Picture(Level(QStringLiteral("Heightmap1.bmp")), 16, 16, qRgb(0, 0, 0));
  ASSERT_TRUE(SetLandscapeSize(8));
  Write(Level(QStringLiteral("grass1.x")), "o g0\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  Picture(Level(QStringLiteral("place.bmp")), 64, 64, qRgb(255, 255, 255));
  LevelText = QStringLiteral("//Landscape\r\n#landscapesize=8\r\n//SkyTexture\r\n//Grass\r\n//Particles\r\n");
  vexa::qt::DialogRecorder dialogs;
  dialogs.fileAnswers.push_back(Level(QStringLiteral("place.bmp")));
  const bool ready = AppReady;
  AppReady = true;
  LevelEditorPanel panel;
  GrassPlaceTexture = 0;
  panel.Check9->setChecked(true);
  EXPECT_TRUE(GrassPopulateOn);
  ASSERT_EQ(dialogs.Of(QStringLiteral("box")).size(), 1u);
  EXPECT_EQ(dialogs.Of(QStringLiteral("box"))[0].text, QStringLiteral("Please select a texture for grass placement."));
  EXPECT_TRUE(LevelText.contains(QStringLiteral("//Grass\r\n#grasstexture=Flower1.dds\r\n#grassplacetexture=") +
                                 Level(QStringLiteral("place.bmp")) +
                                 QStringLiteral("\r\n#grasscount=5000\r\n//Particles")));
  EXPECT_EQ(panel.Text11->text(), QStringLiteral("5000"));
  EXPECT_EQ(FileText(), LevelText + QStringLiteral("\r\n"));
  EXPECT_TRUE(QFile::exists(Level(QStringLiteral("grassplacetemp.jpg"))));
  ASSERT_NE(GrassMiniMesh, nullptr);
  EXPECT_GT(GrassMiniMesh->Placements()->size(), 0u);

  // Ticking it again, with a placement picture loaded, only switches the grass.
  panel.Check9->setChecked(false);
  EXPECT_FALSE(GrassPopulateOn);
  panel.Check9->setChecked(true);
  EXPECT_TRUE(GrassPopulateOn);
  EXPECT_EQ(dialogs.Of(QStringLiteral("open")).size(), 1u);
  AppReady = ready;
  GrassPlaceTexture = 0;
  GrassPopulateOn = false;
}

TEST_F(LevelEditorTest, DeleteTakesTheListedObjectItsLineAndNoOther) {
  vexa::qt::DialogRecorder dialogs;
  LevelEditorPanel panel;
  panel.Command2_Click();  // nothing chosen
  ASSERT_FALSE(dialogs.requests.empty());
  EXPECT_EQ(dialogs.requests.back().text, QStringLiteral("Please select an object file from the list."));
  Write(Level(QStringLiteral("bench.x")), "o g0\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  Write(Level(QStringLiteral("rock.x")), "o g0\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  panel.FillObjectFiles();
  panel.List1->setCurrentRow(0);  // bench.x
  panel.Command2_Click();
  panel.List1->setCurrentRow(1);  // rock.x
  panel.Command2_Click();
  ASSERT_EQ(panel.List2->count(), 2);
  EXPECT_TRUE(panel.List2->item(0)->text().startsWith(QStringLiteral("bench.x id=")));

  // Choosing the bench in the list selects it; deleting the chosen entry
  // removes the bench's line even after another object was selected.
  panel.List2->setCurrentRow(0);
  panel.List2_Click();
  EXPECT_EQ(SelectedObject, 1);
  EXPECT_EQ(panel.SCLabel15->text(), QStringLiteral("MESH ID: 1"));
  EXPECT_EQ(panel.SCLabel4->text(), QStringLiteral("bench.x"));
  SelectedObject = 2;
  panel.Command14_Click();
  EXPECT_FALSE(LevelText.contains(QStringLiteral("#bench @")));
  EXPECT_TRUE(LevelText.contains(QStringLiteral("#rock @")));
  EXPECT_EQ(panel.List2->count(), 1);
  EXPECT_EQ(LevelObjectCollection, QList<int>({2}));
}

// A level from an earlier run comes back as it was left: the objects of
// its lines stand where they stood and are listed; lines that cannot be
// placed (damaged, hostile, of missing models) are left as they are, and
// the rest still comes back.
TEST_F(LevelEditorTest, ALevelFromAnEarlierRunPlacesTheObjectsOfItsLines) {
  const QByteArray model = "o g0\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
  Write(Level(QStringLiteral("tree.x")), model);
  Write(Level(QStringLiteral("rock.x")), model);
  // Names with blanks and letters the level file's code page has or lacks.
  Write(Level(QStringLiteral("old b\u00e4ume.x")), model);
  Write(Level(QStringLiteral("\u0434\u0443\u0431.x")), model);
  const QString tail = QStringLiteral(" alpha=[false] invisible=[false] id=");
  const QString unit = QStringLiteral(" , rot=[0,0,0] , scl=[1,1,1] ");
  const QStringList unplaced = {
      QStringLiteral("#rock @ [nan,0,0]") + unit + tail + QStringLiteral("11"),
      QStringLiteral("#rock @ [1e39,0,0]") + unit + tail + QStringLiteral("12"),
      QStringLiteral("#rock @ [1,2]") + unit + tail + QStringLiteral("13"),
      QStringLiteral("#../rock @ [0,0,0]") + unit + tail + QStringLiteral("14"),
      QStringLiteral("#/tmp/rock @ [0,0,0]") + unit + tail + QStringLiteral("15"),
      QStringLiteral("#missing @ [0,0,0]") + unit + tail + QStringLiteral("16"),
      QStringLiteral("#rock @ [0,0,0]") + unit + QStringLiteral("actor=[true] ") + tail + QStringLiteral("17"),
      QStringLiteral("#rock @ [0,0,0]") + unit + tail + QStringLiteral("0"),
      QStringLiteral("#rock @ [0,0,0]") + unit + tail + QStringLiteral("018"),
      QStringLiteral("#rock @ [0,0,0]") + unit + tail + QStringLiteral("1000000"),
      QStringLiteral("#rock @ [0,0,0]") + unit + tail + QStringLiteral("74278"),  // the tree's id again
      QStringLiteral("#rock @ [0,0,0] , rot=[0,0,0] , scl=[1,1,1] pid=19"),
      QStringLiteral("#rock @ [0,0,0] , rot=[0,0"),
  };
  QString text = QString::fromLatin1(kLevel) +
                 QStringLiteral(
                     "#tree @ [300,0,-2.5] , rot=[0,45,0] , scl=[1,1,2.5]  alpha=[true] invisible=[false] "
                     "id=74278\r\n");
  for (const QString& line : unplaced) text += line + QStringLiteral("\r\n");
  text +=
      QStringLiteral("#rock @ [1E+38,0,-5] , rot=[0,0,0] , scl=[-1,-2,-3]  alpha=[false] invisible=[true] id=5\r\n");
  // Written by an earlier run through the file's code page.
  int id = 201;
  for (const QString& name : {QStringLiteral("old b\u00e4ume"), QStringLiteral("\u0434\u0443\u0431")}) {
    LevelObjectLine o;
    o.meshName = name + QStringLiteral(".x");
    o.id = id++;
    text += LevelObjectText(o) + QStringLiteral("\r\n");
  }
  LevelFileName = QStringLiteral("Default.lvl");
  ASSERT_TRUE(SaveWholeText(Level(LevelFileName), text + QStringLiteral("\r\n")));
  text.replace(QStringLiteral("\u0434\u0443\u0431"), QStringLiteral("???"));  // as the file holds it
  const QDateTime written = QFileInfo(Level(LevelFileName)).lastModified();
  LevelFileName.clear();
  LevelText.clear();
  PrepareLevelsFolder();
  EXPECT_EQ(LevelText, text);  // read as it was, nothing rewritten
  EXPECT_EQ(QFileInfo(Level(QStringLiteral("Default.lvl"))).lastModified(), written);

  ASSERT_EQ(LevelObjectCollection, QList<int>({1, 2, 3, 4}));
  EXPECT_EQ(LevelMesh(3)->Name(), QStringLiteral("old b\u00e4ume.x"));
  EXPECT_EQ(LevelMesh(4)->Name(), QStringLiteral("\u0434\u0443\u0431.x"));
  kit3d::Mesh* tree = LevelMesh(1);
  EXPECT_EQ(tree->Name(), QStringLiteral("tree.x"));
  EXPECT_EQ(Xyz(tree->Position()), (std::array<float, 3>{300, 0, -2.5f}));
  EXPECT_EQ(Xyz(tree->Rotation()), (std::array<float, 3>{0, 45, 0}));
  EXPECT_EQ(Xyz(tree->Scale()), (std::array<float, 3>{1, 1, 2.5f}));
  EXPECT_TRUE(LevelObjects[1].alpha);
  EXPECT_EQ(LevelObjects[1].id, 74278);
  EXPECT_EQ(Xyz(LevelMesh(2)->Position()), (std::array<float, 3>{1e38f, 0, -5}));
  EXPECT_EQ(Xyz(LevelMesh(2)->Scale()), (std::array<float, 3>{-1, -2, -3}));
  EXPECT_TRUE(LevelObjects[2].invisible);
  EXPECT_EQ(SelectedObject, 0);

  // Listed in the panel; moved and recorded, the tree's own line changes.
  LevelEditorPanel panel;
  ASSERT_EQ(panel.List2->count(), 4);
  EXPECT_EQ(panel.List2->item(0)->text(), QStringLiteral("tree.x id=74278"));
  panel.List2->setCurrentRow(0);
  panel.List2_Click();
  ASSERT_EQ(SelectedObject, 1);
  tree->SetPosition(7, 0, 0);
  LevelEditorVisible = true;
  panel.Form_MouseUp();
  LevelEditorVisible = false;
  EXPECT_TRUE(
      LevelText.contains(QStringLiteral("#tree @ [7,0,0] , rot=[0,45,0] , scl=[1,1,2.5]  alpha=[true] "
                                        "invisible=[false] id=74278\r\n")));
  EXPECT_EQ(LevelText.count(QStringLiteral(" id=74278\r\n")), 2);  // its own and the hostile copy's
  for (const QString& line : unplaced)
    EXPECT_TRUE(LevelText.contains(line + QStringLiteral("\r\n"))) << line.toStdString();

  // A new window lists the same objects once.
  LevelEditorPanel again;
  EXPECT_EQ(again.List2->count(), 4);
}

// A level from an earlier run goes on from its own ground and grass
// numbers, shown in the panel's boxes; numbers the panel could not have
// set leave the program's own.
TEST_F(LevelEditorTest, ALevelFromAnEarlierRunGoesOnFromItsOwnNumbers) {
  struct Case {
    const char *scale, *height, *size, *count;
    float wantScale, wantHeight;
    int wantSize, wantCount;
  } const cases[] = {
      {"4", "3", "16", "1234", 4, 3, 16, 1234},
      {"nan", "1e39", "7", "-5", 1, 1, 0, 5000},
      {"abc", "", "32.5", "2.5", 1, 1, 0, 5000},
      {"2.5", "1e12", "16", "0", 1, 1, 16, 0},  // the boxes take whole numbers of 32 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    LandscapeScale = LandscapeHeight = 1;
    LandscapeSize = 0;
    GrassCount = 5000;
    LevelFileName = QStringLiteral("Default.lvl");
    LevelText = QString::fromLatin1(kLevel);
    ASSERT_TRUE(
        SetLevelKey(QStringLiteral("//Landscape"), QStringLiteral("#landscapescale="), QString::fromLatin1(c.scale)));
    ASSERT_TRUE(
        SetLevelKey(QStringLiteral("//Landscape"), QStringLiteral("#landscapeheight="), QString::fromLatin1(c.height)));
    ASSERT_TRUE(
        SetLevelKey(QStringLiteral("//Landscape"), QStringLiteral("#landscapesize="), QString::fromLatin1(c.size)));
    ASSERT_TRUE(SetLevelKey(QStringLiteral("//Grass"), QStringLiteral("#grasscount="), QString::fromLatin1(c.count)));
    LevelFileName.clear();
    LevelText.clear();
    LevelEditorPanel panel;
    EXPECT_EQ(LandscapeScale, c.wantScale);
    EXPECT_EQ(LandscapeHeight, c.wantHeight);
    EXPECT_EQ(LandscapeSize, c.wantSize);
    EXPECT_EQ(GrassCount, c.wantCount);
    EXPECT_EQ(panel.Text5->text(), LevelNumber(c.wantScale));
    EXPECT_EQ(panel.Text11->text(), QString::number(c.wantCount));
  }
}

// A program started again on the level the last one left: the shipped
// figures and level media, the level file written by the last run.
class LevelRestart : public LevelEditorTest {
 protected:
  void SetUp() override {
    LevelEditorTest::SetUp();
    savedFolder_ = kit3d::SearchFolder();
    AppPath = QStringLiteral(VEXA_DATA_DIR "/");
    LevelFileName.clear();
    LevelText.clear();
    PrepareLevelsFolder();  // the shipped media and a first run's level
    ASSERT_TRUE(QFile::exists(Level(QStringLiteral("Sky2.jpg"))));
    defaultText_ = FileText();
  }
  void TearDown() override {
    Forget();
    kit3d::SetSearchFolder(savedFolder_);
    ForgetTheFiguresLook();
    LevelEditorTest::TearDown();
  }
  // What a program that ends leaves behind is its files only.
  void Forget() {
    panel_.reset();
    ForgetCompanionScene();
    Engine3D = nullptr;
    Scene3D = nullptr;
    CompanionViewport = nullptr;
    ClearGrass();
    auto& textures = kit3d::Textures::Shared();
    for (const char* name : {"skytexture", "landscapecolor1", "grass", "grassplace"})
      while (const int id = textures.IdByName(QLatin1String(name))) textures.Delete(id);
    SkyTexture = LandscapeColorMapTexture = GrassBladeTexture = GrassPlaceTexture = 0;
    for (QString* s : {&SkyTexturePath, &LandscapeColorMapPath, &LandscapeHeightMapPath, &GrassPlaceTexturePath})
      s->clear();
    LandscapeSize = 0;
    LandscapeScale = LandscapeHeight = 1;
    GrassCount = 5000;
    GrassPopulateOn = false;
    LevelText.clear();
    LevelFileName.clear();
  }
  // The next run: the companion window's panel reads the level, then the
  // scene is made.
  void Start() {
    Forget();
    engine_ = std::make_unique<kit3d::Engine>();
    scene_ = std::make_unique<kit3d::Scene>();
    Engine3D = engine_.get();
    Scene3D = scene_.get();
    CompanionViewport = Engine3D->CreateViewport(nullptr, QStringLiteral("Vexa3DB"));
    panel_ = std::make_unique<LevelEditorPanel>();
    ASSERT_TRUE(CreateCompanionScene());
    ASSERT_NE(BackdropMesh, nullptr);
    ASSERT_NE(LandscapeObject, nullptr);
  }
  void StartOn(const QString& text) {
    ASSERT_TRUE(SaveWholeText(Level(QStringLiteral("Default.lvl")), text));
    Start();
  }
  static QImage TextureImage(int id) {
    const QImage* image = kit3d::Textures::Shared().Image(id);
    return image ? image->convertToFormat(QImage::Format_ARGB32) : QImage();
  }
  // The texture holds the picture of that name of the levels folder.
  bool HoldsPicture(int id, const char* name) {
    const QImage picture = kit3d::LoadPicture(Level(QLatin1String(name)));
    return !picture.isNull() && TextureImage(id) == picture.convertToFormat(QImage::Format_ARGB32);
  }
  float GroundWidth() {
    kit3d::Vec3 a, b;
    kit3d::LandscapeCorners(*LandscapeObject, a, b);
    return b.x - a.x;
  }
  QString defaultText_, savedFolder_;
  std::unique_ptr<kit3d::Engine> engine_;
  std::unique_ptr<kit3d::Scene> scene_;
  std::unique_ptr<LevelEditorPanel> panel_;
};

// The level as the user left it comes back whole: its sky, its colour map
// on its own landscape of its height map, size and scales, and its grass;
// the untouched level opens on the first run's scene and is not rewritten.
TEST_F(LevelRestart, ALevelFromAnEarlierRunOpensOnItsOwnGroundSkyAndGrass) {
  vexa::qt::DialogRecorder dialogs;
  Start();
  const QImage firstSky = TextureImage(BackdropMesh->Texture(0));
  ASSERT_FALSE(firstSky.isNull());
  const float firstWidth = GroundWidth();
  EXPECT_EQ(SkyTexture, 0);
  EXPECT_EQ(LandscapeColorMapTexture, 0);
  EXPECT_TRUE(LandscapeHeightMapPath.isEmpty());
  EXPECT_FALSE(GrassPopulateOn);
  EXPECT_EQ(GrassMiniMesh, nullptr);
  EXPECT_FALSE(panel_->Check9->isChecked());
  EXPECT_EQ(FileText(), defaultText_);

  // Edited as the panel's controls edit it.
  ASSERT_TRUE(LoadSkyTexture(Level(QStringLiteral("Sky2.jpg"))));
  ASSERT_TRUE(LoadLandscapeColorMap(Level(QStringLiteral("Colormap2.jpg"))));
  ASSERT_TRUE(LoadLandscapeHeightMap(Level(QStringLiteral("Heightmap2.bmp"))));
  ASSERT_TRUE(SetLandscapeSize(16));
  LandscapeScale = 2;
  LandscapeHeight = 3;
  ASSERT_TRUE(SetLandscapeScaleHeight(2, 3));
  ASSERT_TRUE(SetGrassTexture(Level(QStringLiteral("Grass1.dds"))));
  GrassCount = 3000;
  ASSERT_TRUE(SetGrassCount());
  ASSERT_TRUE(SetGrassPlacementTexture(Level(QStringLiteral("GrassPlace1.bmp"))));
  kit3d::Vec3 a, b;
  kit3d::LandscapeCorners(*LandscapeObject, a, b);
  const float height = LandscapeObject->HeightAt(100, 100);
  const QString edited = FileText();

  Start();
  EXPECT_EQ(BackdropMesh->Texture(0), SkyTexture);
  EXPECT_TRUE(HoldsPicture(SkyTexture, "Sky2.jpg"));
  ASSERT_NE(LandscapeColorMapTexture, 0);
  EXPECT_EQ(LandscapeObject->Groups()[0].texture, LandscapeColorMapTexture);
  kit3d::Vec3 a2, b2;
  kit3d::LandscapeCorners(*LandscapeObject, a2, b2);
  EXPECT_EQ(Xyz(a2), Xyz(a));
  EXPECT_EQ(Xyz(b2), Xyz(b));
  EXPECT_FLOAT_EQ(LandscapeObject->HeightAt(100, 100), height);
  EXPECT_TRUE(GrassPopulateOn);
  EXPECT_TRUE(panel_->Check9->isChecked());
  ASSERT_NE(GrassMiniMesh, nullptr);
  const size_t placed = GrassMiniMesh->Placements()->size() / 16;
  EXPECT_GT(placed, 0u);
  EXPECT_LE(placed, 2999u);
  EXPECT_TRUE(HoldsPicture(GrassBladeTexture, "Grass1.dds"));
  EXPECT_EQ(FileText(), edited);  // put on, not changed
  EXPECT_TRUE(dialogs.requests.empty());

  // The same level once more, as a first run wrote it: the first scene.
  QFile::remove(Level(QStringLiteral("landscapeheighttemp.bmp")));
  StartOn(defaultText_);
  EXPECT_EQ(TextureImage(BackdropMesh->Texture(0)), firstSky);
  EXPECT_EQ(SkyTexture, 0);
  EXPECT_EQ(LandscapeColorMapTexture, 0);
  EXPECT_EQ(GroundWidth(), firstWidth);
  EXPECT_EQ(GrassMiniMesh, nullptr);
  EXPECT_FALSE(GrassPopulateOn);
}

// Every change of the ground is kept, in any order of the size buttons, a
// typed height and Set: the restart builds the very ground left, centred
// under both figures, who stand on it.
TEST_F(LevelRestart, EachOrderOfSizeHeightAndSetComesBackAsTheGroundLeft) {
  using Op = std::function<void()>;
  const Op size16 = [] { ASSERT_TRUE(SetLandscapeSize(16)); };
  const Op size32 = [] { ASSERT_TRUE(SetLandscapeSize(32)); };
  const Op set3x2 = [] { ASSERT_TRUE(SetLandscapeScaleHeight(3, 2)); };
  const Op typeHeight4 = [] { LandscapeHeight = 4; };
  const struct {
    const char* name;
    std::vector<Op> ops;
  } orders[] = {
      {"size then Set", {size16, set3x2}},
      {"Set then size", {set3x2, size32}},
      {"height then size", {typeHeight4, size16}},
      {"height map, Set, size",
       {[this] { ASSERT_TRUE(LoadLandscapeHeightMap(Level(QStringLiteral("Heightmap2.bmp")))); }, set3x2, size16}}};
  for (const auto& order : orders) {
    SCOPED_TRACE(order.name);
    QFile::remove(Level(QStringLiteral("landscapeheighttemp.bmp")));
    StartOn(defaultText_);
    for (const Op& op : order.ops) {
      op();
      kit3d::Vec3 a, b;
      kit3d::LandscapeCorners(*LandscapeObject, a, b);
      EXPECT_NEAR(a.x + b.x, 0, 0.01);
      EXPECT_NEAR(a.z + b.z, 0, 0.01);
      for (kit3d::Actor* figure : {CharacterActor, UserCharMainActor}) {
        const EngineVector p = figure->Position();
        EXPECT_GT(p.x, a.x);
        EXPECT_LT(p.x, b.x);
        EXPECT_GT(p.z, a.z);
        EXPECT_LT(p.z, b.z);
        EXPECT_GE(p.y, LandscapeObject->HeightAt(p.x, p.z) - 0.01);
      }
    }
    kit3d::Vec3 a, b;
    kit3d::LandscapeCorners(*LandscapeObject, a, b);
    const float height = LandscapeObject->HeightAt(150, -90);
    const EngineVector her = CharacterActor->Position(), him = UserCharMainActor->Position();
    const QString left = FileText();
    Start();
    kit3d::Vec3 a2, b2;
    kit3d::LandscapeCorners(*LandscapeObject, a2, b2);
    EXPECT_EQ(Xyz(a2), Xyz(a));
    EXPECT_EQ(Xyz(b2), Xyz(b));
    EXPECT_FLOAT_EQ(LandscapeObject->HeightAt(150, -90), height);
    EXPECT_EQ(Xyz(CharacterActor->Position()), Xyz(her));
    EXPECT_EQ(Xyz(UserCharMainActor->Position()), Xyz(him));
    EXPECT_EQ(FileText(), left);
  }
}

// What the panel could not have written, or a picture that is gone, leaves
// its own piece of the scene as a first run has it, silently, and the rest
// still comes back.
TEST_F(LevelRestart, ADamagedPieceOfALevelFallsBackAloneAndQuietly) {
  vexa::qt::DialogRecorder dialogs;
  Picture(Level(QStringLiteral("odd.bmp")), 256, 300, qRgb(9, 9, 9));
  Start();
  const QImage firstSky = TextureImage(BackdropMesh->Texture(0));
  const float firstWidth = GroundWidth();
  // A picture the names that lead out of the folder would find.
  ASSERT_TRUE(
      QFile::copy(Level(QStringLiteral("Sky2.jpg")), docs_.path() + QStringLiteral("/Vexa4Pro/3DMedia/Data/Sky2.jpg")));
  struct Case {
    const char *sky, *colours, *scale, *size, *place;
    const char* heights;  // bytes of a height-map working copy, or null for none
    bool sky2, colours2, rebuilt, grass;
  } const cases[] = {
      {"..\\Sky2.jpg", "Colormap2.jpg", "1", "8", "", nullptr, false, true, false, false},
      {"../Sky2.jpg", "", "1", "16", "", nullptr, false, false, true, false},
      {"odd.bmp", "missing.jpg", "1", "8", "GrassPlace1.bmp", nullptr, false, false, false, true},
      {"Sky2.jpg", "/tmp/Colormap2.jpg", "2.5", "12", "missing.bmp", nullptr, true, false, false, false},
      {"Sky2.jpg", "Colormap2.jpg", "nan", "8", "C:/x\\..\\..\\Sky2.jpg", "no picture", true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sky);
    QFile::remove(Level(QStringLiteral("landscapeheighttemp.bmp")));
    if (c.heights) Write(Level(QStringLiteral("landscapeheighttemp.bmp")), c.heights);
    LevelText = QString::fromLatin1(kLevel);
    const std::pair<const char*, const char*> keys[] = {{"//SkyTexture", "#skytexture="},
                                                        {"//Landscape", "#colormap="},
                                                        {"//Landscape", "#landscapescale="},
                                                        {"//Landscape", "#landscapesize="},
                                                        {"//Grass", "#grassplacetexture="}};
    const char* values[] = {c.sky, c.colours, c.scale, c.size, c.place};
    for (int k = 0; k < 5; ++k)
      ASSERT_TRUE(SetLevelKey(QLatin1String(keys[k].first), QLatin1String(keys[k].second), QLatin1String(values[k])));
    ASSERT_TRUE(SetLevelKey(QStringLiteral("//Grass"), QStringLiteral("#grasstexture="), QStringLiteral("Grass1.dds")));
    const QString text = LevelText + QStringLiteral("\r\n");
    StartOn(text);
    EXPECT_EQ(SkyTexture != 0, c.sky2);
    EXPECT_EQ(TextureImage(BackdropMesh->Texture(0)) == firstSky, !c.sky2);
    EXPECT_EQ(LandscapeColorMapTexture != 0, c.colours2);
    EXPECT_EQ(GroundWidth() != firstWidth, c.rebuilt);
    EXPECT_EQ(GrassPopulateOn, c.grass);
    EXPECT_EQ(GrassMiniMesh != nullptr, c.grass);
    EXPECT_TRUE(LandscapeHeightMapPath.isEmpty());
  }
  EXPECT_TRUE(dialogs.requests.empty());
}

// What is no level file of a level's size is not read: the default level
// is started instead, and the program does not wait on it.
TEST_F(LevelEditorTest, ALevelFileThatIsNoPlainTextOfALevelsSizeIsNotRead) {
  const QString path = Level(QStringLiteral("Default.lvl"));
  for (int kind = 0; kind < 2; ++kind) {
    QFile::remove(path);
    if (kind == 0) {
      ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
    } else {
      QFile huge(path);
      ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
      huge.write(kLevel);
      ASSERT_TRUE(huge.resize(64 << 20));  // sparse: no disk is filled
    }
    LevelFileName.clear();
    LevelText.clear();
    PrepareLevelsFolder();
    EXPECT_TRUE(LevelText.startsWith(QStringLiteral("//Landscape\r\n#landscapescale=1\r\n"))) << kind;
    EXPECT_LT(LevelText.size(), 1000) << kind;
  }
}

// No more objects than slots are placed, however many lines the file has.
TEST_F(LevelEditorTest, ALevelOfMoreObjectsThanSlotsFillsTheSlotsOnly) {
  Write(Level(QStringLiteral("rock.x")), "o g0\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  QString text = QString::fromLatin1(kLevel);
  for (int id = 1; id <= kLevelSlots + 5; ++id)
    text += QStringLiteral("#rock @ [%1,0,0] , rot=[0,0,0] , scl=[1,1,1]  alpha=[false] invisible=[false] id=%1\r\n")
                .arg(id);
  LevelText = text;
  EXPECT_EQ(RestoreLevelObjects(), kLevelSlots);
  EXPECT_EQ(LevelObjectCollection.size(), kLevelSlots);
  EXPECT_EQ(LevelMesh(kLevelSlots)->Position().x, float(kLevelSlots));
  EXPECT_EQ(RestoreLevelObjects(), 0);  // the table is full
}

}  // namespace
