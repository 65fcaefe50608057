#include "language/person.h"

#include <algorithm>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "base/cp1252.h"
#include "core/helpers.h"
#include "core/pos.h"
#include "core/tokenizers.h"
#include "language/grammar.h"

namespace zuq {

namespace {

constexpr int kSwitchSlots = 101;
constexpr int kSwapSlots = 1001;

bool In(std::span<const std::string_view> list, std::string_view word) {
  return std::find(list.begin(), list.end(), word) != list.end();
}
bool In(std::initializer_list<std::string_view> list, std::string_view word) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

// Verb forms that follow a subject: a "you" right before one of them is "I"
// ("you are" -> "I am", "you can" -> "I can").
constexpr std::string_view kAfterSubject[] = {
    "am",    "are",      "aren't", "was",       "wasn't",  "were",     "weren't", "have",  "haven't",
    "had",   "hadn't",   "will",   "won't",     "would",   "wouldn't", "can",     "can't", "cannot",
    "could", "couldn't", "should", "shouldn't", "shall",   "may",      "might",   "must",  "do",
    "don't", "did",      "didn't", "does",      "doesn't", "hope",     "guess",   "seem",  "seemed"};

// Verbs that open a question or follow a question word: the "you" after
// them is the subject ("do you", "are you", "can you").
constexpr std::string_view kAuxiliaries[] = {
    "do",     "does", "did",   "don't", "didn't",   "doesn't", "are",   "aren't", "were",     "weren't", "was",
    "wasn't", "can",  "can't", "could", "couldn't", "will",    "won't", "would",  "wouldn't", "should",  "shouldn't",
    "shall",  "may",  "might", "must",  "have",     "haven't", "has",   "had",    "hadn't",   "am",      "is"};

// Words after which a clause begins: the "you" after them is the subject
// when a word follows it.
constexpr std::string_view kClauseStarts[] = {
    ",",         ".",       "?",        "!",      ";",      ":",      "and",      "but",      "or",
    "so",        "because", "cause",    "'cause", "if",     "when",   "whenever", "while",    "that",
    "then",      "as",      "since",    "until",  "unless", "though", "although", "whether",  "where",
    "why",       "how",     "what",     "who",    "which",  "maybe",  "perhaps",  "now",      "well",
    "sometimes", "also",    "probably", "really", "yes",    "no",     "oh",       "hey",      "hi",
    "hello",     "okay",    "ok",       "sure",   "yeah",   "yet",    "once",     "whatever", "wherever"};

// Verbs that take a clause: "I think you know" has "you" as the subject of
// "know", "I know you" has it as the object.
constexpr std::string_view kClauseVerbs[] = {
    "think",      "thought",  "know",    "knew",   "believe", "believed", "guess",   "hope",    "hoped",   "feel",
    "felt",       "bet",      "suppose", "wish",   "mean",    "swear",    "promise", "realize", "realise", "realized",
    "say",        "said",     "says",    "sure",   "glad",    "afraid",   "bet",     "reckon",  "figure",  "imagine",
    "understand", "remember", "forget",  "forgot", "doubt",   "assume",   "agree",   "noticed", "notice",  "see",
    "saw",        "heard",    "hear",    "happy",  "proud",   "sorry",    "seems",   "seemed",  "unless"};

// Words a person is the object of.
constexpr std::string_view kObjectTakers[] = {
    "to",      "with",   "for",      "about",   "at",      "from",       "of",      "like",     "than",    "by",
    "without", "behind", "near",     "on",      "in",      "into",       "onto",    "over",     "under",   "around",
    "after",   "before", "against",  "between", "beside",  "beyond",     "through", "toward",   "towards", "upon",
    "within",  "inside", "outside",  "past",    "except",  "unlike",     "love",    "loves",    "loved",   "miss",
    "missed",  "need",   "needs",    "want",    "wants",   "tell",       "tells",   "told",     "ask",     "asked",
    "help",    "helped", "let",      "make",    "makes",   "made",       "give",    "gave",     "call",    "called",
    "meet",    "met",    "trust",    "hate",    "hates",   "kiss",       "hug",     "thank",    "thanks",  "bring",
    "brought", "show",   "showed",   "teach",   "taught",  "understand", "hurt",    "kill",     "beat",    "join",
    "follow",  "see",    "saw",      "hear",    "heard",   "know",       "knew",    "remember", "forget",  "forgot",
    "believe", "like",   "likes",    "liked",   "adore",   "pay",        "send",    "sent",     "buy",     "bought",
    "choose",  "chose",  "marry",    "find",    "found",   "keep",       "kept",    "bother",   "annoy",   "bore",
    "upset",   "leave",  "left",     "lost",    "lose",    "please",     "get",     "got",      "catch",   "caught",
    "visit",   "watch",  "wake",     "woke",    "call",    "phone",      "text",    "e-mail",   "email",   "write",
    "wrote",   "answer", "answered", "blame",   "forgive", "excuse",     "pardon",  "amuse",    "thank"};

// Nouns that end in "ing" like the verb forms that take an object.
constexpr std::string_view kIngNouns[] = {
    "thing",  "something", "anything", "nothing", "everything", "morning",  "evening", "king", "ring",  "spring",
    "string", "wedding",   "feeling",  "darling", "ceiling",    "building", "meaning", "sing", "bring", "wing"};

// Adverbs that may stand between a subject and its verb ("I really am").
constexpr std::string_view kMidAdverbs[] = {"really", "also",      "always", "never", "just",      "still",
                                            "often",  "sometimes", "truly",  "so",    "certainly", "definitely",
                                            "not",    "usually",   "only",   "even"};

// Words that greet or thank someone: a name right after one is the person
// spoken to ("Hi Vexa").
constexpr std::string_view kGreetings[] = {"hi",      "hello", "hey",     "bye",       "goodbye",        "thanks",
                                           "morning", "night", "evening", "afternoon", "dear",           "yes",
                                           "no",      "ok",    "okay",    "oh",        "well",           "sorry",
                                           "please",  "yo",    "welcome", "cheers",    "congratulations"};

bool IsEndMark(std::string_view word) { return word.empty() || word == "." || word == "?" || word == "!"; }

bool IsBoundary(std::string_view word) { return IsEndMark(word) || word == "," || word == ";" || word == ":"; }

bool HasAny(const Text& codes, const char* letters) { return codes.find_first_of(letters) != Text::npos; }

// The part-of-speech codes of a word: exactly as listed, else as the list's
// own look-up of its "ed" and "s" forms finds it.
Text CodesOf(const Text& word) {
  if (word.empty() || IsBoundary(word)) return {};
  Text codes = ExactWordFlags(word);
  if (codes.empty()) codes = LookupWordFlags(word);
  return codes;
}

bool IsVerbLike(const Text& word) {
  if (In(kAfterSubject, word)) return true;
  const Text codes = CodesOf(word);
  return HasAny(codes, "Vti") && !In({"a", "an", "the", "my", "your", "me", "you", "it", "this", "that"}, word);
}

enum class Role { kSubject, kObject };

// One sentence as tokens, switched between the two persons.
class Switch {
 public:
  explicit Switch(std::span<Text> tokens) : tokens_(tokens) {
    lower_.reserve(tokens.size());
    for (const Text& t : tokens) lower_.push_back(t == "u" ? Text("you") : LowerCopy(t));
    // A question keeps its persons: asked again by the other side it asks
    // the same ("Do you love me?" is the companion's question as it was the
    // user's), where a statement keeps its facts ("You are kind" is "I am
    // kind" to the companion). Only the names of the two change over.
    asking_.assign(tokens.size(), false);
    std::size_t start = 0;
    for (std::size_t p = 0; p <= tokens.size(); ++p) {
      if (p < tokens.size() && !IsEndMark(lower_[p])) continue;
      // An unmarked last sentence that opens with a question's verb ("are
      // you real") asks as well.
      const bool question = p < tokens.size() ? lower_[p] == "?"
                                              : start < tokens.size() && In(kAuxiliaries, lower_[start]) &&
                                                    start + 1 < tokens.size() && IsPersonalSubject(start + 1);
      // A request is no statement about a person either: said back by the
      // other side it asks the same ("Tell me a joke.").
      const bool request = !question && HoldsRequest(start, std::min(p, tokens.size()));
      for (std::size_t q = start; q < std::min(p + 1, tokens.size()); ++q) asking_[q] = question || request;
      start = p + 1;
    }
  }

