/*
 * Plays sound files for MCI command strings, which work on named devices, and for a single system
 * sound that each new one replaces. Both ask Sound() for a device, set the master volume on it and
 * then drive it through the SoundDevice interface. The real backend picks the device class by the
 * file's format and by whether there is an audio output. Open devices and the volume are shared
 * state of this program part, and changing the backend closes the devices first. A recording
 * backend logs the requests instead of playing them.
 */
#include "qt/sound.h"

#include "qt/clock.h"
#include "qt/events.h"
#include "qt/paths.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QUrl>

#include <algorithm>
#include <map>

namespace vexa::qt {
namespace {

// ---- Qt Multimedia devices ------------------------------------------------

class EffectDevice : public SoundDevice {
 public:
  explicit EffectDevice(const QString& path) { effect_.setSource(QUrl::fromLocalFile(path)); }
  void Play(bool loop) override {
    effect_.setLoopCount(loop ? QSoundEffect::Infinite : 1);
    effect_.play();
    // Loading goes on after the call returns, so the request is remembered and IsPlaying can
    // already answer true.
    requested_ = true;
  }
  void Stop() override {
    requested_ = false;
    effect_.stop();
  }
  void Rewind() override {
    // A sound effect has no position: a stopped effect starts at its
    // beginning, so rewinding a playing one restarts it.
    if (effect_.isPlaying()) {
      effect_.stop();
      effect_.play();
    }
  }
  bool IsPlaying() const override {
    if (effect_.isPlaying()) return true;
    // Without this a wait begun right after Play could end before the file had loaded. A failed
    // load leaves the Loading state and so ends the wait.
    return requested_ && effect_.status() == QSoundEffect::Loading;
  }
  void SetVolume(double v) override { effect_.setVolume(float(v)); }

 private:
  QSoundEffect effect_;
  bool requested_ = false;
};

class PlayerDevice : public SoundDevice {
 public:
  explicit PlayerDevice(const QString& path) {
    player_.setAudioOutput(&output_);
    player_.setSource(QUrl::fromLocalFile(path));
  }
  void Play(bool loop) override {
    player_.setLoops(loop ? QMediaPlayer::Infinite : 1);
    player_.play();
  }
  // Pausing keeps the position, so a later Play goes on from there; going back to the beginning is
  // left to Rewind.
  void Stop() override { player_.pause(); }
  void Rewind() override { player_.setPosition(0); }
  bool IsPlaying() const override {
    // The end of the media and an error both count as not playing, so a wait on a file that cannot
    // be decoded does end.
    return player_.playbackState() == QMediaPlayer::PlayingState && player_.mediaStatus() != QMediaPlayer::EndOfMedia &&
           player_.error() == QMediaPlayer::NoError;
  }
  void SetVolume(double v) override { output_.setVolume(float(v)); }

 private:
  // Declared before the player so that it is destroyed after it; the player holds a pointer to it.
  QAudioOutput output_;
  QMediaPlayer player_;
};

// With no audio device a sound still takes its time: it "plays" for its
// length on the program's clock, so waits and status queries keep their
// meaning (Qt's sound effect would report playing for ever).
class PacedNullDevice : public SoundDevice {
 public:
  // A length of 0 (unknown) makes a sound that does not loop end at once, so waits on it return
  // immediately.
  explicit PacedNullDevice(qint64 lengthMs) : length_(lengthMs) {}
  void Play(bool loop) override {
    // A sound that ran to its end starts over; one stopped midway goes on. With a length of 1000
    // ms and a stop at 400, the start is set 400 ms back and 600 ms remain.
    if (Elapsed() >= length_) offset_ = 0;
    loop_ = loop;
    started_ = NowMs() - offset_;
    playing_ = true;
  }
  void Stop() override {
    offset_ = Elapsed();
    playing_ = false;
  }
  void Rewind() override {
    // Both values are reset, as a playing sound measures from started_ and a stopped one from
    // offset_.
    offset_ = 0;
    started_ = NowMs();
  }
  bool IsPlaying() const override { return playing_ && (loop_ || NowMs() - started_ < length_); }
  void SetVolume(double) override {}

