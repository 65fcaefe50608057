#include "server/loaders.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cstring>
#include <string_view>

#include "base/hooks.h"
#include "base/textfile.h"
#include "core/helpers.h"
#include "core/search.h"
#include "language/dt3.h"
#include "server/object.h"

namespace zuq {

const char kMemoryTrailer[] = "\r\n\r\n$MEMORY DISPATCH VERSION 3.07\r\n\r\n\r\n";

namespace {

constexpr char kCaption[] = "ZUQAi";
constexpr std::string_view kCrLf = "\r\n";

// The passes that shorten runs of blank lines in a related-words text.
Text TidyRelatedWords(const Text& text) {
  Text out = ReplaceNoCase(text, "\r\n\r\n\r\n\r\n", "\r\n\r\n");
  out = ReplaceNoCase(out, "\r\n\r\n\r\n", "\r\n\r\n");
  return ReplaceNoCase(out, " \r\n\r\n", "\r\n\r\n");
}

// A settings key found anywhere in the text (first occurrence, letter case
// counting); its value runs to the next CR, and is empty without one.
bool FindKey(const Text& text, std::string_view key, Text* value = nullptr) {
  const std::size_t at = text.find(key);
  if (at == Text::npos) return false;
  if (value) {
    const std::size_t from = at + key.size();
    const std::size_t cr = text.find('\r', from);
    *value = cr == Text::npos ? Text() : text.substr(from, cr - from);
  }
  return true;
}

template <typename T>
void ReadNumberKey(const Text& text, std::string_view key, T& target) {
  Text value;
  if (FindKey(text, key, &value)) target = static_cast<std::int16_t>(TextToRoundedInt(value));
}

Text Fixed6(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  return Text(buffer, result.ptr);
}

// The whole part, truncated as the interface truncates numbers.
Text Whole(double value) { return std::to_string(server::TruncateToInt32(value)); }

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

}  // namespace

Text ReadFileLines(const std::string& path, bool crCrLf) {
  std::string bytes;
  if (!vexa::ReadWholeFile(path, bytes)) return Text();
  Text out;
  out.reserve(bytes.size() + bytes.size() / 16 + 2);
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i <= bytes.size(); ++i) {
    if (i < bytes.size() && bytes[i] != '\n') continue;
    std::size_t end = i;
    if (i < bytes.size()) {
      if (end > lineStart && bytes[end - 1] == '\r') --end;
      if (crCrLf && end > lineStart && bytes[end - 1] == '\r') --end;
    }
    out.append(bytes, lineStart, end - lineStart);
    out += kCrLf;
    lineStart = i + 1;
  }
  return out;
}

void LoadMemory(const Text& text) {
  // With room for what learning holds in front (pages not yet touched, so
  // not resident): putting it in, when the text is next read, moves the
  // text rather than copying it to a larger one beside it.
  Text memory;
  memory.reserve(text.size() + kMemoryHeldFrontLimit);
  memory.append(text);
  g_memory = std::move(memory);
  // Candidates found in the old list may still be read: keep it for them.
  if (g_candidatesViewMemory) g_retiredStatements.push_back(g_memoryStatements.Release());
  g_memoryStatements = StatementTexts::Lines(text);
  // The search's index follows the list now, beside the rest of the host's
  // load, rather than in the first turn.
  IndexMemoryStatementsAhead();
}

void LoadDT2(const Text& text) { g_matchWords = TidyRelatedWords(text); }

void SplitPersonalityText(const Text& text) {
  const std::size_t keyword = text.find(kMemoryTrailerKeyword);
  if (keyword == Text::npos) return;
  g_memory = keyword >= 2 ? text.substr(0, keyword - 2) : Text();
}