  void Run() {
    std::vector<Text> out(tokens_.size());
    std::vector<bool> dropped(tokens_.size(), false);
    bool quoted = false;
    for (std::size_t p = 0; p < tokens_.size(); ++p) {
      const Text& word = tokens_[p];
      // Words between double quotes are someone's own and stay as they are.
      // (A lone apostrophe is as often a plural's as a quote's.)
      if (word == "\"") quoted = !quoted;
      if (quoted || word == "\"") {
        out[p] = word;
        continue;
      }
      out[p] = asking_[p] ? SwitchName(p, dropped) : SwitchWord(p, dropped);
    }
    // A dropped name takes a comma that only set it apart with it.
    for (std::size_t p = 0; p < tokens_.size(); ++p) {
      if (!dropped[p]) continue;
      if (p + 1 < tokens_.size() && lower_[p + 1] == "," && (p == 0 || IsBoundary(lower_[p - 1])))
        dropped[p + 1] = true;
      else if (p > 0 && lower_[p - 1] == "," && IsEndMark(At(p + 1)))
        dropped[p - 1] = true;
    }
    for (std::size_t p = 0; p < tokens_.size(); ++p) tokens_[p] = dropped[p] ? Text() : out[p];
  }

 private:
  // The lower-case token at p; empty before the first and after the last.
  const Text& At(std::size_t p) const {
    static const Text none;
    return p < lower_.size() ? lower_[p] : none;
  }
  const Text& Before(std::size_t p, std::size_t back = 1) const {
    static const Text none;
    return p >= back ? lower_[p - back] : none;
  }

