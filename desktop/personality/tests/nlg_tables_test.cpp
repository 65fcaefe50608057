// The sentence generator's table lookups and sentence helpers.
#include <gmock/gmock.h>

#include "personality/NLGModule.h"
#include "state/SettingsState.h"

using ::testing::ElementsAre;

namespace {

// Holds what one lookup returns. The lists have 11 slots because the lookup fills the caller's
// lists in place and does not lengthen them. Found() cuts the unused slots off, and mid() stops at
// the list's end if count runs past 11.
struct Lookup {
  QStringList followers = QStringList(11), seconds = QStringList(11);
  QList<int> weights = QList<int>(11);
  int count = 0;
  QStringList Found() const { return followers.mid(0, count); }
};

// Sets the global scan depth before each lookup. The value stays set afterwards, so a test that
// calls the lookup directly inherits the last one.
Lookup Followers(const QString& key, const QString& table, int depth = 25) {
  NLGScanDepth = depth;
  Lookup l;
  l.count = FindNLGFollowers(key, table, l.followers, l.weights, l.seconds);
  return l;
}

}  // namespace

TEST(NLGTables, FollowersAreReadInTableOrderUpToTheScanDepth) {
  // The closing "the end" line supplies the blank that the key widening looks for after a matched
  // line; without it the searches for "cat" would find nothing.
  const QString table = QStringLiteral("\r\ncat^sat-3\r\ncat^ran-1\r\ndog^ate-2-17\r\nthe end^x-1\r\n");
  // The upper-case key finds the lower-case lines, so matching ignores case.
  Lookup l = Followers(QStringLiteral("CAT"), table);
  EXPECT_THAT(l.Found(), ElementsAre("sat", "ran"));
  EXPECT_EQ(l.weights[0], 3);
  EXPECT_EQ(l.weights[1], 1);
  // The depth is a limit on further followers, not a total: depth 0 still yields one, and depth 15
  // yields 16.
  EXPECT_THAT(Followers(QStringLiteral("cat"), table, 0).Found(), ElementsAre("sat"));
  // A weight with an inner "-": what follows it, less its last character.
  l = Followers(QStringLiteral("dog"), table);
  EXPECT_THAT(l.Found(), ElementsAre("ate"));
  EXPECT_EQ(l.weights[0], 1);
  // An empty key finds nothing here, whereas FindNLGEndWords matches every line with it.
  EXPECT_EQ(Followers(QString(), table).count, 0);
  // A key matches every line that begins with it.
  EXPECT_THAT(Followers(QStringLiteral("ca"), table).Found(), ElementsAre("sat", "ran"));
}

TEST(NLGTables, AOneWordKeyIsWidenedByTheFirstMatchingLine) {
  const QString table = QStringLiteral("\r\nthe cat^sat-2\r\nthe dog^ran-1\r\nthe cat^ate-4\r\n");
  // The first line turns the key "the" into "the cat", so "the dog^ran" is passed over and "ate"
  // from the third line still counts.
  const Lookup l = Followers(QStringLiteral("the"), table);
  EXPECT_EQ(l.seconds[0], "cat");
  EXPECT_THAT(l.Found(), ElementsAre("sat", "ate"));
  // With no blank after the matched line the key takes in the whole text
  // before the caret and nothing more is found.
  EXPECT_EQ(Followers(QStringLiteral("cat"), QStringLiteral("\r\ncat^sat-3\r\n")).count, 0);
  // Writes beyond the caller's lists are dropped while the count goes on.
  QString many;
  // Twenty matching lines exceed both the 11 slots and the depth of 15, so the count shows which
  // of the limits ends the scan.
  for (int i = 0; i < 20; ++i) many += QStringLiteral("\r\ncat^w%1-1").arg(i);
  many += QStringLiteral("\r\nthe end^x-1\r\n");
  EXPECT_EQ(Followers(QStringLiteral("cat"), many, 15).count, 16);
}

TEST(NLGTables, EndWordsReadLinesWithoutWideningAndRaiseOnBadWeights) {
  QStringList f(1001);
  QList<int> w(1001);
  const QString table = QStringLiteral("\r\nsat^down-3\r\nsun^up-2\r\n");
  EXPECT_EQ(FindNLGEndWords(QStringLiteral("sat"), table, f, w), 1);
  EXPECT_EQ(f[0], "down");
  // An empty key matches every line.
  EXPECT_EQ(FindNLGEndWords(QString(), table, f, w), 2);
  EXPECT_EQ(f[1], "up");
  EXPECT_EQ(w[1], 2);
  // The weight "x" is no number, and the lookup raises an error instead of counting the line as
  // zero.
  EXPECT_THROW(FindNLGEndWords(QStringLiteral("sat"), QStringLiteral("\r\nsat^down-x\r\n"), f, w), NLGRunTimeError);
  // A line without "^" ends the lookup.
  EXPECT_EQ(FindNLGEndWords(QStringLiteral("sat"), QStringLiteral("\r\nsat down\r\nx^y-1\r\n"), f, w), 0);
}

TEST(NLGTables, LeadPairsAreTwoWordLineStartsAndGiveUpOnAnEmptyTable) {
  NLGTable2Text = QStringLiteral("\r\nI love cats-2\r\nwe feed the cat-3\r\nthey feed you cat-1\r\n");
  // The pick is random, so it is repeated and checked against the set of possible leads rather
  // than one value.
  for (int i = 0; i < 20; ++i) {
    const QString lead = PickNLGLeadPair(QStringLiteral("cat"), true);
    EXPECT_TRUE(lead == "we feed" || lead == "they feed" || lead == "I love") << lead.toStdString();
  }
  NLGTable2Text.clear();
  EXPECT_EQ(PickNLGLeadPair(QStringLiteral("cat"), false), "");
  // A line of one word has no two-word start, which gives the same empty answer as an empty table.
  NLGTable2Text = QStringLiteral("\r\nnoblanks-1\r\n");
  EXPECT_EQ(PickNLGLeadPair(QStringLiteral("cat"), false), "");
}

TEST(NLGTables, RandomRangesFinishingAndTheFilter) {
  for (int i = 0; i < 50; ++i) {
    // The upper bound comes first and both ends can be drawn. An upper bound one below the lower,
    // as in (-1, 0), gives the lower bound.
    const int r = RandomInRange(4, 0);
    EXPECT_TRUE(r >= 0 && r <= 4);
    EXPECT_EQ(RandomInRange(0, 0), 0);
    EXPECT_EQ(RandomInRange(-1, 0), 0);
  }
  EXPECT_EQ(FinishNLGSentence(QStringLiteral("hello there")), "Hello there.");
  // The blank before the period is removed, and no second period is added at the end.
  EXPECT_EQ(FinishNLGSentence(QStringLiteral("a b . c")), "A b. c");

  // The two checks are independent, so each sentence carries both expected results: "Cats you
  // are." fails the filter yet passes the inspection.
  const struct {
    const char* text;
    bool passes, inspected;
  } cases[] = {{"You like your cat.", false, false}, {"I like you.", true, true},    {"So many cats.", false, false},
               {"In Germany.", false, false},        {"Cats you are.", false, true}, {"Go by.", false, false},
               {"Feed your cat.", true, true},       {"you and your", false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(PassNLGFilter(QLatin1String(c.text)), c.passes) << c.text;
    EXPECT_EQ(PassNLGInspection(QLatin1String(c.text)), c.inspected) << c.text;
  }
}
