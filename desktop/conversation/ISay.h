// The I-say/you-say pairs: entries the user teaches, each of up to three
// trigger phrases and up to three answers, kept in "Data\ISayYouSay.dat" (one
// entry a line: each trigger followed by "#", then the answers, two joined by
// "%", three by "$"). While they are switched on, a typed message holding a
// trigger as words is answered by one of its entry's answers before the engine is
// asked. The ISay window lists, adds and deletes entries; ISayEdit changes one.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>

#include "controls/PictureBox.h"
#include "state/ConversationState.h"

// An entry line from the boxes of a window, each column top to bottom:
// every non-empty trigger followed by "#", then the non-empty answers (one
// as it is, two each followed by "%", three each by "$"), one trailing "%"
// and then one trailing "$" removed.
QString BuildISayLine(const QString (&triggers)[3], const QString (&answers)[3]);

// With a trigger of two or more characters standing as words in
// UserMessageCopy (any case), the first such entry in file order answers: PendingReply and
// LastISayAnswer become one of its answers, drawn at random.
void ReplyFromISayList();

class ISay : public QWidget {
  Q_OBJECT
 public:
  ISay();

  PictureBox* Picture1;  // the painted background, holding the controls
  QCheckBox* Check1;     // the switch ISayOn
  void ShowISayOn() { Check1->setChecked(true); }
  QListWidget* List1;  // trigger labels, sorted
  QListWidget* List2;  // answer labels, row k belonging to row k of List1
  QLineEdit* Text1;    // the I-say boxes, top to bottom: Text1, Text4, Text6
  QLineEdit* Text4;
  QLineEdit* Text6;
  QLineEdit* Text2;  // the you-say boxes, top to bottom: Text2, Text3, Text5
  QLineEdit* Text3;
  QLineEdit* Text5;
  PictureBox* Image1;  // SAVE: adds an entry
  PictureBox* Image2;  // Edit
  PictureBox* Image3;  // Delete

  // Rebuilds ISayFileText, the tables and both lists from the file.
  void ListISays();

  void Form_Load();
  void Check1_Click();
  void List1_Click();
  void List2_Click();
  void Image1_Click();
  void Image2_Click();
  void Image3_Click();
};

class ISayEdit : public QWidget {
  Q_OBJECT
 public:
  ISayEdit();

  QLabel* Label1;  // "Make your changes and click Save."
  QLabel* Label2;  // the "or" labels between the boxes
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QLabel* Label6;    // "I Say..."
  QLabel* Label7;    // "You Say..."
  QLineEdit* Text1;  // the I-say boxes, top to bottom: Text1, Text4, Text6
  QLineEdit* Text4;
  QLineEdit* Text6;
  QLineEdit* Text2;  // the you-say boxes, top to bottom: Text2, Text3, Text5
  QLineEdit* Text3;
  QLineEdit* Text5;
  QPushButton* Command1;  // Save

  void Form_Load();
  void Command1_Click();
};
