// The engine's module-global state: one set of variables per loaded library,
// shared by every engine object, interface member, C export and thread.
//
// Texts are CP-1252 byte strings. Fixed-capacity tables are allocated once at
// load with their full capacity and reused; nothing reallocates them per turn.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zuq {

using Text = std::string;
using TextList = std::vector<std::string>;

// Capacities of the fixed tables.
constexpr int kCandidateCapacity = 100001;  // at most 100000 used
constexpr int kRecentSlots = 101;           // slots 0..99 used
constexpr int kRelatedRows = 201;
constexpr int kRelatedCells = 401;
constexpr int kNiallWordCapacity = 20002;
constexpr int kNiallSentenceCapacity = 10001;
constexpr int kDt3TrivialCapacity = 500;
constexpr int kTrivialListEntries = 200;
constexpr int kHardMatchWords = 5;
constexpr int kIdeas = 10;

// A new number on every call, unique over the library's life: the versions of
// the texts and lists below come from it.
std::uint64_t NewStateVersion();

// A text that keeps what is derived from it (an index of it, a copy joined
// with another text) current without reading it again: the text is read
// like a const std::string, and every change of it goes through the members
// below, each of which gives it a new version. Equal versions of one text
// mean the same content.
//
// A text may have hooks: one run before every change of it (so that what is
// still to be derived from it as it stands is made first), and one run
// before every read (for a text that is made only when it is read).
class VersionedText {
 public:
  using Hook = void (*)();
  VersionedText() = default;
  VersionedText(Hook beforeChange, Hook beforeRead) : beforeChange_(beforeChange), beforeRead_(beforeRead) {}
  VersionedText(const VersionedText&) = delete;
  VersionedText& operator=(const VersionedText& other) {
    if (this != &other) {
      const Text& text = other.Read();
      BeforeChange();
      text_ = text;
    }
    Changed();
    return *this;
  }
  VersionedText& operator=(Text text) {
    BeforeChange();
    text_ = std::move(text);
    Changed();
    return *this;
  }

  // Read access.
  operator const Text&() const { return Read(); }
  operator std::string_view() const { return Read(); }
  const Text& str() const { return Read(); }
  std::size_t size() const { return Read().size(); }
  std::size_t length() const { return Read().size(); }
  bool empty() const { return Read().empty(); }
  const char* data() const { return Read().data(); }
  const char* c_str() const { return Read().c_str(); }
  const char& operator[](std::size_t i) const { return Read()[i]; }
  Text::const_iterator begin() const { return Read().begin(); }
  Text::const_iterator end() const { return Read().end(); }
  Text substr(std::size_t from = 0, std::size_t count = Text::npos) const { return Read().substr(from, count); }
  template <typename... A>
  std::size_t find(A&&... a) const {
    return Read().find(std::forward<A>(a)...);
  }
  template <typename... A>
  std::size_t rfind(A&&... a) const {
    return Read().rfind(std::forward<A>(a)...);
  }
  template <typename A>
  bool starts_with(A&& a) const {
    return Read().starts_with(std::forward<A>(a));
  }
  template <typename A>
  bool ends_with(A&& a) const {
    return Read().ends_with(std::forward<A>(a));
  }
  friend bool operator==(const VersionedText& a, std::string_view b) { return std::string_view(a.Read()) == b; }
  friend Text operator+(const VersionedText& a, std::string_view b) {
    Text out;
    out.reserve(a.size() + b.size());
    out.append(a.Read()).append(b);
    return out;
  }
  friend Text operator+(std::string_view a, const VersionedText& b) {
    Text out;
    out.reserve(a.size() + b.size());
    out.append(a).append(b.Read());
    return out;
  }

  // Changes.
  VersionedText& operator+=(std::string_view more) { return append(more); }
  VersionedText& operator+=(char c) {
    BeforeChange();
    text_.push_back(c);
    Changed();
    return *this;
  }
  VersionedText& append(std::string_view more) {
    BeforeChange();
    text_.append(more);
    Changed();
    return *this;
  }
  VersionedText& assign(std::string_view text) {
    BeforeChange();
    text_.assign(text);
    Changed();
    return *this;
  }
  VersionedText& insert(std::size_t at, std::string_view more) {
    BeforeChange();
    text_.insert(at, more);
    Changed();
    return *this;
  }
  void clear() {
    BeforeChange();
    text_.clear();
    Changed();
  }
  void resize(std::size_t size) {
    BeforeChange();
    text_.resize(size);
    Changed();
  }
  // Hands the text to `edit` to change in place (for helpers that take a
  // Text&); it gets its new version when `edit` returns or throws.
  template <typename F>
  void Edit(F&& edit) {
    BeforeChange();
    struct Bump {
      VersionedText& text;
      ~Bump() { text.Changed(); }
    } bump{*this};
    edit(text_);
  }

