#include "server/object.h"

#include <cmath>
#include <cstdint>
#include <optional>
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

HRESULT BoolOut(bool value, VARIANT_BOOL* out) { return ValueOut<VARIANT_BOOL>(value ? VARIANT_TRUE : VARIANT_FALSE, out); }

template <typename Target>
HRESULT StoreText(BSTR b, Target& target) {
  if (auto t = TextIn(b)) target = std::move(*t);
  return S_OK;
}

// The memory form of a statement replacement: the remembered statement
// between two line ends becomes the new text, or goes with one of its line
// ends when the new text is empty. Letter case counts.
void ReplaceRememberedStatement(const Text& remembered, BSTR replacement) {
  auto text = TextIn(replacement);
  if (!text || remembered.empty()) return;
  const Text pattern = "\r\n" + remembered + "\r\n";
  g_memory = ReplaceAll(g_memory, pattern, text->empty() ? Text("\r\n") : "\r\n" + *text + "\r\n");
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

// --- The members, in interface order ----------------------------------------

HRESULT CZUQAiEngine::LoadZUQSettings(BSTR* Settings) {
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

HRESULT CZUQAiEngine::SetTrivialsLevel1(BSTR* STrivials) {
  SetTrivials(STrivials, g_trivString, 1);
  return S_OK;
}
HRESULT CZUQAiEngine::SetTrivialsLevel2(BSTR* STrivials) {
  SetTrivials(STrivials, g_trivString2, 2);
  return S_OK;
}
HRESULT CZUQAiEngine::SetTrivialsLevel3(BSTR* STrivials) {
  SetTrivials(STrivials, g_trivString3, 3);
  return S_OK;
}

HRESULT CZUQAiEngine::LoadMOBYDictionary(BSTR* sDictionary) {
  if (auto t = TextIn(sDictionary)) g_mobyDictionary = std::move(*t);
  return S_OK;
}

HRESULT CZUQAiEngine::get_WordWeightsMultiplier(SHORT* pVal) {
  return ValueOut(static_cast<SHORT>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(g_wordWeightsMultiplier))),
                  pVal);
}
HRESULT CZUQAiEngine::put_WordWeightsMultiplier(SHORT newVal) {
  g_wordWeightsMultiplier = newVal;
  return S_OK;
}

HRESULT CZUQAiEngine::get_LearningEnabled(VARIANT_BOOL* pVal) { return BoolOut(g_learningEnabled, pVal); }
HRESULT CZUQAiEngine::put_LearningEnabled(VARIANT_BOOL newVal) {
  g_learningEnabled = newVal != 0;
  return S_OK;
}

// The three trivial-level values are accepted and ignored; a get leaves the
// caller's variable as it was.
HRESULT CZUQAiEngine::get_TrivialLevel1Value(DOUBLE*) { return S_OK; }
HRESULT CZUQAiEngine::put_TrivialLevel1Value(DOUBLE) { return S_OK; }
HRESULT CZUQAiEngine::get_TrivialLevel2Value(DOUBLE*) { return S_OK; }
HRESULT CZUQAiEngine::put_TrivialLevel2Value(DOUBLE) { return S_OK; }
HRESULT CZUQAiEngine::get_TrivialLevel3Value(DOUBLE*) { return S_OK; }
HRESULT CZUQAiEngine::put_TrivialLevel3Value(DOUBLE) { return S_OK; }

HRESULT CZUQAiEngine::LoadZUQMemory(BSTR* sMemory) {
  if (auto t = TextIn(sMemory)) LoadMemory(*t);
  return S_OK;
}
HRESULT CZUQAiEngine::LoadMatchWords(BSTR* sMatchWords) {
  if (auto t = TextIn(sMatchWords)) LoadDT2(*t);
  return S_OK;
}

