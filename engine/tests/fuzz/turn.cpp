// A whole turn over hostile personality and settings texts, as a host drives
// the engine object: the texts handed in through the interface, then messages
// delivered. The input is cut at "\n@@\n" into settings, memory, related
// words, word weights, emotion chip, part-of-speech list, three trivial-word
// lists, then one message per further piece.
#include <string_view>
#include <vector>

#include "base/com/com.h"
#include "engine_fuzz.h"
#include "server/module.h"
#include "zuqai.h"

namespace {

BSTR Make(std::string_view cp1252) { return vexa::com::BstrFromCp1252(cp1252); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zuq;
  fuzzing::WorkFolder();
  ResetEngineState();
  const std::string all = fuzzing::Bytes(data, size);
  std::vector<std::string> parts;
  for (std::size_t start = 0;;) {
    const std::size_t at = all.find("\n@@\n", start);
    parts.push_back(all.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 4;
  }
  parts.resize(std::max<std::size_t>(parts.size(), 10));

  static IZUQAiEngine* engine = [] {
    IClassFactory* factory = nullptr;
    IZUQAiEngine* e = nullptr;
    if (DllGetClassObject(CLSID_ZUQAiEngine, IID_IClassFactory, reinterpret_cast<void**>(&factory)) != S_OK) abort();
    if (factory->CreateInstance(nullptr, IID_IZUQAiEngine, reinterpret_cast<void**>(&e)) != S_OK) abort();
    factory->Release();
    return e;
  }();

  auto call = [&](auto member, const std::string& text) {
    BSTR b = Make(text);
    (engine->*member)(&b);
    SysFreeString(b);
  };
  call(&IZUQAiEngine::LoadZUQSettings, parts[0]);
  call(&IZUQAiEngine::LoadZUQMemory, parts[1]);
  call(&IZUQAiEngine::LoadMatchWords, parts[2]);
  call(&IZUQAiEngine::LoadWordWeightWords, parts[3]);
  call(&IZUQAiEngine::LoadEmotionChip, parts[4]);
  call(&IZUQAiEngine::LoadMOBYDictionary, parts[5]);
  call(&IZUQAiEngine::SetTrivialsLevel1, parts[6]);
  call(&IZUQAiEngine::SetTrivialsLevel2, parts[7]);
  call(&IZUQAiEngine::SetTrivialsLevel3, parts[8]);
  engine->put_WordWeighsEnabled(VARIANT_TRUE);
  engine->put_ECEnabled(VARIANT_TRUE);
  engine->put_RelatedEnabled(VARIANT_TRUE);
  engine->put_OnTopicEnabled(VARIANT_TRUE);
  engine->put_LearningEnabled(VARIANT_TRUE);

  std::vector<std::string> messages(parts.begin() + 9, parts.end());
  if (messages.empty() || (messages.size() == 1 && messages[0].empty())) messages = {fuzzing::kMessage};
  if (messages.size() > 4) messages.resize(4);
  for (const std::string& m : messages) {
    call(&IZUQAiEngine::DeliverMessage, m);
    BSTR out = nullptr;
    engine->get_OutMessage(&out);
    SysFreeString(out);
    call(&IZUQAiEngine::DeliveMessageNiall, m);
    BSTR in = Make(m);
    out = nullptr;
    engine->get_SwitchYouMe(&in, &out);
    SysFreeString(in);
    SysFreeString(out);
  }
  // The weight tables count every group in every statement, a job the host
  // runs with a progress display: only small memories here.
  if (parts[1].size() < 65536)
    for (int t = 0; t < 4; ++t) engine->ProcessNLGWeights(t);
  return 0;
}
