// Zezadedor1: the outside chatbot's settings window: the API key (masked),
// the on/off switch, the share of messages sent to the service, three tuning
// sliders that are stored only, and a test exchange in which the companion
// and the service talk to each other.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QWidget>

#include "controls/PictureBox.h"

class QCloseEvent;

class Zezadedor1 : public QWidget {
  Q_OBJECT
 public:
  Zezadedor1();

  PictureBox* Picture1;   // the painted background and its labels
  QCheckBox* Check1;      // on/off
  QPushButton* Command2;  // "SEND TEST MESSAGE"
  QLabel* Label1;         // the companion's side of the test
  QLabel* Label2;         // the service's side
  QSlider* ucSlider1;     // share of messages, percent
  QSlider* ucSlider2;     // sensible .. wacky
  QSlider* ucSlider3;     // shy .. talkative
  QSlider* ucSlider4;     // self centred .. attentive
  QLineEdit* Text1;       // the API key
  QPushButton* Command1;  // "GET API KEY"
  // The test exchange has sent its first message.
  bool TestStarted = false;

  void Form_Load();
  void Check1_Click();
  void Text1_Change();
  void ucSlider1_Change();
  void ucSlider2_Change();
  void ucSlider3_Change();
  void ucSlider4_Change();
  void Command1_Click();
  void Command2_Click();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  bool testRunning_ = false;
};
