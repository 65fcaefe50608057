// The image list's entry numbering, keys and mask overlay, and the imaging
// control's load and resize.
#include "qt/imaging.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

using vexa::qt::ImageList;
using vexa::qt::ImagingControl;

namespace {

QImage Filled(const QColor& c, int w = 4, int h = 3) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(c);
  return img;
}

}  // namespace

TEST(ImageList, InsertsAtOneToCountPlusOneAndFindsEntriesByNumberOrKey) {
  ImageList list;
  EXPECT_THROW(list.Add(0, Filled(Qt::red)), std::out_of_range);
  EXPECT_THROW(list.Add(2, Filled(Qt::red)), std::out_of_range);
  list.Add(1, Filled(Qt::red), "VMT");
  list.Add(2, Filled(Qt::blue));
  list.Add(2, Filled(Qt::green));  // inserted: blue moves up to 3
  EXPECT_THROW(list.Add(5, Filled(Qt::red)), std::out_of_range);
  EXPECT_THROW(list.Add(4, Filled(Qt::red), "VMT"), std::invalid_argument);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Item(2).pixel(0, 0), QColor(Qt::green).rgb());
  EXPECT_EQ(list.Item(3).pixel(0, 0), QColor(Qt::blue).rgb());
  EXPECT_EQ(list.Item(QStringLiteral("VMT")).pixel(0, 0), QColor(Qt::red).rgb());
  EXPECT_THROW(list.Item(4), std::out_of_range);
  EXPECT_THROW(list.Item(QStringLiteral("UMT")), std::out_of_range);

  // Every picture takes the size of the first.
  list.Add(4, Filled(Qt::white, 8, 8));
  EXPECT_EQ(list.Item(4).size(), QSize(4, 3));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  list.Add(1, Filled(Qt::white, 8, 8), "VMT");
  EXPECT_EQ(list.Item(1).size(), QSize(8, 8));
}

TEST(ImageList, OverlayLetsOnlyTheExactMaskColourShowThrough) {
  ImageList list;
  QImage upper = Filled(QColor(192, 192, 192));
  upper.setPixel(1, 1, qRgb(10, 20, 30));
  upper.setPixel(2, 1, qRgb(192, 192, 193));  // near grey is a colour of its own
  list.Add(1, Filled(Qt::red), "VMT");
  list.Add(2, upper);
  const QImage out = list.Overlay(QStringLiteral("VMT"), 2);
  EXPECT_EQ(out.pixel(0, 0), QColor(Qt::red).rgb());
  EXPECT_EQ(out.pixel(1, 1), qRgb(10, 20, 30));
  EXPECT_EQ(out.pixel(2, 1), qRgb(192, 192, 193));
  // The entries themselves are untouched.
  EXPECT_EQ(list.Item(1).pixel(1, 1), QColor(Qt::red).rgb());
}

