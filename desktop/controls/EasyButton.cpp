/*
 * Draws a push button into an off-screen pixmap and turns mouse, key and shortcut input into
 * signals. PaintFace paints one of three faces into surface_ and records it in drawState_;
 * paintEvent merely copies the pixmap. Mouse events set overMask_ and heldButton_, and a move onto
 * the hit area starts Timer1, whose ticks choose the face from those two fields and the cursor
 * position. Mouse clicks and the access key meet in ClickAndSound. ReadProperties and
 * WriteProperties carry the settings to and from a map.
 */
#include "controls/EasyButton.h"

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QShortcut>
#include <QTemporaryFile>

#include "controls/ControlColours.h"
#include "qt/dialogs.h"
#include "qt/sound.h"

namespace {

// Whole pixels of the control: halves to the even neighbour.
int Nearest(double v) { return int(std::nearbyint(v)); }

// Shared by the buttons of the program; while it is empty, Timer1_Timer reads the real cursor.
EasyButton::CursorSource& Cursor() {
  static EasyButton::CursorSource source;
  return source;
}

// DrawText's alignment flags.
constexpr int kDtCenter = 1, kDtRight = 2, kDtVCenter = 4, kDtBottom = 8;

// Centre wins over right, and a missing flag means left or top: 6 is 2 + 4, right and vertically
// centred.
Qt::Alignment QtAlignment(int flags) {
  Qt::Alignment a;
  a |= (flags & kDtCenter) ? Qt::AlignHCenter : (flags & kDtRight) ? Qt::AlignRight : Qt::AlignLeft;
  a |= (flags & kDtVCenter) ? Qt::AlignVCenter : (flags & kDtBottom) ? Qt::AlignBottom : Qt::AlignTop;
  return a;
}

short ButtonCode(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
  }
}

// Sums the buttons held, so left and right together give 3, where ButtonCode names the single
// button that caused an event.
short HeldCode(Qt::MouseButtons held) {
  short code = 0;
  if (held & Qt::LeftButton) code |= 1;
  if (held & Qt::RightButton) code |= 2;
  if (held & Qt::MiddleButton) code |= 4;
  return code;
}

short ShiftCode(Qt::KeyboardModifiers m) {
  short code = 0;
  if (m & Qt::ShiftModifier) code |= 1;
  if (m & Qt::ControlModifier) code |= 2;
  if (m & Qt::AltModifier) code |= 4;
  return code;
}

// The key codes the holders know: letters, digits and the usual keys.
short KeyCode(int key) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    default: break;
  }
  // F1 gives 112 and F12 gives 123.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return short(112 + key - Qt::Key_F1);
  // Qt numbers digits and capital letters by their character codes, so these pass through
  // unchanged: Key_A is 65.
  if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) return short(key);
  return 0;
}

Qt::CursorShape CursorShape(short code) {
  switch (code) {
    case 2: return Qt::CrossCursor;
    case 3: return Qt::IBeamCursor;
    case 5: return Qt::SizeAllCursor;
    case 6: return Qt::SizeBDiagCursor;
    case 7: return Qt::SizeVerCursor;
    case 8: return Qt::SizeFDiagCursor;
    case 9: return Qt::SizeHorCursor;
    case 10: return Qt::UpArrowCursor;
    case 11: return Qt::WaitCursor;
    case 12: return Qt::ForbiddenCursor;
    case 13: return Qt::BusyCursor;
    case 14: return Qt::WhatsThisCursor;
    case 99: return Qt::BitmapCursor;
    default: return Qt::ArrowCursor;
  }
}

// The built-in click: 8 kHz, 8-bit stereo, ten frames.
QByteArray BuiltInClick() {
  QByteArray b;
  auto text = [&](const char* s) { b.append(s, 4); };
  // RIFF numbers are stored with the low byte first, whatever the byte order of the machine.
  auto u32 = [&](quint32 v) {
    for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF));
  };
  auto u16 = [&](quint16 v) {
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
  };
  text("RIFF");
  // Bytes that follow this field: 4 for "WAVE", 26 for the format chunk, 12 for "fact" and 28 for
  // "data", 70 in all. It must be changed along with any chunk below.
  u32(70);
  text("WAVE");
  text("fmt ");
  u32(18);
  u16(1);      // PCM
  u16(2);      // channels
  u32(8000);   // samples per second
  u32(16000);  // average bytes per second
  u16(2);      // block align
  u16(8);      // bits per sample
  u16(0);      // extra format bytes
  text("fact");
  u32(4);
  u32(10);
  text("data");
  u32(20);
  // Each value goes out twice, for left and right, which makes the 20 data bytes announced above.
  for (int s : {131, 169, 90, 0, 0, 81, 206, 125, 110, 90}) {
    b.append(char(s));
    b.append(char(s));
  }
  return b;
}

