#include "conversation/FirstGreeting.h"

#include "common/soundchannels.h"
#include "conversation/ChatLog.h"
#include "conversation/ChatWindow.h"
#include "conversation/ReplyPipeline.h"
#include "conversation/Responders.h"
#include "qt/forms.h"
#include "scenes/SceneManager.h"
#include "shell/MainInterface.h"
#include "state/ConversationState.h"

namespace {

void RestoreWindow(QWidget* w) {
  if (w) w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
}

}  // namespace

void ConnectFirstGreeting(MainInterface& main) {
  if (main.property("firstGreetingConnected").toBool()) return;
  main.setProperty("firstGreetingConnected", true);
  main.OnFirstGreetingTick([] { FirstGreetingTick(); });
}

void FirstGreetingTick() {
  MainInterface& main = vexa::qt::Form<MainInterface>();
  if (!main.isVisible()) return;
  if (SetFocusTimer1 == 4) {
    // Her greeting is a turn of her own. She speaks it with the window's
    // events handled, so a line the user types meanwhile must wait for it
    // (turns never overlap) and find no reply of hers pending: a pending
    // reply answers a turn in place of its own answer, and the name that
    // line gives would be lost.
    TurnGuard turn;
    if (UserName == QLatin1String("User")) {
      PendingReply = QLatin1String(kFirstTimeQuestion);
      GreetedFlag = true;
    } else {
      GreetByTimeOfDay();
    }
    BotMessage = PendingReply;
    PreviousBotMessage = PendingReply;
    PendingReply.clear();
    AppendChatLog();
    main.PublishOutMessage();
    main.SpeakOutMessage();
    if (!AppReady) {
      LoadSound8(QStringLiteral("toodoo"));
      PlaySoundChannel(7);
      AppReady = true;
      RestoreWindow(&main);
      RestoreWindow(vexa::qt::FormRegistry::IfLoaded<SceneManager>());
      RestoreWindow(vexa::qt::FormRegistry::IfLoaded<ChatWindow>());
    }
    main.StopFirstGreetingTicks();
  }
  ChatWindow* chat = vexa::qt::FormRegistry::IfLoaded<ChatWindow>();
  if (chat && chat->isVisible())
    chat->Text2->setFocus();
  else
    main.FocusTypedLine();
  ++SetFocusTimer1;
}
