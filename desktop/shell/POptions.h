// POptions: the main options window. Every control writes its value at once
// into the program's globals and, where the engine keeps a copy, into the
// engine; nothing is applied on closing. It hides instead of unloading, so it
// keeps its state for the whole run, and unloads only during the exit
// sequence.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QWidget>

#include "controls/PictureBox.h"

class QCloseEvent;
class QShowEvent;

class POptions : public QWidget {
  Q_OBJECT
 public:
  POptions();

  QLineEdit* Text1;       // the companion's name
  QLineEdit* Text2;       // the user's name
  QLineEdit* Text3;       // seconds between talkative comments
  QComboBox* Combo1;      // the companion's voice
  QComboBox* Combo2;      // the user's voice
  QCheckBox* Check1;      // speak what the user types
  QCheckBox* Check2;      // speech off
  QCheckBox* Check4;      // learning
  QCheckBox* Check5;      // talkative mode
  QCheckBox* Check6;      // alternating speakers (only with talkative mode)
  QCheckBox* Check9;      // teaching
  QRadioButton* Option1;  // one engine reply
  QRadioButton* Option2;  // a reply and an elaboration
  QRadioButton* Option5;  // either, by chance
  QSlider* ucSlider4;     // question frequency, 0 to 99
  QPushButton* Command1;  // font of the reply boxes
  QPushButton* Command2;  // font of the input boxes
  QLabel* Label1;         // memory size in thousands of characters
  PictureBox* Picture1;   // opens the Awareness window

  void Form_Load();
  void Form_Unload(bool& cancel);
  // Label1 := the size of MemoryText (the personality loader calls it).
  void ShowMemorySize();
  // Label1 := a loaded memory's size in thousands of characters.
  void ShowMemoryThousands(qsizetype thousands) { Label1->setText(QString::number(thousands)); }
  QString ShownMemoryThousands() const { return Label1->text(); }
  // The name box (Text2) shows the user's name as learned; what it shows.
  void ShowUserName(const QString& name) { Text2->setText(name); }
  QString ShownUserName() const { return Text2->text(); }
  // The settings read at start-up, shown in their boxes: learning and
  // teaching on, the companion's name, the seconds between talkative
  // comments, the reply mode ('1' one reply, '2' with an elaboration, 'R'
  // either by chance), the user's voice and talkative mode on, the question
  // frequency.
  void ShowLearningOn() { Check4->setChecked(true); }
  void ShowTeachingOn() { Check9->setChecked(true); }
  void ShowCompanionName(const QString& name) { Text1->setText(name); }
  void ShowCommentPause(const QString& seconds) { Text3->setText(seconds); }
  void ShowElaborateMode(QChar mode) {
    (mode == QLatin1Char('2') ? Option2 : mode == QLatin1Char('R') ? Option5 : Option1)->setChecked(true);
  }
  void ShowSpeakUserOn() { Check1->setChecked(true); }
  void ShowTalkativeOn() { Check5->setChecked(true); }
  void ShowQuestionFrequency(int n) { ucSlider4->setValue(n); }
  // Each voice box shows the voice in use, or its prompt when none is stored.
  void ShowVoicesInUse();

  void Text1_Change();
  void Text2_Change();
  void Text3_Change();
  void Combo1_Click();
  void Combo2_Click();
  void Check1_Click();
  void Check2_Click();
  void Check4_Click();
  void Check5_Click();
  void Check6_Click();
  void Check9_Click();
  void Option1_Click();
  void Option2_Click();
  void Option5_Click();
  void ucSlider4_Change();
  void Command1_Click();
  void Command2_Click();
  void Picture1_Click();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  void ConnectControls();
  QPixmap background_;
};

// What the options window opens and restyles of the windows above its
// layer: the awareness window, and the chat window's twin of the main
// window's reply box (1) or typed line (2), given a font and a text colour.
// The program that composes the windows sets them (app/Compose.cpp); unset,
// the picture does nothing and a font restyles the main window's box alone.
struct POptionsComposer {
  void (*ShowAwareness)() = nullptr;
  void (*RestyleChatWindowBox)(int box, const QFont& font, const QColor& color) = nullptr;
};
inline POptionsComposer ComposePOptions;

// The memory size as the window shows it: the whole thousands of `length`,
// with the leading blank of a non-negative number (" 12").
QString MemorySizeText(qsizetype length);