// Keys of the stored properties.
const QString kAlign = QStringLiteral("Align"), kCaption = QStringLiteral("Caption"), kFont = QStringLiteral("Font"),
              kBackColor = QStringLiteral("BackColor"), kForeColor = QStringLiteral("ForeColor"),
              kEnabled = QStringLiteral("Enabled"), kPicture = QStringLiteral("Picture"),
              kMouseIcon = QStringLiteral("MouseIcon"), kMousePointer = QStringLiteral("MousePointer"),
              kAccessKey = QStringLiteral("AccessKey"), kUseSound = QStringLiteral("UseSound"),
              kSoundFileName = QStringLiteral("SoundFileName");

// Defaults of the stored properties (a new button's own values differ).
constexpr int kDefaultAlign = 5;
constexpr int kDefaultUseSound = 1;
// A new button starts with 0xC0C0C0, so its colour is stored, while 0xE0E0E0 is left out of the
// map and comes back from here.
constexpr std::uint32_t kDefaultBackColor = 0xE0E0E0;
constexpr std::uint32_t kDefaultForeColor = 0;

}  // namespace

EasyButton::EasyButton(QWidget* parent) : QWidget(parent) {
  // Without tracking, moves would arrive only while a button is held, and hovering would never
  // start the timer.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  connect(&Timer1, &vexa::qt::Timer::Tick, this, &EasyButton::Timer1_Timer);
  EnsureSurface();
  DrawNormal();
}

// Defined here because the unique_ptr needs the complete QTemporaryFile to delete it.
EasyButton::~EasyButton() = default;

EasyButton::CursorSource EasyButton::SetCursorSource(CursorSource source) {
  CursorSource before = std::move(Cursor());
  Cursor() = std::move(source);
  return before;
}

int EasyButton::AlignFlags(int align) {
  // Indexed by caption place, each value a sum of the DrawText flags: place 0 is 1 + 4, centred
  // both ways, and place 8 is 2 + 8, right bottom.
  static constexpr int kFlags[] = {5, 1, 9, 4, 0, 8, 6, 2, 10};
  return align >= 0 && align <= 8 ? kFlags[align] : 0;
}

// A quarter of the strip, with halves going to the even number: 100 rows give 25, 90 rows give 22.
int EasyButton::BandHeight() const { return Nearest(stripHeight_ / 4.0); }

void EasyButton::EnsureSurface() {
  // At least one pixel each way, since a painter cannot work on an empty pixmap.
  const QSize want(std::max(1, width()), std::max(1, height()));
  if (surface_.size() == want) return;
  surface_ = QPixmap(want);
  surface_.fill(ControlColour(backColor_));
}

void EasyButton::DrawCaption(QPainter& p, int face) {
  if (caption_.trimmed().isEmpty()) return;
  // The pressed caption moves one pixel right and down, so that it seems to sink with the button.
  const QRect r = face == 2 ? QRect(1, 1, width(), height()) : QRect(0, 0, width(), height());
  p.setFont(font());
  p.setPen(isEnabled() ? ControlColour(foreColor_) : SystemColour(17));
  // "&" underlines the next character and "&&" shows one "&".
  p.drawText(r, int(QtAlignment(AlignFlags(align_))) | Qt::TextSingleLine | Qt::TextShowMnemonic, caption_);
}

