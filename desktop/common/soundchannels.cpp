/*
 * Drives a fixed set of sound channels through MCI command strings. Loading records a channel's
 * file and alias and then opens the device; playing, stopping and status queries address it by
 * that alias, so a channel must be loaded before it is played. The shared arrays hold what was
 * last requested, while the question whether a sound has ended goes to the device.
 */
#include "common/soundchannels.h"

#include "common/helpers.h"
#include "common/shellhelpers.h"

#include "qt/sound.h"

namespace {

bool Valid(int channel) { return channel >= 0 && channel < kSoundChannels; }

// Aliases count from one: channel 0 is "Sound1b", channel 7 "Sound8b".
QString Alias(int channel) { return QStringLiteral("Sound%1b").arg(channel + 1); }

QString DataFolder() {
  QString root = AppPathOrDefault();
  if (!root.endsWith(QLatin1Char('\\')) && !root.endsWith(QLatin1Char('/'))) root += QLatin1Char('\\');
  return root;
}

void LoadChannel(int channel, const QString& file) {
  // File and alias are stored first because the opening step reads both from the arrays.
  SoundChannelFile[channel] = file;
  SoundChannelAlias[channel] = Alias(channel);
  OpenSoundChannel(channel);
}

void LoadBall(int channel, const QString& name) {
  LoadChannel(channel, DataFolder() + QStringLiteral("Sounds\\MagicBall\\") + name + QStringLiteral(".wav"));
}

}  // namespace

void LoadSound1() { LoadChannel(0, DataFolder() + QStringLiteral("Sounds\\") + SceneSound1File); }
void LoadSound2() { LoadChannel(1, DataFolder() + QStringLiteral("Sounds\\") + SceneSound2File); }
void LoadSound3() { LoadChannel(2, DataFolder() + QStringLiteral("Sounds\\") + SceneSound3File); }
void LoadBallSound4(const QString& name) { LoadBall(3, name); }
void LoadBallSound5(const QString& name) { LoadBall(4, name); }
void LoadBallSound6(const QString& name) { LoadBall(5, name); }
void LoadBallSound7(const QString& name) { LoadBall(6, name); }
void LoadBallSound8(const QString& name) { LoadBall(7, name); }
// Shares channel 7 with the fifth ball's sound, so loading either one replaces the other.
void LoadSound8(const QString& name) {
  LoadChannel(7, DataFolder() + QStringLiteral("Sounds\\") + name + QStringLiteral(".wav"));
}

void OpenSoundChannel(int channel) {
  if (!Valid(channel)) return;
  if (SoundChannelAlias[channel].isEmpty()) SoundChannelAlias[channel] = Alias(channel);
  const QString& alias = SoundChannelAlias[channel];
  StopSoundChannel(channel);
  // An alias still in use cannot be opened again, so the old device is closed first.
  vexa::qt::MciSendString(QStringLiteral("Close ") + alias);
  // The quotes keep a path with blanks together as one argument.
  vexa::qt::MciSendString(QStringLiteral("Open \"") + SoundChannelFile[channel] + QStringLiteral("\" Alias ") + alias);
  SoundChannelPlaying[channel] = false;
}

void PlaySoundChannel(int channel) {
  if (!Valid(channel)) return;
  const QString& alias = SoundChannelAlias[channel];
  // "wait" holds the command until the seek is done, so Play starts at the beginning.
  vexa::qt::MciSendString(QStringLiteral("Seek ") + alias + QStringLiteral(" to start wait"));
  vexa::qt::MciSendString(QStringLiteral("Play ") + alias);
  // Stays true when the sound runs out by itself; set before the callback, which can therefore
  // rely on it.
  SoundChannelPlaying[channel] = true;
  if (SoundChannelStarted) SoundChannelStarted();
}

void StopSoundChannel(int channel) {
  if (channel < 0) {
    // Files and aliases are kept, but each channel has to be opened again before it can play.
    vexa::qt::MciSendString(QStringLiteral("Close all"));
    SoundChannelPlaying.fill(false);
    return;
  }
  if (!Valid(channel)) return;
  vexa::qt::MciSendString(QStringLiteral("Stop ") + SoundChannelAlias[channel]);
  SoundChannelPlaying[channel] = false;
}

bool IsSoundChannelStopped(int channel) {
  if (!Valid(channel)) return true;
  QString answer;
  vexa::qt::MciSendString(QStringLiteral("status ") + SoundChannelAlias[channel] + QStringLiteral(" mode"), &answer);
  TrimAtNull(answer);
  // Any other mode, such as "paused", counts as not stopped.
  return answer == QLatin1String("stopped") || answer.isEmpty();
}