void LoadVexaPersonality(const std::string& memoryPath, const std::string& relatedPath,
                         const std::string& weightsPath) {
  const int flags = vexa::kMbOk | vexa::kMbIconError;
  if (memoryPath.empty()) {
    vexa::ShowMessageBox("Personality file does not exist", kCaption, flags);
    return;
  }
  const Text memoryText = ReadFileLines(memoryPath, true);
  if (relatedPath.empty()) {
    vexa::ShowMessageBox("DT2 file does not exist", kCaption, flags);
    return;
  }
  // Loading replaces the texts of an earlier load instead of adding to them.
  g_matchWords = ReadFileLines(relatedPath, false);
  if (weightsPath.empty()) {
    vexa::ShowMessageBox("DT3 file does not exist", kCaption, flags);
    return;
  }
  g_wordWeights = ReadFileLines(weightsPath, false);

  SplitPersonalityText(memoryText);
  if (g_memory.empty()) return;
  g_memory = ReplaceNoCase(g_memory, "\r\n\r\n\r\n", "\r\n\r\n");
  g_memory = ReplaceNoCase(g_memory, " \r\n\r\n", "\r\n\r\n");
  g_matchWords = TidyRelatedWords(g_matchWords);

  // The memory ends at its last character that is no line break, then CR CR;
  // the first character is never looked at.
  std::size_t last = g_memory.size();
  while (last >= 2 && (g_memory[last - 1] == '\r' || g_memory[last - 1] == '\n')) --last;
  if (last >= 2) {
    g_memory.resize(last);
    g_memory += "\r\r";
  }
}

bool SaveVexaPersonality(const std::string& memoryPath, const std::string& relatedPath,
                         const std::string& weightsPath) {
  return vexa::AtomicSaveTextMode(memoryPath, g_memory + kMemoryTrailer) &&
         vexa::AtomicSaveTextMode(relatedPath, g_matchWords) && vexa::AtomicSaveTextMode(weightsPath, g_wordWeights);
}

void ReportSaveFailure(const char* what) {
  const int error = errno;
  // The C library's own wording in the user's language comes in UTF-8, which
  // the message box, a text of the system code page, would garble ("accordÃ©e"
  // under French): the cause is said in English, as the rest of the message.
  static const locale_t english = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  const Text why = error == ENOSPC || error == EDQUOT ? Text("the disk is full")
                   : english                          ? Text(strerror_l(error, english))
                                                      : Text(std::strerror(error));
  vexa::ShowMessageBox(Text(what) + " could not be saved: " + why + ". The file keeps what it held before.", kCaption,
                       vexa::kMbOk | vexa::kMbIconError);
}

void LoadVexaSettings(const Text& text) {
  ReadNumberKey(text, "MinimumRel=", g_minimumRelevance);
  ReadNumberKey(text, "SameWord=", g_sameWordValue);
  ReadNumberKey(text, "RelatedWord=", g_relatedWordValue);
  ReadNumberKey(text, "QuestFreq=", g_questionFrequency);
  if (FindKey(text, "MemoryPriority=shrt")) g_memoryType = "Short";
  if (FindKey(text, "MemoryPriority=long")) {
    g_memoryType = "Long";
  } else if (!FindKey(text, "MemoryPriority=shrt")) {
    g_memoryType = "Short";
  }
  g_wordWeightsEnabled = FindKey(text, "WordWeights=True");
  if (FindKey(text, "LibidoBehave=True")) g_libidoBehave = true;
  if (FindKey(text, "EgoBehave=True")) g_egoBehave = true;
  if (FindKey(text, "LoveBehave=True")) g_loveBehave = true;
  ReadNumberKey(text, "Ego=", g_egoValue);
  ReadNumberKey(text, "Horny=", g_libidoValue);
  ReadNumberKey(text, "Love=", g_loveValue);
  for (int i = 0; i < kIdeas; ++i) {
    FindKey(text, "Idea" + std::to_string(i + 1) + "Text=", &g_ideaText[i]);
  }
  for (int i = 0; i < kIdeas; ++i) {
    ReadNumberKey(text, "Idea" + std::to_string(i + 1) + "Value=", g_ideaValue[i]);
  }
  Text value;
  if (FindKey(text, "Independence=", &value)) {
    server::SetIndependence(static_cast<std::int16_t>(TextToRoundedInt(value)));
  }
}

