#include "qt/forms.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vexa::qt {
namespace {

double TwipsPerPixel(bool horizontal) {
  QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                        ? QGuiApplication::primaryScreen()
                        : nullptr;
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
  if (window->minimumSize() == window->maximumSize()) window->setFixedSize(size);
  else window->resize(size);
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

void KeepWhollyOnScreen(QWidget* window) {
  const QScreen* s = window ? window->screen() : nullptr;
  if (!s) return;
  const QRect room = s->availableGeometry();
  const QRect frame = window->frameGeometry();
  QPoint to = window->pos();
  if (frame.right() > room.right())
    to.rx() -= std::min(frame.right() - room.right(), frame.left() - room.left());
  if (frame.bottom() > room.bottom())
    to.ry() -= std::min(frame.bottom() - room.bottom(), frame.top() - room.top());
  if (to != window->pos()) window->move(to);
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
