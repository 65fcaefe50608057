#include "qt/events.h"

#include "qt/clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace vexa::qt {
namespace {

bool OnGuiThread() {
  auto* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

}  // namespace

void DoEvents() {
  if (!OnGuiThread()) return;
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void WaitWhileHandlingEvents(int ms) {
  if (ms < 0) ms = 0;
  if (auto* clock = VirtualClock::Current()) {
    DoEvents();
    clock->Advance(ms);
    DoEvents();
    return;
  }
  if (!OnGuiThread()) {
    QThread::msleep(ms);
    return;
  }
  // A nested event loop sleeps until an event or the end of the wait arrives,
  // so a long wait costs no processor time.
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs, int stepMs) {
  if (stepMs < 1) stepMs = 1;
  const qint64 start = NowMs();
  for (;;) {
    if (done()) return true;
    if (timeoutMs >= 0 && NowMs() - start >= timeoutMs) return done();
    WaitWhileHandlingEvents(VirtualClock::Current() ? stepMs : 1);
  }
}

}  // namespace vexa::qt
