#include "language/wordweight_map.h"

#include <cstdint>
#include <map>
#include <string_view>

#include "base/cp1252.h"
#include "base/textfile.h"
#include "core/helpers.h"

namespace zuq {

namespace {

// std::string orders by unsigned byte values, a proper prefix first: the
// order the file is sorted in.
using CountMap = std::map<Text, std::int32_t, std::less<>>;

bool IsWordPairKey(std::string_view key) {
  Text letters;
  letters.reserve(key.size());
  for (char c : key)
    if (c != '-') letters += c;
  return !MatchesPattern(letters, "*[!a-z]*");
}

}  // namespace

Text BuildWordWeightText(std::string_view pairFile) {
  CountMap counts;
  // Every LF ends a line and drops the CR right before it; the piece after
  // the last LF is a line too, so a final line break yields an empty line.
  std::size_t start = 0;
  while (true) {
    const std::size_t lf = pairFile.find('\n', start);
    std::string_view line = pairFile.substr(start, lf == std::string_view::npos ? lf : lf - start);
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto it = counts.find(line);
    if (it == counts.end()) it = counts.emplace(Text(line), 0).first;
    ++it->second;
    if (lf == std::string_view::npos) break;
    start = lf + 1;
  }

  Text out;
  for (const auto& [key, count] : counts) {
    if (!IsWordPairKey(key)) continue;
    out += key;
    out += LongToText(count);
    out += "\r\n";
  }
  return out;
}

bool ParseWordWeightMap(const char* inputPath, const char* outputPath, std::string* error) {
  // Engine texts are CP-1252; the file system speaks UTF-8.
  const std::string input = vexa::Cp1252ToUtf8(inputPath ? inputPath : "");
  const std::string output = vexa::Cp1252ToUtf8(outputPath ? outputPath : "");

  std::string pairFile;
  const bool readable = vexa::ReadWholeFile(input, pairFile);
  g_wordWeights = readable ? BuildWordWeightText(pairFile) : Text();
  return vexa::AtomicSaveTextMode(output, g_wordWeights, error);
}

}  // namespace zuq
