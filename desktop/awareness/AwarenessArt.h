// The drawn parts of the awareness windows: their backgrounds with the
// labels, the caption pictures of their picture buttons, the strength
// sliders' rail and thumb and the randomiser's four animation frames. All
// of it is painted here; the windows ship no picture files.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QSize>
#include <QString>

#include <array>
#include <functional>

class QPainter;
class QWidget;

// Places a control by its designed twips, converted at the screen's twips
// per pixel (the load rescale then keeps the designed pixels on any
// density).
void PlaceTwips(QWidget* w, int x, int y, int width, int height);
// The size in pixels that a control of these twips shows after the load
// rescale, on any density: the pictures drawn for it take this size.
inline QSize DesignPixels(int widthTwips, int heightTwips) { return {widthTwips / 15, heightTwips / 15}; }

// The colours the awareness windows share.
inline const QColor kAwareTop(58, 28, 92);
inline const QColor kAwareBottom(24, 14, 52);
inline const QColor kAwareInk(236, 226, 255);
inline const QColor kAwareAccent(214, 92, 170);
inline const QColor kAwareButton(112, 64, 170);

// A background of the window's size with its labels: `draw` paints on
// twips coordinates of the design, with the label font and ink set.
QPixmap AwareBackground(QSize pixels, QSize designTwips, const std::function<void(QPainter&)>& draw);
// Draws a label whose left top lies at the given twips.
void AwareLabel(QPainter& p, int x, int y, const QString& text, int sizeTwips = 165, bool bold = true);
// The twips a label drawn there takes: its line's advance and height.
QRectF AwareLabelPlace(int x, int y, const QString& text, int sizeTwips = 165, bool bold = true);
// The picture of a picture button: a rounded face with its caption.
QPixmap ButtonPicture(QSize pixels, const QString& caption, QColor face = kAwareButton);
// The strength sliders' rail for a slider `width` pixels wide, and its thumb.
QPixmap SliderRail(int width);
QPixmap SliderThumb(int height);
// The four frames of the randomiser's tick animation.
std::array<QPixmap, 4> CrunchFrames(QSize pixels);
