// The main window's speaking of a line, over the espeak-ng voices until the
// speech subsystem takes it over (lip-sync, the user avatar's voice events).
#include "conversation/ConversationState.h"
#include "shell/AppFlags.h"
#include "shell/MainInterface.h"
#include "speech/SpeechState.h"

void MainInterface::SpeakOutMessage() {
  if (SpeechOff) return;
  const bool user = CurrentSpeaker == QLatin1String("User");
  const short version = user ? UserVoiceVersion : BotVoiceVersion;
  if (version == 5) {
    if (!Voice) return;
    // The user's line stops as soon as the user is busy again.
    Voice->Speak(BotMessage, user ? UserVoiceIndex5 : BotVoiceIndex5,
                 [user] { return user && UserBusy; });
  } else {
    if (!TTS) return;
    TTS->Speak(BotMessage, user ? UserVoiceIndex : BotVoiceIndex);
  }
}
