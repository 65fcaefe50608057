#include "startedengine.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

#include "base/com/com.h"
#include "base/textfile.h"
#include "core/state.h"
#include "core/tokenizers.h"
#include "memorytext.h"
#include "server/object.h"
#include "zuqai.h"

namespace vexa::content {

namespace {

using vexa::com::Bstr;

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
}

// The settings reader's view of a key: its first occurrence, letter case
// ignored, up to the line end.
bool SettingValue(const std::string& settings, const std::string& key, std::string& value) {
  const size_t at = Lower(settings).find(Lower(key));
  if (at == std::string::npos) return false;
  const size_t from = at + key.size();
  value = settings.substr(from, settings.find("\r\n", from) - from);
  return true;
}

bool SettingOn(const std::string& settings, const std::string& key) {
  return Lower(settings).find(Lower(key + "=True")) != std::string::npos;
}

// A text member takes its text by reference.
template <typename Member>
void PutText(IZUQAiEngine* engine, Member member, const std::string& text) {
  Bstr b = Bstr::FromCp1252(text);
  BSTR raw = b.get();
  (engine->*member)(&raw);
}

}  // namespace

StartedEngine::StartedEngine(const std::string& tree) : tree_(tree) {
  zuq::ResetEngineState();
  void* object = nullptr;
  if (zuq::server::CZUQAiEngine::Create(nullptr, IID_IZUQAiEngine, &object) != S_OK) return;
  engine_ = static_cast<IZUQAiEngine*>(object);

  const std::string settings = Read("Data/Settings.dat");
  const std::string dictionary = Read("Data/Mobypos.txt");
  const std::string trivial[3] = {Read("Data/TrivialWords.dat"), Read("Data/TrivialWords2.dat"),
                                  Read("Data/TrivialWords3.dat")};
  // Each list's lines, a line end after the last of each.
  for (const std::string& list : trivial) {
    trivial_ += Lower(list);
    if (!trivial_.empty() && trivial_.compare(trivial_.size() - std::min<size_t>(2, trivial_.size()), 2, "\r\n") != 0)
      trivial_ += "\r\n";
  }

  // While the settings keys are read: the relevance values that are present
  // and the scoring switches that are on.
  const std::pair<const char*, HRESULT (IZUQAiEngine::*)(DOUBLE)> values[] = {
      {"MinRelevance=", &IZUQAiEngine::put_MinimumRelevance},
      {"SameWordValue=", &IZUQAiEngine::put_SameWordValue},
      {"MatchWordValue=", &IZUQAiEngine::put_RelatedWordValue}};
  for (const auto& [key, put] : values) {
    std::string v;
    if (SettingValue(settings, key, v)) (engine_->*put)(std::atof(v.c_str()));
  }
  const std::pair<const char*, HRESULT (IZUQAiEngine::*)(VARIANT_BOOL)> switches[] = {
      {"HardMatch", &IZUQAiEngine::put_HardMatchEnabled},
      {"OnTopic", &IZUQAiEngine::put_OnTopicEnabled},
      {"Related", &IZUQAiEngine::put_RelatedEnabled},
      {"WordWeights", &IZUQAiEngine::put_WordWeighsEnabled},
      {"EmotionChip", &IZUQAiEngine::put_ECEnabled}};
  for (const auto& [key, put] : switches)
    if (SettingOn(settings, key)) (engine_->*put)(VARIANT_TRUE);

  // The engine set-up.
  PutText(engine_, &IZUQAiEngine::LoadZUQSettings, settings);
  PutText(engine_, &IZUQAiEngine::SetTrivialsLevel1, trivial[0]);
  PutText(engine_, &IZUQAiEngine::SetTrivialsLevel2, trivial[1]);
  PutText(engine_, &IZUQAiEngine::SetTrivialsLevel3, trivial[2]);
  std::string user = "User", bot = "Vexa", learning;
  SettingValue(settings, "UsersName=", user);
  SettingValue(settings, "BotsName=", bot);
  engine_->put_UsersName(Bstr::FromCp1252(user).get());
  engine_->put_BotName(Bstr::FromCp1252(bot).get());
  PutText(engine_, &IZUQAiEngine::LoadMOBYDictionary, dictionary);
  engine_->put_TrivialLevel1Value(5.0);
  engine_->put_TrivialLevel2Value(3.0);
  engine_->put_TrivialLevel3Value(1.0);
  SettingValue(settings, "Learning=", learning);
  learning_ = learning == "1";
  engine_->put_LearningEnabled(learning_ ? VARIANT_TRUE : VARIANT_FALSE);
  engine_->put_RelevanceType(0);
  if (SettingOn(settings, "EmotionChip")) {
    std::string chip = Read("Data/tdat1.dt4");
    chip.resize(chip.size() >= 2 ? chip.size() - 2 : 0);  // start-up hands it over without its last two characters
    PutText(engine_, &IZUQAiEngine::LoadEmotionChip, chip);
  }

  // The personality loader.
  std::string personality = "Vexa";
  SettingValue(settings, "Personality=", personality);
  const std::string base = "Personalities/" + personality;
  std::string memory = Read(base + ".mem");
  const std::string weights = Read(base + ".dt3");
  if (!weights.empty()) PutText(engine_, &IZUQAiEngine::LoadWordWeightWords, weights);
  PutText(engine_, &IZUQAiEngine::LoadMatchWords, Read(base + ".dt2"));
  statements_ = MemoryStatements(memory);
  for (const std::string& s : statements_) statementWords_.push_back(LowerWords(s));
  ReplaceAll(memory, "\r\n #[1]#", "\r\n");
  ReplaceAll(memory, "\r\n\r\n\r\n", "\r\n\r\n");
  ReplaceAll(memory, std::string(kMemoryTrailer) + "\r\n", "");
  PutText(engine_, &IZUQAiEngine::LoadZUQMemory, memory);

  if (SettingOn(settings, "ISayYouSayOn")) ReadISayPairs(Read("Data/ISayYouSay.dat"));
}

