#include "core/statement_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <map>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp1252.h"

namespace {

using zuq::HolderCache;
using zuq::StatementIndex;
using zuq::Text;

// The statements that hold any of the texts, by a plain substring search.
std::vector<std::uint32_t> PlainHolders(const zuq::StatementList& statements,
                                        const std::vector<std::string_view>& texts) {
  std::vector<std::uint32_t> out;
  for (std::size_t k = 0; k < statements.size(); ++k)
    for (std::string_view t : texts)
      if (statements[k].find(t) != Text::npos) {
        out.push_back(static_cast<std::uint32_t>(k));
        break;
      }
  return out;
}

Text OtherCase(std::string_view text) {
  Text out(text);
  for (char& c : out) c = vexa::Cp1252Upper(c) == c ? vexa::Cp1252Lower(c) : vexa::Cp1252Upper(c);
  return out;
}

std::vector<std::uint32_t> Listed(const HolderCache::Holders& h, std::size_t statements) {
  std::vector<std::uint32_t> out;
  for (std::uint32_t k = 0; k < statements; ++k)
    if (h.Has(k)) out.push_back(k);
  EXPECT_EQ(out.size(), h.count);
  if (!h.Dense()) {
    EXPECT_EQ(out, h.ids);
  }
  return out;
}

// Random lists and texts (one to five characters, either case, letters above
// 127, texts that only occur across two statements): the kept lists are the
// exact holders, on the first find and on later ones, after the list changes,
// and with a budget so small that lists are dropped at every turn.
// A texts table meets views of nothing, some of them without a buffer.
TEST(QuickHash, HashesAnEmptyViewWithoutABufferAsAnyEmptyText) {
  EXPECT_EQ(zuq::QuickHash(std::string_view{}), zuq::QuickHash(Text()));
  EXPECT_NE(zuq::QuickHash("abcdefgh1"), zuq::QuickHash("abcdefgh2"));
}

TEST(HolderCache, FindsExactlyTheStatementsThatHoldTheTexts) {
  std::mt19937 rng(23);
  const std::vector<Text> pieces = {"a",         "b",    "ab",   "Ab", "the", "The", "cat",  "tea",  " ",  "\xC9T\xC9",
                                    "\xE9t\xE9", "\x8A", "\x9A", "?",  "ca",  "ts",  "\xFF", "\x9F", "x y"};
  auto pick = [&] { return pieces[rng() % pieces.size()]; };
  zuq::StatementList statements;
  StatementIndex index;
  for (std::size_t budget : {HolderCache::kDefaultBudget, std::size_t{64}}) {
    HolderCache cache(budget);
    for (int version = 0; version < 6; ++version) {
      zuq::TextList list;
      const int size = version == 5 ? 0 : static_cast<int>(rng() % 3 == 0 ? 3000 : 1 + rng() % 60);
      for (int i = 0; i < size; ++i) {
        Text s;
        for (int k = static_cast<int>(rng() % 6); k > 0; --k) s += pick();
        list.push_back(s);  // some empty
      }
      statements = std::move(list);
      index.Build(statements);
      for (int turn = 0; turn < 8; ++turn) {
        cache.Begin(index, statements);
        for (int find = 0; find < 30; ++find) {
          std::vector<Text> owned = {pick()};
          if (rng() % 4 == 0) owned[0] += pick();
          // A second text, often the first in the other case (a word with
          // its capitalised form).
          if (rng() % 3 == 0) owned.push_back(rng() % 2 == 0 ? pick() : OtherCase(owned[0]));
          const std::vector<std::string_view> texts(owned.begin(), owned.end());
          const HolderCache::Holders& h = cache.Find(texts);
          ASSERT_EQ(Listed(h, statements.size()), PlainHolders(statements, texts))
              << "budget " << budget << " version " << version << " text " << owned[0];
        }
      }
    }
    cache.Begin(index, statements);
    EXPECT_LE(cache.MemoryBytes(), budget);
  }
}

// Many sets at once over a memory large enough that their new lists are
// found side by side on the pool's threads: each set gets the exact
// holders, a set twice in the batch (near it or far from it) the same list,
// an empty set none. So again for a second batch (found in the cache) and
// after statements are added one by one (the kept lists take them in), and
// with a budget so small that every turn starts with the lists dropped.
TEST(HolderCache, FindsManySetsAtOnceOnALargeMemory) {
  std::mt19937 rng(7);
  const std::vector<Text> pieces = {"a",   "b", "ab",        "Ab", "the", "The", "cat",
                                    "tea", " ", "\xE9t\xE9", "ca", "x y", "zq"};
  auto pick = [&] { return pieces[rng() % pieces.size()]; };
  auto statement = [&] {
    Text s;
    for (int k = static_cast<int>(rng() % 5); k > 0; --k) s += pick();
    return s;
  };
  zuq::TextList list;
  for (std::size_t i = 0; i < HolderCache::kSharedFillFrom + 5000; ++i) list.push_back(statement());
  std::vector<std::vector<Text>> owned;
  for (int set = 0; set < 100; ++set) {
    std::vector<Text> texts;
    if (set % 13 != 5)
      for (int k = 1 + static_cast<int>(rng() % 3); k > 0; --k) texts.push_back(pick() + (rng() % 2 ? pick() : Text()));
    const int twin = set % 10 == 9 ? set - 3 : set % 31 == 30 ? set - 29 : -1;
    owned.push_back(twin >= 0 ? owned[static_cast<std::size_t>(twin)] : texts);
  }
  std::vector<std::string_view> texts;
  std::vector<std::uint32_t> begin = {0};
  for (const auto& set : owned) {
    texts.insert(texts.end(), set.begin(), set.end());
    begin.push_back(static_cast<std::uint32_t>(texts.size()));
  }
  zuq::TextList added;
  for (int k = 0; k < 40; ++k) added.push_back(statement());
  // The holders of every set by a plain search, before and after the
  // statements are added.
  std::vector<std::vector<std::uint32_t>> expected[2];
  for (int grown = 0; grown < 2; ++grown) {
    zuq::TextList all = list;
    if (grown) all.insert(all.end(), added.begin(), added.end());
    zuq::StatementList statements;
    statements = std::move(all);
    for (const auto& set : owned)
      expected[grown].push_back(PlainHolders(statements, std::vector<std::string_view>(set.begin(), set.end())));
  }
  for (const std::size_t budget : {HolderCache::kDefaultBudget, std::size_t{64}}) {
    zuq::TextList grownList = list;
    grownList.reserve(list.size() + added.size());  // the index's first statements view these
    StatementIndex index;
    index.Build(std::vector<std::string_view>(grownList.begin(), grownList.end()), 1);
    HolderCache cache(budget);
    for (int turn = 0; turn < 3; ++turn) {
      const int grown = turn == 2 ? 1 : 0;
      if (grown)
        for (const Text& s : added) {
          grownList.push_back(s);
          index.Append(grownList.back());
        }
      cache.Begin(index);
      std::vector<const HolderCache::Holders*> found;
      cache.FindMany(texts, begin, found);
      ASSERT_EQ(found.size(), owned.size());
      for (std::size_t set = 0; set < owned.size(); ++set) {
        if (owned[set].empty()) {
          EXPECT_EQ(found[set], nullptr);
          continue;
        }
        ASSERT_NE(found[set], nullptr);
        ASSERT_EQ(Listed(*found[set], grownList.size()), expected[grown][set])
            << "budget " << budget << " turn " << turn << " set " << set;
        if (set % 10 == 9) {
          EXPECT_EQ(found[set], found[set - 3]);
        } else if (set % 31 == 30) {
          EXPECT_EQ(found[set], found[set - 29]);
        }
      }
    }
  }
}

// The check of a candidate looks at sixteen places of a statement at a time,
// in the index's copy of the statements lying end to end, and compares the
// first and last characters of a set's texts of one length together, without
// the bits in which they differ. Each set's texts go at every place of
// statements of many lengths, and beside them go near misses: a middle
// character in the other case, a first character that passes the shared
// comparison but is neither text's, a statement that ends in the text's head
// while the next one begins with its tail.
TEST(HolderCache, ChecksEveryPlaceOfAStatementAndNothingPastItsEnd) {
  struct Case {
    std::vector<Text> texts;
    std::vector<Text> misses;  // holding none of the texts; the first differs from one only in case
  };
  const Case cases[] = {
      {{"ran", "Ran"}, {"rAn", "RAN", "rAn ra an"}},
      {{"ab", "xb"}, {"Ab", "Ab yb", "aB yb"}},  // 'a' and 'x' differ in three bits: 'y' passes them
      {{"\x8A"
        "a",
        "\x9A"
        "a"},
       {"\x8A"
        "A",
        "\x9B"
        "a",
        "\xFF"
        "a"}},
      {{"\xC9t\xC9", "\xE9t\xE9"}, {"\xC9t\xE9", "\xE9T\xE9"}},
      {{"e", "E"}, {"f", "\xE9", "\xC9"}},
      {{"having", "Having", "art"}, {"havinG", "hav ing", "Art", "aRt"}},
      {{"a remarkably long text", "A remarkably long text"}, {"a remarkably long texT", "a remarkably lonG text"}},
      {{"exactly sixteen!"}, {"exactly sixteen?", "Exactly sixteen!"}},
  };
  for (const Case& c : cases) {
    zuq::TextList list;
    for (std::size_t before = 0; before <= 33; ++before)
      for (std::size_t after : {0, 1, 15, 16}) {
        const Text& text = c.texts[(before + after) % c.texts.size()];
        list.push_back(Text(before, '.') + text + Text(after, '.'));
        const Text& miss = c.misses[(before + after) % c.misses.size()];
        list.push_back(Text(before, '.') + miss + Text(after, '.'));
        // The text's head at the end of a statement the index names, its
        // tail at the next one's start.
        list.push_back(c.misses.front() + Text(before, '.') + text.substr(0, text.size() - 1));
        list.push_back(text.substr(text.size() - 1) + Text(after, '.'));
      }
    list.push_back(c.misses.front() +
                   c.texts.front().substr(0, c.texts.front().size() - 1));  // the last, before the padding
    // As they are, and after as many statements of no word as make the
    // index find the texts through the statements' words.
    for (const bool words : {false, true}) {
      zuq::TextList listed = list;
      if (words) listed.insert(listed.begin(), StatementIndex::kWordsFrom, Text("-"));
      zuq::StatementList statements;
      statements = std::move(listed);
      StatementIndex index;
      index.Build(statements);
      HolderCache cache;
      cache.Begin(index, statements);
      const std::vector<std::string_view> texts(c.texts.begin(), c.texts.end());
      EXPECT_EQ(Listed(cache.Find(texts), statements.size()), PlainHolders(statements, texts))
          << c.texts.front() << (words ? " through the words" : "");
    }
  }
}

// An index grown a statement at a time from one built of the first few (or
// of none) names what an index built whole names, and more only where it
// may: both name every holder, a cache kept over the growing index finds
// exactly the holders of the statements so far, first finds and kept ones
// alike, and the statements read as appended. Some statements hold
// characters the first few lack.
TEST(StatementIndex, GrownAStatementAtATimeFindsWhatOneBuiltWholeFinds) {
  std::mt19937 rng(11);
  const std::vector<Text> pieces = {"a", "b",         "ab",   "The", "the", "cat", "tea",
                                    " ", "\xE9t\xE9", "\xC9", "?",   "q7",  "zz"};
  auto pick = [&] { return pieces[rng() % pieces.size()]; };
  // From an index of the statements' words too, as the last.
  for (std::size_t first : {std::size_t{0}, std::size_t{1}, std::size_t{25}, StatementIndex::kWordsFrom}) {
    zuq::TextList list;
    std::vector<std::string_view> views;
    for (std::size_t i = 0; i < std::max<std::size_t>(300, first + 80); ++i) {
      Text s;
      // The first few of letters only; later ones of every piece.
      for (int k = static_cast<int>(rng() % 6); k > 0; --k) s += i < 25 ? pieces[rng() % 6] : pick();
      list.push_back(s);
    }
    StatementIndex grown;
    views.assign(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(first));
    grown.Build(views, 1);
    HolderCache kept;
    for (std::size_t n = first; n < list.size(); ++n) {
      grown.Append(list[n]);
      ASSERT_EQ(grown.Size(), n + 1);
      if (n % 37 != 0 && n + 1 != list.size()) continue;
      zuq::StatementList sofar;
      sofar = zuq::TextList(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(n + 1));
      StatementIndex whole;
      whole.Build(sofar);
      for (std::size_t k = 0; k <= n; ++k) ASSERT_EQ(grown.Statement(k), list[k]);
      kept.Begin(grown);
      std::vector<std::uint64_t> marks(n / 64 + 1, 0);
      for (int find = 0; find < 40; ++find) {
        std::vector<Text> owned = {pick() + (rng() % 2 ? pick() : Text())};
        if (rng() % 3 == 0) owned.push_back(OtherCase(owned[0]));
        const std::vector<std::string_view> texts(owned.begin(), owned.end());
        const std::vector<std::uint32_t> holders = PlainHolders(sofar, texts);
        for (const StatementIndex* index : {&grown, &whole}) {
          std::vector<std::uint32_t> named;
          for (std::string_view t : texts) index->AppendCandidates(t, marks, named);
          std::sort(named.begin(), named.end());
          EXPECT_TRUE(std::includes(named.begin(), named.end(), holders.begin(), holders.end()))
              << owned[0] << " after " << n << (index == &grown ? ", grown" : ", whole");
        }
        ASSERT_EQ(Listed(kept.Find(texts), n + 1), holders) << owned[0] << " after " << n << " from " << first;
      }
    }
  }
}

// On a memory large enough for its words to be indexed, the statements of a
// text are found through the words that hold it: those of one word, of a few
// words (some of them in the same statement, which is named once) and of
// many words (their lists marked and read off in order).
TEST(HolderCache, FindsTheStatementsOfEveryWordThatHoldsAText) {
  zuq::TextList list;
  for (std::size_t i = 0; i < StatementIndex::kWordsFrom * 2; ++i) list.push_back("plain filler " + std::to_string(i));
  auto at = [&](std::size_t k, std::string_view s) { list[k] += s; };
  for (std::size_t k : {5, 900, 3000}) at(k, " zebra");
  at(40, " hotdog dogs");
  at(41, " a Dogma");
  at(2500, " dogma");
  for (std::size_t k = 100; k < 400; k += 3) at(k, k % 2 == 0 ? " cats wildcat" : " catalog");
  for (std::size_t k = 3500; k < 3600; k += 7) at(k, " Cat");
  zuq::StatementList statements;
  statements = std::move(list);
  StatementIndex index;
  index.Build(statements);
  HolderCache cache;
  cache.Begin(index, statements);
  const std::vector<std::vector<std::string_view>> cases = {{"zebra"},      {"dog"}, {"dog", "Dog"}, {"cat"},
                                                            {"cat", "Cat"}, {"at"},  {"filler"},     {"7", "dogs"}};
  for (const auto& texts : cases)
    ASSERT_EQ(Listed(cache.Find(texts), statements.size()), PlainHolders(statements, texts)) << texts[0];
}

// On a memory large enough for its words to be indexed, a text is found
// through the words whose lower-case forms hold it, in either case and with
// letters above 127: texts that start, end or lie inside words, that a word
// holds twice, that only a word's other case holds, that run past a word's
// end, texts held only past the 256th character of a very long word, and
// long texts of words that agree in their first 70 characters.
TEST(HolderCache, FindsTheWordsThatHoldATextAtEveryPlaceOfThem) {
  std::mt19937 rng(31);
  const std::string_view letters =
      "abcAB\xC9\xE9"
      "19";
  auto word = [&](std::size_t length) {
    Text w;
    for (std::size_t i = 0; i < length; ++i) w += letters[rng() % letters.size()];
    return w;
  };
  zuq::TextList list;
  std::vector<Text> words;
  for (std::size_t i = 0; i < StatementIndex::kWordsFrom + 500; ++i) {
    Text s;
    for (int k = 1 + static_cast<int>(rng() % 3); k > 0; --k) {
      words.push_back(word(1 + rng() % 9));
      s += words.back() + (rng() % 4 == 0 ? "-" : " ");
    }
    list.push_back(s);
  }
  Text longWord = word(300);
  longWord.replace(280, 4, "zzZz");
  list[77] += " " + longWord;
  list[78] += " " + longWord.substr(0, 250);
  // Words that agree in their first 70 characters, and differ after.
  const Text stem = word(70);
  std::vector<Text> tails;
  for (std::size_t i = 0; i < 40; ++i) {
    tails.push_back(word(1 + i % 5));
    list[200 + i] += " " + stem + tails.back();
  }
  zuq::StatementList statements;
  statements = std::move(list);
  StatementIndex index;
  index.Build(statements);
  HolderCache cache;
  cache.Begin(index, statements);
  std::vector<std::vector<Text>> cases = {{"zzZz"}, {"zzzz", "ZZZZ"}, {"zZz"}, {"a"}, {"\xC9\xE9"}, {"ab", "AB"}};
  for (const Text& tail : tails) cases.push_back({stem.substr(rng() % 5) + tail});
  for (const std::size_t at : {0, 10, 100, 185, 200, 248, 251})  // endings of the two that agree long
    for (const std::size_t length : {3 + at % 5, std::size_t{100}, 260 - at})
      cases.push_back({longWord.substr(at, length)});
  for (int n = 0; n < 300; ++n) {
    const Text& from = words[rng() % words.size()];
    const std::size_t at = rng() % from.size();
    Text text = from.substr(at, 1 + rng() % 4);
    if (rng() % 5 == 0) text += letters[rng() % letters.size()];  // perhaps past the word's end
    std::vector<Text> texts = {text};
    if (rng() % 2 == 0) texts.push_back(OtherCase(text));
    if (rng() % 4 == 0) texts.push_back(word(2));
    cases.push_back(texts);
  }
  for (const auto& owned : cases) {
    const std::vector<std::string_view> texts(owned.begin(), owned.end());
    ASSERT_EQ(Listed(cache.Find(texts), statements.size()), PlainHolders(statements, texts)) << owned[0];
  }
}

// The lists found ahead, one set after another, are those a find makes, and
// so are their copies taken into another cache; the finding stops at the
// byte budget and when told to, and the words offered for it are counted
// by the statements that hold each.
TEST(HolderCache, FindsAheadWhatAFindFindsAndHandsItOver) {
  std::mt19937 rng(7);
  const std::vector<Text> words = {"tea", "Tea", "green", "the", "a", "cat", "Cat", "catalog", "7", "caf\xE9", "zebra"};
  zuq::TextList list;
  for (std::size_t i = 0; i < StatementIndex::kWordsFrom + 500; ++i) {
    Text s = "s" + std::to_string(i);
    for (int k = 1 + static_cast<int>(rng() % 5); k > 0; --k) s += " " + words[rng() % (k == 1 ? words.size() : 6)];
    list.push_back(s);
  }
  zuq::StatementList statements;
  statements = std::move(list);
  StatementIndex index;
  index.Build(statements);

  // The words (runs of letters and digits, as they stand) that 20 or more
  // statements hold, most held first.
  std::map<Text, std::uint32_t> holding;
  for (std::size_t k = 0; k < statements.size(); ++k) {
    std::set<Text> seen;
    const std::string_view s = statements[k];
    for (std::size_t i = 0; i < s.size();) {
      auto wordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || (c & 0x80); };
      std::size_t j = i;
      while (j < s.size() && wordChar(s[j])) ++j;
      if (j > i) seen.emplace(s.substr(i, j - i));
      i = j + 1;
    }
    for (const Text& w : seen) ++holding[w];
  }
  std::vector<std::pair<Text, std::uint32_t>> expected, got;
  for (const auto& [w, n] : holding)
    if (n >= 20) expected.emplace_back(w, n);
  const auto common = index.CommonWords(20);
  for (std::size_t i = 0; i < common.size(); ++i) {
    got.emplace_back(common[i].first, common[i].second);
    if (i > 0) {
      EXPECT_GE(common[i - 1].second, common[i].second);
    }
  }
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, expected);
  EXPECT_GT(expected.size(), 5u);

  const std::vector<std::string_view> texts = {"tea", "Tea", "cat", "Cat", "green", "the", "a", "A", "caf\xE9", "7"};
  const std::vector<std::uint32_t> begin = {0, 2, 4, 5, 6, 8, 9, 10};
  const std::vector<std::uint32_t> noneYet = {0, 0, 2};  // an empty set is passed over
  std::atomic<bool> stop = false;
  for (const std::size_t budget : {std::size_t{1} << 30, std::size_t{1}}) {
    HolderCache ahead;
    ahead.Begin(index, statements);
    const std::size_t sets = ahead.FindAhead(texts, budget > 1 ? std::span(begin) : std::span(noneYet), budget, stop);
    EXPECT_EQ(sets, budget > 1 ? begin.size() - 1 : 2u);  // the small budget: the first list passes it
    EXPECT_EQ(ahead.Size(), budget > 1 ? begin.size() - 1 : 1u);
    HolderCache taken;
    taken.TakeCopies(ahead);
    EXPECT_EQ(ahead.Size(), 0u);
    EXPECT_EQ(ahead.MemoryBytes(), 0u);
    taken.Begin(index, statements);
    const std::size_t kept = taken.Size();
    for (std::size_t i = 0; i + 1 < begin.size(); ++i) {
      const std::vector<std::string_view> set(texts.begin() + begin[i], texts.begin() + begin[i + 1]);
      ASSERT_EQ(Listed(taken.Find(set), statements.size()), PlainHolders(statements, set)) << set[0];
    }
    EXPECT_EQ(taken.Size(), begin.size() - 1);
    EXPECT_EQ(kept, budget > 1 ? begin.size() - 1 : 1u);  // those found ahead were not found again
  }
  stop = true;
  HolderCache stopped;
  stopped.Begin(index, statements);
  EXPECT_EQ(stopped.FindAhead(texts, begin, std::size_t{1} << 30, stop), 0u);
  EXPECT_EQ(stopped.Size(), 0u);
}

