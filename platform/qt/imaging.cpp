#include "qt/imaging.h"

#include <QImageReader>

#include <stdexcept>

namespace vexa::qt {

bool ImagingControl::LoadFile(const QString& path) {
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  QImage loaded = reader.read();
  if (loaded.isNull()) return false;
  picture_ = loaded.convertToFormat(QImage::Format_RGB32);
  return true;
}

void ImagingControl::Resize(int, int width, int height) {
  if (picture_.isNull() || width < 1 || height < 1)
    throw std::invalid_argument("imaging control: nothing to resize to that size");
  if (picture_.width() == width && picture_.height() == height) return;
  picture_ = picture_.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

int ImageList::IndexOf(const ImageRef& ref) const {
  if (const int* n = std::get_if<int>(&ref)) {
    if (*n < 1 || *n > Count()) throw std::out_of_range("image list: no such entry");
    return *n - 1;
  }
  const QString& key = std::get<QString>(ref);
  for (int i = 0; i < Count(); ++i)
    if (!key.isEmpty() && entries_[i].key == key) return i;
  throw std::out_of_range("image list: no entry with that key");
}

void ImageList::Add(int index, const QImage& picture, const QString& key) {
  if (index < 1 || index > Count() + 1) throw std::out_of_range("image list: index out of bounds");
  if (picture.isNull()) throw std::invalid_argument("image list: empty picture");
  if (!key.isEmpty())
    for (const Entry& e : entries_)
      if (e.key == key) throw std::invalid_argument("image list: key is not unique");
  QImage p = picture.convertToFormat(QImage::Format_RGB32);
  if (!entries_.isEmpty() && p.size() != entries_.front().picture.size())
    p = p.scaled(entries_.front().picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  entries_.insert(index - 1, Entry{std::move(p), key});
}

const QImage& ImageList::Item(const ImageRef& ref) const { return entries_[IndexOf(ref)].picture; }

QString ImageList::Key(int index) const { return entries_[IndexOf(index)].key; }

QImage ImageList::Overlay(const ImageRef& first, const ImageRef& second) const {
  QImage out = Item(first).copy();
  const QImage& upper = Item(second);
  const QRgb mask = MaskColor.rgb() & 0xFFFFFF;
  for (int y = 0; y < out.height(); ++y) {
    QRgb* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
    const QRgb* src = reinterpret_cast<const QRgb*>(upper.constScanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((src[x] & 0xFFFFFF) != mask) dst[x] = src[x];
  }
  return out;
}

}  // namespace vexa::qt
