// Turn state and conversation settings shared by the windows.
#pragma once

#include <QString>

// Set once after the first greeting.
inline bool AppReady = false;
inline QString BotsName;
inline QString UserName;
// The line to publish and speak, and who says it ("Vexa" or "User").
inline QString BotMessage;
inline QString CurrentSpeaker = QStringLiteral("Vexa");
// Talkative mode, its alternating speakers, the seconds between its comments.
inline bool AutoChatOn = false;
inline bool AlternateSpeakers = false;
inline short SecsBtwnComments = 0;
// Ask about words the engine does not know.
inline bool TeachingOn = false;
// "1" one engine reply, "2" a reply and an elaboration, "R" either by chance.
inline QString ElaborateMode;
inline int QuestionFrequency = 0;
