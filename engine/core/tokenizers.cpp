/*
 * Cuts a sentence into word and punctuation tokens in a caller's array. Tokenize walks the text
 * once, gathering characters in `word`, and hands each finished piece to the push function it was
 * given, which may reshape, refuse or store it. Every push leaves `word` empty, and the walk
 * relies on that to start the next token.
 */
#include "core/tokenizers.h"

#include <algorithm>

namespace zuq {

namespace {

using PushFn = void (*)(short&, Text&, std::span<Text>);

// Array sizes are 16-bit counts.
short SlotCount(std::span<Text> words) { return static_cast<short>(std::min<std::size_t>(words.size(), 32767)); }

// Capitals do not count, so "don't" stays one token while "DON'T" becomes DON, ' and T.
bool IsLowerAsciiLetter(char c) { return c >= 'a' && c <= 'z'; }

void Store(short& count, Text& word, std::span<Text> words) {
  words[static_cast<std::size_t>(count)].assign(word);
  ++count;
  word.clear();
}

// The character rules shared by the three tokenizers; `push` is the token step.
void Tokenize(std::string_view text, std::span<Text> words, PushFn push) {
  const short n = SlotCount(words);
  // With a single entry the end mark below would land at index -1.
  if (n < 2) {
    if (n == 1) words[0].clear();
    return;
  }
  short count = 0;
  Text word;
  auto single = [&](char c) {
    word.assign(1, c);
    push(count, word, words);
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // The character after this one, a blank after the last.
    const char next = i + 1 < text.size() ? text[i + 1] : ' ';
    // The "!" ends the word but is itself never stored.
    if (c == '!') {
      push(count, word, words);
    } else if (c == '"') {
      push(count, word, words);
      single(c);
    } else if (c == '\'' && word.empty()) {
      single(c);
    } else if (c == '\'' && !IsLowerAsciiLetter(next)) {
      push(count, word, words);
      single(c);
    } else if (c == '.' && next == ' ') {
      // A full stop inside a word stays there, as in "3.5"; one that ends the text meets the
      // assumed blank and is split off.
      push(count, word, words);
      single(c);
    } else if (c == '(' || c == ')' || c == ',' || c == '?') {
      push(count, word, words);
      single(c);
    } else if (c == ' ') {
      push(count, word, words);
    } else {
      word.push_back(c);
    }
  }
  push(count, word, words);
  // With n = 4, three tokens can be stored; the third is then blanked, leaving two.
  if (count < n - 1) {
    words[static_cast<std::size_t>(count)].clear();
  } else {
    // The array is full: the last stored token gives way to the end mark.
    words[static_cast<std::size_t>(count - 1)].clear();
  }
}

}  // namespace

void PushToken(short& count, Text& word, std::span<Text> words) {
  // "3.5" is stored as "3. 5", and a lone "." as ". ", which passes the refusal test below.
  if (word.find('.') != Text::npos) {
    Text spaced;
    spaced.reserve(word.size() * 2);
    for (char c : word) {
      spaced.push_back(c);
      if (c == '.') spaced.push_back(' ');
    }
    word.swap(spaced);
  }
  if (count == SlotCount(words) - 1 || word.empty() || word == "." || word == "!") {
    word.clear();
    return;
  }
  Store(count, word, words);
}

void PushToken2(short& count, Text& word, std::span<Text> words) {
  if (count == SlotCount(words) - 1 || word.empty() || word == "!") {
    word.clear();
    return;
  }
  Store(count, word, words);
}

void PushToken3(short& count, Text& word, std::span<Text> words) {
  // "U.S" becomes "US", and a lone "." becomes empty and is refused.
  std::erase(word, '.');
  if (count == SlotCount(words) - 1 || word.empty() || word == "!" || word == "?") {
    word.clear();
    return;
  }
  Store(count, word, words);
}

void TokenizeSentence(std::string_view text, std::span<Text> words) { Tokenize(text, words, &PushToken); }

void TokenizeSentence2(std::string_view text, std::span<Text> words) { Tokenize(text, words, &PushToken2); }

void TokenizeSentence3(std::string_view text, std::span<Text> words) { Tokenize(text, words, &PushToken3); }

}  // namespace zuq
