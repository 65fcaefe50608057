#include "core/state.h"

#include <algorithm>

namespace zuq {

std::uint64_t NewStateVersion() {
  static std::atomic<std::uint64_t> versions{0};
  return versions.fetch_add(1, std::memory_order_relaxed) + 1;
}

StatementTexts StatementTexts::Lines(std::string_view text) {
  // Counted first: lists grown a piece at a time hold room for up to twice
  // as much for as long as the memory is loaded.
  // A plain loop finds the line ends: find_first_of asks memchr about both
  // of them for every character, which took most of a large memory's load.
  auto eachLine = [&text](auto&& use) {
    const std::size_t size = text.size();
    for (std::size_t start = 0; start < size;) {
      std::size_t stop = start;
      while (stop < size && text[stop] != '\r' && text[stop] != '\n') ++stop;
      if (stop > start) use(text.substr(start, stop - start));
      start = stop + 1;
    }
  };
  std::size_t count = 0, bytes = 0;
  eachLine([&](std::string_view line) {
    ++count;
    bytes += line.size();
  });
  StatementTexts out;
  out.bytes.reserve(bytes + kPadding);
  out.views.reserve(count);
  eachLine([&](std::string_view line) { out.bytes.insert(out.bytes.end(), line.begin(), line.end()); });
  out.bytes.resize(bytes + kPadding, 0);
  std::size_t at = 0;
  eachLine([&](std::string_view line) {
    out.views.emplace_back(out.bytes.data() + at, line.size());
    at += line.size();
  });
  return out;
}

StatementTexts StatementTexts::Of(const std::vector<Text>& statements) {
  std::size_t bytes = 0;
  for (const Text& s : statements) bytes += s.size();
  StatementTexts out;
  out.bytes.reserve(bytes + kPadding);
  for (const Text& s : statements) out.bytes.insert(out.bytes.end(), s.begin(), s.end());
  out.bytes.resize(bytes + kPadding, 0);
  out.views.reserve(statements.size());
  std::size_t at = 0;
  for (const Text& s : statements) {
    out.views.emplace_back(out.bytes.data() + at, s.size());
    at += s.size();
  }
  return out;
}

void StatementList::Changed() {
  version_ = NewStateVersion();
  front_.clear();
  after_.clear();
  learntVersion_ = NewStateVersion();
}

void StatementList::Learn(std::string_view sentence, bool front) {
  std::vector<const Text*> lines;
  for (std::size_t start = 0; start < sentence.size();) {
    std::size_t stop = sentence.find_first_of("\r\n", start);
    if (stop == std::string_view::npos) stop = sentence.size();
    if (stop > start) {
      const std::string_view line = sentence.substr(start, stop - start);
      for (auto* learnt : {&front_, &after_}) std::erase_if(*learnt, [&](const Text* t) { return *t == line; });
      learnt_.emplace_back(line);
      lines.push_back(&learnt_.back());
    }
    start = stop + 1;
  }
  learntVersion_ = NewStateVersion();
  if (front)
    front_.insert(front_.begin(), lines.begin(), lines.end());
  else
    after_.insert(after_.end(), lines.begin(), lines.end());
}

void StatementList::ForgetLearntTexts() {
  front_.clear();
  after_.clear();
  learnt_.clear();
  learntVersion_ = NewStateVersion();
}

// The join of the memory texts, and what learning holds apart from the memory
// text. JoinMemoryTexts only notes that the joined text is due; it is made
// when it is read, before the additional memory or the joined text changes,
// before the memory text changes other than by learning at its front, or by
// learning, whose old memory text becomes it.
//
// A sentence learnt at the front of a memory is not put into the memory text
// at once, which would move megabytes: it waits in `front`, and the memory's
// content is `front` followed by its text. It goes in when the memory text
// is next read or changed.
struct MemoryJoin {
  static constexpr std::string_view kBlankLine = "\r\n\r\n";
  // Beyond this much held apart, it goes in first.
  static constexpr std::size_t kFrontLimit = kMemoryHeldFrontLimit;
  // What g_combinedMemory was last made from: the versions of both texts and
  // of the joined text itself, so that a turn joins them again only when one
  // of the three changed since.
  static inline std::uint64_t memory = 0;
  static inline std::uint64_t additional = 0;
  static inline std::uint64_t combined = 0;
  static inline bool joined = false;
  // The joined text is due, to be made from the two texts as they stood at
  // the join (their versions are `memory` and `additional`). Any change of
  // them other than learning at the memory's front, or a change of the joined
  // text, makes it first.
  static inline bool pending = false;
  // Learnt at the memory's front, not yet put in.
  static inline Text front;
  // While the join is due: whether `front` changed since, and if so what it
  // was at the join. The memory text itself stays as it was at the join but
  // for what was held in front since and put in: its first `joinedSkip`
  // characters, which the joined text leaves out.
  static inline bool frontChanged = false;
  static inline Text joinedFront;
  static inline std::size_t joinedSkip = 0;

