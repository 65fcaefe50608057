// The main window's speaking of a line, over the espeak-ng voices until the
// speech subsystem takes it over (lip-sync, the user avatar's voice events).
// Both calls return when the line has been said; they handle events while
// they wait.
#include "conversation/ConversationState.h"
#include "shell/AppFlags.h"
#include "shell/MainInterface.h"
#include "speech/SpeechState.h"

namespace {

// Says `text` in the companion's voice or the user avatar's.
void SayLine(MainInterface& main, const QString& text, bool user) {
  const short version = user ? UserVoiceVersion : BotVoiceVersion;
  if (version == 5) {
    if (!main.Voice) return;
    // The user's line stops as soon as the user is busy again.
    main.Voice->Speak(text, user ? UserVoiceIndex5 : BotVoiceIndex5, [user] { return user && UserBusy; });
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
  SayLine(*this, BotMessage, CurrentSpeaker == QLatin1String("User"));
}

void MainInterface::SpeakInMessageUser() {
  if ((SpeakUserOn || AlternateSpeakers) && !SpeechOff) SayLine(*this, UserMessage, true);
  CurrentSpeaker = AlternateSpeakers || (SpeakUserOn && AutoChatOn) ? QStringLiteral("User") : QStringLiteral("Vexa");
}
