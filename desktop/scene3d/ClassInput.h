// The mouse of the companion scene: read once a frame through a kit input
// object; while mouse control is on, the middle button held turns the orbit
// camera by the movement, and any button recalculates it. The cursor's
// screen position is kept too.
#pragma once

#include <memory>

#include <QWidget>

#include "qt/kit3d.h"

class ClassInput {
 public:
  ClassInput();
  ~ClassInput();

  // Half a degree of turn per pixel, a new input object, mouse control on.
  void Initialize();
  bool IsInit() const { return isInit_; }
  vexa::qt::kit3d::Input* InpEngineObject() const { return input_.get(); }
  bool MouseActive() const;
  void SetMouseActive(bool on);
  bool ScreenShotRequested() const { return isInit_ && screenShotRequested_; }
  int MouseX() const { return isInit_ ? mouseX_ : 0; }
  int MouseY() const { return isInit_ ? mouseY_ : 0; }
  void SetMouseX(int x);
  void SetMouseY(int y);
  // Only input over this widget (the 3D view) moves the camera.
  void SetArea(QWidget* area);
  // The wheel's turn since the last read, over the area.
  int TakeWheel();
  // One frame's input step. Without an input object (before Initialize)
  // there is no mouse state to read: only the cursor position is taken.
  void FrameUpdate();

 private:
  float turnX_ = 0, turnY_ = 0;
  bool isInit_ = false;
  std::unique_ptr<vexa::qt::kit3d::Input> input_;
  int mouseX_ = 0, mouseY_ = 0;
  bool screenShotRequested_ = false;
};

// The mouse as last read, shared by every instance.
struct MouseReading {
  int dx = 0, dy = 0;
  bool button1 = false, button2 = false, button3 = false, button4 = false;
  int wheel = 0;
};
const MouseReading& LastMouseReading();

// The program's one scene input, made at its first use.
ClassInput& CompanionInput();
