/*
 * Matches text against wildcard patterns with "*", "?", "#" and bracketed lists. Parse turns the
 * pattern into tokens, and Like walks text and tokens together, going back to the latest star on a
 * mismatch. Like answers false for a malformed pattern as well as for a mismatch;
 * IsValidLikePattern runs the same parse to tell them apart. Comparison is by QChar value, so case
 * matters.
 */
#include "qt/like.h"

#include <optional>
#include <utility>
#include <vector>

namespace vexa::qt {

namespace {

// `ch` has meaning only for Literal, `negated` and `ranges` only for List.
struct Token {
  enum Kind { Star, AnyOne, Digit, List, Literal } kind = Literal;
  QChar ch;
  bool negated = false;
  std::vector<std::pair<QChar, QChar>> ranges;  // inclusive

  bool Matches(QChar c) const {
    switch (kind) {
      case AnyOne: return true;
      case Digit: return c >= QLatin1Char('0') && c <= QLatin1Char('9');
      case Literal: return c == ch;
      case List: {
        bool in = false;
        for (const auto& [lo, hi] : ranges)
          if (c >= lo && c <= hi) in = true;
        return in != negated;
      }
      case Star: break;
    }
    return false;
  }
};

// The pattern as tokens, every one but "*" matching exactly one character;
// nullopt for a pattern the run time refuses.
std::optional<std::vector<Token>> Parse(const QString& pattern) {
  std::vector<Token> tokens;
  const qsizetype n = pattern.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = pattern[i];
    Token t;
    if (c == QLatin1Char('*')) {
      // Runs of stars are one star.
      if (!tokens.empty() && tokens.back().kind == Token::Star) continue;
      t.kind = Token::Star;
    } else if (c == QLatin1Char('?')) {
      t.kind = Token::AnyOne;
    } else if (c == QLatin1Char('#')) {
      t.kind = Token::Digit;
    } else if (c == QLatin1Char('[')) {
      // The first "]" closes the list, so it cannot be a member; "*", "?" and "#" inside are
      // ordinary characters.
      const qsizetype close = pattern.indexOf(QLatin1Char(']'), i + 1);
      if (close < 0) return std::nullopt;
      qsizetype j = i + 1;
      t.kind = Token::List;
      if (j < close && pattern[j] == QLatin1Char('!')) {
        t.negated = true;
        ++j;
      }
      if (close == i + 1) {  // "[]" stands for the empty text
        i = close;
        continue;
      }
      while (j < close) {
        const QChar lo = pattern[j];
        // A dash makes a range only with a character on both sides: "[a-]" lists "a" and "-".
        if (j + 2 < close && pattern[j + 1] == QLatin1Char('-')) {
          const QChar hi = pattern[j + 2];
          // A backward range such as "[z-a]" refuses the whole pattern.
          if (hi < lo) return std::nullopt;
          t.ranges.emplace_back(lo, hi);
          j += 3;
        } else {
          t.ranges.emplace_back(lo, lo);
          ++j;
        }
      }
      i = close;
    } else {
      t.kind = Token::Literal;
      t.ch = c;
    }
    tokens.push_back(std::move(t));
  }
  return tokens;
}

}  // namespace

bool IsValidLikePattern(const QString& pattern) { return Parse(pattern).has_value(); }

bool Like(const QString& text, const QString& pattern) {
  const auto parsed = Parse(pattern);
  if (!parsed) return false;
  const std::vector<Token>& p = *parsed;
  // Every token but the star takes one character, so the classic matcher
  // that backtracks only to the last star is exact.
  std::size_t pi = 0;
  qsizetype ti = 0;
  std::optional<std::size_t> star;
  qsizetype starText = 0;
  while (ti < text.size()) {
    if (pi < p.size() && p[pi].kind == Token::Star) {
      // The star first takes no text; its place is kept for retries.
      star = pi++;
      starText = ti;
    } else if (pi < p.size() && p[pi].Matches(text[ti])) {
      ++pi;
      ++ti;
    } else if (star) {
      // The star swallows one more character and matching resumes after it. For "*ab" on "aab",
      // "b" fails at index 1, so the retry starts there and succeeds.
      pi = *star + 1;
      ti = ++starText;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi].kind == Token::Star) ++pi;
  // With the text used up, only stars may remain: empty text matches "*" but not "?".
  return pi == p.size();
}

}  // namespace vexa::qt
