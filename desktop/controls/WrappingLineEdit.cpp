#include "controls/WrappingLineEdit.h"

#include <QKeyEvent>
#include <QMimeData>

namespace {

// A typed or pasted text as one line: each line break a blank.
QString OneLine(QString text) {
  text.replace(QLatin1String("\r\n"), QLatin1String(" "));
  for (QChar& c : text)
    if (c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = u' ';
  return text;
}

}  // namespace

WrappingLineEdit::WrappingLineEdit(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTabChangesFocus(true);
}

QString WrappingLineEdit::text() const {
  // The raw text, so that characters the plain text would change (a
  // no-break space) come back as they were set; paragraphs (only from
  // setText) are parted by the line breaks they were given as.
  QString raw = document()->toRawText();
  raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return raw;
}

void WrappingLineEdit::setText(const QString& text) { setPlainText(text); }

void WrappingLineEdit::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    e->ignore();
    return;
  }
  QPlainTextEdit::keyPressEvent(e);
}

void WrappingLineEdit::insertFromMimeData(const QMimeData* source) {
  if (source && source->hasText()) insertPlainText(OneLine(source->text()));
}
