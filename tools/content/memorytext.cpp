/*
 * Converts between three forms of a personality's memory: source lines with choice groups, the
 * separated blocks of a memory file, and plain words. ExpandMemorySource produces the statements
 * that MemoryFileText joins, and MemoryStatements takes such a text apart again. The functions
 * share no state, only the blank-line separator and the trailer constant, so the writer and the
 * reader must change together.
 */
#include "memorytext.h"

#include <cctype>

namespace vexa::content {

std::vector<std::string> MemoryStatements(const std::string& memoryText) {
  // Without a trailer, find gives npos and substr keeps the whole text. The first occurrence cuts,
  // even inside a statement.
  std::string text = memoryText.substr(0, memoryText.find(kMemoryTrailer));
  std::vector<std::string> out;
  size_t p = 0;
  while (p < text.size()) {
    size_t e = text.find("\r\n\r\n", p);
    if (e == std::string::npos) e = text.size();
    std::string block = text.substr(p, e - p);
    while (!block.empty() && (block.front() == '\r' || block.front() == '\n')) block.erase(0, 1);
    while (!block.empty() && (block.back() == '\r' || block.back() == '\n')) block.pop_back();
    if (!block.empty()) out.push_back(block);
    // Steps over the four separator bytes; after the last block this passes the end and stops the
    // loop.
    p = e + 4;
  }
  return out;
}

namespace {

// Every statement of one source line, groups expanded left to right.
bool ExpandLine(const std::string& line, std::vector<std::string>& out) {
  // Starts with one empty string, since an empty list would leave nothing to append to.
  std::vector<std::string> partial{""};
  size_t p = 0;
  while (p < line.size()) {
    const size_t open = line.find('{', p);
    const std::string plain = line.substr(p, open == std::string::npos ? std::string::npos : open - p);
    if (plain.find('}') != std::string::npos || plain.find('|') != std::string::npos) return false;
    for (std::string& s : partial) s += plain;
    if (open == std::string::npos) break;
    const size_t close = line.find('}', open);
    if (close == std::string::npos) return false;
    const std::string group = line.substr(open + 1, close - open - 1);
    if (group.find('{') != std::string::npos) return false;
    std::vector<std::string> choices;
    // The end is tested after the push, so empty choices count: "|very " gives "" and "very ".
    for (size_t a = 0;;) {
      const size_t bar = group.find('|', a);
      choices.push_back(group.substr(a, bar == std::string::npos ? std::string::npos : bar - a));
      if (bar == std::string::npos) break;
      a = bar + 1;
    }
    // Every partial is paired with every choice, so the count multiplies: two groups of 2 and 3
    // choices make 6 statements.
    std::vector<std::string> next;
    for (const std::string& s : partial)
      for (const std::string& c : choices) next.push_back(s + c);
    partial.swap(next);
    p = close + 1;
  }
  for (std::string& s : partial) {
    // Blanks left by an empty choice at either end or doubled inside.
    size_t d;
    while ((d = s.find("  ")) != std::string::npos) s.erase(d, 1);
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    if (!s.empty()) out.push_back(s);
  }
  return true;
}

}  // namespace

std::vector<std::string> ExpandMemorySource(const std::string& source, std::string* error) {
  std::vector<std::string> out;
  size_t p = 0, number = 0;
  while (p < source.size()) {
    size_t e = source.find('\n', p);
    if (e == std::string::npos) e = source.size();
    std::string line = source.substr(p, e - p);
    p = e + 1;
    // Counted before comments and blanks are skipped, so the error names the real source line.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (!ExpandLine(line, out)) {
      if (error) *error = "line " + std::to_string(number) + ": unbalanced group";
      // Drops the statements gathered so far. A source of comments alone also returns an empty
      // list, so only the error text marks a failure.
      return {};
    }
  }
  return out;
}

std::string MemoryFileText(const std::vector<std::string>& statements) {
  std::string out = "\r\n\r\n";
  for (size_t i = 0; i < statements.size(); ++i) {
    if (i > 0) out += "\r\n\r\n";
    out += statements[i];
  }
  return out + "\r\n\r\n" + kMemoryTrailer + "\r\n\r\n\r\n";
}

std::set<std::string> WordLines(const std::string& text) {
  std::set<std::string> out;
  size_t p = 0;
  while (p < text.size()) {
    size_t e = text.find('\n', p);
    if (e == std::string::npos) e = text.size();
    std::string line = text.substr(p, e - p);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) out.insert(line);
    p = e + 1;
  }
  return out;
}

std::vector<std::string> LowerWords(const std::string& statement) {
  std::vector<std::string> out;
  std::string word;
  // Unsigned, because tolower is undefined for negative values other than EOF.
  for (unsigned char c : statement) {
    const char l = char(std::tolower(c));
    if (l >= 'a' && l <= 'z') {
      word += l;
    } else if (!word.empty()) {
      out.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) out.push_back(word);
  return out;
}

}  // namespace vexa::content