 private:
  // Not capped at the length: after the end it keeps growing until Stop, which Play takes as
  // "start over".
  qint64 Elapsed() const { return playing_ ? NowMs() - started_ : offset_; }
  qint64 length_;
  qint64 started_ = 0, offset_ = 0;
  bool playing_ = false, loop_ = false;
};

struct WavInfo {
  bool pcm16 = false;   // plain 16-bit PCM, what QSoundEffect plays
  qint64 lengthMs = 0;  // 0 when unknown
};

// Little-endian, as RIFF stores its numbers. The casts to quint8 keep bytes above 0x7F from being
// sign-extended. The caller makes sure that four bytes are there.
quint32 U32(const QByteArray& b, int at) {
  return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16 |
         quint32(quint8(b[at + 3])) << 24;
}
quint16 U16(const QByteArray& b, int at) { return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8); }

// Reads a RIFF WAVE file's format and data chunks.
WavInfo ReadWavInfo(const QString& path) {
  // Whatever cannot be read leaves the defaults: not 16-bit PCM and length unknown.
  WavInfo info;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return info;
  const QByteArray head = f.read(12);
  if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE") return info;
  quint32 byteRate = 0;
  // Walks the chunks up to the data chunk; the bound keeps a file of countless tiny chunks from
  // holding up the open.
  for (int guard = 0; guard < 64 && !f.atEnd(); ++guard) {
    const QByteArray chunk = f.read(8);
    if (chunk.size() < 8) break;
    const quint32 size = U32(chunk, 4);
    if (chunk.startsWith("fmt ")) {
      const QByteArray fmt = f.read(size);
      if (fmt.size() >= 16) {
        byteRate = U32(fmt, 8);
        // Format tag 1 is plain PCM; the sample width stands at offset 14 of the chunk.
        info.pcm16 = U16(fmt, 0) == 1 && U16(fmt, 14) == 16;
      }
      // Chunks are padded to an even length, and the pad byte is not part of the stated size.
      if (size & 1) f.read(1);
    } else if (chunk.startsWith("data")) {
      // The stated size may exceed what the file holds, so the rest of the file is the limit.
      // 88200 bytes at 44100 bytes a second give 2000 ms; without an earlier format chunk the rate
      // is 0 and the length stays unknown.
      const qint64 available = std::min<qint64>(size, f.size() - f.pos());
      info.lengthMs = byteRate ? available * 1000 / byteRate : 0;
      break;
    } else if (!f.seek(f.pos() + size + (size & 1))) {
      break;
    }
  }
  return info;
}

bool HaveAudioOutput() { return !QMediaDevices::audioOutputs().isEmpty(); }

// ---- state ----------------------------------------------------------------

struct MciDevice {
  QString name;  // as opened; looked up without case
  std::unique_ptr<SoundDevice> sound;
  // Set only by a pause that interrupted a playing sound; it tells "paused" from "stopped" and
  // lets resume act.
  bool paused = false;
};

SoundBackend* g_backend = nullptr;
std::vector<MciDevice> g_devices;
// The one system sound; replacing or resetting it destroys the device.
std::unique_ptr<SoundDevice> g_systemSound;
// Left channel in the low 16 bits, right channel in the high 16; starts at full volume.
quint32 g_volume = 0xFFFFFFFFu;

// Leaves the volume alone, so it carries over to devices opened later.
void CloseEverything() {
  g_devices.clear();
  g_systemSound.reset();
}

SoundBackend& RealSound() {
  static QtSoundBackend backend;
  return backend;
}

// Qt's media objects must go before the application object does.
void EnsureClosedWithTheApplication() {
  static bool registered = false;
  // Without an application object nothing is registered, and a later open tries again.
  if (registered || !QCoreApplication::instance()) return;
  registered = true;
  qAddPostRoutine([] {
    CloseEverything();
    // The routine runs once per application object, so one created later in the same process must
    // register anew.
    registered = false;
  });
}

// The pointer is good only until g_devices gains or loses an entry.
MciDevice* FindDevice(const QString& name) {
  for (auto& d : g_devices)
    if (d.name.compare(name, Qt::CaseInsensitive) == 0) return &d;
  return nullptr;
}

// Splits at white space outside quotes. Unlike a command line, backslashes are ordinary characters
// here, so a quoted Windows path with blanks arrives as one unchanged token.
QStringList Tokenize(const QString& command) {
  QStringList out;
  QString current;
  bool quoted = false, any = false;
  for (QChar c : command) {
    if (c == QLatin1Char('"')) {
      quoted = !quoted;
      any = true;
    } else if (c.isSpace() && !quoted) {
      if (any) out << current;
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  if (any) out << current;
  return out;
}

bool Is(const QString& token, const char* word) { return token.compare(QLatin1String(word), Qt::CaseInsensitive) == 0; }

// Callers start at 2 to pass over the verb and the device name, so a device named "wait" is not
// taken for the option.
bool Has(const QStringList& tokens, const char* word, qsizetype from = 0) {
  for (qsizetype i = from; i < tokens.size(); ++i)
    if (Is(tokens[i], word)) return true;
  return false;
}

// Ends only when the device stops reporting that it plays, so callers leave out looping sounds.
void WaitWhilePlaying(SoundDevice* device) {
  WaitUntil([device] { return !device->IsPlaying(); }, -1);
}

int Open(const QStringList& t) {
  if (t.size() < 2) return kMciErrMissingParameter;
  QString file = t[1];
  // "waveaudio!file" names the device type in front of the file.
  if (const qsizetype bang = file.indexOf(QLatin1Char('!')); bang > 0) file = file.mid(bang + 1);
  // Without an alias the device goes by the word as written, including any type in front:
  // "waveaudio!a.wav" opens a.wav but keeps the whole word as its name.
  QString name = t[1];
  for (qsizetype i = 2; i + 1 < t.size(); ++i)
    if (Is(t[i], "alias")) name = t[i + 1];
  // Checked before the file is opened, so a refused name leaves no device behind.
  if (FindDevice(name)) return kMciErrDuplicateAlias;
  const QString path = ResolvePath(file, DefaultAppPath());
  auto sound = Sound().Open(path);
  if (!sound) return kMciErrFileNotFound;
  // Set before the first Play, so the sound does not begin at another volume.
  sound->SetVolume(MasterVolume());
  g_devices.push_back({name, std::move(sound), false});
  return 0;
}

}  // namespace

// ---- backends ---------------------------------------------------------------

void PreferGStreamerMediaBackend() {
  // A backend already chosen in the environment wins. This has to run before Qt Multimedia loads
  // its backend, hence the call in the constructor of QtSoundBackend.
  if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

QtSoundBackend::QtSoundBackend() { PreferGStreamerMediaBackend(); }

std::unique_ptr<SoundDevice> QtSoundBackend::Open(const QString& path) {
  const QFileInfo info(path);
  if (!info.isFile() || !info.isReadable()) return nullptr;
  // Comes before any Qt media object is made, so the clean-up is in place for each of them.
  EnsureClosedWithTheApplication();
  const bool wav = info.suffix().compare(QLatin1String("wav"), Qt::CaseInsensitive) == 0;
  const WavInfo wavInfo = wav ? ReadWavInfo(path) : WavInfo{};
  // Only WAV files have their length read; other files get 0 here.
  if (!HaveAudioOutput()) return std::make_unique<PacedNullDevice>(wavInfo.lengthMs);
  // QSoundEffect plays only 16-bit PCM; other WAV files go to the player.
  if (wavInfo.pcm16) return std::make_unique<EffectDevice>(path);
  return std::make_unique<PlayerDevice>(path);
}

SoundBackend& Sound() { return g_backend ? *g_backend : RealSound(); }

SoundBackend* SetSoundBackend(SoundBackend* backend) {
  // The old backend's devices are closed while it is still installed, so none is left in use under
  // the new one.
  CloseEverything();
  SoundBackend* previous = g_backend;
  g_backend = backend;
  return previous;
}

// ---- MCI --------------------------------------------------------------------

int MciSendString(const QString& command, QString* answer) {
  // Cleared first, so a command that fails leaves no stale answer.
  if (answer) answer->clear();
  Sound().Trace(command);
  const QStringList t = Tokenize(command);
  if (t.isEmpty()) return kMciErrUnrecognizedCommand;
  const QString& verb = t[0];
  // Handled before the device lookup, because the word after "open" is a file and not yet a
  // device.
  if (Is(verb, "open")) return Open(t);
  if (t.size() < 2) return kMciErrMissingParameter;

  if (Is(verb, "close") && Is(t[1], "all")) {
    // Closes the named devices only; the system sound goes on.
    g_devices.clear();
    return 0;
  }
  MciDevice* d = FindDevice(t[1]);
  if (!d) return kMciErrInvalidDevice;
  SoundDevice* s = d->sound.get();

  if (Is(verb, "close")) {
    // A copy, because erasing the entry destroys the string that d points to. Comparing exactly is
    // enough, as Open refuses names that differ only in case.
    const QString name = d->name;
    std::erase_if(g_devices, [&](const MciDevice& x) { return x.name == name; });
    return 0;
  }
  if (Is(verb, "play")) {
    // "from" needs a word after it, but its value is not read: the sound goes back to its
    // beginning.
    for (qsizetype i = 2; i + 1 < t.size(); ++i)
      if (Is(t[i], "from")) s->Rewind();
    d->paused = false;
    s->Play(Has(t, "repeat", 2));
    // A repeating sound does not end by itself, so "wait" is ignored with "repeat".
    if (Has(t, "wait", 2) && !Has(t, "repeat", 2)) WaitWhilePlaying(s);
    return 0;
  }
  if (Is(verb, "stop")) {
    d->paused = false;
    s->Stop();
    return 0;
  }
  if (Is(verb, "pause")) {
    // Pausing a stopped sound changes nothing, so a later resume will not start it.
    if (s->IsPlaying()) {
      s->Stop();
      d->paused = true;
    }
    return 0;
  }
  if (Is(verb, "resume")) {
    if (d->paused) s->Play(false);
    d->paused = false;
    return 0;
  }
  if (Is(verb, "seek")) {
    // Needs "to" and a target; any target leaves the sound stopped at its beginning.
    if (t.size() < 4 || !Is(t[2], "to")) return kMciErrMissingParameter;
    d->paused = false;
    s->Stop();
    s->Rewind();
    return 0;
  }
  if (Is(verb, "status")) {
    if (t.size() < 3) return kMciErrMissingParameter;
    QString value;
    // Playing is asked first, so the paused mark counts only while the device is silent.
    if (Is(t[2], "mode"))
      value = s->IsPlaying() ? QStringLiteral("playing")
              : d->paused    ? QStringLiteral("paused")
                             : QStringLiteral("stopped");
    else if (Is(t[2], "ready"))
      value = QStringLiteral("true");
    else
      return kMciErrUnrecognizedCommand;
    if (answer) *answer = value;
    return 0;
  }
  return kMciErrUnrecognizedCommand;
}

// ---- system sound -----------------------------------------------------------

bool SndPlaySound(const QString& file, unsigned flags) {
  if (file.isEmpty()) {
    g_systemSound.reset();
    return true;
  }
  if ((flags & kSndNoStop) && g_systemSound && g_systemSound->IsPlaying()) return false;
  // The old sound goes before the new file is tried, so it falls silent even when the new one
  // cannot be opened.
  g_systemSound.reset();
  const QString path = ResolvePath(file, DefaultAppPath());
  auto sound = Sound().Open(path);
  if (!sound) return false;
  sound->SetVolume(MasterVolume());
  const bool loop = flags & kSndLoop;
  sound->Play(loop);
  // Stored before the wait, so volume changes and IsSystemSoundPlaying reach the sound while it
  // plays.
  g_systemSound = std::move(sound);
  if (!(flags & kSndAsync) && !loop) {
    SoundDevice* playing = g_systemSound.get();
    WaitWhilePlaying(playing);
  }
  return true;
}

bool PlaySound(const QString& file, unsigned flags) {
  // Purging stops the current sound whatever file is given.
  if (flags & kSndPurge) return SndPlaySound({}, 0);
  return SndPlaySound(file, flags & ~(kSndFilename | kSndPurge));
}

bool IsSystemSoundPlaying() { return g_systemSound && g_systemSound->IsPlaying(); }

// ---- volume -----------------------------------------------------------------

int WaveOutSetVolume(quintptr, quint32 volume) {
  // Stored first, since MasterVolume reads it; open devices follow at once, and later ones take it
  // when they are opened.
  g_volume = volume;
  const double v = MasterVolume();
  for (auto& d : g_devices) d.sound->SetVolume(v);
  if (g_systemSound) g_systemSound->SetVolume(v);
  return 0;
}

quint32 WaveOutGetVolume() { return g_volume; }

// One level from 0 to 1, the mean of both channels: 0x8000FFFF has left 65535 and right 32768,
// which gives about 0.75.
double MasterVolume() {
  const double left = g_volume & 0xFFFF, right = g_volume >> 16;
  return (left + right) / 2.0 / 65535.0;
}

// ---- recording backend --------------------------------------------------------

class RecordingSoundBackend::Device : public SoundDevice {
 public:
  // Adds itself to its owner's list, which holds plain pointers; the destructor takes it out
  // again.
  Device(RecordingSoundBackend* owner, QString path) : owner_(owner), path_(std::move(path)) {
    owner_->devices_.push_back(this);
  }
  ~Device() override {
    // The owner is null once the recorder is gone; the device may outlive it and then records
    // nothing.
    if (!owner_) return;
    std::erase(owner_->devices_, this);
    owner_->events.push_back({QStringLiteral("close"), path_});
  }
  void Play(bool loop) override {
    playing_ = true;
    if (owner_) owner_->events.push_back({loop ? QStringLiteral("loop") : QStringLiteral("play"), path_});
  }
  void Stop() override {
    playing_ = false;
    if (owner_) owner_->events.push_back({QStringLiteral("stop"), path_});
  }
  void Rewind() override {
    if (owner_) owner_->events.push_back({QStringLiteral("rewind"), path_});
  }
  // Stays true until Stop or Finish, so a play that waits needs one of them to end it.
  bool IsPlaying() const override { return playing_; }
  void SetVolume(double v) override {
    if (owner_) owner_->events.push_back({QStringLiteral("volume"), path_, v});
  }

  RecordingSoundBackend* owner_;
  QString path_;
  bool playing_ = false;
};

RecordingSoundBackend::RecordingSoundBackend() : previous_(SetSoundBackend(this)) {}

RecordingSoundBackend::~RecordingSoundBackend() {
  // Restoring the old backend closes the devices held here, which still record their "close".
  // Devices held elsewhere are then cut loose, so they do not reach into a destroyed recorder.
  SetSoundBackend(previous_);
  for (Device* d : devices_) d->owner_ = nullptr;
}

std::unique_ptr<SoundDevice> RecordingSoundBackend::Open(const QString& path) {
  // A name in the missing list matches the full path exactly, or the bare file name in any case:
  // "beep.wav" also refuses "/x/BEEP.WAV".
  const bool absent = missing.contains(path, Qt::CaseSensitive) ||
                      missing.contains(QFileInfo(path).fileName(), Qt::CaseInsensitive) ||
                      (requireFiles && !QFileInfo(path).isFile());
  events.push_back({absent ? QStringLiteral("open-failed") : QStringLiteral("open"), path});
  if (absent) return nullptr;
  return std::make_unique<Device>(this, path);
}

// Acts as the natural end of a sound, so no event is recorded; an empty path ends every one.
void RecordingSoundBackend::Finish(const QString& path) {
  for (Device* d : devices_)
    if (path.isEmpty() || d->path_ == path) d->playing_ = false;
}

int RecordingSoundBackend::OpenDevices() const { return int(devices_.size()); }

bool RecordingSoundBackend::IsPlaying(const QString& path) const {
  return std::any_of(devices_.begin(), devices_.end(),
                     [&](const Device* d) { return d->path_ == path && d->playing_; });
}

// Gives lines such as "play /x/a.wav" in the order recorded; an empty op takes all events, and
// volume values are left out.
QStringList RecordingSoundBackend::Ops(const QString& op) const {
  QStringList out;
  for (const auto& e : events)
    if (op.isEmpty() || e.op == op) out << e.op + QLatin1Char(' ') + e.path;
  return out;
}

}  // namespace vexa::qt