  bool IsFirstPerson(std::size_t p) const { return At(p) == "i"; }

  // Whether the sentence of the tokens [start, end) holds a clause in the
  // imperative: one that opens, at the sentence's start or after a comma,
  // with a verb's plain form and no subject before it.
  bool HoldsRequest(std::size_t start, std::size_t end) const {
    for (std::size_t q = start; q < end; ++q)
      if ((q == start || lower_[q - 1] == ",") && OpensRequest(q, end)) return true;
    return false;
  }

  bool OpensRequest(std::size_t q, std::size_t end) const {
    // Greetings, "please" and the name of the one spoken to may come first.
    while (q < end && (In(kGreetings, lower_[q]) || lower_[q] == "," || lower_[q] == "just" || IsName(q, g_botName) ||
                       IsName(q, g_usersName)))
      ++q;
    if (q >= end) return false;
    // "Don't leave me", "Do not go": unless a subject follows ("don't you").
    if (In({"don't", "do", "never", "always"}, lower_[q])) {
      if (IsPersonalSubject(q + 1)) return false;
      ++q;
      if (At(q) == "not") ++q;
      if (q >= end) return false;
    }
    // The verb's object follows it, not a verb of its own: "People like me"
    // is a statement; an "-ing" form is an object ("Stop bugging me").
    const Text& next = At(q + 1);
    return IsPlainVerb(q) && !In(kAuxiliaries, next) && (!IsVerbLike(next) || next.ends_with("ing"));
  }

