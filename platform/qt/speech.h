// Speech as the program drives it: a voice object with a list of voice
// tokens, asynchronous Speak with purge, WaitUntilDone and Viseme events
// (the newer speech interface), and a speech control with numbered voice
// modes, Speak, Select, an is-speaking state, mouth-shape events and an
// end-of-speech event (the older one). Both speak through a SpeechBackend:
// espeak-ng in the program, synthesizing on a worker thread; a scripted
// backend in tests. Playback goes through Qt Multimedia; with no audio
// device a line is paced by the program's clock for its length, so waits
// keep their meaning. Events are delivered on the UI thread, from the
// program's timers, at the audio time of each phone. UI thread only.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "qt/timer.h"

namespace vexa::qt {

// ---- Backends ------------------------------------------------------------

enum class VoiceGender { Male, Female };

struct SpeechVoiceInfo {
  QString name;           // what the voice lists show
  QByteArray engineName;  // what the backend speaks with ("en-us+f3")
  VoiceGender gender = VoiceGender::Male;
  QString language{};  // "en-us"
};

// One phone of a synthesized line: where it starts (milliseconds from the
// line's start) and its mouth position, as a viseme 0 to 21 (0 silence,
// 21 p/b/m; the newer interface's numbering).
struct SpeechPhone {
  int startMs = 0;
  int viseme = 0;
};

struct SpeechAudio {
  bool ok = false;     // false: nothing could be synthesized
  QByteArray samples;  // 16-bit signed mono; empty: the line plays silently
  int sampleRate = 0;
  int lengthMs = 0;
  QList<SpeechPhone> phones;  // in time order
};

class SpeechBackend {
 public:
  virtual ~SpeechBackend() = default;
  // The newer interface's voices, and the older control's modes, in order.
  virtual QList<SpeechVoiceInfo> Voices() = 0;
  virtual QList<SpeechVoiceInfo> Modes() = 0;
  // Synthesizes a line. When SynthesizeOnWorker() is true this runs on the
  // speech worker thread and `cancelled` may turn true meanwhile (the line
  // was purged): the backend may then stop early.
  virtual SpeechAudio Synthesize(const QString& text, const QByteArray& engineName,
                                 const std::function<bool()>& cancelled) = 0;
  virtual bool SynthesizeOnWorker() const { return false; }
};

// espeak-ng: the newer interface's voices are espeak-ng's language voices
// (the English ones first, each as a female and a male voice), the older
// control's modes sixteen American English variants named "Adult Female #1"
// to "#8" and "Adult Male #1" to "#8".
class EspeakSpeechBackend : public SpeechBackend {
 public:
  QList<SpeechVoiceInfo> Voices() override;
  QList<SpeechVoiceInfo> Modes() override;
  SpeechAudio Synthesize(const QString& text, const QByteArray& engineName,
                         const std::function<bool()>& cancelled) override;
  // On the worker, except while a VirtualClock runs (tests): synthesis then
  // takes no program time.
  bool SynthesizeOnWorker() const override;
};

// The viseme (0 to 21) of an espeak-ng phoneme name ("aI", "tS", "_:").
int VisemeOfPhoneme(const char* name);
// The viseme of a letter, for speakers that have no phonemes.
int VisemeOfLetter(QChar letter);

// The backend every voice and control speaks through (espeak-ng unless a
// test installed another). Not owned; nullptr goes back to espeak-ng.
// Returns the previous one (nullptr for espeak-ng).
SpeechBackend& Speech();
SpeechBackend* SetSpeechBackend(SpeechBackend* backend);

// A backend for tests, installed while it exists: the voices and modes it
// is given (at first a female and a male voice, and the modes "Adult Female
// #1" and "Adult Male #1"), and lines that
// take `msPerChar` milliseconds a character (or what `lengthOf` says), one
// phone per character, with no samples (so they play silently on the
// program's clock). `onSpeak` runs when a line is synthesized, inside the
// Speak call unless `onWorker` sends synthesis to the worker thread (then
// `onSpeak` and the records run there); `fail` makes synthesis fail.
class ScriptedSpeechBackend : public SpeechBackend {
 public:
  ScriptedSpeechBackend();
  ~ScriptedSpeechBackend() override;

