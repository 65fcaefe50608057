// Sound as the system drives it: MCI command strings (mciSendString) over
// named devices, sndPlaySound / PlaySound for the one "system" sound, and
// the wave-out volume, which is the program's own master volume (the
// system mixer is never touched). Playback goes through a SoundBackend:
// Qt Multimedia in the program (GStreamer), a recorder in tests.
// UI thread only.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace vexa::qt {

// One opened sound.
class SoundDevice {
 public:
  virtual ~SoundDevice() = default;
  virtual void Play(bool loop) = 0;  // from the current position
  virtual void Stop() = 0;           // keeps the position
  virtual void Rewind() = 0;         // back to the start (stays stopped or playing)
  virtual bool IsPlaying() const = 0;
  virtual void SetVolume(double volume) = 0;  // 0 .. 1
};

class SoundBackend {
 public:
  virtual ~SoundBackend() = default;
  // Opens the file; nullptr when it cannot be played (missing, unreadable).
  virtual std::unique_ptr<SoundDevice> Open(const QString& path) = 0;
  // Every MCI command string the program sends, before it is carried out.
  virtual void Trace(const QString& command) {}
};

// Qt Multimedia: QSoundEffect for 16-bit PCM WAV, QMediaPlayer for every
// other file. With no audio device a sound "plays" silently for its length
// (a WAV file's, 0 for others) on the program's clock.
class QtSoundBackend : public SoundBackend {
 public:
  QtSoundBackend();
  std::unique_ptr<SoundDevice> Open(const QString& path) override;
};

// Sets QT_MEDIA_BACKEND=gstreamer unless the user chose one (Qt's ffmpeg
// backend crashes with no audio device). Call before the first media object.
void PreferGStreamerMediaBackend();

SoundBackend& Sound();
// Installs `backend` (not owned; nullptr: Qt Multimedia); closes every MCI
// device and the system sound first, since they belong to the old backend.
// Returns the previous one.
SoundBackend* SetSoundBackend(SoundBackend* backend);

// mciSendString: carries out one command and returns 0 or an MCI error code;
// `answer` receives the text result (status queries). Understood:
//   open <file or "file"> [type t] [alias name] [wait]
//   close <alias> | close all
//   play <alias> [from 0] [repeat] [wait]
//   stop <alias>     pause <alias>     resume <alias>
//   seek <alias> to start [wait]
//   status <alias> mode          ("playing", "stopped", "paused")
// Keywords and aliases ignore letter case.
int MciSendString(const QString& command, QString* answer = nullptr);

constexpr int kMciErrInvalidDevice = 263;
constexpr int kMciErrUnrecognizedCommand = 261;
constexpr int kMciErrFileNotFound = 275;
constexpr int kMciErrDuplicateAlias = 289;
constexpr int kMciErrMissingParameter = 417;

// sndPlaySound / PlaySound flags (Windows values).
constexpr unsigned kSndSync = 0x0000;
constexpr unsigned kSndAsync = 0x0001;
constexpr unsigned kSndNoDefault = 0x0002;
constexpr unsigned kSndLoop = 0x0008;
constexpr unsigned kSndNoStop = 0x0010;
constexpr unsigned kSndPurge = 0x0040;
constexpr unsigned kSndFilename = 0x00020000;

// Plays a file as the system sound: a new one replaces the one playing
// (unless kSndNoStop, which then fails); an empty name stops it; kSndLoop
// repeats until stopped; without kSndAsync it returns when the sound ends
// (handling events meanwhile). False when nothing could be played.
bool SndPlaySound(const QString& file, unsigned flags);
// PlaySound with a file name (kSndFilename implied); kSndPurge or an empty
// name stops.
bool PlaySound(const QString& file, unsigned flags);
bool IsSystemSoundPlaying();

// waveOutSetVolume / waveOutGetVolume: low word left, high word right,
// 0 .. 0xFFFF. The program's master volume for every sound it plays; the
// device handle is accepted and ignored. Returns 0 (no error).
int WaveOutSetVolume(quintptr device, quint32 volume);
quint32 WaveOutGetVolume();
// The master volume as one factor, 0 .. 1 (the mean of both sides).
double MasterVolume();

// A backend for tests. Sounds "play" until Finish says they end. A file that
// does not exist fails to open (unless `requireFiles` is off), and so do the
// names in `missing` (full paths, or file names without regard to case).
class RecordingSoundBackend : public SoundBackend {
 public:
  struct Event {
    QString op;  // "open", "play", "loop", "stop", "rewind", "close", "volume"
    QString path;
    double volume = 0;
  };
  class Device;

  RecordingSoundBackend();
  ~RecordingSoundBackend() override;

  std::vector<QString> commands;  // every MCI command string, as sent
  std::vector<Event> events;      // what the devices were asked to do
  QStringList missing;
  bool requireFiles = true;

  // Ends the playing sounds of `path` (all sounds when empty), as if they
  // reached their end.
  void Finish(const QString& path = {});
  // The devices that are open now, and whether one of `path` plays.
  int OpenDevices() const;
  bool IsPlaying(const QString& path) const;
  // The events of one kind, as "op path".
  QStringList Ops(const QString& op = {}) const;

  std::unique_ptr<SoundDevice> Open(const QString& path) override;
  void Trace(const QString& command) override { commands.push_back(command); }

 private:
  friend class Device;
  std::vector<Device*> devices_;
  SoundBackend* previous_;
};

}  // namespace vexa::qt
