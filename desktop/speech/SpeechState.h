// Voice choices and speech switches.
#pragma once

// Voice version 4 picks a mode of the older voice group (1-based index),
// version 5 a voice of the newer group (0-based index).
inline short BotVoiceVersion = 0;
inline short BotVoiceIndex = 0;
inline short BotVoiceIndex5 = 0;
inline short UserVoiceVersion = 0;
inline short UserVoiceIndex = 0;
inline short UserVoiceIndex5 = 0;
// Speak the user's typed lines with the user's voice.
inline bool SpeakUserOn = false;
// Nothing is spoken; replies are only shown.
inline bool SpeechOff = false;
// True while the main window speaks a reply (SpeakOutMessage).
inline bool BotSpeaking = false;