// The I-say/you-say pairs: one entry a line, each trigger followed by "#",
// then the answers, split by "$" when the line holds one, else by "%".
void StartedEngine::ReadISayPairs(const std::string& pairs) {
  size_t p = 0;
  while (p < pairs.size()) {
    size_t e = pairs.find('\n', p);
    if (e == std::string::npos) e = pairs.size();
    std::string row = pairs.substr(p, e - p);
    p = e + 1;
    if (!row.empty() && row.back() == '\r') row.pop_back();
    if (row.empty() || row[0] == '#') continue;
    ISayEntry entry;
    size_t from = 0;
    for (size_t h = row.find('#'); h != std::string::npos && entry.triggers.size() < 3; h = row.find('#', from)) {
      entry.triggers.push_back(Lower(row.substr(from, h - from)));
      from = h + 1;
    }
    const std::string answers = row.substr(from);
    const char split = answers.find('$') != std::string::npos ? '$' : '%';
    for (size_t a = 0; a <= answers.size();) {
      size_t b = answers.find(split, a);
      if (b == std::string::npos) b = answers.size();
      if (b > a) entry.answers.push_back(answers.substr(a, b - a));
      a = b + 1;
    }
    if (!entry.triggers.empty() && !entry.answers.empty()) isay_.push_back(std::move(entry));
  }
}

namespace {

// A letter, a digit or an apostrophe, as the program's word test has them
// (a byte past ASCII is a letter of the shipped code page).
bool IsWordCharacter(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x80 || std::isalnum(u) || c == '\'';
}

// The program's trigger test: the trigger stands in the text with no word
// character touching it where its own end is a word character ("hi" in "hi
// there", not in "this is it").
bool ContainsWord(const std::string& text, const std::string& word) {
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const size_t end = at + word.size();
    if (at > 0 && IsWordCharacter(text[at - 1]) && IsWordCharacter(word.front())) continue;
    if (end < text.size() && IsWordCharacter(text[end]) && IsWordCharacter(word.back())) continue;
    return true;
  }
  return false;
}

}  // namespace

std::string StartedEngine::ISayReply(const std::string& line, int turn) const {
  const std::string lower = Lower(line);
  for (const ISayEntry& entry : isay_)
    for (const std::string& trigger : entry.triggers)
      if (trigger.size() >= 2 && ContainsWord(lower, trigger))
        return entry.answers[size_t(turn) % entry.answers.size()];
  return {};
}