  static void Join() {
    // Due from the texts as they stand: nothing to do. Due from the memory
    // as it stood before sentences learnt since: nothing has read that
    // joined text, and it is due afresh.
    if (pending && memory == g_memory.version_) return;
    if (!pending && joined && memory == g_memory.version_ && additional == g_additionalMemory.version_ &&
        combined == g_combinedMemory.version_)
      return;
    memory = g_memory.version_;
    additional = g_additionalMemory.version_;
    frontChanged = false;
    joinedFront.clear();
    joinedSkip = 0;
    pending = true;
  }

  static void Made() {
    pending = false;
    frontChanged = false;
    joinedFront.clear();
    joinedSkip = 0;
    g_combinedMemory.Changed();
    combined = g_combinedMemory.version_;
    joined = true;
  }

  static void Settle() {
    if (!pending) return;
    Text& text = g_combinedMemory.text_;
    const Text& before = frontChanged ? joinedFront : front;
    const std::string_view memoryText = std::string_view(g_memory.text_).substr(joinedSkip);
    text.clear();
    text.reserve(before.size() + memoryText.size() + kBlankLine.size() + g_additionalMemory.text_.size());
    text.append(before);
    text.append(memoryText);
    text.append(kBlankLine);
    text.append(g_additionalMemory.text_);
    Made();
  }

  // Puts what learning holds apart into the memory text (its content stays).
  static void PutFrontIn() {
    if (front.empty()) return;
    // A join due from a front since changed stays due: the text it is made
    // from stands after what goes in now. Made now, it would copy the
    // memory once more for a joined text that most turns never read.
    if (pending && frontChanged) joinedSkip += front.size();
    Text& text = g_memory.text_;
    const std::size_t size = front.size() + text.size();
    if (text.capacity() < size) {
      // Grown by a little, for the next sentences, not twice over as an
      // insert would: the memory runs to megabytes.
      Text grown;
      grown.reserve(size + size / 16);
      grown.append(front).append(text);
      text.swap(grown);
    } else {
      text.insert(0, front);
    }
    front.clear();
  }

  static void BeforeMemoryChange() {
    Settle();
    PutFrontIn();
  }

  // Learning's change of what waits in front.
  template <typename F>
  static void ChangeFront(F change) {
    if (pending && !frontChanged) {
      joinedFront = front;
      frontChanged = true;
    }
    change(front);
    g_memory.Changed();
  }

  static void AddToFront(std::string_view added) {
    if (front.size() + added.size() > kFrontLimit) PutFrontIn();
    ChangeFront([&](Text& text) { text.insert(0, added); });
  }

  static std::string_view FirstLine(bool& lineEndFollows) {
    for (const Text* text : {&front, &g_memory.text_}) {
      const std::size_t end = text->find("\r\n");
      if (end != Text::npos) {
        lineEndFollows = true;
        return std::string_view(*text).substr(0, end);
      }
      if (!text->empty()) break;
    }
    // No line end in what is held apart: the first line runs on into the text.
    PutFrontIn();
    const Text& text = g_memory.text_;
    const std::size_t end = text.find("\r\n");
    lineEndFollows = end != Text::npos;
    return std::string_view(text).substr(0, lineEndFollows ? end : text.size());
  }

  static bool Rebuild(const std::function<void(const Text& old, Text& out)>& build) {
    // The memory changed at its front since the join: its text is not the
    // joined one.
    if (!pending || frontChanged) return false;
    PutFrontIn();
    Text& old = g_memory.text_;
    // The joined text's buffer holds nothing anyone may read while the join
    // is due: the new memory text is built in it.
    Text& out = g_combinedMemory.text_;
    out.clear();
    build(old, out);
    // Room first, so that nothing below throws: a throw above leaves the
    // join due, to be made from the unchanged memory text.
    old.reserve(old.size() + kBlankLine.size() + g_additionalMemory.text_.size());
    old.append(kBlankLine);
    old.append(g_additionalMemory.text_);
    old.swap(out);
    g_memory.Changed();
    Made();
    return true;
  }

  static std::uint64_t MemoryVersion() { return g_memory.version_; }

