// The main window's part of the conversation: publishing a reply, and the
// options-window guard of the input boxes.
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>

#include "common/ChatEngine.h"
#include "common/Windows.h"
#include "common/helpers.h"
#include "conversation/ChatWindow.h"
#include "conversation/InputGuard.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "shell/MainInterface.h"
#include "shell/POptions.h"
#include "state/ConversationState.h"

namespace {

bool RefuseTurn(const std::function<void()>& takeBackBreak) {
  if (!IsShown<POptions>()) return false;
  takeBackBreak();
  vexa::qt::MsgBox(QStringLiteral("Please close the Options Windows to continue."));
  return true;
}

}  // namespace

bool RefuseTurnWhileOptionsShown(QPlainTextEdit* box) {
  return RefuseTurn([box] { TakeBackLineBreak(box); });
}

bool RefuseTurnWhileOptionsShown(MainInterface& main) {
  return RefuseTurn([&main] { main.TakeBackTypedLineBreak(); });
}

void PublishOutMessage(MainInterface& main) {
  if (AlternateSpeakers) {
    if (CurrentSpeaker == QLatin1String("Vexa"))
      CurrentSpeaker = QStringLiteral("User");
    else if (CurrentSpeaker == QLatin1String("User") || AutoChatOn)
      CurrentSpeaker = QStringLiteral("Vexa");
  } else if (AutoChatOn) {
    CurrentSpeaker = QStringLiteral("Vexa");
  }
  QString shown;
  if (CurrentSpeaker == QLatin1String("User")) {
    // The user avatar says it: the chat box shows it person-switched, the
    // voice speaks the capitalised line.
    static const QRegularExpression youGuess(QStringLiteral("you guess"), QRegularExpression::CaseInsensitiveOption);
    shown = BotMessage;
    shown.remove(youGuess);
    shown = EngineSwitchYouMe(shown);
    CapitalizeSentence(BotMessage);
  } else if (CurrentSpeaker == QLatin1String("Vexa")) {
    shown = BotMessage;
  } else {
    return;  // no known speaker: nothing is shown
  }
  ChatWindow* chat = vexa::qt::FormRegistry::IfLoaded<ChatWindow>();
  if (chat && chat->isVisible())
    chat->Text1->setPlainText(shown);
  else
    main.SetReplyText(shown);
}
