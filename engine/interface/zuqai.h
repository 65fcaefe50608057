// IZUQAiEngine: the engine's dual COM interface, and the identifiers that the
// engine library and its hosts share. Header-only; a host needs nothing else
// of the engine to create it (CoCreateInstance with CLSID_ZUQAiEngine) and
// talk to it.
//
// The interface is defined once, by the member list ZUQAI_ENGINE_MEMBERS: it
// gives the vtable (in list order, after IUnknown's three and IDispatch's four
// functions), and the engine builds its GetIDsOfNames and Invoke from the
// same list. Each entry is
//   X(Kind, Name, DISPID, (parameters))
// Kind is Method, Get (property get, vtable name get_Name) or Put (property
// put, put_Name). A Get's last parameter is its out value; a BSTR* anywhere
// else is a string passed by reference, which the member only reads. Names
// are spelled as scripting clients bind to them ("Indepenence",
// "WordWeighsEnabled", "DeliveMessageNiall" included). DISPIDs 1, 6 and 7 are
// not used.
//
// Every member returns S_OK, E_OUTOFMEMORY when a result string cannot be
// allocated, or E_POINTER for a null out pointer. A text argument is
// converted to the engine's ANSI (CP-1252) text; a null BSTR leaves the
// engine unchanged, an empty one is the empty text. Result strings are new
// BSTRs owned by the caller.
//
// The callback address travels as LONG_PTR, a pointer-sized integer, so the
// address of a host function is never cut to 32 bits.
#pragma once

#include "base/com/com.h"

// {31BAAC2E-F10A-4BD3-99DF-7C2B034B83C0}
constexpr CLSID CLSID_ZUQAiEngine = {0x31BAAC2E, 0xF10A, 0x4BD3, {0x99, 0xDF, 0x7C, 0x2B, 0x03, 0x4B, 0x83, 0xC0}};
// {522CE7C8-DD16-4F8B-856D-61E0FD786DD2}
constexpr IID IID_IZUQAiEngine = {0x522CE7C8, 0xDD16, 0x4F8B, {0x85, 0x6D, 0x61, 0xE0, 0xFD, 0x78, 0x6D, 0xD2}};
// {F1740E44-8494-4F3F-B543-89F322185A6C}
constexpr GUID LIBID_ZUQAiLib = {0xF1740E44, 0x8494, 0x4F3F, {0xB5, 0x43, 0x89, 0xF3, 0x22, 0x18, 0x5A, 0x6C}};
// {B13AC1EE-BBB0-4575-ADF5-1CF8974A877F}
constexpr GUID APPID_ZUQAi = {0xB13AC1EE, 0xBBB0, 0x4575, {0xAD, 0xF5, 0x1C, 0xF8, 0x97, 0x4A, 0x87, 0x7F}};

inline constexpr char kZUQAiProgId[] = "ZUQAi.ZUQAiEngine.1";
inline constexpr char kZUQAiVersionIndependentProgId[] = "ZUQAi.ZUQAiEngine";
inline constexpr WORD kZUQAiLibMajor = 5;
inline constexpr WORD kZUQAiLibMinor = 39;

// The host function that callback mode hands each reply to. It owns the BSTR
// and frees it; its result is ignored. It runs on the engine's worker thread.
using ZUQAiMessageCallback = LONG (*)(BSTR reply);

