// The plain exports: thin doors onto the engine variables and the engine's own
// routines. They keep no state of their own.
//
// The signatures hand result texts to buffers of unknown size; that cannot
// change without breaking callers. Inside, every copy is sized by the engine
// text it copies (never by a scan for a terminating zero), a null buffer is
// left alone, a null argument text counts as empty and a null number pointer
// makes the call change nothing.
#include "server/exports.h"

#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/helpers.h"
#include "core/pos.h"
#include "core/reply.h"
#include "core/state.h"
#include "core/tokenizers.h"
#include "language/dt3.h"
#include "language/grammar.h"
#include "language/person.h"
#include "language/relations.h"
#include "server/engine_call.h"
#include "server/loaders.h"
#include "server/object.h"

namespace {

using zuq::Text;

Text In(const char* text) { return text ? Text(text) : Text(); }

// Copies the text and its terminating zero: exactly text.size() + 1 bytes.
void Out(std::string_view text, char* buffer) {
  if (!buffer) return;
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
}

// Texts the engine never holds more than INT_MAX bytes of in practice; the
// length getters answer in the signature's int.
int Length(const Text& text) { return static_cast<int>(text.size()); }

Text NormalizedMemory() { return zuq::NormalizedMemoryText(zuq::g_memory); }

// Replaces the memory line that starts with the remembered statement, use
// counter and all, wherever that line follows a line end.
void ReplaceRememberedLine(const Text& remembered, const char* newText) {
  using zuq::g_memory;
  if (remembered.size() <= 1) return;
  const std::size_t at = g_memory.find("\r\n" + remembered);
  if (at == Text::npos) return;
  const std::size_t start = at + 2;
  const std::size_t end = g_memory.find("\r\n", start);
  const Text line = g_memory.substr(start, end == Text::npos ? Text::npos : end - start);
  g_memory = zuq::ReplaceNoCase(g_memory, "\r\n" + line, "\r\n" + In(newText));
}

// One line of the part-of-speech listing: the codes of the paragraph's words
// as the companion would say it, then the sentence itself.
Text PartOfSpeechLine(Text paragraph) {
  zuq::SwapPronounWords(paragraph);
  zuq::SwitchPersons(paragraph);
  zuq::FinishSentence(paragraph);
  if (const auto count = zuq::UseCountText(paragraph)) {
    paragraph = zuq::ReplaceNoCase(paragraph, " #[" + *count + "]#", "");
  }

  std::vector<Text> words(201);
  zuq::TokenizeSentence(paragraph, words);
  Text codes;
  for (const Text& word : words) {
    if (word.empty() || word == "." || word == "?") break;
    codes += zuq::LookupWordFlags(zuq::LowerCopy(word));
    codes += ' ';
  }
  return codes + " # " + paragraph + "%\r\n";
}

void SetIdeaValue(int idea, const short* p) {
  if (p) zuq::g_ideaValue[idea - 1] = *p;
}

void SetIdeaText(int idea, const char* text) { zuq::g_ideaText[idea - 1] = In(text); }

void SetTrivs(int level, Text& target, const char* text) {
  target = In(text);
  zuq::ParseTrivials(target, level);
}

// The exports' work, one function per export under its own name; the
// exports themselves, defined at the end, run them through CallEngine.
namespace unlocked {

// --- Value setters ----------------------------------------------------------

void ChangeMinimumRelevance(short* p) {
  if (p) zuq::g_minimumRelevanceExport = *p;
}
void ChangeQuestionFrequencyValue(short* p) {
  if (p) zuq::g_questionFrequency = *p;
}
void ChangeRelatedWordValue(short* p) {
  if (p) zuq::g_relatedWordValue = *p;
}
void ChangeSameWordValue(short* p) {
  if (p) zuq::g_sameWordValue = *p;
}
void ChangeScopeValue(short* p) {
  if (p) zuq::g_scope = *p;
}
void SetEgoValue(short* p) {
  if (p) zuq::g_egoValue = *p;
}
void SetHornyValue(short* p) {
  if (p) zuq::g_libidoValue = *p;
}
void SetLoveValue(short* p) {
  if (p) zuq::g_loveValue = *p;
}

void SetIdea1Value(short* p) { SetIdeaValue(1, p); }
void SetIdea2Value(short* p) { SetIdeaValue(2, p); }
void SetIdea3Value(short* p) { SetIdeaValue(3, p); }
void SetIdea4Value(short* p) { SetIdeaValue(4, p); }
void SetIdea5Value(short* p) { SetIdeaValue(5, p); }
void SetIdea6Value(short* p) { SetIdeaValue(6, p); }
void SetIdea7Value(short* p) { SetIdeaValue(7, p); }
void SetIdea8Value(short* p) { SetIdeaValue(8, p); }
void SetIdea9Value(short* p) { SetIdeaValue(9, p); }
void SetIdea10Value(short* p) { SetIdeaValue(10, p); }

// Unlike the interface's idea texts, these keep the caller's letter case.
void SetIdea1Text(char* text) { SetIdeaText(1, text); }
void SetIdea2Text(char* text) { SetIdeaText(2, text); }
void SetIdea3Text(char* text) { SetIdeaText(3, text); }
void SetIdea4Text(char* text) { SetIdeaText(4, text); }
void SetIdea5Text(char* text) { SetIdeaText(5, text); }
void SetIdea6Text(char* text) { SetIdeaText(6, text); }
void SetIdea7Text(char* text) { SetIdeaText(7, text); }
void SetIdea8Text(char* text) { SetIdeaText(8, text); }
void SetIdea9Text(char* text) { SetIdeaText(9, text); }
void SetIdea10Text(char* text) { SetIdeaText(10, text); }

void SetIndependence(short* p) {
  if (p) zuq::server::SetIndependence(*p);
}

void SetRelType(int* p) {
  if (p) zuq::g_relevanceType = static_cast<short>(static_cast<unsigned short>(*p));
}

void SetWW3Multiplier(short* p) {
  if (p) zuq::g_wordWeightsMultiplier = *p;
}

void SetUsersName(char* text) { zuq::g_usersName = In(text); }

// Only the exact codes choose a priority; a text that merely mentions one of
// them is taken for a mistake and ignored, anything else means "Short".
void SetMemoryType(char* text) {
  const Text t = In(text);
  if (t == "shrt") {
    zuq::g_memoryType = "Short";
  } else if (t == "long") {
    zuq::g_memoryType = "Long";
  } else if (t.find("long") == Text::npos && t.find("shrt") == Text::npos) {
    zuq::g_memoryType = "Short";
  }
}

void SetTrivs1(char* text) { SetTrivs(1, zuq::g_trivString, text); }
void SetTrivs2(char* text) { SetTrivs(2, zuq::g_trivString2, text); }
void SetTrivs3(char* text) { SetTrivs(3, zuq::g_trivString3, text); }

void LearningEnable() { zuq::g_learningEnabled = true; }
void LearningDisable() { zuq::g_learningEnabled = false; }
void WordWeightsEnable() { zuq::g_wordWeightsEnabled = true; }
void WordWeightsDisable() { zuq::g_wordWeightsEnabled = false; }

// Kept for callers of the old interface: the flag it raised was cleared by
// the next turn and read by nothing, so the call has nothing to do.
void GoFig() {}

// --- Value getters ----------------------------------------------------------

bool WordWeightsEnabled() { return zuq::g_wordWeightsEnabled; }

int GetIndependence() { return zuq::server::TruncateToInt32(zuq::server::Independence()); }

int GetDT3LeftToGo() { return zuq::GetDT3LeftToGo(); }

int GetBotsNameLength() { return Length(zuq::g_botName); }
int GetUsersNameLength() { return Length(zuq::g_usersName); }
int GetDT2Length() { return Length(zuq::g_matchWords); }
int GetDT3Length() { return Length(zuq::g_wordWeights); }
int GetDT3ParseResultLength() { return Length(zuq::CurrentDT3ParseResult()); }

int GetMemoryLength() { return static_cast<int>(NormalizedMemory().size() + std::strlen(zuq::kMemoryTrailer)); }

char* GetUsersName() { return zuq::g_usersName.data(); }

// --- Text getters -----------------------------------------------------------

void GetBotsName(char* buffer) { Out(zuq::g_botName, buffer); }
void GetDT2String(char* buffer) { Out(zuq::g_matchWords, buffer); }
void GetDT3String(char* buffer) { Out(zuq::g_wordWeights, buffer); }
void GetDT3ParseResult(char* buffer) { Out(zuq::CurrentDT3ParseResult(), buffer); }
void GetFinalOutMessage(char* buffer) { Out(zuq::g_finalOutMessage, buffer); }
void GetLastRawInMessages(char* buffer) { Out(zuq::g_lastRawInMessages, buffer); }
void GetLastRawOutMessages(char* buffer) { Out(zuq::g_lastRawOutMessages, buffer); }
void GetRawOutMessage(char* buffer) { Out(zuq::g_rawOutMessage, buffer); }
void GetMemoryStringDirect(char* buffer) { Out(zuq::g_memory, buffer); }

// Unlike the interface's read of the memory, this one keeps the normalised
// form in the engine.
void GetMemoryString(char* buffer) {
  zuq::g_memory = NormalizedMemory();
  if (!buffer) return;
  std::memcpy(buffer, zuq::g_memory.data(), zuq::g_memory.size());
  Out(zuq::kMemoryTrailer, buffer + zuq::g_memory.size());
}

void GetMemoryType(char* buffer) {
  if (zuq::g_memoryType == "Short") {
    Out("shrt", buffer);
  } else if (zuq::g_memoryType == "Long") {
    Out("long", buffer);
  }
}

void GetRecNumber(char* buffer) { Out(std::to_string(zuq::g_recordCounter), buffer); }

void GetStatementBuffer(char* buffer) { Out("", buffer); }

// --- Text services ----------------------------------------------------------

void FixPronouns(char* text) {
  if (!text) return;
  Text t = text;
  zuq::FixGrammar(t);
  Out(t, text);
}

void SwitchYouMe(char* text) {
  if (!text) return;
  Out(zuq::SwitchYouMeForExport(text), text);
}

void GetWordFlagsMOBY(char* word) {
  if (!word) return;
  Out(zuq::LookupWordFlags(word), word);
}

// The paragraphs from the last to the first, each as its part-of-speech codes,
// " # ", the paragraph in the companion's voice and "%" CR LF.
void GetWordFlagsMOBYB(char* buffer) {
  zuq::g_memoryCursor = static_cast<double>(zuq::g_memory.size());
  Text result;
  for (Text paragraph = zuq::GetPreviousParagraph(); !paragraph.empty(); paragraph = zuq::GetPreviousParagraph()) {
    result += PartOfSpeechLine(std::move(paragraph));
  }
  Out(result, buffer);
}

// --- Loaders and editing ----------------------------------------------------

void LoadMemory(char* text) { zuq::LoadMemory(In(text)); }

void LoadMemoryDirect(char* text) { zuq::g_memory = zuq::ReplaceNoCase(In(text), "\r\r", "\r\n"); }

void LoadDT2(char* text) { zuq::LoadDT2(In(text)); }
void LoadDT3(char* text) { zuq::g_ww3Words = In(text); }
void LoadDictionary(char* text) { zuq::g_mobyDictionary = In(text); }

// Nothing in the engine reads the last replies of an earlier run; the call is
// accepted for callers that hand them in.
void LoadLastRawOutMessage(char*) {}

void LoadTrivials(char* text, short level) { zuq::LoadTrivials(In(text), level); }

void LoadVexaPersonality(char* memoryPath, char* relatedPath, char* weightsPath) {
  zuq::LoadVexaPersonality(In(memoryPath), In(relatedPath), In(weightsPath));
}

void SaveVexaPersonality(char* memoryPath, char* relatedPath, char* weightsPath) {
  // The caller has no result to look at.
  if (!zuq::SaveVexaPersonality(In(memoryPath), In(relatedPath), In(weightsPath)))
    zuq::ReportSaveFailure("The personality");
}

void LoadVexaSettings(char* settingsText) { zuq::LoadVexaSettings(In(settingsText)); }
void SaveVexaSettings(char* path) {
  if (!zuq::SaveVexaSettings(In(path))) zuq::ReportSaveFailure("The engine settings");
}

void AddSentenceToMemory(char* sentence) { zuq::AddSentenceToMemoryCore(In(sentence)); }

void ReplaceMemorySentence(char* oldText, char* newText) {
  zuq::g_memory = zuq::ReplaceNoCase(zuq::g_memory, In(oldText), In(newText));
}

void ReplacePrevOutMessage(char* newText) { ReplaceRememberedLine(zuq::g_prevOutMessage, newText); }
void ReplacePrevPrevOutMessage(char* newText) { ReplaceRememberedLine(zuq::g_prevPrevOutMessage, newText); }
void ReplacePrevPrevPrevOutMessage(char* newText) { ReplaceRememberedLine(zuq::g_prevPrevPrevOutMessage, newText); }

// --- Word-pair parse --------------------------------------------------------

void StartDT3Parse(char* memoryText, char* trivialText, short* level) {
  if (level) zuq::StartDT3Parse(In(memoryText), In(trivialText), *level);
}

void StopDT3Parse() { zuq::StopDT3Parse(); }

}  // namespace unlocked

}  // namespace

