// The popup menu control: entries and command numbers from the list, the
// text returned for a pick, blanks, separators and the limits of the list.
#include <QAction>
#include <QApplication>
#include <QMenu>

#include <gtest/gtest.h>

#include <stdexcept>

#include "controls/DynamicPopupMenu.h"
#include "qt/testing/qt_test_app.h"

namespace {

struct Shown {
  QStringList entries;  // "-" for a separator
  QList<int> commands;
};

// SetTrackHook puts a recorder in place of the menu's own tracking: it notes the entries and
// command numbers it is handed and answers with pick, the command chosen. The hook captures this,
// so TearDown must put the former one back before the fixture is gone.
class PopupMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    owner.show();
    // Popup throws when the application has no active window, so SetUp provides one.
    QApplication::setActiveWindow(&owner);
    before = DynamicPopupMenu::SetTrackHook([this](QMenu& menu) {
      ++shows;
      last = {};
      for (QAction* a : menu.actions()) {
        last.entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
        last.commands << a->property("command").toInt();
      }
      return pick;
    });
  }
  void TearDown() override { DynamicPopupMenu::SetTrackHook(std::move(before)); }

  QWidget owner;
  DynamicPopupMenu control{&owner};
  DynamicPopupMenu::TrackHook before;
  int pick = 0;
  int shows = 0;
  Shown last;
};

}  // namespace

TEST_F(PopupMenu, NumbersEachPieceAndReturnsTheTextPicked) {
  struct Case {
    const char* list;
    QStringList entries;
    QList<int> commands;
    int pick;
    const char* result;
  };
  // A blank piece gets no entry but still uses up its number: in "A,,B" the B is command 3. Only
  // outer blanks are trimmed, and a pick of 0 returns an empty text.
  const Case cases[] = {
      {"Open, Save,-,Exit", {"Open", "Save", "-", "Exit"}, {1, 2, 3, 4}, 2, "Save"},
      {"A,,B", {"A", "B"}, {1, 3}, 3, "B"},
      {"  -  ,  a  b  ", {"-", "a  b"}, {1, 2}, 2, "a  b"},
      {"Same,Same", {"Same", "Same"}, {1, 2}, 1, "Same"},
      {"&File,Edit", {"&File", "Edit"}, {1, 2}, 0, ""},  // dismissed
  };
  for (const Case& c : cases) {
    pick = c.pick;
    QMenu* old = control.hwnd();
    EXPECT_EQ(control.Popup(QString::fromLatin1(c.list)), QString::fromLatin1(c.result)) << c.list;
    EXPECT_EQ(last.entries, c.entries) << c.list;
    EXPECT_EQ(last.commands, c.commands) << c.list;
    EXPECT_NE(control.hwnd(), old);  // a new, empty menu
    EXPECT_TRUE(control.hwnd()->actions().isEmpty());
  }
}

TEST_F(PopupMenu, ABlankListShowsNothing) {
  QMenu* held = control.hwnd();
  EXPECT_EQ(control.Popup(QString()), "");
  EXPECT_EQ(control.Popup(QStringLiteral("   ")), "");
  EXPECT_EQ(shows, 0);
  EXPECT_EQ(control.hwnd(), held);
}

TEST_F(PopupMenu, TakesNineHundredNinetyNineEntriesAndFailsOnTheThousandth) {
  QStringList pieces;
  for (int i = 1; i <= 999; ++i) pieces << QString::number(i);
  pick = 999;
  // The blank last piece adds no entry, so the list stays at 999.
  EXPECT_EQ(control.Popup(pieces.join(',') + ","), "999");  // a 1000th piece that is empty
  EXPECT_EQ(last.entries.size(), 999);

  QMenu* held = control.hwnd();
  // The thousandth entry is added before the throw, which is why the held menu has 1000 actions
  // below, while shows still stands at 1 from the call above.
  EXPECT_THROW(control.Popup(pieces.join(',') + ",1000"), std::out_of_range);
  EXPECT_EQ(shows, 1);
  EXPECT_EQ(control.hwnd(), held);  // neither shown nor replaced, entries kept
  EXPECT_EQ(held->actions().size(), 1000);
}

TEST_F(PopupMenu, FailsWithoutAnActiveWindow) {
  owner.hide();
  QApplication::setActiveWindow(nullptr);
  if (QApplication::activeWindow()) GTEST_SKIP() << "the platform keeps a window active";
  EXPECT_THROW(control.Popup(QStringLiteral("A,B")), std::runtime_error);
  EXPECT_EQ(shows, 0);
  // The entries are built before the window is looked for, so both are still in the menu after the
  // throw.
  EXPECT_EQ(control.hwnd()->actions().size(), 2);
}