// clang-format off
#define ZUQAI_ENGINE_MEMBERS(X) \
  X(Method, LoadZUQSettings, 2, (BSTR* Settings)) \
  X(Method, SetTrivialsLevel1, 3, (BSTR* STrivials)) \
  X(Method, SetTrivialsLevel2, 4, (BSTR* STrivials)) \
  X(Method, SetTrivialsLevel3, 5, (BSTR* STrivials)) \
  X(Method, LoadMOBYDictionary, 8, (BSTR* sDictionary)) \
  X(Get, WordWeightsMultiplier, 9, (SHORT* pVal)) \
  X(Put, WordWeightsMultiplier, 9, (SHORT newVal)) \
  X(Get, LearningEnabled, 10, (VARIANT_BOOL* pVal)) \
  X(Put, LearningEnabled, 10, (VARIANT_BOOL newVal)) \
  X(Get, TrivialLevel1Value, 11, (DOUBLE* pVal)) \
  X(Put, TrivialLevel1Value, 11, (DOUBLE newVal)) \
  X(Get, TrivialLevel2Value, 12, (DOUBLE* pVal)) \
  X(Put, TrivialLevel2Value, 12, (DOUBLE newVal)) \
  X(Get, TrivialLevel3Value, 13, (DOUBLE* pVal)) \
  X(Put, TrivialLevel3Value, 13, (DOUBLE newVal)) \
  X(Method, LoadZUQMemory, 14, (BSTR* sMemory)) \
  X(Method, LoadMatchWords, 15, (BSTR* sMatchWords)) \
  X(Method, LoadWordWeightWords, 16, (BSTR* sWordWeights)) \
  X(Method, LoadEmotionChip, 17, (BSTR* sEmotionChip)) \
  X(Method, LoadLastOutMessages, 18, (BSTR* sMessages)) \
  X(Get, ZUQMemory, 19, (BSTR* pVal)) \
  X(Put, ZUQMemory, 19, (BSTR newVal)) \
  X(Get, MatchWords, 20, (BSTR* pVal)) \
  X(Put, MatchWords, 20, (BSTR newVal)) \
  X(Get, WordWeights, 21, (BSTR* pVal)) \
  X(Put, WordWeights, 21, (BSTR newVal)) \
  X(Method, DeliverMessage, 22, (BSTR* sMessage)) \
  X(Get, OutMessage, 23, (BSTR* pVal)) \
  X(Get, PreviousOutMessage, 24, (BSTR* pVal)) \
  X(Method, DeliveMessageNiall, 25, (BSTR* sMessage)) \
  X(Get, NiallOutMessage, 26, (BSTR* pVal)) \
  X(Get, MinimumRelevance, 27, (DOUBLE* pVal)) \
  X(Put, MinimumRelevance, 27, (DOUBLE newVal)) \
  X(Get, SameWordValue, 28, (DOUBLE* pVal)) \
  X(Put, SameWordValue, 28, (DOUBLE newVal)) \
  X(Get, RelatedWordValue, 29, (DOUBLE* pVal)) \
  X(Put, RelatedWordValue, 29, (DOUBLE newVal)) \
  X(Get, Indepenence, 30, (DOUBLE* pVal)) \
  X(Put, Indepenence, 30, (DOUBLE newVal)) \
  X(Put, WordWeighsEnabled, 31, (VARIANT_BOOL newVal)) \
  X(Get, EmotionChipMultiplier, 32, (DOUBLE* pVal)) \
  X(Put, EmotionChipMultiplier, 32, (DOUBLE newVal)) \
  X(Get, LoveValue, 33, (DOUBLE* pVal)) \
  X(Put, LoveValue, 33, (DOUBLE newVal)) \
  X(Get, LibidoValue, 34, (DOUBLE* pVal)) \
  X(Put, LibidoValue, 34, (DOUBLE newVal)) \
  X(Get, EgoValue, 35, (DOUBLE* pVal)) \
  X(Put, EgoValue, 35, (DOUBLE newVal)) \
  X(Get, Idea1Value, 36, (DOUBLE* pVal)) \
  X(Put, Idea1Value, 36, (DOUBLE newVal)) \
  X(Get, Idea2Value, 37, (DOUBLE* pVal)) \
  X(Put, Idea2Value, 37, (DOUBLE newVal)) \
  X(Get, Idea3Value, 38, (DOUBLE* pVal)) \
  X(Put, Idea3Value, 38, (DOUBLE newVal)) \
  X(Get, Idea4Value, 39, (DOUBLE* pVal)) \
  X(Put, Idea4Value, 39, (DOUBLE newVal)) \
  X(Get, Idea5Value, 40, (DOUBLE* pVal)) \
  X(Put, Idea5Value, 40, (DOUBLE newVal)) \
  X(Get, Idea6Value, 41, (DOUBLE* pVal)) \
  X(Put, Idea6Value, 41, (DOUBLE newVal)) \
  X(Get, Idea7Value, 42, (DOUBLE* pVal)) \
  X(Put, Idea7Value, 42, (DOUBLE newVal)) \
  X(Get, Idea8Value, 43, (DOUBLE* pVal)) \
  X(Put, Idea8Value, 43, (DOUBLE newVal)) \
  X(Get, Idea9Value, 44, (DOUBLE* pVal)) \
  X(Put, Idea9Value, 44, (DOUBLE newVal)) \
  X(Get, Idea10Value, 45, (DOUBLE* pVal)) \
  X(Put, Idea10Value, 45, (DOUBLE newVal)) \
  X(Put, IdeasOnlyEnable, 46, (VARIANT_BOOL newVal)) \
  X(Get, IdeasOnlyEnable, 46, (VARIANT_BOOL* pVal)) \
  X(Get, RelevanceType, 47, (SHORT* pVal)) \
  X(Put, RelevanceType, 47, (SHORT newVal)) \
  X(Method, ClearNiall, 48, ()) \
  X(Get, SwitchYouMe, 49, (BSTR* sMessage, BSTR* pVal)) \
  X(Method, ParseWWMap, 50, (BSTR* sPath1, BSTR* sPath2)) \
  X(Method, ForceReturn, 51, ()) \
  X(Get, IsZUQActive, 52, (VARIANT_BOOL* pVal)) \
  X(Put, IsZUQActive, 52, (VARIANT_BOOL newVal)) \
  X(Get, Idea1Text, 53, (BSTR* pVal)) \
  X(Put, Idea1Text, 53, (BSTR newVal)) \
  X(Get, Idea2Text, 54, (BSTR* pVal)) \
  X(Put, Idea2Text, 54, (BSTR newVal)) \
  X(Get, Idea3Text, 55, (BSTR* pVal)) \
  X(Put, Idea3Text, 55, (BSTR newVal)) \
  X(Get, Idea4Text, 56, (BSTR* pVal)) \
  X(Put, Idea4Text, 56, (BSTR newVal)) \
  X(Get, Idea5Text, 57, (BSTR* pVal)) \
  X(Put, Idea5Text, 57, (BSTR newVal)) \
  X(Get, Idea6Text, 58, (BSTR* pVal)) \
  X(Put, Idea6Text, 58, (BSTR newVal)) \
  X(Get, Idea7Text, 59, (BSTR* pVal)) \
  X(Put, Idea7Text, 59, (BSTR newVal)) \
  X(Get, Idea8Text, 60, (BSTR* pVal)) \
  X(Put, Idea8Text, 60, (BSTR newVal)) \
  X(Get, Idea9Text, 61, (BSTR* pVal)) \
  X(Put, Idea9Text, 61, (BSTR newVal)) \
  X(Get, Idea10Text, 62, (BSTR* pVal)) \
  X(Put, Idea10Text, 62, (BSTR newVal)) \
  X(Get, LastRawOutMessages, 63, (BSTR* pVal)) \
  X(Get, UsersName, 64, (BSTR* pVal)) \
  X(Put, UsersName, 64, (BSTR newVal)) \
  X(Get, BotName, 65, (BSTR* pVal)) \
  X(Put, BotName, 65, (BSTR newVal)) \
  X(Get, QuestionFrequencyValue, 66, (DOUBLE* pVal)) \
  X(Put, QuestionFrequencyValue, 66, (DOUBLE newVal)) \
  X(Get, LastRelevance, 67, (DOUBLE* pVal)) \
  X(Get, GetWordInfoMOBY, 68, (BSTR* sWord, BSTR* pVal)) \
  X(Get, ZUQMemoryDirect, 69, (BSTR* pVal)) \
  X(Put, ZUQMemoryDirect, 69, (BSTR newVal)) \
  X(Method, ReplacePreviousMessage, 70, (BSTR sMessage)) \
  X(Method, ReplacePrevPrevMessage, 71, (BSTR sMessage)) \
  X(Method, ReplacePrevPrevPrevMessage, 72, (BSTR sMessage)) \
  X(Method, SaveEngineValueToFile, 73, (BSTR sPath)) \
  X(Get, EnableMessageCallback, 74, (VARIANT_BOOL* pVal)) \
  X(Put, EnableMessageCallback, 74, (VARIANT_BOOL newVal)) \
  X(Get, MsgCallbackAddress, 75, (LONG_PTR* pVal)) \
  X(Put, MsgCallbackAddress, 75, (LONG_PTR newVal)) \
  X(Method, SetMessageCallbackAddress, 76, (LONG_PTR lAddress)) \
  X(Method, EnableCallback, 77, ()) \
  X(Method, EnableCB, 78, ()) \
  X(Get, ApplicationPath, 79, (BSTR* pVal)) \
  X(Put, ApplicationPath, 79, (BSTR newVal)) \
  X(Get, FotoliaURL, 80, (BSTR* pVal)) \
  X(Put, FotoliaURL, 80, (BSTR newVal)) \
  X(Get, FotoliaDone, 81, (VARIANT_BOOL* pVal)) \
  X(Put, FotoliaDone, 81, (VARIANT_BOOL newVal)) \
  X(Method, GetFotoliaPic, 82, ()) \
  X(Get, FotoliaPicID, 83, (BSTR* pVal)) \
  X(Put, FotoliaPicID, 83, (BSTR newVal)) \
  X(Get, AdditionalMem, 84, (BSTR* pVal)) \
  X(Put, AdditionalMem, 84, (BSTR newVal)) \
  X(Put, HRWord0, 85, (BSTR newVal)) \
  X(Put, HRWord1, 86, (BSTR newVal)) \
  X(Put, HRWord2, 87, (BSTR newVal)) \
  X(Put, HRWord3, 88, (BSTR newVal)) \
  X(Put, HRWord4, 89, (BSTR newVal)) \
  X(Put, HardMatchEnabled, 90, (VARIANT_BOOL newVal)) \
  X(Put, RelatedEnabled, 91, (VARIANT_BOOL newVal)) \
  X(Put, OnTopicEnabled, 92, (VARIANT_BOOL newVal)) \
  X(Put, ECEnabled, 93, (VARIANT_BOOL newVal)) \
  X(Method, TestSub1, 94, ()) \
  X(Get, NLGOutput1A, 95, (BSTR* pVal)) \
  X(Get, NLGOutput2A, 96, (BSTR* pVal)) \
  X(Get, NLGOutput3A, 97, (BSTR* pVal)) \
  X(Method, ProcessNLGWeights, 98, (INT NLGType)) \
  X(Get, NLGLabel, 99, (BSTR* pVal)) \
  X(Get, Libido_Behave, 100, (VARIANT_BOOL* pVal)) \
  X(Put, Libido_Behave, 100, (VARIANT_BOOL newVal)) \
  X(Get, Love_Behave, 101, (VARIANT_BOOL* pVal)) \
  X(Put, Love_Behave, 101, (VARIANT_BOOL newVal)) \
  X(Get, Ego_Behave, 102, (VARIANT_BOOL* pVal)) \
  X(Put, Ego_Behave, 102, (VARIANT_BOOL newVal))

