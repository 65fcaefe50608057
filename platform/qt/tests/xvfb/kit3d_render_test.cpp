// The 3D kit drawing for real (OpenGL under Xvfb): a viewport on a host
// widget shows its stretched background, a lit textured model over it, the
// model's morph weights, a skinned model in its pose, a line in the scene
// and a text in its font; a figure's skin left out only under a garment
// worn that hides it.
#include "kit3d_render_fixture.h"

namespace {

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

// A white ground of 48 cells a side over 600 units, rising from one corner
// to the other, centred on the origin; null when it cannot be made.
k::Landscape* SlopedGround(k::Scene& scene, const QTemporaryDir& dir) {
  QImage slope(16, 16, QImage::Format_RGB32);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) slope.setPixel(x, y, qRgb(x * 12 + y * 4, x * 12 + y * 4, x * 12 + y * 4));
  if (!slope.save(dir.filePath(QStringLiteral("slope.png")))) return nullptr;
  k::Landscape* ground = scene.CreateLandscape(QStringLiteral("ground"));
  if (!ground->Generate(QStringLiteral("slope.png"), 48, 600, 600, 30)) return nullptr;
  ground->SetPosition(-300, 0, -300);
  ground->SetTexture(k::Textures::Shared().Load(QStringLiteral("White.png")));
  return ground;
}

// A lamp whose reach ends on a ground: the parts of the ground beyond it
// show the colours the general programs give them, and so does the pool of
// the lamp's light, also once the lamp has moved, the ground has moved,
// or another lamp of a wider reach is on instead.
TEST_F(KitRender, AGroundPartlyBeyondALampsReachShowsWhatTheGeneralProgramsShow) {
  k::Scene scene;
  k::Landscape* ground = SlopedGround(scene, dir);
  ASSERT_NE(ground, nullptr);
  k::Lights& lights = k::Lights::Shared();
  lights.SetGlobalAmbient(0.2f, 0.2f, 0.2f);
  const int lamp = lights.CreatePointLight({40, 60, 20}, 1, 1, 1, 160, QStringLiteral("pool"));
  const int wide = lights.CreatePointLight({-150, 60, 120}, 1, 1, 1, 240, QStringLiteral("wide pool"));
  lights.Enable(lamp, true);
  viewport->GetCamera().SetPosition(0, 300, -320);
  viewport->GetCamera().SetLookAt(0, 0, 0);
  const auto draw = [&](bool general) { return DrawnWith(general, {ground}); };
  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"as placed", [] {}},
      {"the lamp moved",
       [&] {
         lights.Move(lamp, {-150, 60, 120});
       }},
      {"the ground moved", [&] { ground->SetPosition(-200, 0, -350); }},
      {"a wider lamp instead", [&] { lights.Enable(lamp, false), lights.Enable(wide, true); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    const QImage made = draw(false), general = draw(true);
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
  lights.Enable(lamp, false);
  lights.Enable(wide, false);
  lights.SetGlobalAmbient(0, 0, 0);
}

// A ground's and a backdrop's programs are made with the values of their
// materials and their lamp written in: whenever one of those values
// changes, the frame shows the new one, as the general programs do.
TEST_F(KitRender, AGroundAndABackdropShowEveryChangeOfTheirMaterialsAndLampAsTheGeneralProgramsDo) {
  k::Scene scene;
  k::Mesh* sky = Backdrop(scene, 2000, 600, QStringLiteral("White.png"));
  ASSERT_NE(sky, nullptr);
  k::Landscape* ground = SlopedGround(scene, dir);
  ASSERT_NE(ground, nullptr);
  k::Materials& materials = k::Materials::Shared();
  const int own = OwnColours(), grass = materials.Create(QStringLiteral("changing grass"));
  sky->SetMaterial(own);
  ground->SetMaterial(grass);
  k::Lights& lights = k::Lights::Shared();
  lights.SetGlobalAmbient(0.2f, 0.2f, 0.2f);
  const int lamp = lights.CreatePointLight({40, 60, 20}, 1, 1, 1, 160, QStringLiteral("pool"));
  const int red = lights.CreatePointLight({40, 60, 20}, 1, 0.3f, 0.2f, 260, QStringLiteral("red pool"));
  lights.Enable(lamp, true);
  // The lamp's pool on the ground, and the backdrop above its far edge.
  viewport->GetCamera().SetPosition(0, 60, -320);
  viewport->GetCamera().SetLookAt(0, 20, 100);
  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"as placed", [] {}},
      {"the ground's ambient and diffuse light",
       [&] { materials.SetAmbient(grass, 0.5f, 0.4f, 0.3f, 1), materials.SetDiffuse(grass, 0.3f, 0.9f, 0.6f, 1); }},
      {"the ground's glow", [&] { materials.SetEmissive(grass, 0, 0, 0.25f, 1); }},
      {"the backdrop's light and glow",
       [&] { materials.SetAmbient(own, 0.3f, 0.5f, 0.6f, 1), materials.SetEmissive(own, 0.2f, 0, 0, 1); }},
      {"a red lamp of wider reach instead", [&] { lights.Enable(lamp, false), lights.Enable(red, true); }},
      {"the light all around", [&] { lights.SetGlobalAmbient(0.05f, 0.1f, 0.3f); }},
      {"lighting off", [&] { lights.SetLighting(false); }},
  };
  QImage before;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    const QImage made = DrawnWith(false, {sky, ground}), general = DrawnWith(true, {sky, ground});
    ASSERT_FALSE(made.isNull());
    EXPECT_TRUE(made == general);
    EXPECT_FALSE(made == before);  // the change shows
    before = made;
  }
  lights.SetLighting(true);
  lights.Enable(red, false);
  lights.SetGlobalAmbient(0, 0, 0);
}

