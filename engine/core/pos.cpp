#include "core/pos.h"

#include <cstdint>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "core/helpers.h"

namespace zuq {

namespace {

constexpr char kMark = '\xD7';

// word -> offset of the 0xD7 on the word's last line. The keys view `text`,
// the index's own copy of the dictionary.
struct PosIndex {
  bool built = false;
  std::uint64_t version = 0;  // of the dictionary text the index was built from
  Text text;
  std::unordered_map<std::string_view, std::size_t> marks;

  void Rebuild(const VersionedText& source) {
    text = source.str();
    marks.clear();
    marks.reserve(text.size() / 16 + 16);
    const std::string_view all(text);
    std::size_t at = 0;
    while ((at = all.find("\r\n", at)) != std::string_view::npos) {
      const std::size_t wordStart = at + 2;
      at = wordStart;
      // The word runs to the line's first 0xD7; a CR or LF before it means
      // no word of that line can follow this CR LF.
      std::size_t end = wordStart;
      while (end < all.size() && all[end] != kMark && all[end] != '\r' && all[end] != '\n') ++end;
      if (end >= all.size() || all[end] != kMark) continue;
      marks.insert_or_assign(all.substr(wordStart, end - wordStart), end);
    }
    version = source.Version();
    built = true;
  }

  // Offset of the 0xD7 that follows the last CR LF + word, or npos.
  std::size_t MarkOf(std::string_view word) const {
    if (word.find_first_of("\r\n\xD7") != std::string_view::npos) {
      // Such a key spans lines; search the text itself as it stands.
      Text key = "\r\n";
      key.append(word);
      key.push_back(kMark);
      const std::int32_t at = FindLast(text, key, -1);
      return at == 0 ? std::string_view::npos : static_cast<std::size_t>(at - 1) + key.size() - 1;
    }
    const auto it = marks.find(word);
    return it == marks.end() ? std::string_view::npos : it->second;
  }
};

std::mutex g_indexMutex;

PosIndex& CurrentIndex() {
  static PosIndex index;
  // Every change of the dictionary text gives it a new version, so a text
  // replaced by another of the same length is told apart without reading it.
  if (!index.built || index.version != g_mobyDictionary.Version()) index.Rebuild(g_mobyDictionary);
  return index;
}

bool Listed(const PosIndex& index, std::string_view word) { return index.MarkOf(word) != std::string_view::npos; }

Text FlagsAt(const PosIndex& index, std::string_view word) {
  const std::size_t mark = index.MarkOf(word);
  if (mark == std::string_view::npos) return {};
  const std::size_t end = index.text.find("\r\n", mark + 1);
  if (end == Text::npos) return {};
  return index.text.substr(mark + 1, end - mark - 1);
}

Text StemEd(const PosIndex& index, const Text& word) {
  const std::string_view stem = std::string_view(word).substr(0, word.size() >= 2 ? word.size() - 2 : 0);
  Text candidate(stem);
  candidate += "ed";
  if (Listed(index, candidate)) return candidate;
  candidate.resize(stem.size());
  candidate += 'e';
  if (Listed(index, candidate)) return candidate;
  if (Listed(index, stem)) return Text(stem);
  return {};
}

Text StemS(const PosIndex& index, const Text& word) {
  const std::string_view stem = std::string_view(word).substr(0, word.empty() ? 0 : word.size() - 1);
  if (Listed(index, stem)) return Text(stem);
  Text candidate(stem);
  candidate += 's';
  if (Listed(index, candidate)) return word;
  candidate.assign(word, 0, word.size() >= 2 ? word.size() - 2 : 0);
  candidate += "ss";
  if (Listed(index, candidate)) return candidate;
  return {};
}

}  // namespace

Text LookupWordFlags(const Text& word) {
  std::lock_guard lock(g_indexMutex);
  const PosIndex& index = CurrentIndex();
  Text form = word;
  if (form.size() > 2) {
    if (form.ends_with("ed")) form = StemEd(index, form);
    if (form.ends_with('s')) form = StemS(index, form);
  }
  return FlagsAt(index, form);
}

Text StemEdLookup(const Text& word) {
  std::lock_guard lock(g_indexMutex);
  return StemEd(CurrentIndex(), word);
}

Text StemSLookup(const Text& word) {
  std::lock_guard lock(g_indexMutex);
  return StemS(CurrentIndex(), word);
}

Text ExactWordFlags(const Text& word) {
  std::lock_guard lock(g_indexMutex);
  return FlagsAt(CurrentIndex(), word);
}

bool IsListedWord(const Text& word) {
  std::lock_guard lock(g_indexMutex);
  return Listed(CurrentIndex(), word);
}

}  // namespace zuq
