// The main window and the other windows on a real X server (Xvfb) at 120
// DPI: the main window is drawn, and each window's designed pixel layout,
// fixed size and place survive the other screen density.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSet>

#include <functional>

#include <gtest/gtest.h>

#include "app/Done.h"
#include "app/Intro.h"
#include "app/Splash.h"
#include "common/shellhelpers.h"
#include "conversation/ISay.h"
#include "conversation/MsgReplace.h"
#include "conversation/RunApps.h"
#include "conversation/RunCommand.h"
#include "conversation/Spellchecker.h"
#include "conversation/Zezadedor1.h"
#include "qt/events.h"
#include "qt/forms.h"
#include "qt/testing/qt_test_app.h"
#include "shell/MainInterface.h"
#include "shell/POptions.h"
#include "state/tests/desktop_test.h"

namespace {

// Before the application exists: a 120 DPI screen, taken as it is rather
// than scaled to 96 DPI.
const bool kScreenSet = [] {
  qputenv("QT_FONT_DPI", "120");
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  return true;
}();

using MainWindowScreen = DesktopTest;

TEST_F(MainWindowScreen, DrawsItselfAndKeepsItsDesignedLayoutAt120Dpi) {
  ASSERT_TRUE(kScreenSet);
  if (vexa::qt::TwipsPerPixelY() != 12.0) GTEST_SKIP() << "the X server did not take 120 DPI";
  MainInterface& w = vexa::qt::Form<MainInterface>();
  w.Picture2->show();
  w.show();
  vexa::qt::WaitWhileHandlingEvents(300);

  EXPECT_EQ(w.size(), QSize(860, 500));
  EXPECT_EQ(w.Picture2->geometry(), QRect(180, 352, 500, 136));
  EXPECT_EQ(w.Text1->geometry(), QRect(6, 6, 488, 70));
  EXPECT_EQ(w.Image1->geometry(), QRect(830, 8, 24, 24));
  EXPECT_DOUBLE_EQ(w.Text1->font().pointSizeF(), 10.0 * 0.8);

  const QImage shot = w.grab().toImage();
  const QString file = QStringLiteral(VEXA_BINARY_DIR "/screenshots/mainwindow.png");
  QDir().mkpath(QFileInfo(file).path());
  EXPECT_TRUE(shot.save(file));
  QSet<QRgb> colours;
  for (int y = 0; y < shot.height(); y += 5)
    for (int x = 0; x < shot.width(); x += 5) colours.insert(shot.pixel(x, y));
  EXPECT_GT(colours.size(), 50);  // a gradient, the panel, the title pictures

  // The options window keeps its designed places too; its picture comes
  // from the shipped tree when the build has made it.
  if (QFileInfo::exists(QStringLiteral(VEXA_BINARY_DIR "/shipped/Images/OptionsBack.png")))
    AppPath = QStringLiteral(VEXA_BINARY_DIR "/shipped/");
  POptions& options = vexa::qt::Form<POptions>();
  options.show();
  vexa::qt::WaitWhileHandlingEvents(200);
  EXPECT_EQ(options.size(), QSize(448, 326));
  EXPECT_EQ(options.Combo1->geometry(), QRect(96, 116, 118, 20));
  EXPECT_EQ(options.Check6->geometry(), QRect(16, 212, 14, 14));
  EXPECT_TRUE(options.grab().save(QStringLiteral(VEXA_BINARY_DIR "/screenshots/options.png")));

  for (QWidget* widget : vexa::qt::FormRegistry::Loaded()) delete widget;
}

// Each window rescales on load before it takes its fixed size and its place:
// a fixed single border holds the designed pixels, and a window centred on
// the screen is centred by that size, not by its unscaled one.
TEST_F(MainWindowScreen, WindowsTakeTheirFixedSizeAndCentreFromTheRescaleAt120Dpi) {
  ASSERT_TRUE(kScreenSet);
  if (vexa::qt::TwipsPerPixelY() != 12.0) GTEST_SKIP() << "the X server did not take 120 DPI";
  using vexa::qt::Form;
  struct Case {
    const char* name;
    std::function<QWidget*()> load;
    QSize designed;
    bool fixed;
    bool centred;
  };
  const Case cases[] = {
      {"Splash", [] { return &Form<Splash>(); }, {530, 400}, false, true},
      {"Intro", [] { return &Form<Intro>(); }, {375, 317}, false, true},
      {"Done", [] { return &Form<Done>(); }, {155, 71}, true, true},
      {"POptions", [] { return &Form<POptions>(); }, {448, 326}, true, false},
      {"RunApps", [] { return &Form<RunApps>(); }, {330, 290}, true, false},
      {"RunCommand", [] { return &Form<RunCommand>(); }, {320, 150}, true, false},
      {"Spellchecker", [] { return &Form<Spellchecker>(); }, {560, 316}, true, false},
      {"SpellEdit", [] { return &Form<SpellEdit>(); }, {420, 150}, true, false},
      {"Zezadedor1", [] { return &Form<Zezadedor1>(); }, {420, 400}, true, false},
      {"MsgReplace", [] { return &Form<MsgReplace>(); }, {520, 300}, true, true},
      {"ISay", [] { return &Form<ISay>(); }, {748, 463}, true, true},
      {"ISayEdit", [] { return &Form<ISayEdit>(); }, {599, 309}, true, true},
  };
  const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* w = c.load();
    EXPECT_EQ(w->size(), c.designed);
    if (c.fixed) {
      EXPECT_EQ(w->minimumSize(), c.designed);
      EXPECT_EQ(w->maximumSize(), c.designed);
    }
    if (c.centred) {
      EXPECT_LE((w->geometry().center() - screenCentre).manhattanLength(), 2) << "at " << w->x() << "," << w->y();
    }
  }
  for (QWidget* widget : vexa::qt::FormRegistry::Loaded()) delete widget;
}

}  // namespace