// --- The exports ----------------------------------------------------------------
// Every export waits for a running turn before it does its work (see
// server/engine_call.h). Each entry: the number of parameters, the name. An
// export left out here stays undefined, which the library's symbol test
// reports.
// clang-format off
#define ZUQ_EXPORTS(X) \
  X(1, ChangeMinimumRelevance) \
  X(1, ChangeQuestionFrequencyValue) \
  X(1, ChangeRelatedWordValue) \
  X(1, ChangeSameWordValue) \
  X(1, ChangeScopeValue) \
  X(1, SetEgoValue) \
  X(1, SetHornyValue) \
  X(1, SetLoveValue) \
  X(1, SetIdea1Value) \
  X(1, SetIdea2Value) \
  X(1, SetIdea3Value) \
  X(1, SetIdea4Value) \
  X(1, SetIdea5Value) \
  X(1, SetIdea6Value) \
  X(1, SetIdea7Value) \
  X(1, SetIdea8Value) \
  X(1, SetIdea9Value) \
  X(1, SetIdea10Value) \
  X(1, SetIdea1Text) \
  X(1, SetIdea2Text) \
  X(1, SetIdea3Text) \
  X(1, SetIdea4Text) \
  X(1, SetIdea5Text) \
  X(1, SetIdea6Text) \
  X(1, SetIdea7Text) \
  X(1, SetIdea8Text) \
  X(1, SetIdea9Text) \
  X(1, SetIdea10Text) \
  X(1, SetIndependence) \
  X(1, SetRelType) \
  X(1, SetWW3Multiplier) \
  X(1, SetUsersName) \
  X(1, SetMemoryType) \
  X(1, SetTrivs1) \
  X(1, SetTrivs2) \
  X(1, SetTrivs3) \
  X(0, LearningEnable) \
  X(0, LearningDisable) \
  X(0, WordWeightsEnable) \
  X(0, WordWeightsDisable) \
  X(0, GoFig) \
  X(0, WordWeightsEnabled) \
  X(0, GetIndependence) \
  X(0, GetDT3LeftToGo) \
  X(0, GetBotsNameLength) \
  X(0, GetUsersNameLength) \
  X(0, GetDT2Length) \
  X(0, GetDT3Length) \
  X(0, GetDT3ParseResultLength) \
  X(0, GetMemoryLength) \
  X(0, GetUsersName) \
  X(1, GetBotsName) \
  X(1, GetDT2String) \
  X(1, GetDT3String) \
  X(1, GetDT3ParseResult) \
  X(1, GetFinalOutMessage) \
  X(1, GetLastRawInMessages) \
  X(1, GetLastRawOutMessages) \
  X(1, GetRawOutMessage) \
  X(1, GetMemoryStringDirect) \
  X(1, GetMemoryString) \
  X(1, GetMemoryType) \
  X(1, GetRecNumber) \
  X(1, GetStatementBuffer) \
  X(1, FixPronouns) \
  X(1, SwitchYouMe) \
  X(1, GetWordFlagsMOBY) \
  X(1, GetWordFlagsMOBYB) \
  X(1, LoadMemory) \
  X(1, LoadMemoryDirect) \
  X(1, LoadDT2) \
  X(1, LoadDT3) \
  X(1, LoadDictionary) \
  X(1, LoadLastRawOutMessage) \
  X(2, LoadTrivials) \
  X(3, LoadVexaPersonality) \
  X(3, SaveVexaPersonality) \
  X(1, LoadVexaSettings) \
  X(1, SaveVexaSettings) \
  X(1, AddSentenceToMemory) \
  X(2, ReplaceMemorySentence) \
  X(1, ReplacePrevOutMessage) \
  X(1, ReplacePrevPrevOutMessage) \
  X(1, ReplacePrevPrevPrevOutMessage) \
  X(3, StartDT3Parse) \
  X(0, StopDT3Parse)
// clang-format on

#define ZUQ_DEFINE_EXPORT(count, name) \
  ZUQ_ENGINE_CALL(count, ::zuq::server::ResultOf<&unlocked::name>, name, &unlocked::name)
ZUQ_EXPORTS(ZUQ_DEFINE_EXPORT)
#undef ZUQ_DEFINE_EXPORT
#undef ZUQ_EXPORTS
