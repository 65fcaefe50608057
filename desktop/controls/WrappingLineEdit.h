// WrappingLineEdit: a box for one line of text, such as a sentence, that
// wraps it over as many rows as the box is high instead of scrolling it
// sideways out of sight. It holds one line as a line box does: a line break
// typed or pasted becomes a blank, and Enter and Tab are left to the window.
// text() gives back exactly what setText() was handed.
#pragma once

#include <QPlainTextEdit>
#include <QString>

class QKeyEvent;
class QMimeData;

class WrappingLineEdit : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit WrappingLineEdit(QWidget* parent = nullptr);

  QString text() const;
  void setText(const QString& text);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void insertFromMimeData(const QMimeData* source) override;
};
