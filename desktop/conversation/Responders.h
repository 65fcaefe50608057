// The built-in responders: fixed phrases for the social moves of a chat
// (hello, goodbye, how-are-you and thanks, the user's name, questions about
// names) and the first greeting by time of day. Each tests the turn's line
// against its wildcard patterns (whole words, any case) and, on a match, puts a canned reply into
// PendingReply; one that does not match changes nothing. Replies are drawn
// with the program's Rnd, never reseeded here.
#pragma once

#include <QString>
#include <QTime>

#include <functional>

// The user telling their name ("My name is ...", "It is me ...", or the
// answer to the first-time question): learns the name (UserName, the options
// window's name box and the engine's copy) and greets; sets GreetedFlag.
void ReplyToIntroduction(const QString& line);
// The question a user without a name is first greeted with; the turns
// after it read their answer to it (NameQuestionOpen).
extern const char* const kFirstTimeQuestion;
// Whether the first-time name question waits for its answer. A line that
// gives no name has it asked once more; it then closes at the first line
// that gives a name or the next that gives none. Lines another source
// answered in between count for neither.
bool NameQuestionOpen();
// Keeps the question open past a turn that another source answered.
void KeepNameQuestionOpen();
// "hello", "hi", "greets", "hey" as the first word of the message, any case;
// sets GreetedFlag.
void ReplyToHello(const QString& line);
void ReplyToGoodbye(const QString& line);
// How-are-you questions, else thanks.
void ReplyToHowAreYou(const QString& line);
// Questions about the companion's or the user's name.
void ReplyToNameQuestion(const QString& line);

// The first greeting for a user whose name is known: the line of the time of
// day (read from TimeOfDayClock()), or the plain hello at the edges between
// them. Sets GreetedFlag.
void GreetByTimeOfDay();
void GreetByTimeOfDay(const QTime& now);

// The local time of day the greeting reads; tests install a fixed one. An
// empty function means the system clock.
std::function<QTime()>& TimeOfDayClock();
