// The 3D companion scene: the companion and the user as skinned figures of
// the 3D kit (a main actor with the skeleton and clips, a body, clothing
// and hair following its pose) standing on the ground before a sky
// backdrop, the companion's reply and the user's typed line drawn over
// them. RenderCompanionScene draws one frame and moves everything on by
// one step; the figures' idle life (clips, look, smile, brow) is carried
// out frame by frame from flags the window's timers and the reply pipeline
// set.
#pragma once

#include <QString>

#include "qt/kit3d.h"
#include "state/Scene3DState.h"

// The rest of the figures (the others are in Scene3DState.h).
inline kit3d::Actor* GirlSneakersActor1 = nullptr;
inline kit3d::Actor* GirlSneakersActor2 = nullptr;
inline kit3d::Actor* GirlRingActor = nullptr;
inline kit3d::Actor* GirlHornsActor = nullptr;
inline kit3d::Actor* GirlDressActor = nullptr;
inline kit3d::Actor* BoyJeansActor = nullptr;
inline kit3d::Actor* BoyJacketActor = nullptr;
inline kit3d::Actor* BoyTShirtActor = nullptr;
inline kit3d::Actor* BoySneakersActor1 = nullptr;
inline kit3d::Actor* BoySneakersActor2 = nullptr;
inline kit3d::Actor* BoyShoesActor1 = nullptr;
inline kit3d::Actor* BoyShoesActor2 = nullptr;
// Never drawn: measures the direction from the companion's head to the
// camera.
inline kit3d::Mesh* CompanionLookDummy = nullptr;
// Drawn first, behind everything: the sky.
inline kit3d::Mesh* BackdropMesh = nullptr;

// The companion's head bone.
constexpr int kCompanionHeadBone = 37;

// The material factory the dressing rooms set opacities through.
inline kit3d::Materials& CompanionMaterials3D() { return kit3d::Materials::Shared(); }

// Loads the figures, their clothing and hair, the backdrop, the default
// ground (when the level has made none) and the fonts into the kit's scene,
// once. A model that cannot be read leaves its actor out (null), and the
// frame draws without it. False when the 3D engine is not set up.
bool CreateCompanionScene();

// Lets go of the figures (their scene is gone) so that the next
// CreateCompanionScene makes them again.
void ForgetCompanionScene();

// One frame of the scene, drawn in the companion viewport.
void RenderCompanionScene();
// The reply and the typed line over the window's scene, and where they
// start: clear of the editor panel and the menu bar.
class Vexa3D;
class QPoint;
void DrawCompanionLines(const Vexa3D* window);
QPoint CompanionTextOrigin(const Vexa3D* window);
// Where the scene's light stands for figures whose companion stands there.
EngineVector CompanionLightPlace(EngineVector feet);
// The mouth morphs of the companion's figure or the user's.
void SetFigureMouth(bool user, float ahh, float ooh);

// The per-frame steps of the figures' life, in the order the frame runs
// them.
void AdvanceCharacterClips();
void StartPendingTalkClips();
void UpdateCompanionLook();
void UpdateCompanionSmile();
void UpdateCompanionBrow();
void UpdateSceneCamera();

// The wheel zooms along the line from the camera to her: nearer, the aim
// rises from her feet to her face, and it stops where her face fills the
// view.
constexpr float kZoomFarthest = 2300;
constexpr float kZoomNearest = 140;
constexpr float kZoomStep = 0.875f;
constexpr float kFaceHeightAboveFeet = 160;
// The camera stays this far above the ground under it.
constexpr float kCameraAboveGround = 15;
class ClassCamera;
// How far above her feet her face is (the aim of the nearest zoom).
float CompanionFaceHeight();
// The aim's height above her feet at a distance from it.
float ZoomOfDistance(float distance, float faceHeight);
// The wheel's turn (in steps of 120, forward zooms in) applied to the
// camera: nearer or farther along the same line, aimed at the new height.
void ZoomCompanionCamera(kit3d::Camera& camera, int wheel);
// Turns the orbit camera upward until it stands above the ground under it;
// false when it did already.
bool KeepCameraAboveGround(ClassCamera& orbit);
// Lifts a kit camera that stands in the ground out of it.
void LiftCameraOutOfGround(kit3d::Camera& camera);
void UpdateLevelEditor();

// The camera's bearing around the companion, counted from the companion's
// y rotation turned by 180 degrees, into 0 to 360 (as the look step does).
float CompanionBearing(float companionYaw, float dummyYaw);
// The look morphs of a bearing: which one (0 none, 1 "CharALookRight",
// 2 "CharALookLeft") and its weight.
int LookMorphOfBearing(float d, float& weight);
// The head's turn for a bearing and posture; false when the posture leaves
// the head alone.
bool HeadTurnOfBearing(float d, const QString& posture, float& turn);

// The random numbers of the animation steps, 0 up to but not including 1
// (tests replace it).
inline float (*AnimationRandom)() = nullptr;
// The engine's elapsed time of the last frame in milliseconds, as the
// smile and brow steps read it (tests replace it).
inline float (*AnimationFrameMs)() = nullptr;
