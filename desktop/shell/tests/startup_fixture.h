// Set-up of the start window, intro, settings and start-up tests: the window
// fixture of the shell tests without the names it gives, a recording engine
// in the engine's place, no start picture value in the registry, and
// helpers to write data files.
#pragma once

#include <QFile>

#include "app/Splash.h"
#include "app/StartUp.h"
#include "base/cp1252.h"
#include "base/registry/registry.h"
#include "common/helpers.h"
#include "conversation/FirstGreeting.h"
#include "conversation/LoadRunApps.h"
#include "head3d/FullScreenSettings.h"
#include "mainwindow_fixture.h"
#include "personality/PersonalityFiles.h"
#include "personality/ZNet.h"
#include "qt/paths.h"
#include "recording_engine.h"
#include "state/AnimationState.h"
#include "state/MagicBallState.h"
#include "state/SettingsState.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class StartUpTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // No names and no speaker, as before the settings file is read (the
    // window fixture gives the companion and the user theirs), and no word
    // network of a personality.
    PersonalityName.clear();
    UserName.clear();
    BotsName.clear();
    CurrentSpeaker.clear();
    ZNetText.clear();
    vexa::registry::DeleteValue(vexa::registry::Root::LocalMachine, kSplashRegistryKey, "Splash");
    engineBefore_ = SetStartUpEngine(&engine);
  }

  void TearDown() override {
    SetStartUpEngine(engineBefore_);
    WindowTest::TearDown();
  }

 public:
  // Writes a data file as the system stores it (CP-1252).
  static void WriteData(const QString& relative, const QString& text) {
    const QString path = AppFile(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    const std::string bytes = vexa::Utf16ToCp1252(text.toStdU16String());
    f.write(bytes.data(), qint64(bytes.size()));
  }

 protected:
  // The shipped pictures, for the windows that are drawn from them.
  void ProvisionPictures() {
    const QString shipped = QStringLiteral(VEXA_BINARY_DIR "/shipped");
    ASSERT_TRUE(QDir(shipped + "/Images/Splash").exists()) << "the build assembles the shipped tree";
    vexa::qt::ProvisionDataFolder(shipped, appPath);
  }

  RecordingEngine engine;

 private:
  IZUQAiEngine* engineBefore_ = nullptr;
};
