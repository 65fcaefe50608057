// The two-sentence reply mode adds the engine's answer to its own first
// sentence. That answer is found only by the words of the first sentence, so
// it can drift to another topic through a word such as "favourite", or come
// back as the first sentence again. This decides whether the added sentence
// stays: it must share a topic word with the user's line (with the first
// sentence when the line has none, as "yes" or "why?"; after an answer to a
// question about the user, hold every word that answer told) and must not
// repeat a sentence of the first, whole or nearly, nor give back the user's
// own line with persons switched ("You have a dog called max." after "I have
// a dog called Max"): learnt that very turn, the line the user typed comes
// first in the memory and takes the second search by its own words, and the
// user already knows what they just said. Nor may it bring in a person of
// the user's family or work that neither sentence before it named.
//
// The marks the turn's searches pass over (the user's line given back, the
// user's question handed back) are made here too. Plain text in, plain text
// out, so the reply benchmark judges the very same choice the program makes.
#pragma once

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vexa::conversation {

namespace added_sentence_detail {

// Lower-case runs of letters; an apostrophe ends a word.
inline std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> out;
  std::string word;
  for (const char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::isalpha(u) && u < 128) {
      word += char(std::tolower(u));
    } else if (!word.empty()) {
      out.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) out.push_back(word);
  return out;
}

// The lines of the trivial lists, lower case.
inline std::set<std::string> TrivialSet(const std::string& trivial) {
  std::set<std::string> out;
  for (const std::string& w : Words(trivial)) out.insert(w);
  return out;
}

// Words that go with any topic and so say nothing about one.
inline bool Generic(const std::string& w) {
  static const std::set<std::string> generic = {
      "favourite", "favorite",  "love",     "loves",      "loved",   "lovely", "nice",    "good",
      "great",     "best",      "little",   "feel",       "feels",   "think",  "thought", "people",
      "always",    "sometimes", "everyone", "everything", "someone", "well",   "sure",    "true",
      "yes",       "sounds",    "opinion",  "make",       "made",    "today",  "tonight", "tomorrow",
      "yesterday", "get",       "gets",     "getting",    "got",     "hate",   "hates",   "hated"};
  return generic.count(w) > 0;
}

// "dogs" and "dog", "cooking" and "cook" stand for one topic.
inline std::string Stem(std::string w) {
  for (const char* end : {"ing", "ed", "s"}) {
    const std::string e = end;
    if (w.size() >= e.size() + 3 && w.compare(w.size() - e.size(), e.size(), e) == 0) {
      w.resize(w.size() - e.size());
      break;
    }
  }
  return w;
}

inline std::set<std::string> TopicWords(const std::string& text, const std::set<std::string>& trivial) {
  std::set<std::string> out;
  for (const std::string& w : Words(text))
    if (w.size() >= 3 && !trivial.count(w) && !Generic(w) && !Generic(Stem(w))) out.insert(Stem(w));
  return out;
}

inline bool Shares(const std::set<std::string>& a, const std::set<std::string>& b) {
  return std::any_of(a.begin(), a.end(), [&](const std::string& w) { return b.count(w) > 0; });
}

// The sentences of a text, each as its words.
inline std::vector<std::vector<std::string>> Sentences(const std::string& text) {
  std::vector<std::vector<std::string>> out;
  std::string current;
  for (const char c : text) {
    current += c;
    if (c == '.' || c == '?' || c == '!') {
      if (auto w = Words(current); !w.empty()) out.push_back(std::move(w));
      current.clear();
    }
  }
  if (auto w = Words(current); !w.empty()) out.push_back(std::move(w));
  return out;
}

// Two sentences of which the shorter's words (three or more) nearly all
// stand in the longer: "I love dogs too." against "I love dogs.".
inline bool NearlySame(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  const std::set<std::string> sa(a.begin(), a.end()), sb(b.begin(), b.end());
  const size_t shorter = std::min(sa.size(), sb.size());
  if (shorter == 0) return false;
  size_t common = 0;
  for (const std::string& w : sa) common += sb.count(w);
  if (shorter < 3) return sa == sb;
  return common * 5 >= shorter * 4;
}

// The people of a family, work or school the user may speak of; an added
// sentence must not bring one in that neither the line nor the first
// sentence named ("parents love to hear from their children" after a
// hello), for it would tell of people the user never spoke of.
inline bool Person(const std::string& w) {
  static const std::set<std::string> people = {
      "mother",     "mum",         "mom",      "father",   "dad",    "parent",    "sister",    "brother",
      "girlfriend", "boyfriend",   "wife",     "husband",  "son",    "daughter",  "grandma",   "grandmother",
      "grandpa",    "grandfather", "aunt",     "uncle",    "cousin", "niece",     "nephew",    "baby",
      "babie",      "kid",         "child",    "children", "boss",   "colleague", "neighbour", "neighbor",
      "teacher",    "classmate",   "roommate", "partner",  "friend"};
  return people.count(w) > 0;
}

// A sentence's words with the persons marked: "I" and "me" as the first
// person's pronoun, "you" as the second's, "my" and "your" as their
// possessives, "am" and "are" as their verb. `switched` turns first into
// second person and back, as the memory keeps a line the user typed.
inline std::vector<std::string> MarkPersons(std::vector<std::string> words, bool switched) {
  static const std::vector<std::pair<std::set<std::string>, std::string>> first = {
      {{"i", "me"}, "@i"}, {{"my"}, "@my"}, {{"mine"}, "@mine"}, {{"myself"}, "@self"}, {{"am", "m"}, "@am"}};
  static const std::vector<std::pair<std::set<std::string>, std::string>> second = {
      {{"you"}, "@i"}, {{"your"}, "@my"}, {{"yours"}, "@mine"}, {{"yourself"}, "@self"}, {{"are", "re"}, "@am"}};
  for (std::string& w : words) {
    for (const auto& [group, mark] : first)
      if (group.count(w)) w = mark + (switched ? "2" : "1");
    for (const auto& [group, mark] : second)
      if (group.count(w)) w = mark + (switched ? "1" : "2");
  }
  return words;
}

inline bool SpeaksOfSelf(const std::vector<std::string>& words) {
  static const std::set<std::string> self = {"i", "me", "my", "mine", "myself", "am"};
  return std::any_of(words.begin(), words.end(), [](const std::string& w) { return self.count(w) > 0; });
}

// All but one in five of the words of each stand in the other.
inline bool AlmostAll(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  const std::set<std::string> sa(a.begin(), a.end()), sb(b.begin(), b.end());
  if (sa.empty() || sb.empty()) return false;
  size_t common = 0;
  for (const std::string& w : sa) common += sb.count(w);
  return common * 5 >= std::max(sa.size(), sb.size()) * 4;
}

// The user's line given back: with persons switched, or as typed when the
// line speaks only of "you" ("Do you like dogs?" keeps its words in the
// memory). Her own "I like football." after "I like football" is an
// answer, not the line again.
inline bool Echoes(const std::vector<std::string>& added, const std::vector<std::string>& line) {
  const auto a = MarkPersons(added, false);
  return AlmostAll(a, MarkPersons(line, true)) || (!SpeaksOfSelf(line) && AlmostAll(a, MarkPersons(line, false)));
}

}  // namespace added_sentence_detail

