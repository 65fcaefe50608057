/*
 * Rewrites a reply for the user avatar's voice and picks first-run voices by name, using its
 * arguments and the chat engine's text helpers.
 */
#include "speech/SpeakingText.h"

#include "common/ChatEngine.h"
#include "common/helpers.h"

QString UserAvatarNewerLine(const QString& reply) {
  QString text = reply;
  // Taken out before the switch, which would change the "you" this search needs.
  text.remove(QStringLiteral("you guess"), Qt::CaseInsensitive);
  return EngineSwitchYouMe(text);
}

QString UserAvatarOlderLine(const QString& reply, bool switchPersons) {
  QString text = switchPersons ? EngineSwitchYouMe(reply) : reply;
  CapitalizeSentence(text);
  return text;
}

FirstRunVoices PickFirstRunVoices(const QStringList& modeNames) {
  FirstRunVoices v;
  // No early exit: a later match overwrites an earlier one.
  for (qsizetype n = 1; n <= modeNames.size(); ++n) {
    const QString& name = modeNames[n - 1];
    if (name.contains(QLatin1String("Adult Female #1"))) v.companion = short(n);
    if (name.contains(QLatin1String("Adult Male #1"))) v.user = short(n);
  }
  return v;
}
