#include "qt/imaging.h"

#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace vexa::qt {

namespace {

// The source pixels that make up each target pixel along one axis, with
// their weights: the covered share of each source pixel when shrinking, the
// two nearest neighbours when growing.
struct Tap {
  int from;
  int count;
};
void Weights(int source, int target, std::vector<Tap>& taps, std::vector<int>& index, std::vector<float>& weight) {
  const double scale = double(source) / target;
  taps.resize(target);
  index.clear();
  weight.clear();
  for (int t = 0; t < target; ++t) {
    taps[t].from = int(index.size());
    if (scale > 1) {
      const double a = t * scale, b = a + scale;
      for (int s = int(a); s < std::min(source, int(std::ceil(b))); ++s) {
        const double cover = std::min(b, s + 1.0) - std::max(a, double(s));
        if (cover <= 0) continue;
        index.push_back(s);
        weight.push_back(float(cover / scale));
      }
    } else {
      const double c = std::clamp((t + 0.5) * scale - 0.5, 0.0, source - 1.0);
      const int s = int(c);
      const double f = c - s;
      index.push_back(s);
      weight.push_back(float(1 - f));
      if (s + 1 < source) {
        index.push_back(s + 1);
        weight.push_back(float(f));
      }
    }
    taps[t].count = int(index.size()) - taps[t].from;
  }
}

// Resamples on the calling thread (Qt's own smooth scaling hands large
// pictures to a thread pool), the same way on every machine.
QImage Resample(const QImage& source, int width, int height) {
  const QImage src = source.convertToFormat(QImage::Format_RGB32);
  const int sw = src.width(), sh = src.height();
  std::vector<Tap> tx, ty;
  std::vector<int> ix, iy;
  std::vector<float> wx, wy;
  Weights(sw, width, tx, ix, wx);
  Weights(sh, height, ty, iy, wy);
  // Rows first, into floating-point channels.
  std::vector<float> rows(size_t(sh) * width * 3);
  for (int y = 0; y < sh; ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    float* out = &rows[size_t(y) * width * 3];
    for (int x = 0; x < width; ++x) {
      float r = 0, g = 0, b = 0;
      for (int k = tx[x].from; k < tx[x].from + tx[x].count; ++k) {
        const QRgb p = line[ix[k]];
        r += wx[k] * float(qRed(p));
        g += wx[k] * float(qGreen(p));
        b += wx[k] * float(qBlue(p));
      }
      float* to = out + size_t(x) * 3;
      to[0] = r;
      to[1] = g;
      to[2] = b;
    }
  }
  QImage result(width, height, QImage::Format_RGB32);
  const auto channel = [](float v) { return std::clamp(int(std::lround(v)), 0, 255); };
  for (int y = 0; y < height; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < width; ++x) {
      float r = 0, g = 0, b = 0;
      for (int k = ty[y].from; k < ty[y].from + ty[y].count; ++k) {
        const float* in = &rows[(size_t(iy[k]) * width + x) * 3];
        r += wy[k] * in[0];
        g += wy[k] * in[1];
        b += wy[k] * in[2];
      }
      line[x] = qRgb(channel(r), channel(g), channel(b));
    }
  }
  return result;
}

}  // namespace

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
  picture_ = Resample(picture_, width, height);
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
    p = Resample(p, entries_.front().picture.width(), entries_.front().picture.height());
  entries_.insert(index - 1, Entry{std::move(p), key});
  areas_.clear();  // the entries after it moved up
}

const QImage& ImageList::Item(const ImageRef& ref) const { return entries_[IndexOf(ref)].picture; }

QString ImageList::Key(int index) const { return entries_[IndexOf(index)].key; }

QImage ImageList::Overlay(const ImageRef& first, const ImageRef& second) const {
  // The scene's animations compose a frame on every tick, also while the
  // companion only idles, and a main animation is as large as the scene
  // while its frames differ in a few sparkles: only the overlay's area is
  // composed (the picture is copied when it has one), and there each pixel
  // is chosen without a branch, so the row runs as a tight loop.
  QImage out = Item(first);
  const QImage& upper = Item(second);
  const QRgb mask = MaskColor.rgb() & 0xFFFFFF;
  const QRect area = OverlayArea(first, second);
  const int left = area.left(), width = area.width();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    QRgb* dst = reinterpret_cast<QRgb*>(out.scanLine(y)) + left;
    const QRgb* src = reinterpret_cast<const QRgb*>(upper.constScanLine(y)) + left;
    for (int x = 0; x < width; ++x) {
      const QRgb s = src[x];
      dst[x] = (s & 0xFFFFFF) != mask ? s : dst[x];
    }
  }
  return out;
}

QRect ImageList::OverlayArea(const ImageRef& first, const ImageRef& second) const {
  const int lowerIndex = IndexOf(first), upperIndex = IndexOf(second);
  const QRgb mask = MaskColor.rgb() & 0xFFFFFF;
  const auto key = std::make_tuple(lowerIndex, upperIndex, mask);
  if (const auto it = areas_.find(key); it != areas_.end()) return it->second;
  const QImage& lower = entries_[lowerIndex].picture;
  const QImage& upper = entries_[upperIndex].picture;
  int left = lower.width(), right = -1, top = -1, bottom = -1;
  for (int y = 0; y < lower.height(); ++y) {
    const QRgb* a = reinterpret_cast<const QRgb*>(lower.constScanLine(y));
    const QRgb* b = reinterpret_cast<const QRgb*>(upper.constScanLine(y));
    for (int x = 0; x < lower.width(); ++x) {
      if ((b[x] & 0xFFFFFF) == mask || b[x] == a[x]) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      if (top < 0) top = y;
      bottom = y;
    }
  }
  const QRect area = right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
  areas_.emplace(key, area);
  return area;
}

}  // namespace vexa::qt
