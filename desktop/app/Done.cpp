/*
 * Paints a small fixed-size window from a picture file, or a gradient with the word DONE! when
 * that file cannot be loaded, and hides it on any mouse press.
 */
#include "app/Done.h"

#include <QPainter>

#include "common/Windows.h"
#include "common/shellhelpers.h"
#include "qt/forms.h"

Done::Done() {
  setObjectName(QStringLiteral("Done"));
  setWindowTitle(QStringLiteral("DONE!"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  DesignSize(this, 2325, 1065);
  Form_Load();
}

void Done::Form_Load() {
  vexa::qt::RescaleFixedToScreen(this);
  vexa::qt::CentreOnScreen(this);
}

void Done::Form_Click() { hide(); }

void Done::mousePressEvent(QMouseEvent*) { Form_Click(); }

void Done::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Tried only while the pixmap is null: once loaded it is kept for later paints, and after a
  // failed load the next paint tries the file again.
  if (picture_.isNull()) picture_.load(AppFile(QStringLiteral("Images\\Done.png")));
  if (!picture_.isNull()) {
    p.drawPixmap(rect(), picture_);
    return;
  }
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, height());
  g.setColorAt(0, QColor(250, 236, 255));
  g.setColorAt(1, QColor(214, 190, 240));
  p.fillRect(rect(), g);
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setBold(true);
  // A third of the height, but at least 10 pixels.
  f.setPixelSize(std::max(10, height() / 3));
  p.setFont(f);
  p.setPen(QColor(90, 30, 120));
  p.drawText(rect(), Qt::AlignCenter, QStringLiteral("DONE!"));
}