// A ground takes its lamp's light as worked out at its corners, and none
// where the lamp does not reach: across a cell wider than the lamp's pool
// the light ends sharply at the reach's own circle, and the general
// programs show the same.
TEST_F(KitRender, AGroundUnderALampIsLitUpToTheLampsReachWithinACell) {
  QImage level(4, 4, QImage::Format_RGB32);
  level.fill(Qt::black);
  ASSERT_TRUE(level.save(dir.filePath(QStringLiteral("level.png"))));
  k::Scene scene;
  k::Landscape* ground = scene.CreateLandscape(QStringLiteral("ground"));
  ASSERT_TRUE(ground->Generate(QStringLiteral("level.png"), 2, 400, 400, 0));  // cells of 200 units
  ground->SetPosition(-200, 0, -200);
  ground->SetTexture(k::Textures::Shared().Load(QStringLiteral("White.png")));
  k::Lights& lights = k::Lights::Shared();
  const int lamp = lights.CreatePointLight({0, 50, 0}, 1, 1, 1, 120, QStringLiteral("pool"));
  lights.Enable(lamp, true);
  viewport->GetCamera().SetPosition(0, 400, -40);
  viewport->GetCamera().SetLookAt(0, 0, 0);
  const QImage made = DrawnWith(false, {ground}), general = DrawnWith(true, {ground});
  lights.Enable(lamp, false);
  viewport->GetCamera().SetPosition(0, 0, 0);
  viewport->GetCamera().SetLookAt(0, 0, 1);
  ASSERT_FALSE(made.isNull());
  EXPECT_TRUE(made == general);
  // The middle row shows the ground along x at z = 0, 0.45 pixels a unit
  // from the middle column: the lamp reaches 109 units either way, up to
  // column 149 on the right (and 50 on the left).
  const int unlit = qGray(qRgb(77, 77, 77));  // white in the material's own light alone
  for (const auto& [inside, outside] : {std::pair{147, 151}, std::pair{52, 48}}) {
    SCOPED_TRACE(inside);
    EXPECT_GT(qGray(made.pixel(inside, 75)), unlit + 60);
    EXPECT_NEAR(qGray(made.pixel(outside, 75)), unlit, 1);
    EXPECT_NEAR(qGray(made.pixel(outside + (outside - inside) * 8, 75)), unlit, 1);
  }
}

