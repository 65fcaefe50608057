/*
 * Stateless lookups that turn mouth frames into morph weights, and jaw and lip readings into
 * frames.
 */
#include "speech/MouthFrames.h"

MouthWeights MouthWeightsOfFrame(int frame) {
  static const MouthWeights byPicture[] = {{0, 0}, {0.25f, 0}, {0.5f, 0}, {0.75f, 0}, {1, 0}, {0, 0.5f}, {0, 1}};
  if (frame < 1 || frame > 22) return {};
  // Frame 8 shows picture 7, giving ahh 0 and ooh 1.
  return byPicture[kVisemeFrames[frame - 1] - 1];
}

MouthShapeRow MouthShapeOf(int jawOpen, int lipTension) {
  if (lipTension > 100) return {15, 6};
  if (jawOpen > 229) return {10, 5};
  if (jawOpen > 175) return {12, 4};
  if (jawOpen > 117) return {6, 3};
  if (jawOpen > 58) return {20, 2};
  if (jawOpen >= 0) return {22, 1};
  return {};
}
