// State of the 3D companion scene: its figures and their appearance, read
// every frame by the scene, written by the dressing rooms and kept in the
// character settings file.
#pragma once

#include <QString>

// The kit's objects are only named here: a file that works with them
// includes qt/kit3d.h itself, and the state stays free of the widgets the
// kit's header brings.
namespace vexa::qt::kit3d {
struct Vec3;
class Actor;
class Mesh;
class Landscape;
}  // namespace vexa::qt::kit3d

namespace kit3d = vexa::qt::kit3d;

// A point or direction of the 3D kit (x, y, z, single precision).
using EngineVector = kit3d::Vec3;

// The companion scene is running; no part of the program switches it on
// yet. While it is on, the settings save writes the character settings too.
inline bool Companion3DActive = false;

// The figures of the scene (null until the scene creates them).
inline kit3d::Actor* GirlBodyActor = nullptr;
inline kit3d::Actor* CharacterActor = nullptr;
inline kit3d::Actor* UserCharActor = nullptr;
inline kit3d::Actor* UserCharMainActor = nullptr;
inline kit3d::Mesh* UserCharEyesActor = nullptr;
inline kit3d::Actor* GirlLongHairActor = nullptr;
inline kit3d::Actor* GirlBobbedHairActor = nullptr;
inline kit3d::Actor* GirlCurlyHairActor = nullptr;
inline kit3d::Actor* BoyLongHairActor = nullptr;
inline kit3d::Actor* BoyShortHairActor = nullptr;
inline kit3d::Actor* BoyMessyHairActor = nullptr;

// The ground of the level.
inline kit3d::Landscape* LandscapeObject = nullptr;

// Profiles last loaded and the textures they gave (0: none loaded yet).
inline QString GirlTextureName;
inline QString BoyTextureName;
inline QString BoyEyeTextureName;
inline int GirlFaceTexture = 0;
inline int GirlBodyTexture = 0;
inline int BoyBodyTexture = 0;
inline int BoyIrisTexture = 0;
// The texture groups of the girl's body that take the face picture and the
// body picture.
inline short GirlFaceGroup1 = 0;
inline short GirlFaceGroup2 = 0;
inline short GirlFaceGroup3 = 0;
inline short GirlBodyGroup = 0;

// Hair: the girl's type (1 long, 2 bobbed, 3 curly; 0 before one is
// chosen), the boy's style (1 long, 2 short, 3 messy), colour words in lower
// case, and the textures built from a colour picture and a mask.
inline short GirlHairType = 0;
inline QString GirlHairColor;
inline short BoyHairStyle = 0;
inline QString BoyHairStyleName;
inline QString BoyHairColor;
inline int GirlHairTexture = 0;
inline int GirlHairColorTexture = 0;
inline int GirlHairAlphaTexture = 0;
inline int BoyHairTexture = 0;
inline int BoyHairColorTexture = 0;
inline int BoyHairAlphaTexture = 0;

// The girl's clothing: colours as the colour picker gives them, the last
// values of the transparency and hue sliders (0 to 100) and the switches of
// each piece.
inline QString GirlBraColor;
inline QString GirlPantiesColor;
inline QString GirlToeColor;
inline QString GirlFingerColor;
inline QString GirlNecklaceColor;
inline QString GirlBeadsColor;
inline int GirlBraAlpha = 0;
inline int GirlPantiesAlpha = 0;
inline int GirlSkirtHue = 0;
inline int GirlSkirtAlpha = 0;
inline bool GirlJeansOn = false;
inline bool GirlSneakersOn = false;
inline bool GirlSweaterOn = false;
inline bool GirlTShirtOn = false;
inline bool GirlSkirtOn = false;
inline bool GirlRingOn = false;
inline bool GirlHornsOn = false;
inline bool GirlDressOn = false;
// The bra is drawn while its transparency slider is above 0.
inline bool GirlBraOn = true;
// The breast-size slider's last value (0 to 100), which the sweater's
// morph follows when it is put on.
inline int GirlBreastSize = 0;
// True only while the girl's dressing room unticks hair boxes itself.
inline bool DressingRoomUpdating = false;

// The boy's clothing switches.
inline bool BoyJeansOn = false;
inline bool BoyJacketOn = false;
inline bool BoyTShirtOn = false;
inline bool BoySneakersOn = false;
inline bool BoyShoesOn = false;

// The clothing pieces that take a picked colour, and the texture groups of
// the nails on the girl's body.
inline kit3d::Actor* GirlBraActor = nullptr;
inline kit3d::Actor* GirlPantiesActor = nullptr;
inline kit3d::Actor* GirlNecklaceActor = nullptr;
inline kit3d::Actor* GirlSkirtActor = nullptr;
inline short GirlFingerNailsGroup = 0;
inline short GirlToeNailsGroup = 0;