// Paints the face asked for even when it is already on show; DrawHover and DrawPressed do the
// skipping. The inner block ends the painter before the update is asked for.
void EasyButton::PaintFace(int face) {
  EnsureSurface();
  {
    QPainter p(&surface_);
    if (hasPicture_) {
      const int band = BandHeight();
      // The face number selects the band: in a strip of 100 rows, face 2 is copied from row 50.
      p.drawImage(QPoint(0, 0), picture_, QRect(0, Nearest(face * stripHeight_ / 4.0), stripWidth_, band));
    } else {
      surface_.fill(ControlColour(backColor_));
      const int w = width(), h = height();
      if (face == 0) {
        p.setPen(QColor(207, 207, 207));
        // Qt's outline reaches one pixel beyond the given size, so w - 1 and h - 1 keep it on the
        // surface.
        p.drawRect(0, 0, w - 1, h - 1);
      } else {
        const QColor light = SystemColour(20), dark = SystemColour(21);
        // Light on the top and left looks raised; for the pressed face the two colours change
        // places.
        p.setPen(face == 1 ? light : dark);
        p.drawLine(0, 0, w - 1, 0);
        p.drawLine(0, 0, 0, h - 1);
        p.setPen(face == 1 ? dark : light);
        p.drawLine(0, h - 1, w, h - 1);
        p.drawLine(w - 1, 0, w - 1, h - 1);
      }
    }
    DrawCaption(p, face);
  }
  update();
  // DrawHover and DrawPressed compare with this value, which spares a repaint at each timer tick.
  drawState_ = short(face);
}

void EasyButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, surface_);
}

void EasyButton::resizeEvent(QResizeEvent*) {
  if (hasPicture_) {
    const QSize band(stripWidth_, BandHeight());
    // A button with a picture goes back to the size of its band. The comparison ends the
    // recursion, as resize raises this event again.
    if (size() != band) resize(band);
    return;
  }
  EnsureSurface();
  DrawNormal();
}

void EasyButton::changeEvent(QEvent* e) {
  // Font and enabled state are set through QWidget, not through a setter of this class, so the
  // caption is redrawn from here.
  if (e->type() == QEvent::FontChange || e->type() == QEvent::EnabledChange) Repaint();
  QWidget::changeEvent(e);
}

void EasyButton::setCaption(const QString& caption) {
  caption_ = caption;
  Repaint();
}

void EasyButton::setAlign(int align) {
  align_ = align;
  Repaint();
}

void EasyButton::setBackColor(std::uint32_t colour) {
  backColor_ = colour;
  surface_.fill(ControlColour(backColor_));
  Repaint();
}

void EasyButton::setForeColor(std::uint32_t colour) {
  foreColor_ = colour;
  Repaint();
}

void EasyButton::SetPicture(const QImage& strip) {
  picture_ = strip;
  clearMask();  // opaque until the mask band says otherwise
  if (strip.isNull()) {
    hasPicture_ = false;
    return;
  }
  // One format without alpha lets the mask tests compare plain colour values.
  picture_ = strip.convertToFormat(QImage::Format_RGB32);
  stripWidth_ = picture_.width();
  stripHeight_ = picture_.height();
  const int band = BandHeight();
  // Set before the resize, so that resizeEvent keeps the band's size and does not draw a frame.
  hasPicture_ = true;
  resize(stripWidth_, band);
  EnsureSurface();
  // The mask band is the outline: pure white falls outside the button (a
  // mono mask converts to the region of the pixels that are not white).
  const QImage mask = picture_.copy(0, 3 * band, stripWidth_, band);
  QRegion inside(QBitmap::fromImage(mask.createMaskFromColor(qRgb(255, 255, 255), Qt::MaskInColor)));
  if (inside.isEmpty())
    clearMask();
  else
    setMask(inside);
  // Band 0 shows; the face state stays as it was until it next changes.
  const short state = drawState_;
  PaintFace(0);
  drawState_ = state;
}

void EasyButton::setMouseIcon(const QPixmap& icon) {
  mouseIcon_ = icon;
  // Applies the pointer again, because code 99 shows the icon just replaced.
  setMousePointer(mousePointer_);
}

// Code 99 shows the icon held. Code 0, or 99 without an icon, drops the button's own cursor, and
// Qt then shows the parent's.
void EasyButton::setMousePointer(short code) {
  mousePointer_ = code;
  if (code == 99 && !mouseIcon_.isNull())
    setCursor(QCursor(mouseIcon_));
  else if (code == 0 || code == 99)
    unsetCursor();
  else
    setCursor(CursorShape(code));
}

void EasyButton::setAccessKey(const QString& key) {
  accessKey_ = key;
  // The old shortcut goes first, so that at most one is live and an empty key leaves none.
  delete accessShortcut_;
  accessShortcut_ = nullptr;
  if (key.isEmpty()) return;
  // Only the first character counts, and Qt's letter keys are numbered by capitals: "s" becomes
  // Alt+S.
  const QChar c = key.at(0).toUpper();
  accessShortcut_ = new QShortcut(QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(c.unicode()))), this);
  // The key works while the focus is on another control of the same window.
  accessShortcut_->setContext(Qt::WindowShortcut);
  // An access key clicks without a mask test or a face change.
  connect(accessShortcut_, &QShortcut::activated, this, &EasyButton::ClickAndSound);
}

