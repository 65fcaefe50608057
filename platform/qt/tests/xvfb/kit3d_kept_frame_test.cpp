// The 3D kit keeping what does not change between frames (Xvfb): a still
// background copied in and drawn again only when it changes, pictures and
// texts over a kept backdrop redrawn only where they change, a still frame
// painted once, a frame read back whole, a frame covered whole left
// uncleared, and texts and stretched pictures drawn as each frame asks.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include "kit3d_render_fixture.h"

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
    if (st.shows) {
      EXPECT_FALSE(expected == before);
    }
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

// A frame drawn whole is read back whole: every pixel upright, in its own
// colour (red not taken for blue), opaque where a see-through box left
// the framebuffer's alpha below one, at sizes whose rows end between
// steps of the read and whose middle row is its own mirror.
TEST_F(KitRender, AFrameReadBackWholeShowsEveryPixelUprightInItsColourAndOpaque) {
  for (const QSize size : {QSize(203, 151), QSize(200, 150), QSize(7, 5)}) {
    SCOPED_TRACE(size.width());
    host.resize(size);
    // A window manager may take its time to give the window its size.
    QElapsedTimer waited;
    waited.start();
    ASSERT_NE(viewport->Surface(), nullptr);
    while (viewport->Surface()->size() != size && waited.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(viewport->Surface()->size(), size);
    const int w = size.width(), h = size.height();
    // Boxes at whole pixels, each in a colour of its own: the ground, the
    // top left and bottom right corners, the middle row, the last column
    // of the upper half, and a white veil of half its alpha over the
    // bottom rows of the second quarter.
    struct Box {
      QRect at;
      quint32 colour;
    };
    const Box boxes[] = {{{0, 0, w, h}, 0xFF0A141Eu},
                         {{0, 0, 3, 2}, 0xFFFF0000u},
                         {{w - 3, h - 2, 3, 2}, 0xFF0000FFu},
                         {{0, h / 2, w, 1}, 0xFF00FF00u},
                         {{w - 1, 0, 1, h / 2}, 0xFFC86432u}};
    const QRect veil(w / 4, h - 2, std::max(1, w / 4), 2);
    engine.Select(viewport);
    engine.Clear();
    for (const Box& b : boxes)
      screen.DrawBox(float(b.at.left()), float(b.at.top()), float(b.at.right() + 1), float(b.at.bottom() + 1),
                     b.colour);
    screen.DrawBox(float(veil.left()), float(veil.top()), float(veil.right() + 1), float(veil.bottom() + 1),
                   0x80FFFFFFu);
    const QImage shown = Frame();
    ASSERT_EQ(shown.size(), size);
    ASSERT_EQ(shown.format(), QImage::Format_RGB32);
    QImage expected(size, QImage::Format_RGB32);
    for (const Box& b : boxes)
      for (int y = b.at.top(); y <= b.at.bottom(); ++y)
        for (int x = b.at.left(); x <= b.at.right(); ++x) expected.setPixel(x, y, b.colour);
    int wrong = 0;
    for (int y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const quint32*>(shown.constScanLine(y));
      for (int x = 0; x < w; ++x) {
        const quint32 got = row[x], want = expected.pixel(x, y);
        const bool veiled = veil.contains(x, y);
        // Half of white over what lies behind, to a level of rounding.
        auto near = [&](int shift) {
          return std::abs(int((got >> shift) & 255) - (255 + int((want >> shift) & 255)) / 2) <= 1;
        };
        const bool right = (got >> 24) == 255 && (veiled ? near(0) && near(8) && near(16) : got == want);
        if (!right && ++wrong <= 5) ADD_FAILURE() << "pixel (" << x << ", " << y << ") reads " << std::hex << got;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

namespace {

// The wall of a cylinder of 16 sides about the vertical axis, its faces
// turned inwards, from height y0 to y1, with a texture seam where its
// sides meet again; without its `gap`-th side (none: -1), or closed at
// both ends.
QByteArray Wall(float radius, float y0, float y1, int gap, bool closed = false) {
  QByteArray obj = "o wall\nusemtl wall\nvn 0 0 1\nvt 0 0\n";
  constexpr int kSides = 16;
  for (int k = 0; k <= kSides; ++k) {
    const double a = 2 * M_PI * double(k % kSides) / kSides;
    const QByteArray x = QByteArray::number(radius * std::cos(a), 'g', 9),
                     z = QByteArray::number(radius * std::sin(a), 'g', 9);
    obj +=
        "v " + x + " " + QByteArray::number(y0) + " " + z + "\nv " + x + " " + QByteArray::number(y1) + " " + z + "\n";
    obj += "vt " + QByteArray::number(double(k) / kSides) + " 0\nvt " + QByteArray::number(double(k) / kSides) + " 1\n";
  }
  obj += "v 0 " + QByteArray::number(y0) + " 0\nv 0 " + QByteArray::number(y1) + " 0\n";
  const QByteArray bottom = QByteArray::number(2 * kSides + 3), top = QByteArray::number(2 * kSides + 4);
  auto corner = [](const QByteArray& i) { return i + "/" + i + "/1"; };
  for (int k = 0; k < kSides; ++k) {
    if (k == gap) continue;
    const QByteArray b0 = QByteArray::number(2 * k + 1), t0 = QByteArray::number(2 * k + 2),
                     b1 = QByteArray::number(2 * k + 3), t1 = QByteArray::number(2 * k + 4);
    obj += "f " + corner(b0) + " " + corner(t0) + " " + corner(b1) + "\n";
    obj += "f " + corner(b1) + " " + corner(t0) + " " + corner(t1) + "\n";
    // Each end's triangles meet the wall's edges running the other way.
    if (closed)
      obj += "f " + bottom + "/1/1 " + corner(b0) + " " + corner(b1) + "\nf " + top + "/1/1 " + corner(t1) + " " +
             corner(t0) + "\n";
  }
  return obj;
}

}  // namespace

// A frame whose backdrop around the eye and ground under it cover every
// pixel begins without a clear of its colours, and shows what the general
// programs show, which clear them, after a frame of another colour: from
// over the ground ahead or aslant, away from a gap, inside a closed drum.
// One that leaves pixels bare (looking up to or past the backdrop's rim,
// at a gap or beside it, at the backdrop or at a closed drum from
// outside) clears them, and shows nothing of the frame before either.
TEST_F(KitRender, AFrameItsBackdropAndGroundCoverWhollyShowsNothingOfTheFrameBefore) {
  Write(dir.filePath(QStringLiteral("wall.tvm")), Wall(500, -60, 360, -1));
  Write(dir.filePath(QStringLiteral("gap.tvm")), Wall(500, -60, 360, 4));
  Write(dir.filePath(QStringLiteral("drum.tvm")), Wall(60, -10, 200, -1, true));
  QImage hills(16, 16, QImage::Format_RGB32);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) hills.setPixel(x, y, qRgb((x * 37 + y * 11) % 200, 0, 0));
  ASSERT_TRUE(hills.save(dir.filePath(QStringLiteral("hills.png"))));
  k::Scene scene;
  k::Mesh* wall = scene.CreateMesh(QStringLiteral("wall"));
  k::Mesh* gap = scene.CreateMesh(QStringLiteral("gap"));
  k::Mesh* drum = scene.CreateMesh(QStringLiteral("drum"));
  ASSERT_TRUE(wall->Load(QStringLiteral("wall.tvm")));
  ASSERT_TRUE(gap->Load(QStringLiteral("gap.tvm")));
  ASSERT_TRUE(drum->Load(QStringLiteral("drum.tvm")));
  k::Landscape* ground = scene.CreateLandscape(QStringLiteral("ground"));
  ASSERT_TRUE(ground->Generate(QStringLiteral("hills.png"), 16, 800, 800, 20));
  ground->SetPosition(-400, -10, -400);
  const int own = OwnColours(), white = k::Textures::Shared().Load(QStringLiteral("White.png")),
            red = k::Textures::Shared().Load(QStringLiteral("Red.png"));
  for (k::Mesh* sky : {wall, gap, drum}) {
    sky->SetTexture(white);
    sky->SetAlphaMode(false, 0, false, false);
    sky->SetMaterial(own);
  }
  ground->SetTexture(k::Textures::Shared().Load(QStringLiteral("hills.png")));
  ground->SetMaterial(own);
  struct Case {
    const char* what;
    k::Mesh* sky;
    k::Vec3 eye, at;
    bool uncleared;
  } cases[] = {
      {"over the ground, ahead", wall, {0, 14, -150}, {0, 0, 100}, true},
      {"aslant over it", wall, {-100, 20, -100}, {200, 0, 300}, true},
      {"up past the rim", wall, {0, 14, -150}, {0, 400, 200}, false},
      {"straight up through its open top", wall, {0, 14, 0}, {0, 400, 1}, false},
      {"up to the rim", wall, {0, 14, -150}, {0, 150, 200}, false},
      {"from outside the backdrop", wall, {0, 40, -900}, {0, 0, 0}, false},
      {"at a gap in it", gap, {0, 14, 0}, {-100, 0, 400}, false},
      {"beside a gap in it", gap, {0, 14, 0}, {70, 0, 400}, false},
      {"away from its gap", gap, {0, 14, 0}, {100, 0, -400}, true},
      // A closed drum has no rim, but seen from outside it folds along its
      // outline.
      {"a closed drum seen from outside", drum, {0, 30, -200}, {0, 30, 0}, false},
      {"inside a closed drum", drum, {0, 14, 0}, {0, 0, 50}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    viewport->GetCamera().SetPosition(c.eye.x, c.eye.y, c.eye.z);
    viewport->GetCamera().SetLookAt(c.at.x, c.at.y, c.at.z);
    const auto draw = [&](bool general) {
      engine.Select(viewport);
      engine.Clear();
      screen.DrawTexture(red, 0, 0, 200, 150);
      Frame();
      return DrawnWith(general, {c.sky, ground});
    };
    const QImage made = draw(false);
    EXPECT_EQ(viewport->ColoursLeftUncleared(), c.uncleared);
    const QImage general = draw(true);
    ASSERT_FALSE(made.isNull());
    EXPECT_TRUE(made == general);
  }
  viewport->GetCamera().SetPosition(0, 0, 0);
  viewport->GetCamera().SetLookAt(0, 0, 1);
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
    if (std::string(f.words) == "H  H") {
      EXPECT_LT(ink, whole * 3 / 4);
    }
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