HRESULT CZUQAiEngine::LoadWordWeightWords(BSTR* sWordWeights) {
  if (auto t = TextIn(sWordWeights)) g_ww3Words = std::move(*t);
  return S_OK;
}
HRESULT CZUQAiEngine::LoadEmotionChip(BSTR* sEmotionChip) {
  if (auto t = TextIn(sEmotionChip)) g_emotionChip = std::move(*t);
  return S_OK;
}
HRESULT CZUQAiEngine::LoadLastOutMessages(BSTR* sMessages) {
  if (auto t = TextIn(sMessages)) g_acceptedLastOutMessages = std::move(*t);
  return S_OK;
}

HRESULT CZUQAiEngine::get_ZUQMemory(BSTR* pVal) {
  Text memory = NormalizedMemoryText(g_memory) + kMemoryTrailer;
  return TextOut(memory, pVal);
}
HRESULT CZUQAiEngine::put_ZUQMemory(BSTR newVal) { return StoreText(newVal, g_memory); }

HRESULT CZUQAiEngine::get_MatchWords(BSTR* pVal) { return TextOut(g_matchWords, pVal); }
HRESULT CZUQAiEngine::put_MatchWords(BSTR newVal) { return StoreText(newVal, g_matchWords); }
HRESULT CZUQAiEngine::get_WordWeights(BSTR* pVal) { return TextOut(g_wordWeights, pVal); }
HRESULT CZUQAiEngine::put_WordWeights(BSTR newVal) { return StoreText(newVal, g_wordWeights); }

