#include "conversation/ZezadedorService.h"

#include <QUrl>

#include <optional>

#include "common/InternetTransfer.h"
#include "qt/basicrnd.h"
#include "state/SettingsState.h"

namespace {

QString Encoded(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

// The string value of a field found at `at`: from the quote after the next
// ':"' to the first quote that no backslash escapes, with its escapes
// decoded (\" \\ \/ \b \f \n \r \t and \uXXXX, surrogate pairs joined).
// nullopt when either quote is missing.
std::optional<QString> QuotedValueAfter(const QString& answer, qsizetype at) {
  const qsizetype colon = answer.indexOf(QStringLiteral(":\""), at);
  if (colon < 0) return std::nullopt;
  QString value;
  for (qsizetype i = colon + 2; i < answer.size(); ++i) {
    const QChar c = answer[i];
    if (c == QLatin1Char('"')) return value;
    if (c != QLatin1Char('\\') || i + 1 >= answer.size()) {
      value += c;
      continue;
    }
    const QChar e = answer[++i];
    switch (e.unicode()) {
      case 'b': value += QChar(0x08); break;
      case 'f': value += QChar(0x0C); break;
      case 'n': value += QChar(0x0A); break;
      case 'r': value += QChar(0x0D); break;
      case 't': value += QChar(0x09); break;
      case 'u': {
        bool ok = false;
        const ushort unit = i + 4 < answer.size() ? answer.mid(i + 1, 4).toUShort(&ok, 16) : 0;
        if (!ok) {
          value += QLatin1String("\\u");  // not an escape: kept as written
          break;
        }
        value += QChar(unit);
        i += 4;
        break;
      }
      default: value += e;  // \" \\ \/ and anything else: the character itself
    }
  }
  return std::nullopt;
}

}  // namespace

QString ZezadedorRequestUrl(const QString& text) {
  QString base = ZezadedorServiceAddress.trimmed();
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  return base + "/getreply?key=" + Encoded(ZezadedorApiKey) + "&input=" + Encoded(text) +
         "&cs=" + Encoded(ZezadedorState) + "&callback=ProcessRepl";
}

QString CheckedZezadedorRequestUrl(const QString& text) {
  // The request carries the user's key: it goes out encrypted, except to a
  // service on this machine.
  QString address = ZezadedorRequestUrl(text);
  const QUrl url(address);
  const bool loopback = url.host() == QLatin1String("127.0.0.1") || url.host() == QLatin1String("localhost") ||
                        url.host() == QLatin1String("::1");
  if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 && !loopback)
    throw TransferFailed("the service address must begin with https://");
  return address;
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
  // A draw from 0 to 99 below the share: 0 % sends nothing, 100 % all.
  return int(vexa::qt::Rnd() * 100) < ZezadedorPercent;
}
