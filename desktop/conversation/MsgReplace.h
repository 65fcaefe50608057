// MsgReplace: the reply editor. It keeps the last three engine replies in
// three read-only rows (oldest, middle, newest) and lets the user pick one
// and replace it by an edited text, or delete it: the whole stored statement
// the reply came from changes, both in the memory text that is saved and in
// the engine's own memory. It hides instead of closing,
// so the rows live as long as the program.
#pragma once

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QWidget>

#include "controls/PictureBox.h"

class QCloseEvent;

class MsgReplace : public QWidget {
  Q_OBJECT
 public:
  MsgReplace();

  PictureBox* Picture1;  // the painted background: row labels and buttons
  // Rows: oldest (Check3, Text6, Picture12), middle (Check4, Text7,
  // Picture13), newest (Check6, Text13, Picture19).
  QCheckBox* Check3;
  QCheckBox* Check4;
  QCheckBox* Check6;
  QPlainTextEdit* Text6;
  QPlainTextEdit* Text7;
  QPlainTextEdit* Text13;
  PictureBox* Picture12;
  PictureBox* Picture13;
  PictureBox* Picture19;
  QPlainTextEdit* Text8;  // the replacement text
  PictureBox* Image2;     // apply
  PictureBox* Image1;     // cancel
  // The stored statement each row's reply came from (oldest, middle,
  // newest), as the engine chose it; "" where none is known.
  QString RowStatements[3];

  void Form_Load();
  void Check3_Click();
  void Check4_Click();
  void Check6_Click();
  void Image2_Click();
  void Image1_Click();
  void Picture12_Click();
  void Picture13_Click();
  void Picture19_Click();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void PickRow(QCheckBox* box);
  void DeleteRow(int row);
  // Replaces (an empty text: removes) the whole statement row `row` came
  // from, in the memory text and in the engine's memory. False when no
  // stored statement matches.
  bool EditRowStatement(int row, const QString& replacement);
};

// Files the current reply (BotMessage) into the editor's rows, by the way
// the reply was made: one sentence shifts every row up by one; two sentences
// put the second sentence in the middle row and the first in the newest.
// Each row keeps the statement it came from with it.
void ShiftReplaceHistory();
// Every line of `text` that is `statement` (letter case, blanks at its ends
// and its use counter " #[n]#" aside) becomes `replacement`, its counter
// kept; an empty replacement removes the line with one blank line beside it.
// Returns how many lines changed.
int EditWholeStatement(QString& text, const QString& statement, const QString& replacement);
// Opens the editor (the edit pictures of the chat panel and chat window):
// talkative mode waits while it is open.
void OpenReplyEditor();
// The edit pictures' face until a skin gives its own: a pencil.
QPixmap ReplyEditorGlyph(int size);