  // A verb in the plain form a request opens with: not an auxiliary, a
  // pronoun or a name, nor a form with "-s", "-ed" or "-ing" of a listed
  // verb ("Sounds like you are tired" is a statement).
  bool IsPlainVerb(std::size_t q) const {
    const Text& word = lower_[q];
    if (In(kAuxiliaries, word) || In(kAfterSubject, word) || IsName(q, g_botName) || IsName(q, g_usersName))
      return false;
    // "Thank you" and "Like I said" say something of the speaker.
    if (In({"thank", "thanks", "bless", "like", "i",   "you", "me",   "he",  "she", "it",  "we",    "they", "this",
            "that",  "there",  "a",     "an",   "the", "my",  "your", "his", "her", "our", "their", "its"},
           word))
      return false;
    auto verb = [](const Text& w) { return !w.empty() && HasAny(ExactWordFlags(w), "Vti"); };
    if (!verb(word) || word.ends_with("ing")) return false;
    if (word.ends_with('s') && verb(word.substr(0, word.size() - 1))) return false;
    if (word.ends_with("ed") && (verb(word.substr(0, word.size() - 1)) || verb(word.substr(0, word.size() - 2))))
      return false;
    return true;
  }

  // A pronoun or name that is a clause's subject before its verb.
  bool IsPersonalSubject(std::size_t p) const {
    if (p >= lower_.size()) return false;
    return In({"i", "you", "he", "she", "it", "we", "they", "this", "that", "there"}, lower_[p]) ||
           IsName(p, g_botName) || IsName(p, g_usersName);
  }

  static Text WithoutS(const Text& word) {
    return word.size() > 2 && word.back() == 's' ? word.substr(0, word.size() - 1) : Text();
  }

  // "thank you", "bless you", "nice to meet you", a leading "see you": the
  // one spoken to is "you" whoever speaks.
  bool IsFixedYou(std::size_t p) const {
    const Text& prev = Before(p);
    if (prev == "thank" || prev == "bless") return true;
    if (prev == "meet" && Before(p, 2) == "to") return true;
    if (prev == "see" && (p == 1 || IsBoundary(Before(p, 2)) || In(kGreetings, Before(p, 2)))) return true;
    return false;
  }

  Role YouRole(std::size_t p) const {
    const Text& prev = Before(p);
    const Text& next = At(p + 1);
    if (In(kAfterSubject, next)) return Role::kSubject;
    // "do you", "are you": a question's verb before its subject; after a
    // subject of its own the verb has "you" as its complement ("if I were
    // you").
    if (p > 0 && In(kAuxiliaries, prev) && !IsPersonalSubject(p - 2)) return Role::kSubject;
    // "me too", "and me?": a "you" that ends a clause is an object.
    if (IsBoundary(next)) return Role::kObject;
    if (In({"too", "neither", "either"}, next) && IsBoundary(At(p + 2))) return Role::kObject;
    if (p == 0 || In(kClauseStarts, prev)) return Role::kSubject;
    if (In(kClauseVerbs, prev) && IsVerbLike(next)) return Role::kSubject;
    // "than I like", "before I say": these may open a clause as well.
    if (In({"than", "like", "before", "after", "until", "till", "since", "as"}, prev) && IsVerbLike(next))
      return Role::kSubject;
    if (In(kObjectTakers, prev) || In(kObjectTakers, WithoutS(prev))) return Role::kObject;
    if (prev.size() > 3 && prev.ends_with("ing") && !In(kIngNouns, prev)) return Role::kObject;
    if (IsVerbLike(next)) return Role::kSubject;
    Text stem = prev;
    if (stem.size() >= 2 && stem.back() == 's' && stem[stem.size() - 2] != 's') stem.pop_back();
    if (HasAny(ExactWordFlags(stem), "VtiP")) return Role::kObject;
    return Role::kSubject;
  }