bool SaveVexaSettings(const std::string& path) {
  Text out;
  out += "MinimumRel=" + std::to_string(g_minimumRelevanceExport) + "\n";
  out += "SameWord=" + Whole(g_sameWordValue) + "\n";
  out += "RelatedWord=" + std::to_string(g_relatedWordValue) + "\n";
  out += "Scope=" + Whole(g_scope) + "\n";
  out += "QuestFreq=" + Whole(g_questionFrequency) + "\n";
  if (g_memoryType == "Short") out += "MemoryPriority=shrt\n";
  if (g_memoryType == "Long") out += "MemoryPriority=long\n";
  out += Text("WordWeights=") + TrueFalse(g_wordWeightsEnabled) + "\n";
  for (int i = 0; i < kIdeas; ++i) out += "Idea" + std::to_string(i + 1) + "Text=" + g_ideaText[i] + "\n";
  for (int i = 0; i < kIdeas; ++i) {
    out += "Idea" + std::to_string(i + 1) + "Value=" + std::to_string(g_ideaValue[i]) + "\n";
  }
  out += "\n";
  return vexa::AtomicSaveTextMode(path, out);
}

bool SaveEngineValues(const std::string& path) {
  Text out;
  auto line = [&out](std::string_view name, const Text& value) {
    out.append(name);
    out += value;
    out += '\n';
  };
  auto number = [](long long value) { return std::to_string(value); };
  line("EnableWordWeights = ", TrueFalse(g_wordWeightsEnabled));
  line("IdeasOnly = ", TrueFalse(g_ideasOnly));
  line("MemoryPriority = ", g_memoryType);
  line("WW3Multiplier = ", number(g_wordWeightsMultiplier));
  line("WW3Multiplier = ", number(g_wordWeightsMultiplier));
  line("MinimalRelevance = ", Fixed6(g_minimumRelevance));
  line("RelatedWord = ", number(g_relatedWordValue));
  line("SameWord = ", Fixed6(g_sameWordValue));
  line("QuestionFreq = ", Fixed6(g_questionFrequency));
  line("MatchWords2 = ", number(static_cast<long long>(g_matchWords.size())));
  line("Memory = ", number(static_cast<long long>(g_memory.size())));
  line("WeightWords = ", number(static_cast<long long>(g_wordWeights.size())));
  line("WW3 = ", number(static_cast<long long>(g_ww3Words.size())));
  line("MOBYPos = ", number(static_cast<long long>(g_mobyDictionary.size())));
  line("WW3String = ", number(static_cast<long long>(g_ww3Words.size())));
  line("trivstring = ", g_trivString);
  line("trivstring2 = ", g_trivString2);
  line("trivstring3 = ", g_trivString3);
  line("ThemeMultiplier = ", Fixed6(10 * g_themeMultiplier));
  line("ThemeMultiplier2 = ", Fixed6(10 * g_themeMultiplier2));
  line("Love = ", number(g_loveValue));
  line("EgoPerc = ", number(g_egoValue));
  line("Horny= ", number(g_libidoValue));
  for (int i = 0; i < kIdeas; ++i) line("Idea" + std::to_string(i + 1) + " = ", number(g_ideaValue[i]));
  for (int i = 0; i < kIdeas; ++i) line("Idea" + std::to_string(i + 1) + "Text = ", g_ideaText[i]);
  return vexa::AtomicSaveTextMode(path, out);
}

void ParseTrivials(const Text& text, int level) {
  if (level < 1 || level > 3) return;
  TextList& list = g_trivialWordLists[level - 1];
  const TextList lines = LinesEndedByCr(text);
  const std::size_t n = std::min<std::size_t>(lines.size(), list.size());
  std::copy_n(lines.begin(), n, list.begin());
}

void LoadTrivials(const Text& text, int level) { ParseTrivials(text, level); }

const TextList& TrivialWordList(int level) {
  static const TextList none;
  if (level < 1 || level > 3) return none;
  return g_trivialWordLists[level - 1];
}

}  // namespace zuq
