// RADEzu: the sentence generator's window. It builds the personality's three
// sentence tables through the engine ("Process RAD Ezu"), sets whether and
// how often chat replies come from the generator, generates whole sentences
// into the Master List (kept when the grammar parser links them), lets the
// user copy the good ones into the Chosen List, and can hand either list to
// the engine as its memory.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include "controls/PictureBox.h"
#include "qt/forms.h"
#include "qt/timer.h"

class RADEzu : public QWidget {
  Q_OBJECT
 public:
  RADEzu();
  ~RADEzu() override;

  // The chat reply of the sentence generator (the window need not be open).
  static QString GetNLGMessage2(const QString& statement);
  // A sentence about the statement's last noun that passes the filter and
  // the grammar test; "" when none does within a bounded number of tries.
  QString GetNLGMessageA(const QString& statement);

  // The Master List (".lgs") and Chosen List (".lgq") of PersonalityName into
  // MasterListText / ChosenListText and the list boxes; a missing file only
  // empties the box.
  void ListNLGSentences1();
  void ListNLGSentences2();
  // Generates sentences into the Master List until StopProcessing1.
  void TestNLG();
  // A random two-word line start of the second table ("" when it has none).
  static QString GetRandStart2();
  static bool PassInspection1(const QString& sentence);
  static QString NLGSentFixes(QString sentence);

  // The window's variables: they keep their values while the program runs,
  // also while the window is closed.
  static inline int SentCount1 = 0;
  static inline bool StopProcessing1 = false;
  static inline int SentFindCounter1 = 0;
  static inline int SentFindCounter2 = 0;
  static inline bool AutoNLGOn = false;
  static inline QString List2Selected;
  static inline bool ChatWithNLG1 = false;
  static inline bool ChatWithNLG2 = false;

  PictureBox* Picture1;  // the painted background
  // Processing the tables.
  QLabel* Label2;
  QPushButton* Command1;  // "Process RAD Ezu"
  QPushButton* Command5;
  QLabel* Label3;  // the tables' status line
  // Chatting with the generator.
  QLabel* Label7;
  QCheckBox* Check1;  // "Use RAD Ezu to chat"
  QPushButton* Command8;
  QRadioButton* Option1;  // "Always"
  QRadioButton* Option2;  // "Every other"
  QRadioButton* Option3;  // "Random Integer"
  QLineEdit* Text1;       // its N
  QLabel* Label6;
  QLineEdit* Text2;  // "Global Scan Depth"
  QPushButton* Command14;
  QPushButton* Command2;  // "Help"
  // The lists.
  QLabel* Label8;
  QLabel* Label9;
  QPushButton* Command9;
  QPushButton* Command3;  // "Process"
  QPushButton* Command4;  // "Stop"
  QPushButton* Command6;  // "Clear" the Master List
  QCheckBox* Check3;      // hidden: "Speak while processing"
  QPushButton* Command10;
  QLabel* Label4;
  QCheckBox* Check4;  // "Use Master List in chat"
  QWidget* Frame1;
  QRadioButton* Option4;  // "Use Alone"
  QRadioButton* Option5;  // "Use Memory too"
  QPushButton* Command11;
  QListWidget* List1;  // the Master List
  QLabel* Label5;
  QLineEdit* Text3;  // the sentence to add to the Chosen List
  QLabel* Label10;
  QPushButton* Command13;
  QPushButton* Command7;  // the down arrow
  QCheckBox* Check2;      // "Use Chosen List in chat"
  QWidget* Frame2;
  QRadioButton* Option6;
  QRadioButton* Option7;
  QPushButton* Command12;
  QListWidget* List2;      // the Chosen List
  QPushButton* Command15;  // "Delete"
  QPushButton* Command16;  // "Clear" the Chosen List
  QPlainTextEdit* Text5;   // the last grammar diagram, outside the visible area
  vexa::qt::Timer Timer1;  // progress of "Process RAD Ezu"
  vexa::qt::Timer Timer2;  // seconds of the generator

  void Form_Load();
  void Command1_Click();
  void Command3_Click() { TestNLG(); }
  void Command4_Click() { StopProcessing1 = true; }
  void Command6_Click();
  void Command7_Click();
  void Command15_Click();
  void Command16_Click();
  void Check1_Click();
  void Check2_Click();
  void Check3_Click();
  void Check4_Click();
  void Option1_Click();
  void Option2_Click();
  void Option3_Click();
  void Option4_Click();
  void Option6_Click();
  void Text1_Change();
  void Text2_Change();
  void List1_Click();
  void List2_Click();
  void Timer1_Timer();
  void Timer2_Timer() { ++SentFindCounter1; }

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  // Hands the engine the list as its memory, alone or after MemoryText.
  void HandListToEngine(const QString& list, bool alone);
  // The grammar test: the diagram shown in Text5; true when it holds "-".
  bool LinksAsSentence(const QString& sentence);
  // The constructor's three parts: the controls, their help texts, their
  // handlers.
  void PlaceControls();
  void ConnectHelp();
  void ConnectHandlers();
  bool ListFoundSentence(const QString& sentence, bool& unsavedTold);
  bool processingTables_ = false;
};
