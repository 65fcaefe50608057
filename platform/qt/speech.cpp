/*
 * Queues text lines, turns each into samples and timed mouth positions through a backend, and
 * plays them one after another while reporting phones and line ends. SpeechOutput is the core:
 * Enqueue synthesizes at once or hands a job to the worker thread, StartHead begins the front
 * line, and Tick compares the playing position with the phone times and posts events to the event
 * loop. SpeechVoice and SpeechControl each own a SpeechOutput and translate its two signals into
 * their own. The backend pointer and the worker are shared by them all. Apart from the job objects
 * and the worker's queue, state belongs to the UI thread.
 */
#include "qt/speech.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QPointer>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "qt/clock.h"
#include "qt/events.h"
#include "qt/sound.h"

namespace vexa::qt {
namespace {

// Not owned; null stands for the built-in espeak backend that Speech() falls back to.
SpeechBackend* g_backend = nullptr;

// ---- The worker that synthesizes lines off the UI thread -------------------

struct SynthesisJob {
  QString text;
  QByteArray voice;
  SpeechBackend* backend = nullptr;
  // Set from the UI thread and polled during synthesis, hence atomic; it is a request, and the
  // backend decides how soon to react.
  std::atomic<bool> cancelled{false};
  // Also publishes `result`: the UI thread reads that plain member only after it has seen this
  // atomic turn true, so no lock is needed.
  std::atomic<bool> done{false};
  SpeechAudio result;  // written by the worker before `done`
};

// One thread serves the jobs of every output in the order they were added, so a long line of one
// voice delays the lines of another.
class SynthesisWorker {
 public:
  ~SynthesisWorker() {
    {
      // stop_ changes under the mutex so that the thread cannot test its wait condition, miss the
      // change and then sleep through the notification.
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
      for (auto& job : jobs_) job->cancelled = true;
    }
    wake_.notify_all();
    // The thread exists only after a first Add, and joining waits for a synthesis in progress to
    // return.
    if (thread_.joinable()) thread_.join();
  }

  void Add(std::shared_ptr<SynthesisJob> job) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Started on the first job, so a program that synthesizes on the UI thread never gets this
      // thread. The lambda needs the worker to stay at its address.
      if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
      jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
  }

