// The figures' look lives in globals that outlast a scene, as they do in
// the program from one opening of the window to the next. A test that
// stands for a fresh program starts from a look nobody chose.
#pragma once

#include "scene3d/ClothingRecolour.h"
#include "state/Scene3DState.h"

inline void ForgetTheFiguresLook() {
  GirlHairType = BoyHairStyle = 0;
  for (QString* t : {&GirlHairColor, &BoyHairColor, &BoyHairStyleName, &GirlTextureName, &BoyTextureName,
                     &BoyEyeTextureName, &GirlBraColor, &GirlPantiesColor, &GirlToeColor, &GirlFingerColor,
                     &GirlNecklaceColor, &GirlBeadsColor, &ClothingPartName})
    t->clear();
  GirlBraAlpha = GirlPantiesAlpha = GirlSkirtHue = GirlSkirtAlpha = GirlBreastSize = 0;
  for (bool* b : {&GirlJeansOn, &GirlSneakersOn, &GirlSweaterOn, &GirlTShirtOn, &GirlSkirtOn, &GirlRingOn, &GirlHornsOn,
                  &GirlDressOn, &BoyJeansOn, &BoyJacketOn, &BoyTShirtOn, &BoySneakersOn, &BoyShoesOn})
    *b = false;
  GirlBraOn = true;
  for (int* id : {&GirlBraTexture,        &GirlPantiesTexture,   &GirlFingerNailsTexture, &GirlToeNailsTexture,
                  &GirlStringTexture,     &GirlBeadsTexture,     &GirlSkirtTexture,       &GirlFaceTexture,
                  &GirlBodyTexture,       &BoyBodyTexture,       &BoyIrisTexture,         &GirlHairTexture,
                  &GirlHairColorTexture,  &GirlHairAlphaTexture, &BoyHairTexture,         &BoyHairColorTexture,
                  &BoyHairAlphaTexture,   &GirlBraMaterial,      &GirlPantiesMaterial,    &GirlSkirtMaterial,
                  &BoyJeansHiddenMaterial})
    *id = 0;
}