// A ground of 48 cells a side over 4000 units, centred on the origin,
// with bumps up to 12 units high all over it that reach up to the
// origin's height, and `picture` repeated 200 times each way; null when
// it cannot be made.
k::Landscape* BumpyGround(k::Scene& scene, const QTemporaryDir& dir, const QString& picture) {
  QImage bumps(16, 16, QImage::Format_RGB32);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) bumps.setPixel(x, y, qRgb((x * 53 + y * 29) % 256, 0, 0));
  if (!bumps.save(dir.filePath(QStringLiteral("bumps.png")))) return nullptr;
  k::Landscape* ground = scene.CreateLandscape(QStringLiteral("ground"));
  if (!ground->Generate(QStringLiteral("bumps.png"), 48, 4000, 4000, 12)) return nullptr;
  ground->SetPosition(-2000, -12, -2000);
  ground->SetTextureScale(200, 200);
  ground->SetTexture(k::Textures::Shared().Load(picture));
  return ground;
}

// A ground whose picture repeats so often that its smaller sizes fade to
// one colour far off is drawn there in that colour, without the lookups:
// from low over it to its far edge, down at it or at a slant, partly
// under a lamp, the frame shows what the general programs show: the
// picture's squares near the eye and their faded colour far off, never
// the one where the other belongs.
TEST_F(KitRender, AFarGroundShowsTheFadedColourOfItsPictureWhereTheGeneralProgramsDo) {
  // Squares of eight texels: its sizes from 4 x 4 texels down are all the mean.
  QImage squares(64, 64, QImage::Format_RGB32);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) squares.setPixel(x, y, (x / 8 + y / 8) % 2 ? qRgb(40, 200, 40) : qRgb(200, 40, 120));
  ASSERT_TRUE(squares.save(dir.filePath(QStringLiteral("Squares.png"))));
  k::Scene scene;
  k::Landscape* ground = BumpyGround(scene, dir, QStringLiteral("Squares.png"));
  ASSERT_NE(ground, nullptr);
  k::Lights& lights = k::Lights::Shared();
  lights.SetGlobalAmbient(0.3f, 0.3f, 0.3f);
  const int lamp = lights.CreatePointLight({0, 30, 150}, 1, 1, 1, 250, QStringLiteral("pool"));
  lights.Enable(lamp, true);
  viewport->GetCamera().SetFrustum(45, 5000, 1);
  struct Case {
    const char* what;
    k::Vec3 eye, at;
  } cases[] = {{"low over it, to its far edge", {0, 10, 0}, {0, 0, 300}},
               {"down at it", {0, 200, 0}, {0, 0, 50}},
               {"at a slant", {300, 40, -300}, {0, 0, 300}}};
  int faded = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    viewport->GetCamera().SetPosition(c.eye.x, c.eye.y, c.eye.z);
    viewport->GetCamera().SetLookAt(c.at.x, c.at.y, c.at.z);
    const auto draw = [&](bool general) { return DrawnWith(general, {ground}); };
    const QImage made = draw(false);
    faded += viewport->FadedRuns();
    const QImage general = draw(true);
    ASSERT_FALSE(made.isNull());
    EXPECT_TRUE(made == general);
  }
  EXPECT_GT(faded, 0);  // the far ground was drawn in its faded colour
  // Between frames seen from one place, the ground moves so that far parts
  // of it come under the eye, then its picture repeats less often: what is
  // drawn faded follows each change.
  viewport->GetCamera().SetPosition(0, 10, 0);
  viewport->GetCamera().SetLookAt(0, 0, 300);
  DrawnWith(false, {ground});
  EXPECT_GT(viewport->FadedRuns(), 0);
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"moved", [&] { ground->SetPosition(-2000, -12, -3500); }},
      {"its picture larger", [&] { ground->SetTextureScale(50, 50); }}};
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    change();
    const QImage made = DrawnWith(false, {ground}), general = DrawnWith(true, {ground});
    ASSERT_FALSE(made.isNull());
    EXPECT_TRUE(made == general);
  }
  lights.Enable(lamp, false);
  lights.SetGlobalAmbient(0, 0, 0);
  viewport->GetCamera().SetFrustum(45, 1000, 1);
  viewport->GetCamera().SetPosition(0, 0, 0);
  viewport->GetCamera().SetLookAt(0, 0, 1);
}