  // A "you" at p that becomes the singular subject "I": not "you and Tom",
  // "Tom and you" or "you guys" (but "I was wrong and you were right").
  bool IsSingularYouSubject(std::size_t p) const {
    if (At(p) != "you" || IsFixedYou(p) || YouRole(p) != Role::kSubject) return false;
    if (In({"and", "or", "guys", "all", "both", "two", "people"}, At(p + 1))) return false;
    return !(In({"and", "or"}, Before(p)) && p >= 2 && IsPartner(p - 2));
  }

  // A person that "and you" can join into one subject: a pronoun, a name or
  // a word with a capital inside the sentence.
  bool IsPartner(std::size_t p) const {
    if (In({"i", "me", "he", "she", "we", "they", "him", "her", "us", "them"}, lower_[p])) return true;
    const Text& word = tokens_[p];
    return IsName(p, g_botName) || IsName(p, g_usersName) ||
           (p > 0 && !word.empty() && word[0] >= 'A' && word[0] <= 'Z');
  }

  // Whether the verb at p has the person `who` ("i" or "you") as its subject:
  // right before it, right after it in a question, or before it with one
  // adverb between ("I really am").
  bool HasSubject(std::size_t p, bool firstPerson) const {
    auto subject = [&](std::size_t q) { return firstPerson ? IsFirstPerson(q) : IsSingularYouSubject(q); };
    if (p > 0 && subject(p - 1)) return true;
    if (p + 1 < lower_.size() && subject(p + 1)) {
      // "am I", "are you": the pronoun after the verb in a question.
      return firstPerson || !In({"and", "or"}, At(p + 2));
    }
    return p > 1 && In(kMidAdverbs, Before(p)) && subject(p - 2);
  }

  // "if you were", "I wish you were": the form that stays "were" for "I".
  bool IsSubjunctive(std::size_t p) const {
    const Text& before = Before(p, 2);
    return Before(p) == "you" && In({"if", "wish", "wished", "wishes", "though"}, before);
  }

  bool IsName(std::size_t p, const Text& name) const { return !name.empty() && At(p) == LowerCopy(name); }

  // A name that addresses someone: after a greeting, at the start or after a
  // comma, and then at the end of a clause.
  bool IsVocative(std::size_t p) const {
    const Text& prev = Before(p);
    const Text& next = At(p + 1);
    if (p > 0 && (In(kGreetings, prev) || (prev == "you" && Before(p, 2) == "thank"))) return true;
    return (p == 0 || IsBoundary(prev)) && IsBoundary(next);
  }

  // A replacement that opens a sentence after the first one has its capital
  // (the first sentence's is the caller's to give).
  Text Styled(std::size_t p, std::string_view replacement) const {
    Text out(replacement);
    const Text& original = tokens_[p];
    const bool capital = !original.empty() && original[0] >= 'A' && original[0] <= 'Z';
    if (!out.empty() && capital && p > 0 && In({".", "?", "!"}, Before(p))) out[0] = vexa::Cp1252Upper(out[0]);
    return out;
  }

  // The name of the one spoken to changes over: the companion's name becomes
  // the user's (or goes, while the user's name is not known) and back.
  Text SwitchName(std::size_t p, std::vector<bool>& dropped) const {
    const Text& word = tokens_[p];
    if (IsName(p, g_botName) && !IsName(p, g_usersName) && IsVocative(p)) {
      if (!g_usersName.empty()) return g_usersName;
      dropped[p] = true;
      return word;
    }
    if (IsName(p, g_usersName) && !g_botName.empty() && IsVocative(p)) return g_botName;
    return word;
  }