  std::uint64_t Version() const {
    Read();
    return version_;
  }

 private:
  friend struct MemoryJoin;
  const Text& Read() const {
    if (beforeRead_) beforeRead_();
    return text_;
  }
  void BeforeChange() {
    if (beforeChange_) beforeChange_();
  }
  void Changed() { version_ = NewStateVersion(); }

  Text text_;
  std::uint64_t version_ = 0;
  Hook beforeChange_ = nullptr;
  Hook beforeRead_ = nullptr;
};

// Waits until no thread reads the memory statements in the background (the
// search's index of them is built so after a load): every change of a
// statement list waits for it first.
void WaitForStatementReaders();

// Lets go of what the statement search keeps from one turn to the next (its
// index of the statements, the statements it found for texts, its sums and
// kept rows): a reset engine gives that memory back, and the next search
// makes them afresh. Not while a search runs.
void ReleaseSearchTables();

// Statements end to end in one piece of memory, then kPadding zeros (so
// that a search may read sixteen bytes at a time past any statement's end),
// each read through a view of it. Moved elsewhere, the views stay true.
struct StatementTexts {
  static constexpr std::size_t kPadding = 16;
  std::vector<char> bytes;
  std::vector<std::string_view> views;

  // The lines of `text` (its pieces between line breaks, but for empty ones).
  static StatementTexts Lines(std::string_view text);
  static StatementTexts Of(const std::vector<Text>& statements);
};

// The statements the search scores. The list is read like a vector of
// texts (views of one piece of memory: a list of a large memory holds its
// statements once, and the search's index reads them there); every change
// of it goes through the members below, each of which gives it a new
// version number, so that what the search keeps about the list (its index
// of the statements) knows when to follow.
class StatementList {
 public:
  StatementList() = default;
  StatementList(const StatementList&) = delete;
  StatementList& operator=(const StatementList&) = delete;

  StatementList& operator=(const TextList& statements) { return *this = StatementTexts::Of(statements); }
  StatementList& operator=(StatementTexts statements) {
    WaitForStatementReaders();
    texts_ = std::move(statements);
    Changed();
    return *this;
  }
  void clear() { *this = StatementTexts(); }
  // Hands the statements over, leaving the list empty.
  StatementTexts Release() {
    WaitForStatementReaders();
    StatementTexts out = std::move(texts_);
    texts_ = StatementTexts();
    Changed();
    return out;
  }

  // A sentence learnt into the memory text since the list was set: its
  // lines are scored by the search with the list's statements, in front of
  // them or after them as learning put them into the text, an earlier copy
  // of each taken out. The list's version stays: the search keeps what it
  // knows of the list. Setting the list forgets them (its text holds them
  // then); their texts stay until ForgetLearntTexts, so that candidates may
  // view them.
  void Learn(std::string_view sentence, bool front);
  // The learnt lines in memory order: those in front, then those after.
  const std::vector<const Text*>& LearntInFront() const { return front_; }
  const std::vector<const Text*>& LearntAfter() const { return after_; }
  // Another number whenever the learnt lines change.
  std::uint64_t LearntVersion() const { return learntVersion_; }
  // Every line learnt since the texts were last forgotten, in the order
  // learnt, those since taken out or left by a new list among them: the
  // lines above are some of these.
  const std::deque<Text>& LearntTexts() const { return learnt_; }
  void ForgetLearntTexts();

