// A received mail as the inbox needs it: who sent it, its subject and date,
// and its HTML body (a plain-text mail's body made into HTML). Read from the
// mail's whole RFC 822 text.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

struct MailSummary {
  QString senderName;
  QString senderAddress;
  QString subject;
  // The date as a day count from 30 December 1899 (fractions are the time).
  double oleDate = 0;
  QString htmlBody;
};

// Nothing when the text is no mail at all.
std::optional<MailSummary> ReadMail(const QByteArray& raw);
// The inbox list's line of a mail: name, "<", address, "> , ", subject.
QString InboxLine(const MailSummary& mail);
