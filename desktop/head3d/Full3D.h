// Full3D: the borderless window of the full-screen desktop view. The 3D
// kit draws the view on it (DesktopViewport); it shows no control of its
// own. What the user types goes into a text box placed far outside the
// window and is drawn by the frame with a blinking "|"; Enter sends the
// line into the reply pipeline. A label under the menu picture opens the
// main menu.
#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <QWidget>

#include "head3d/View3D.h"
#include "qt/keyup.h"
#include "qt/timer.h"
#include "state/View3DState.h"

// The typed line as drawn (TypedText3D, conversation/ConversationState.h,
// with "|" at the caret while the cursor shows).
inline QString TypedTextWithCursor;

class Full3D : public QWidget {
  Q_OBJECT
 public:
  Full3D();

  QPlainTextEdit* Text1;
  // The line being typed, as the box holds it.
  QString TypedLine() const { return Text1->toPlainText(); }
  QLabel* Label1;
  // One frame per tick, no more often than the display shows frames.
  vexa::qt::Timer Timer1{kDesktopFrameMs, false, this};
  vexa::qt::Timer Timer25{1, false, this};  // sends the typed line
  vexa::qt::Timer TextCursorTimer{300, false, this};
  vexa::qt::Timer Timer2{100, true, this};        // starts the misc animation
  vexa::qt::Timer Timer5{1000, false, this};      // steps the misc animation
  vexa::qt::Timer Timer6{1000, false, this};      // counts a pause
  vexa::qt::Timer SmileTimer1{50, false, this};   // steps the smile
  vexa::qt::Timer SmileTimer2{250, false, this};  // starts a smile

  short TurnTickCount = 0;
  bool MenuLabelDown = false;

  // True once when Escape went down anywhere in the program since the last
  // call while the view was shown: a tap that begins and ends between two
  // frames still leaves the view.
  bool TakeEscape();

  void Form_MouseUp();
  void Label1_MouseDown();
  void Label1_MouseUp();
  void Label1_Click();
  void Text1_Change();
  void Text1_KeyUp(int keyCode);
  void TextCursorTimer_Timer();
  void Timer25_Timer();
  void Timer1_Timer();
  void Timer2_Timer();
  void Timer5_Timer();
  void Timer6_Timer();
  void SmileTimer1_Timer();
  void SmileTimer2_Timer();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  vexa::qt::KeyUpFilter text1Keys_;
  class EscapeWatcher;
  EscapeWatcher* escapeWatcher_;
  bool escapePressed_ = false;
};

// One frame of the desktop view (Full3D.Timer1).
void RenderDesktopFrame();
// Saves the texts' places once a drag that moved one has ended (callers
// call it when both buttons are up); without such a drag does nothing.
void EndDesktopTextDrag();
// The mouth sprite index of a viewseme frame (1..22), -1 outside.
int DesktopMouthIndex(int visemeFrame);
// A line is being typed in the desktop view: its window is loaded and its
// input box holds text.
bool DesktopLineTyped();