// The clothing the dressing rooms shape by morph targets, and the kit
// materials whose opacity their sliders and switches set (0: none yet).
inline kit3d::Actor* GirlJeansActor = nullptr;
inline kit3d::Actor* GirlSweaterActor = nullptr;
inline int GirlBraMaterial = 0;
inline int GirlPantiesMaterial = 0;
inline int GirlSkirtMaterial = 0;
// A material of the user figure hidden while the jeans are worn.
inline int BoyJeansHiddenMaterial = 0;

// --- The figures' life, frame by frame -----------------------------------------
// Text lines of the scene.
inline short CompanionReplyTextTop = 0;
inline float CompanionReplyTextHeight = 0;
inline QString TypedLine3D;
inline short TypedLineFade = 0;

// Postures: "Walking", "Standing+Idling", "Standing+Talking", "Sitting" or
// empty.
inline QString CompanionPosture;
inline QString UserCharPosture;
// A reply is about to be spoken (set by the reply pipeline).
inline bool CompanionTalkPending = false;

// Smile and brow.
inline bool CompanionSmileOn = false;
inline bool CompanionSmileLowering = false;
inline bool CompanionSmileFull = false;
inline float CompanionSmileWeight = 0;
inline bool CompanionBrowWaitOn = false;
inline bool CompanionBrowRaising = false;
inline bool CompanionBrowRaised = false;
inline bool CompanionBrowLowering = false;
inline short CompanionBrowWaitRounds = 0;
inline short CompanionBrowWaitSeconds = 0;
inline short CompanionBrowWeight = 0;

// Every value above back at its start.
// The figures stay: they name the 3D kit's live objects, which
// ReleaseCompanionScene lets go.
inline void ResetScene3DState() {
  Companion3DActive = false;
  GirlTextureName = {};
  BoyTextureName = {};
  BoyEyeTextureName = {};
  GirlFaceTexture = 0;
  GirlBodyTexture = 0;
  BoyBodyTexture = 0;
  BoyIrisTexture = 0;
  GirlFaceGroup1 = 0;
  GirlFaceGroup2 = 0;
  GirlFaceGroup3 = 0;
  GirlBodyGroup = 0;
  GirlHairType = 0;
  GirlHairColor = {};
  BoyHairStyle = 0;
  BoyHairStyleName = {};
  BoyHairColor = {};
  GirlHairTexture = 0;
  GirlHairColorTexture = 0;
  GirlHairAlphaTexture = 0;
  BoyHairTexture = 0;
  BoyHairColorTexture = 0;
  BoyHairAlphaTexture = 0;
  GirlBraColor = {};
  GirlPantiesColor = {};
  GirlToeColor = {};
  GirlFingerColor = {};
  GirlNecklaceColor = {};
  GirlBeadsColor = {};
  GirlBraAlpha = 0;
  GirlPantiesAlpha = 0;
  GirlSkirtHue = 0;
  GirlSkirtAlpha = 0;
  GirlJeansOn = false;
  GirlSneakersOn = false;
  GirlSweaterOn = false;
  GirlTShirtOn = false;
  GirlSkirtOn = false;
  GirlRingOn = false;
  GirlHornsOn = false;
  GirlDressOn = false;
  GirlBraOn = true;
  GirlBreastSize = 0;
  DressingRoomUpdating = false;
  BoyJeansOn = false;
  BoyJacketOn = false;
  BoyTShirtOn = false;
  BoySneakersOn = false;
  BoyShoesOn = false;
  GirlFingerNailsGroup = 0;
  GirlToeNailsGroup = 0;
  GirlBraMaterial = 0;
  GirlPantiesMaterial = 0;
  GirlSkirtMaterial = 0;
  BoyJeansHiddenMaterial = 0;
  CompanionReplyTextTop = 0;
  CompanionReplyTextHeight = 0;
  TypedLine3D = {};
  TypedLineFade = 0;
  CompanionPosture = {};
  UserCharPosture = {};
  CompanionTalkPending = false;
  CompanionSmileOn = false;
  CompanionSmileLowering = false;
  CompanionSmileFull = false;
  CompanionSmileWeight = 0;
  CompanionBrowWaitOn = false;
  CompanionBrowRaising = false;
  CompanionBrowRaised = false;
  CompanionBrowLowering = false;
  CompanionBrowWaitRounds = 0;
  CompanionBrowWaitSeconds = 0;
  CompanionBrowWeight = 0;
}
