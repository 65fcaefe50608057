/*
 * Maps a source file's path to a logging category through one static table. Both public lookups
 * run the same search: one takes the category of the row found, the other the place in the path
 * where the folder begins. That second result points into the caller's string and lives only as
 * long as it does.
 */
#include "common/SubsystemLog.h"

#include <cstring>

namespace {

struct Subsystem {
  const char* folder;  // "/scenes/"
  QLoggingCategory category;
};

Subsystem* Subsystems(std::size_t& count) {
  // Built on the first call and kept until the program ends, so the category references handed out
  // stay valid.
  static Subsystem table[] = {
      {"/shell/", QLoggingCategory("vexa.shell", QtWarningMsg)},
      {"/conversation/", QLoggingCategory("vexa.conversation", QtWarningMsg)},
      {"/scenes/", QLoggingCategory("vexa.scenes", QtWarningMsg)},
      {"/speech/", QLoggingCategory("vexa.speech", QtWarningMsg)},
      {"/skins/", QLoggingCategory("vexa.skins", QtWarningMsg)},
      {"/controls/", QLoggingCategory("vexa.controls", QtWarningMsg)},
      {"/personality/", QLoggingCategory("vexa.personality", QtWarningMsg)},
      {"/awareness/", QLoggingCategory("vexa.awareness", QtWarningMsg)},
      {"/pictures/", QLoggingCategory("vexa.pictures", QtWarningMsg)},
      {"/activities/", QLoggingCategory("vexa.activities", QtWarningMsg)},
      {"/head3d/", QLoggingCategory("vexa.head3d", QtWarningMsg)},
      {"/scene3d/", QLoggingCategory("vexa.scene3d", QtWarningMsg)},
  };
  count = sizeof table / sizeof table[0];
  return table;
}

// The last "/<subsystem>/" in the path, so a build folder named like one
// does not count.
const Subsystem* Find(const char* file, const char** at) {
  std::size_t count = 0;
  Subsystem* table = Subsystems(count);
  const Subsystem* best = nullptr;
  const char* bestAt = nullptr;
  for (std::size_t i = 0; i < count; ++i) {
    // Restarting one character on finds neighbours that share a slash: in "/scenes/scenes/A.cpp"
    // the matches are at 0 and 7, and 7 wins.
    for (const char* p = std::strstr(file, table[i].folder); p; p = std::strstr(p + 1, table[i].folder)) {
      if (!bestAt || p > bestAt) {
        best = &table[i];
        bestAt = p;
      }
    }
  }
  if (at) *at = bestAt ? bestAt + 1 : file;
  // The fallback is the first row, so "/shell/" has to stay at the top of the table.
  return best ? best : &table[0];
}

}  // namespace

const QLoggingCategory& SubsystemLog(const char* sourceFile) { return Find(sourceFile, nullptr)->category; }

const char* SubsystemPath(const char* sourceFile) {
  const char* at = sourceFile;
  Find(sourceFile, &at);
  return at;
}
