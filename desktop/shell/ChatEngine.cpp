/*
 * Puts plain functions in front of the COM engine. Each helper asks ChatEngine() for the shared
 * pointer, makes its call only when that is not null, and converts text through ToBstr and
 * FromBstr.
 */
#include "shell/ChatEngine.h"

#include "base/com/com.h"
#include "zuqai.h"

namespace {

using vexa::com::Bstr;

Bstr ToBstr(const QString& text) { return Bstr(vexa::com::BstrFromUtf16(text.toStdU16String())); }
QString FromBstr(BSTR b) { return QString::fromStdU16String(vexa::com::BstrToUtf16(b)); }

}  // namespace

IZUQAiEngine* ChatEngine() {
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
  // The temporary Bstr lives until the end of the full statement, so the pointer from get() stays
  // valid during the call.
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
  // VARIANT_TRUE is -1, not 1, so the flag is compared with VARIANT_FALSE.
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
  if (!e) return text;
  Bstr in = ToBstr(text);
  // The property takes the address of a BSTR, hence the named copy of the pointer.
  BSTR arg = in.get();
  Bstr out;
  // Unlike EngineMatchWords, a failure here hands back the caller's text unchanged, not an empty
  // string.
  if (e->get_SwitchYouMe(&arg, out.out()) != S_OK) return text;
  return FromBstr(out.get());
}