// clang-format on

#define ZUQAI_VTNAME_Method(name) name
#define ZUQAI_VTNAME_Get(name) get_##name
#define ZUQAI_VTNAME_Put(name) put_##name
// The vtable name of a member: Name, get_Name or put_Name.
#define ZUQAI_VTNAME(kind, name) ZUQAI_VTNAME_##kind(name)

#define ZUQAI_DECLARE_PURE(kind, name, dispid, params) \
  virtual HRESULT STDMETHODCALLTYPE ZUQAI_VTNAME(kind, name) params = 0;

class IZUQAiEngine : public IDispatch {
 public:
  ZUQAI_ENGINE_MEMBERS(ZUQAI_DECLARE_PURE)

 protected:
  ~IZUQAiEngine() = default;
};

#undef ZUQAI_DECLARE_PURE

// The member list as data, for dispatch tables and for hosts that look
// members up by name.
enum class ZUQAiMemberKind { Method, Get, Put };

struct ZUQAiMemberInfo {
  ZUQAiMemberKind kind;
  const char* name;
  DISPID dispid;
  const char* params;  // the parameter list as declared, e.g. "(BSTR* sMessage, BSTR* pVal)"
};

#define ZUQAI_MEMBER_INFO(kind, name, dispid, params) {ZUQAiMemberKind::kind, #name, dispid, #params},
inline constexpr ZUQAiMemberInfo kZUQAiMembers[] = {ZUQAI_ENGINE_MEMBERS(ZUQAI_MEMBER_INFO)};
#undef ZUQAI_MEMBER_INFO
inline constexpr int kZUQAiMemberCount = static_cast<int>(sizeof kZUQAiMembers / sizeof kZUQAiMembers[0]);
static_assert(kZUQAiMemberCount == 152);

