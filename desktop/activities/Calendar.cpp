#include "activities/Calendar.h"

#include "conversation/ChatWindow.h"
#include "conversation/ConversationState.h"
#include "qt/forms.h"
#include "shell/MainInterface.h"

using vexa::qt::Form;

void Calendar::CheckTimes() {
  const QDateTime now = QDateTime::currentDateTime();
  for (Appointment& a : Appointments) {
    if (a.announced || now.secsTo(a.when) / 60 > 0) continue;
    a.announced = true;
    BotMessage = a.text;
    CurrentSpeaker = QStringLiteral("Vexa");
    MainInterface& main = Form<MainInterface>();
    main.SpeakOutMessage();
    main.Text1->setPlainText(BotMessage);
    Form<ChatWindow>().Text1->setPlainText(BotMessage);
  }
}
