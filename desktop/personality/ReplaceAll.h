// Text replacement for long texts read in from files.
#pragma once

#include <QString>
#include <QStringView>

#include <utility>

// Every match, left to right, in one pass over the text: the toolkit's own
// replacement moves the rest of the text again for every thousand matches,
// so a long text of many marks took many times as long as one pass.
inline void ReplaceAll(QString& t, const QString& find, const QString& with,
                       Qt::CaseSensitivity cs = Qt::CaseSensitive) {
  if (find.isEmpty()) {
    t.replace(find, with, cs);
    return;
  }
  qsizetype at = t.indexOf(find, 0, cs);
  if (at < 0) return;
  QString out;
  out.reserve(t.size());
  qsizetype from = 0;
  for (; at >= 0; at = t.indexOf(find, from, cs)) {
    out += QStringView(t).mid(from, at - from);
    out += with;
    from = at + find.size();
  }
  out += QStringView(t).mid(from);
  t = std::move(out);
}
