#include "server/object.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <system_error>

#include "core/helpers.h"
#include "core/pos.h"
#include "core/state.h"
#include "core/turn.h"
#include "language/niall.h"
#include "language/nlg.h"
#include "language/person.h"
#include "language/wordweight_map.h"
#include "server/callback.h"
#include "server/engine_call.h"
#include "server/fotolia.h"
#include "server/interface.h"
#include "server/loaders.h"
#include "server/module.h"

namespace zuq::server {

// --- Object identity, reference counting, aggregation ----------------------
CZUQAiEngine::CZUQAiEngine(IUnknown* outer) : inner_(this), outer_(outer ? outer : &inner_) { LockModule(); }
CZUQAiEngine::~CZUQAiEngine() { UnlockModule(); }

HRESULT CZUQAiEngine::Create(IUnknown* outer, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (outer && !(riid == IID_IUnknown)) return CLASS_E_NOAGGREGATION;
  auto* object = new (std::nothrow) CZUQAiEngine(outer);
  if (!object) return E_OUTOFMEMORY;
  const HRESULT hr = object->inner_.QueryInterface(riid, ppv);
  object->inner_.Release();  // the creation reference
  return hr;
}

HRESULT CZUQAiEngine::Inner::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IUnknown) {
    *ppv = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
  }
  if (riid == IID_IDispatch || riid == IID_IZUQAiEngine) {
    *ppv = static_cast<IZUQAiEngine*>(self_);
    self_->AddRef();  // through the outer object when aggregated
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}
ULONG CZUQAiEngine::Inner::AddRef() { return ++self_->refs_; }
ULONG CZUQAiEngine::Inner::Release() {
  const ULONG n = --self_->refs_;
  if (n == 0) delete self_;
  return n;
}

HRESULT CZUQAiEngine::QueryInterface(REFIID riid, void** ppv) { return outer_->QueryInterface(riid, ppv); }
ULONG CZUQAiEngine::AddRef() { return outer_->AddRef(); }
ULONG CZUQAiEngine::Release() { return outer_->Release(); }

// --- IDispatch ----------------------------------------------------------------
HRESULT CZUQAiEngine::GetTypeInfoCount(UINT* pctinfo) {
  if (!pctinfo) return E_POINTER;
  *pctinfo = 1;
  return S_OK;
}

HRESULT CZUQAiEngine::GetTypeInfo(UINT iTInfo, LCID, ITypeInfo** ppTInfo) {
  if (!ppTInfo) return E_POINTER;
  *ppTInfo = nullptr;
  if (iTInfo != 0) return DISP_E_BADINDEX;
  *ppTInfo = EngineTypeInfo();
  (*ppTInfo)->AddRef();
  return S_OK;
}

