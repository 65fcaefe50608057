#include "core/search_scratch.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <thread>
#include <tuple>
#include <utility>

#include "base/cp1252.h"
#include "core/workerpool.h"

namespace zuq::search_parts {
namespace {

// The index of the statement list, kept for the library's life (worker
// threads may outlive the statics).
StatementIndex& TheStatementIndex() {
  static StatementIndex* index = new StatementIndex;
  return *index;
}

std::mutex g_scratchMutex;
SearchScratch* g_scratch = nullptr;  // guarded by g_scratchMutex, kept for the library's life

// The index being built on a thread of its own, if it is. Kept for the
// library's life, as the index is.
struct IndexAhead {
  std::mutex mutex;
  std::condition_variable done;
  bool running = false;  // guarded by mutex
  bool waitAtExit = false;
  // Set by whoever waits for the thread: what it does that no search
  // needs done first (finding words' statements) then stops.
  std::atomic<bool> stop = false;
};

IndexAhead& TheIndexAhead() {
  static IndexAhead* ahead = new IndexAhead;
  return *ahead;
}

// Every statement's traits, worked out by the thread that builds the index
// ahead, for the list of `version` (0: none), until a search takes them.
// Written by that thread only while it runs; read once it has ended.
struct TraitsAhead {
  std::uint64_t version = 0;
  std::vector<std::uint8_t> bits;
};

TraitsAhead& TheTraitsAhead() {
  static TraitsAhead* ahead = new TraitsAhead;
  return *ahead;
}

void WorkOutTraitsAhead(const StatementList& statements) {
  TraitsAhead& ahead = TheTraitsAhead();
  ahead.version = 0;
  ahead.bits.resize(statements.size());
  for (std::size_t k = 0; k < statements.size(); ++k) ahead.bits[k] = TraitsOf(statements[k]);
  ahead.version = statements.Version();
}

// The statements of common words, found by the thread that builds the index
// ahead, for the list of `version` (0: none), until a search takes them.
// Written by that thread only while it runs; read once it has ended.
struct HoldersAhead {
  std::uint64_t version = 0;
  HolderCache cache;
};

HoldersAhead& TheHoldersAhead() {
  static HoldersAhead* ahead = new HoldersAhead;
  return *ahead;
}

// Words held by fewer statements are not found ahead: finding theirs in a
// turn costs little.
constexpr std::uint32_t kAheadFewest = 8;

// The statements of the memory's most common words, found in the form a
// turn looks up a word of the word weights, of the emotion chip or of the
// related words (the word, and the word capitalised), the words most held
// first: the first turns after a load meet them most, and find them kept.
// Up to half the holder cache's budget, and until a search wants the thread
// done. A word that starts with a capital is left out: the words of those
// tables are lower case.
void FindHoldersAhead(const StatementIndex& index, const StatementList& statements, const std::atomic<bool>& stop) {
  HoldersAhead& ahead = TheHoldersAhead();
  ahead.version = 0;
  ahead.cache = HolderCache();
  ahead.cache.Begin(index, statements);
  std::vector<std::pair<std::string_view, std::uint32_t>> words = index.CommonWords(kAheadFewest);
  std::erase_if(words, [](const auto& word) { return vexa::Cp1252Lower(word.first.front()) != word.first.front(); });
  std::string capitals;  // each word capitalised, end to end
  std::size_t size = 0;
  for (const auto& word : words) size += word.first.size();
  capitals.reserve(size);
  std::vector<std::string_view> texts;
  std::vector<std::uint32_t> begin(1, 0);
  for (const auto& common : words) {
    const std::string_view word = common.first;
    texts.push_back(word);
    const std::size_t at = capitals.size();
    capitals.append(word);
    capitals[at] = vexa::Cp1252Upper(capitals[at]);
    if (capitals[at] != word.front()) texts.push_back(std::string_view(capitals).substr(at, word.size()));
    begin.push_back(static_cast<std::uint32_t>(texts.size()));
  }
  ahead.cache.FindAhead(texts, begin, HolderCache::kDefaultBudget / 2, stop);
  ahead.version = statements.Version();
}

void IndexAheadEnded() {
  IndexAhead& ahead = TheIndexAhead();
  {
    const std::lock_guard lock(ahead.mutex);
    ahead.running = false;
  }
  ahead.done.notify_all();
}

}  // namespace

void IndexStatementsAhead() {
  WaitForStatementReaders();
  StatementIndex& index = TheStatementIndex();
  // Held to one processor too: the host waits for its user's first message
  // after a load, and the first search then finds the work done.
  if (index.Version() == g_memoryStatements.Version()) return;
  IndexAhead& ahead = TheIndexAhead();
  // What the thread reads that is made on first use (the word lists of the
  // traits) is made here, before the wait at exit below is set: a program's
  // statics go in the reverse order of their making, so these then go after
  // that wait.
  static_cast<void>(TraitsOf(std::string_view()));
  {
    const std::lock_guard lock(ahead.mutex);
    ahead.running = true;
    ahead.stop = false;
    // The list must outlive the thread that reads it: a program that ends
    // while it runs waits for it before the list goes.
    if (!ahead.waitAtExit) ahead.waitAtExit = std::atexit([] { WaitForStatementReaders(); }) == 0;
  }
  try {
    std::thread([&index] {
      // An index left part way is never taken for the list's: the first
      // search then builds it again, and reports what fails there.
      try {
        index.Build(g_memoryStatements);
        WorkOutTraitsAhead(g_memoryStatements);
        FindHoldersAhead(index, g_memoryStatements, TheIndexAhead().stop);
      } catch (...) {
      }
      // What the build worked in was freed on this thread, into a heap of
      // its own that no other thread takes from: it goes back to the system
      // rather than stay resident for as long as the program runs.
      malloc_trim(0);
      IndexAheadEnded();
    }).detach();
  } catch (...) {
    IndexAheadEnded();  // no thread to spare: the first search builds it
  }
}

bool TakeTraitsAhead(std::uint64_t version, std::vector<std::uint8_t>& bits) {
  WaitForStatementReaders();
  TraitsAhead& ahead = TheTraitsAhead();
  if (version == 0 || ahead.version != version) return false;
  bits.swap(ahead.bits);
  ahead.bits = std::vector<std::uint8_t>();
  ahead.version = 0;
  return true;
}

bool TakeHoldersAhead(std::uint64_t version, HolderCache& holders) {
  WaitForStatementReaders();
  HoldersAhead& ahead = TheHoldersAhead();
  if (version == 0 || ahead.version != version) return false;
  holders.TakeCopies(ahead.cache);
  ahead.version = 0;
  // What the thread found them in goes back to the system (see the thread).
  malloc_trim(0);
  return true;
}

const StatementIndex& CurrentStatementIndex() {
  WaitForStatementReaders();
  StatementIndex& index = TheStatementIndex();
  if (index.Version() != g_memoryStatements.Version()) index.Build(g_memoryStatements);
  return index;
}

}  // namespace zuq::search_parts

