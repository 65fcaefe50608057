// ChatLog: the running record of the conversation, lines of a name, ": "
// and a text. Closing it only hides it, so the log survives until the
// program ends (or it outgrows its cap); its save picture writes it to a
// text file the user names.
#pragma once

#include <QPlainTextEdit>
#include <QWidget>

#include "controls/PictureBox.h"

class QCloseEvent;

class ChatLog : public QWidget {
  Q_OBJECT
 public:
  ChatLog();

  QPlainTextEdit* Text1;  // the log
  PictureBox* Picture1;   // save

  // The log's text with CR LF line ends, as it is counted and saved.
  QString LogText() const;
  // Appends name, ": ", text and a line end, and scrolls to the end.
  void AppendLine(const QString& name, const QString& text);
  // Empties the log.
  void Clear();
  // Puts `to` in place of the name `from` at the head of every line
  // `from` wrote (the user's lines written before the name was known).
  void RenameSpeaker(const QString& from, const QString& to);

  void Form_Load();
  void Picture1_Click();

 protected:
  void closeEvent(QCloseEvent* e) override;
};

// Writes the reply line (BotMessage) under the name of the previous
// publication's speaker, emptying a log that has outgrown its cap first.
// Every line she says to the user goes in: the replies of every source, the
// first greeting and the appointment lines.
void AppendChatLog();

// The log is emptied before a reply line once it holds more characters
// than this.
inline constexpr int kChatLogCap = 64500;