// `line` the user's line, `first` the reply to it, `added` the engine's
// answer to `first`, `trivial` the three trivial-word lists joined.
inline bool AddedSentenceFits(const std::string& line, const std::string& first, const std::string& added,
                              const std::string& trivial) {
  namespace d = added_sentence_detail;
  const auto addedSentences = d::Sentences(added);
  if (addedSentences.empty()) return false;
  const auto lineSentences = d::Sentences(line);
  for (const auto& a : addedSentences) {
    for (const auto& f : d::Sentences(first))
      if (d::NearlySame(a, f)) return false;
    for (const auto& l : lineSentences)
      if (d::Echoes(a, l)) return false;
  }
  const std::set<std::string> trivialWords = d::TrivialSet(trivial);
  const std::set<std::string> topic = d::TopicWords(added, trivialWords);
  const std::set<std::string> lineTopic = d::TopicWords(line, trivialWords);
  const std::set<std::string> firstTopic = d::TopicWords(first, trivialWords);
  for (const std::string& w : topic)
    if (d::Person(w) && !lineTopic.count(w) && !firstTopic.count(w)) return false;
  // After an answer to a question about the user ("how old am I?"), the
  // added sentence keeps to everything the answer told ("You are 30 years
  // old.", "You work as a nurse."): the second search reads the answer as
  // said to her, and her own age, or any day at work, would follow.
  std::set<std::string> told;
  if (d::SpeaksOfSelf(d::Words(line)) && line.find('?') != std::string::npos)
    for (const std::string& w : firstTopic)
      if (!lineTopic.count(w)) told.insert(w);
  if (!told.empty())
    return std::all_of(told.begin(), told.end(), [&](const std::string& w) { return topic.count(w) > 0; });
  // A line of one word ("yes", "why?") stays on the first sentence's topic;
  // a longer line without a topic word of its own ("i don't know") names
  // none, and any sentence would drift.
  if (lineTopic.empty()) return d::Words(line).size() == 1 && d::Shares(topic, firstTopic);
  return d::Shares(topic, lineTopic);
}

