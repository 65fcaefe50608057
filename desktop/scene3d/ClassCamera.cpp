/*
 * Computes a camera that circles a target point at a distance, given by angles in degrees. The
 * setters store their value and call Recalculate, which derives the position and the three axes;
 * FrameUpdate then hands position and target to the kit's camera and the companion window, so a
 * change shows only after that call. Initialize and Init2 fill the presets and limits and then run
 * the resets. Presets and axes are shared between instances, so MoveCamera steps along the axes of
 * whichever camera was recalculated last.
 */
#include "scene3d/ClassCamera.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "head3d/Objects3D.h"

namespace {

// Shared by every instance: the preset view ResetCamera restores and the
// axes of the last recalculation.
float presetDistance = 0;
EngineVector presetTarget;
EngineVector presetAngles;
EngineVector forwardAxis, lateralAxis, verticalAxis;

constexpr double kDegToRad = 3.14159265 / 180;

EngineVector Add(EngineVector a, EngineVector b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
EngineVector Scale(EngineVector a, float s) { return {a.x * s, a.y * s, a.z * s}; }
EngineVector Cross(EngineVector a, EngineVector b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float DistanceOf(EngineVector a, EngineVector b) {
  const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return float(std::sqrt(dx * dx + dy * dy + dz * dz));
}

// One correction into [-180, 180] each way; a value more than a turn out
// stays out.
float OneTurnBack(float a) {
  // 270 becomes -90 and -190 becomes 170, but 800 only comes down to 440.
  if (a < -180) a += 360;
  if (a > 180) a -= 360;
  return a;
}

}  // namespace

ClassCamera::ClassCamera() { camera_.SetFrustum(30, 100000, 1); }

void ClassCamera::SetDistance(float d) {
  if (d < distanceMin_) d = distanceMin_;
  if (d > distanceMax_) d = distanceMax_;
  distance_ = d;
  Recalculate();
}

void ClassCamera::SetTarget(EngineVector t) {
  target_ = t;
  Recalculate();
}
void ClassCamera::SetTargetX(float v) { SetTarget({v, target_.y, target_.z}); }
void ClassCamera::SetTargetY(float v) { SetTarget({target_.x, v, target_.z}); }
void ClassCamera::SetTargetZ(float v) { SetTarget({target_.x, target_.y, v}); }

void ClassCamera::SetAngles(EngineVector a) {
  theta_ = a.x;
  phi_ = a.y;
  rho_ = a.z;
  // May change what was just stored: a theta of 190 is kept as -170, a phi of 95 as 89.9.
  Recalculate();
}
void ClassCamera::SetTheta(float v) { SetAngles({v, phi_, rho_}); }
void ClassCamera::SetPhi(float v) { SetAngles({theta_, v, rho_}); }
void ClassCamera::SetRho(float v) { SetAngles({theta_, phi_, v}); }

EngineVector ClassCamera::ForwardAxis() const { return Shown(forwardAxis); }
EngineVector ClassCamera::LateralAxis() const { return Shown(lateralAxis); }
EngineVector ClassCamera::VerticalAxis() const { return Shown(verticalAxis); }

void ClassCamera::SetDraw(bool on) {
  // Ignored until Initialize has set isInit_. ResetTarget writes the fields directly and so works
  // before that.
  if (isInit_) draw_ = on;
}

void ClassCamera::SetLength(float v) {
  if (!isInit_) return;
  if (v < lengthMin_) v = lengthMin_;
  if (v > lengthMax_) v = lengthMax_;
  length_ = v;
}

void ClassCamera::Recalculate() {
  theta_ = OneTurnBack(theta_);
  // At 90 degrees the camera would stand straight above or below the target and forwardAxis would
  // lose its horizontal part.
  if (phi_ < -89.9f) phi_ = -89.9f;
  if (phi_ > 89.9f) phi_ = 89.9f;
  rho_ = OneTurnBack(rho_);
  const double t = -double(theta_) * kDegToRad, p = -double(phi_) * kDegToRad;
  // Points from the target to the camera. With theta 90, phi -19 and distance 500 it is about (0,
  // 0.326, -0.946), so a target of (0, 103, -800) puts the camera near (0, 265.8, -1272.8); a
  // negative phi lies above the target.
  forwardAxis = {float(std::cos(t) * std::cos(p)), float(std::sin(p)), float(std::sin(t) * std::cos(p))};
  position_ = Add(target_, Scale(forwardAxis, distance_));
  const double l = double(OneTurnBack(90 - theta_)) * kDegToRad;
  lateralAxis = {float(std::cos(l)), 0, float(std::sin(l))};
  // lateralAxis is level and at right angles to forwardAxis, so the product has length 1. In this
  // order it points upwards; swapped, it would point down.
  verticalAxis = Cross(lateralAxis, forwardAxis);
}

void ClassCamera::Init2() {
  EngineVector aim;
  if (CameraTargetKind == QLatin1String("Model")) {
    if (!SelectedLevelMesh) throw std::runtime_error("no level object is selected");
    aim = SelectedLevelMesh->Position();
  } else if (CameraTargetKind == QLatin1String("CharA")) {
    if (!CharacterActor) throw std::runtime_error("the companion is not in the scene");
    aim = CharacterActor->Position();
    aim.y += SceneZoom;
  }
  presetDistance = DistanceOf(camera_.Position(), aim);
  presetTarget = aim;
  const EngineVector rotation = CameraRotation(camera_);
  // Turns CameraRotation's angles into this class's: a camera looking along +z and 19 degrees down
  // has rotation (19, 0, 0), which gives theta 90 and phi -19.
  presetAngles = {rotation.y + 90, -rotation.x, -rotation.z};
  distanceMin_ = 1;
  distanceMax_ = CameraTargetKind == QLatin1String("CharA") ? 100 : 0;
  defaultLength_ = 0;
  lengthMin_ = 1;
  lengthMax_ = 1000;
  ResetCamera();
  ResetTarget();
  FrameUpdate();
}

void ClassCamera::Initialize() {
  presetDistance = 500;
  presetTarget = {0, 103, -800};
  presetAngles = {90, -19, 0};
  distanceMin_ = 1;
  distanceMax_ = 3000;
  defaultLength_ = 10;
  lengthMin_ = 1;
  lengthMax_ = 1000;
  // Raises the bounds before they are put in order, so every range ends up positive with its
  // minimum first, whatever constants stand above.
  for (float* bound : {&distanceMin_, &distanceMax_, &lengthMin_, &lengthMax_})
    if (*bound < 0.001f) *bound = 0.001f;
  if (distanceMin_ > distanceMax_) std::swap(distanceMin_, distanceMax_);
  if (lengthMin_ > lengthMax_) std::swap(lengthMin_, lengthMax_);
  // The order counts: ResetCamera computes the position from the presets, and FrameUpdate passes
  // that position on.
  ResetCamera();
  ResetTarget();
  FrameUpdate();
  isInit_ = true;
}

void ClassCamera::ResetCamera() {
  // Set directly, not through SetDistance, so the distance limits are not applied to the preset.
  distance_ = presetDistance;
  target_ = presetTarget;
  theta_ = presetAngles.x;
  phi_ = presetAngles.y;
  rho_ = presetAngles.z;
  Recalculate();
}

void ClassCamera::ResetTarget() {
  draw_ = true;
  length_ = defaultLength_;
}

void ClassCamera::FrameUpdate() {
  camera_.SetPosition(position_.x, position_.y, position_.z);
  camera_.SetLookAt(target_.x, target_.y, target_.z);
  // The companion window shows what this camera computes.
  if (CompanionViewport) CompanionViewport->SetCamera(camera_);
}

void ClassCamera::MoveCamera(EngineVector move) {
  const EngineVector step =
      Add(Add(Scale(forwardAxis, move.x), Scale(verticalAxis, move.y)), Scale(lateralAxis, move.z));
  // Only the target moves; with distance and angles unchanged, Recalculate shifts the position by
  // the same step. A positive move.x goes from the target towards the camera.
  target_ = Add(target_, step);
  Recalculate();
}

ClassCamera& CompanionCamera() {
  static ClassCamera* camera = new ClassCamera;  // kept until the program ends
  return *camera;
}

EngineVector CameraRotation(const kit3d::Camera& camera) {
  const EngineVector from = camera.Position(), to = camera.LookAt();
  const double dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
  // Two equal points give no direction, so the angles are zero.
  if (dx == 0 && dy == 0 && dz == 0) return {};
  const double rad = 180 / 3.14159265358979;
  // x is positive when looking down; y is 0 along +z and 90 along +x. Two points say nothing about
  // roll, so z stays 0.
  return {float(-std::atan2(dy, std::hypot(dx, dz)) * rad), float(std::atan2(dx, dz) * rad), 0};
}
