/*
 * Boils a mail's HTML down to the sentence to answer, in three steps that build on each other.
 * StripHtmlTags has to run before CleanQuotedMail, which drops the angle brackets that mark the
 * tags. CleanQuotedMail keeps full stops and blanks, because ExtractMailReply cuts at the first
 * full stop followed by a blank. The names and addresses to take out come from shared variables,
 * the previous answer from the chat engine.
 */
#include "activities/MailText.h"

#include <QSet>

#include "activities/MailSettings.h"
#include "base/com/com.h"
#include "common/ChatEngine.h"
#include "state/ConversationState.h"
#include "zuqai.h"

namespace {

QString TrimBlanks(const QString& text) {
  qsizetype a = 0, b = text.size();
  while (a < b && text[a] == QLatin1Char(' ')) ++a;
  while (b > a && text[b - 1] == QLatin1Char(' ')) --b;
  return text.mid(a, b - a);
}

void RemoveAll(QString& text, const QString& what, Qt::CaseSensitivity cs) {
  // A name, address or previous answer that is not set arrives empty and takes nothing out.
  if (!what.isEmpty()) text.remove(what, cs);
}

}  // namespace

QString StripHtmlTags(const QString& html) {
  QString text = html;
  text.remove(QStringLiteral("&gt"));
  text.remove(QStringLiteral("&lt"));
  QString out;
  out.reserve(text.size());
  // Counts open brackets, raised before the output test and lowered after it, so both brackets of
  // a tag are dropped: "a<b<c>d>e" gives "ae".
  int depth = 0;
  for (const QChar c : text) {
    if (c == QLatin1Char('<')) ++depth;
    if (depth == 0) out += c;
    if (c == QLatin1Char('>') && depth > 0) --depth;
  }
  return out;
}

QString CleanQuotedMail(const QString& input) {
  QString t = input;
  RemoveAll(t, QStringLiteral("&nbsp;"), Qt::CaseInsensitive);
  t.remove(QStringLiteral("\r\n"));
  for (const char* word : {"original", "message", "subject", "sent", "from"})
    RemoveAll(t, QLatin1String(word), Qt::CaseInsensitive);
  // Matched by case, so that "to" and "am" in ordinary text stay.
  for (const QString& exact :
       {QStringLiteral("To "), QStringLiteral("To:"), BotsName, QStringLiteral("AM"), QStringLiteral("PM")})
    RemoveAll(t, exact, Qt::CaseSensitive);
  // The addresses go before the character filter, which would take their "@" and leave the rest
  // unmatched.
  RemoveAll(t, MailCompanionAddress, Qt::CaseInsensitive);
  RemoveAll(t, MailUserAddress, Qt::CaseInsensitive);
  for (const char* name :
       {"january", "february", "march", "april", "june", "july", "august", "september", "october", "november",
        "december", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"})
    RemoveAll(t, QLatin1String(name), Qt::CaseInsensitive);
  // Each character of the upper-case copy that is not a capital letter, a
  // full stop or a blank is removed, in exactly that form, from the text;
  // each such character once, in one pass, so a long mail is not walked
  // again for every position of it.
  static const QString kept = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ. ");
  // "at 7:30" loses "7", ":", "3" and "0"; a lower-case "é" stays, since only "É" enters the set.
  QSet<QChar> dropped;
  for (const QChar c : t.toUpper())
    if (!kept.contains(c)) dropped.insert(c);
  if (!dropped.isEmpty()) t.removeIf([&dropped](QChar c) { return dropped.contains(c); });
  t.replace(QStringLiteral("On wrote"), QStringLiteral(" "), Qt::CaseInsensitive);
  while (t.contains(QLatin1String("  "))) t.replace(QLatin1String("  "), QLatin1String(" "));
  return TrimBlanks(t);
}

QString EnginePreviousOutMessage() {
  IZUQAiEngine* engine = ChatEngine();
  if (!engine) return {};
  BSTR out = nullptr;
  if (FAILED(engine->get_PreviousOutMessage(&out))) return {};
  // Copied before the engine's string is freed below.
  const QString text = QString::fromStdU16String(vexa::com::BstrToUtf16(out));
  SysFreeString(out);
  return text;
}

QString ExtractMailReply(const QString& input) {
  QString t = input;
  // Catches an "On wrote" that formed only when CleanQuotedMail collapsed the blanks between the
  // two words, after its own replacement.
  t.remove(QStringLiteral("On wrote"));
  RemoveAll(t, EnginePreviousOutMessage(), Qt::CaseSensitive);
  const qsizetype stop = t.indexOf(QLatin1String(". "));
  // "Hi there. How are you" has its stop at 8, so 9 characters remain: "Hi there."; without a
  // match the whole text is kept.
  if (stop >= 0) t = t.left(stop + 1);
  return TrimBlanks(t);
}
