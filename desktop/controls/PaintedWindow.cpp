/*
 * Paints gradient backgrounds and button faces for small fixed-size windows and creates the
 * picture boxes that go with them. The caller's draw function works in design pixels, the same
 * measure NewHotSpot takes, so a face and its clickable box can share coordinates.
 */
#include "controls/PaintedWindow.h"

#include "common/Windows.h"

QPixmap PaintedBackground(QSize size, QSize design, QColor top, QColor bottom, QColor ink, const PaintDesign& draw) {
  QPixmap pm(size);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, size.height());
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.fillRect(pm.rect(), g);
  // Set after the gradient, which fills the real size. With a design 200 wide painted at 400, x =
  // 10 lands on 20.
  p.scale(size.width() / double(design.width()), size.height() / double(design.height()));
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(11);
  f.setBold(true);
  p.setFont(f);
  p.setPen(ink);
  draw(p);
  return pm;
}

void PaintButtonFace(QPainter& p, const QRectF& r, QColor face, const QString& caption) {
  // Keeps the caller's pen and brush for the labels drawn afterwards.
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(face);
  p.drawRoundedRect(r, 6, 6);
  p.setPen(Qt::white);
  p.drawText(r, Qt::AlignCenter, caption);
  p.restore();
}

PictureBox* NewHotSpot(QWidget* parent, const char* name, int x, int y, int w, int h) {
  auto* p = new PictureBox(parent);
  p->setObjectName(QLatin1String(name));
  p->setCursor(Qt::PointingHandCursor);
  DesignGeometry(p, x, y, w, h);
  return p;
}

PictureBox* SetUpPaintedDialog(QWidget* window, const char* name, const char* caption, QSize design) {
  window->setObjectName(QLatin1String(name));
  window->setWindowTitle(QLatin1String(caption));
  window->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint);
  // DesignSize gets 15 units per design pixel, DesignGeometry below the pixels themselves.
  DesignSize(window, design.width() * 15, design.height() * 15);
  auto* background = new PictureBox(window);
  background->setObjectName(QStringLiteral("Picture1"));
  background->setScaledContents(true);
  DesignGeometry(background, 0, 0, design.width(), design.height());
  return background;
}
