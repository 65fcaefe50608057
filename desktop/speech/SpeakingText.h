// What the voices are given, worked out without a voice: the reply as the
// user avatar says it, and the voices a first run picks among the older
// speech control's modes.
#pragma once

#include <QString>
#include <QStringList>

// The reply as the user avatar says it in the newer voice: every "you
// guess" (in any case) taken out, then "you" and "me" switched by the
// engine.
QString UserAvatarNewerLine(const QString& reply);
// The reply as the user avatar says it in the older control (and as it is
// shown while speech is off): "you" and "me" switched when `switchPersons`,
// then its sentence capitalised.
QString UserAvatarOlderLine(const QString& reply, bool switchPersons);

// The older control's modes a first run gives the two speakers, by the
// modes' names (mode n is modeNames[n - 1]): the companion the last mode
// named "Adult Female #1" (mode 1 when there is none), the user avatar the
// last one named "Adult Male #1" (0: there is none).
struct FirstRunVoices {
  short companion = 1;
  short user = 0;
};
FirstRunVoices PickFirstRunVoices(const QStringList& modeNames);