HRESULT CZUQAiEngine::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) {
  if (!(riid == IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  return EngineTypeInfo()->GetIDsOfNames(rgszNames, cNames, rgDispId);
}

HRESULT CZUQAiEngine::Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags, DISPPARAMS* pDispParams,
                             VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) {
  if (!(riid == IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  return EngineTypeInfo()->Invoke(static_cast<IZUQAiEngine*>(this), dispIdMember, wFlags, pDispParams, pVarResult,
                                  pExcepInfo, puArgErr);
}

// --- Member conventions -----------------------------------------------------
namespace {

// A text argument as the engine's ANSI text; nothing for a null string, which
// makes the member leave every engine value as it was.
std::optional<Text> TextIn(BSTR b) {
  if (!b) return std::nullopt;
  return vexa::com::BstrToCp1252(b);
}
std::optional<Text> TextIn(const BSTR* p) {
  if (!p) return std::nullopt;
  return TextIn(*p);
}

HRESULT TextOut(const Text& text, BSTR* out) {
  if (!out) return E_POINTER;
  BSTR b = vexa::com::BstrFromCp1252(text);
  if (!b) return E_OUTOFMEMORY;
  *out = b;
  return S_OK;
}

template <typename T>
HRESULT ValueOut(T value, T* out) {
  if (!out) return E_POINTER;
  *out = value;
  return S_OK;
}

HRESULT BoolOut(bool value, VARIANT_BOOL* out) {
  return ValueOut<VARIANT_BOOL>(value ? VARIANT_TRUE : VARIANT_FALSE, out);
}

template <typename Target>
HRESULT StoreText(BSTR b, Target& target) {
  if (auto t = TextIn(b)) target = std::move(*t);
  return S_OK;
}

// The end of a use counter (" #[" + count + "]#") that starts at `at`, or
// npos when none starts there.
std::size_t CounterTagEnd(std::string_view text, std::size_t at) {
  if (text.compare(at, 3, " #[") != 0) return Text::npos;
  const std::size_t close = text.find("]#", at + 3);
  if (close == Text::npos || text.find_first_of("\r\n]", at + 3) < close) return Text::npos;
  return close + 2;
}

// Where a use counter that ends `text` begins, or npos.
std::size_t CounterTagAt(std::string_view text) {
  const std::size_t at = text.rfind(" #[");
  if (at == Text::npos || CounterTagEnd(text, at) != text.size()) return Text::npos;
  return at;
}

// The memory form of a statement replacement: the remembered statement
// between two line ends becomes the new text, or goes with one of its line
// ends when the new text is empty. Letter case counts. The reply choice
// raises a statement's use counter (" #[n]#" at its end) in the memory once
// it is chosen, so the remembered copy holds the count of that moment: the
// statement is matched with whatever count its line holds now, and a new text
// keeps that count. False when no line of the memory holds the statement.
bool ReplaceRememberedStatement(const Text& remembered, const Text& replacement) {
  if (remembered.empty()) return false;
  std::string_view statement = remembered;
  if (const std::size_t tag = CounterTagAt(statement); tag != Text::npos) statement = statement.substr(0, tag);
  const Text lead = "\r\n" + Text(statement);
  const Text& memory = g_memory;
  Text out;
  std::size_t copied = 0;
  bool found = false;
  for (std::size_t at = memory.find(lead); at != Text::npos; at = memory.find(lead, at + 1)) {
    std::size_t end = at + lead.size();
    std::string_view tag;
    const std::size_t tagEnd = CounterTagEnd(memory, end);
    if (tagEnd != Text::npos) {
      tag = std::string_view(memory).substr(end, tagEnd - end);
      end = tagEnd;
    }
    if (memory.compare(end, 2, "\r\n") != 0) continue;
    out.append(memory, copied, at - copied);
    if (!replacement.empty()) {
      out += "\r\n";
      out += replacement;
      if (CounterTagAt(replacement) == Text::npos) out += tag;
    }
    // The line end after the statement stays, and may begin the next line
    // that holds it.
    copied = end;
    at = end - 1;
    found = true;
  }
  if (!found) return false;
  out.append(memory, copied);
  g_memory = std::move(out);
  return true;
}

HRESULT ReplaceRemembered(const Text& remembered, BSTR replacement) {
  auto text = TextIn(replacement);
  if (!text) return S_OK;
  return ReplaceRememberedStatement(remembered, *text) ? S_OK : E_FAIL;
}

// Accepted by LoadLastOutMessages and read by nothing.
Text g_acceptedLastOutMessages;

}  // namespace

std::int32_t TruncateToInt32(double value) {
  // Out of range and NaN give the integer indefinite value, as the
  // processor's truncating conversion does.
  const double t = std::trunc(value);
  if (!(t >= -2147483648.0 && t < 2147483648.0)) return INT32_MIN;
  return static_cast<std::int32_t>(t);
}

std::int16_t TruncateToInt16(double value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(TruncateToInt32(value))));
}

void SetIndependence(double x) {
  if (x == 10) {
    g_themeMultiplier = 0;
    g_themeMultiplier2 = 0;
  } else if (x <= 9) {
    g_themeMultiplier2 = 0;
    g_themeMultiplier = (10 - x) / 10;
  } else if (x >= 11) {
    g_themeMultiplier = 0;
    g_themeMultiplier2 = (x - 10) / 10;
  }
}

double Independence() {
  if (g_themeMultiplier == 0) return 10 + 10 * g_themeMultiplier2;
  return 10 - 10 * g_themeMultiplier;
}

// --- The members' work, in interface order ----------------------------------
// One function per member, under the member's vtable name; the object's
// members below run them through CallEngine.
namespace {
namespace members {

HRESULT LoadZUQSettings(BSTR* Settings) {
  if (auto t = TextIn(Settings)) LoadVexaSettings(*t);
  return S_OK;
}

namespace {
void SetTrivials(const BSTR* words, Text& list, int level) {
  if (auto t = TextIn(words)) {
    list = std::move(*t);
    ParseTrivials(list, level);
  }
}
}  // namespace

HRESULT SetTrivialsLevel1(BSTR* STrivials) {
  SetTrivials(STrivials, g_trivString, 1);
  return S_OK;
}
HRESULT SetTrivialsLevel2(BSTR* STrivials) {
  SetTrivials(STrivials, g_trivString2, 2);
  return S_OK;
}
HRESULT SetTrivialsLevel3(BSTR* STrivials) {
  SetTrivials(STrivials, g_trivString3, 3);
  return S_OK;
}

HRESULT LoadMOBYDictionary(BSTR* sDictionary) {
  if (auto t = TextIn(sDictionary)) g_mobyDictionary = std::move(*t);
  return S_OK;
}

HRESULT get_WordWeightsMultiplier(SHORT* pVal) {
  return ValueOut(static_cast<SHORT>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(g_wordWeightsMultiplier))),
                  pVal);
}
HRESULT put_WordWeightsMultiplier(SHORT newVal) {
  g_wordWeightsMultiplier = newVal;
  return S_OK;
}

HRESULT get_LearningEnabled(VARIANT_BOOL* pVal) { return BoolOut(g_learningEnabled, pVal); }
HRESULT put_LearningEnabled(VARIANT_BOOL newVal) {
  g_learningEnabled = newVal != 0;
  return S_OK;
}

// The three trivial-level values are accepted and ignored; a get leaves the
// caller's variable as it was.
HRESULT get_TrivialLevel1Value(DOUBLE*) { return S_OK; }
HRESULT put_TrivialLevel1Value(DOUBLE) { return S_OK; }
HRESULT get_TrivialLevel2Value(DOUBLE*) { return S_OK; }
HRESULT put_TrivialLevel2Value(DOUBLE) { return S_OK; }
HRESULT get_TrivialLevel3Value(DOUBLE*) { return S_OK; }
HRESULT put_TrivialLevel3Value(DOUBLE) { return S_OK; }

HRESULT LoadZUQMemory(BSTR* sMemory) {
  if (auto t = TextIn(sMemory)) LoadMemory(*t);
  return S_OK;
}
HRESULT LoadMatchWords(BSTR* sMatchWords) {
  if (auto t = TextIn(sMatchWords)) LoadDT2(*t);
  return S_OK;
}

HRESULT LoadWordWeightWords(BSTR* sWordWeights) {
  if (auto t = TextIn(sWordWeights)) g_ww3Words = std::move(*t);
  return S_OK;
}
HRESULT LoadEmotionChip(BSTR* sEmotionChip) {
  if (auto t = TextIn(sEmotionChip)) g_emotionChip = std::move(*t);
  return S_OK;
}
HRESULT LoadLastOutMessages(BSTR* sMessages) {
  if (auto t = TextIn(sMessages)) g_acceptedLastOutMessages = std::move(*t);
  return S_OK;
}

HRESULT get_ZUQMemory(BSTR* pVal) {
  Text memory = NormalizedMemoryText(g_memory) + kMemoryTrailer;
  return TextOut(memory, pVal);
}
HRESULT put_ZUQMemory(BSTR newVal) { return StoreText(newVal, g_memory); }

HRESULT get_MatchWords(BSTR* pVal) { return TextOut(g_matchWords, pVal); }
HRESULT put_MatchWords(BSTR newVal) { return StoreText(newVal, g_matchWords); }
HRESULT get_WordWeights(BSTR* pVal) { return TextOut(g_wordWeights, pVal); }
HRESULT put_WordWeights(BSTR newVal) { return StoreText(newVal, g_wordWeights); }

HRESULT DeliverMessage(BSTR* sMessage) {
  // In callback mode the turn runs on a thread of its own; when none can be
  // started the message is dropped, and the host hears of it here instead of
  // an exception crossing the interface.
  try {
    if (auto t = TextIn(sMessage)) DeliverMessageCore(std::move(*t));
  } catch (const std::system_error&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT get_OutMessage(BSTR* pVal) { return TextOut(g_finalOutMessage, pVal); }
HRESULT get_PreviousOutMessage(BSTR* pVal) { return TextOut(g_rawOutMessage, pVal); }

HRESULT DeliveMessageNiall(BSTR* sMessage) {
  if (auto t = TextIn(sMessage)) NiallLearn(*t);
  return S_OK;
}
HRESULT get_NiallOutMessage(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  NiallReply();
  return TextOut(g_niallOutMessage, pVal);
}

HRESULT get_MinimumRelevance(DOUBLE* pVal) { return ValueOut(g_minimumRelevance, pVal); }
HRESULT put_MinimumRelevance(DOUBLE newVal) {
  g_minimumRelevance = newVal;
  return S_OK;
}
HRESULT get_SameWordValue(DOUBLE* pVal) { return ValueOut(g_sameWordValue, pVal); }
HRESULT put_SameWordValue(DOUBLE newVal) {
  g_sameWordValue = newVal;
  return S_OK;
}
HRESULT get_RelatedWordValue(DOUBLE* pVal) { return ValueOut<DOUBLE>(g_relatedWordValue, pVal); }
HRESULT put_RelatedWordValue(DOUBLE newVal) {
  g_relatedWordValue = TruncateToInt16(newVal);
  return S_OK;
}

HRESULT get_Indepenence(DOUBLE* pVal) { return ValueOut(Independence(), pVal); }
HRESULT put_Indepenence(DOUBLE newVal) {
  SetIndependence(newVal);
  return S_OK;
}

HRESULT put_WordWeighsEnabled(VARIANT_BOOL newVal) {
  g_wordWeightsEnabled = newVal != 0;
  return S_OK;
}

HRESULT get_EmotionChipMultiplier(DOUBLE* pVal) { return ValueOut<DOUBLE>(g_wordWeightsMultiplier, pVal); }
HRESULT put_EmotionChipMultiplier(DOUBLE newVal) {
  g_wordWeightsMultiplier = TruncateToInt32(newVal);
  return S_OK;
}

// A 16-bit engine value behind a double property.
#define ZUQ_SHORT_AS_DOUBLE(Name, variable)                                     \
  HRESULT get_##Name(DOUBLE* pVal) { return ValueOut<DOUBLE>(variable, pVal); } \
  HRESULT put_##Name(DOUBLE newVal) {                                           \
    variable = TruncateToInt16(newVal);                                         \
    return S_OK;                                                                \
  }

ZUQ_SHORT_AS_DOUBLE(LoveValue, g_loveValue)
ZUQ_SHORT_AS_DOUBLE(LibidoValue, g_libidoValue)
ZUQ_SHORT_AS_DOUBLE(EgoValue, g_egoValue)
ZUQ_SHORT_AS_DOUBLE(Idea1Value, g_ideaValue[0])
ZUQ_SHORT_AS_DOUBLE(Idea2Value, g_ideaValue[1])
ZUQ_SHORT_AS_DOUBLE(Idea3Value, g_ideaValue[2])
ZUQ_SHORT_AS_DOUBLE(Idea4Value, g_ideaValue[3])
ZUQ_SHORT_AS_DOUBLE(Idea5Value, g_ideaValue[4])
ZUQ_SHORT_AS_DOUBLE(Idea6Value, g_ideaValue[5])
ZUQ_SHORT_AS_DOUBLE(Idea7Value, g_ideaValue[6])
ZUQ_SHORT_AS_DOUBLE(Idea8Value, g_ideaValue[7])
ZUQ_SHORT_AS_DOUBLE(Idea9Value, g_ideaValue[8])
ZUQ_SHORT_AS_DOUBLE(Idea10Value, g_ideaValue[9])
#undef ZUQ_SHORT_AS_DOUBLE

HRESULT put_IdeasOnlyEnable(VARIANT_BOOL newVal) {
  g_ideasOnly = newVal != 0;
  return S_OK;
}
HRESULT get_IdeasOnlyEnable(VARIANT_BOOL* pVal) { return BoolOut(g_ideasOnly, pVal); }

HRESULT get_RelevanceType(SHORT* pVal) { return ValueOut(g_relevanceType, pVal); }
HRESULT put_RelevanceType(SHORT newVal) {
  g_relevanceType = newVal;
  return S_OK;
}

HRESULT ClearNiall() {
  NiallClear();
  return S_OK;
}

HRESULT get_SwitchYouMe(BSTR* sMessage, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  auto t = TextIn(sMessage);
  if (!t) return S_OK;
  return TextOut(SwitchYouMeForInterface(std::move(*t)), pVal);
}

HRESULT ParseWWMap(BSTR* sPath1, BSTR* sPath2) {
  auto input = TextIn(sPath1);
  auto output = TextIn(sPath2);
  if (input && output) ParseWordWeightMap(input->c_str(), output->c_str());
  return S_OK;
}

HRESULT ForceReturn() {
  g_forceReturn = true;
  return S_OK;
}

HRESULT get_IsZUQActive(VARIANT_BOOL* pVal) { return BoolOut(g_engineActive, pVal); }
HRESULT put_IsZUQActive(VARIANT_BOOL newVal) {
  g_engineActive = newVal != 0;
  return S_OK;
}

// An idea text: stored in lower case, read back as stored.
#define ZUQ_IDEA_TEXT(Name, index)                                            \
  HRESULT get_##Name(BSTR* pVal) { return TextOut(g_ideaText[index], pVal); } \
  HRESULT put_##Name(BSTR newVal) {                                           \
    if (auto t = TextIn(newVal)) g_ideaText[index] = LowerCopy(*t);           \
    return S_OK;                                                              \
  }

ZUQ_IDEA_TEXT(Idea1Text, 0)
ZUQ_IDEA_TEXT(Idea2Text, 1)
ZUQ_IDEA_TEXT(Idea3Text, 2)
ZUQ_IDEA_TEXT(Idea4Text, 3)
ZUQ_IDEA_TEXT(Idea5Text, 4)
ZUQ_IDEA_TEXT(Idea6Text, 5)
ZUQ_IDEA_TEXT(Idea7Text, 6)
ZUQ_IDEA_TEXT(Idea8Text, 7)
ZUQ_IDEA_TEXT(Idea9Text, 8)
ZUQ_IDEA_TEXT(Idea10Text, 9)
#undef ZUQ_IDEA_TEXT

HRESULT get_LastRawOutMessages(BSTR* pVal) { return TextOut(g_lastRawOutMessages, pVal); }

HRESULT get_UsersName(BSTR* pVal) { return TextOut(g_usersName, pVal); }
HRESULT put_UsersName(BSTR newVal) { return StoreText(newVal, g_usersName); }
HRESULT get_BotName(BSTR* pVal) { return TextOut(g_botName, pVal); }
HRESULT put_BotName(BSTR newVal) { return StoreText(newVal, g_botName); }

HRESULT get_QuestionFrequencyValue(DOUBLE* pVal) { return ValueOut(g_questionFrequency, pVal); }
HRESULT put_QuestionFrequencyValue(DOUBLE newVal) {
  g_questionFrequency = newVal;
  return S_OK;
}

HRESULT get_LastRelevance(DOUBLE* pVal) { return ValueOut(g_lastRelevance, pVal); }

HRESULT get_GetWordInfoMOBY(BSTR* sWord, BSTR* pVal) {
  return TextOut(LookupWordFlags(TextIn(sWord).value_or(Text())), pVal);
}

HRESULT get_ZUQMemoryDirect(BSTR* pVal) { return TextOut(g_memory, pVal); }
HRESULT put_ZUQMemoryDirect(BSTR newVal) { return StoreText(newVal, g_memory); }

// E_FAIL when there is no remembered statement or the memory no longer holds
// it: nothing was replaced.
HRESULT ReplacePreviousMessage(BSTR sMessage) { return ReplaceRemembered(g_prevOutMessage, sMessage); }
HRESULT ReplacePrevPrevMessage(BSTR sMessage) { return ReplaceRemembered(g_prevPrevOutMessage, sMessage); }
HRESULT ReplacePrevPrevPrevMessage(BSTR sMessage) { return ReplaceRemembered(g_prevPrevPrevOutMessage, sMessage); }

// A path names a file of this system, so it keeps every character the host
// gave it (UTF-8) rather than the engine's code page.
HRESULT SaveEngineValueToFile(BSTR sPath) {
  if (sPath && !SaveEngineValues(vexa::com::BstrToUtf8(sPath))) ReportSaveFailure("The engine values");
  return S_OK;
}

HRESULT get_EnableMessageCallback(VARIANT_BOOL* pVal) { return BoolOut(g_callbackMode, pVal); }
HRESULT put_EnableMessageCallback(VARIANT_BOOL newVal) {
  g_callbackMode = newVal != 0;
  return S_OK;
}
HRESULT get_MsgCallbackAddress(LONG_PTR* pVal) { return ValueOut<LONG_PTR>(g_callbackAddress, pVal); }
HRESULT put_MsgCallbackAddress(LONG_PTR newVal) {
  StoreCallbackAddress(newVal);
  return S_OK;
}
HRESULT SetMessageCallbackAddress(LONG_PTR lAddress) {
  StoreCallbackAddress(lAddress);
  return S_OK;
}
HRESULT EnableCallback() {
  SetCallbackMode();
  return S_OK;
}
HRESULT EnableCB() {
  SetCallbackMode();
  return S_OK;
}

// The picture fetch's texts are shared with its thread, so they are read and
// written under its lock.
HRESULT get_ApplicationPath(BSTR* pVal) { return TextOut(ReadFetchText(g_applicationPath), pVal); }
HRESULT put_ApplicationPath(BSTR newVal) {
  if (auto t = TextIn(newVal)) WriteFetchText(g_applicationPath, std::move(*t));
  return S_OK;
}
HRESULT get_FotoliaURL(BSTR* pVal) { return TextOut(ReadFetchText(g_fotoliaUrl), pVal); }
HRESULT put_FotoliaURL(BSTR newVal) {
  if (auto t = TextIn(newVal)) WriteFetchText(g_fotoliaUrl, std::move(*t));
  return S_OK;
}
HRESULT get_FotoliaDone(VARIANT_BOOL* pVal) { return BoolOut(g_fotoliaDone, pVal); }
HRESULT put_FotoliaDone(VARIANT_BOOL newVal) {
  g_fotoliaDone = newVal != 0;
  return S_OK;
}
HRESULT GetFotoliaPic() {
  StartFotoliaFetch();
  return S_OK;
}
HRESULT get_FotoliaPicID(BSTR* pVal) { return TextOut(ReadFetchText(g_fotoliaPicId), pVal); }
HRESULT put_FotoliaPicID(BSTR) { return S_OK; }

HRESULT get_AdditionalMem(BSTR* pVal) { return TextOut(g_additionalMemory, pVal); }
HRESULT put_AdditionalMem(BSTR newVal) { return StoreText(newVal, g_additionalMemory); }

HRESULT put_HRWord0(BSTR newVal) { return StoreText(newVal, g_hardMatchWords[0]); }
HRESULT put_HRWord1(BSTR newVal) { return StoreText(newVal, g_hardMatchWords[1]); }
HRESULT put_HRWord2(BSTR newVal) { return StoreText(newVal, g_hardMatchWords[2]); }
HRESULT put_HRWord3(BSTR newVal) { return StoreText(newVal, g_hardMatchWords[3]); }
HRESULT put_HRWord4(BSTR newVal) { return StoreText(newVal, g_hardMatchWords[4]); }

HRESULT put_HardMatchEnabled(VARIANT_BOOL newVal) {
  g_hardMatchEnabled = newVal != 0;
  return S_OK;
}
HRESULT put_RelatedEnabled(VARIANT_BOOL newVal) {
  g_relatedEnabled = newVal != 0;
  return S_OK;
}
HRESULT put_OnTopicEnabled(VARIANT_BOOL newVal) {
  g_onTopicEnabled = newVal != 0;
  return S_OK;
}
HRESULT put_ECEnabled(VARIANT_BOOL newVal) {
  g_emotionChipEnabled = newVal != 0;
  return S_OK;
}

HRESULT TestSub1() {
  TestSub1Core();
  return S_OK;
}

HRESULT get_NLGOutput1A(BSTR* pVal) { return TextOut(g_nlgOutput1, pVal); }
HRESULT get_NLGOutput2A(BSTR* pVal) { return TextOut(g_nlgOutput2, pVal); }
HRESULT get_NLGOutput3A(BSTR* pVal) { return TextOut(g_nlgOutput3, pVal); }

HRESULT ProcessNLGWeights(INT NLGType) {
  ProcessNLGWeightsCore(NLGType);
  return S_OK;
}

HRESULT get_NLGLabel(BSTR* pVal) { return TextOut(g_nlgLabel, pVal); }

HRESULT get_Libido_Behave(VARIANT_BOOL* pVal) { return BoolOut(g_libidoBehave, pVal); }
HRESULT put_Libido_Behave(VARIANT_BOOL newVal) {
  g_libidoBehave = newVal != 0;
  return S_OK;
}
HRESULT get_Love_Behave(VARIANT_BOOL* pVal) { return BoolOut(g_loveBehave, pVal); }
HRESULT put_Love_Behave(VARIANT_BOOL newVal) {
  g_loveBehave = newVal != 0;
  return S_OK;
}
HRESULT get_Ego_Behave(VARIANT_BOOL* pVal) { return BoolOut(g_egoBehave, pVal); }
HRESULT put_Ego_Behave(VARIANT_BOOL newVal) {
  g_egoBehave = newVal != 0;
  return S_OK;
}

}  // namespace members
}  // namespace

