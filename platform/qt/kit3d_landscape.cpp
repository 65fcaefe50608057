/*
 * Decodes DirectDraw surfaces and other pictures into QImage, builds height-picture ground, and
 * packs instance matrices for mesh copies. LoadPicture and PictureSize look at a file's first four
 * bytes and send surfaces down the code here, everything else to QImageReader. ReadDds checks the
 * header and the data length before it touches pixels, then either hands compressed data to
 * DecodeBlocks or unpacks each pixel through its channel masks. Failures in reading come back as
 * null images or invalid sizes, with a reason only from ReadDds.
 */
#include "qt/kit3d_landscape.h"

#include <QFile>
#include <QImageReader>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/euler_angles.hpp>

#include <algorithm>
#include <cstring>

namespace vexa::qt::kit3d {

namespace {

constexpr int kMaxSide = 16384;
constexpr qint64 kMaxDdsBytes = 64 << 20;

constexpr quint32 kFourCC = 0x4;
constexpr quint32 kRgb = 0x40;
constexpr quint32 kLuminance = 0x20000;
constexpr quint32 kAlphaPixels = 0x1;

quint32 Le32(const uchar* p) { return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24; }
quint16 Le16(const uchar* p) { return quint16(p[0] | p[1] << 8); }
// Packs four letters with the first in the lowest byte, the same order Le32 reads, so the result
// compares directly with a header field. The array length of 5 is four letters plus the
// terminator.
constexpr quint32 Code(const char (&s)[5]) {
  return quint32(uchar(s[0])) | quint32(uchar(s[1])) << 8 | quint32(uchar(s[2])) << 16 | quint32(uchar(s[3])) << 24;
}

QImage Fail(QString* error, const char* why) {
  if (error) *error = QString::fromLatin1(why);
  return {};
}

// One channel picked out by its bit mask and stretched to 0..255.
int Channel(quint32 pixel, quint32 mask) {
  // A zero mask has no set bit, so the shift loop below would never end properly without this
  // return.
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  // The largest value the channel can hold. With mask 0xF800 the shift is 11 and max is 31, so a
  // stored 16 becomes 16 * 255 / 31 = 131.
  const quint32 max = mask >> shift;
  return int(((pixel & mask) >> shift) * 255 / max);
}

QRgb From565(quint16 c) {
  const int r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
  return qRgb(r * 255 / 31, g * 255 / 63, b * 255 / 31);
}

// Weighted average, rounded down and always opaque: reds 255 and 0 give 170 with weights 2 and 1,
// and 85 with 1 and 2.
QRgb Mix(QRgb a, QRgb b, int wa, int wb) {
  const int w = wa + wb;
  return qRgba((qRed(a) * wa + qRed(b) * wb) / w, (qGreen(a) * wa + qGreen(b) * wb) / w,
               (qBlue(a) * wa + qBlue(b) * wb) / w, 255);
}

// The four colours of a colour block; `threeColour` allows DXT1's mode with
// a transparent fourth entry.
void BlockColours(const uchar* p, bool threeColour, QRgb out[4]) {
  const quint16 c0 = Le16(p), c1 = Le16(p + 2);
  out[0] = From565(c0);
  out[1] = From565(c1);
  // The order of the two stored values selects the mode, so the raw 16-bit numbers are compared,
  // not the expanded colours. DXT3 and DXT5 pass false and get four opaque colours whatever the
  // order.
  if (c0 > c1 || !threeColour) {
    out[2] = Mix(out[0], out[1], 2, 1);
    out[3] = Mix(out[0], out[1], 1, 2);
  } else {
    out[2] = Mix(out[0], out[1], 1, 1);
    out[3] = qRgba(0, 0, 0, 0);
  }
}

// Expects `data` to hold every block and `image` to be width by height already; ReadDds ensures
// both. Blocks lie row by row and sides round up, so a picture 5 pixels wide has 2 blocks across.
void DecodeBlocks(const uchar* data, int width, int height, quint32 format, QImage& image) {
  const int blockBytes = format == Code("DXT1") ? 8 : 16;
  const int bw = (width + 3) / 4, bh = (height + 3) / 4;
  for (int by = 0; by < bh; ++by)
    for (int bx = 0; bx < bw; ++bx) {
      const uchar* block = data + (size_t(by) * size_t(bw) + size_t(bx)) * size_t(blockBytes);
      int alpha[16];
      std::fill(alpha, alpha + 16, 255);
      const uchar* colour = block;
      if (format == Code("DXT3")) {
        // Two 4-bit alphas a byte, low half first; 17 stretches 15 to exactly 255.
        for (int i = 0; i < 16; ++i) alpha[i] = ((block[i / 2] >> ((i % 2) * 4)) & 15) * 17;
        colour = block + 8;
      } else if (format == Code("DXT5")) {
        const int a0 = block[0], a1 = block[1];
        int table[8] = {a0, a1};
        // The order of the end values selects the table. With 210 and 0, six steps lie between
        // them, the first being 6 * 210 / 7 = 180. With 0 and 100, four steps (20, 40, 60, 80)
        // leave room for fixed 0 and 255.
        if (a0 > a1) {
          for (int i = 1; i < 7; ++i) table[i + 1] = ((7 - i) * a0 + i * a1) / 7;
        } else {
          for (int i = 1; i < 5; ++i) table[i + 1] = ((5 - i) * a0 + i * a1) / 5;
          table[6] = 0;
          table[7] = 255;
        }
        // Sixteen 3-bit indices fill 48 bits and some straddle bytes (pixel 2 uses bits 6 to 8),
        // so all six bytes are joined before any is picked out.
        quint64 bits = 0;
        for (int i = 0; i < 6; ++i) bits |= quint64(block[2 + i]) << (8 * i);
        for (int i = 0; i < 16; ++i) alpha[i] = table[(bits >> (3 * i)) & 7];
        colour = block + 8;
      }
      QRgb colours[4];
      BlockColours(colour, format == Code("DXT1"), colours);
      const quint32 indices = Le32(colour + 4);
      for (int i = 0; i < 16; ++i) {
        const int x = bx * 4 + i % 4, y = by * 4 + i / 4;
        // Blocks at the right and bottom edges may reach past the picture; those pixels are
        // dropped.
        if (x >= width || y >= height) continue;
        const QRgb c = colours[(indices >> (2 * i)) & 3];
        // The smaller alpha serves all formats: DXT1 keeps 255 in `alpha`, so its transparent
        // entry wins, while DXT3 and DXT5 colours are opaque, so the block's alpha wins.
        image.setPixel(x, y, qRgba(qRed(c), qGreen(c), qBlue(c), std::min(qAlpha(c), alpha[i])));
      }
    }
}

}  // namespace

QImage ReadDds(const QByteArray& bytes, QString* error) {
  if (bytes.size() < 128 || !bytes.startsWith("DDS ")) return Fail(error, "not a DirectDraw surface");
  // Points past the four-byte magic, so the offsets below are 4 less than those from the start of
  // the file.
  const auto* h = reinterpret_cast<const uchar*>(bytes.constData()) + 4;
  if (Le32(h) != 124 || Le32(h + 72) != 32) return Fail(error, "bad header size");
  const quint32 height = Le32(h + 8), width = Le32(h + 12);
  if (!width || !height || width > kMaxSide || height > kMaxSide) return Fail(error, "bad picture size");
  const quint32 flags = Le32(h + 76), fourCC = Le32(h + 80), bits = Le32(h + 84);
  const quint32 rMask = Le32(h + 88), gMask = Le32(h + 92), bMask = Le32(h + 96), aMask = Le32(h + 100);
  const auto* data = reinterpret_cast<const uchar*>(bytes.constData()) + 128;
  const qint64 available = bytes.size() - 128;
  QImage image(int(width), int(height), QImage::Format_ARGB32);
  if (image.isNull()) return Fail(error, "out of memory");
  if (flags & kFourCC) {
    if (fourCC != Code("DXT1") && fourCC != Code("DXT3") && fourCC != Code("DXT5"))
      return Fail(error, "unsupported compression");
    // Counts partial blocks as whole ones: a 5 by 5 DXT1 picture needs 4 blocks, or 32 bytes.
    const qint64 blocks = qint64((width + 3) / 4) * qint64((height + 3) / 4);
    if (available < blocks * (fourCC == Code("DXT1") ? 8 : 16)) return Fail(error, "picture data cut short");
    DecodeBlocks(data, int(width), int(height), fourCC, image);
    return image;
  }
  if (!(flags & (kRgb | kLuminance)) || (bits != 8 && bits != 16 && bits != 24 && bits != 32))
    return Fail(error, "unsupported pixel format");
  // Rows are taken as packed without padding, so 5 pixels of 24 bits take 15 bytes.
  const qint64 pitch = qint64(width) * (bits / 8);
  if (available < pitch * height) return Fail(error, "picture data cut short");
  // Both the flag and a mask are needed; otherwise pixels are written opaque, since Channel would
  // answer 0 for an empty mask and make them transparent.
  const bool hasAlpha = (flags & kAlphaPixels) && aMask;
  for (quint32 y = 0; y < height; ++y) {
    const uchar* row = data + qint64(y) * pitch;
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
    for (quint32 x = 0; x < width; ++x) {
      quint32 pixel = 0;
      std::memcpy(&pixel, row + x * (bits / 8), bits / 8);  // little-endian bytes, as the file stores them
      const int r = Channel(pixel, rMask);
      // Luminance has its single value under the red mask, and it is copied to all three colours.
      if (flags & kLuminance) {
        out[x] = qRgba(r, r, r, hasAlpha ? Channel(pixel, aMask) : 255);
      } else {
        out[x] = qRgba(r, Channel(pixel, gMask), Channel(pixel, bMask), hasAlpha ? Channel(pixel, aMask) : 255);
      }
    }
  }
  return image;
}

QImage LoadDds(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxDdsBytes) return {};
  return ReadDds(f.read(kMaxDdsBytes));
}

