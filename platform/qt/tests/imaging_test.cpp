// The image list's entry numbering, keys and mask overlay, and the imaging
// control's load and resize.
#include "qt/imaging.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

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
