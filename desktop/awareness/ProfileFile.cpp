/*
 * Reading fills a ProfileRecord and leaves the program's values alone; writing takes strengths and
 * texts from those values but the switches from its caller. The strengths are read by position and
 * the rest comma by comma, so the two-character width from ValueField must hold.
 */
#include "awareness/ProfileFile.h"

#include <cmath>

#include "awareness/RecordText.h"
#include "common/SettingsFile.h"
#include "state/SettingsState.h"

QString ReadAwarenessProfiles() { return ReadWholeText(kAwarenessProfileFile); }

bool RewriteAwarenessProfiles(const QString& text) { return SaveWholeTextOrSay(kAwarenessProfileFile, text + kCrLf); }

ProfileRecord ReadProfileRecord(const QString& text, qsizetype head, const QString& name) {
  ProfileRecord r;
  // The first character after the name's colon: for "Calm" at head 0 that is 8 + 4 + 1 = 13.
  const qsizetype s = head + kRecordHead.size() + name.size() + 1;
  const qsizetype c = text.indexOf(QLatin1Char(','), s);
  if (c < 0) return r;
  const qsizetype w = c - s;
  for (int k = 0; k < 13; ++k) {
    // A number beyond a whole number's range counts as no number: its slider
    // keeps its level instead of taking an undefined conversion.
    const std::optional<double> v = BasicNumber(text.mid(s + 3 * k, w));
    if (v && *v >= -2147483648.0 && *v < 2147483648.0) r.values[k] = int(std::floor(*v));
  }
  // Twelve more value fields of three characters each make 36, and one more steps over the first
  // comma.
  qsizetype at = c + 37;
  for (QString& t : r.texts) t = NextField(text, at);
  for (bool& on : r.switches) {
    const std::optional<short> v = BasicShort(NextField(text, at));
    on = v && *v == 1;
  }
  return r;
}

QString ValueField(const QString& level) {
  QString field = QLatin1Char('0') + (level.isEmpty() ? QStringLiteral("0") : level);
  if (field == QLatin1String("010")) field = QStringLiteral("10");
  return field;
}

QString AwarenessRecordBody(const std::array<bool, 13>& switches) {
  QString body;
  for (const QString& level : IdeaLevel) body += ValueField(level) + QLatin1Char(',');
  for (const QString* level : {&EgoLevel, &LoveLevel, &LibidoLevel}) body += ValueField(*level) + QLatin1Char(',');
  for (const QString& t : IdeaText) body += RecordSafe(t) + QLatin1Char(',');
  for (bool on : switches) body += QLatin1String(on ? "1," : "0,");
  return body;
}
