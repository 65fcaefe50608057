// The espeak-ng backend of the speech layer. espeak-ng keeps one engine per
// process and is not reentrant, so every call into it holds one lock; lines
// are synthesized whole into a buffer, with a phoneme event at the sample
// position of each phoneme.
#include <espeak-ng/speak_lib.h>

#include <QHash>

#include <cstring>
#include <mutex>

#include "qt/clock.h"
#include "qt/speech.h"

namespace vexa::qt {
namespace {

// The static is built on first use, which C++ guarantees to happen once even when threads race for
// it. The mutex is not recursive: ListLanguageVoices, Modes and Synthesize each take it
// themselves, so none of them may be called by code that already holds it.
std::mutex& EspeakLock() {
  static std::mutex lock;
  return lock;
}

// Under the lock.
int SampleRate() {
  // espeak_Initialize answers the sample rate in Hz, or a negative value on failure. The static
  // keeps whichever came first, so a failed start is not tried again in this process and callers
  // must test for a rate of 0 or below. Without the phoneme flag OnSynth would get no phoneme
  // events, and without the other flag espeak-ng would end the program when its data is absent.
  static const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr,
                                            espeakINITIALIZE_PHONEME_EVENTS | espeakINITIALIZE_DONT_EXIT);
  return rate;
}

// Passed through espeak-ng as user data. Both pointers refer to objects in Synthesize's frame,
// which works because synchronous mode runs the callback before that call is over.
struct Collect {
  SpeechAudio* audio;
  const std::function<bool()>* cancelled;
};

int OnSynth(short* wav, int count, espeak_EVENT* events) {
  // Every event carries the user data, the closing one included, so the first entry is enough to
  // find the Collect.
  auto* c = events ? static_cast<Collect*>(events->user_data) : nullptr;
  if (!c) return 0;
  // The count is in 16-bit samples, not bytes: 100 samples append 200 bytes.
  if (wav && count > 0) c->audio->samples.append(reinterpret_cast<const char*>(wav), count * int(sizeof(short)));
  for (espeak_EVENT* e = events; e->type != espeakEVENT_LIST_TERMINATED; ++e) {
    if (e->type != espeakEVENT_PHONEME) continue;
    char name[9] = {};
    // The id holds up to 8 bytes and need not end in a zero; the ninth byte of the array supplies
    // it.
    std::memcpy(name, e->id.string, 8);
    const int viseme = VisemeOfPhoneme(name);
    QList<SpeechPhone>& phones = c->audio->phones;
    // A repeated mouth position is one longer phone.
    if (!phones.isEmpty() && phones.last().viseme == viseme) continue;
    // Only the start is stored, so a phone lasts until the next entry: visemes 19, 19, 4 leave two
    // entries, the first at the position of the first 19.
    phones.push_back({e->audio_position, viseme});
  }
  // A nonzero answer makes espeak-ng stop the synthesis, so cancelling takes effect between two
  // chunks of audio.
  return (*c->cancelled)() ? 1 : 0;
}

struct Variant {
  const char* name;
  const char* variant;
  VoiceGender gender;
};

// The older control's modes: American English in espeak-ng's variants.
const Variant kModes[] = {
    {"Adult Female #1", "f3", VoiceGender::Female},      {"Adult Female #2", "f2", VoiceGender::Female},
    {"Adult Female #3", "f4", VoiceGender::Female},      {"Adult Female #4", "f5", VoiceGender::Female},
    {"Adult Female #5", "f1", VoiceGender::Female},      {"Adult Female #6", "Annie", VoiceGender::Female},
    {"Adult Female #7", "belinda", VoiceGender::Female}, {"Adult Female #8", "linda", VoiceGender::Female},
    {"Adult Male #1", "m3", VoiceGender::Male},          {"Adult Male #2", "m1", VoiceGender::Male},
    {"Adult Male #3", "m2", VoiceGender::Male},          {"Adult Male #4", "m4", VoiceGender::Male},
    {"Adult Male #5", "m5", VoiceGender::Male},          {"Adult Male #6", "m6", VoiceGender::Male},
    {"Adult Male #7", "m7", VoiceGender::Male},          {"Adult Male #8", "m8", VoiceGender::Male},
};

struct LanguageVoice {
  QString name;
  QByteArray language;
};

// Takes the lock itself and copies the strings out, so the result stays usable after espeak-ng
// changes its own list. An engine that does not start gives an empty list.
QList<LanguageVoice> ListLanguageVoices() {
  std::lock_guard<std::mutex> lock(EspeakLock());
  QList<LanguageVoice> out;
  if (SampleRate() <= 0) return out;
  for (const espeak_VOICE** v = espeak_ListVoices(nullptr); v && *v; ++v) {
    if (!(*v)->name || !(*v)->identifier || !(*v)->languages) continue;
    // mbrola voices need databases that espeak-ng does not install.
    if (QByteArray((*v)->identifier).startsWith("mb/")) continue;
    // A voice may list several languages, each with its own priority byte; reading up to the first
    // zero takes the first of them.
    const QByteArray language((*v)->languages + 1);  // after the priority byte
    if (language.isEmpty()) continue;
    out.push_back({QString::fromUtf8((*v)->name).replace(QLatin1Char('_'), QLatin1Char(' ')), language});
  }
  return out;
}

}  // namespace

QList<SpeechVoiceInfo> EspeakSpeechBackend::Modes() {
  static const QList<SpeechVoiceInfo> modes = [] {
    QList<SpeechVoiceInfo> out;
    {
      // The lock covers only the start of the engine; the list below is built from constants.
      std::lock_guard<std::mutex> lock(EspeakLock());
      if (SampleRate() <= 0) return out;
    }
    // The part after the plus sign names a variant laid over the language, as in "en-us+f3" for
    // the first mode.
    for (const Variant& v : kModes)
      out.push_back({QString::fromLatin1(v.name), QByteArray("en-us+") + v.variant, v.gender, QStringLiteral("en-us")});
    return out;
  }();
  return modes;
}

