/*
 * Runs the colour dialog: a colour picked with the mouse from the field, the strip, the ramp or a
 * palette box goes through TakeColour, which updates the preview, the channel boxes, the ramp and
 * the hex text. A channel typed by hand takes effect on Enter through ChannelEnter instead.
 * Colours travel as one int with red in the lowest byte. The preview's colour is the one
 * ApplyColorToPart hands on, so it has to be set before each apply. OK copies the boxes into the
 * Transfer variables, applies once more and unloads the window.
 */
#include "scene3d/frmColorPicker.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "qt/dialogs.h"
#include "qt/forms.h"
#include "scene3d/ClothingRecolour.h"

using vexa::qt::TwipsToPixelsX;
using vexa::qt::TwipsToPixelsY;

namespace {

// Red 255, green 128, blue 0 packs to 255 + 256 * 128 = 33023, and Unpack gets the three back by
// shifting. QRgb keeps red in the higher byte instead, so the two kinds of int must not be mixed.
int Pack(int red, int green, int blue) { return red + 256 * green + 65536 * blue; }
QColor Unpack(int c) { return QColor(c & 255, (c >> 8) & 255, (c >> 16) & 255); }

QRect TwipsRect(int left, int top, int width, int height) {
  return QRect(TwipsToPixelsX(left), TwipsToPixelsY(top), TwipsToPixelsX(width), TwipsToPixelsY(height));
}

// The colour field: hue left to right from red round to red, full
// saturation at the top falling to grey at the bottom.
QImage ColourField() {
  QImage image(175, 186, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      // Dividing by the full width keeps the hue below 1, so the last column stops just short of
      // red instead of repeating the first.
      const QColor full = QColor::fromHsvF(float(x) / float(image.width()), 1, 1);
      // Dividing by the height less one lets the bottom row reach exactly 1, where every channel
      // has become 128: a 255 fades down to it and a 0 rises to it.
      const float t = float(y) / float(image.height() - 1);  // 0 at the top, 1 at the bottom
      const auto mix = [t](int c) { return int(std::lround(c * (1 - t) + 128 * t)); };
      image.setPixel(x, y, qRgb(mix(full.red()), mix(full.green()), mix(full.blue())));
    }
  return image;
}

// The hue strip: a spectrum inside a black border.
QImage HueStrip() {
  QImage image(200, 17, QImage::Format_RGB32);
  image.fill(Qt::black);
  // The outermost pixels stay black, so a pick that lands on the border gives black. The hue is
  // counted from the first inner column, which is pure red.
  for (int x = 1; x < image.width() - 1; ++x) {
    const QColor c = QColor::fromHsvF(float(x - 1) / float(image.width() - 2), 1, 1);
    for (int y = 1; y < image.height() - 1; ++y) image.setPixel(x, y, c.rgb());
  }
  return image;
}

// One pixel is enough for a plain box: painting stretches it over the widget, and ColourAt finds
// the same pixel for any point.
QImage OneColour(QColor colour) {
  QImage image(1, 1, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

}  // namespace

// ---------------------------------------------------------------- surface

PickSurface::PickSurface(QWidget* parent) : QWidget(parent) {}

void PickSurface::SetPicture(const QImage& picture) {
  picture_ = picture;
  update();
}

// Scales the point from widget to picture size: with a picture 175 wide shown 350 wide, x = 100
// reads column 50. The clamp is needed because a drag goes on reporting points after the mouse has
// left the widget, negative ones included. Without a picture the result is 0, the same as black.
int PickSurface::ColourAt(QPoint at) const {
  if (picture_.isNull() || width() <= 0 || height() <= 0) return 0;
  const int x = std::clamp(at.x() * picture_.width() / width(), 0, picture_.width() - 1);
  const int y = std::clamp(at.y() * picture_.height() / height(), 0, picture_.height() - 1);
  const QRgb p = picture_.pixel(x, y);
  return Pack(qRed(p), qGreen(p), qBlue(p));
}

void PickSurface::SetMark(QPoint at) {
  mark_ = at;
  marked_ = true;
  update();
}

void PickSurface::ClearMark() {
  marked_ = false;
  update();
}

void PickSurface::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(rect(), picture_);
  // The mark is kept in widget coordinates and drawn over the stretched picture, as two short
  // lines running up and left from the picked point.
  if (marked_) {
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(mark_, mark_ - QPoint(0, TwipsToPixelsY(120)));
    p.drawLine(mark_, mark_ - QPoint(TwipsToPixelsX(120), 0));
  }
}

void PickSurface::mousePressEvent(QMouseEvent* e) {
  if (onMouse) onMouse(Gesture::Press, e->button(), e->position().toPoint());
}
// A move event names no single button, so the held buttons are tested and the left one is passed
// on as the dragging button.
void PickSurface::mouseMoveEvent(QMouseEvent* e) {
  if (onMouse && (e->buttons() & Qt::LeftButton)) onMouse(Gesture::Drag, Qt::LeftButton, e->position().toPoint());
}
void PickSurface::mouseReleaseEvent(QMouseEvent* e) {
  if (onMouse) onMouse(Gesture::Release, e->button(), e->position().toPoint());
}

// ---------------------------------------------------------------- window

const char* const frmColorPicker::kPalette[45] = {
    "#FFFFFF", "#E0E0E0", "#C0C0C0", "#FFC0C0", "#FF8080", "#FF0000", "#FFE0C0", "#FFC080", "#FF8000",
    "#FFFFC0", "#FFFF80", "#FFFF00", "#C0FFC0", "#80FF80", "#00FF00", "#C0FFFF", "#80FFFF", "#00FFFF",
    "#C0C0FF", "#8080FF", "#0000FF", "#FFC0FF", "#FF80FF", "#FF00FF", "#808080", "#404040", "#000000",
    "#C00000", "#800000", "#400000", "#C04000", "#804000", "#804040", "#C0C000", "#808000", "#404000",
    "#00C000", "#008000", "#004000", "#00C0C0", "#008080", "#004040", "#0000C0", "#000080", "#000040"};

frmColorPicker::frmColorPicker() {
  setObjectName(QStringLiteral("frmColorPicker"));
  setWindowTitle(QStringLiteral("Color Picker"));
  // A fixed dialog border without close, minimise or maximise buttons, kept
  // off the taskbar.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(TwipsToPixelsX(4365), TwipsToPixelsY(5415));
  // A window manager may still offer a close button: closing there is a
  // Cancel, so the next opening starts afresh as after OK or Cancel.
  setAttribute(Qt::WA_DeleteOnClose);

  Picture1 = new PickSurface(this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Picture1->setGeometry(TwipsRect(90, 120, 2685, 2850));
  Picture1->SetPicture(ColourField());
  Picture1->onMouse = [this](auto g, auto b, QPoint at) { FieldMouse(g, b, at); };

  Picture2 = new PickSurface(this);
  Picture2->setObjectName(QStringLiteral("Picture2"));
  Picture2->setGeometry(TwipsRect(2850, 120, 230, 2850));
  Picture2->SetPicture(OneColour(Qt::white));
  Picture2->onMouse = [this](auto g, auto b, QPoint at) {
    // The ramp answers to drags only, and it changes the chosen colour without applying it to the
    // part.
    if (g == PickSurface::Gesture::Drag && b == Qt::LeftButton) TakeColour(Picture2->ColourAt(at));
  };

  Picture3 = new PickSurface(this);
  Picture3->setObjectName(QStringLiteral("Picture3"));
  Picture3->setGeometry(TwipsRect(90, 3015, 3000, 255));
  Picture3->SetPicture(HueStrip());
  Picture3->onMouse = [this](auto g, auto b, QPoint at) { StripMouse(g, b, at); };

  auto* frame = new QWidget(this);
  frame->setObjectName(QStringLiteral("Frame1"));
  frame->setGeometry(TwipsRect(90, 3375, 3015, 990));
  auto* caption = new QLabel(QStringLiteral("RGB"), frame);
  caption->move(TwipsToPixelsX(60), 0);
  const char* names[3] = {"Red", "Green", "Blue"};
  // Holding the addresses of the three members lets one loop create the boxes and fill Text1 to
  // Text3.
  QLineEdit** boxes[3] = {&Text1, &Text2, &Text3};
  for (int i = 0; i < 3; ++i) {
    auto* label = new QLabel(QLatin1String(names[i]), frame);
    label->move(TwipsToPixelsX(120 + i * 960), TwipsToPixelsY(240));
    QLineEdit* box = new QLineEdit(QStringLiteral("255"), frame);
    box->setObjectName(QStringLiteral("Text%1").arg(i + 1));
    box->setGeometry(TwipsToPixelsX(120 + i * 960), TwipsToPixelsY(480), TwipsToPixelsX(855), TwipsToPixelsY(375));
    box->installEventFilter(this);
    *boxes[i] = box;
  }

  // The caption of the preview sits in the narrow gap between the channel
  // boxes and the preview, in a small type that fits it whole: placed where
  // it is designed, the boxes above or the preview would cover it.
  auto* selected = new QLabel(QStringLiteral("Selected Color"), this);
  QFont small = selected->font();
  small.setPointSizeF(std::min(small.pointSizeF(), 8.0));
  selected->setFont(small);
  selected->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  // The frame's top, the boxes' top inside it and their height add up to 4230 twips, which leaves
  // 225 for the caption above the preview at 4455.
  const int selectedTop = TwipsToPixelsY(3375 + 480 + 375);
  selected->setGeometry(TwipsToPixelsX(90), selectedTop, selected->sizeHint().width(),
                        TwipsToPixelsY(4455) - selectedTop);

  Picture4 = new QWidget(this);
  Picture4->setObjectName(QStringLiteral("Picture4"));
  Picture4->setGeometry(TwipsRect(90, 4455, 2985, 435));
  Picture4->setAutoFillBackground(true);
  SetPreview(0xFFFFFF);

  Command1 = new QPushButton(QStringLiteral("&OK"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->move(TwipsToPixelsX(90), TwipsToPixelsY(4980));
  connect(Command1, &QPushButton::clicked, this, &frmColorPicker::OK_Click);
  Command2 = new QPushButton(QStringLiteral("&Cancel"), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  Command2->move(TwipsToPixelsX(1410), TwipsToPixelsY(4980));
  connect(Command2, &QPushButton::clicked, this, &frmColorPicker::Cancel_Click);
  Command3 = new QPushButton(QStringLiteral(">>"), this);
  Command3->setObjectName(QStringLiteral("Command3"));
  Command3->move(TwipsToPixelsX(3495), TwipsToPixelsY(6825));  // below the visible area
  connect(Command3, &QPushButton::clicked, this, &frmColorPicker::Wider_Click);

  // The decimal and hexadecimal values are kept in a container that the
  // load hides.
  auto* values = new QWidget(this);
  values->setObjectName(QStringLiteral("Picture5"));
  values->setGeometry(TwipsRect(90, 5500, 3000, 800));
  new QLabel(QStringLiteral("Long Value"), values);
  LongBox = new QLineEdit(QStringLiteral("12870716"), values);
  LongBox->move(0, TwipsToPixelsY(240));
  auto* hexLabel = new QLabel(QStringLiteral("Hex Value"), values);
  hexLabel->move(TwipsToPixelsX(1500), 0);
  HexBox = new QLineEdit(QStringLiteral("#FFFFFF"), values);
  HexBox->move(TwipsToPixelsX(1500), TwipsToPixelsY(240));
  // Hidden or not, these boxes are in use: TakeColour and HexColor write to them and OK_Click
  // reads its results from them.
  values->hide();

  const int columns[3] = {3240, 3600, 3960};
  const int rows[15] = {60, 420, 780, 1140, 1500, 1860, 2220, 2580, 2895, 3255, 3615, 3975, 4335, 4695, 5055};
  // Three boxes to a row: i = 4 gives column 4 % 3 = 1 and row 4 / 3 = 1, so "#FF8080" lies at
  // 3600, 420 and is named Palette5.
  for (int i = 0; i < 45; ++i) {
    auto* box = new PickSurface(this);
    box->setObjectName(QStringLiteral("Palette%1").arg(i + 1));
    box->setGeometry(TwipsRect(columns[i % 3], rows[i / 3], 255, 255));
    box->SetPicture(OneColour(QColor(QLatin1String(kPalette[i]))));
    box->onMouse = [this, box](PickSurface::Gesture g, Qt::MouseButton b, QPoint) {
      // A press takes the colour and applies it at once; a drag only takes it again, and a release
      // has nothing left to do.
      if (b != Qt::LeftButton || g == PickSurface::Gesture::Release) return;
      Picture1->ClearMark();
      TakeColour(box->ColourAt({0, 0}));
      if (g == PickSurface::Gesture::Press) ApplyColorToPart();
    };
    Palette.push_back(box);
  }
  vexa::qt::CentreOnScreen(this);
}

void frmColorPicker::SetPreview(int colour) {
  preview_ = colour;
  QPalette p = Picture4->palette();
  p.setColor(QPalette::Window, Unpack(colour));
  Picture4->setPalette(p);
}

// The order counts: RGBPicker splits value_ into the channel boxes, and HexColor then builds its
// text from those boxes, so it has to come last.
void frmColorPicker::TakeColour(int colour) {
  SetPreview(colour);
  value_ = colour;
  LongBox->setText(QString::number(colour));
  RGBPicker();
  HexColor();
}

void frmColorPicker::RGBPicker() {
  const qint64 value = qint64(std::llround(value_));
  // 33023 gives 33023 & 255 = 255 for red, 33023 / 256 = 128 for green and 0 for blue.
  const int red = int(value & 255), green = int((value / 256) & 255), blue = int((value / 65536) & 255);
  Text1->setText(QString::number(red));
  Text2->setText(QString::number(green));
  Text3->setText(QString::number(blue));
  // After a mouse pick the ramp varies blue (channel 2), while red and green stay as picked.
  DrawRamp(2, red, green, blue);
}

void frmColorPicker::DrawRamp(int channel, int red, int green, int blue) {
  // Lines 13 twips apart from the top, two pixels wide; those past the
  // bar's height fall outside it.
  QImage ramp(Picture2->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  ramp.fill(Qt::white);
  QPainter p(&ramp);
  int y = 0;
  for (int i = 1; i <= 254; ++i) {
    y += 13;
    // Only the chosen channel runs through 1 to 254; the other two keep their values. Step i lies
    // 13 * i twips down, so 100 is at 1300 and 219 at 2847, just inside the bar's 2850.
    const int c[3] = {channel == 0 ? i : red, channel == 1 ? i : green, channel == 2 ? i : blue};
    p.setPen(QPen(QColor(c[0], c[1], c[2]), 2));
    const int py = TwipsToPixelsY(y);
    p.drawLine(0, py, TwipsToPixelsX(245), py);
  }
  // Painting ends before the image is handed over, so no painter is still active on it when the
  // surface takes it.
  p.end();
  Picture2->SetPicture(ramp);
}

// Works from the text of the boxes, where an empty or unreadable one counts as 0. 255, 128 and 0
// give "#FF8000"; the padding turns the single "0" into "00".
void frmColorPicker::HexColor() {
  QString hex = QStringLiteral("#");
  for (const QLineEdit* box : {Text1, Text2, Text3})
    hex += QString::number(int(std::lround(box->text().toDouble())) & 255, 16)
               .toUpper()
               .rightJustified(2, QLatin1Char('0'));
  HexBox->setText(hex);
}

// The leading :: reaches the free function; without it the name would mean this method, which
// takes no argument.
void frmColorPicker::ApplyColorToPart() { ::ApplyColorToPart(preview_); }

void frmColorPicker::ChannelEnter(int channel) {
  QLineEdit* boxes[3] = {Text1, Text2, Text3};
  bool ok = false;
  const double typed = boxes[channel]->text().trimmed().toDouble(&ok);
  // Written so that "nan", which the number parser takes, fails it too.
  if (!ok || !(typed >= 0 && typed <= 255)) {
    vexa::qt::MsgBox(QStringLiteral("Number between 0 to 255 only!"), vexa::kMbOk | vexa::kMbIconInformation);
    boxes[channel]->setText(QStringLiteral("0"));
    return;
  }
  for (QLineEdit* box : boxes)
    if (box->text().isEmpty()) box->setText(QStringLiteral("0"));
  int c[3];
  // Only the box just entered has been checked, so the other two are clamped here: 300 counts as
  // 255 and letters count as 0.
  for (int i = 0; i < 3; ++i) c[i] = std::clamp(int(std::lround(boxes[i]->text().toDouble())), 0, 255);
  SetPreview(Pack(c[0], c[1], c[2]));
  // The ramp now varies the channel just typed, unlike after a mouse pick. The part itself is not
  // recoloured here; that waits for an apply, such as OK.
  DrawRamp(channel, c[0], c[1], c[2]);
  HexColor();
}

void frmColorPicker::FieldMouse(PickSurface::Gesture g, Qt::MouseButton b, QPoint at) {
  if (b != Qt::LeftButton) return;
  // A drag previews colours live and the release applies the final one, so the part is recoloured
  // once per gesture. A press does nothing yet; a plain click takes effect on its release.
  if (g == PickSurface::Gesture::Drag) {
    Picture1->ClearMark();
    TakeColour(Picture1->ColourAt(at));
  } else if (g == PickSurface::Gesture::Release) {
    TakeColour(Picture1->ColourAt(at));
    ApplyColorToPart();
    Picture1->ClearMark();
    Picture1->SetMark(at);
  }
}

void frmColorPicker::StripMouse(PickSurface::Gesture g, Qt::MouseButton b, QPoint at) {
  if (b != Qt::LeftButton || g == PickSurface::Gesture::Press) return;
  // The mark shows a point in the field, so it goes as soon as the colour comes from the strip.
  Picture1->ClearMark();
  TakeColour(Picture3->ColourAt(at));
  if (g == PickSurface::Gesture::Release) ApplyColorToPart();
}

void frmColorPicker::OK_Click() {
  LongTransfer = LongBox->text().toDouble();
  HexTransfer = HexBox->text();
  RTransfer = Text1->text().toDouble();
  GTransfer = Text2->text().toDouble();
  BTransfer = Text3->text().toDouble();
  ApplyColorToPart();
  // Unloading comes last because the window is set to delete itself on close, so no member should
  // be used after it.
  vexa::qt::FormRegistry::Unload(this);
}

void frmColorPicker::Cancel_Click() { vexa::qt::FormRegistry::Unload(this); }

void frmColorPicker::Wider_Click() {
  const int border = frameGeometry().width() - width();
  const int outer = frameGeometry().width();
  const int wide = TwipsToPixelsX(5490), narrow = TwipsToPixelsX(3315);
  // The two widths are outer ones but setFixedWidth takes the inner one, hence the border is
  // subtracted. The window opens at neither width, so the first click widens it and later ones
  // alternate.
  setFixedWidth((outer == wide ? narrow : wide) - border);
}

bool frmColorPicker::eventFilter(QObject* watched, QEvent* event) {
  QLineEdit* boxes[3] = {Text1, Text2, Text3};
  for (int i = 0; i < 3; ++i) {
    if (watched != boxes[i]) continue;
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        ChannelEnter(i);
        // Returning true swallows the key, so neither the box nor the window acts on Enter as
        // well.
        return true;
      }
    } else if (event->type() == QEvent::FocusIn) {
      QLineEdit* box = boxes[i];
      // The selection waits for the next turn of the event loop, because a mouse click that brings
      // the focus places the cursor afterwards and would undo it. With the box as context the call
      // is dropped if the box is gone by then.
      QTimer::singleShot(0, box, [box] { box->selectAll(); });
    }
  }
  return QWidget::eventFilter(watched, event);
}
