// Voice choices, speech switches and what the speech publishes while a line
// is said.
#pragma once

#include <QString>

// Voice version 4 picks a mode of the older voice group (1-based index),
// version 5 a voice of the newer group (0-based index); any other version
// leaves that speaker silent.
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
// True from the start of SpeakOutMessage until its normal end (and cleared
// when the older group's control reports the end of its speech).
inline bool BotSpeaking = false;
// True while a wait for the newer group's voice runs; a line started
// meanwhile leaves the voice's audio format alone.
inline bool VoiceWaitActive = false;
// The line SpeakOutMessage is saying, for the 3D companion's reply line.
inline QString CompanionReplyText;
// Set by every SpeakInMessageUser; the 3D companion view makes the user's
// figure talk on its next frame and clears it.
inline bool UserCharTalkPending = false;
// The 3D companion scene, set by the scene when it is made: one frame of
// it (drawn while a voice speaks, so the figures keep moving), and the
// mouth of the companion's or the user's figure.
inline void (*CompanionSceneFrameHook)() = nullptr;
inline void (*CompanionMouthHook)(bool user, float ahh, float ooh) = nullptr;
// The last mouth frame (1 to 22) of the newer group's voice, and the last
// mouth opening (1 to 6) of the older group's control, for the full-screen
// desktop renderer.
inline int VisemeFrame = 0;
inline int MouthOpenLevel = 0;
// The eye frames of the companion and of the user avatar for the desktop
// renderer: the shown eye-list entry - 1.
inline int DesktopBlinkFrame = 0;
inline int DesktopUserBlinkFrame = 0;
// The 3D head view has been set up (for any view but the dream view); only
// then does the lip-sync move the head's mouth.
inline bool Head3DOn = false;

// Every value above back at its start.
// The hooks stay: the companion scene connects them once.
inline void ResetSpeechState() {
  BotVoiceVersion = 0;
  BotVoiceIndex = 0;
  BotVoiceIndex5 = 0;
  UserVoiceVersion = 0;
  UserVoiceIndex = 0;
  UserVoiceIndex5 = 0;
  SpeakUserOn = false;
  SpeechOff = false;
  BotSpeaking = false;
  VoiceWaitActive = false;
  CompanionReplyText = {};
  UserCharTalkPending = false;
  VisemeFrame = 0;
  MouthOpenLevel = 0;
  DesktopBlinkFrame = 0;
  DesktopUserBlinkFrame = 0;
  Head3DOn = false;
}
