/*
 * Turns a mail's raw bytes into a MailSummary by way of vmime. ReadMail has vmime's platform
 * handler installed, parses the bytes once, then takes sender, subject and date from the message
 * parser and the body from the text parts. An HTML part wins over plain text, which is escaped and
 * given line-break tags when it has to serve as the body. A std::exception on the way is logged
 * and ends in an empty optional.
 */
#include "activities/MailMessage.h"

#include <QDate>

#include <mutex>

#include <vmime/platforms/posix/posixHandler.hpp>
#include <vmime/vmime.hpp>

#include "common/SubsystemLog.h"

namespace {

void InitialiseMime() {
  // Threads that arrive while the first one installs the handler wait here, so none goes on to
  // parse without it.
  static std::once_flag once;
  std::call_once(once, [] { vmime::platform::setHandler<vmime::platforms::posix::posixHandler>(); });
}

QString Utf8(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

QString PartText(const vmime::textPart& part) {
  std::string raw;
  vmime::utility::outputStreamStringAdapter out(raw);
  part.getText()->extract(out);
  std::string converted;
  try {
    vmime::charset::convert(raw, converted, part.getCharset(), vmime::charsets::UTF_8);
  } catch (const vmime::exception&) {
    // A charset vmime cannot convert does not lose the mail: the raw bytes, read as UTF-8, replace
    // whatever was converted so far.
    converted = raw;
  }
  return Utf8(converted);
}

QString PlainToHtml(const QString& text) {
  // Escaping must come first, or the line-break tags added below would be escaped too.
  QString html = text.toHtmlEscaped();
  html.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  html.replace(QLatin1String("\n"), QLatin1String("<br>\r\n"));
  return html;
}

// Takes the fields as the mail gives them, with no zone shift: 18:00 two days after the base day
// is 2 + 64800 / 86400 = 2.75. An invalid date gives 0.
double OleDate(const vmime::datetime& d) {
  const QDate date(d.getYear(), d.getMonth(), d.getDay());
  if (!date.isValid()) return 0;
  const qint64 days = date.toJulianDay() - QDate(1899, 12, 30).toJulianDay();
  return double(days) + (d.getHour() * 3600 + d.getMinute() * 60 + d.getSecond()) / 86400.0;
}

}  // namespace

std::optional<MailSummary> ReadMail(const QByteArray& raw) {
  if (raw.trimmed().isEmpty()) return std::nullopt;
  InitialiseMime();
  try {
    auto message = vmime::make_shared<vmime::message>();
    message->parse(vmime::string(raw.constData(), size_t(raw.size())));
    vmime::messageParser parser(message);
    MailSummary mail;
    const vmime::mailbox& from = parser.getExpeditor();
    mail.senderName = Utf8(from.getName().getConvertedText(vmime::charsets::UTF_8));
    // A mail without a sender has no address: the parser's stand-in for an
    // empty one ("invalid@invalid"), which the mail itself never names, is
    // no sender's.
    if (!from.getEmail().isEmpty()) {
      const std::string address = from.getEmail().toString();
      if (raw.contains(QByteArray::fromStdString(address))) mail.senderAddress = Utf8(address);
    }
    mail.subject = Utf8(parser.getSubject().getConvertedText(vmime::charsets::UTF_8));
    mail.oleDate = OleDate(parser.getDate());
    QString plain;
    for (size_t i = 0; i < parser.getTextPartCount(); ++i) {
      const auto part = parser.getTextPartAt(i);
      if (part->getType().getSubType() == vmime::mediaTypes::TEXT_HTML) {
        mail.htmlBody = PartText(*part);
        break;
      }
      // The first plain part is only a fallback; the loop goes on, as an HTML part may still
      // follow.
      if (plain.isNull()) plain = PartText(*part);
    }
    if (mail.htmlBody.isNull()) mail.htmlBody = plain.isNull() ? QString() : PlainToHtml(plain);
    return mail;
  } catch (const std::exception& e) {
    qCWarning(SubsystemLog(__FILE__)) << "a mail could not be read:" << e.what();
    return std::nullopt;
  }
}

QString InboxLine(const MailSummary& mail) {
  return mail.senderName + QLatin1Char('<') + mail.senderAddress + QStringLiteral("> , ") + mail.subject;
}