  std::size_t size() const { return texts_.views.size(); }
  bool empty() const { return texts_.views.empty(); }
  std::string_view operator[](std::size_t i) const { return texts_.views[i]; }
  std::vector<std::string_view>::const_iterator begin() const { return texts_.views.begin(); }
  std::vector<std::string_view>::const_iterator end() const { return texts_.views.end(); }
  const std::vector<std::string_view>& Texts() const { return texts_.views; }
  // The statements end to end, then StatementTexts::kPadding zeros (null
  // while the list was never set).
  const char* Bytes() const { return texts_.bytes.empty() ? nullptr : texts_.bytes.data(); }
  friend bool operator==(const StatementList& a, const TextList& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
  // Unique over the library's life: equal versions mean the same statements.
  std::uint64_t Version() const { return version_; }

 private:
  void Changed();

  StatementTexts texts_;
  std::uint64_t version_ = 0;
  std::vector<const Text*> front_, after_;  // of learnt_
  std::uint64_t learntVersion_ = 0;
  std::deque<Text> learnt_;  // grows only: its texts stay where they are
};

// --- Memory and statements ---
extern VersionedText g_memory;
extern StatementList g_memoryStatements;
extern VersionedText g_additionalMemory;
// The memory text and the additional memory as they were at the last turn's
// start (kept by the turn; tests and hosts may set it themselves).
extern VersionedText g_combinedMemory;

// The turn's join of g_memory, a blank line and g_additionalMemory into
// g_combinedMemory. The joined text is made when it is first read or when
// one of the three texts is about to change, not at the join itself: most
// turns never read it, and the memory runs to megabytes. A sentence learnt
// at the memory's front (AddToMemoryFront) leaves it due, to be made from
// the memory as it stood at the join.
void JoinMemoryTexts();
// Makes the joined text now if it is still to be made.
void SettleJoinedMemory();
// Learning's change of the memory text: `build` appends the new memory text
// to the empty `out`, made from `old`. When the joined text is still to be
// made from the memory text as it stands, the old text's own buffer becomes
// the joined text instead of being copied, and the new text is built in the
// joined text's old buffer. Returns false, changing nothing, when no join is
// waiting for the text as it stands (the caller then changes the memory text
// in place).
bool RebuildMemoryForJoin(const std::function<void(const Text& old, Text& out)>& build);
// Learning's change of a memory text that holds no copy of the sentence:
// `added` (the sentence and its blank line) goes in front. The text is not
// moved: `added` waits apart and goes in when g_memory is next read or
// changed, so that every reader finds it in place.
void AddToMemoryFront(std::string_view added);
// Learning holds up to this much apart in front of the memory text before it
// puts it in: a loader that leaves this much room after the text lets it go
// in without the text being copied to a larger buffer.
inline constexpr std::size_t kMemoryHeldFrontLimit = std::size_t{256} * 1024;
// What waits apart in front of the memory text, and learning's change of it
// (a sentence learnt again whose every copy stands in it).
std::string_view MemoryHeldFront();
void ReplaceMemoryHeldFront(Text front);
// For learning, which follows the memory text without reading it whole: its
// version, and its first line (up to the first line end; `lineEndFollows`
// says whether there is one), with what waits apart in front counted in.
std::uint64_t MemoryTextVersion();
std::string_view MemoryFirstLine(bool& lineEndFollows);
extern double g_memoryCursor;
extern Text g_memoryType;

// --- Turn messages and history ---
extern Text g_inMessage;
extern Text g_response;
extern Text g_finalOutMessage;
extern Text g_rawOutMessage;
extern Text g_rawOutMessage2;
extern Text g_lastResponse;
extern Text g_prevOutMessage;
extern Text g_prevPrevOutMessage;
extern Text g_prevPrevPrevOutMessage;
extern Text g_lastRawInMessages;
extern Text g_lastRawOutMessages;
extern std::vector<Text> g_recentResponses;  // kRecentSlots
extern short g_recentIndex;

// --- Search results ---
// A candidate's text is a view of its statement in the memory it was found
// in: g_memoryStatements, or a list that LoadMemory replaced while views of
// it were live (g_candidatesViewMemory), kept in g_retiredStatements until
// the table is cleared.
extern std::vector<std::string_view> g_candidates;  // kCandidateCapacity
extern bool g_candidatesViewMemory;
extern std::vector<StatementTexts> g_retiredStatements;
extern std::vector<double> g_candidateScores;  // kCandidateCapacity
extern std::vector<int> g_candidateOrder;      // kCandidateCapacity
extern int g_recordCounter;
extern double g_lastRelevance;

// --- Scoring values ---
extern double g_minimumRelevance;
extern short g_minimumRelevanceExport;
extern double g_sameWordValue;
extern double g_sameWordScore;
extern short g_relatedWordValue;
extern double g_relatedWordScore;
extern Text g_hardMatchWords[kHardMatchWords];
extern double g_questionFrequency;
extern double g_scope;
extern double g_themeMultiplier;
extern double g_themeMultiplier2;
extern short g_relevanceType;
extern int g_wordWeightsMultiplier;

// --- Pass switches ---
extern bool g_hardMatchEnabled;
extern bool g_onTopicEnabled;
extern bool g_relatedEnabled;
extern bool g_wordWeightsEnabled;
extern bool g_emotionChipEnabled;
extern bool g_ideasOnly;
extern bool g_learningEnabled;

// --- Emotion and idea values with their gates ---
extern short g_loveValue;
extern short g_libidoValue;
extern short g_egoValue;
extern Text g_ideaText[kIdeas];
extern short g_ideaValue[kIdeas];
extern short g_loveGate;
extern short g_libidoGate;
extern short g_egoGate;
extern short g_ideaGate[kIdeas];
extern bool g_loveBehave;
extern bool g_libidoBehave;
extern bool g_egoBehave;
extern bool g_inLoveFlag;
extern bool g_inLibidoFlag;
extern bool g_inMentionsYou;
extern bool g_inMentionsSelf;

// --- Turn control (the flags a worker thread and the host share are atomic) ---
extern std::atomic<bool> g_forceReturn;
extern std::atomic<bool> g_engineActive;
extern std::atomic<bool> g_callbackMode;
// The host's callback address, pointer-sized so a 64-bit address survives.
extern std::intptr_t g_callbackAddress;

// --- Word lists and language texts ---
extern VersionedText g_matchWords;
extern VersionedText g_relatedWordsText;
extern VersionedText g_ww3Words;
extern Text g_wordWeights;
extern VersionedText g_emotionChip;
extern VersionedText g_mobyDictionary;
extern Text g_trivString;
extern Text g_trivString2;
extern Text g_trivString3;
// The trivial-word lists 1 to 3 as the trivial readers fill them (internal:
// the search reads the texts above).
extern std::vector<Text> g_trivialWordLists[3];  // kTrivialListEntries each
extern Text g_usersName;
extern Text g_botName;

// --- Related-word tables (scratch of the related-word pass) ---
// Row r, cell c lives at g_relatedWordTable[r * kRelatedCells + c].
extern std::vector<Text> g_relatedWordTable;  // kRelatedRows * kRelatedCells
extern int g_relatedWordCounts[kRelatedCells];
extern short g_relatedRow;
extern short g_relatedColumn;
extern TextList g_relatedMessageWords;
inline Text& RelatedCell(int row, int cell) {
  return g_relatedWordTable[static_cast<std::size_t>(row) * kRelatedCells + cell];
}

// --- Niall chatter ---
extern std::vector<Text> g_niallWords;     // kNiallWordCapacity
extern std::vector<Text> g_niallSentence;  // kNiallSentenceCapacity
extern Text g_niallInput;
extern Text g_niallOutMessage;
extern int g_niallKnownWords;
extern int g_niallSentenceWords;
extern int g_niallSize;

// --- NLG weight tables ---
extern TextList g_nlgStatements;
extern Text g_nlgOutput1;
extern Text g_nlgOutput2;
extern Text g_nlgOutput3;
extern Text g_nlgLabel;

// --- DT3 parse ---
extern bool g_dt3Active;
extern Text g_dt3ParseText;
extern int g_dt3Cursor;
extern int g_dt3Cursor2;
extern int g_dt3LeftToGo;
extern std::vector<Text> g_dt3Trivials;  // kDt3TrivialCapacity
extern Text g_dt3PairLines;
extern Text g_dt3ParseResult;

// --- Picture fetch (the fetch thread writes, the host polls) ---
extern Text g_applicationPath;
extern Text g_fotoliaUrl;
extern Text g_fotoliaPicId;
extern std::atomic<bool> g_fotoliaDone;

// Puts every variable back to its load-time value (texts empty, numbers 0,
// flags false) while keeping the tables' capacity. For tests and for hosts
// that want a clean engine.
void ResetEngineState();

}  // namespace zuq
