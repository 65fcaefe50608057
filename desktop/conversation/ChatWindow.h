// ChatWindow: the detached chat window, with its reply box Text1 and its
// input box Text2. Its close picture puts the texts back into the main
// window's chat panel. The conversation work fills in the rest of it.
#pragma once

#include <QPlainTextEdit>
#include <QWidget>

#include "shell/PictureBox.h"

class ChatWindow : public QWidget {
  Q_OBJECT
 public:
  ChatWindow();

  QPlainTextEdit* Text1;  // replies
  QPlainTextEdit* Text2;  // the user's input
  PictureBox* Image1;     // close picture: attach the panel again

  void Form_Load();
  void Image1_Click();
  void Text2_KeyUp(int keyCode, Qt::KeyboardModifiers shift);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
