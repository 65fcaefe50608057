/*
 * Drives sound playback through MCI command strings, the wave-sound calls and the output volume.
 * Most of it runs on a fixture whose RecordingSoundBackend logs operations and keeps a sound
 * playing until Finish is called, so a test decides when a sound ends. The last test switches to
 * the real backend with a generated WAV, timed by the virtual clock when the machine has no audio
 * output and by the audio device otherwise.
 */
#include "qt/sound.h"
#include "qt/clock.h"
#include "qt/events.h"
#include "qt/testing/qt_test_app.h"
#include "qt/timer.h"

#include <QAudioDevice>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QMediaDevices>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace vexa::qt;

namespace {

// A short 16-bit PCM mono WAV.
void WriteWav(const QString& path, int samples = 800) {
  QByteArray pcm(samples * 2, '\0');
  // Setting just the high byte gives 0x2000 or 0xE000, that is 8192 or -8192, as the low bytes
  // stay zero. The sign flips every 20 samples, so at 8000 Hz the file holds a 200 Hz square wave.
  for (int i = 0; i < samples; ++i) pcm[2 * i + 1] = char((i % 40) < 20 ? 0x20 : 0xE0);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  QDataStream out(&f);
  out.setByteOrder(QDataStream::LittleEndian);
  f.write("RIFF");
  // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of format chunk and 8 of
  // data header make 36; 800 samples add 1600, giving 1636.
  out << quint32(36 + pcm.size());
  f.write("WAVEfmt ");
  out << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2) << quint16(16);
  f.write("data");
  out << quint32(pcm.size());
  f.write(pcm);
}

class Mci : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = tmp.path() + "/Sounds/";
    QDir().mkpath(dir_);
    WriteWav(dir_ + "rain.wav");
    WriteWav(dir_ + "With Blank.wav");
  }
  QTemporaryDir tmp;
  QString dir_;
  // Declared last, so it is destroyed first, while the temporary folder with the sounds still
  // exists.
  RecordingSoundBackend rec;
};

TEST_F(Mci, OpenPlayStatusStopAndClose) {
  QString answer;
  EXPECT_EQ(MciSendString("Open \"" + dir_ + "With Blank.wav\" Alias Sound1b"), 0);
  EXPECT_EQ(MciSendString("status sound1b mode", &answer), 0);  // aliases ignore case
  EXPECT_EQ(answer, "stopped");
  EXPECT_EQ(MciSendString("seek Sound1b to start wait"), 0);
  EXPECT_EQ(MciSendString("Play Sound1b"), 0);
  EXPECT_EQ(MciSendString("status Sound1b mode", &answer), 0);
  EXPECT_EQ(answer, "playing");
  EXPECT_EQ(MciSendString("Open \"" + dir_ + "rain.wav\" Alias SOUND1B"), kMciErrDuplicateAlias);
  EXPECT_EQ(MciSendString("Stop Sound1b"), 0);
  EXPECT_EQ(MciSendString("status Sound1b mode", &answer), 0);
  EXPECT_EQ(answer, "stopped");
  EXPECT_EQ(MciSendString("Close Sound1b"), 0);
  EXPECT_EQ(MciSendString("status Sound1b mode", &answer), kMciErrInvalidDevice);
  EXPECT_EQ(answer, "");
  EXPECT_THAT(rec.Ops(),
              testing::IsSupersetOf({"open " + dir_ + "With Blank.wav", "rewind " + dir_ + "With Blank.wav",
                                     "play " + dir_ + "With Blank.wav", "close " + dir_ + "With Blank.wav"}));
  EXPECT_EQ(rec.commands.front(), "Open \"" + dir_ + "With Blank.wav\" Alias Sound1b");
}

TEST_F(Mci, SoundsEndOnTheirOwnAndCloseAllClosesEverything) {
  MciSendString("open \"" + dir_ + "rain.wav\" alias a");
  // QString::replace works in place, so dir_ keeps its backslashes from here on; the Finish call
  // below therefore builds its path from tmp with forward slashes.
  MciSendString("open \"" + dir_.replace('/', '\\') + "RAIN.WAV\" alias b");  // Windows name, other case
  MciSendString("play a");
  MciSendString("play b");
  EXPECT_EQ(rec.OpenDevices(), 2);
  rec.Finish(tmp.path() + "/Sounds/rain.wav");
  QString answer;
  MciSendString("status a mode", &answer);
  EXPECT_EQ(answer, "stopped");
  EXPECT_EQ(MciSendString("Close all"), 0);
  EXPECT_EQ(rec.OpenDevices(), 0);
  EXPECT_EQ(MciSendString("status b mode", &answer), kMciErrInvalidDevice);
}

