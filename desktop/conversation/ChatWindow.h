// ChatWindow: the detached chat window, a twin of the main window's chat
// panel: the reply box Text1, the input box Text2 with its own typed-turn
// timer, and the minimise, close (attach the panel again), reply-editor,
// thinking and pause pictures. It hides instead of closing; at the program's
// end its unload hands the texts back to the panel.
#pragma once

#include <QPlainTextEdit>
#include <QWidget>

#include "controls/PictureBox.h"
#include "qt/keyup.h"
#include "qt/timer.h"
#include "shell/MainInterface.h"

class QCloseEvent;
class QShowEvent;

class ChatWindow : public QWidget {
  Q_OBJECT
 public:
  ChatWindow();

  QPlainTextEdit* Text1;  // the latest reply
  QPlainTextEdit* Text2;  // the user's input
  PictureBox* Image1;     // minimise
  PictureBox* Image2;     // close: attach the panel again
  PictureBox* Image3;     // the reply editor
  PictureBox* Image4;     // thinking
  PictureBox* Image5;     // talkative mode's pause
  vexa::qt::Timer Timer25{1, false, this};

  // What the other folders ask of the window: the reply shown, the input
  // box given the focus.
  void SetReplyText(const QString& text) { Text1->setPlainText(text); }
  QString ReplyText() const { return Text1->toPlainText(); }
  void FocusTypedLine() { Text2->setFocus(); }
  QString TypedText() const { return Text2->toPlainText(); }
  void SetTypedText(const QString& text) { Text2->setPlainText(text); }
  void ClearTypedText() { Text2->clear(); }
  // The typed line's turn waits a tick (Timer25), as the main window's does.
  bool TypedTurnTicking() const { return Timer25.Enabled(); }
  // The boxes' fonts and colours, as the main window's panel gives them.
  using ChatBox = MainInterface::ChatBox;
  QFont BoxFont(ChatBox box) const { return Box(box)->font(); }
  void SetBoxFont(ChatBox box, const QFont& font) { Box(box)->setFont(font); }
  QPalette BoxPalette(ChatBox box) const { return Box(box)->palette(); }
  void SetBoxPalette(ChatBox box, const QPalette& palette) { Box(box)->setPalette(palette); }
  // The boxes take the fonts and colours of the panel's boxes.
  void TakeBoxLooks(const MainInterface& main);
  // The skin's elements of the window under the skin's names
  // (ChatWindowMinimizeButton, ChatWindowExitButton, ChatWindowRButton,
  // ChatWindow!Button, ChatWindowPauseButton, ChatWindowVexaText,
  // ChatWindowUserText), as the main window's are; the boxes drawn anew.
  QRect SkinElementPlace(const QString& element) const;
  void PlaceSkinElement(const QString& element, const QRect& place);
  void RedrawBoxes();
  // Takes the main window's chat panel over: the panel hides, its reply and
  // typed line move here.
  void TakeChatPanel(MainInterface& main);

  // Rescales the window and its controls to the screen and fixes its size.
  void Form_Load();
  // Hands the texts back to the main window's chat panel.
  void Form_Unload();
  void Image1_Click();
  void Image2_Click();
  void Image3_Click();  // desktop/conversation/MsgReplace.cpp
  void Image5_Click();
  void Text2_KeyUp(int keyCode, Qt::KeyboardModifiers shift);
  void Text2_Change();
  void Timer25_Timer();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  QPlainTextEdit* Box(ChatBox box) const { return box == ChatBox::Reply ? Text1 : Text2; }
  QWidget* SkinElement(const QString& element) const;
  // Right-aligned directly below the main window, once: at the first moment
  // both windows are on the screen. Start-up creates the chat window, and on
  // a tall screen shows it, before it gives the main window its size, so
  // the place is taken from the main window as it appears, not as it was
  // when the chat window was created. Afterwards the window stays where it
  // is put (a restore or a new detach does not move it).
  void PlaceBelowMainWindow();
  bool placed_ = false;
  vexa::qt::KeyUpFilter text2Keys_;
};

// The chat window, made on first use, gives its typed line the focus when it
// is on show; false, nothing focused, when it is hidden.
bool FocusChatWindowIfShown();
// The chat window's twin of the main window's reply box (1) or typed line
// (2) takes a font and a text colour; the window is made on first use.
void RestyleChatWindowBox(int box, const QFont& font, const QColor& color);