// The list is built once and kept, an empty one too. The lock is left to ListLanguageVoices.
QList<SpeechVoiceInfo> EspeakSpeechBackend::Voices() {
  static const QList<SpeechVoiceInfo> voices = [] {
    QList<SpeechVoiceInfo> english, others;
    for (const LanguageVoice& v : ListLanguageVoices()) {
      const QString language = QString::fromLatin1(v.language);
      if (v.language.startsWith("en")) {
        // American English leads, then the other English voices in order.
        const bool us = v.language == "en-us";
        QList<SpeechVoiceInfo> pair = {
            {v.name + QStringLiteral(" Female"), v.language + "+f3", VoiceGender::Female, language},
            {v.name + QStringLiteral(" Male"), v.language, VoiceGender::Male, language}};
        // Prepending puts the pair first wherever it turns up: en-gb, en-us, en-029 come out as
        // en-us, en-gb, en-029.
        if (us)
          english = pair + english;
        else
          english += pair;
      } else {
        others.push_back({v.name, v.language, VoiceGender::Male, language});
      }
    }
    return english + others;
  }();
  return voices;
}

bool EspeakSpeechBackend::SynthesizeOnWorker() const { return VirtualClock::Current() == nullptr; }

// Every early return leaves ok unset, though the sample rate and part of the samples may be filled
// in already, so ok decides whether the audio counts.
SpeechAudio EspeakSpeechBackend::Synthesize(const QString& text, const QByteArray& engineName,
                                            const std::function<bool()>& cancelled) {
  SpeechAudio audio;
  std::lock_guard<std::mutex> lock(EspeakLock());
  const int rate = SampleRate();
  if (rate <= 0) return audio;
  audio.sampleRate = rate;
  // The voice is state of the one engine and would carry over from the line before, so it is set
  // on every call.
  if (engineName.isEmpty() || espeak_SetVoiceByName(engineName.constData()) != EE_OK) espeak_SetVoiceByName("en-us");
  espeak_SetSynthCallback(OnSynth);
  Collect collect{&audio, &cancelled};
  const QByteArray utf8 = text.toUtf8();
  // The size is in bytes and includes the closing zero of the UTF-8 text.
  if (espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                   &collect) != EE_OK)
    return audio;
  espeak_Synchronize();
  // A synthesis stopped by the callback need not report an error, so the cancellation is asked for
  // again before the audio is marked as complete.
  if (cancelled()) return audio;
  audio.ok = true;
  // Two bytes make a sample: 44100 bytes at 22050 Hz are 22050 samples, or 1000 ms. The product is
  // 64-bit because at that rate 32 bits would overflow after about 97 seconds.
  audio.lengthMs = int(qint64(audio.samples.size() / 2) * 1000 / rate);
  return audio;
}

// Looks for the whole name first, then for ever shorter beginnings of it, and last falls back on
// the first character. Case matters: "s" is 15 but "S" is 16.
int VisemeOfPhoneme(const char* name) {
  static const QHash<QByteArray, int> table = {
      {"a", 1},  {"a#", 1}, {"@", 1},   {"@2", 1},  {"@5", 1}, {"@L", 14}, {"V", 1},   {"&", 1},    {"A:", 2},
      {"A", 2},  {"aa", 2}, {"A@", 2},  {"A#", 2},  {"0", 3},  {"O:", 3},  {"O", 3},   {"O@", 3},   {"E", 4},
      {"e", 4},  {"eI", 4}, {"e@", 4},  {"U", 4},   {"3:", 5}, {"3", 5},   {"i", 6},   {"i:", 6},   {"I", 6},
      {"I2", 6}, {"I#", 6}, {"i@", 6},  {"i@3", 6}, {"j", 6},  {"y", 6},   {"w", 7},   {"u:", 7},   {"u", 7},
      {"U@", 7}, {"oU", 8}, {"o", 8},   {"o@", 8},  {"aU", 9}, {"OI", 10}, {"aI", 11}, {"aI@", 11}, {"aI3", 11},
      {"h", 12}, {"x", 12}, {"r", 13},  {"r-", 13}, {"R", 13}, {"l", 14},  {"L", 14},  {"s", 15},   {"z", 15},
      {"S", 16}, {"Z", 16}, {"tS", 16}, {"dZ", 16}, {"T", 17}, {"D", 17},  {"f", 18},  {"v", 18},   {"t", 19},
      {"d", 19}, {"n", 19}, {"t#", 19}, {"?", 19},  {"k", 20}, {"g", 20},  {"N", 20},  {"p", 21},   {"b", 21},
      {"m", 21},
  };
  if (!name || !*name || *name == '_') return 0;
  QByteArray n(name);
  // Stress and length marks are not part of the mouth.
  while (!n.isEmpty() && (n[0] == '\'' || n[0] == ',' || n[0] == '%' || n[0] == '=')) n.remove(0, 1);
  if (n.isEmpty()) return 0;
  if (auto it = table.find(n); it != table.end()) return *it;
  // The longest beginning must win: "dZ;" has to find "dZ" (16) before "d" (19).
  for (qsizetype len = n.size() - 1; len > 0; --len)
    if (auto it = table.find(n.left(len)); it != table.end()) return *it;
  return VisemeOfLetter(QChar::fromLatin1(n[0]));
}

}  // namespace vexa::qt