TEST_F(Mci, ErrorsAreReportedAsCodes) {
  struct Case {
    const char* command;
    int code;
  } cases[] = {
      {"open \"/no/such/file.wav\" alias x", kMciErrFileNotFound},
      {"play nobody", kMciErrInvalidDevice},
      {"close nobody", kMciErrInvalidDevice},
      {"", kMciErrUnrecognizedCommand},
      {"frobnicate x", kMciErrInvalidDevice},
      {"open", kMciErrMissingParameter},
  };
  for (const auto& c : cases) EXPECT_EQ(MciSendString(c.command), c.code) << c.command;
  MciSendString("open \"" + dir_ + "rain.wav\" alias x");
  // The same command gave kMciErrInvalidDevice in the table, while x was not open: the device is
  // looked up before the verb is judged.
  EXPECT_EQ(MciSendString("frobnicate x"), kMciErrUnrecognizedCommand);
  EXPECT_EQ(MciSendString("status x volume"), kMciErrUnrecognizedCommand);
}

TEST_F(Mci, PlayWaitReturnsWhenTheSoundEnds) {
  VirtualClock clock;
  MciSendString("open \"" + dir_ + "rain.wav\" alias w");
  // The sound "ends" 300 ms in, on the virtual clock.
  Timer ender(300, true);
  QObject::connect(&ender, &Timer::Tick, [&] { rec.Finish(); });
  // The wait has to keep handling events, or the timer's Tick would never reach Finish and this
  // call would not return.
  EXPECT_EQ(MciSendString("play w wait"), 0);
  EXPECT_GE(clock.Now(), 300);
  EXPECT_LT(clock.Now(), 400);
}

TEST_F(Mci, SystemSoundReplacesLoopsAndStops) {
  EXPECT_TRUE(SndPlaySound(dir_ + "rain.wav", kSndAsync | kSndLoop));
  EXPECT_TRUE(IsSystemSoundPlaying());
  EXPECT_FALSE(SndPlaySound(dir_ + "With Blank.wav", kSndAsync | kSndNoStop));  // busy
  EXPECT_TRUE(rec.IsPlaying(dir_ + "rain.wav"));
  EXPECT_TRUE(PlaySound(dir_ + "With Blank.wav", kSndAsync | kSndFilename));  // replaces it
  EXPECT_FALSE(rec.IsPlaying(dir_ + "rain.wav"));
  EXPECT_TRUE(PlaySound({}, kSndPurge));
  EXPECT_FALSE(IsSystemSoundPlaying());
  EXPECT_FALSE(SndPlaySound(dir_ + "missing.wav", kSndAsync));
  EXPECT_THAT(rec.Ops("loop"), testing::ElementsAre("loop " + dir_ + "rain.wav"));
}

TEST_F(Mci, WaveOutVolumeIsTheProgramsOwnMasterVolume) {
  MciSendString("open \"" + dir_ + "rain.wav\" alias v");
  // Each 16-bit half is one channel, and 0x8000 of 0xFFFF is about 0.50001. The u suffix keeps the
  // shift unsigned, as 0x8000 << 16 does not fit a signed int.
  EXPECT_EQ(WaveOutSetVolume(0, 0x8000 | (0x8000u << 16)), 0);
  EXPECT_EQ(WaveOutGetVolume(), 0x80008000u);
  EXPECT_NEAR(MasterVolume(), 0.5, 0.001);
  ASSERT_FALSE(rec.events.empty());
  EXPECT_EQ(rec.events.back().op, "volume");
  EXPECT_NEAR(rec.events.back().volume, 0.5, 0.001);  // applied to the open device
  MciSendString("open \"" + dir_ + "With Blank.wav\" alias v2");
  EXPECT_NEAR(rec.events.back().volume, 0.5, 0.001);  // and to new ones
  // The volume is applied to devices opened later, so full level is restored for the tests that
  // follow.
  WaveOutSetVolume(0, 0xFFFFFFFFu);
}

TEST(QtSound, RealBackendPlaysAWavAndReportsItsEnd) {
  QTemporaryDir tmp;
  WriteWav(tmp.path() + "/beep.wav", 8000);  // one second
  SetSoundBackend(nullptr);
  VirtualClock clock;  // with no audio device the sound is paced by the program's clock
  EXPECT_EQ(MciSendString("open \"" + tmp.path() + "/beep.wav\" alias q"), 0);
  EXPECT_EQ(MciSendString("play q"), 0);
  QString answer;
  auto stopped = [&] {
    MciSendString("status q mode", &answer);
    return answer == "stopped";
  };
  if (QMediaDevices::audioOutputs().isEmpty()) {
    // 8000 samples at 8000 Hz last 1000 ms: still playing at 900, stopped once the further 100
    // have passed.
    clock.Advance(900);
    EXPECT_FALSE(stopped());
    clock.Advance(100);
    EXPECT_TRUE(stopped());
  } else {
    EXPECT_TRUE(WaitUntil(stopped, 10'000));
  }
  EXPECT_EQ(MciSendString("close all"), 0);
  EXPECT_EQ(MciSendString("open \"" + tmp.path() + "/none.wav\" alias q"), kMciErrFileNotFound);
}

}  // namespace
