// How the companion scene's two figures look and where they stand: a girl
// profile gives the companion's face and body pictures, a boy profile the
// user figure's body picture; the hair procedures build each figure's hair
// texture from a colour picture and a mask; the snap puts both figures on
// the ground.
//
// Profiles are "3DMedia/Data/Girls/<name>.grl" and ".../Boys/<name>.boy"
// under the data folder: "Key=value" lines ended by CR LF, keys found
// anywhere in any case. Pictures are loaded by names relative to the 3D
// engine's texture search folder, which these procedures leave as it is.
#pragma once

#include <QString>

#include "scene3d/FigureProfileFile.h"

// Each returns false when the profile file cannot be read, a picture cannot
// be loaded or the figure is not in the scene, and says why in `problem`
// (which picture is missing); the figure then keeps the pictures and the
// profile name it had. The name is taken only once the profile is worn.
// Pieces that wore the figure's previous pictures wear the new ones.
bool LoadGirlProfile(const QString& name, QString* problem = nullptr);
bool LoadBoyProfile(const QString& name, QString* problem = nullptr);

// "black", "brown", "blond", "red", "blue", "pink" or "jade" in any case;
// another word is kept as the colour but builds nothing.
void SetGirlHairColor(const QString& colour);
// "black", "brown", "red" or "blond" in any case, for the current style.
void SetBoyHairColor(const QString& colour);

// The companion onto the ground, the user figure 7 units above it. False
// (nothing moved) while the landscape or a figure is missing.
bool SnapActorsToLandscape();
