// Saves killed part-way: every file a saver writes holds its old content or
// its new one, never a part.
#include <memory>
#include <string>
#include <vector>

#include "base/testing/kill_while_saving.h"
#include "shell/tests/mainwindow_fixture.h"
#include "shell/tests/savers_fixture.h"

namespace {

class InterruptedSaves : public WindowTest {};

TEST_F(InterruptedSaves, EveryFileIsOldOrNewNeverPart) {
  vexa::qt::DialogRecorder dialogs;
  const std::vector<ProgramSaver> programSavers = ProgramSavers(appPath, dialogs);
  // Some savers write values that others set: the second pass sees them all
  // settled, and its contents are the ones to expect.
  std::vector<std::unique_ptr<vexa::testing::KilledSaves>> savers;
  for (int pass = 0; pass < 2; ++pass) {
    savers.clear();
    for (const ProgramSaver& s : programSavers) {
      std::vector<std::string> files;
      for (const QString& f : s.files) files.push_back(f.toStdString());
      savers.push_back(std::make_unique<vexa::testing::KilledSaves>(s.save, files, s.comparable));
    }
  }
  EXPECT_TRUE(dialogs.Of("box").empty()) << "no save failed";
  std::vector<std::unique_ptr<vexa::testing::SideBySide>> runs;
  for (std::size_t i = 0; i < savers.size(); ++i)
    runs.push_back(
        std::make_unique<vexa::testing::SideBySide>([&, i] { savers[i]->Run(200, 12345 + static_cast<unsigned>(i)); }));
  for (std::size_t i = 0; i < runs.size(); ++i) runs[i]->Wait(programSavers[i].name);
}

}  // namespace
