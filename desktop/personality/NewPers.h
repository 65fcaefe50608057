// NewPers ("New Personality"): creates a personality from a name, with a
// seed memory of three statements and an empty related-words table, loads
// it at once and tells the user to start teaching it.
#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QWidget>

#include "controls/PictureBox.h"

// The memory a new personality starts with, as its ".mem" holds it (the
// write adds one more CR LF).
QString NewPersonalitySeedMemory();

class NewPers : public QWidget {
  Q_OBJECT
 public:
  NewPers();

  PictureBox* Background;  // the painted face, holding the controls
  QPlainTextEdit* Text1;   // advice for the new personality's first lessons
  QLineEdit* Text2;        // the name
  PictureBox* Picture2;    // create
  PictureBox* Picture1;    // cancel

  void Form_Load();
  void Picture1_Click();
  void Picture2_Click();
};
