// The companion's 3D head: the actor "Face1Base" with seventeen morph
// targets and seven texture groups, and its hair mesh with three models and
// five colours.
#pragma once

#include <QString>

#include "head3d/Objects3D.h"

inline kit3d::Actor* HeadActor = nullptr;
inline kit3d::Mesh* HairMesh = nullptr;
// Texture ids of the head's groups (0: none loaded).
inline int HeadLowerTeethTexture = 0;  // group 0
inline int HeadSkinTexture = 0;        // group 1
inline int HeadRightEyeTexture = 0;    // group 2
inline int HeadLeftEyeTexture = 0;     // group 3
inline int HeadMouthTexture = 0;       // group 4
inline int HeadTongueTexture = 0;      // group 5
inline int HeadUpperTeethTexture = 0;  // group 6
inline int HairColorTexture = 0;
inline int HairAlphaTexture = 0;
inline int HairTexture = 0;
// "natural", "bobbed" or "curly"; "black", "brown", "red", "blond" or "pink".
inline QString HairModelName;
inline QString HairColorName;

// The head's morph targets in the order they are added, with the mesh
// names and files they come from.
struct HeadMorph {
  const char* target;
  const char* mesh;
  const char* file;
};
extern const HeadMorph kHeadMorphs[17];

// Creates and loads the head (always B1.tva; `model` is accepted and not
// used), its textures as loaded, and its morph targets.
void LoadHeadModel(const QString& model);
// Creates and loads the hair: model "natural", colour "blond".
void LoadHairModel();
// The hair in the colour named, for the current model; any other name than
// the five changes nothing. HairColorName is the callers'.
void SetHairColor(const QString& colour);
// Loads the model into the hair mesh, selects its button in the avatar room
// and colours it with HairColorName. HairModelName is the callers'.
void SetHairNatural();
void SetHairBobbed();
void SetHairCurly();
// Sets the head textures on their groups (tongue, skin, eyes, teeth, mouth).
void SetHeadTextures();
// AppPath with a trailing separator, the root of every 3D path.
QString Base3D();
