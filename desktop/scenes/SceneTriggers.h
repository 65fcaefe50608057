// Scene triggers on replies: a reply of the engine path that holds a word of
// a group the current scene listens to (love, ego, libido, or the text of an
// awareness idea) opens the scene's trigger animation, or shows its
// alternate picture at once when it has none; a reply without such a word
// closes the trigger animation again.
#pragma once

#include <QString>
#include <QStringList>

// The word groups, each word sought as a whole word of the reply (a word of
// three letters or more also with a plain ending such as "s", "ed" or
// "ing"), without regard to case.
const QStringList& LoveTriggerWords();
const QStringList& EgoTriggerWords();
const QStringList& LibidoTriggerWords();

// True when the reply holds a word of a group the scene listens to (the
// trigger flags and the ideas' texts decide).
bool ReplyHitsSceneTriggers(const QString& reply);

// Tests BotMessage against the current scene's triggers, once per reply of
// the engine path. Nothing changes while the scene window's Alt switch is
// ticked.
void CheckSceneTriggers();
