// The main window's speaking of a line, over the espeak-ng voices until the
// speech subsystem takes it over (lip-sync, the user avatar's voice events).
// Both calls return when the line has been said; they handle events while
// they wait.
#include "conversation/ConversationState.h"
#include "shell/AppFlags.h"
#include "shell/MainInterface.h"
#include "speech/SpeechState.h"

namespace {

// Says `text` in the companion's voice or the user avatar's; with
// `stopWhenBusy` the newer voice group's line ends early once the user is
// busy again.
void SayLine(MainInterface& main, const QString& text, bool user, bool stopWhenBusy) {
  const short version = user ? UserVoiceVersion : BotVoiceVersion;
  if (version == 5) {
    if (!main.Voice) return;
    main.Voice->Speak(text, user ? UserVoiceIndex5 : BotVoiceIndex5,
                      [stopWhenBusy] { return stopWhenBusy && UserBusy; });
  } else {
    if (!main.TTS) return;
    main.TTS->Speak(text, user ? UserVoiceIndex : BotVoiceIndex);
  }
}

}  // namespace

void MainInterface::SpeakOutMessage() {
  if (SpeechOff) return;
  BotSpeaking = true;
  struct Done {
    ~Done() { BotSpeaking = false; }
  } done;
  // A reply in the user avatar's voice gives way as soon as the user is busy.
  const bool user = CurrentSpeaker == QLatin1String("User");
  SayLine(*this, BotMessage, user, user);
}

void MainInterface::SpeakInMessageUser() {
  // The user's own line is always said to its end: the box still holds it,
  // so the user counts as busy.
  if ((SpeakUserOn || AlternateSpeakers) && !SpeechOff) SayLine(*this, UserMessage, true, false);
  CurrentSpeaker = AlternateSpeakers || (SpeakUserOn && AutoChatOn) ? QStringLiteral("User") : QStringLiteral("Vexa");
}
