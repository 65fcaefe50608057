// The eight sound channels: short sounds that may overlap (the scene's three
// sounds, the wall sounds of the five magic balls, the start-up sound), each
// channel one MCI device under a fixed alias, "Sound1b" to "Sound8b".
// Callers load a channel right before they play it.
#pragma once

#include "state/CommonState.h"

#include <QString>

#include <array>
#include <functional>

constexpr int kSoundChannels = 8;

// The file opened on each channel, its alias, and whether it was played and
// not stopped, reopened or closed since.
inline std::array<QString, kSoundChannels> SoundChannelFile;
inline std::array<QString, kSoundChannels> SoundChannelAlias;
inline std::array<bool, kSoundChannels> SoundChannelPlaying{};

// Run by every play: the main window enables its channel watch timer
// (MainInterface.Timer14) here.
inline std::function<void()> SoundChannelStarted;

// Channels 0 to 2: the scene's sounds 1 to 3.
void LoadSound1();
void LoadSound2();
void LoadSound3();
// Channels 3 to 7: the wall sound of ball 1 to 5 ("Sounds\MagicBall\" +
// name + ".wav").
void LoadBallSound4(const QString& name);
void LoadBallSound5(const QString& name);
void LoadBallSound6(const QString& name);
void LoadBallSound7(const QString& name);
void LoadBallSound8(const QString& name);
// Channel 7: a named sound ("Sounds\" + name + ".wav"), such as "toodoo".
void LoadSound8(const QString& name);

// Stops the channel and opens its file under its alias.
void OpenSoundChannel(int channel);
// Starts the channel from its beginning and returns at once.
void PlaySoundChannel(int channel);
// Stops one channel (it stays open); a negative number closes every device
// the program has open ("Close all").
void StopSoundChannel(int channel);
// True when the channel is not playing (also when it was never opened).
bool IsSoundChannelStopped(int channel);
