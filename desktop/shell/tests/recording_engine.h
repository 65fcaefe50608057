// An engine for the start-up tests: it answers every member with S_OK and
// records, in order, which members were called, with the value of those that
// start-up hands over.
#pragma once

#include <QString>
#include <QStringList>

#include "zuqai.h"

// Serves as the callback that ZUQAI_ENGINE_MEMBERS applies to each engine member. #kind and #name
// turn the tokens into text, which is all that Record gets; the arguments of the call are ignored,
// so a Get answered here leaves its out value as the caller set it.
#define RECORDING_ENGINE_MEMBER(kind, name, dispid, params) \
  HRESULT STDMETHODCALLTYPE ZUQAI_VTNAME(kind, name)        \
  params override { return Record(#kind, #name); }

// Answers the whole interface through the macro, while RecordingEngine overrides the members whose
// values matter. The split is needed because one class can't define the same member twice: a
// hand-written put_BotName next to the generated one would not compile.
class RecordingEngineBase : public IZUQAiEngine {
 public:
  virtual ~RecordingEngineBase() = default;
  // "Name" for a method, "Name=" for a put, "get Name" for a get; values
  // follow the "=" where the recorder keeps them.
  QStringList calls;

  // Every interface id gets this same object, with no count taken; ppv must not be null.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override {
    *ppv = this;
    return S_OK;
  }
  // No reference count is kept and Release deletes nothing, so the object lives as long as whoever
  // declared it and must outlast the pointers handed out.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  // Calls by dispatch id are refused and leave no entry in calls; a caller has to go through the
  // interface's own methods to be recorded.
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  ZUQAI_ENGINE_MEMBERS(RECORDING_ENGINE_MEMBER)

 protected:
  // Turns a member into one entry of calls: "Put" with BotName gives "BotName=", "Get" gives "get
  // BotName", and a member of another kind gives the bare name.
  HRESULT Record(const char* kind, const char* name) {
    const QString k = QLatin1String(kind);
    calls << (k == QLatin1String("Put")   ? QLatin1String(name) + QLatin1Char('=')
              : k == QLatin1String("Get") ? QStringLiteral("get ") + QLatin1String(name)
                                          : QString::fromLatin1(name));
    return S_OK;
  }
  // The name must bring its own "=", since the value is appended directly: "UsersName=" and "Ann"
  // give "UsersName=Ann".
  HRESULT RecordValue(const char* name, const QString& value) {
    calls << QLatin1String(name) + value;
    return S_OK;
  }
  static QString Text(BSTR b) { return QString::fromStdU16String(vexa::com::BstrToUtf16(b)); }
  // A null pointer gives an empty text instead of being followed.
  static QString Text(BSTR* b) { return b ? Text(*b) : QString(); }
  // VARIANT_TRUE is -1, so the test is for non-zero, not for 1.
  static QString Truth(VARIANT_BOOL v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
};

#undef RECORDING_ENGINE_MEMBER

// Long texts go into a field and leave just the member's name in calls, while short values are
// written into the entry itself. A test can so compare the order of calls without the loaded texts
// in the way.
class RecordingEngine : public RecordingEngineBase {
 public:
  // Texts handed over, by member, as last received.
  QString settings, trivials1, trivials2, trivials3, dictionary, emotionChip, wordWeights, matchWords, memory;
  QString lastRawOut;  // what LastRawOutMessages answers

  HRESULT STDMETHODCALLTYPE LoadZUQSettings(BSTR* t) override { return Keep(settings, t, "LoadZUQSettings"); }
  HRESULT STDMETHODCALLTYPE SetTrivialsLevel1(BSTR* t) override { return Keep(trivials1, t, "SetTrivialsLevel1"); }
  HRESULT STDMETHODCALLTYPE SetTrivialsLevel2(BSTR* t) override { return Keep(trivials2, t, "SetTrivialsLevel2"); }
  HRESULT STDMETHODCALLTYPE SetTrivialsLevel3(BSTR* t) override { return Keep(trivials3, t, "SetTrivialsLevel3"); }
  HRESULT STDMETHODCALLTYPE LoadMOBYDictionary(BSTR* t) override { return Keep(dictionary, t, "LoadMOBYDictionary"); }
  HRESULT STDMETHODCALLTYPE LoadEmotionChip(BSTR* t) override { return Keep(emotionChip, t, "LoadEmotionChip"); }
  HRESULT STDMETHODCALLTYPE LoadWordWeightWords(BSTR* t) override {
    return Keep(wordWeights, t, "LoadWordWeightWords");
  }
  HRESULT STDMETHODCALLTYPE LoadMatchWords(BSTR* t) override { return Keep(matchWords, t, "LoadMatchWords"); }
  HRESULT STDMETHODCALLTYPE LoadZUQMemory(BSTR* t) override { return Keep(memory, t, "LoadZUQMemory"); }
  HRESULT STDMETHODCALLTYPE put_UsersName(BSTR v) override { return RecordValue("UsersName=", Text(v)); }
  HRESULT STDMETHODCALLTYPE put_BotName(BSTR v) override { return RecordValue("BotName=", Text(v)); }
  HRESULT STDMETHODCALLTYPE put_TrivialLevel1Value(DOUBLE v) override { return Number("TrivialLevel1Value=", v); }
  HRESULT STDMETHODCALLTYPE put_TrivialLevel2Value(DOUBLE v) override { return Number("TrivialLevel2Value=", v); }
  HRESULT STDMETHODCALLTYPE put_TrivialLevel3Value(DOUBLE v) override { return Number("TrivialLevel3Value=", v); }
  HRESULT STDMETHODCALLTYPE put_MinimumRelevance(DOUBLE v) override { return Number("MinimumRelevance=", v); }
  HRESULT STDMETHODCALLTYPE put_SameWordValue(DOUBLE v) override { return Number("SameWordValue=", v); }
  HRESULT STDMETHODCALLTYPE put_RelatedWordValue(DOUBLE v) override { return Number("RelatedWordValue=", v); }
  // The short widens to double without loss, so 2 is recorded as "2".
  HRESULT STDMETHODCALLTYPE put_RelevanceType(SHORT v) override { return Number("RelevanceType=", v); }
  HRESULT STDMETHODCALLTYPE put_QuestionFrequencyValue(DOUBLE v) override {
    return Number("QuestionFrequencyValue=", v);
  }
  HRESULT STDMETHODCALLTYPE put_LearningEnabled(VARIANT_BOOL v) override {
    return RecordValue("LearningEnabled=", Truth(v));
  }
  HRESULT STDMETHODCALLTYPE put_HardMatchEnabled(VARIANT_BOOL v) override {
    return RecordValue("HardMatchEnabled=", Truth(v));
  }
  HRESULT STDMETHODCALLTYPE put_OnTopicEnabled(VARIANT_BOOL v) override {
    return RecordValue("OnTopicEnabled=", Truth(v));
  }
  HRESULT STDMETHODCALLTYPE put_RelatedEnabled(VARIANT_BOOL v) override {
    return RecordValue("RelatedEnabled=", Truth(v));
  }
  HRESULT STDMETHODCALLTYPE put_WordWeighsEnabled(VARIANT_BOOL v) override {
    return RecordValue("WordWeighsEnabled=", Truth(v));
  }
  HRESULT STDMETHODCALLTYPE put_ECEnabled(VARIANT_BOOL v) override { return RecordValue("ECEnabled=", Truth(v)); }
  // Each call builds a new BSTR from lastRawOut, which a test sets beforehand; by COM convention
  // the caller frees it.
  HRESULT STDMETHODCALLTYPE get_LastRawOutMessages(BSTR* out) override {
    calls << QStringLiteral("get LastRawOutMessages");
    *out = vexa::com::BstrFromUtf16(lastRawOut.toStdU16String());
    return S_OK;
  }

 private:
  // Overwrites the slot, so after two loads the field holds the second text while calls shows
  // both. A null pointer empties the slot and is still recorded.
  HRESULT Keep(QString& slot, BSTR* t, const char* name) {
    slot = Text(t);
    calls << QLatin1String(name);
    return S_OK;
  }
  // QString::number keeps six significant digits: 0.25 becomes "0.25", 36 becomes "36" and 1234567
  // becomes "1.23457e+06".
  HRESULT Number(const char* name, double v) { return RecordValue(name, QString::number(v)); }
};
