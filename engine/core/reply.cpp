#include "core/reply.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "base/cp1252.h"
#include "base/hooks.h"
#include "core/helpers.h"
#include "core/search.h"

namespace zuq {
namespace {

constexpr std::string_view kSeparator = "\r\n\r\n";
constexpr int kRingSlots = 100;
// Best candidates the search ranks for the choice: it reads them until one
// is not among the last kRingSlots replies, which takes more only when the
// memory holds those replies many times over (then it asks for the rest).
constexpr int kChoiceRanks = 4 * kRingSlots;

// Called within the handler of the failure: the log says what failed, the box
// tells the user.
void ShowReplyError(const char* text) {
  vexa::LogWarning("zuqai.core", std::string(text) + " (" + vexa::CurrentExceptionText() + ")");
  vexa::ShowMessageBox(text, "Error", vexa::kMbOk);
}

// The whole number a text begins with, as the C library's atoi reads it
// (leading white space and a sign allowed; 0 when there is none), held within
// the range of int.
int LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min<long long>(value * 10 + (text[i] - '0'), std::numeric_limits<int>::max() + 1LL);
  if (negative) value = -value;
  return static_cast<int>(
      std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

Text WithoutEndMarks(Text text) {
  std::erase_if(text, [](char c) { return c == '.' || c == '?' || c == '!'; });
  return text;
}

// The text a candidate is compared with the ring by: lower case, tag removed.
Text ComparisonText(std::string_view statement) {
  Text text = LowerCopy(statement);
  if (const auto count = UseCountText(text)) text = ReplaceNoCase(text, " #[" + *count + "]#", "");
  return text;
}

// Whether `text` in lower case is `lowered`.
bool EqualsLowered(std::string_view lowered, std::string_view text) {
  if (lowered.size() != text.size()) return false;
  const std::array<char, 256>& lower = vexa::Cp1252LowerTable();
  for (std::size_t i = 0; i < text.size(); ++i)
    if (lower[static_cast<unsigned char>(text[i])] != lowered[i]) return false;
  return true;
}

std::int32_t WholeCursor(double cursor) {
  return static_cast<std::int32_t>(
      std::clamp(cursor, -1.0, static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

}  // namespace

std::optional<Text> UseCountText(std::string_view statement) {
  const std::size_t open = statement.find("#[");
  if (open == std::string_view::npos || open == 0) return std::nullopt;
  const std::size_t close = statement.find("]#");
  if (close == std::string_view::npos || close < open + 2) return Text();
  return Text(statement.substr(open + 2, close - open - 2));
}

void CountStatementUse(Text& statement) {
  const auto count = UseCountText(statement);
  if (!count) return;
  const int used = LeadingNumber(*count);
  const int next = used == std::numeric_limits<int>::max() ? used : used + 1;
  const Text tag = " #[" + *count + "]#";
  statement = ReplaceNoCase(statement, tag, "");
  g_memory = ReplaceNoCase(g_memory, "\r\n" + statement + tag + "\r\n",
                           "\r\n" + statement + " #[" + std::to_string(next) + "]#\r\n");
}

Text GetParagraphAtCursor(double& cursor) {
  const Text& text = g_combinedMemory;
  const std::int32_t at = WholeCursor(cursor);
  if (at < 1 || static_cast<std::size_t>(at - 1) > text.size()) return Text();
  const std::size_t next = text.find(kSeparator, static_cast<std::size_t>(at - 1));
  if (next == std::string_view::npos || next == 0) return Text();
  const std::int32_t before = FindLast(text, kSeparator, at);
  const std::size_t start = before > 0 ? static_cast<std::size_t>(before) + 4 : 1;  // 1-based
  cursor = static_cast<double>(start);
  g_memoryCursor = static_cast<double>(start);
  if (next + 1 < start) return Text();
  return text.substr(start - 1, next + 1 - start);
}

Text GetPreviousParagraph() {
  if (g_memoryCursor <= 1) return Text();
  const Text& text = g_combinedMemory;
  const std::int32_t separator = FindLast(text, kSeparator, WholeCursor(g_memoryCursor));
  if (separator == 0) return Text();
  // Back over the line ends to the last visible character before the separator.
  for (std::int32_t q = separator; q >= 2; --q) {
    if (static_cast<unsigned char>(text[static_cast<std::size_t>(q) - 1]) >= 32) {
      g_memoryCursor = q - 1;
      return GetParagraphAtCursor(g_memoryCursor);
    }
  }
  return Text();
}

void GetResponse() {
  g_recordCounter = 0;
  g_sameWordScore = static_cast<std::int16_t>(static_cast<std::int32_t>(RoundHalfAway(g_sameWordValue)));
  g_relatedWordScore = g_relatedWordValue;
  const Text searchText = WithoutEndMarks(g_inMessage);
  FindStatetment(searchText, kChoiceRanks);

  int rank = 0;
  bool chosen = true;
  if (g_recordCounter == 0) {
    chosen = false;
    try {
      // Nothing scored: answer with the paragraph before the cursor when the
      // message stands in the memory text (not at its very start).
      const std::size_t at = g_combinedMemory.find(searchText);
      if (at != std::string::npos && at != 0) g_response = GetPreviousParagraph();
    } catch (...) {
      ShowReplyError("Error #1 in GetResponse Function. *Please* report!");
      chosen = true;  // goes on with the walk, which takes the empty rank 0
    }
  }

  if (chosen) {
    try {
      // Skip the candidates used among the last 100 replies; when every
      // candidate before the last is recent, the last one is taken.
      // The replies are compared in lower case, each where it stands.
      auto candidateOfRank = [](int r) {
        if (r >= RankedCandidates()) RankEveryCandidate();
        return g_candidates[g_candidateOrder[r]];
      };
      auto isRecent = [&](std::string_view statement) {
        const Text text = ComparisonText(statement);
        return text.empty() || std::any_of(g_recentResponses.begin(), g_recentResponses.begin() + kRingSlots,
                                           [&](const Text& reply) { return EqualsLowered(text, reply); });
      };
      while (rank < g_recordCounter - 1 && isRecent(candidateOfRank(rank))) ++rank;
      g_response = candidateOfRank(rank);
    } catch (...) {
      ShowReplyError("Error #2 in GetResponse Function. *Please* report!");
    }

    g_prevPrevPrevOutMessage = g_prevPrevOutMessage;
    g_prevPrevOutMessage = g_prevOutMessage;
    g_prevOutMessage = g_response;
    g_lastRawOutMessages += g_prevOutMessage + "\r\n";

    try {
      CountStatementUse(g_response);
      g_recentResponses[g_recentIndex] = g_response;
      g_recentIndex = static_cast<short>(g_recentIndex + 1 >= kRingSlots ? 0 : g_recentIndex + 1);
    } catch (...) {
      ShowReplyError("Error #3 in GetResponse Function. *Please* report!");
    }
  }

  g_lastRelevance = g_recordCounter > 0 ? g_candidateScores[rank] : 0;
  try {
    // Up to the last candidate and the one after it; past the ranks the
    // search put in, the tables were left clear.
    const int last = std::min({g_recordCounter, kMaxCandidates, RankedCandidates()});
    const auto count = static_cast<std::ptrdiff_t>(std::max(last + 1, 0));
    std::fill_n(g_candidates.begin(), count, std::string_view());
    std::fill_n(g_candidateScores.begin(), count, 0.0);
    std::fill_n(g_candidateOrder.begin(), count, 0);
    g_candidatesViewMemory = false;
    g_retiredStatements.clear();
  } catch (...) {
    ShowReplyError("Error #4 in GetResponse Function. *Please* report!");
  }
}

}  // namespace zuq
