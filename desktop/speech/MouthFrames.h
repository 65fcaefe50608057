// The mouth frames all lip-sync shares: frame N of the mouth lists is the
// newer voice's viseme N - 1 (1 and 22 closed, 23 the closed smiling mouth),
// the 3D head's two mouth morphs follow the mouth-set picture a frame shows,
// and the older control's mouth shapes come down to six of the frames.
#pragma once

#include "scenes/FrameSets.h"

struct MouthWeights {
  float ahh = 0;  // "Face1Ahh": the mouth opens
  float ooh = 0;  // "Face1Ooh": the mouth puckers
};

// The morph pair of frame 1 to 22; (0, 0) for any other.
MouthWeights MouthWeightsOfFrame(int frame);

struct MouthShapeRow {
  int frame = 0;  // 0: no row matches (a negative jaw opening)
  int level = 0;  // the mouth opening, 1 closed to 5 wide, 6 rounded
};

// The frame and opening of the older control's mouth: a tense lip first,
// then the jaw in five steps.
MouthShapeRow MouthShapeOf(int jawOpen, int lipTension);
