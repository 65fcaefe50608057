#include "common/ChatEngine.h"

#include <QCoreApplication>
#include <QDir>

#include "base/com/com.h"
#include "zuqai.h"

namespace {

using vexa::com::Bstr;

Bstr ToBstr(const QString& text) { return Bstr(vexa::com::BstrFromUtf16(text.toStdU16String())); }
// Reads the BSTR without taking it over: the callers pass `get()` of a Bstr that still holds it.
// With no engine that Bstr was never filled, and the reads count on it becoming empty text here.
QString FromBstr(BSTR b) { return QString::fromStdU16String(vexa::com::BstrToUtf16(b)); }

}  // namespace

namespace {
IZUQAiEngine* g_standIn = nullptr;
bool g_unavailable = false;
}  // namespace

void SetChatEngineUnavailable(bool unavailable) { g_unavailable = unavailable; }

QString EngineRegisterCommand() {
  // The build and the install both put the programs in bin/ and the engine
  // in lib/ beside it.
  const QString bin = QCoreApplication::applicationDirPath();
  // cleanPath folds the `..` away: a program in /opt/app/bin gives /opt/app/lib/libZUQAi.so.
  return QDir::cleanPath(bin + QStringLiteral("/regsvr")) + QStringLiteral(" -user ") +
         QDir::cleanPath(bin + QStringLiteral("/../lib/libZUQAi.so"));
}

IZUQAiEngine* SetChatEngine(IZUQAiEngine* engine) {
  IZUQAiEngine* before = g_standIn;
  // Only the pointer is stored, with no AddRef or Release, so the caller keeps the engine alive
  // until it has put the earlier one back.
  g_standIn = engine;
  return before;
}

IZUQAiEngine* ChatEngine() {
  if (g_standIn) return g_standIn;
  if (g_unavailable) return nullptr;
  // Created through its registration at the first use and held for the rest
  // of the process; a creation that fails is tried again at the next use.
  static IZUQAiEngine* engine = nullptr;
  if (!engine) {
    void* created = nullptr;
    if (CoCreateInstance(CLSID_ZUQAiEngine, nullptr, CLSCTX_INPROC_SERVER, IID_IZUQAiEngine, &created) == S_OK)
      engine = static_cast<IZUQAiEngine*>(created);
  }
  return engine;
}

void EngineForceReturn() {
  if (IZUQAiEngine* e = ChatEngine()) e->ForceReturn();
}

void EngineSetBotName(const QString& name) {
  // The temporary Bstr lives to the end of the full expression, so the BSTR stays valid throughout
  // the call.
  if (IZUQAiEngine* e = ChatEngine()) e->put_BotName(ToBstr(name).get());
}

void EngineSetUsersName(const QString& name) {
  if (IZUQAiEngine* e = ChatEngine()) e->put_UsersName(ToBstr(name).get());
}

void EngineSetLearningEnabled(bool on) {
  if (IZUQAiEngine* e = ChatEngine()) e->put_LearningEnabled(on ? VARIANT_TRUE : VARIANT_FALSE);
}

bool EngineLearningEnabled() {
  VARIANT_BOOL on = VARIANT_FALSE;
  if (IZUQAiEngine* e = ChatEngine()) e->get_LearningEnabled(&on);
  return on != VARIANT_FALSE;
}

void EngineSetQuestionFrequencyValue(double value) {
  if (IZUQAiEngine* e = ChatEngine()) e->put_QuestionFrequencyValue(value);
}

QString EngineMatchWords() {
  Bstr words;
  if (IZUQAiEngine* e = ChatEngine()) e->get_MatchWords(words.out());
  return FromBstr(words.get());
}

QString EngineSwitchYouMe(const QString& text) {
  IZUQAiEngine* e = ChatEngine();
  // Here the fallback is the text itself, not an empty one: without an engine or on a failure the
  // words go on unswitched.
  if (!e) return text;
  Bstr in = ToBstr(text);
  // The member takes a BSTR*, so it gets the address of this copy of the pointer, while `in` keeps
  // the string.
  BSTR arg = in.get();
  Bstr out;
  if (e->get_SwitchYouMe(&arg, out.out()) != S_OK) return text;
  return FromBstr(out.get());
}

