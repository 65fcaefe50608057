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

// --- One turn -------------------------------------------------------------------
// The typed message after cleaning, and its copy right after the spelling
// step; every finished turn replaces UserMessage by its person-switched form.
inline QString UserMessage;
inline QString UserMessageCopy;
// The turn was typed (the engine may learn from it) rather than talkative.
inline bool UserTyped = false;
// From Enter until the turn's reply is finished.
inline bool UserTurnPending = false;
// The line typed so far in the desktop view (and the 3D companion window);
// emptied when a reply has been published.
inline QString TypedText3D;
// The reply of the current turn is ready to be finished.
inline bool ReplyReady = false;
// The last reply the engine path made, before its "?." repair.
inline QString FinalBotMessage;
// The second sentence of a two-sentence engine reply, and which way (1 or 2)
// the last engine reply was made; 0 until the first.
inline QString ElaborationReply;
inline int LastElaborateChoice = 0;
// The memory statements the engine chose for the last engine reply's first
// and second sentence, as its log of chosen statements names them (use
// counter included); "" where no statement was chosen (a generated
// sentence, or nothing scored). The reply editor edits these.
inline QString FirstReplyStatement;
inline QString SecondReplyStatement;
// The sentence generator answers this message; its every-other toggle.
inline bool UseNLGNow = false;
inline int NLGToggle = 0;
// Use the sentence generator to chat (its modes are settings of their own).
inline bool NLGChatEnabled = false;
// The words last handed to the engine as hard-match words, slots 0 to 4.
inline QString HardRelevanceWords[5];
// Integer part of the engine's relevance of the last reply.
inline short LastReplyRelevance = 0;
// A program was started for the current message; talkative turns wait.
inline bool AppLaunched = false;

// --- Talkative mode and the reply time limit ----------------------------------
inline QString AutoInput;
inline int AutoTurnCount = 0;
inline int IdleSecondsSinceTyping = 0;
inline int IdleSecondsSinceReply = 0;
inline short ResponseSeconds = 0;
inline bool TalkativePaused = false;
// The news reader is reading aloud; talkative mode keeps silent meanwhile.
inline bool NewsReading = false;
