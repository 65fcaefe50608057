/*
 * Reads the mouse once a frame and turns the shared orbit camera by its movement. Initialize
 * creates the input object and runs a first step; each later FrameUpdate refreshes the reading,
 * steers the camera while mouse control is on, then takes the cursor position. The reading and the
 * control switch belong to the file, so all instances share them.
 */
#include "scene3d/ClassInput.h"

#include <QCursor>

#include "scene3d/ClassCamera.h"

namespace {

bool mouseActive = false;
MouseReading reading;

}  // namespace

ClassInput::ClassInput() = default;
ClassInput::~ClassInput() = default;

void ClassInput::Initialize() {
  turnX_ = -0.5f;
  turnY_ = 0.5f;
  input_ = std::make_unique<vexa::qt::kit3d::Input>();
  // The keys and the wheel are this input's own, read over the 3D view
  // alone (the kit's shared input sees the whole program).
  input_->Init(true, true);
  input_->KeepTaps(true);
  mouseActive = true;
  // Control is already on here, so a middle button held now turns the camera at once.
  FrameUpdate();
  isInit_ = true;
}

bool ClassInput::MouseActive() const { return isInit_ && mouseActive; }
void ClassInput::SetMouseActive(bool on) { mouseActive = on; }

void ClassInput::SetMouseX(int x) {
  if (isInit_) mouseX_ = x;
}
void ClassInput::SetMouseY(int y) {
  if (isInit_) mouseY_ = y;
}

void ClassInput::FrameUpdate() {
  screenShotRequested_ = false;
  if (input_) {
    reading = MouseReading{};
    input_->GetMouseState(reading.dx, reading.dy, reading.button1, reading.button2, reading.button3);
    if (mouseActive) {
      ClassCamera& camera = CompanionCamera();
      if (reading.button3) {
        // With the factors from Initialize, a dx of 10 lowers Theta by 5 degrees and a dy of 10
        // lowers Phi by 5.
        camera.SetTheta(float(double(camera.Theta()) + double(turnX_) * reading.dx));
        camera.SetPhi(float(double(camera.Phi()) - double(turnY_) * reading.dy));
      }
      if (reading.button1 || reading.button3 || reading.button2) camera.MoveCamera({0, 0, 0});
    }
  }
  const QPoint at = input_ ? input_->AbsoluteMouse() : QCursor::pos();
  mouseX_ = at.x();
  mouseY_ = at.y();
}

void ClassInput::SetArea(QWidget* area) {
  if (input_) input_->SetArea(area);
}

int ClassInput::TakeWheel() { return input_ ? input_->TakeWheel() : 0; }

const MouseReading& LastMouseReading() { return reading; }

ClassInput& CompanionInput() {
  static ClassInput* input = new ClassInput;  // kept until the program ends
  return *input;
}
