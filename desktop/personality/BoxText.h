// The text of a multi-line box as the files keep it: its lines end in CR LF
// (the box itself holds bare line feeds).
#pragma once

#include <QPlainTextEdit>
#include <QString>

inline QString BoxText(const QPlainTextEdit* box) {
  QString text = box->toPlainText();
  text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  return text;
}