// The members of idea n (1 to 10) at kZUQAiIdeaMembers[n - 1], for hosts
// that read or set an idea by its number.
struct ZUQAiIdeaMembers {
  HRESULT (STDMETHODCALLTYPE IZUQAiEngine::*getText)(BSTR*);
  HRESULT (STDMETHODCALLTYPE IZUQAiEngine::*putText)(BSTR);
  HRESULT (STDMETHODCALLTYPE IZUQAiEngine::*getValue)(DOUBLE*);
  HRESULT (STDMETHODCALLTYPE IZUQAiEngine::*putValue)(DOUBLE);
};

#define ZUQAI_IDEA_MEMBERS(n)                                                                              \
  {                                                                                                        \
    &IZUQAiEngine::get_Idea##n##Text, &IZUQAiEngine::put_Idea##n##Text, &IZUQAiEngine::get_Idea##n##Value, \
        &IZUQAiEngine::put_Idea##n##Value                                                                  \
  }
inline constexpr ZUQAiIdeaMembers kZUQAiIdeaMembers[10] = {
    ZUQAI_IDEA_MEMBERS(1), ZUQAI_IDEA_MEMBERS(2), ZUQAI_IDEA_MEMBERS(3), ZUQAI_IDEA_MEMBERS(4), ZUQAI_IDEA_MEMBERS(5),
    ZUQAI_IDEA_MEMBERS(6), ZUQAI_IDEA_MEMBERS(7), ZUQAI_IDEA_MEMBERS(8), ZUQAI_IDEA_MEMBERS(9), ZUQAI_IDEA_MEMBERS(10)};
#undef ZUQAI_IDEA_MEMBERS
