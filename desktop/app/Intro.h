// Intro: the first text for new users, shown between the start window and
// the start-up sequence while the settings file holds "Intro=True".
#pragma once

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QWidget>

#include "controls/PictureBox.h"

class QCloseEvent;

class Intro : public QWidget {
  Q_OBJECT
 public:
  Intro();

  QPlainTextEdit* Text1;  // the intro text
  QCheckBox* Check1;      // do not show the intro again
  PictureBox* Image1;     // the continue picture

  // What the other folders ask of the window: the text shown, the box
  // ticked as by hand, where the continue picture lies in the window.
  QString IntroText() const { return Text1->toPlainText(); }
  void SetDoNotShowAgain(bool on) { Check1->setChecked(on); }
  QRect ContinuePicturePlace() const { return Image1->geometry(); }

  void Form_Load();
  void Check1_Click();
  void Image1_Click();

 protected:
  // Closing the intro any other way than through its continue picture ends
  // the program as the start window's exit picture does: the start window
  // is already hidden, and nothing else would be left to show.
  void closeEvent(QCloseEvent* e) override;

 private:
  bool continued_ = false;
};
