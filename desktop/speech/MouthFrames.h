// The mouth frames all lip-sync shares: frame N of the mouth lists is the
// newer voice's viseme N - 1 (1 and 22 closed, 23 the closed smiling mouth),
// the 3D head's two mouth morphs follow the mouth-set picture a frame shows,
// and the older control's mouth shapes come down to six of the frames.
#pragma once

#include <array>

// The frame of a mouth set that each SAPI 5 viseme 0 to 21 shows (the
// entry of the mouth list is the viseme + 1).
inline constexpr std::array<int, 22> kVisemeFrames = {1, 5, 5, 4, 4, 3, 3, 7, 7, 5, 7, 4, 4, 7, 6, 2, 7, 3, 2, 2, 3, 1};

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