// A picture whose smaller sizes only come near its mean colour, as a
// photograph's do, is drawn faded where every pixel looks up one of the
// sizes that lie within the kit's tolerance (4 / 255) of that colour: in
// a light that at most keeps the picture's own colours, no pixel is
// further than that from what the general programs show (a last 255th
// for the rounding), whether the lamp reaches it or not. The picture's
// squares of 4 texels swing 80 / 255 either way and cancel out in each
// square of 8: the sizes that still show them are far off the mean, so
// a run drawn faded where they are looked up would show.
TEST_F(KitRender, AGroundDrawnFadedStaysWithinTheToleranceOfItsPicture) {
  QImage photo(64, 64, QImage::Format_RGB32);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const int square = (x / 8 * 3 + y / 8 * 5) % 5 - 2;  // its mean, 2 / 255 at most off the picture's
      const int v = 128 + square + ((x / 4 + y / 4) % 2 ? 80 : -80);
      photo.setPixel(x, y, qRgb(v, v - 20, v + 20));
    }
  ASSERT_TRUE(photo.save(dir.filePath(QStringLiteral("photo.png"))));
  k::Scene scene;
  k::Landscape* ground = BumpyGround(scene, dir, QStringLiteral("photo.png"));
  ASSERT_NE(ground, nullptr);
  k::Materials& materials = k::Materials::Shared();
  const int half = materials.Create(QStringLiteral("half lit"));
  materials.SetAmbient(half, 0.5f, 0.5f, 0.5f, 1);
  materials.SetDiffuse(half, 0.5f, 0.5f, 0.5f, 1);
  ground->SetMaterial(half);
  k::Lights& lights = k::Lights::Shared();
  const int lamp = lights.CreatePointLight({0, 30, 150}, 1, 1, 1, 250, QStringLiteral("pool"));
  lights.Enable(lamp, true);
  viewport->GetCamera().SetFrustum(45, 5000, 1);
  const std::pair<k::Vec3, k::Vec3> views[] = {
      {{0, 10, 0}, {0, 0, 300}}, {{0, 200, 0}, {0, 0, 50}}, {{300, 40, -300}, {0, 0, 300}}};
  int faded = 0, moved = 0;
  for (const auto& [eye, at] : views) {
    SCOPED_TRACE(eye.x + eye.y);
    viewport->GetCamera().SetPosition(eye.x, eye.y, eye.z);
    viewport->GetCamera().SetLookAt(at.x, at.y, at.z);
    const QImage made = DrawnWith(false, {ground});
    faded += viewport->FadedRuns();
    const QImage general = DrawnWith(true, {ground});
    ASSERT_FALSE(made.isNull());
    int most = 0;
    for (int y = 0; y < made.height(); ++y)
      for (int x = 0; x < made.width(); ++x) {
        const QRgb a = made.pixel(x, y), b = general.pixel(x, y);
        moved += a != b;
        most = std::max(
            {most, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
      }
    EXPECT_LE(most, 4 + 1);
  }
  EXPECT_GT(faded, 0);
  EXPECT_GT(moved, 0);  // the faded colour is not the texels' own
  lights.Enable(lamp, false);
  viewport->GetCamera().SetFrustum(45, 1000, 1);
  viewport->GetCamera().SetPosition(0, 0, 0);
  viewport->GetCamera().SetLookAt(0, 0, 1);
}

// A sky behind a hilly ground is left out of the rows the ground covers
// whole: from wherever the eye looks (over the ground, down at it, up
// past its edge, from beside it, just over its hills or aslant to its
// edges) the frame shows what the general programs show, sky and ground
// both. So does a sky behind a flat ground, which covers no row more
// than those its plane reaches.
TEST_F(KitRender, ABackdropBehindAGroundShowsWhatTheGeneralProgramsShow) {
  QImage hills(16, 16, QImage::Format_RGB32);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) hills.setPixel(x, y, qRgb((x * 37 + y * 11) % 200, 0, 0));
  ASSERT_TRUE(hills.save(dir.filePath(QStringLiteral("hills.png"))));
  k::Scene scene;
  k::Mesh* sky = Backdrop(scene, 2000, 600, QStringLiteral("White.png"));
  ASSERT_NE(sky, nullptr);
  k::Landscape* ground = scene.CreateLandscape(QStringLiteral("ground"));
  ASSERT_TRUE(ground->Generate(QStringLiteral("hills.png"), 16, 400, 400, 20));
  k::Landscape* flat = scene.CreateLandscape(QStringLiteral("flat"));
  ASSERT_TRUE(flat->Generate(QStringLiteral("hills.png"), 16, 400, 400, 0));
  // Both show their own colours.
  const int own = OwnColours();
  sky->SetMaterial(own);
  for (k::Landscape* g : {ground, flat}) {
    g->SetPosition(-200, -10, -200);
    g->SetTexture(k::Textures::Shared().Load(QStringLiteral("Red.png")));
    g->SetMaterial(own);
  }
  struct Case {
    const char* what;
    k::Vec3 eye, at;
  } cases[] = {
      {"over the ground, ahead", {0, 14, -150}, {0, 0, 100}},
      {"down at it", {0, 60, -100}, {0, -10, 0}},
      {"up past its edge", {0, 14, 150}, {0, 80, 400}},
      {"from beside it", {-300, 20, 0}, {0, 0, 0}},
      {"just over its hills", {30, -4.5f, 30}, {60, -4.5f, 200}},
      {"along its edge", {0, 30, -190}, {0, 0, 210}},
      // Its far edges seen aslant from high: the ground reaches least
      // high at both sides of the picture, or at one side.
      {"towards a far corner", {-190, 60, -190}, {200, -10, 200}},
      {"aslant, lowest at the right", {0, 60, -190}, {200, -10, 100}},
      {"aslant, lowest at the left", {0, 60, -190}, {-200, -10, 100}},
  };
  for (k::Landscape* g : {ground, flat})
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      SCOPED_TRACE(g == flat ? "flat" : "hilly");
      viewport->GetCamera().SetPosition(c.eye.x, c.eye.y, c.eye.z);
      viewport->GetCamera().SetLookAt(c.at.x, c.at.y, c.at.z);
      const auto draw = [&](bool general) { return DrawnWith(general, {sky, g}); };
      const QImage made = draw(false), general = draw(true);
      ASSERT_FALSE(made.isNull());
      EXPECT_TRUE(made == general);
    }
  // Over the ground, ahead: both show.
  viewport->GetCamera().SetPosition(0, 14, -150);
  viewport->GetCamera().SetLookAt(0, 0, 100);
  engine.Select(viewport);
  engine.Clear();
  sky->Draw();
  ground->Draw();
  const QImage frame = Frame().convertToFormat(QImage::Format_RGB32);
  int white = 0, red = 0;
  CountWhiteAndRed(frame, white, red);
  EXPECT_GT(white, 500);
  EXPECT_GT(red, 500);
  viewport->GetCamera().SetPosition(0, 0, 0);
  viewport->GetCamera().SetLookAt(0, 0, 1);
}

