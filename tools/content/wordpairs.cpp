/*
 * Splits statements into tokens and turns them into text in which a pair's weight is the number of
 * times its line appears. BuildWordPairMap runs PairTokens on each statement and pairs tokens only
 * within that statement. AddCountedPairs then raises chosen pairs in such a map by repeating their
 * lines, leaving the lines already there as they are.
 */
#include "wordpairs.h"

#include <algorithm>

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
    // The '\0' past the end lets a final full stop or apostrophe stand alone: "end." gives "end"
    // and ".", while "3.5" and "don't" stay whole.
    const char next = i + 1 < s.size() ? s[i + 1] : '\0';
    // Marks that always stand alone, a full stop that ends a word, an
    // apostrophe that no lower-case letter follows.
    const bool stands = c == '!' || c == '"' || c == '?' || c == '(' || c == ')' || c == ',' ||
                        (c == '.' && (next == ' ' || next == '\0')) ||
                        (c == '\'' && (cur.empty() || !(next >= 'a' && next <= 'z')));
    if (c == ' ') {
      flush();
    } else if (stands) {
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
        // Positions are compared, not texts, so a repeated word pairs with itself: "cat sees cat"
        // yields "cat-cat" twice among its six lines.
        if (i == j || !pairs(tokens[i]) || !pairs(tokens[j])) continue;
        out += tokens[i] + "-" + tokens[j] + "\r\n";
      }
    }
  }
  return out + "\r\n";
}

bool AddCountedPairs(const std::string& list, std::string& map, std::string* error) {
  std::string lines;
  size_t p = 0;
  while (p < list.size()) {
    size_t e = list.find('\n', p);
    if (e == std::string::npos) e = list.size();
    std::string line = list.substr(p, e - p);
    p = e + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const size_t blank = line.find(' ');
    const std::string pair = line.substr(0, blank);
    const size_t dash = pair.find('-');
    const bool words =
        dash != std::string::npos && dash > 0 && dash + 1 < pair.size() &&
        std::all_of(pair.begin(), pair.end(), [](char c) { return c == '-' || (c >= 'a' && c <= 'z'); }) &&
        pair.find('-', dash + 1) == std::string::npos;
    const std::string countText = blank == std::string::npos ? std::string() : line.substr(blank + 1);
    // Four digits at most keep std::stoi within int; "0007" passes as 7, "00007" is refused. A
    // line without a blank has an empty count and fails too.
    const bool digits = !countText.empty() && countText.size() <= 4 &&
                        std::all_of(countText.begin(), countText.end(), [](char c) { return c >= '0' && c <= '9'; });
    const int count = digits ? std::stoi(countText) : 0;
    if (!words || count < 1 || count > 1000) {
      if (error) *error = "not a counted pair: " + line;
      return false;
    }
    for (int i = 0; i < count; ++i) lines += pair + "\r\n";
  }
  // The map ends with one further CR LF; the pairs go before it.
  const size_t end = map.size() >= 2 && map.compare(map.size() - 2, 2, "\r\n") == 0 ? map.size() - 2 : map.size();
  // Inserted only once the whole list has parsed, so a bad line leaves the map unchanged. A map
  // without a final CR LF gets the lines at its end.
  map.insert(end, lines);
  return true;
}

}  // namespace vexa::content