  static void Forget() {
    pending = false;
    joined = false;
    frontChanged = false;
    joinedFront.clear();
    joinedSkip = 0;
    front.clear();  // the memory text is cleared next
  }
};

void JoinMemoryTexts() { MemoryJoin::Join(); }
void SettleJoinedMemory() { MemoryJoin::Settle(); }
bool RebuildMemoryForJoin(const std::function<void(const Text& old, Text& out)>& build) {
  return MemoryJoin::Rebuild(build);
}
void AddToMemoryFront(std::string_view added) { MemoryJoin::AddToFront(added); }
std::string_view MemoryHeldFront() { return MemoryJoin::front; }
void ReplaceMemoryHeldFront(Text front) {
  MemoryJoin::ChangeFront([&](Text& text) { text = std::move(front); });
}
std::uint64_t MemoryTextVersion() { return MemoryJoin::MemoryVersion(); }
std::string_view MemoryFirstLine(bool& lineEndFollows) { return MemoryJoin::FirstLine(lineEndFollows); }

namespace {
void BeforeMemoryChange() { MemoryJoin::BeforeMemoryChange(); }
void BeforeMemoryRead() { MemoryJoin::PutFrontIn(); }
}  // namespace

VersionedText g_memory(&BeforeMemoryChange, &BeforeMemoryRead);
StatementList g_memoryStatements;
VersionedText g_additionalMemory(&SettleJoinedMemory, nullptr);
VersionedText g_combinedMemory(&SettleJoinedMemory, &SettleJoinedMemory);
double g_memoryCursor = 0;
Text g_memoryType;

Text g_inMessage;
Text g_response;
Text g_finalOutMessage;
Text g_rawOutMessage;
Text g_rawOutMessage2;
Text g_lastResponse;
Text g_prevOutMessage;
Text g_prevPrevOutMessage;
Text g_prevPrevPrevOutMessage;
Text g_lastRawInMessages;
Text g_lastRawOutMessages;
std::vector<Text> g_recentResponses(kRecentSlots);
short g_recentIndex = 0;

std::vector<std::string_view> g_candidates(kCandidateCapacity);
bool g_candidatesViewMemory = false;
std::vector<StatementTexts> g_retiredStatements;
std::vector<double> g_candidateScores(kCandidateCapacity);
std::vector<int> g_candidateOrder(kCandidateCapacity);
int g_recordCounter = 0;
double g_lastRelevance = 0;

double g_minimumRelevance = 0;
short g_minimumRelevanceExport = 0;
double g_sameWordValue = 0;
double g_sameWordScore = 0;
short g_relatedWordValue = 0;
double g_relatedWordScore = 0;
Text g_hardMatchWords[kHardMatchWords];
double g_questionFrequency = 0;
double g_scope = 0;
double g_themeMultiplier = 0;
double g_themeMultiplier2 = 0;
short g_relevanceType = 0;
int g_wordWeightsMultiplier = 0;

bool g_hardMatchEnabled = false;
bool g_onTopicEnabled = false;
bool g_relatedEnabled = false;
bool g_wordWeightsEnabled = false;
bool g_emotionChipEnabled = false;
bool g_ideasOnly = false;
bool g_learningEnabled = false;

short g_loveValue = 0;
short g_libidoValue = 0;
short g_egoValue = 0;
Text g_ideaText[kIdeas];
short g_ideaValue[kIdeas] = {};
short g_loveGate = 0;
short g_libidoGate = 0;
short g_egoGate = 0;
short g_ideaGate[kIdeas] = {};
bool g_loveBehave = false;
bool g_libidoBehave = false;
bool g_egoBehave = false;
bool g_inLoveFlag = false;
bool g_inLibidoFlag = false;
bool g_inMentionsYou = false;
bool g_inMentionsSelf = false;

std::atomic<bool> g_forceReturn{false};
std::atomic<bool> g_engineActive{false};
std::atomic<bool> g_callbackMode = false;
std::intptr_t g_callbackAddress = 0;

VersionedText g_matchWords;
VersionedText g_relatedWordsText;
VersionedText g_ww3Words;
Text g_wordWeights;
VersionedText g_emotionChip;
VersionedText g_mobyDictionary;
Text g_trivString;
Text g_trivString2;
Text g_trivString3;
std::vector<Text> g_trivialWordLists[3] = {std::vector<Text>(kTrivialListEntries),
                                           std::vector<Text>(kTrivialListEntries),
                                           std::vector<Text>(kTrivialListEntries)};
Text g_usersName;
Text g_botName;

std::vector<Text> g_relatedWordTable(static_cast<std::size_t>(kRelatedRows) * kRelatedCells);
int g_relatedWordCounts[kRelatedCells] = {};
short g_relatedRow = 0;
short g_relatedColumn = 0;
TextList g_relatedMessageWords;

std::vector<Text> g_niallWords(kNiallWordCapacity);
std::vector<Text> g_niallSentence(kNiallSentenceCapacity);
Text g_niallInput;
Text g_niallOutMessage;
int g_niallKnownWords = 0;
int g_niallSentenceWords = 0;
int g_niallSize = 0;

TextList g_nlgStatements;
Text g_nlgOutput1;
Text g_nlgOutput2;
Text g_nlgOutput3;
Text g_nlgLabel;

bool g_dt3Active = false;
Text g_dt3ParseText;
int g_dt3Cursor = 0;
int g_dt3Cursor2 = 0;
int g_dt3LeftToGo = 0;
std::vector<Text> g_dt3Trivials(kDt3TrivialCapacity);
Text g_dt3PairLines;
Text g_dt3ParseResult;

Text g_applicationPath;
Text g_fotoliaUrl;
Text g_fotoliaPicId;
std::atomic<bool> g_fotoliaDone{false};

namespace {
void ClearAll(std::vector<Text>& v) {
  for (auto& s : v) s.clear();
}
}  // namespace

void ResetEngineState() {
  MemoryJoin::Forget();  // the joined text is cleared below
  for (VersionedText* t : {&g_memory, &g_additionalMemory, &g_combinedMemory, &g_matchWords, &g_relatedWordsText,
                           &g_ww3Words, &g_emotionChip, &g_mobyDictionary})
    t->clear();
  for (Text* t : {&g_memoryType,         &g_inMessage,
                  &g_response,           &g_finalOutMessage,
                  &g_rawOutMessage,      &g_rawOutMessage2,
                  &g_lastResponse,       &g_prevOutMessage,
                  &g_prevPrevOutMessage, &g_prevPrevPrevOutMessage,
                  &g_lastRawInMessages,  &g_lastRawOutMessages,
                  &g_wordWeights,        &g_trivString,
                  &g_trivString2,        &g_trivString3,
                  &g_usersName,          &g_botName,
                  &g_niallInput,         &g_niallOutMessage,
                  &g_nlgOutput1,         &g_nlgOutput2,
                  &g_nlgOutput3,         &g_nlgLabel,
                  &g_dt3ParseText,       &g_dt3PairLines,
                  &g_dt3ParseResult,     &g_applicationPath,
                  &g_fotoliaUrl,         &g_fotoliaPicId})
    t->clear();
  ReleaseSearchTables();  // before the statements its index reads go
  g_memoryStatements.clear();
  g_memoryStatements.ForgetLearntTexts();
  g_memoryCursor = 0;
  ClearAll(g_recentResponses);
  g_recentIndex = 0;
  std::fill(g_candidates.begin(), g_candidates.end(), std::string_view());
  g_candidatesViewMemory = false;
  g_retiredStatements.clear();
  std::fill(g_candidateScores.begin(), g_candidateScores.end(), 0.0);
  std::fill(g_candidateOrder.begin(), g_candidateOrder.end(), 0);
  g_recordCounter = 0;
  g_lastRelevance = 0;
  g_minimumRelevance = 0;
  g_minimumRelevanceExport = 0;
  g_sameWordValue = g_sameWordScore = 0;
  g_relatedWordValue = 0;
  g_relatedWordScore = 0;
  for (auto& w : g_hardMatchWords) w.clear();
  g_questionFrequency = g_scope = g_themeMultiplier = g_themeMultiplier2 = 0;
  g_relevanceType = 0;
  g_wordWeightsMultiplier = 0;
  g_hardMatchEnabled = g_onTopicEnabled = g_relatedEnabled = g_wordWeightsEnabled = false;
  g_emotionChipEnabled = g_ideasOnly = g_learningEnabled = false;
  g_loveValue = g_libidoValue = g_egoValue = 0;
  for (int i = 0; i < kIdeas; ++i) {
    g_ideaText[i].clear();
    g_ideaValue[i] = 0;
    g_ideaGate[i] = 0;
  }
  g_loveGate = g_libidoGate = g_egoGate = 0;
  g_loveBehave = g_libidoBehave = g_egoBehave = false;
  g_inLoveFlag = g_inLibidoFlag = g_inMentionsYou = g_inMentionsSelf = false;
  g_forceReturn = false;
  g_engineActive = false;
  g_callbackMode = false;
  g_callbackAddress = 0;
  ClearAll(g_relatedWordTable);
  std::fill(std::begin(g_relatedWordCounts), std::end(g_relatedWordCounts), 0);
  g_relatedRow = g_relatedColumn = 0;
  g_relatedMessageWords.clear();
  ClearAll(g_niallWords);
  ClearAll(g_niallSentence);
  g_niallKnownWords = g_niallSentenceWords = g_niallSize = 0;
  g_nlgStatements.clear();
  g_dt3Active = false;
  g_dt3Cursor = g_dt3Cursor2 = g_dt3LeftToGo = 0;
  ClearAll(g_dt3Trivials);
  for (auto& list : g_trivialWordLists) ClearAll(list);
  g_fotoliaDone = false;
}

}  // namespace zuq