// A sky whose picture every pixel shows enlarged is looked up in the
// picture's own size alone, and shows what the general programs show; one
// seen shrunk, or at a slant that shrinks part of it, keeps its smaller
// sizes. Its picture's smaller sizes differ from it, so a shrunk sky
// drawn from its own size alone would show other colours.
TEST_F(KitRender, ASkyShownEnlargedShowsWhatTheGeneralProgramsShowAndAShrunkOneKeepsItsSmallerSizes) {
  QImage noise(32, 32, QImage::Format_RGB32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) noise.setPixel(x, y, qRgb((x * 97 + y * 31) % 256, (x * 13 + y * 71) % 256, 90));
  ASSERT_TRUE(noise.save(dir.filePath(QStringLiteral("noise.png"))));
  k::Scene scene;
  k::Mesh* sky = Backdrop(scene, 2000, 600, QStringLiteral("noise.png"));
  ASSERT_NE(sky, nullptr);
  k::Landscape* ground = scene.CreateLandscape(QStringLiteral("ground"));
  ASSERT_TRUE(ground->Generate(QStringLiteral("White.png"), 4, 400, 400, 0));
  ground->SetPosition(-200, -10, -200);
  ground->SetTexture(k::Textures::Shared().Load(QStringLiteral("Red.png")));
  struct Case {
    const char* what;
    float scale;
    k::Vec3 eye, at;
    int enlarged;  // draws looked up in the picture's own size alone
  } cases[] = {{"near, filling the view", 1, {0, 14, -150}, {0, 0, 100}, 1},
               {"small and far", 0.01f, {0, 14, -150}, {0, 14, 600}, 0},
               {"at a slant along it", 1, {1900, 14, 590}, {-2000, 14, 600}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sky->SetScale(c.scale, c.scale, 1);
    viewport->GetCamera().SetPosition(c.eye.x, c.eye.y, c.eye.z);
    viewport->GetCamera().SetLookAt(c.at.x, c.at.y, c.at.z);
    const QImage made = DrawnWith(false, {sky, ground});
    const int enlarged = viewport->EnlargedDraws();
    const QImage general = DrawnWith(true, {sky, ground});
    ASSERT_FALSE(made.isNull());
    EXPECT_TRUE(made == general);
    EXPECT_EQ(enlarged, c.enlarged);
  }
  viewport->GetCamera().SetPosition(0, 0, 0);
  viewport->GetCamera().SetLookAt(0, 0, 1);
}

// A figure standing on a ground under a sky, seen from a camera that
// moves every frame (the background drawn whole, never kept), shows what
// the general programs show, which draw the ground and the sky first:
// drawn after the figure, they leave it whole, and the sky shows only
// where neither is.
TEST_F(KitRender, AFigureOnAGroundSeenFromAMovingCameraShowsWhatTheGeneralProgramsShow) {
  k::Scene scene;
  k::Mesh* sky = Backdrop(scene, 400, 900, QStringLiteral("White.png"));
  ASSERT_NE(sky, nullptr);
  k::Landscape* ground = FlatGround(scene, k::Textures::Shared().Load(QStringLiteral("Red.png")));
  ASSERT_NE(ground, nullptr);
  k::Actor* figure = ChainAtRest(scene, k::Textures::Shared().Load(QStringLiteral("White.png")));
  ASSERT_NE(figure, nullptr);
  figure->SetPosition(0, -4.5f, 12);  // its foot in the ground
  // The sky and the ground show their own colours.
  const int own = OwnColours();
  sky->SetMaterial(own);
  ground->SetMaterial(own);
  const k::Vec3 eyes[] = {{0, 0, 0}, {0.5f, 0.2f, 0}, {1, 0.4f, 0.1f}, {-3, 2, -4}};
  int sky_ = 0, red = 0;
  for (const k::Vec3& eye : eyes) {
    viewport->GetCamera().SetPosition(eye.x, eye.y, eye.z);
    viewport->GetCamera().SetLookAt(0, -3, 12);
    const QImage made = DrawnWith(false, {sky, ground, figure});
    const QImage general = DrawnWith(true, {sky, ground, figure});
    ASSERT_FALSE(made.isNull());
    EXPECT_TRUE(made == general);
    CountWhiteAndRed(made, sky_, red);
  }
  EXPECT_GT(sky_, 500);
  EXPECT_GT(red, 500);
  viewport->GetCamera().SetPosition(0, 0, 0);
  viewport->GetCamera().SetLookAt(0, 0, 1);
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
    const auto draw = [&](bool general) { return DrawnWith(general, {chain, square}); };
    const QImage made = draw(false), general = draw(true);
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
    const auto draw = [&](bool general) { return DrawnWith(general, {body, veil, away, behind, apart}); };
    const QImage made = draw(false), general = draw(true);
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
