// The orbit camera of the companion scene: a kit camera kept on a sphere
// around a target point. Three angles in degrees give the direction from
// the target to the camera (Theta yaw, Phi pitch, Rho roll); besides the
// position the object keeps the forward, lateral and vertical axes of that
// direction, so a move can be given in the camera's own terms.
//
// Until Initialize has run every read-out (but IsInit and TVCameraObject)
// gives 0, while the writes of distance, target and angles still take
// effect; Init2 drives the object without it.
#pragma once

#include <QString>

#include "qt/kit3d.h"
#include "state/Scene3DState.h"

class ClassCamera {
 public:
  ClassCamera();

  // Aims at the scene's current target: the selected level object, or the
  // companion raised by the scene zoom, from where the kit camera stands.
  // Throws std::runtime_error when that object or the companion is missing.
  void Init2();
  // The default view: 500 units from (0, 103, -800), Theta 90, Phi -19.
  void Initialize();
  bool IsInit() const { return isInit_; }
  kit3d::Camera& TVCameraObject() { return camera_; }

  float Distance() const { return isInit_ ? distance_ : 0; }
  void SetDistance(float d);
  EngineVector Target() const { return Shown(target_); }
  float TargetX() const { return Target().x; }
  float TargetY() const { return Target().y; }
  float TargetZ() const { return Target().z; }
  void SetTarget(EngineVector t);
  void SetTargetX(float v);
  void SetTargetY(float v);
  void SetTargetZ(float v);
  EngineVector Position() const { return Shown(position_); }
  float PositionX() const { return Position().x; }
  float PositionY() const { return Position().y; }
  float PositionZ() const { return Position().z; }
  EngineVector Angles() const { return Shown(EngineVector{theta_, phi_, rho_}); }
  float Theta() const { return Angles().x; }
  float Phi() const { return Angles().y; }
  float Rho() const { return Angles().z; }
  void SetAngles(EngineVector a);
  void SetTheta(float v);
  void SetPhi(float v);
  void SetRho(float v);
  EngineVector ForwardAxis() const;
  EngineVector LateralAxis() const;
  EngineVector VerticalAxis() const;
  float ForwardAxisX() const { return ForwardAxis().x; }
  float ForwardAxisY() const { return ForwardAxis().y; }
  float ForwardAxisZ() const { return ForwardAxis().z; }
  float LateralAxisX() const { return LateralAxis().x; }
  float LateralAxisY() const { return LateralAxis().y; }
  float LateralAxisZ() const { return LateralAxis().z; }
  float VerticalAxisX() const { return VerticalAxis().x; }
  float VerticalAxisY() const { return VerticalAxis().y; }
  float VerticalAxisZ() const { return VerticalAxis().z; }
  bool Draw() const { return isInit_ && draw_; }
  void SetDraw(bool on);
  float Length() const { return isInit_ ? length_ : 0; }
  void SetLength(float v);
  float LengthMin() const { return isInit_ ? lengthMin_ : 0; }
  float LengthMax() const { return isInit_ ? lengthMax_ : 0; }

  // Moves the target along forward (x), vertical (y) and lateral (z).
  void MoveCamera(EngineVector move);
  void ResetCamera();
  void ResetTarget();
  // Places the kit camera (and the companion viewport's) at the position,
  // looking at the target.
  void FrameUpdate();
  void FrameRender() {}

 private:
  void Recalculate();
  EngineVector Shown(EngineVector v) const { return isInit_ ? v : EngineVector{}; }

  float distanceMin_ = 0, distanceMax_ = 0;
  float defaultLength_ = 0;
  float lengthMin_ = 0, lengthMax_ = 0;
  bool isInit_ = false;
  kit3d::Camera camera_;
  float distance_ = 0;
  EngineVector position_, target_;
  float theta_ = 0, phi_ = 0, rho_ = 0;
  bool draw_ = false;
  float length_ = 0;
};

// What the camera targets in the companion scene: "Model" (the selected
// level object), "CharA" (the companion) or anything else (the origin).
inline QString CameraTargetKind;
// How far above the companion's feet the camera looks (0 to 200).
inline float SceneZoom = 0;
// The level object chosen in the level editor (null: none).
inline kit3d::Mesh* SelectedLevelMesh = nullptr;

// The program's one orbit camera, made at its first use.
ClassCamera& CompanionCamera();

// The kit camera's rotation in degrees (pitch about x, positive looking
// down; yaw about y, 0 looking along +z; no roll), from where it stands and
// what it looks at.
EngineVector CameraRotation(const kit3d::Camera& camera);