// Dropping the file makes the next PlayClick write a new one from these bytes.
void EasyButton::HoldSound(const QByteArray& bytes) {
  soundBytes_ = bytes;
  soundFile_.reset();
}

void EasyButton::GetBytes() { HoldSound(BuiltInClick()); }

void EasyButton::setSoundFileName(const QString& name) {
  if (name.isEmpty()) {
    useSound_ = 0;
    soundFileName_.clear();
    return;
  }
  QFile f(name);
  if (!f.exists() || !f.open(QIODevice::ReadOnly)) {
    vexa::qt::MsgBox(QStringLiteral("File not found"), vexa::kMbIconError, QApplication::applicationName());
    useSound_ = 0;
    soundFileName_.clear();
    return;
  }
  soundFileName_ = name;
  // useSound_ keeps its value here, so a silent button stays silent until setUseSound is called.
  HoldSound(f.readAll());
}

void EasyButton::PlayClick() {
  // A button told to sound without a sound held stays silent.
  if (soundBytes_.isEmpty()) return;
  if (!soundFile_) {
    auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/vexa-click-XXXXXX.wav"));
    // If the sound cannot be written whole, the temporary file is dropped and the click is silent;
    // the next click tries again.
    if (!file->open() || file->write(soundBytes_) != soundBytes_.size() || !file->flush()) return;
    soundFile_ = std::move(file);
  }
  vexa::qt::PlaySound(soundFile_->fileName(), vexa::qt::kSndAsync);
}

void EasyButton::ClickAndSound() {
  // The sound comes before the signal, so it does not wait for the holder's handler to finish.
  if (useSound_ > 0) PlayClick();
  emit Click();
}

void EasyButton::mouseMoveEvent(QMouseEvent* e) {
  const QPointF p = e->position();
  if (hasPicture_) {
    // Moves the point into the mask band: with a strip of 100 rows, y = 10 looks at row 85.
    const int x = Nearest(p.x()), y = Nearest(3.0 * stripHeight_ / 4.0 + p.y());
    // A pixel that cannot be read is not on the hit area.
    overMask_ = picture_.valid(x, y) && (picture_.pixel(x, y) & 0xFFFFFF) == 0;
  } else {
    overMask_ = true;
  }
  // Only the hit area starts the timer; Timer1_Timer stops it once the mouse is gone and no left
  // press is held.
  if (overMask_ && !Timer1.Enabled()) Timer1.SetEnabled(true);
  emit MouseMove(HeldCode(e->buttons()), ShiftCode(e->modifiers()), float(p.x()), float(p.y()));
}

void EasyButton::mousePressEvent(QMouseEvent* e) {
  // No face is painted here; the next tick finds the left button held and paints the pressed one.
  heldButton_ = ButtonCode(e->button());
  const QPointF p = e->position();
  emit MouseDown(heldButton_, ShiftCode(e->modifiers()), float(p.x()), float(p.y()));
}

void EasyButton::mouseReleaseEvent(QMouseEvent* e) {
  // Must come before heldButton_ is cleared, since it asks whether a left press is ending.
  if (overMask_ && heldButton_ == 1) DrawHover();
  const short button = ButtonCode(e->button());
  heldButton_ = 0;
  const QPointF p = e->position();
  emit MouseUp(button, ShiftCode(e->modifiers()), float(p.x()), float(p.y()));
  // A click: the left button let go over the button, on its hit area.
  if (e->button() != Qt::LeftButton || !rect().contains(p.toPoint())) return;
  if (hasPicture_ && !overMask_) return;
  ClickAndSound();
}

// Qt sends this in place of the second press, so MouseDown is not raised for it, but its release
// still raises Click.
void EasyButton::mouseDoubleClickEvent(QMouseEvent*) { emit DblClick(); }

void EasyButton::keyPressEvent(QKeyEvent* e) {
  emit KeyDown(KeyCode(e->key()), ShiftCode(e->modifiers()));
  // Keys that yield no text, such as the arrows, raise KeyDown alone.
  if (!e->text().isEmpty()) emit KeyPress(short(e->text().at(0).unicode()));
}

