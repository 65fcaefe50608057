/*
 * Builds a picture out of two randomly chosen bitmaps and shows it in a window. MakePainting sorts
 * the folder's names into two lists, loads one file from each and passes them through a chain of
 * MergeOver calls, with the Work controls carrying each stage's result to the next. The hidden
 * child controls take no part in this.
 */
#include "pictures/AiPainting.h"

#include <QDir>
#include <QPainter>

#include "common/Windows.h"
#include "common/shellhelpers.h"
#include "qt/basicrnd.h"

QImage MergeOver(const QImage& base, const QImage& upper, QRgb key) {
  if (upper.isNull()) return base;
  if (base.isNull()) return upper;
  // The base is stretched to the upper layer's size, so one pair of coordinates serves both images
  // and the result has the upper layer's size.
  QImage out = base.scaled(upper.size()).convertToFormat(QImage::Format_RGB32);
  const QImage top = upper.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < top.height(); ++y) {
    const QRgb* from = reinterpret_cast<const QRgb*>(top.constScanLine(y));
    QRgb* to = reinterpret_cast<QRgb*>(out.scanLine(y));
    // The top byte is masked off, so alpha plays no part in matching the key colour.
    for (int x = 0; x < top.width(); ++x)
      if ((from[x] & 0xFFFFFF) != (key & 0xFFFFFF)) to[x] = from[x];
  }
  return out;
}

AiPainting::AiPainting() {
  setObjectName(QStringLiteral("AiPainting"));
  setWindowTitle(QStringLiteral("Vexa's Paintings"));
  DesignSize(this, 7500, 5985);
  Picture4 = new PictureBox(this);
  Picture4->setObjectName(QStringLiteral("Picture4"));
  Picture4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Picture4->setGeometry(0, 0, vexa::qt::TwipsToPixelsX(7395), vexa::qt::TwipsToPixelsY(4395));
  PictureBox** hidden[] = {&Picture1, &Picture2, &Picture3};
  for (int i = 0; i < 3; ++i) {
    *hidden[i] = new PictureBox(this);
    (*hidden[i])->setObjectName(QStringLiteral("Picture%1").arg(i + 1));
    (*hidden[i])->hide();
  }
  Command1 = new QPushButton(QStringLiteral("Command1"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->hide();
  Text1 = new QLineEdit(QStringLiteral("Text1"), this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->hide();
}

void AiPainting::MakePainting() {
  const QString folder = AppFile(QStringLiteral("Data\\Fotolia\\AiPaintingData"));
  QDir dir(folder);
  dir.setNameFilters({QStringLiteral("*.bmp")});
  dir.setFilter(QDir::Files);
  dir.setSorting(QDir::Name | QDir::IgnoreCase);
  QStringList masks, pictures;
  for (const QString& name : dir.entryList()) {
    QStringList& list = name.contains('Z', Qt::CaseSensitive) ? masks : pictures;
    // Each list stops at 501 names, so files later in the sorted order can't be drawn.
    if (list.size() < 501) list << name;
  }
  vexa::qt::Randomize();
  // A value below 1 keeps the index in range: 0.8 with 4 masks gives 3. An empty list gives 0,
  // which is not used because of the check below.
  const int mask = int(vexa::qt::Rnd() * masks.size());
  const int picture = int(vexa::qt::Rnd() * pictures.size());
  if (masks.isEmpty() || pictures.isEmpty()) {
    Picture4->clear();
    return;
  }
  FX1.LoadFile(folder + '/' + masks[mask]);
  FX2.LoadFile(folder + '/' + pictures[picture]);

  constexpr QRgb kWhite = 0xFFFFFF, kMagenta = 0xFF00FF;
  const QImage none;  // the bases Picture1 to Picture3 hold no picture
  // A merge onto an empty base returns its upper image unchanged, key colour included. So the
  // third call alone mixes pixels: the picture covers the mask, which shows through where the
  // picture is white.
  Work1.SetPicture(MergeOver(none, FX1.Picture(), kWhite));
  Work2.SetPicture(MergeOver(none, Work1.Picture(), kMagenta));
  Work3.SetPicture(MergeOver(Work2.Picture(), FX2.Picture(), kWhite));
  Work1.SetPicture(MergeOver(none, Work3.Picture(), kMagenta));

  Picture4->setPixmap(QPixmap::fromImage(Work1.Picture()));
  Picture4->update();
  // The pixmap holds its own pixels, so the work images can be released.
  for (vexa::qt::ImagingControl* w : {&Work1, &Work2, &Work3}) w->SetPicture(QImage());
}
