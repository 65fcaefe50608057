// The host hooks of events.h: they show the engine's boxes through the
// dialog service, so they live with the widgets, apart from the event loop.
#include "base/cp1252.h"
#include "base/hooks.h"
#include "qt/dialogs.h"
#include "qt/events.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QString>
#include <QThread>

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace vexa::qt {
namespace {

bool OnGuiThread() {
  auto* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

QString FromCp1252(const std::string& s) { return QString::fromStdU16String(vexa::Cp1252ToUtf16(s)); }

// The Qt logging category of a hook's category name, made on first use and
// kept for the process (Qt keeps the name's address). Warnings are on by
// default.
const QLoggingCategory& WarningCategory(const char* name) {
  static std::mutex mutex;
  static auto* categories = new std::map<std::string, std::unique_ptr<QLoggingCategory>>;
  std::lock_guard lock(mutex);
  auto& category = (*categories)[name];
  if (!category) {
    const auto& key = categories->find(name)->first;
    category = std::make_unique<QLoggingCategory>(key.c_str(), QtWarningMsg);
  }
  return *category;
}

}  // namespace

void InstallQtHostHooks() {
  vexa::SetWarningLog([](const char* category, const std::string& text) {
    qCWarning(WarningCategory(category)).noquote() << FromCp1252(text);
  });
  vexa::SetMessagePump([] { DoEvents(); });
  vexa::SetMessageBoxPresenter([](const std::string& caption, const std::string& text, int flags) {
    const QString qtext = FromCp1252(text), qcaption = FromCp1252(caption);
    if (OnGuiThread()) return Dialogs().MessageBox(nullptr, qtext, qcaption, flags);
    // An engine worker thread (callback mode): the box belongs to the UI
    // thread, and the worker waits for its answer as it would on Windows.
    auto* app = QCoreApplication::instance();
    if (!app) {
      std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
      return vexa::kIdOk;
    }
    int answer = vexa::kIdOk;
    QMetaObject::invokeMethod(
        app, [&] { answer = Dialogs().MessageBox(nullptr, qtext, qcaption, flags); }, Qt::BlockingQueuedConnection);
    return answer;
  });
}

void RemoveQtHostHooks() {
  vexa::SetWarningLog(nullptr);
  vexa::SetMessagePump(nullptr);
  vexa::SetMessageBoxPresenter(nullptr);
}

}  // namespace vexa::qt