namespace {
bool LooksLikeDds(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) && f.read(4) == "DDS ";
}
}  // namespace

QImage LoadPicture(const QString& path) {
  if (LooksLikeDds(path)) return LoadDds(path);
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  const QSize size = reader.size();
  // Checked from the header size, before read() decodes the pixels.
  if (size.isValid() && (size.width() > kMaxSide || size.height() > kMaxSide)) return {};
  return reader.read();
}

QSize PictureSize(const QString& path) {
  if (LooksLikeDds(path)) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray head = f.read(128);
    if (head.size() < 128) return {};
    const auto* h = reinterpret_cast<const uchar*>(head.constData()) + 4;
    // Capping at one past the limit keeps an oversized picture recognisable as such while the
    // value still fits an int: 0xFFFFFFFF becomes 16385, not -1.
    return QSize(int(std::min<quint32>(Le32(h + 12), kMaxSide + 1)), int(std::min<quint32>(Le32(h + 8), kMaxSide + 1)));
  }
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  QSize size = reader.size();
  if (!size.isValid()) size = reader.read().size();  // formats that tell their size only once read
  return size;
}

bool BuildChunkedLandscape(Landscape& land, const QString& heightPicture, int chunks, Vec3 scale, Vec3 corner) {
  chunks = std::clamp(chunks, 1, 64);
  // Eight cells a chunk, up to 128 a side: enough to stand on, cheap to draw.
  const int cells = std::min(128, chunks * 8);
  const float side = 256.0f * float(chunks);
  // Runs before the position and scale are set, so a failure leaves those as they were.
  if (!land.Generate(heightPicture, cells, side * scale.x, side * scale.z, 255.0f * scale.y)) return false;
  land.SetPosition(corner.x, corner.y, corner.z);
  land.SetScale(1, 1, 1);
  return true;
}

