/*
 * Turns a message into a checked request address, has the main window fetch it and parses what
 * comes back into a reply.
 */
#include "conversation/Zezadedor.h"

#include "common/InternetTransfer.h"
#include "common/SubsystemLog.h"
#include "qt/forms.h"
#include "shell/MainInterface.h"

QString GetZezadedorReply(const QString& text) {
  const QString address = CheckedZezadedorRequestUrl(text);
  return ParseZezadedorAnswer(vexa::qt::Form<MainInterface>().FetchChatbotAnswer(address));
}

QString ZezadedorTurnReply(const QString& text) {
  try {
    const QString reply = GetZezadedorReply(text);
    // A reply of blanks alone counts as none; any other is returned with its spacing intact, since
    // the trim is only a test.
    if (reply != QLatin1String("Error")) return reply.trimmed().isEmpty() ? QString() : reply;
  } catch (const std::exception& e) {
    // No connection, a time-out, an answer too large: the engine answers.
    qCWarning(SubsystemLog(__FILE__)) << "the outside chatbot gave no reply:" << e.what();
  }
  return {};
}
