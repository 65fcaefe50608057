#include "conversation/FirstGreeting.h"

#include "conversation/ChatWindow.h"
#include "conversation/ConversationState.h"
#include "qt/forms.h"
#include "scenes/SceneManager.h"
#include "shell/MainInterface.h"
#include "shell/soundchannels.h"

namespace {

void RestoreWindow(QWidget* w) {
  if (w) w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
}

}  // namespace

void ConnectFirstGreeting(MainInterface& main) {
  if (main.property("firstGreetingConnected").toBool()) return;
  main.setProperty("firstGreetingConnected", true);
  QObject::connect(&main.Timer11, &vexa::qt::Timer::Tick, &main, [] { FirstGreetingTick(); });
}

void FirstGreetingTick() {
  MainInterface& main = vexa::qt::Form<MainInterface>();
  if (!main.isVisible()) return;
  if (SetFocusTimer1 == 4) {
    if (UserName == QLatin1String("User")) {
      PendingReply = QStringLiteral("This is our first time talking. I am so excited. What is your name?");
      GreetedFlag = true;
    } else {
      GreetByTimeOfDay();
    }
    BotMessage = PendingReply;
    PreviousBotMessage = PendingReply;
    main.PublishOutMessage();
    main.SpeakOutMessage();
    PendingReply.clear();
    if (!AppReady) {
      LoadSound8(QStringLiteral("toodoo"));
      PlaySoundChannel(7);
      AppReady = true;
      RestoreWindow(&main);
      RestoreWindow(vexa::qt::FormRegistry::IfLoaded<SceneManager>());
      RestoreWindow(vexa::qt::FormRegistry::IfLoaded<ChatWindow>());
    }
    main.Timer11.SetEnabled(false);
  }
  ChatWindow* chat = vexa::qt::FormRegistry::IfLoaded<ChatWindow>();
  if (chat && chat->isVisible()) chat->Text2->setFocus();
  else main.Text2->setFocus();
  ++SetFocusTimer1;
}

void GreetByTimeOfDay(const QTime& now) {
  GreetedFlag = true;
  PendingReply = "Hello " + UserName + ". I can't wait to talk.";
  const int t = now.hour() * 3600 + now.minute() * 60 + now.second();
  const auto at = [](int h, int m, int s) { return h * 3600 + m * 60 + s; };
  if (t > at(0, 1, 0) && t < at(11, 59, 0)) PendingReply = "Good morning " + UserName + ".";
  else if (t == 0) PendingReply = "Oh wow " + UserName + ". Its exactly midnight!";
  else if (t > at(12, 0, 0) && t < at(18, 0, 0)) PendingReply = "Good afternoon " + UserName + ".";
  else if (t > at(18, 0, 0) && t < at(23, 59, 0)) PendingReply = "Good evening " + UserName + ".";
}