void LandscapeCorners(const Landscape& land, Vec3& first, Vec3& last) {
  Vec3 min, max;
  land.BoundingBox(min, max);
  // Height is zeroed in the offsets, so both corners carry the y of the ground's position, not its
  // lowest or highest point.
  first = land.Position() + Vec3{min.x, 0, min.z};
  last = land.Position() + Vec3{max.x, 0, max.z};
}

std::shared_ptr<const std::vector<float>> MeshCopies::Placements() const {
  // The packed list is kept until `placements_` is cleared, so any change to `copies_` must reset
  // it or the old matrices are returned.
  if (placements_) return placements_;
  auto m = std::make_shared<std::vector<float>>();
  m->reserve(copies_.size() * 16);
  for (const Copy& c : copies_) {
    // Hidden copies take no slot, so a position in the result need not equal the index in
    // `copies_`.
    if (!c.visible) continue;
    // Applied to a point from right to left: scale, then turns about z, x and y (in degrees), then
    // the move. Each matrix adds 16 floats, column by column.
    const glm::mat4 model =
        glm::translate(glm::mat4(1), glm::vec3(c.position.x, c.position.y, c.position.z)) *
        glm::eulerAngleYXZ(glm::radians(c.rotation.y), glm::radians(c.rotation.x), glm::radians(c.rotation.z)) *
        glm::scale(glm::mat4(1), glm::vec3(c.scale.x, c.scale.y, c.scale.z));
    const float* f = glm::value_ptr(model);
    m->insert(m->end(), f, f + 16);
  }
  placements_ = std::move(m);
  return placements_;
}

}  // namespace vexa::qt::kit3d