namespace zuq {

void ReleaseSearchTables() {
  WaitForStatementReaders();
  const std::unique_lock lock(search_parts::g_scratchMutex, std::try_to_lock);
  if (!lock.owns_lock()) return;  // a search holds them
  search_parts::TheStatementIndex() = StatementIndex();
  search_parts::TheTraitsAhead() = search_parts::TraitsAhead();
  search_parts::TheHoldersAhead().cache = HolderCache();
  search_parts::TheHoldersAhead().version = 0;
  delete std::exchange(search_parts::g_scratch, nullptr);
}

void WaitForStatementReaders() {
  search_parts::IndexAhead& ahead = search_parts::TheIndexAhead();
  ahead.stop = true;
  std::unique_lock lock(ahead.mutex);
  ahead.done.wait(lock, [&] { return !ahead.running; });
}

}  // namespace zuq

namespace zuq::search_parts {

void SearchScratch::LearntList::IndexWhole(const StatementList& list) {
  lines = list.LearntInFront();
  inFront = lines.size();
  lines.insert(lines.end(), list.LearntAfter().begin(), list.LearntAfter().end());
  indexed = lines;
  place.resize(lines.size());
  numberOf.clear();
  std::vector<std::string_view> views;
  views.reserve(lines.size());
  for (std::size_t k = 0; k < lines.size(); ++k) {
    place[k] = static_cast<std::uint32_t>(k);
    numberOf[lines[k]] = static_cast<std::uint32_t>(k);
    views.emplace_back(*lines[k]);
  }
  index.Build(views, NewStateVersion());
  seen = list.LearntTexts().size();
  listVersion = list.Version();
  madeFor = list.LearntVersion();
}

void SearchScratch::LearntList::Follow(const StatementList& list) {
  if (madeFor == list.LearntVersion()) return;
  const std::deque<Text>& texts = list.LearntTexts();
  // Lines taken out and learnt anew keep their numbers until the index is
  // built whole, which it is once it numbers twice the lines it was last
  // built with (and some): the work of building stays in step with the
  // lines learnt.
  constexpr std::size_t kWholeFrom = 32;
  if (index.Built() == 0 || list.Version() != listVersion || texts.size() < seen ||
      indexed.size() + (texts.size() - seen) > 2 * index.BuiltSize() + kWholeFrom) {
    IndexWhole(list);
    return;
  }
  for (; seen < texts.size(); ++seen) {
    const Text* line = &texts[seen];
    numberOf[line] = static_cast<std::uint32_t>(indexed.size());
    indexed.push_back(line);
    index.Append(*line);
  }
  lines = list.LearntInFront();
  inFront = lines.size();
  lines.insert(lines.end(), list.LearntAfter().begin(), list.LearntAfter().end());
  place.assign(indexed.size(), kGone);
  for (std::size_t p = 0; p < lines.size(); ++p) {
    const auto it = numberOf.find(lines[p]);
    if (it == numberOf.end()) {
      IndexWhole(list);  // a line this list never saw learnt
      return;
    }
    place[it->second] = static_cast<std::uint32_t>(p);
  }
  madeFor = list.LearntVersion();
}

void SearchScratch::LearntList::ToPlaces() {
  std::vector<std::pair<std::uint32_t, double>> kept;
  kept.reserve(ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i)
    if (const std::uint32_t p = place[ids[i]]; p != kGone) kept.emplace_back(p, scores[i]);
  std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  ids.resize(kept.size());
  scores.resize(kept.size());
  for (std::size_t i = 0; i < kept.size(); ++i) std::tie(ids[i], scores[i]) = kept[i];
}

ScratchLease::ScratchLease() : lock_(g_scratchMutex, std::try_to_lock) {
  if (lock_.owns_lock()) {
    if (!g_scratch) g_scratch = new SearchScratch();
    scratch_ = g_scratch;
  } else {
    own_ = std::make_unique<SearchScratch>();
    scratch_ = own_.get();
  }
}

}  // namespace zuq::search_parts
