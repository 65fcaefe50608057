/*
 * Lists the espeak-ng voices and speaks text with them, holding the caller until the speech ends
 * or is stopped. Listing and synthesis both go through SampleRate, which starts the engine on
 * first need. Synthesis gathers all samples in memory through a callback before playback feeds
 * them to the default audio output. A replacement speak function, when set, takes over both steps,
 * and either way a shared count tells whether speech is under way.
 */
#include "speech/EspeakVoices.h"

#include <espeak-ng/speak_lib.h>

#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

#include "qt/events.h"

namespace {

// espeak-ng keeps one global engine per process; every call comes from the
// user-interface thread.
int SampleRate() {
  // The static starts the engine once and remembers the outcome, failure included: with a rate of
  // zero or less, listing and synthesis give nothing and no second start is tried.
  static const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 200, nullptr, 0);
  return rate;
}

// A count rather than a flag, so that nested speech stays marked until the outermost call ends.
int g_speaking = 0;
SpeakFunction g_speakFunction;

int CollectSamples(short* wav, int count, espeak_EVENT* events) {
  if (wav && count > 0 && events && events->user_data) {
    auto* out = static_cast<QByteArray*>(events->user_data);
    out->append(reinterpret_cast<const char*>(wav), count * int(sizeof(short)));
  }
  // Zero lets the synthesis go on; 1 would abort it.
  return 0;
}

QList<const espeak_VOICE*> ListVoices(const char* language) {
  QList<const espeak_VOICE*> out;
  if (SampleRate() <= 0) return out;
  const espeak_VOICE** voices = nullptr;
  if (language) {
    espeak_VOICE wanted{};
    wanted.languages = language;
    voices = espeak_ListVoices(&wanted);
  } else {
    voices = espeak_ListVoices(nullptr);
  }
  for (; voices && *voices; ++voices) out.push_back(*voices);
  return out;
}

}  // namespace

QList<EspeakVoice> EspeakVoiceModes() {
  QList<EspeakVoice> out;
  int female = 0, male = 0;
  for (const espeak_VOICE* v : ListVoices("variant")) {
    if (!v->identifier) continue;
    QByteArray id(v->identifier);
    int slash = id.lastIndexOf('/');
    // An identifier such as "!v/f2" leaves "f2", which gives the voice "en+f2".
    QByteArray variant = slash >= 0 ? id.mid(slash + 1) : id;
    // Gender 2 is female; any other value, unspecified included, is numbered as male.
    const bool isFemale = v->gender == 2;
    QString description = isFemale ? QStringLiteral("Adult Female #%1").arg(++female)
                                   : QStringLiteral("Adult Male #%1").arg(++male);
    out.push_back({description, "en+" + variant});
  }
  return out;
}

QList<EspeakVoice> EspeakLanguageVoices() {
  QList<EspeakVoice> out;
  for (const espeak_VOICE* v : ListVoices(nullptr)) {
    if (!v->name || !v->identifier) continue;
    QByteArray id(v->identifier);
    // mbrola voices need databases that are not installed with espeak-ng.
    if (id.startsWith("mb/")) continue;
    const char* lang = v->languages ? v->languages + 1 : "";  // after the priority byte
    out.push_back({QString::fromUtf8(v->name), QByteArray(lang).isEmpty() ? QByteArray(v->name) : QByteArray(lang)});
  }
  return out;
}

QByteArray EspeakSynthesize(const QString& text, const QByteArray& voice, int* rate) {
  QByteArray samples;
  const int sampleRate = SampleRate();
  if (rate) *rate = sampleRate;
  if (sampleRate <= 0 || text.trimmed().isEmpty()) return samples;
  espeak_SetSynthCallback(CollectSamples);
  if (voice.isEmpty() || espeak_SetVoiceByName(voice.constData()) != EE_OK)
    espeak_SetVoiceByName("en");
  const QByteArray utf8 = text.toUtf8();
  // The size counts the closing zero byte, and &samples reaches CollectSamples as user_data.
  espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8,
               nullptr, &samples);
  espeak_Synchronize();
  return samples;
}

SpeakFunction SetSpeakFunction(SpeakFunction speak) {
  SpeakFunction before = std::move(g_speakFunction);
  g_speakFunction = std::move(speak);
  return before;
}

bool EspeakSpeakAndWait(const QString& text, const QByteArray& voice,
                        const std::function<bool()>& stop) {
  if (g_speakFunction) {
    ++g_speaking;
    // Lowers the count on every way out, an exception included.
    struct Done {
      ~Done() { --g_speaking; }
    } done;
    return g_speakFunction(text, voice, stop);
  }
  int rate = 0;
  QByteArray samples = EspeakSynthesize(text, voice, &rate);
  if (samples.isEmpty() || rate <= 0) return false;
  // Two bytes a sample: 44100 bytes at 22050 Hz are 22050 samples, so 1000 ms. The qint64 keeps
  // the product from overflowing.
  const int durationMs = int(qint64(samples.size() / 2) * 1000 / rate);
  ++g_speaking;
  struct Done {
    ~Done() { --g_speaking; }
  } done;
  auto stopped = [&] { return stop && stop(); };

  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  QAudioFormat format;
  format.setSampleRate(rate);
  format.setChannelCount(1);
  format.setSampleFormat(QAudioFormat::Int16);
  if (device.isNull() || !device.isFormatSupported(format)) {
    // No audio device: the speech still takes its time.
    vexa::qt::WaitUntil(stopped, durationMs);
    return true;
  }
  // The buffer reads samples in place, so both must outlive the sink, which is declared last and
  // destroyed first.
  QBuffer buffer(&samples);
  buffer.open(QIODevice::ReadOnly);
  QAudioSink sink(device, format);
  sink.start(&buffer);
  // The sink leaves ActiveState when the buffer runs out; the two extra seconds bound the wait if
  // it does not.
  vexa::qt::WaitUntil([&] { return stopped() || sink.state() != QAudio::ActiveState; },
                      durationMs + 2000);
  sink.stop();
  return true;
}

bool EspeakIsSpeaking() { return g_speaking > 0; }