 private:
  void Run() {
    for (;;) {
      std::shared_ptr<SynthesisJob> job;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        // The condition covers spurious wakeups and also jobs added before the thread got here.
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        // Stopping wins over waiting jobs: what is still queued is not synthesized.
        if (stop_) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      // A job cancelled while queued skips synthesis but is still marked done. The mutex is free
      // by now, so Add does not block the UI thread during a long synthesis.
      if (!job->cancelled) {
        // The bare pointer stays valid because the local shared_ptr holds the job even if its line
        // is purged meanwhile.
        SynthesisJob* j = job.get();
        j->result = j->backend->Synthesize(j->text, j->voice, [j] { return j->cancelled.load(); });
      }
      job->done = true;
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<SynthesisJob>> jobs_;
  bool stop_ = false;
  std::thread thread_;
};

SynthesisWorker& Worker() {
  static SynthesisWorker worker;
  return worker;
}

bool HaveAudioOutput() { return !QMediaDevices::audioOutputs().isEmpty(); }

QAudioFormat ToQt(const SpeechWaveFormat& f) {
  QAudioFormat q;
  q.setSampleRate(f.rate);
  q.setChannelCount(f.channels);
  q.setSampleFormat(f.bits == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
  return q;
}

}  // namespace

// ---- Backends ----------------------------------------------------------------

SpeechBackend& Speech() {
  static EspeakSpeechBackend espeak;
  return g_backend ? *g_backend : espeak;
}

SpeechBackend* SetSpeechBackend(SpeechBackend* backend) {
  SpeechBackend* before = g_backend;
  g_backend = backend;
  return before;
}

// Installs itself and remembers the backend it replaced. Nested instances must be destroyed in
// reverse order, or the restored pointer would be the wrong one.
ScriptedSpeechBackend::ScriptedSpeechBackend() : previous_(SetSpeechBackend(this)) {
  voices = {{QStringLiteral("Test Female"), "test+f", VoiceGender::Female, QStringLiteral("en-us")},
            {QStringLiteral("Test Male"), "test+m", VoiceGender::Male, QStringLiteral("en-us")}};
  modes = {{QStringLiteral("Adult Female #1"), "mode+f", VoiceGender::Female, QStringLiteral("en-us")},
           {QStringLiteral("Adult Male #1"), "mode+m", VoiceGender::Male, QStringLiteral("en-us")}};
}
ScriptedSpeechBackend::~ScriptedSpeechBackend() { SetSpeechBackend(previous_); }

SpeechAudio ScriptedSpeechBackend::Synthesize(const QString& text, const QByteArray& engineName,
                                              const std::function<bool()>&) {
  // Recorded before `fail` is looked at, so failed lines appear in the records too.
  spoken << text;
  used << engineName;
  if (onSpeak) onSpeak(text, engineName);
  SpeechAudio audio;
  if (fail) return audio;
  audio.ok = true;
  audio.lengthMs = lengthOf ? lengthOf(text) : int(text.size()) * msPerChar;
  // Guards the division for an empty text and rounds down: 3 characters in 100 ms give a step of
  // 33, so phones at 0, 33 and 66.
  const int step = text.isEmpty() ? 0 : audio.lengthMs / int(text.size());
  for (int i = 0; i < text.size(); ++i) audio.phones.push_back({i * step, VisemeOfLetter(text[i])});
  return audio;
}

// Letter case is ignored. Letters outside a to z get the open vowel 1, while digits, spaces and
// punctuation get silence.
int VisemeOfLetter(QChar letter) {
  switch (letter.toLower().unicode()) {
    case 'a': return 2;
    case 'e': return 4;
    case 'i':
    case 'y': return 6;
    case 'o': return 8;
    case 'u':
    case 'w': return 7;
    case 'h': return 12;
    case 'r': return 13;
    case 'l': return 14;
    case 's':
    case 'z':
    case 'c': return 15;
    case 'j': return 16;
    case 'f':
    case 'v': return 18;
    case 'd':
    case 't':
    case 'n': return 19;
    case 'k':
    case 'g':
    case 'q':
    case 'x': return 20;
    case 'p':
    case 'b':
    case 'm': return 21;
    default: return letter.isLetter() ? 1 : 0;
  }
}

// ---- Formats -------------------------------------------------------------------

SpeechWaveFormat WaveFormatOfType(int type) {
  static const int rates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
  if (type < 4 || type > 39) throw std::invalid_argument("unknown audio format type");
  // Each rate takes four consecutive types. Type 22 gives k = 18: 18 / 4 = 4 picks 22050, 18 % 4 =
  // 2 means 16 bits, and an even k means mono.
  const int k = type - 4;
  SpeechWaveFormat f;
  f.rate = rates[k / 4];
  f.bits = (k % 4) >= 2 ? 16 : 8;
  f.channels = (k % 2) ? 2 : 1;
  return f;
}

// Walks the output samples and blends the two input samples around each one's place in the source.
// Empty input or a rate of zero or less gives an empty array.
QByteArray ConvertSamples(const QByteArray& mono16, int rate, const SpeechWaveFormat& format) {
  const qsizetype in = mono16.size() / 2;
  if (in == 0 || rate <= 0) return {};
  const auto* src = reinterpret_cast<const qint16*>(mono16.constData());
  // Counts samples per channel, rounded down: 100 samples at 22050 become 200 at 44100.
  const qsizetype out = qsizetype(double(in) * format.rate / rate);
  const int bytes = format.bits / 8;
  QByteArray result(out * bytes * format.channels, Qt::Uninitialized);
  char* dst = result.data();
  for (qsizetype i = 0; i < out; ++i) {
    const double at = double(i) * rate / format.rate;
    // Both indexes stop at the last sample, so the tail repeats it instead of reading past the
    // end. Samples 0 and 100 at doubled rate become 0, 50, 100, 100.
    const qsizetype a = qMin<qsizetype>(qsizetype(at), in - 1);
    const qsizetype b = qMin<qsizetype>(a + 1, in - 1);
    const double t = at - double(a);
    const int value = int(std::lround(src[a] * (1 - t) + src[b] * t));
    for (int c = 0; c < format.channels; ++c) {
      // Eight-bit output keeps the high byte and moves zero to 128: -32768 becomes 0 and 32767
      // becomes 255.
      if (bytes == 1) {
        *dst++ = char(quint8((value >> 8) + 128));
      } else {
        // Written low byte first, whatever the byte order of the machine.
        const qint16 v = qint16(value);
        *dst++ = char(v & 0xFF);
        *dst++ = char((v >> 8) & 0xFF);
      }
    }
  }
  return result;
}

// ---- Playback -------------------------------------------------------------------

qint64 SpeechPlayedMs(qint64 clockMs, qint64 processedUs, qint64 unplayedBytes, int bytesPerSecond) {
  // With 500000 us processed and 8820 bytes unplayed at 44100 bytes a second, 500 - 200 = 300 ms
  // have been heard; if the clock stands at 250, the answer is 250.
  qint64 played = processedUs / 1000;
  if (unplayedBytes > 0 && bytesPerSecond > 0) played -= unplayedBytes * 1000 / bytesPerSecond;
  // The upper bound is raised to at least 0 because clamp requires its bounds in order.
  return std::clamp<qint64>(played, 0, std::max<qint64>(clockMs, 0));
}

// One queued line. It goes from waiting for synthesis to ready, started and ending, and is then
// erased; the time fields mean nothing before `started`.
struct SpeechOutput::Line {
  int number = 0;
  SpeechWaveFormat format;
  std::shared_ptr<SynthesisJob> job;  // on the worker until done
  SpeechAudio audio;
  bool ready = false;
  bool started = false;
  bool ending = false;  // its end is on the way to the handlers
  qint64 startMs = 0;
  // -1 while running; during a pause, the clock time at which it began.
  qint64 pausedAtMs = -1;
  // Sum of the finished pauses; the current one is added on Resume.
  qint64 pausedMs = 0;
  int nextPhone = 0;
  // The sink reads from the buffer and the buffer from this array. Members are destroyed in
  // reverse order, so the declaration order pcm, buffer, sink must stay.
  QByteArray pcm;
  std::unique_ptr<QBuffer> buffer;
  std::unique_ptr<QAudioSink> sink;

  SpeechWaveFormat played;  // the format the sink plays
  // Started at 1000 and paused at 1400, this stays at 400. Resumed at 2000, pausedMs becomes 600,
  // and at 2100 the result is 500.
  qint64 ClockElapsed() const { return (pausedAtMs >= 0 ? pausedAtMs : NowMs()) - startMs - pausedMs; }
  // How far the listener is in the line. With a sink playing, its own
  // position: it starts some time after playback was asked for and holds
  // sound it has not played yet, so the clock alone would run the mouths
  // ahead of the voice by the output latency.
  qint64 Elapsed() const {
    const qint64 clock = ClockElapsed();
    // An idle or stopped sink gives no moving position, so the clock takes over and can carry the
    // line to its end.
    if (!sink || (sink->state() != QAudio::ActiveState && sink->state() != QAudio::SuspendedState)) return clock;
    // A sink that stops moving must not hold the line for ever.
    if (clock >= audio.lengthMs + 1500) return clock;
    // Buffer size less free bytes is the sound handed to the sink but not yet played. It is
    // counted in the sink's format, which may differ from the line's.
    return SpeechPlayedMs(clock, sink->processedUSecs(), qint64(sink->bufferSize()) - sink->bytesFree(),
                          played.BytesPerSecond());
  }
  ~Line() {
    // Still set only if StartHead has not collected the result; this lets the worker skip or
    // shorten synthesis nobody will hear.
    if (job) job->cancelled = true;
    if (sink) sink->stop();
  }
};

SpeechOutput::SpeechOutput(QObject* parent) : QObject(parent) {
  connect(&tick_, &Timer::Tick, this, &SpeechOutput::Tick);
}

SpeechOutput::~SpeechOutput() = default;

// Numbers rise by one and are not reused, which lets queued events recognise their own line after
// a purge.
int SpeechOutput::Enqueue(const QString& text, const QByteArray& engineName, const SpeechWaveFormat& format) {
  auto line = std::make_unique<Line>();
  line->number = nextNumber_++;
  line->format = format;
  SpeechBackend& backend = Speech();
  if (backend.SynthesizeOnWorker()) {
    line->job = std::make_shared<SynthesisJob>();
    line->job->text = text;
    line->job->voice = engineName;
    // Kept as a bare pointer, so the backend has to outlive the jobs given to it.
    line->job->backend = &backend;
    Worker().Add(line->job);
  } else {
    line->audio = backend.Synthesize(text, engineName, [] { return false; });
    line->ready = true;
  }
  const int number = line->number;
  queue_.push_back(std::move(line));
  // Later lines are started by the end event of the line before. If this one is still on the
  // worker, StartHead does nothing yet and Tick tries again.
  if (queue_.size() == 1) StartHead();
  tick_.SetEnabled(true);
  return number;
}

// Destroying the lines stops the sink and cancels pending jobs. The pause state is left alone, so
// a line queued after a purge made during a pause starts out paused.
bool SpeechOutput::Purge() {
  const bool any = !queue_.empty();
  queue_.clear();  // their pending events find no line of theirs any more
  tick_.SetEnabled(false);
  return any;
}

void SpeechOutput::Pause() {
  if (paused_) return;
  paused_ = true;
  // A head that has not started needs nothing here: StartHead looks at paused_ itself.
  if (!queue_.empty() && queue_.front()->started) {
    Line& l = *queue_.front();
    l.pausedAtMs = NowMs();
    if (l.sink) l.sink->suspend();
  }
}

void SpeechOutput::Resume() {
  if (!paused_) return;
  paused_ = false;
  if (!queue_.empty() && queue_.front()->started) {
    Line& l = *queue_.front();
    if (l.pausedAtMs >= 0) l.pausedMs += NowMs() - l.pausedAtMs;
    l.pausedAtMs = -1;
    if (l.sink) l.sink->resume();
  }
}

// Returns false only while the worker still has the line; a started line returns true with no
// further effect, so Tick can call it every time. The queue must not be empty.
bool SpeechOutput::StartHead() {
  Line& l = *queue_.front();
  if (l.started) return true;
  if (!l.ready) {
    if (!l.job->done) return false;
    l.audio = std::move(l.job->result);
    l.job.reset();
    l.ready = true;
  }
  l.started = true;
  l.startMs = NowMs();
  // A line that becomes ready during a pause starts with its clock held at 0 until Resume.
  if (paused_) l.pausedAtMs = l.startMs;
  if (!l.audio.ok) return true;  // ends at its first tick
  if (!l.audio.samples.isEmpty() && HaveAudioOutput()) {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    // Tries the line's own format, then 16 bits at the same rate, then 48 kHz 16-bit stereo. If
    // the device takes none, no sink is made and the clock paces the line.
    SpeechWaveFormat play = l.format;
    if (!device.isFormatSupported(ToQt(play))) play = {play.rate, 16, play.channels};
    if (!device.isFormatSupported(ToQt(play))) play = {48000, 16, 2};
    if (device.isFormatSupported(ToQt(play))) {
      l.pcm = ConvertSamples(l.audio.samples, l.audio.sampleRate, play);
      l.buffer = std::make_unique<QBuffer>(&l.pcm);
      l.buffer->open(QIODevice::ReadOnly);
      l.played = play;
      l.sink = std::make_unique<QAudioSink>(device, ToQt(play));
      l.sink->setVolume(MasterVolume());
      l.sink->start(l.buffer.get());
      if (paused_) l.sink->suspend();
    }
  }
  return true;
}

// Starts the head if need be, posts events for the phones that have come due, then decides whether
// the line is over.
void SpeechOutput::Tick() {
  if (queue_.empty()) {
    tick_.SetEnabled(false);
    return;
  }
  Line& l = *queue_.front();
  // `ending` keeps a second end event from being posted before the first is delivered. StartHead
  // is called before the pause test so that a line finished by the worker is taken over even while
  // paused.
  if (l.ending || !StartHead() || paused_) return;
  const int number = l.number;
  const qint64 elapsed = l.Elapsed();
  const QList<SpeechPhone>& phones = l.audio.phones;
  // The handlers run from the event loop, never inside this tick, so they
  // may speak, purge or wait as they like; an event of a line that has been
  // dropped meanwhile is not delivered.
  QPointer<SpeechOutput> self(this);
  auto current = [self, number] { return self && !self->queue_.empty() && self->queue_.front()->number == number; };
  // A late tick can find several phones due; each still gets its event, in order.
  while (l.nextPhone < phones.size() && phones[l.nextPhone].startMs <= elapsed) {
    const int i = l.nextPhone++;
    // The last phone lasts to the end of the line and is followed by silence, viseme 0.
    const int end = i + 1 < phones.size() ? phones[i + 1].startMs : l.audio.lengthMs;
    const int next = i + 1 < phones.size() ? phones[i + 1].viseme : 0;
    // Rounded down to a whole sample frame, in the requested format even if the sink plays
    // another. At 22050 Hz, 16-bit mono, 15 ms is 661 bytes, which becomes 660.
    const qint64 position = qint64(phones[i].startMs) * l.format.BytesPerSecond() / 1000 /
                            (l.format.bits / 8 * l.format.channels) * (l.format.bits / 8 * l.format.channels);
    const int duration = qMax(0, end - phones[i].startMs), viseme = phones[i].viseme;
    QMetaObject::invokeMethod(
        this,
        [this, current, number, position, duration, next, viseme] {
          if (current()) emit PhoneStarted(number, position, duration, viseme, next);
        },
        Qt::QueuedConnection);
  }
  // The sound counts as finished when there is no sink, when the sink has left its active state
  // after using up the buffer, or when 1.5 seconds have passed beyond the line's length.
  const bool audioDone = !l.sink || l.sink->state() != QAudio::ActiveState || elapsed >= l.audio.lengthMs + 1500;
  // A line whose synthesis failed ends here at once, so waits and end events work for it as well.
  if (!l.audio.ok || (l.nextPhone >= phones.size() && elapsed >= l.audio.lengthMs && audioDone)) {
    l.ending = true;
    QMetaObject::invokeMethod(
        this,
        [this, current, number] {
          if (!current()) return;
          // The line leaves the queue and the next one starts before the signal goes out. A
          // handler therefore sees Busy() false after the last line, and nothing here touches the
          // object after the handler has run.
          queue_.erase(queue_.begin());
          if (!queue_.empty()) StartHead();
          emit LineEnded(number);
        },
        Qt::QueuedConnection);
  }
}

// ---- Voice tokens -----------------------------------------------------------------

SpeechVoiceToken::SpeechVoiceToken(const SpeechVoiceInfo& info)
    : info_(info), id_(QStringLiteral("Speech\\Voices\\[%1]").arg(QString::fromUtf8(info.engineName))) {}

// Vendor and age are the same for every token. The empty answer for an unknown name makes Has
// treat the attribute as absent.
QString SpeechVoiceToken::GetAttribute(const QString& name) const {
  const QString n = name.trimmed().toLower();
  if (n == QLatin1String("gender"))
    return info_.gender == VoiceGender::Female ? QStringLiteral("Female") : QStringLiteral("Male");
  if (n == QLatin1String("language")) return info_.language;
  if (n == QLatin1String("name")) return info_.name;
  if (n == QLatin1String("vendor")) return QStringLiteral("eSpeak NG");
  if (n == QLatin1String("age")) return QStringLiteral("Adult");
  return {};
}

const SpeechVoiceToken& SpeechVoiceTokens::Item(int index) const {
  if (index < 0 || index >= tokens_.size()) throw std::out_of_range("no such voice");
  return tokens_[index];
}

namespace {

// "gender = female; language" gives {gender, female} and {language, empty}. Blank parts are
// dropped.
QList<QPair<QString, QString>> ParseAttributes(const QString& text) {
  QList<QPair<QString, QString>> out;
  for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const qsizetype eq = part.indexOf(QLatin1Char('='));
    if (eq < 0) {
      if (!part.trimmed().isEmpty()) out.push_back({part.trimmed(), QString()});
      continue;
    }
    out.push_back({part.left(eq).trimmed(), part.mid(eq + 1).trimmed()});
  }
  return out;
}

bool Has(const SpeechVoiceToken& t, const QPair<QString, QString>& a) {
  const QString value = t.GetAttribute(a.first);
  // A name without a value asks only that the voice has some value for it.
  if (a.second.isEmpty()) return !value.isEmpty();
  return value.compare(a.second, Qt::CaseInsensitive) == 0;
}

}  // namespace

// ---- The voice object --------------------------------------------------------------

SpeechVoice::SpeechVoice(QObject* parent) : QObject(parent), output_(this) {
  // The two signals order their arguments differently: the next viseme comes before the current
  // one in Viseme, with an unused 0 between them.
  connect(&output_, &SpeechOutput::PhoneStarted, this,
          [this](int line, qint64 position, int duration, int viseme, int next) {
            emit Viseme(line, position, duration, next, 0, viseme);
          });
  connect(&output_, &SpeechOutput::LineEnded, this, [this](int line) { emit EndStream(line); });
}

SpeechVoice::~SpeechVoice() = default;

// Required attributes filter, optional ones only rank: each match adds one point. An empty
// `required` lets every voice through.
SpeechVoiceTokens SpeechVoice::GetVoices(const QString& required, const QString& optional) const {
  const auto need = ParseAttributes(required), want = ParseAttributes(optional);
  QList<QPair<int, SpeechVoiceToken>> found;
  for (const SpeechVoiceInfo& info : Speech().Voices()) {
    SpeechVoiceToken t(info);
    bool ok = true;
    for (const auto& a : need) ok = ok && Has(t, a);
    if (!ok) continue;
    int score = 0;
    for (const auto& a : want) score += Has(t, a) ? 1 : 0;
    found.push_back({score, t});
  }
  // Stable, so voices with equal scores keep the backend's order and Item(0) without optional
  // attributes is the backend's first match.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  QList<SpeechVoiceToken> tokens;
  for (const auto& f : found) tokens.push_back(f.second);
  return SpeechVoiceTokens(tokens);
}

// Without a chosen voice the first one is looked up on each call, so it follows a change of
// backend. With no voices at all the token is null and its engine name empty.
SpeechVoiceToken SpeechVoice::Voice() const {
  if (!voice_.IsNull()) return voice_;
  const SpeechVoiceTokens all = GetVoices();
  return all.Count() > 0 ? all.Item(0) : SpeechVoiceToken();
}

void SpeechVoice::SetVoice(const SpeechVoiceToken& token) { voice_ = token; }

void SpeechVoice::SetAudioOutputStream(const SpeechAudioStream& stream) {
  // Converted first: an unknown type throws before either member has changed.
  format_ = WaveFormatOfType(stream.Format.Type);
  stream_ = stream;
}

int SpeechVoice::Speak(const QString& text, int flags) {
  // Purging comes before the test for empty text, which makes an empty text with this flag a plain
  // stop.
  if (flags & kPurgeBeforeSpeak) output_.Purge();
  if (text.isEmpty()) return 0;
  const int number = output_.Enqueue(text, Voice().Info().engineName, format_);
  // Waits for the whole queue, including lines queued earlier or by handlers during the wait.
  if (!(flags & kAsync)) WaitUntilDone(-1);
  return number;
}

bool SpeechVoice::WaitUntilDone(int ms) {
  // Lines leave the queue through posted events or a purge, so the wait has to keep handling
  // events to come to an end.
  return WaitUntil([this] { return !output_.Busy(); }, ms);
}

void SpeechVoice::Pause() { output_.Pause(); }
void SpeechVoice::Resume() { output_.Resume(); }

// ---- The speech control ---------------------------------------------------------------

SpeechControl::SpeechControl(QObject* parent) : QObject(parent), output_(this) {
  // There is no separate phoneme number here, so the viseme fills both phoneme arguments.
  connect(&output_, &SpeechOutput::PhoneStarted, this, [this](int, qint64, int, int viseme, int) {
    const auto m = MouthOfViseme(viseme);
    emit MouthChange(0, 0, viseme, viseme, 0, m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7]);
  });
  connect(&output_, &SpeechOutput::LineEnded, this, [this](int) { emit AudioStop(0, 0); });
}

SpeechControl::~SpeechControl() = default;

int SpeechControl::CountEngines() const { return int(Speech().Modes().size()); }

QString SpeechControl::ModeName(int n) const {
  const QList<SpeechVoiceInfo> modes = Speech().Modes();
  if (n < 1 || n > modes.size()) throw std::out_of_range("no such voice mode");
  return modes[n - 1].name;
}

void SpeechControl::Select(int n) {
  // Checked before the assignment, so a bad number leaves the earlier choice in place.
  if (n < 1 || n > CountEngines()) throw std::out_of_range("no such voice mode");
  mode_ = n;
}

void SpeechControl::Speak(const QString& text) {
  if (text.isEmpty()) return;
  const QList<SpeechVoiceInfo> modes = Speech().Modes();
  // mode_ is 0 until Select is called and may exceed the list after a change of backend; both
  // cases speak with mode 1. An empty list gives an empty engine name.
  const int mode = mode_ >= 1 && mode_ <= modes.size() ? mode_ : 1;
  output_.Enqueue(text, mode <= modes.size() ? modes[mode - 1].engineName : QByteArray(), SpeechWaveFormat{});
}

// Purged lines post no end, so a reset does not cause AudioStop.
void SpeechControl::AudioReset() { output_.Purge(); }
void SpeechControl::AudioPause() { output_.Pause(); }
void SpeechControl::AudioResume() { output_.Resume(); }

// The row number is the viseme.
std::array<int, 8> SpeechControl::MouthOfViseme(int viseme) {
  // {height, width, upturn, jaw, upper teeth, lower teeth, tongue, lip tension}
  static const std::array<std::array<int, 8>, 22> mouths = {{
      {0, 128, 128, 0, 0, 0, 0, 40},            // silence
      {190, 170, 128, 235, 200, 90, 60, 50},    // ae, ax, ah
      {230, 150, 128, 245, 180, 120, 40, 40},   // aa
      {200, 110, 128, 205, 150, 100, 40, 90},   // ao
      {170, 180, 140, 190, 210, 90, 90, 60},    // ey, eh, uh
      {130, 140, 128, 135, 160, 60, 120, 80},   // er
      {110, 200, 150, 125, 230, 80, 180, 70},   // y, iy, ih, ix
      {70, 60, 128, 60, 20, 0, 80, 200},        // w, uw
      {140, 80, 128, 140, 60, 20, 60, 170},     // ow
      {200, 140, 128, 235, 170, 110, 40, 60},   // aw
      {140, 90, 128, 150, 80, 30, 80, 150},     // oy
      {180, 170, 128, 200, 200, 100, 60, 50},   // ay
      {160, 150, 128, 180, 150, 90, 60, 40},    // h
      {80, 90, 128, 80, 90, 20, 140, 120},      // r
      {90, 150, 128, 90, 200, 60, 230, 110},    // l: the tongue up behind tensed lips
      {60, 170, 128, 70, 250, 200, 150, 60},    // s, z
      {70, 100, 128, 70, 220, 180, 130, 130},   // sh, ch, jh, zh
      {110, 160, 128, 120, 230, 90, 250, 40},   // th, dh
      {50, 160, 128, 60, 240, 0, 60, 70},       // f, v
      {60, 160, 128, 65, 220, 150, 220, 50},    // d, t, n
      {110, 150, 128, 125, 180, 100, 100, 40},  // k, g, ng
      {0, 140, 128, 0, 0, 0, 60, 90},           // p, b, m
  }};
  // A viseme outside 0 to 21 gets the closed mouth of silence.
  return mouths[viseme >= 0 && viseme < 22 ? viseme : 0];
}

}  // namespace vexa::qt
