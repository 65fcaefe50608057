#include "language/niall.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/helpers.h"

namespace zuq {
namespace {

// Characters a learned message loses; the pound sign is byte A3 in CP-1252.
constexpr std::string_view kNiallStripped = "!\xA3$%^&*()_+|}{@?>/#\\=\"";

Text& WordAt(int index) { return g_niallWords[static_cast<std::size_t>(index) * 2]; }
Text& SuccessorsOf(int index) { return g_niallWords[static_cast<std::size_t>(index) * 2 + 1]; }

bool ValidIndex(int index) { return index >= 0 && index < kNiallWordCapacity / 2; }

// One "<index>(<count>)" item of a successor list, with where its count stands.
struct SuccessorItem {
  double index = 0;
  double count = 0;
  std::size_t countPos = 0;  // first character after "("
  std::size_t countLen = 0;  // up to, not including, ")"
};

// The items of a list "<total>|<item><item>...". Each item's index is the
// text after the "|" or the ")" before it, up to its "(".
std::vector<SuccessorItem> ParseSuccessors(const Text& list) {
  std::vector<SuccessorItem> items;
  std::size_t start = list.find('|');
  if (start == Text::npos) return items;
  ++start;
  while (start < list.size()) {
    const std::size_t open = list.find('(', start);
    if (open == Text::npos) break;
    const std::size_t close = list.find(')', open + 1);
    if (close == Text::npos) break;
    SuccessorItem item;
    item.index = TextToNumber(list.substr(start, open - start));
    item.countPos = open + 1;
    item.countLen = close - open - 1;
    item.count = TextToNumber(list.substr(item.countPos, item.countLen));
    items.push_back(item);
    start = close + 1;
  }
  return items;
}

// Records that `next` followed entry `prev`.
void RecordSuccessor(int prev, int next) {
  Text& list = SuccessorsOf(prev);
  if (list.empty()) {
    list = "1|" + LongToText(next) + "(1)";
    return;
  }
  const std::size_t bar = list.find('|');
  const std::size_t totalLen = bar == Text::npos ? list.size() : bar;
  const double total = TextToNumber(list.substr(0, totalLen));
  bool found = false;
  for (const SuccessorItem& item : ParseSuccessors(list)) {
    if (item.index == next) {
      list.replace(item.countPos, item.countLen, DoubleToText(item.count + 1));
      found = true;
      break;
    }
  }
  if (!found) list += LongToText(next) + "(1)";
  list.replace(0, totalLen, DoubleToText(total + 1));
}

// Cuts a piece into words: a blank followed by a non-blank, or ending the
// piece, closes the current word; a blank followed by a blank stays in it.
void SplitPiece(const Text& piece) {
  int count = 0;
  Text current;
  auto push = [&] {
    // The table holds at most 10000 words of one piece; the rest is dropped.
    if (count < kNiallSentenceCapacity - 1) g_niallSentence[++count] = current;
    current.clear();
  };
  for (std::size_t i = 0; i < piece.size(); ++i) {
    const char c = piece[i];
    if (c == ' ' && (i + 1 == piece.size() || piece[i + 1] != ' ')) {
      push();
    } else {
      current += c;
    }
  }
  push();
  g_niallSentenceWords = count;
}

void LearnPiece(const Text& piece) {
  SplitPiece(piece);
  if (g_niallKnownWords < g_niallSize - 1) NiallAddWord();
}

}  // namespace

void NiallLearn(const Text& message) {
  g_niallSize = kNiallEndIndex;
  WordAt(0).assign(1, ' ');
  WordAt(kNiallEndIndex).assign(1, '.');
  g_niallInput = message;
  if (message.empty()) return;

  Text text;
  for (const char c : LowerCopy(message)) {
    if (kNiallStripped.find(c) == std::string_view::npos) text += c;
  }

  if (!text.empty() && text.back() == '.') {
    std::replace(text.begin(), text.end(), '.', ' ');
    LearnPiece(text);
    return;
  }
  std::size_t dot;
  while ((dot = text.find('.')) != Text::npos) {
    LearnPiece(text.substr(0, dot));
    text.erase(0, dot + 1);
  }
  LearnPiece(text);
}

void NiallAddWord() {
  const int end = g_niallSize;
  int prev = 0;
  for (int pos = 1; pos <= g_niallSentenceWords + 1; ++pos) {
    int index = 0;
    if (pos == g_niallSentenceWords + 1) {
      index = end;
    } else {
      const Text& word = g_niallSentence[pos];
      if (!word.empty() && word != " ") {
        for (int e = 1; e <= g_niallKnownWords; ++e) {
          if (WordAt(e) == word) {
            index = e;
            break;
          }
        }
      }
      if (index == 0) {
        // Index 3000 is the end word: a full table ends the chain here
        // instead of letting a new word take the end's place.
        if (g_niallKnownWords >= end - 1) {
          RecordSuccessor(prev, end);
          return;
        }
        index = ++g_niallKnownWords;
        WordAt(index) = word;
      }
    }
    RecordSuccessor(prev, index);
    prev = index;
  }
}

void NiallReply() {
  Text reply;
  int w = 0;
  for (;;) {
    DrainMessageQueue();
    // Nothing learned (or cleared while the walk ran): the walk ends here.
    const Text list = SuccessorsOf(w);
    const std::vector<SuccessorItem> items = ParseSuccessors(list);
    const double total = TextToNumber(list);
    if (items.empty() || total < 1) break;

    long r = 0;
    do {
      r = static_cast<long>(total * RandomFraction() + 1);
    } while (r == 0);
    // A fraction of exactly 1 draws one more than the counts hold.
    r = std::min(r, static_cast<long>(total));
    double nextIndex = items.back().index;
    for (const SuccessorItem& item : items) {
      r -= static_cast<long>(item.count);
      if (r <= 0) {
        nextIndex = item.index;
        break;
      }
    }
    DrainMessageQueue();

    if (WordAt(w) == "i") WordAt(w) = "I";
    reply += WordAt(w);
    reply += ' ';

    const int next = static_cast<int>(RoundHalfAway(nextIndex));
    if (!ValidIndex(next) || next >= g_niallSize - 1 || next == 1) break;
    w = next;
  }
  g_niallOutMessage = TrimWhitespace(reply);
}

void NiallClear() {
  g_niallSize = 0;
  g_niallSentenceWords = 0;
  g_niallKnownWords = 0;
  g_niallInput.clear();
  for (Text& entry : g_niallWords) entry.clear();
}

}  // namespace zuq