  QList<SpeechVoiceInfo> voices;
  QList<SpeechVoiceInfo> modes;
  int msPerChar = 50;
  std::function<int(const QString& text)> lengthOf;
  std::function<void(const QString& text, const QByteArray& engineName)> onSpeak;
  bool fail = false;
  bool onWorker = false;   // synthesize on the speech worker thread
  QStringList spoken;      // every line synthesized
  QList<QByteArray> used;  // its engine name

  QList<SpeechVoiceInfo> Voices() override { return voices; }
  QList<SpeechVoiceInfo> Modes() override { return modes; }
  SpeechAudio Synthesize(const QString& text, const QByteArray& engineName,
                         const std::function<bool()>& cancelled) override;
  bool SynthesizeOnWorker() const override { return onWorker; }

 private:
  SpeechBackend* previous_;
};

// ---- Playback ----------------------------------------------------------------

// A wave format: rate, bits per sample (8 or 16), channels (1 or 2).
struct SpeechWaveFormat {
  int rate = 22050;
  int bits = 16;
  int channels = 1;
  int BytesPerSecond() const { return rate * bits / 8 * channels; }
};

// Where the listener is in a line, in milliseconds, while a sink plays it:
// the sink's processed position less the sound it holds unplayed, never
// before the start nor ahead of the clock since playback was asked for.
qint64 SpeechPlayedMs(qint64 clockMs, qint64 processedUs, qint64 unplayedBytes, int bytesPerSecond);

// The wave format of a stream format type of the newer interface: 4 + 4 x
// the rate's place among 8, 11.025, 12, 16, 22.05, 24, 32, 44.1 and 48 kHz
// + 2 for 16 bits + 1 for stereo (17: 16 kHz 8-bit stereo; 22: 22.05 kHz
// 16-bit mono; 39: 48 kHz 16-bit stereo). Throws std::invalid_argument for
// a type outside 4 to 39.
SpeechWaveFormat WaveFormatOfType(int type);

// 16-bit mono samples at `rate` resampled (linearly) into `format`; 8-bit
// samples are unsigned, stereo repeats each sample on both sides.
QByteArray ConvertSamples(const QByteArray& mono16, int rate, const SpeechWaveFormat& format);

// The queue of lines one voice or control speaks, one after the other.
class SpeechOutput : public QObject {
  Q_OBJECT
 public:
  explicit SpeechOutput(QObject* parent = nullptr);
  ~SpeechOutput() override;

  // Queues a line; it is synthesized now (or on the worker) and played once
  // the lines before it have ended. Returns the line's number.
  int Enqueue(const QString& text, const QByteArray& engineName, const SpeechWaveFormat& format);
  // Drops every queued and playing line; no further event of theirs comes.
  // True when something was dropped.
  bool Purge();
  // A line is queued or playing.
  bool Busy() const { return !queue_.empty(); }
  void Pause();
  void Resume();
  bool Paused() const { return paused_; }

 signals:
  // A phone starts: the line's number, its byte position in the line's wave
  // format, its length in ms, its viseme and the next phone's.
  void PhoneStarted(int line, qint64 bytePosition, int durationMs, int viseme, int nextViseme);
  // A line has played to its end (a purged line does not end).
  void LineEnded(int line);

 private:
  struct Line;
  void Tick();
  bool StartHead();
  void StopPlayback();
  std::vector<std::unique_ptr<Line>> queue_;
  int nextNumber_ = 1;
  bool paused_ = false;
  Timer tick_{10, false, this};
};

// ---- The newer interface: voice tokens and the voice object -----------------

class SpeechVoiceToken {
 public:
  SpeechVoiceToken() = default;
  explicit SpeechVoiceToken(const SpeechVoiceInfo& info);
  // The token's identifier; no token's identifier occurs inside another's.
  QString Id() const { return id_; }
  QString GetDescription() const { return info_.name; }
  // "Gender" ("Female"/"Male"), "Language", "Name", "Vendor", "Age";
  // names ignore letter case; empty for an unknown one.
  QString GetAttribute(const QString& name) const;
  const SpeechVoiceInfo& Info() const { return info_; }
  bool IsNull() const { return id_.isEmpty(); }