StartedEngine::~StartedEngine() {
  if (engine_) engine_->Release();
  zuq::ResetEngineState();
}

std::string StartedEngine::Read(const std::string& name) {
  std::string text;
  if (!vexa::ReadWholeFile(tree_ + "/" + name, text)) missing_.push_back(name);
  return text;
}

// As the program's turn does: every token that is not "." and that no
// trivial list holds as a whole line goes, lower-cased, into the next
// hard-match slot, the sixth into the first again; slots not reached keep
// the words of earlier lines.
void StartedEngine::HandHardMatchWords(const std::string& message) {
  std::array<std::string, 101> tokens;
  zuq::TokenizeSentence2(message, tokens);
  int slot = 0;
  for (const std::string& token : tokens) {
    if (token.empty()) break;
    const std::string word = Lower(token);
    if (token == "." || ("\r\n" + trivial_).find("\r\n" + word + "\r\n") != std::string::npos) continue;
    const Bstr b = Bstr::FromCp1252(word);
    switch (slot) {
      case 0: engine_->put_HRWord0(b.get()); break;
      case 1: engine_->put_HRWord1(b.get()); break;
      case 2: engine_->put_HRWord2(b.get()); break;
      case 3: engine_->put_HRWord3(b.get()); break;
      default: engine_->put_HRWord4(b.get()); break;
    }
    slot = (slot + 1) % 5;
  }
}

std::string StartedEngine::Say(const std::string& line) {
  if (!engine_) return {};
  // The typed line's end punctuation is completed before the turn.
  std::string message = line;
  if (message.empty() || (message.back() != '.' && message.back() != '?' && message.back() != '!')) message += '.';
  engine_->ForceReturn();
  HandHardMatchWords(message);
  engine_->put_LearningEnabled(learning_ ? VARIANT_TRUE : VARIANT_FALSE);  // a typed line
  return Deliver(message);
}

std::string StartedEngine::Answer(const std::string& statement) {
  if (!engine_) return {};
  // Her own sentence, which the program's turn does not let the engine learn.
  engine_->put_LearningEnabled(VARIANT_FALSE);
  std::string reply = Deliver(statement);
  engine_->put_LearningEnabled(learning_ ? VARIANT_TRUE : VARIANT_FALSE);
  return reply;
}

namespace {

const ZUQAiIdeaMembers* Idea(IZUQAiEngine* engine, int idea) {
  return engine && idea >= 1 && idea <= 10 ? &kZUQAiIdeaMembers[idea - 1] : nullptr;
}

}  // namespace

std::string StartedEngine::Ideas::Text(int idea) const {
  Bstr text;
  if (const ZUQAiIdeaMembers* m = Idea(engine_, idea)) (engine_->*m->getText)(text.out());
  return text.cp1252();
}

void StartedEngine::Ideas::SetText(int idea, const std::string& text) const {
  if (const ZUQAiIdeaMembers* m = Idea(engine_, idea)) (engine_->*m->putText)(Bstr::FromCp1252(text).get());
}

double StartedEngine::Ideas::Value(int idea) const {
  DOUBLE value = 0;
  if (const ZUQAiIdeaMembers* m = Idea(engine_, idea)) (engine_->*m->getValue)(&value);
  return value;
}

void StartedEngine::Ideas::SetValue(int idea, double value) const {
  if (const ZUQAiIdeaMembers* m = Idea(engine_, idea)) (engine_->*m->putValue)(value);
}

std::string StartedEngine::SwitchYouMe(const std::string& text) {
  if (!engine_) return text;
  Bstr in = Bstr::FromCp1252(text);
  BSTR raw = in.get();
  Bstr out;
  if (engine_->get_SwitchYouMe(&raw, out.out()) != S_OK) return text;
  return out.cp1252();
}

std::string StartedEngine::Deliver(const std::string& message) {
  Bstr b = Bstr::FromCp1252(message);
  BSTR raw = b.get();
  engine_->DeliverMessage(&raw);
  Bstr out;
  engine_->get_OutMessage(out.out());
  return out.cp1252();
}

bool StartedEngine::FromMemory(const std::string& reply) const {
  const std::vector<std::string> words = LowerWords(reply);
  for (const auto& s : statementWords_)
    if (s == words) return true;
  return false;
}

}  // namespace vexa::content
