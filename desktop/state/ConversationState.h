// Turn state and conversation settings shared by the windows.
#pragma once

#include <QList>
#include <QString>

#include <algorithm>
#include <iterator>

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

// The reply a responder has prepared, the last reply shown, and whether the
// companion has greeted the user in this turn.
inline QString PendingReply;
inline QString PreviousBotMessage;
inline bool GreetedFlag = false;
// Visible ticks of the first greeting's focus timer so far.
inline int SetFocusTimer1 = 0;

// --- The program-launch list ("Data\RunApps.dat") ------------------------------
struct RunAppsRow {
  QString Path;    // the command to start; empty: a free row
  QString Phrase;  // what the user says to start it; empty: never triggered
};

// Rows 0 to 200.
constexpr int kRunAppsRows = 201;

inline QString RunAppsFileText;
inline QList<RunAppsRow> RunAppsTable;
// The next free row: rows filled since start-up (a delete does not lower it,
// so a freed row is reused only after the next start).
inline int RunAppsCount = 0;
// The row to start next; -1: none.
inline int RunAppsIndex = -1;
// False after LoadRunApps found the file there but could not read it: the
// table then lacks its rows, and SaveRunApps keeps the file rather than
// write the rows of this run alone over every binding in it.
inline bool RunAppsFileReadable = true;

// --- The I-say/you-say pairs as loaded -----------------------------------------
inline constexpr int kISayRows = 10001;
// The file's text as last loaded, cleaned up and with CR LF in front; the
// windows append to it, change it and write it back whole.
inline QString ISayFileText;
// Row r: triggers and answers in columns 0 to 2 (empty where there are
// none), and the texts the two lists show for it. A row whose trigger
// column 0 is empty (a line that begins with "#", or no entry) never
// answers, and the rows after it still do.
inline QString ISayTriggers[kISayRows][3];
inline QString ISayAnswers[kISayRows][3];
inline QString ISayTriggerLabels[kISayRows];
inline QString ISayAnswerLabels[kISayRows];
// The answer the lookup gave last, from whichever row; never the same twice
// in a row while the matched entry has another.
inline QString LastISayAnswer;
// The stored line of the entry last opened for editing.
inline QString ISayEditKey;
// False while the file exists but could not be read: the windows then leave
// it alone rather than replace it with an older text.
inline bool ISayFileReadable = true;

// Every value above back at its start.
inline void ResetConversationState() {
  AppReady = false;
  BotsName = {};
  UserName = {};
  BotMessage = {};
  CurrentSpeaker = QStringLiteral("Vexa");
  AutoChatOn = false;
  AlternateSpeakers = false;
  SecsBtwnComments = 0;
  TeachingOn = false;
  ElaborateMode = {};
  QuestionFrequency = 0;
  UserMessage = {};
  UserMessageCopy = {};
  UserTyped = false;
  UserTurnPending = false;
  TypedText3D = {};
  ReplyReady = false;
  FinalBotMessage = {};
  ElaborationReply = {};
  LastElaborateChoice = 0;
  FirstReplyStatement = {};
  SecondReplyStatement = {};
  UseNLGNow = false;
  NLGToggle = 0;
  NLGChatEnabled = false;
  std::fill(std::begin(HardRelevanceWords), std::end(HardRelevanceWords), QString());
  LastReplyRelevance = 0;
  AppLaunched = false;
  AutoInput = {};
  AutoTurnCount = 0;
  IdleSecondsSinceTyping = 0;
  IdleSecondsSinceReply = 0;
  ResponseSeconds = 0;
  TalkativePaused = false;
  NewsReading = false;
  PendingReply = {};
  PreviousBotMessage = {};
  GreetedFlag = false;
  SetFocusTimer1 = 0;
  RunAppsFileText = {};
  RunAppsTable = {};
  RunAppsCount = 0;
  RunAppsIndex = -1;
  RunAppsFileReadable = true;
  ISayFileText = {};
  for (auto& row : ISayTriggers) std::fill(std::begin(row), std::end(row), QString());
  for (auto& row : ISayAnswers) std::fill(std::begin(row), std::end(row), QString());
  std::fill(std::begin(ISayTriggerLabels), std::end(ISayTriggerLabels), QString());
  std::fill(std::begin(ISayAnswerLabels), std::end(ISayAnswerLabels), QString());
  LastISayAnswer = {};
  ISayEditKey = {};
  ISayFileReadable = true;
}
