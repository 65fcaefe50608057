#include "conversation/Zezadedor.h"

#include <QUrl>

#include "qt/basicrnd.h"
#include "shell/InternetTransfer.h"
#include "qt/forms.h"
#include "shell/MainInterface.h"
#include "shell/SettingsState.h"

namespace {

QString Encoded(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

// The value of a field found at `at`: from the quote after the next ':"' to
// the next double quote. nullopt when either is missing.
std::optional<QString> QuotedValueAfter(const QString& answer, qsizetype at) {
  const qsizetype colon = answer.indexOf(QStringLiteral(":\""), at);
  if (colon < 0) return std::nullopt;
  const qsizetype start = colon + 2;
  if (start < answer.size() && answer[start] == QLatin1Char('"')) return QString();  // an empty value
  const qsizetype end = answer.indexOf(QLatin1Char('"'), start + 1);
  if (end < 0) return std::nullopt;
  return answer.mid(start, end - start);
}

}  // namespace

QString ZezadedorRequestUrl(const QString& text) {
  QString base = ZezadedorServiceAddress.trimmed();
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  return base + "/getreply?key=" + Encoded(ZezadedorApiKey) + "&input=" + Encoded(text) + "&cs=" +
         Encoded(ZezadedorState) + "&callback=ProcessRepl";
}

QString GetZezadedorReply(const QString& text) {
  // The request carries the user's key: it goes out encrypted, except to a
  // service on this machine.
  const QString address = ZezadedorRequestUrl(text);
  const QUrl url(address);
  const bool loopback = url.host() == QLatin1String("127.0.0.1") || url.host() == QLatin1String("localhost") ||
                        url.host() == QLatin1String("::1");
  if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 && !loopback)
    throw TransferFailed("the service address must begin with https://");
  MainInterface& main = vexa::qt::Form<MainInterface>();
  const QString answer = main.Inet1.OpenURL(address);
  main.Text11->setPlainText(answer);
  return ParseZezadedorAnswer(answer);
}

QString ParseZezadedorAnswer(const QString& answer) {
  const qsizetype output = answer.indexOf(QStringLiteral("\"output\""), 0, Qt::CaseInsensitive);
  if (output < 0) return QStringLiteral("Error");
  const std::optional<QString> reply = QuotedValueAfter(answer, output);
  if (!reply || reply->isEmpty()) return QStringLiteral("Error");
  const qsizetype cs = answer.indexOf(QStringLiteral("\"cs\""), 0, Qt::CaseInsensitive);
  if (cs >= 0)
    if (const std::optional<QString> state = QuotedValueAfter(answer, cs)) ZezadedorState = *state;
  return *reply;
}

bool ZezadedorTakesThisTurn() {
  if (!ZezadedorEnabled) return false;
  vexa::qt::Randomize();
  return int(vexa::qt::Rnd() * 100) <= ZezadedorPercent;
}
