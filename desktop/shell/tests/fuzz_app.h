// Shared set-up of the program's fuzz harnesses: one offscreen application,
// a data folder of its own under the temporary folder, dialogs answered at
// once (first button, dialogs cancelled), and the harness's bytes taken as
// a file of the system would be (CP-1252) or written to one.
#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/cp1252.h"
#include "common/shellhelpers.h"
#include "qt/dialogs.h"

namespace vexa::fuzzing {

inline void SetUpApp() {
  static bool done = [] {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "vexa-fuzz";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    QString folder = QDir::tempPath() + QStringLiteral("/vexa-fuzz-%1/").arg(QCoreApplication::applicationPid());
    QDir(folder).removeRecursively();
    // A registry of its own: no engine is registered, so nothing the user
    // installed (or built with another sanitizer runtime) is loaded.
    qputenv("VEXA_REGISTRY_DIR", (folder + "registry").toLocal8Bit());
    for (const char* sub : {"Data", "Personalities", "Docs", "Images", "Scenes", "Skins"}) QDir().mkpath(folder + sub);
    AppPath = folder;
    // Kept apart from AppPath, which is gone by the time the clean-up runs.
    static const QString* made = new QString(folder);
    std::atexit([] { QDir(*made).removeRecursively(); });
    return true;
  }();
  (void)done;
}

// Answers every box and dialog; forgets the requests of each input.
inline vexa::qt::DialogRecorder& Dialogs() {
  static vexa::qt::DialogRecorder* recorder = new vexa::qt::DialogRecorder;
  recorder->requests.clear();
  return *recorder;
}

inline QString Text(const std::uint8_t* data, std::size_t size) {
  return QString::fromStdU16String(vexa::Cp1252ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size)));
}

// Puts the bytes as the file `relative` of the data folder ("Data\x.dat").
inline void WriteFile(const QString& relative, const std::uint8_t* data, std::size_t size) {
  const QString path = AppFile(relative);
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
  f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
}

}  // namespace vexa::fuzzing