HRESULT CZUQAiEngine::DeliverMessage(BSTR* sMessage) {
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

HRESULT CZUQAiEngine::get_OutMessage(BSTR* pVal) { return TextOut(g_finalOutMessage, pVal); }
HRESULT CZUQAiEngine::get_PreviousOutMessage(BSTR* pVal) { return TextOut(g_rawOutMessage, pVal); }

HRESULT CZUQAiEngine::DeliveMessageNiall(BSTR* sMessage) {
  if (auto t = TextIn(sMessage)) NiallLearn(*t);
  return S_OK;
}
HRESULT CZUQAiEngine::get_NiallOutMessage(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  NiallReply();
  return TextOut(g_niallOutMessage, pVal);
}

HRESULT CZUQAiEngine::get_MinimumRelevance(DOUBLE* pVal) { return ValueOut(g_minimumRelevance, pVal); }
HRESULT CZUQAiEngine::put_MinimumRelevance(DOUBLE newVal) {
  g_minimumRelevance = newVal;
  return S_OK;
}
HRESULT CZUQAiEngine::get_SameWordValue(DOUBLE* pVal) { return ValueOut(g_sameWordValue, pVal); }
HRESULT CZUQAiEngine::put_SameWordValue(DOUBLE newVal) {
  g_sameWordValue = newVal;
  return S_OK;
}
HRESULT CZUQAiEngine::get_RelatedWordValue(DOUBLE* pVal) { return ValueOut<DOUBLE>(g_relatedWordValue, pVal); }
HRESULT CZUQAiEngine::put_RelatedWordValue(DOUBLE newVal) {
  g_relatedWordValue = TruncateToInt16(newVal);
  return S_OK;
}

HRESULT CZUQAiEngine::get_Indepenence(DOUBLE* pVal) { return ValueOut(Independence(), pVal); }
HRESULT CZUQAiEngine::put_Indepenence(DOUBLE newVal) {
  SetIndependence(newVal);
  return S_OK;
}

HRESULT CZUQAiEngine::put_WordWeighsEnabled(VARIANT_BOOL newVal) {
  g_wordWeightsEnabled = newVal != 0;
  return S_OK;
}

HRESULT CZUQAiEngine::get_EmotionChipMultiplier(DOUBLE* pVal) { return ValueOut<DOUBLE>(g_wordWeightsMultiplier, pVal); }
HRESULT CZUQAiEngine::put_EmotionChipMultiplier(DOUBLE newVal) {
  g_wordWeightsMultiplier = TruncateToInt32(newVal);
  return S_OK;
}

// A 16-bit engine value behind a double property.
#define ZUQ_SHORT_AS_DOUBLE(Name, variable)                                                      \
  HRESULT CZUQAiEngine::get_##Name(DOUBLE* pVal) { return ValueOut<DOUBLE>(variable, pVal); } \
  HRESULT CZUQAiEngine::put_##Name(DOUBLE newVal) {                                            \
    variable = TruncateToInt16(newVal);                                                        \
    return S_OK;                                                                               \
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

HRESULT CZUQAiEngine::put_IdeasOnlyEnable(VARIANT_BOOL newVal) {
  g_ideasOnly = newVal != 0;
  return S_OK;
}
HRESULT CZUQAiEngine::get_IdeasOnlyEnable(VARIANT_BOOL* pVal) { return BoolOut(g_ideasOnly, pVal); }

HRESULT CZUQAiEngine::get_RelevanceType(SHORT* pVal) { return ValueOut(g_relevanceType, pVal); }
HRESULT CZUQAiEngine::put_RelevanceType(SHORT newVal) {
  g_relevanceType = newVal;
  return S_OK;
}

HRESULT CZUQAiEngine::ClearNiall() {
  NiallClear();
  return S_OK;
}

HRESULT CZUQAiEngine::get_SwitchYouMe(BSTR* sMessage, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  auto t = TextIn(sMessage);
  if (!t) return S_OK;
  return TextOut(SwitchYouMeForInterface(std::move(*t)), pVal);
}

HRESULT CZUQAiEngine::ParseWWMap(BSTR* sPath1, BSTR* sPath2) {
  auto input = TextIn(sPath1);
  auto output = TextIn(sPath2);
  if (input && output) ParseWordWeightMap(input->c_str(), output->c_str());
  return S_OK;
}

HRESULT CZUQAiEngine::ForceReturn() {
  g_forceReturn = true;
  return S_OK;
}

HRESULT CZUQAiEngine::get_IsZUQActive(VARIANT_BOOL* pVal) { return BoolOut(g_engineActive, pVal); }
HRESULT CZUQAiEngine::put_IsZUQActive(VARIANT_BOOL newVal) {
  g_engineActive = newVal != 0;
  return S_OK;
}

// An idea text: stored in lower case, read back as stored.
#define ZUQ_IDEA_TEXT(Name, index)                                                              \
  HRESULT CZUQAiEngine::get_##Name(BSTR* pVal) { return TextOut(g_ideaText[index], pVal); } \
  HRESULT CZUQAiEngine::put_##Name(BSTR newVal) {                                           \
    if (auto t = TextIn(newVal)) g_ideaText[index] = LowerCopy(*t);                         \
    return S_OK;                                                                            \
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

HRESULT CZUQAiEngine::get_LastRawOutMessages(BSTR* pVal) { return TextOut(g_lastRawOutMessages, pVal); }

HRESULT CZUQAiEngine::get_UsersName(BSTR* pVal) { return TextOut(g_usersName, pVal); }
HRESULT CZUQAiEngine::put_UsersName(BSTR newVal) { return StoreText(newVal, g_usersName); }
HRESULT CZUQAiEngine::get_BotName(BSTR* pVal) { return TextOut(g_botName, pVal); }
HRESULT CZUQAiEngine::put_BotName(BSTR newVal) { return StoreText(newVal, g_botName); }

HRESULT CZUQAiEngine::get_QuestionFrequencyValue(DOUBLE* pVal) { return ValueOut(g_questionFrequency, pVal); }
HRESULT CZUQAiEngine::put_QuestionFrequencyValue(DOUBLE newVal) {
  g_questionFrequency = newVal;
  return S_OK;
}

HRESULT CZUQAiEngine::get_LastRelevance(DOUBLE* pVal) { return ValueOut(g_lastRelevance, pVal); }

HRESULT CZUQAiEngine::get_GetWordInfoMOBY(BSTR* sWord, BSTR* pVal) {
  return TextOut(LookupWordFlags(TextIn(sWord).value_or(Text())), pVal);
}

HRESULT CZUQAiEngine::get_ZUQMemoryDirect(BSTR* pVal) { return TextOut(g_memory, pVal); }
HRESULT CZUQAiEngine::put_ZUQMemoryDirect(BSTR newVal) { return StoreText(newVal, g_memory); }

HRESULT CZUQAiEngine::ReplacePreviousMessage(BSTR sMessage) {
  ReplaceRememberedStatement(g_prevOutMessage, sMessage);
  return S_OK;
}
HRESULT CZUQAiEngine::ReplacePrevPrevMessage(BSTR sMessage) {
  ReplaceRememberedStatement(g_prevPrevOutMessage, sMessage);
  return S_OK;
}
HRESULT CZUQAiEngine::ReplacePrevPrevPrevMessage(BSTR sMessage) {
  ReplaceRememberedStatement(g_prevPrevPrevOutMessage, sMessage);
  return S_OK;
}

// A path names a file of this system, so it keeps every character the host
// gave it (UTF-8) rather than the engine's code page.
HRESULT CZUQAiEngine::SaveEngineValueToFile(BSTR sPath) {
  if (sPath && !SaveEngineValues(vexa::com::BstrToUtf8(sPath))) ReportSaveFailure("The engine values");
  return S_OK;
}

HRESULT CZUQAiEngine::get_EnableMessageCallback(VARIANT_BOOL* pVal) { return BoolOut(g_callbackMode, pVal); }
HRESULT CZUQAiEngine::put_EnableMessageCallback(VARIANT_BOOL newVal) {
  g_callbackMode = newVal != 0;
  return S_OK;
}
HRESULT CZUQAiEngine::get_MsgCallbackAddress(LONG_PTR* pVal) { return ValueOut<LONG_PTR>(g_callbackAddress, pVal); }
HRESULT CZUQAiEngine::put_MsgCallbackAddress(LONG_PTR newVal) {
  g_callbackAddress = newVal;
  return S_OK;
}
HRESULT CZUQAiEngine::SetMessageCallbackAddress(LONG_PTR lAddress) {
  g_callbackAddress = lAddress;
  return S_OK;
}
HRESULT CZUQAiEngine::EnableCallback() {
  SetCallbackMode();
  return S_OK;
}
HRESULT CZUQAiEngine::EnableCB() {
  SetCallbackMode();
  return S_OK;
}

// The picture fetch's texts are shared with its thread, so they are read and
// written under its lock.
HRESULT CZUQAiEngine::get_ApplicationPath(BSTR* pVal) { return TextOut(ReadFetchText(g_applicationPath), pVal); }
HRESULT CZUQAiEngine::put_ApplicationPath(BSTR newVal) {
  if (auto t = TextIn(newVal)) WriteFetchText(g_applicationPath, std::move(*t));
  return S_OK;
}
HRESULT CZUQAiEngine::get_FotoliaURL(BSTR* pVal) { return TextOut(ReadFetchText(g_fotoliaUrl), pVal); }
HRESULT CZUQAiEngine::put_FotoliaURL(BSTR newVal) {
  if (auto t = TextIn(newVal)) WriteFetchText(g_fotoliaUrl, std::move(*t));
  return S_OK;
}
HRESULT CZUQAiEngine::get_FotoliaDone(VARIANT_BOOL* pVal) { return BoolOut(g_fotoliaDone, pVal); }
HRESULT CZUQAiEngine::put_FotoliaDone(VARIANT_BOOL newVal) {
  g_fotoliaDone = newVal != 0;
  return S_OK;
}
HRESULT CZUQAiEngine::GetFotoliaPic() {
  StartFotoliaFetch();
  return S_OK;
}
HRESULT CZUQAiEngine::get_FotoliaPicID(BSTR* pVal) { return TextOut(ReadFetchText(g_fotoliaPicId), pVal); }
HRESULT CZUQAiEngine::put_FotoliaPicID(BSTR) { return S_OK; }

HRESULT CZUQAiEngine::get_AdditionalMem(BSTR* pVal) { return TextOut(g_additionalMemory, pVal); }
HRESULT CZUQAiEngine::put_AdditionalMem(BSTR newVal) { return StoreText(newVal, g_additionalMemory); }

HRESULT CZUQAiEngine::put_HRWord0(BSTR newVal) { return StoreText(newVal, g_hardMatchWords[0]); }
HRESULT CZUQAiEngine::put_HRWord1(BSTR newVal) { return StoreText(newVal, g_hardMatchWords[1]); }
HRESULT CZUQAiEngine::put_HRWord2(BSTR newVal) { return StoreText(newVal, g_hardMatchWords[2]); }
HRESULT CZUQAiEngine::put_HRWord3(BSTR newVal) { return StoreText(newVal, g_hardMatchWords[3]); }
HRESULT CZUQAiEngine::put_HRWord4(BSTR newVal) { return StoreText(newVal, g_hardMatchWords[4]); }

HRESULT CZUQAiEngine::put_HardMatchEnabled(VARIANT_BOOL newVal) {
  g_hardMatchEnabled = newVal != 0;
  return S_OK;
}
HRESULT CZUQAiEngine::put_RelatedEnabled(VARIANT_BOOL newVal) {
  g_relatedEnabled = newVal != 0;
  return S_OK;
}
HRESULT CZUQAiEngine::put_OnTopicEnabled(VARIANT_BOOL newVal) {
  g_onTopicEnabled = newVal != 0;
  return S_OK;
}
HRESULT CZUQAiEngine::put_ECEnabled(VARIANT_BOOL newVal) {
  g_emotionChipEnabled = newVal != 0;
  return S_OK;
}

HRESULT CZUQAiEngine::TestSub1() {
  TestSub1Core();
  return S_OK;
}

HRESULT CZUQAiEngine::get_NLGOutput1A(BSTR* pVal) { return TextOut(g_nlgOutput1, pVal); }
HRESULT CZUQAiEngine::get_NLGOutput2A(BSTR* pVal) { return TextOut(g_nlgOutput2, pVal); }
HRESULT CZUQAiEngine::get_NLGOutput3A(BSTR* pVal) { return TextOut(g_nlgOutput3, pVal); }

HRESULT CZUQAiEngine::ProcessNLGWeights(INT NLGType) {
  ProcessNLGWeightsCore(NLGType);
  return S_OK;
}

HRESULT CZUQAiEngine::get_NLGLabel(BSTR* pVal) { return TextOut(g_nlgLabel, pVal); }

HRESULT CZUQAiEngine::get_Libido_Behave(VARIANT_BOOL* pVal) { return BoolOut(g_libidoBehave, pVal); }
HRESULT CZUQAiEngine::put_Libido_Behave(VARIANT_BOOL newVal) {
  g_libidoBehave = newVal != 0;
  return S_OK;
}
HRESULT CZUQAiEngine::get_Love_Behave(VARIANT_BOOL* pVal) { return BoolOut(g_loveBehave, pVal); }
HRESULT CZUQAiEngine::put_Love_Behave(VARIANT_BOOL newVal) {
  g_loveBehave = newVal != 0;
  return S_OK;
}
HRESULT CZUQAiEngine::get_Ego_Behave(VARIANT_BOOL* pVal) { return BoolOut(g_egoBehave, pVal); }
HRESULT CZUQAiEngine::put_Ego_Behave(VARIANT_BOOL newVal) {
  g_egoBehave = newVal != 0;
  return S_OK;
}

}  // namespace zuq::server
