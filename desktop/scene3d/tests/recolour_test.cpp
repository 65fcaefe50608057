// Picked colours reach the companion's clothing as swatch textures; the
// skirt's hue is shifted from its stock picture.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include "common/shellhelpers.h"
#include "head3d/Objects3D.h"
#include "qt/kit3d.h"
#include "qt/testing/qt_test_app.h"
#include "scene3d/ClothingRecolour.h"
#include "state/Scene3DState.h"
#include "state/tests/desktop_test.h"

namespace {

// Checks that a picked colour reaches the figure: the part named by ClothingPartName has its
// colour kept as a decimal string, a small swatch picture is written under AppPath, and its
// texture goes on the part's actor. The skirt takes another path, where a stock picture is
// hue-shifted into a second file. The fixture supplies a temporary media folder and bare actors in
// its own scene, and clears the global pointers before that scene goes.
class RecolourTest : public DesktopTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    savedApp_ = AppPath;
    AppPath = root_.path() + QStringLiteral("/");
    ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("3DMedia/Data")));
    GirlBraActor = scene_.CreateActor(QStringLiteral("bra"));
    GirlBodyActor = scene_.CreateActor(QStringLiteral("body"));
    GirlSkirtActor = scene_.CreateActor(QStringLiteral("skirt"));
  }
  void TearDown() override {
    AppPath = savedApp_;
    GirlBraActor = GirlSkirtActor = nullptr;
    GirlBodyActor = nullptr;
    ClothingPartName.clear();
  }
  QString Media(const char* name) const {
    return root_.path() + QStringLiteral("/3DMedia/Data/") + QLatin1String(name);
  }
  QTemporaryDir root_;
  QString savedApp_;
  kit3d::Scene scene_;
};

TEST_F(RecolourTest, ABraRecolouredTwiceHoldsOneSwatchTexture) {
  ClothingPartName.clear();
  ApplyColorToPart(0xFFFFFF);  // no colour button pressed yet
  EXPECT_FALSE(QFileInfo::exists(Media("temp1.bmp")));
  EXPECT_TRUE(GirlBraColor.isEmpty());

  ClothingPartName = QStringLiteral("Bra");  // names are compared exactly
  ApplyColorToPart(0xFFFFFF);
  EXPECT_TRUE(GirlBraColor.isEmpty());

  ClothingPartName = QStringLiteral("bra");
  ApplyColorToPart(0xFFFFFF);
  EXPECT_EQ(GirlBraColor, QStringLiteral("16777215"));
  const QImage swatch(Media("temp1.bmp"));
  EXPECT_EQ(swatch.size(), QSize(32, 32));
  EXPECT_EQ(swatch.pixel(31, 31), 0xFFFFFFFFu);
  const int first = GirlBraTexture;
  ASSERT_GT(first, 0);
  EXPECT_EQ(GirlBraActor->Texture(0), first);
  EXPECT_EQ(Textures3D().IdByName(QStringLiteral("bra")), first);

  // Red sits in the low byte of the colour number but in the third byte of a pixel, so 0x0000FF
  // comes back as 0xFFFF0000.
  ApplyColorToPart(0x0000FF);  // red
  EXPECT_EQ(GirlBraColor, QStringLiteral("255"));
  // The replaced swatch must be released, or each recolour would leave one more texture behind.
  EXPECT_EQ(Textures3D().Image(first), nullptr);
  EXPECT_EQ(Textures3D().Pixel(GirlBraActor->Texture(0), 0, 0), 0xFFFF0000u);
}

TEST_F(RecolourTest, NailsGoOnTheirGroupOfTheBodyAndAMissingPieceStopsTheRecolour) {
  GirlToeNailsGroup = 5;
  ASSERT_TRUE(RecolorPart(QStringLiteral("toes"), 0x00FF00));
  EXPECT_EQ(Textures3D().Pixel(GirlBodyActor->Texture(5), 0, 0), 0xFF00FF00u);
  EXPECT_EQ(GirlToeColor, QStringLiteral("65280"));
  // No necklace in the scene: the colour is taken, nothing is dressed.
  EXPECT_FALSE(RecolorPart(QStringLiteral("beads"), 0x123456));
  // 0x123456 is 1193046 in decimal. The colour is kept although the call returned false, so that
  // result does not mean nothing changed.
  EXPECT_EQ(GirlBeadsColor, QStringLiteral("1193046"));
}

TEST_F(RecolourTest, TheSkirtHueShiftsFromTheStockPictureEachTime) {
  const int before = GirlSkirtTexture;
  EXPECT_FALSE(RecolorSkirt(10));  // no stock picture: the skirt keeps its texture
  EXPECT_EQ(GirlSkirtTexture, before);
  QImage stock(8, 8, QImage::Format_RGB32);
  stock.fill(QColor(255, 0, 0));
  stock.setPixel(0, 0, qRgb(128, 128, 128));
  // PNG data under the .jpg name keeps the pixels exact; JPEG loss would smear the grey corner
  // into the red and upset the comparisons below.
  ASSERT_TRUE(stock.save(Media("skirt1.jpg"), "PNG"));
  ASSERT_TRUE(RecolorSkirt(0));
  EXPECT_EQ(QImage(Media("skirttemp.bmp")).pixel(3, 3), qRgb(255, 0, 0));
  const int unshifted = GirlSkirtTexture;
  EXPECT_EQ(GirlSkirtActor->Texture(0), unshifted);
  for (int i = 0; i < 2; ++i) {     // the shift does not add up
    ASSERT_TRUE(RecolorSkirt(33));  // about a third of the circle: red turns green
    const QColor c = QColor::fromRgb(QImage(Media("skirttemp.bmp")).pixel(3, 3));
    // 33 percent of 360 degrees is 118.8. Had the second round started from the already shifted
    // picture, the hue would be near 237.
    EXPECT_NEAR(c.hsvHue(), 118, 2);
    EXPECT_EQ(QImage(Media("skirttemp.bmp")).pixel(0, 0), qRgb(128, 128, 128));  // grey stays grey
  }
  EXPECT_EQ(GirlSkirtHue, 33);
  EXPECT_EQ(Textures3D().Image(unshifted), nullptr);
}

}  // namespace