// A list replaced by one of the same size and the same statement places is
// still another list: nothing found for the old one is kept.
// Over its budget, the cache drops the lists used longest ago until a
// quarter of the budget is free, a list found again in a later turn counting
// as used some hundred turns later: also when the lists were last used
// thousands of turns ago (there the ranks are told apart the same way).
TEST(HolderCache, DropsTheListsUsedLongestAgoFirst) {
  zuq::TextList list;
  std::vector<Text> names;
  for (int i = 1; i <= 20; ++i) {
    names.push_back("s" + std::to_string(100 + i));
    list.push_back(names.back() + " apple");
  }
  zuq::StatementList statements;
  statements = std::move(list);
  StatementIndex index;
  index.Build(statements);
  auto find = [&](HolderCache& cache, int i) {
    const std::string_view text[] = {names[static_cast<std::size_t>(i - 1)]};
    return cache.Find(text).count;
  };
  std::size_t each = 0;  // the bytes of one list: every one holds one statement
  {
    HolderCache probe;
    probe.Begin(index, statements);
    find(probe, 1);
    each = probe.MemoryBytes();
  }
  for (const int idle : {0, 5000}) {
    HolderCache cache(16 * each);
    for (int i = 1; i <= 12; ++i) {
      cache.Begin(index, statements);
      EXPECT_EQ(find(cache, i), 1u);
      if (i == 3) find(cache, 2);  // found again
    }
    for (int turn = 0; turn < idle; ++turn) cache.Begin(index, statements);
    cache.Begin(index, statements);
    for (int i = 13; i <= 20; ++i) find(cache, i);
    ASSERT_EQ(cache.Size(), 20u);
    cache.Begin(index, statements);  // 20 lists where 16 fit: down to 12
    EXPECT_EQ(cache.Size(), 12u) << "idle " << idle;
    EXPECT_EQ(cache.MemoryBytes(), 12 * each) << "idle " << idle;
    for (const int kept : {2, 10, 11, 12, 13, 16, 20}) {
      find(cache, kept);
      EXPECT_EQ(cache.Size(), 12u) << "idle " << idle << " list " << kept;
    }
    for (const int dropped : {1, 3, 9}) {
      const std::size_t before = cache.Size();
      EXPECT_EQ(find(cache, dropped), 1u);
      EXPECT_EQ(cache.Size(), before + 1) << "idle " << idle << " list " << dropped;
    }
  }
}

TEST(HolderCache, ForgetsTheListsOfAnotherVersion) {
  zuq::StatementList statements;
  statements = zuq::TextList{"green tea", "coffee", "tea time"};
  StatementIndex index;
  index.Build(statements);
  HolderCache cache;
  cache.Begin(index, statements);
  const std::string_view tea[] = {"tea"};
  EXPECT_EQ(cache.Find(tea).count, 2u);

  statements = zuq::TextList{"coffee", "water", "milk"};
  index.Build(statements);
  cache.Begin(index, statements);
  EXPECT_EQ(cache.Find(tea).count, 0u);
  const std::string_view milk[] = {"milk", "Milk"};
  EXPECT_TRUE(cache.Find(milk).Has(2));
}

}  // namespace