  Text SwitchWord(std::size_t p, std::vector<bool>& dropped) const {
    // Compared as a view: its length is compared before its letters.
    const std::string_view key = lower_[p];
    const Text& word = tokens_[p];
    if (Text name = SwitchName(p, dropped); dropped[p] || name != word) return name;

    if (key == "i") return Styled(p, "you");
    if (key == "me") return Styled(p, "you");
    if (key == "my") return Styled(p, "your");
    if (key == "mine") return Styled(p, "yours");
    if (key == "myself") return Styled(p, "yourself");
    if (key == "i'm") return Styled(p, "you're");
    if (key == "i've") return Styled(p, "you've");
    if (key == "i'll") return Styled(p, "you'll");
    if (key == "i'd") return Styled(p, "you'd");
    if (key == "your") return Styled(p, "my");
    if (key == "yours") return Styled(p, "mine");
    if (key == "yourself") return Styled(p, "myself");
    if (key == "you're") return "I'm";
    if (key == "you've") return "I've";
    if (key == "you'll") return "I'll";
    if (key == "you'd") return "I'd";
    if (key == "you") {
      if (IsFixedYou(p)) return word;
      return YouRole(p) == Role::kSubject ? Text("I") : Styled(p, "me");
    }

    // The verb follows its subject's new person.
    if (key == "am" && HasSubject(p, true)) return Styled(p, "are");
    if (key == "was" && HasSubject(p, true)) return Styled(p, "were");
    if (key == "wasn't" && HasSubject(p, true)) return Styled(p, "weren't");
    if (key == "are" && HasSubject(p, false)) return Styled(p, "am");
    if (key == "aren't" && p > 0 && IsSingularYouSubject(p - 1)) return Styled(p, "am not");
    if (key == "were" && HasSubject(p, false) && !IsSubjunctive(p)) return Styled(p, "was");
    if (key == "weren't" && HasSubject(p, false) && !IsSubjunctive(p)) return Styled(p, "wasn't");
    return word;
  }

  std::span<Text> tokens_;
  std::vector<Text> lower_;
  std::vector<bool> asking_;
};

// The tokens of a word list end at its first empty slot.
std::size_t TokenCount(std::span<const Text> words) {
  std::size_t n = 0;
  while (n < words.size() && !words[n].empty()) ++n;
  return n;
}

enum class Flavour { kCore, kPersons, kSwap };

void SwitchSentence(Flavour flavour, Text& text) {
  if (text.empty()) return;
  // The slots of this thread's earlier sentences keep their storage; the
  // tokenizer ends the tokens it stores with an empty slot, so what an
  // earlier sentence left after that is never read.
  thread_local std::vector<Text> kept(kSwapSlots);
  const std::span<Text> slots = std::span<Text>(kept).first(flavour == Flavour::kSwap ? kSwapSlots : kSwitchSlots);
  TokenizeSentence2(text, slots);
  text.clear();
  const std::size_t count = TokenCount(slots);
  std::span<Text> words = slots.first(count);
  if (count > 0 && words[0] != "I") words[0] = LowerCopy(words[0]);
  for (Text& w : words) {
    if (w == "i")
      w = "I";
    else if (w == "i'm")
      w = "I'm";
  }
  Switch(words).Run();
  for (const Text& w : words) {
    if (w.empty()) continue;
    text += ' ';
    text += w;
  }
  JoinWords(text);
  if (flavour != Flavour::kSwap) FixYouAndI(text);
}

}  // namespace

void SwitchYouMeCore(Text& text) {
  FixYouAndI(text);
  SwitchSentence(Flavour::kCore, text);
}

void SwitchPersons(Text& text) { SwitchSentence(Flavour::kPersons, text); }

void SwapPronounWords(Text& text) { SwitchSentence(Flavour::kSwap, text); }

Text SwitchYouMeForInterface(Text text) {
  SwitchYouMeCore(text);
  SwapPronounWords(text);
  SwitchPersons(text);
  CapitalizeFirstLetter(text);
  EnsureEndPunctuation(text);
  FixGrammar(text);
  return text;
}

Text SwitchYouMeForExport(Text text) {
  SwitchYouMeCore(text);
  CapitalizeFirstLetter(text);
  EnsureEndPunctuation(text);
  return text;
}

}  // namespace zuq
