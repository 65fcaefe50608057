#include "memorytext.h"

#include <cctype>

namespace vexa::content {

std::vector<std::string> MemoryStatements(const std::string& memoryText) {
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
    p = e + 4;
  }
  return out;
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