void EasyButton::keyReleaseEvent(QKeyEvent* e) { emit KeyUp(KeyCode(e->key()), ShiftCode(e->modifiers())); }

void EasyButton::Timer1_Timer() {
  // The position is polled because the class handles no leave event, and moves stop once the mouse
  // is outside.
  const QPoint c = mapFromGlobal(Cursor() ? Cursor()() : QCursor::pos());
  mouseInside_ = c.x() >= 0 && c.x() <= width() && c.y() >= 0 && c.y() <= height();
  // overMask_ dates from the last move event, which covers a mouse resting on an outline pixel.
  if (hasPicture_ && !overMask_) mouseInside_ = false;
  if (mouseInside_) {
    if (heldButton_ == 1)
      DrawPressed();
    else
      DrawHover();
  } else if (heldButton_ == 1) {
    // A left press dragged off the button shows the hover face, and the timer runs on until the
    // release.
    DrawHover();
  } else {
    Timer1.SetEnabled(false);
    DrawNormal();
  }
}

QVariantMap EasyButton::WriteProperties() const {
  QVariantMap m;
  auto put = [&](const QString& key, const QVariant& value, const QVariant& byDefault) {
    if (value != byDefault) m.insert(key, value);
  };
  put(kCaption, caption_, QStringLiteral("Command"));
  put(kUseSound, useSound_, kDefaultUseSound);
  put(kSoundFileName, soundFileName_, QString());
  put(kAlign, align_, kDefaultAlign);
  // Picture and icon have no default to compare with, so they are stored whenever present.
  if (!picture_.isNull()) m.insert(kPicture, picture_);
  put(kBackColor, quint32(backColor_), quint32(kDefaultBackColor));
  // A font equal to the parent's is left out, and ReadProperties then takes the parent's font.
  if (!parentWidget() || font() != parentWidget()->font()) m.insert(kFont, font());
  put(kForeColor, quint32(foreColor_), quint32(kDefaultForeColor));
  if (!mouseIcon_.isNull()) m.insert(kMouseIcon, mouseIcon_);
  put(kMousePointer, int(mousePointer_), 0);
  put(kEnabled, isEnabled(), true);
  put(kAccessKey, accessKey_, QString());
  return m;
}

void EasyButton::ReadProperties(const QVariantMap& s) {
  align_ = s.value(kAlign, kDefaultAlign).toInt();
  caption_ = s.value(kCaption, QStringLiteral("Command")).toString();
  if (s.contains(kFont))
    setFont(s.value(kFont).value<QFont>());
  else if (parentWidget())
    setFont(parentWidget()->font());
  backColor_ = s.value(kBackColor, quint32(kDefaultBackColor)).toUInt();
  foreColor_ = s.value(kForeColor, quint32(kDefaultForeColor)).toUInt();
  setEnabled(s.value(kEnabled, true).toBool());
  // A missing key gives a null image, which switches back to frame drawing.
  SetPicture(s.value(kPicture).value<QImage>());
  // Assigned directly, as setMousePointer on the next line applies it.
  mouseIcon_ = s.value(kMouseIcon).value<QPixmap>();
  setMousePointer(short(s.value(kMousePointer, 0).toInt()));
  setAccessKey(s.value(kAccessKey).toString());
  // The sound fields are set directly, so loading a layout does not bring up the message box of
  // setSoundFileName.
  useSound_ = s.value(kUseSound, kDefaultUseSound).toInt();
  soundFileName_ = s.value(kSoundFileName).toString();

  if (useSound_ == 1) {
    GetBytes();
  } else if (useSound_ == 2) {
    if (soundFileName_.trimmed().isEmpty()) {
      useSound_ = 0;
    } else {
      // A file that cannot be read leaves the sound as it was; nothing is said.
      QFile f(soundFileName_);
      if (f.open(QIODevice::ReadOnly)) HoldSound(f.readAll());
    }
  }
  if (!hasPicture_)
    DrawNormal();
  else
    Repaint();
  if (isEnabled() && !caption_.trimmed().isEmpty()) {
    const qsizetype amp = caption_.indexOf(QLatin1Char('&'));
    // The letter marked in the caption overrides the stored access key: "&Save" gives S, and a
    // lone "&" at the end clears the key. A caption without "&" leaves the stored key in force.
    if (amp >= 0) setAccessKey(amp + 1 < caption_.size() ? QString(caption_.at(amp + 1)) : QString());
  }
}