// What the second search is told to pass over: the user's line given back
// (`lineGivenBack`, persons switched as the memory learns it). Learnt that
// turn in front of the memory, the line would take that search by the turn's
// hard-match words, which are its own, and the engine would count it among
// its recent replies, which it passes over for a hundred searches: asked
// "what is my dog called?" a turn later, she could no longer answer with it.
// The search passes over the statements that hold an idea whose gate is
// shut, comparing the idea's text, which the engine keeps in lower case, as
// written; so the mark is the line's longest stretch of plain ASCII without
// a capital letter ("ou have a dog called " of "You have a dog called
// Max."), and "" when that is under ten characters, too short to stand for
// the line alone.
inline std::string OwnLineMark(const std::string& lineGivenBack) {
  std::string best, run;
  for (const char c : lineGivenBack) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 128 || (c >= 'A' && c <= 'Z')) {
      if (run.size() > best.size()) best = run;
      run.clear();
    } else {
      run += c;
    }
  }
  if (run.size() > best.size()) best = run;
  return best.size() >= 10 ? best : std::string();
}

// The user's question about themselves as she would hand it back, asking
// the user what the user asked: "what is your dog's name?" for "what is my
// dog's name?". The engine's own switch keeps a question's persons (asked by
// the other side it asks the same), so it cannot give this form. "" for a
// line that does not end with "?", holds no "I", "me" or "my", or speaks of
// "you" as well: "how are you?" asked back is a fair reply.
inline std::string QuestionGivenBack(const std::string& line) {
  const size_t end = line.find_last_not_of(" \t\r\n");
  if (end == std::string::npos || line[end] != '?') return {};
  static const std::set<std::string> second = {"you",    "your",   "yours", "yourself", "yourselves",
                                               "you're", "you've", "you'd", "you'll",   "u"};
  // The words with their apostrophes, so that "dog's" stays one word and
  // "I'm" turns as a whole.
  std::vector<std::pair<size_t, size_t>> words;
  for (size_t p = 0; p <= end;) {
    const auto letter = [&](size_t q) { return q <= end && std::isalpha(static_cast<unsigned char>(line[q])) != 0; };
    if (!letter(p)) {
      ++p;
      continue;
    }
    size_t q = p;
    while (letter(q) || (q <= end && line[q] == '\'' && letter(q + 1))) ++q;
    words.emplace_back(p, q);
    p = q;
  }
  const auto lower = [&](size_t n) {
    std::string w = line.substr(words[n].first, words[n].second - words[n].first);
    for (char& c : w) c = char(std::tolower(static_cast<unsigned char>(c)));
    return w;
  };
  static const std::vector<std::pair<std::string, std::string>> turned = {
      {"i", "you"},  {"me", "you"},     {"my", "your"},     {"mine", "yours"}, {"myself", "yourself"},
      {"am", "are"}, {"i'm", "you're"}, {"i've", "you've"}, {"i'd", "you'd"},  {"i'll", "you'll"}};
  std::string out;
  size_t from = 0;
  bool self = false;
  for (size_t n = 0; n < words.size(); ++n) {
    const std::string w = lower(n);
    if (second.count(w)) return {};
    std::string to;
    for (const auto& [a, b] : turned)
      if (w == a) to = b;
    // "where was I born?": the verb follows its new subject.
    if (w == "was" && ((n > 0 && lower(n - 1) == "i") || (n + 1 < words.size() && lower(n + 1) == "i"))) to = "were";
    if (to.empty()) continue;
    self = self || w != "was";
    out += line.substr(from, words[n].first - from) + to;
    from = words[n].second;
  }
  if (!self) return {};
  return out + line.substr(from, end + 1 - from);
}

// What the first search is told to pass over: the user's question handed
// back (QuestionGivenBack), which a statement such as "Dogs make every day
// happier. What is your dog's name?" holds and the search finds by the
// question's own words. The mark leaves out the first letter, which a
// statement writes as a capital, and the end mark, which may be another; of
// the rest it is the longest stretch without a capital, as OwnLineMark has
// it. "" for a line that is no such question.
inline std::string QuestionGivenBackMark(const std::string& line) {
  std::string asked = QuestionGivenBack(line);
  while (!asked.empty() && (asked.back() == '?' || asked.back() == ' ')) asked.pop_back();
  return asked.size() < 2 ? std::string() : OwnLineMark(asked.substr(1));
}

}  // namespace vexa::conversation
