// Drawing helpers the picture generators share: a small random generator of
// our own (the same stars on every machine) and the tower's silhouette.
#pragma once

#include <QtGui/QPainterPath>

#include <cstdint>

namespace vexa::content {

class Lcg {
 public:
  explicit Lcg(std::uint32_t seed) : state_(seed) {}
  double Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return double(state_ >> 8) / double(1u << 24);
  }

 private:
  std::uint32_t state_;
};

// The tower as a tapering lattice silhouette, `w` wide at its feet and `h`
// high, standing on `base`, with the arch between its legs cut out.
inline QPainterPath TowerSilhouette(QPointF base, double w, double h, double archWidth, double archHeight) {
  QPainterPath path;
  const double x = base.x(), y = base.y();
  path.moveTo(x - w / 2, y);
  path.cubicTo(x - w * 0.30, y - h * 0.18, x - w * 0.16, y - h * 0.36, x - w * 0.10, y - h * 0.55);
  path.lineTo(x - w * 0.045, y - h * 0.86);
  path.lineTo(x - w * 0.012, y - h * 0.97);
  path.lineTo(x, y - h);
  path.lineTo(x + w * 0.012, y - h * 0.97);
  path.lineTo(x + w * 0.045, y - h * 0.86);
  path.lineTo(x + w * 0.10, y - h * 0.55);
  path.cubicTo(x + w * 0.16, y - h * 0.36, x + w * 0.30, y - h * 0.18, x + w / 2, y);
  path.lineTo(x + w * archWidth, y);
  path.cubicTo(x + w * (archWidth - 0.12), y - h * archHeight, x - w * (archWidth - 0.12), y - h * archHeight,
               x - w * archWidth, y);
  path.closeSubpath();
  return path;
}

}  // namespace vexa::content
