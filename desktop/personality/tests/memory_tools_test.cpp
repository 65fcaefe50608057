// Walking a memory text entry by entry, and the entry picked from a place.
#include <gtest/gtest.h>

#include <QStringList>

#include "personality/MemoryTools.h"
#include "personality_fixture.h"
#include "state/PersonalityState.h"
#include "state/tests/desktop_test.h"

namespace {

QStringList WalkBack(const QString& text) {
  QStringList got;
  qsizetype position = text.size();
  for (int guard = 0; guard < 100; ++guard) {
    const QString entry = GetPreviousMemoryEntry(text, position);
    if (entry.isEmpty()) break;
    got << entry;
  }
  return got;
}

}  // namespace

using MemoryWalk = DesktopTest;

TEST_F(MemoryWalk, StepsBackEntryByEntryAndStopsAtTheFirstCharacter) {
  EXPECT_EQ(WalkBack("a\r\n\r\nbb\r\n\r\nc\r\n\r\n"), QStringList({"c", "bb"}));
  // A new personality's memory starts with a blank line.
  EXPECT_EQ(WalkBack("\r\n\r\nI love you.\r\n\r\nKiss.\r\n\r\nYou love me.\r\n\r\n"),
            QStringList({"You love me.", "Kiss.", "I love you."}));
  EXPECT_EQ(WalkBack("Hello there.\r\n\r\nHow are you?\r\n\r\n"), QStringList({"How are you?", "Hello there."}));
  EXPECT_EQ(WalkBack(""), QStringList());
  EXPECT_EQ(WalkBack("no separator at all"), QStringList());
}

TEST_F(MemoryWalk, EntryAtAPosition) {
  const QString text = "ab\r\n\r\ncd\r\n\r\nef";  // separators at 3 and 9
  struct Case {
    qsizetype position;
    const char* entry;
    qsizetype after;
  };
  const Case cases[] = {
      {1, "ab", 1}, {2, "ab", 1}, {3, "ab", 1},  // first character of a separator: the entry before it
      {6, "cd", 7},                              // its fourth character: the entry after it
      {7, "cd", 7}, {13, "", 13},                // inside the last entry, no separator after it
      {0, "", 0},   {40, "", 40},
  };
  for (const Case& c : cases) {
    qsizetype position = c.position;
    EXPECT_EQ(GetMemoryEntryAt(text, position), QString::fromLatin1(c.entry)) << c.position;
    EXPECT_EQ(position, c.after) << c.position;
  }
  qsizetype start = 1;
  EXPECT_EQ(GetMemoryEntryAt("\r\n\r\nx\r\n\r\n", start), "") << "a separator at the first character";
}

TEST_F(MemoryWalk, EntryAfterADrawnPlace) {
  const QString text = "\r\n\r\nfirst\r\n\r\nab\r\n\r\nthird one\r\n\r\nlast";
  EXPECT_EQ(MemoryEntryAfter(text, 0), "first");
  EXPECT_EQ(MemoryEntryAfter(text, 3), "ab\r\n\r\nthird one") << "a short entry carries the next one along";
  EXPECT_EQ(MemoryEntryAfter(text, text.size() - 2), "") << "after the last separator";
  EXPECT_EQ(MemoryEntryAfter("one entry only", 3), "");

  MemoryText = "no separator";
  EXPECT_EQ(GetRandomMemoryEntry(), "");
  MemoryText = "\r\n\r\nonly entry here\r\n\r\n";
  const QString drawn = GetRandomMemoryEntry();
  EXPECT_TRUE(drawn == "only entry here" || drawn.isEmpty()) << drawn.toStdString();
}
