// The main window's handlers that belong to the conversation: the input box
// and publishing a reply.
#include <QRegularExpression>

#include "conversation/ChatWindow.h"
#include "conversation/ConversationState.h"
#include "conversation/InputGuard.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "shell/ChatEngine.h"
#include "shell/MainInterface.h"
#include "shell/POptions.h"
#include "shell/Windows.h"

bool RefuseTurnWhileOptionsShown() {
  if (!IsShown<POptions>()) return false;
  vexa::qt::MsgBox(QStringLiteral("Please close the Options Windows to continue."));
  return true;
}

void MainInterface::Text2_KeyUp(int, Qt::KeyboardModifiers) {
  if (RefuseTurnWhileOptionsShown()) return;
}

void MainInterface::PublishOutMessage() {
  if (AlternateSpeakers) {
    if (CurrentSpeaker == QLatin1String("Vexa"))
      CurrentSpeaker = QStringLiteral("User");
    else if (CurrentSpeaker == QLatin1String("User"))
      CurrentSpeaker = QStringLiteral("Vexa");
    else if (AutoChatOn)
      CurrentSpeaker = QStringLiteral("Vexa");
  } else if (AutoChatOn) {
    CurrentSpeaker = QStringLiteral("Vexa");
  }
  QString shown = BotMessage;
  if (CurrentSpeaker == QLatin1String("User")) {
    static const QRegularExpression youGuess(QStringLiteral("you guess"),
                                             QRegularExpression::CaseInsensitiveOption);
    shown.remove(youGuess);
    shown = EngineSwitchYouMe(shown);
  }
  ChatWindow* chat = vexa::qt::FormRegistry::IfLoaded<ChatWindow>();
  if (chat && chat->isVisible())
    chat->Text1->setPlainText(shown);
  else
    Text1->setPlainText(shown);
}
