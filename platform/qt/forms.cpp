#include "qt/forms.h"
#include "qt/onscreen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vexa::qt {
namespace {

double TwipsPerPixel(bool horizontal) {
  QScreen* screen =
      qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
  if (!screen) return 15.0;
  const double dpi = horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
  return dpi > 0 ? 1440.0 / dpi : 15.0;
}

int Scaled(int v, double f) { return int(std::lround(v * f)); }

bool IsControl(const QWidget* w) {
  const QString name = w->objectName();
  return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

struct Entry {
  std::type_index type;
  QPointer<QWidget> window;
};

std::vector<Entry>& Registry() {
  static std::vector<Entry> entries;
  return entries;
}

void Prune() {
  std::erase_if(Registry(), [](const Entry& e) { return e.window.isNull(); });
}

}  // namespace

double TwipsPerPixelX() { return TwipsPerPixel(true); }
double TwipsPerPixelY() { return TwipsPerPixel(false); }
int TwipsToPixelsX(double twips) { return int(std::lround(twips / TwipsPerPixelX())); }
int TwipsToPixelsY(double twips) { return int(std::lround(twips / TwipsPerPixelY())); }

void RescaleControls(QWidget* window, double fx, double fy) {
  if (!window) return;
  const double ff = fx < fy ? fx : fy;
  const QList<QWidget*> all = window->findChildren<QWidget*>();
  std::vector<std::pair<QWidget*, QFont>> controls;
  for (QWidget* w : all)
    if (IsControl(w)) controls.emplace_back(w, w->font());
  const QSize size(Scaled(window->width(), fx), Scaled(window->height(), fy));
  // A window of fixed size (a fixed single border) keeps its fixed size, at
  // the new value: a plain resize could not change it.
  if (window->minimumSize() == window->maximumSize())
    window->setFixedSize(size);
  else
    window->resize(size);
  for (auto& [w, font] : controls) {
    const QRect g = w->geometry();
    w->setGeometry(Scaled(g.x(), fx), Scaled(g.y(), fy), Scaled(g.width(), fx), Scaled(g.height(), fy));
    if (ff == 1.0) continue;
    if (font.pointSizeF() > 0)
      font.setPointSizeF(font.pointSizeF() * ff);
    else if (font.pixelSize() > 0)
      font.setPixelSize(std::max(1, Scaled(font.pixelSize(), ff)));
    w->setFont(font);
  }
}

void RescaleToScreen(QWidget* window) { RescaleControls(window, TwipsPerPixelX() / 15.0, TwipsPerPixelY() / 15.0); }

void RescaleFixedToScreen(QWidget* window) {
  RescaleToScreen(window);
  window->setFixedSize(window->size());
}

void CentreOnScreen(QWidget* window) {
  if (QScreen* screen = QGuiApplication::primaryScreen())
    window->move(screen->availableGeometry().center() - window->rect().center());
}

namespace {

// The frame a window manager puts round a window is known only once the
// window is shown: before that, the margins of another shown window of the
// program with a frame stand in for it (a window placed by its inner size
// alone came out by the width of its border past the edge).
QMargins FrameMargins(const QWidget* window) {
  const QRect frame = window->frameGeometry(), inner = window->geometry();
  if (window->isVisible() && frame != inner)
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
  if (window->windowFlags() & Qt::FramelessWindowHint) return {};
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other == window || !other->isVisible() || (other->windowFlags() & Qt::FramelessWindowHint)) continue;
    const QRect f = other->frameGeometry(), g = other->geometry();
    if (f != g) return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
  }
  return {};
}

class PlaceOnScreenWhenShown : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      QPointer<QWidget> w = static_cast<QWidget*>(watched);
      KeepWhollyOnScreen(w);
      // Once more when the window manager has framed it.
      for (const int ms : {0, 150}) QTimer::singleShot(ms, w, [w] { KeepWhollyOnScreen(w); });
    }
    return false;
  }
};

}  // namespace

void KeepWhollyOnScreen(QWidget* window) {
  const QScreen* s = window ? window->screen() : nullptr;
  if (!s) return;
  const QRect room = s->availableGeometry();
  const QRect frame = window->geometry().marginsAdded(FrameMargins(window));
  // The frame's top left corner is what a move places.
  QPoint at = frame.topLeft();
  if (frame.right() > room.right()) at.rx() -= frame.right() - room.right();
  if (frame.bottom() > room.bottom()) at.ry() -= frame.bottom() - room.bottom();
  // Never past the left or upper edge: there are the title bar and its
  // close box, also of a window larger than the screen.
  at.rx() = std::max(at.x(), room.left());
  at.ry() = std::max(at.y(), room.top());
  if (at != frame.topLeft()) window->move(window->pos() + (at - frame.topLeft()));
}

void KeepWhollyOnScreenWhenShown(QWidget* window) {
  if (window) window->installEventFilter(new PlaceOnScreenWhenShown(window));
}

QList<QWidget*> FormRegistry::Loaded() {
  Prune();
  QList<QWidget*> out;
  for (const Entry& e : Registry()) out << e.window.data();
  return out;
}

bool FormRegistry::Unload(QWidget* window) {
  if (!window) return true;
  QCloseEvent ev;
  QCoreApplication::sendEvent(window, &ev);
  if (!ev.isAccepted()) return false;
  window->hide();
  std::erase_if(Registry(), [window](const Entry& e) { return e.window == window; });
  window->deleteLater();
  return true;
}

QWidget* FormRegistry::Find(std::type_index type) {
  Prune();
  for (const Entry& e : Registry())
    if (e.type == type) return e.window.data();
  return nullptr;
}

void FormRegistry::Add(std::type_index type, QWidget* window) { Registry().push_back({type, window}); }

}  // namespace vexa::qt
