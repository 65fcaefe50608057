#include "wordpairs.h"

namespace vexa::content {

std::vector<std::string> PairTokens(const std::string& s) {
  std::vector<std::string> tokens;
  std::string cur;
  auto flush = [&] {
    if (!cur.empty()) tokens.push_back(cur);
    cur.clear();
  };
  auto alone = [&](char c) {
    flush();
    tokens.push_back(std::string(1, c));
  };
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    const char next = i + 1 < s.size() ? s[i + 1] : '\0';
    if (c == ' ') {
      flush();
    } else if (c == '!' || c == '"' || c == '?' || c == '(' || c == ')' || c == ',') {
      alone(c);
    } else if (c == '.' && (next == ' ' || next == '\0')) {
      alone(c);
    } else if (c == '\'' && (cur.empty() || !(next >= 'a' && next <= 'z'))) {
      alone(c);
    } else {
      cur += c;
    }
  }
  flush();
  if (tokens.size() > 199) tokens.resize(199);
  return tokens;
}

std::string BuildWordPairMap(const std::vector<std::string>& statements) {
  auto pairs = [](const std::string& t) {
    return t.size() > 2 && t.find('\r') == std::string::npos && t.find('#') == std::string::npos;
  };
  std::string out;
  for (auto it = statements.rbegin(); it != statements.rend(); ++it) {
    const auto tokens = PairTokens(*it);
    for (size_t i = 0; i < tokens.size(); ++i) {
      for (size_t j = 0; j < tokens.size(); ++j) {
        if (i == j || !pairs(tokens[i]) || !pairs(tokens[j])) continue;
        out += tokens[i] + "-" + tokens[j] + "\r\n";
      }
    }
  }
  return out + "\r\n";
}

}  // namespace vexa::content