// The row loop against a pixel-by-pixel reference, on pictures wider than
// tall and with a mask colour of the list's own, so swapped bounds or a
// mask read from the wrong picture show.
TEST(ImageList, OverlayMatchesAPixelByPixelReferenceOnRandomPictures) {
  std::mt19937 rng(7);
  const QColor mask(10, 200, 30);
  for (const QSize size : {QSize(37, 5), QSize(3, 41), QSize(1, 1)}) {
    QImage lower(size, QImage::Format_RGB32), upper(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
      for (int x = 0; x < size.width(); ++x) {
        lower.setPixel(x, y, rng() | 0xFF000000u);
        upper.setPixel(x, y, rng() % 2 ? mask.rgb() : rng() | 0xFF000000u);
      }
    ImageList list;
    list.MaskColor = mask;
    list.Add(1, lower, "MSC");
    list.Add(2, upper);
    const QImage out = list.Overlay(QStringLiteral("MSC"), 2);
    ASSERT_EQ(out.size(), size);
    for (int y = 0; y < size.height(); ++y)
      for (int x = 0; x < size.width(); ++x)
        ASSERT_EQ(out.pixel(x, y), upper.pixel(x, y) == mask.rgb() ? lower.pixel(x, y) : upper.pixel(x, y))
            << size.width() << "x" << size.height() << " at " << x << "," << y;
  }
}

// The overlay's area: where the upper picture is neither the mask colour
// nor the lower picture's own pixel. The overlay, composed within it only,
// is the picture composed pixel by pixel.
TEST(ImageList, TheOverlayAreaBoundsThePixelsTheOverlayChanges) {
  const QRgb mask = qRgb(192, 192, 192), lower = qRgb(20, 40, 200);
  struct Case {
    const char* what;
    std::vector<std::pair<QPoint, QRgb>> pixels;  // set on an upper picture of the mask colour
    QRect area;
  };
  const Case cases[] = {
      {"all mask", {}, QRect()},
      {"only the lower picture's own pixels", {{{0, 0}, lower}, {{6, 4}, lower}}, QRect()},
      {"one pixel", {{{3, 2}, qRgb(1, 2, 3)}}, QRect(3, 2, 1, 1)},
      {"the corners apart", {{{0, 4}, qRgb(1, 2, 3)}, {{6, 0}, qRgb(4, 5, 6)}, {{2, 2}, lower}}, QRect(0, 0, 7, 5)},
      {"near grey is a colour", {{{5, 1}, qRgb(192, 192, 193)}, {{1, 3}, qRgb(9, 9, 9)}}, QRect(1, 1, 5, 3)},
  };
  for (const Case& c : cases) {
    QImage upper = Filled(QColor(mask), 7, 5);
    for (const auto& [at, colour] : c.pixels) upper.setPixel(at, colour);
    ImageList list;
    list.Add(1, Filled(QColor(lower), 7, 5), "MSC");
    list.Add(2, upper);
    EXPECT_EQ(list.OverlayArea(QStringLiteral("MSC"), 2), c.area) << c.what;
    const QImage out = list.Overlay(QStringLiteral("MSC"), 2);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x)
        ASSERT_EQ(out.pixel(x, y), upper.pixel(x, y) == mask ? lower : upper.pixel(x, y)) << c.what;
  }

  // An entry added in front moves the others: the areas follow them.
  ImageList list;
  list.Add(1, Filled(QColor(lower), 7, 5), "MSC");
  QImage upper = Filled(QColor(mask), 7, 5);
  upper.setPixel(3, 2, qRgb(1, 2, 3));
  list.Add(2, upper);
  EXPECT_EQ(list.OverlayArea(QStringLiteral("MSC"), 2), QRect(3, 2, 1, 1));
  list.Add(2, Filled(QColor(mask), 7, 5));
  EXPECT_EQ(list.OverlayArea(QStringLiteral("MSC"), 2), QRect());
  EXPECT_EQ(list.OverlayArea(QStringLiteral("MSC"), 3), QRect(3, 2, 1, 1));
}

TEST(ImagingControl, AFailedLoadKeepsThePictureAndResizeNeedsOne) {
  QTemporaryDir dir;
  const QString file = dir.filePath("frame.bmp");
  ASSERT_TRUE(Filled(Qt::red, 10, 6).save(file, "BMP"));
  ImagingControl x;
  EXPECT_THROW(x.Resize(2, 5, 3), std::invalid_argument);
  ASSERT_TRUE(x.LoadFile(file));
  EXPECT_FALSE(x.LoadFile(dir.filePath("missing.bmp")));
  EXPECT_EQ(x.Width(), 10);
  EXPECT_EQ(x.Height(), 6);
  x.Resize(2, 5, 3);
  EXPECT_EQ(x.Picture().size(), QSize(5, 3));
  EXPECT_THROW(x.Resize(2, 0, 3), std::invalid_argument);
  EXPECT_EQ(x.Picture().size(), QSize(5, 3));
}
