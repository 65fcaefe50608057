#include "common/Notice.h"

#include <QCoreApplication>

#include <string>

#include "qt/dialogs.h"
#include "qt/testing/qt_test_app.h"

namespace {

// The program's boxes come through Notice as its message boxes; code that
// runs without them (a program of the core targets alone) still has its
// text told, by the host's box, with the caption and answer a box has.
TEST(Notice, IsTheProgramsMessageBoxAndTheHostsBoxWithoutOne) {
  vexa::qt::DialogRecorder boxes;
  boxes.boxAnswers.push_back(vexa::kIdNo);
  EXPECT_EQ(Notice(QStringLiteral("Vexa.mem could not be saved."), vexa::kMbYesNo), vexa::kIdNo);
  ASSERT_EQ(boxes.Of("box").size(), 1u);
  EXPECT_EQ(boxes.Of("box")[0].text, QStringLiteral("Vexa.mem could not be saved."));
  EXPECT_EQ(boxes.Of("box")[0].caption, QCoreApplication::applicationName());
  EXPECT_EQ(boxes.Of("box")[0].flags, vexa::kMbYesNo);

  const NoticeBoxHook program = NoticeBox;
  NoticeBox = nullptr;
  std::string caption, text;
  int flags = -1;
  const vexa::MessageBoxHook host =
      vexa::SetMessageBoxPresenter([&](const std::string& c, const std::string& t, int f) {
        caption = c;
        text = t;
        flags = f;
        return vexa::kIdOk;
      });
  EXPECT_EQ(Notice(QStringLiteral("Caf\u00e9.txt could not be read."), vexa::kMbIconError), vexa::kIdOk);
  EXPECT_EQ(text, "Caf\xe9.txt could not be read.");  // the host's boxes speak CP-1252
  EXPECT_EQ(caption, QCoreApplication::applicationName().toStdString());
  EXPECT_EQ(flags, vexa::kMbIconError);
  Notice(QStringLiteral("No browser."), vexa::kMbIconWarning, QStringLiteral("Browser Unavailable"));
  EXPECT_EQ(caption, "Browser Unavailable");
  vexa::SetMessageBoxPresenter(host);
  NoticeBox = program;
  EXPECT_EQ(boxes.Of("box").size(), 1u);
}

}  // namespace
