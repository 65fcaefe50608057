/*
 * Keeps the drawn pixels in a QImage beside the label's pixmap and builds the window around that
 * picture box. SetSizeTwips fixes the image's size, CopyFrom paints into it and, with AutoRedraw
 * on, refreshes the label, and SaveBitmap writes it out. The form's constructor ends with
 * Form_Load, which turns AutoRedraw on.
 */
#include "head3d/FrmCapture.h"

#include <QBuffer>
#include <QPainter>

#include "base/textfile.h"

#include "common/Windows.h"
#include "qt/forms.h"

// Old pixels stay at the top left: area gained is white, area lost is cut off. Sides are at least
// 1 pixel, and the label's pixmap stays as it was until the next CopyFrom.
void CapturePicture::SetSizeTwips(double widthTwips, double heightTwips) {
  const int w = std::max(1, vexa::qt::TwipsToPixelsX(widthTwips));
  const int h = std::max(1, vexa::qt::TwipsToPixelsY(heightTwips));
  resize(w, h);
  QImage sized(w, h, QImage::Format_RGB32);
  sized.fill(Qt::white);
  if (!image_.isNull()) {
    QPainter p(&sized);
    p.drawImage(0, 0, image_);
  }
  image_ = sized;
}

void CapturePicture::CopyFrom(const QImage& source) {
  if (image_.isNull()) image_ = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
  QPainter p(&image_);
  // Source mode replaces the old pixels even where `source` is transparent, instead of blending
  // with them.
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(0, 0, source);
  p.end();
  if (AutoRedraw) setPixmap(QPixmap::fromImage(image_));
}

// Encoding goes to memory first, so a failed encoding never reaches the file write.
bool CapturePicture::SaveBitmap(const QString& path) const {
  if (image_.isNull()) return false;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  return image_.save(&buffer, "BMP") && vexa::AtomicSave(path.toStdString(), bytes.toStdString());
}

FrmCapture::FrmCapture() {
  setObjectName(QStringLiteral("FrmCapture"));
  setWindowTitle(QStringLiteral("FrmCapture"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setAttribute(Qt::WA_DeleteOnClose);
  DesignSize(this, 4155, 945);
  setFixedSize(size());
  Label1 = new QLabel(QStringLiteral("Pictures saved in:"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->adjustSize();
  Label1->move(8, 8);
  Command1 = new QPushButton(QStringLiteral("Iconize"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  DesignGeometry(Command1, 130, 30, 70, 24);
  CmdClose = new QPushButton(QStringLiteral("Exit"), this);
  CmdClose->setObjectName(QStringLiteral("CmdClose"));
  DesignGeometry(CmdClose, 204, 30, 70, 24);
  Picture1 = new CapturePicture(this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  DesignGeometry(Picture1, 8, 28, 41, 25);
  connect(Command1, &QPushButton::clicked, this, &FrmCapture::Command1_Click);
  connect(CmdClose, &QPushButton::clicked, this, &FrmCapture::CmdClose_Click);
  Form_Load();
}

void FrmCapture::Form_Load() {
  Picture1->AutoRedraw = true;
  // Minimised from the start: if it is ever shown, it shows as an icon.
  setWindowState(Qt::WindowMinimized);
}

void FrmCapture::Command1_Click() { setWindowState(Qt::WindowMinimized); }

void FrmCapture::CmdClose_Click() { vexa::qt::FormRegistry::Unload(this); }
