// Sentence tokenizers. All three split a text into words and punctuation
// tokens by the same character rules and differ only in how a token is
// stored (the token step):
//   TokenizeSentence   statement search and word passes: "." is stored as ". "
//   TokenizeSentence2  pronoun swap and person switching: words kept as they are
//   TokenizeSentence3  word-pair mining: every "." removed, "?" dropped
//
// The caller supplies the word array (its size n, 2..32767 entries). Tokens are
// written from entry 0; the entry after the last kept token is set empty, and
// when the array fills up the last stored token is blanked, so at most n - 2
// tokens remain. Entries after the empty one keep their old contents.
#pragma once

#include <span>

#include "core/state.h"

namespace zuq {

void TokenizeSentence(std::string_view text, std::span<Text> words);
void TokenizeSentence2(std::string_view text, std::span<Text> words);
void TokenizeSentence3(std::string_view text, std::span<Text> words);

// Token steps: store `word` at words[count] (unless refused), advance count and
// empty `word` either way.
void PushToken(short& count, Text& word, std::span<Text> words);
void PushToken2(short& count, Text& word, std::span<Text> words);
void PushToken3(short& count, Text& word, std::span<Text> words);

}  // namespace zuq
