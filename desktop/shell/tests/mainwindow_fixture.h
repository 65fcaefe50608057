// Shared set-up of the window tests: on top of the program's globals at
// their start values (as every desktop test has them), a virtual clock,
// recorded dialogs, a recorded program end, a data folder of its own, and
// every window unloaded afterwards.
#pragma once

#include <dlfcn.h>

#include <QDir>
#include <QPointer>

#include <gtest/gtest.h>

#include "activities/Calendar.h"
#include "app/MainMenus.h"
#include "base/com/com.h"
#include "common/shellhelpers.h"
#include "qt/clock.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "qt/testing/qt_test_app.h"
#include "shell/MainInterface.h"
#include "state/AppFlags.h"
#include "state/ConversationState.h"
#include "state/PersonalityState.h"
#include "state/SpeechState.h"
#include "state/View3DState.h"
#include "state/tests/desktop_test.h"

// Registers the built engine library for the test's user, as `./vexa run`
// does for the program, so that ChatEngine() creates the real engine.
inline bool RegisterBuiltEngine() {
  static const bool ok = [] {
    void* lib = dlopen(VEXA_BINARY_DIR "/lib/libZUQAi.so", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return false;
    auto install = reinterpret_cast<DllInstallFn>(dlsym(lib, "DllInstall"));
    return install && install(1, u"user") == S_OK;
  }();
  return ok;
}

class WindowTest : public DesktopTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(RegisterBuiltEngine());
    // The companion's name as her personality gives it; the user's until told.
    BotsName = QStringLiteral("Vexa");
    UserName = QStringLiteral("User");
    SpeechOff = true;  // tests that speak switch it on
    PersonalityName = QStringLiteral("Vexa");
    endHookBefore_ = SetEndProgramHook([this] { ++programEnds; });

    appPath = AppPathOrDefault();
    QDir(appPath).removeRecursively();
    for (const char* sub : {"Data", "Personalities", "Docs", "Images"}) QDir().mkpath(appPath + sub);
  }

  void TearDown() override {
    MainMenus::SetPopupHook({});
    SetEndProgramHook(std::move(endHookBefore_));
    for (QWidget* w : vexa::qt::FormRegistry::Loaded()) delete w;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // A file under the data folder, read whole as CP-1252 text.
  static QString ReadData(const QString& relative) {
    QFile f(AppFile(relative));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<missing>");
    return QString::fromLatin1(f.readAll());
  }
  static bool DataExists(const QString& relative) { return QFile::exists(AppFile(relative)); }

  vexa::qt::VirtualClock clock;
  vexa::qt::DialogRecorder dialogs;
  int programEnds = 0;
  QString appPath;

 private:
  std::function<void()> endHookBefore_;
};