bool EngineDeliverMessage(const QString& message) {
  IZUQAiEngine* e = ChatEngine();
  if (!e) return true;
  Bstr in = ToBstr(message);
  BSTR arg = in.get();
  return e->DeliverMessage(&arg) == S_OK;
}

bool EngineOutMessage(QString& reply) {
  IZUQAiEngine* e = ChatEngine();
  if (!e) {
    // Emptied so that a reply left from an earlier turn is not taken for a new one; when the
    // member fails, `reply` keeps its content instead.
    reply.clear();
    return true;
  }
  Bstr out;
  if (e->get_OutMessage(out.out()) != S_OK) return false;
  reply = FromBstr(out.get());
  return true;
}

bool EngineIsZUQActive() {
  VARIANT_BOOL on = VARIANT_FALSE;
  if (IZUQAiEngine* e = ChatEngine()) e->get_IsZUQActive(&on);
  return on != VARIANT_FALSE;
}

void EngineSetHRWord(int slot, const QString& word) {
  IZUQAiEngine* e = ChatEngine();
  if (!e) return;
  Bstr w = ToBstr(word);
  switch (slot) {
    case 0: e->put_HRWord0(w.get()); break;
    case 1: e->put_HRWord1(w.get()); break;
    case 2: e->put_HRWord2(w.get()); break;
    case 3: e->put_HRWord3(w.get()); break;
    case 4: e->put_HRWord4(w.get()); break;
    default: break;
  }
}

double EngineLastRelevance() {
  double value = 0;
  if (IZUQAiEngine* e = ChatEngine()) e->get_LastRelevance(&value);
  return value;
}

QString EngineLastRawOutMessages() {
  Bstr out;
  if (IZUQAiEngine* e = ChatEngine()) e->get_LastRawOutMessages(out.out());
  return FromBstr(out.get());
}

void EngineClearNiall() {
  if (IZUQAiEngine* e = ChatEngine()) e->ClearNiall();
}

void EngineDeliveMessageNiall(const QString& text) {
  IZUQAiEngine* e = ChatEngine();
  if (!e) return;
  Bstr in = ToBstr(text);
  BSTR arg = in.get();
  e->DeliveMessageNiall(&arg);
}

QString EngineNiallOutMessage() {
  Bstr out;
  if (IZUQAiEngine* e = ChatEngine()) e->get_NiallOutMessage(out.out());
  return FromBstr(out.get());
}

namespace {

// Ideas count from 1, the table from 0: idea 10 reads entry 9, while 0 and 11 give nullptr.
const ZUQAiIdeaMembers* Idea(int idea) { return idea >= 1 && idea <= 10 ? &kZUQAiIdeaMembers[idea - 1] : nullptr; }

}  // namespace

QString EngineIdeaText(int idea) {
  Bstr out;
  IZUQAiEngine* e = ChatEngine();
  // `->` binds tighter than `->*`, so `m->getText` picks the member pointer first and the call
  // then goes through `e`; both must be non-null.
  if (const ZUQAiIdeaMembers* m = Idea(idea); e && m) (e->*m->getText)(out.out());
  return FromBstr(out.get());
}

void EngineSetIdeaText(int idea, const QString& text) {
  IZUQAiEngine* e = ChatEngine();
  if (const ZUQAiIdeaMembers* m = Idea(idea); e && m) (e->*m->putText)(ToBstr(text).get());
}

double EngineIdeaValue(int idea) {
  DOUBLE value = 0;
  IZUQAiEngine* e = ChatEngine();
  if (const ZUQAiIdeaMembers* m = Idea(idea); e && m) (e->*m->getValue)(&value);
  return value;
}

void EngineSetIdeaValue(int idea, double value) {
  IZUQAiEngine* e = ChatEngine();
  if (const ZUQAiIdeaMembers* m = Idea(idea); e && m) (e->*m->putValue)(value);
}

QString EngineMemoryDirect() {
  Bstr out;
  if (IZUQAiEngine* e = ChatEngine()) e->get_ZUQMemoryDirect(out.out());
  return FromBstr(out.get());
}

void EngineLoadMemory(const QString& text) {
  IZUQAiEngine* e = ChatEngine();
  if (!e) return;
  Bstr in = ToBstr(text);
  BSTR arg = in.get();
  e->LoadZUQMemory(&arg);
}