// --- The members ----------------------------------------------------------------
// Every member waits for a running turn before it does its work, except those
// a host calls while a turn runs: the stop signal, the engine-active flag, the
// delivery of a message (which waits for the turn itself, or in callback mode
// queues the message and returns) and the picture fetch, whose values have a
// lock of their own and which the host polls.
#define ZUQ_ANSWERS_DURING_A_TURN(work) \
  template <>                           \
  constexpr bool kWaitsForTurn<&members::work> = false;
ZUQ_ANSWERS_DURING_A_TURN(ForceReturn)
ZUQ_ANSWERS_DURING_A_TURN(get_IsZUQActive)
ZUQ_ANSWERS_DURING_A_TURN(put_IsZUQActive)
ZUQ_ANSWERS_DURING_A_TURN(DeliverMessage)
ZUQ_ANSWERS_DURING_A_TURN(get_FotoliaDone)
ZUQ_ANSWERS_DURING_A_TURN(put_FotoliaDone)
ZUQ_ANSWERS_DURING_A_TURN(GetFotoliaPic)
ZUQ_ANSWERS_DURING_A_TURN(get_FotoliaPicID)
ZUQ_ANSWERS_DURING_A_TURN(put_FotoliaPicID)
ZUQ_ANSWERS_DURING_A_TURN(get_ApplicationPath)
ZUQ_ANSWERS_DURING_A_TURN(put_ApplicationPath)
ZUQ_ANSWERS_DURING_A_TURN(get_FotoliaURL)
ZUQ_ANSWERS_DURING_A_TURN(put_FotoliaURL)
#undef ZUQ_ANSWERS_DURING_A_TURN

#define ZUQ_DEFINE_MEMBER(kind, name, dispid, params)                                      \
  ZUQ_ENGINE_CALL(ZUQ_PARAM_COUNT params, HRESULT, CZUQAiEngine::ZUQAI_VTNAME(kind, name), \
                  &members::ZUQAI_VTNAME(kind, name))
ZUQAI_ENGINE_MEMBERS(ZUQ_DEFINE_MEMBER)
#undef ZUQ_DEFINE_MEMBER

}  // namespace zuq::server
