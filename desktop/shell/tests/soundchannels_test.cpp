/*
 * Checks the sound channels from two sides: the command strings they issue and what a recording
 * backend then opens, plays and stops. The channel tables are globals indexed from zero, while the
 * load functions and aliases count from one. A load fills a channel's file and alias and opens the
 * device, and a separate play call starts it. The fixture points AppPath at a temporary folder
 * with a few empty sound files, and closes all channels after each test because their state
 * outlives it.
 */
#include "common/soundchannels.h"
#include "common/shellhelpers.h"

#include "qt/sound.h"
#include "qt/testing/qt_test_app.h"
#include "state/tests/desktop_test.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

class SoundChannels : public DesktopTest {
 protected:
  void SetUp() override {
    saved_ = AppPath;
    // The trailing slash is needed, since file names are appended to AppPath directly.
    AppPath = tmp.path() + "/Vexa5Pro/";
    QDir().mkpath(AppPath + "Sounds/MagicBall");
    // Empty files are enough here, because the recording backend stands in for real playback.
    for (const char* f : {"Sounds/rain.wav", "Sounds/toodoo.wav", "Sounds/MagicBall/twang1.wav"}) {
      QFile file(AppPath + f);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The callback captures this fixture, so TearDown must clear it before the fixture is
    // destroyed.
    SoundChannelStarted = [this] { ++started; };
  }
  void TearDown() override {
    // Channel -1 means all channels. This runs while the recording backend still exists, as the
    // fixture's members are destroyed only after TearDown.
    StopSoundChannel(-1);
    SoundChannelStarted = nullptr;
    AppPath = saved_;
  }
  QTemporaryDir tmp;
  vexa::qt::RecordingSoundBackend rec;
  QString saved_;
  int started = 0;
};

TEST_F(SoundChannels, SceneSoundOpensQuotedUnderItsAliasAndPlaysFromTheStart) {
  SceneSound1File = "rain.wav";
  LoadSound1();
  const QString file = AppPath + "Sounds\\rain.wav";
  EXPECT_EQ(SoundChannelFile[0], file);
  EXPECT_EQ(SoundChannelAlias[0], "Sound1b");
  // Stop and Close come before Open so that an alias still in use from an earlier load is free
  // again. The quotes keep a path with spaces in one piece.
  EXPECT_THAT(rec.commands,
              testing::ElementsAre("Stop Sound1b", "Close Sound1b", "Open \"" + file + "\" Alias Sound1b"));
  PlaySoundChannel(0);
  EXPECT_TRUE(SoundChannelPlaying[0]);
  EXPECT_FALSE(IsSoundChannelStopped(0));
  EXPECT_EQ(started, 1);  // the watch timer is started

  // Load and play again: the sound restarts from its beginning.
  rec.events.clear();
  LoadSound1();
  // A load by itself clears the playing flag; only the next play call sets it again.
  EXPECT_FALSE(SoundChannelPlaying[0]);
  PlaySoundChannel(0);
  // The commands carry the path with backslashes, but the backend records it with forward slashes,
  // so the two forms are not interchangeable in these checks.
  EXPECT_THAT(rec.Ops(), testing::IsSupersetOf({QString("stop ") + AppPath + "Sounds/rain.wav",
                                                QString("open ") + AppPath + "Sounds/rain.wav"}));
  EXPECT_EQ(rec.Ops("play").size(), 1u);
  EXPECT_EQ(rec.OpenDevices(), 1);  // the old device was closed, not left playing
  EXPECT_TRUE(rec.IsPlaying(AppPath + "Sounds/rain.wav"));
}

TEST_F(SoundChannels, BallAndNamedSoundsUseTheirChannels) {
  // The number in the function name is one above the index: LoadBallSound5 fills index 4 under the
  // alias Sound5b.
  LoadBallSound5("twang1");  // ball 2
  EXPECT_EQ(SoundChannelAlias[4], "Sound5b");
  EXPECT_EQ(SoundChannelFile[4], AppPath + "Sounds\\MagicBall\\twang1.wav");
  EXPECT_EQ(rec.commands.back(), "Open \"" + AppPath + "Sounds\\MagicBall\\twang1.wav\" Alias Sound5b");
  LoadBallSound8("twang1");
  LoadSound8("toodoo");  // channel 7 is shared: the last load wins
  EXPECT_EQ(SoundChannelAlias[7], "Sound8b");
  EXPECT_EQ(SoundChannelFile[7], AppPath + "Sounds\\toodoo.wav");
  PlaySoundChannel(7);
  EXPECT_TRUE(rec.IsPlaying(AppPath + "Sounds/toodoo.wav"));
  EXPECT_FALSE(rec.IsPlaying(AppPath + "Sounds/MagicBall/twang1.wav"));
}

TEST_F(SoundChannels, CloseAllStopsEveryChannel) {
  SceneSound1File = "rain.wav";
  LoadSound1();
  LoadBallSound4("twang1");
  PlaySoundChannel(0);
  PlaySoundChannel(3);
  StopSoundChannel(-1);
  // Stopping all channels ends in a single "Close all" instead of a close for each alias, so no
  // device stays open.
  EXPECT_EQ(rec.commands.back(), "Close all");
  EXPECT_EQ(rec.OpenDevices(), 0);
  for (int ch = 0; ch < kSoundChannels; ++ch) {
    EXPECT_FALSE(SoundChannelPlaying[ch]) << ch;
    EXPECT_TRUE(IsSoundChannelStopped(ch)) << ch;
  }
}

TEST_F(SoundChannels, StopKeepsTheChannelOpenAndAnEndedSoundCountsAsStopped) {
  LoadBallSound6("twang1");
  PlaySoundChannel(5);
  StopSoundChannel(5);
  // Stopping one channel sends no Close, so the device stays open and can be played again without
  // another load.
  EXPECT_EQ(rec.commands.back(), "Stop Sound6b");
  EXPECT_FALSE(SoundChannelPlaying[5]);
  EXPECT_TRUE(IsSoundChannelStopped(5));
  EXPECT_EQ(rec.OpenDevices(), 1);
  PlaySoundChannel(5);
  // Ends the sound from the backend's side. The stopped query sees this at once, while the playing
  // flag still holds true.
  rec.Finish();
  EXPECT_TRUE(IsSoundChannelStopped(5));
  EXPECT_TRUE(SoundChannelPlaying[5]);  // the flag waits for the watch timer's look
}

TEST_F(SoundChannels, AMissingFilePlaysNothingAndReportsStopped) {
  SceneSound1File = "thunder.wav";  // not there
  LoadSound1();
  PlaySoundChannel(0);
  EXPECT_TRUE(rec.Ops("play").isEmpty());
  EXPECT_TRUE(IsSoundChannelStopped(0));
  EXPECT_TRUE(IsSoundChannelStopped(2));  // never opened
}

}  // namespace
