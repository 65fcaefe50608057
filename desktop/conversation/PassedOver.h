// While it lives, the engine's searches pass over the statements that hold a
// mark: a free idea (one whose text is at most a character, which takes no
// part in a search) carries the mark with the value 0, whose gate every turn
// shuts. The ideas are tried from the tenth down to the first. The idea's
// text and value are put back as they were however the search ends, each
// unless something changed it meanwhile (the user's own idea, typed in while
// the search handled window events, stays); no free idea, or no mark, and
// nothing changes.
//
// `Ideas` reaches the engine's ideas 1 to 10 in the caller's own text type
// (the program's QString, the reply benchmark's code-page text):
//   Text(idea) and SetText(idea, text), Value(idea) and SetValue(idea, value).
// Plain C++ on both sides, so the benchmark passes over the very statements
// the program's turn does.
#pragma once

#include <utility>

namespace vexa::conversation {

template <typename Ideas>
class PassedOver {
 public:
  using Text = decltype(std::declval<Ideas&>().Text(1));

  PassedOver(Ideas ideas, const Text& mark) : ideas_(std::move(ideas)) {
    if (mark.size() == 0) return;
    for (int idea = 10; idea >= 1 && idea_ == 0; --idea) {
      Text text = ideas_.Text(idea);
      if (text.size() > 1) continue;
      idea_ = idea;
      text_ = std::move(text);
      value_ = ideas_.Value(idea);
    }
    if (idea_ == 0) return;
    ideas_.SetText(idea_, mark);
    ideas_.SetValue(idea_, 0);
    mark_ = ideas_.Text(idea_);  // as the engine keeps it
  }
  ~PassedOver() {
    if (idea_ == 0) return;
    if (ideas_.Text(idea_) == mark_) ideas_.SetText(idea_, text_);
    if (ideas_.Value(idea_) == 0) ideas_.SetValue(idea_, value_);
  }
  PassedOver(const PassedOver&) = delete;
  PassedOver& operator=(const PassedOver&) = delete;

 private:
  Ideas ideas_;
  int idea_ = 0;
  Text text_, mark_;  // the idea's text before, and the mark as the engine keeps it
  double value_ = 0;
};

}  // namespace vexa::conversation
