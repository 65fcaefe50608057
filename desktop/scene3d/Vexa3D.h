// Vexa3D: the window of the 3D companion scene. Its whole inside is the
// scene's viewport; the box that takes the user's keys lies outside the
// visible area, so the user sees only the typed line drawn in the scene.
// Its timers give the companion her blinks, random smiles and the brow she
// raises after idle seconds, send the typed line into the reply pipeline
// and fade it out.
#pragma once

#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QWidget>

#include "qt/timer.h"

class Vexa3D : public QWidget {
  Q_OBJECT
 public:
  Vexa3D();

  QPlainTextEdit* Text1 = nullptr;
  QTabWidget* SSTab1 = nullptr;
  QMenuBar* MenuBar = nullptr;
  QAction* mnuDressingRoom;
  QAction* mnuDressingRoomUser;
  vexa::qt::Timer CharAActivityTimer{1000, false, this};
  vexa::qt::Timer MainTimer{100, false, this};
  vexa::qt::Timer CharABlinkTimer{20, false, this};
  vexa::qt::Timer Timer25{1, false, this};
  vexa::qt::Timer Text2DTickerTimer1{75, false, this};
  vexa::qt::Timer TextCursorTimer{500, false, this};
  // Draws the scene while the window is shown, whatever other 3D view runs
  // or ran before.
  vexa::qt::Timer FrameTimer{17, false, this};

  short BlinkStep = 0;
  bool BlinkClosing = false;
  int SendTicks = 0;

  void Form_Load();
  void Form_GotFocus();
  void Text1_Change();
  void Text1_KeyUp(int keyCode);
  void TextCursorTimer_Timer();
  void Text2DTickerTimer1_Timer();
  void Timer25_Timer();
  void MainTimer_Timer();
  void CharABlinkTimer_Timer();
  void CharAActivityTimer_Timer();
  void FrameTimer_Timer();
  void mnuDressingRoom_Click();
  void mnuDressingRoomUser_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void childEvent(QChildEvent* event) override;
};
