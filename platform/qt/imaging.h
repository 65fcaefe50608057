// Pictures held off screen: the hidden imaging control that loads, measures
// and resamples one picture at a time, and the image list that keeps a
// numbered (and optionally keyed) series of equally sized pictures and lays
// one over another through a mask colour.
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <map>
#include <tuple>
#include <variant>

namespace vexa::qt {

class ImagingControl {
 public:
  // Takes a copy of the picture.
  void SetPicture(const QImage& picture) { picture_ = picture; }
  // Loads a picture file (any format Qt reads, whatever its extension says);
  // a file that cannot be loaded leaves the previous picture and gives false.
  bool LoadFile(const QString& path);
  int Width() const { return picture_.width(); }
  int Height() const { return picture_.height(); }
  // Resamples the held picture in place to width x height pixels, smoothly.
  // `mode` is the resize mode the callers pass (2); every mode resamples the
  // same way here. Throws std::invalid_argument for an empty picture or a
  // size below one pixel.
  void Resize(int mode, int width, int height);
  const QImage& Picture() const { return picture_; }

 private:
  QImage picture_;
};

// An entry of an image list: by its number (1-based) or by its key.
using ImageRef = std::variant<int, QString>;

class ImageList {
 public:
  // Pixels of the upper picture in this colour let the lower one show
  // through in Overlay.
  QColor MaskColor{192, 192, 192};

  int Count() const { return int(entries_.size()); }
  // Removes every entry; the next picture added sets the list's size again.
  void Clear() {
    entries_.clear();
    areas_.clear();
  }
  // Inserts the picture as entry `index` (1 to Count() + 1; later entries
  // move up), with an optional key that no other entry has. The list's
  // pictures all have the size of its first one: a picture of another size
  // is resampled to it. Throws std::out_of_range for an index outside 1 to
  // Count() + 1 and std::invalid_argument for a key already in use or an
  // empty picture; nothing is added then.
  void Add(int index, const QImage& picture, const QString& key = {});
  // The entry's picture; throws std::out_of_range when there is no such
  // entry.
  const QImage& Item(const ImageRef& ref) const;
  // The entry's key (empty when it has none).
  QString Key(int index) const;
  // A new picture: `second` drawn over `first`, the pixels of `second` in
  // the mask colour transparent.
  QImage Overlay(const ImageRef& first, const ImageRef& second) const;
  // The smallest rectangle outside which Overlay(first, second) is the
  // picture of `first` itself (empty when the overlay changes no pixel).
  // Worked out once for each pair of entries and mask colour: a player
  // shows the same frames over and over.
  QRect OverlayArea(const ImageRef& first, const ImageRef& second) const;

 private:
  struct Entry {
    QImage picture;
    QString key;
  };
  int IndexOf(const ImageRef& ref) const;
  QList<Entry> entries_;
  // OverlayArea's rectangles by lower and upper entry and mask colour;
  // emptied whenever the entries change.
  mutable std::map<std::tuple<int, int, QRgb>, QRect> areas_;
};

}  // namespace vexa::qt