 private:
  SpeechVoiceInfo info_;
  QString id_;
};

class SpeechVoiceTokens {
 public:
  explicit SpeechVoiceTokens(QList<SpeechVoiceToken> tokens) : tokens_(std::move(tokens)) {}
  int Count() const { return int(tokens_.size()); }
  // Throws std::out_of_range outside 0 to Count() - 1.
  const SpeechVoiceToken& Item(int index) const;

 private:
  QList<SpeechVoiceToken> tokens_;
};

// The voice's audio output stream: a format type that takes effect when the
// stream is assigned to the voice again.
struct SpeechAudioStream {
  struct {
    int Type = 22;
  } Format;
};

class SpeechVoice : public QObject {
  Q_OBJECT
 public:
  static constexpr int kAsync = 1;
  static constexpr int kPurgeBeforeSpeak = 2;

  explicit SpeechVoice(QObject* parent = nullptr);
  ~SpeechVoice() override;

  // The installed voices that have every attribute of `required` ("gender =
  // female; language = en-us": pairs split by ";", names and values without
  // regard to case), those with more of `optional` first, else in order.
  SpeechVoiceTokens GetVoices(const QString& required = {}, const QString& optional = {}) const;
  // The voice speaking the next lines (the first installed one until set).
  SpeechVoiceToken Voice() const;
  void SetVoice(const SpeechVoiceToken& token);
  SpeechAudioStream& AudioOutputStream() { return stream_; }
  // Takes the stream's format for the next lines. Throws
  // std::invalid_argument for an unknown format type.
  void SetAudioOutputStream(const SpeechAudioStream& stream);
  SpeechWaveFormat OutputFormat() const { return format_; }

  // Speaks `text` (kAsync: returns at once; else waits, handling events,
  // until it has been said); kPurgeBeforeSpeak first drops what the voice
  // still says. An empty text only purges. Returns the line's stream number
  // (0 when nothing was queued).
  int Speak(const QString& text, int flags = 0);
  // True when the voice has nothing left to say; waits up to `ms` for it,
  // handling events (negative: without limit).
  bool WaitUntilDone(int ms);
  void Pause();
  void Resume();

 signals:
  // The newer interface's Viseme event.
  void Viseme(int streamNumber, qint64 streamPosition, int duration, int nextVisemeId, int feature,
              int currentVisemeId);
  void EndStream(int streamNumber);

 private:
  SpeechOutput output_;
  SpeechVoiceToken voice_;
  SpeechAudioStream stream_;
  SpeechWaveFormat format_;
};

// ---- The older interface: the speech control with voice modes ---------------

class SpeechControl : public QObject {
  Q_OBJECT
 public:
  explicit SpeechControl(QObject* parent = nullptr);
  ~SpeechControl() override;

  int CountEngines() const;
  // Name of mode `n`, 1-based; throws std::out_of_range outside the list.
  QString ModeName(int n) const;
  // Selects mode `n` for the next lines; throws std::out_of_range outside
  // the list.
  void Select(int n);
  int CurrMode() const { return mode_; }
  // Queues `text` and returns at once.
  void Speak(const QString& text);
  // Stops speaking and drops what is queued.
  void AudioReset();
  void AudioPause();
  void AudioResume();
  // 1 while speaking (or paused in a line), else 0.
  int Speaking() const { return output_.Busy() ? 1 : 0; }

  // The mouth of a viseme as the older interface describes it, on its 0 to
  // 255 scales: {MouthHeight, MouthWidth, MouthUpturn, JawOpen,
  // TeethUpperVisible, TeethLowerVisible, TonguePosn, LipTension}.
  static std::array<int, 8> MouthOfViseme(int viseme);

 signals:
  // One mouth position: the two unused leading arguments, the phoneme and
  // the engine's phoneme, hints, and the eight values of MouthOfViseme.
  void MouthChange(int hi, int lo, int phoneme, int enginePhoneme, int hints, int mouthHeight, int mouthWidth,
                   int mouthUpturn, int jawOpen, int teethUpperVisible, int teethLowerVisible, int tonguePosn,
                   int lipTension);
  // The control has stopped speaking: at the end of every line (a line
  // dropped by a reset does not end).
  void AudioStop(int hi, int lo);

 private:
  SpeechOutput output_;
  int mode_ = 0;
};

}  // namespace vexa::qt
