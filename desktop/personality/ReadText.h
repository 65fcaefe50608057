// ReadText: the companion reads texts aloud (a file of the text library
// "TextFiles\*.txt" or pasted text) through the normal reply path, makes
// Markov text from the pasted text and turns a text file into a new
// personality. Closing only hides it; its list and boxes stay.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QWidget>

#include "controls/PictureBox.h"
#include "qt/forms.h"

class ReadText : public QWidget {
  Q_OBJECT
 public:
  ReadText();

  PictureBox* Picture1;   // the painted background
  QListWidget* List1;     // the library's file names
  QPlainTextEdit* Text1;  // pasted text
  QPlainTextEdit* Text2;  // the generated Markov text
  QLineEdit* Text4;       // the new personality's name
  QLabel* Label3;         // status line
  PictureBox* Image1;     // add a text
  PictureBox* Image2;     // read the chosen text
  PictureBox* Image3;     // stop reading
  PictureBox* Image4;     // delete the chosen text
  PictureBox* Image5;     // read the pasted text
  PictureBox* Image6;     // clear the pasted text
  PictureBox* Image7;     // Markov text
  PictureBox* Image8;     // new personality from a text file

  void Form_Load();
  void Image1_Click();
  void Image2_Click();
  void Image3_Click();
  void Image4_Click();
  void Image5_Click();
  void Image6_Click();
  void Image7_Click();
  void Image8_Click();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  // The list's selected file name, or "".
  QString Selected() const;
  void ReadAloud(QString text);
};
