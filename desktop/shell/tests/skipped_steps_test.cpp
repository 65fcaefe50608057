// Nothing is skipped in silence: a step that fails is logged under its
// subsystem's category with its place and reason, and the engine's warnings
// reach the same log.
#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <stdexcept>

#include "base/hooks.h"
#include "common/Tolerant.h"
#include "qt/events.h"
#include "qt/testing/qt_test_app.h"
#include "state/tests/desktop_test.h"

namespace {

struct Logged {
  QString category;
  QtMsgType type;
  QString text;
};
// Kept outside the fixture because a Qt message handler is a plain function pointer and cannot
// carry a test object with it.
std::vector<Logged> g_logged;

void Record(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  g_logged.push_back({QString::fromLatin1(context.category), type, text});
}

class SkippedSteps : public DesktopTest {
 protected:
  void SetUp() override {
    g_logged.clear();
    // The handler applies to the whole process, so the one it replaces is kept and put back in
    // TearDown.
    before_ = qInstallMessageHandler(Record);
  }
  void TearDown() override { qInstallMessageHandler(before_); }
  QtMessageHandler before_ = nullptr;
};

TEST_F(SkippedSteps, AFailingStepIsLoggedWithItsPlaceAndReasonAndTheNextRuns) {
  bool next = false;
  Tolerant([] { throw std::runtime_error("the file is damaged"); });
  // Must stay on the line directly below the failing Tolerant call: the expected text holds that
  // call's line number, which is this line less one.
  const int line = __LINE__ - 1;
  Tolerant([&] { next = true; });
  EXPECT_TRUE(next);
  ASSERT_EQ(g_logged.size(), 1u);
  EXPECT_EQ(g_logged[0].category, "vexa.shell");
  EXPECT_EQ(g_logged[0].type, QtWarningMsg);
  EXPECT_EQ(g_logged[0].text,
            QStringLiteral("skipped a step at shell/tests/skipped_steps_test.cpp:%1: the file is damaged").arg(line));
}

TEST_F(SkippedSteps, EachSubsystemHasItsOwnCategory) {
  // The path is what follows "desktop/", and its first folder gives the category. The second case
  // has a "shell" folder earlier in the path, which must not be taken for the subsystem. A name
  // without "desktop/" is kept whole and falls under "vexa.shell".
  const struct {
    const char* file;
    const char* category;
    const char* path;
  } cases[] = {
      {"/src/desktop/scenes/LoadScene.cpp", "vexa.scenes", "scenes/LoadScene.cpp"},
      {"/home/u/shell/build/desktop/personality/MindEd.cpp", "vexa.personality", "personality/MindEd.cpp"},
      {"desktop/head3d/Full3D.cpp", "vexa.head3d", "head3d/Full3D.cpp"},
      {"other.cpp", "vexa.shell", "other.cpp"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(SubsystemLog(c.file).categoryName(), c.category) << c.file;
    EXPECT_STREQ(SubsystemPath(c.file), c.path) << c.file;
  }
}

TEST_F(SkippedSteps, EngineWarningsGoToTheQtLogUnderTheirArea) {
  vexa::qt::InstallQtHostHooks();
  vexa::LogWarning("zuqai.core", "search pass 1 skipped: bad_alloc");
  // The hooks come off before the checks, because a failing ASSERT_EQ leaves the test at once and
  // would otherwise keep them installed for later tests.
  vexa::qt::RemoveQtHostHooks();
  ASSERT_EQ(g_logged.size(), 1u);
  EXPECT_EQ(g_logged[0].category, "zuqai.core");
  EXPECT_EQ(g_logged[0].type, QtWarningMsg);
  EXPECT_EQ(g_logged[0].text, "search pass 1 skipped: bad_alloc");
}

}  // namespace
