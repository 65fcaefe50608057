// Whole-line edits of the list files' working texts, whose lines end in
// CR LF: a line "reads exactly" a text only when all of it does, so editing
// "teh#the" never touches "steh#the".
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The line-end cleanup of the list files: CR CR to CR, LF LF to LF, then
// CR LF CR LF to CR LF, each in one pass over the whole text (so three line
// ends in a row become two).
inline void CollapseLineBreaks(QString& text) {
  text.replace(QLatin1String("\r\r"), QLatin1String("\r"));
  text.replace(QLatin1String("\n\n"), QLatin1String("\n"));
  text.replace(QLatin1String("\r\n\r\n"), QLatin1String("\r\n"));
}

// Every line that reads exactly `line` becomes `replacement`, or goes with
// its line end when there is no replacement. Returns how many lines matched.
inline int ReplaceWholeLines(QString& text, const QString& line, const std::optional<QString>& replacement) {
  const QString crlf = QStringLiteral("\r\n");
  QStringList lines = text.split(crlf);
  int matched = 0;
  for (qsizetype i = 0; i < lines.size();) {
    if (lines[i] != line) {
      ++i;
      continue;
    }
    ++matched;
    if (replacement) {
      lines[i++] = *replacement;
    } else {
      lines.removeAt(i);
    }
  }
  if (matched) text = lines.join(crlf);
  return matched;
}
