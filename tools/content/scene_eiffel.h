// The default scene's pictures: the background and the frames its sets lay
// over it. Every frame is cut from the whole scene drawn in that pose, so it
// matches the background pixel for pixel everywhere but where it moves.
#pragma once

#include <QtCore/QRect>
#include <QtGui/QImage>

namespace vexa::content {

// The background's size; 1.4 : 1 like the main window's scene picture.
constexpr int kSceneWidth = 1120;
constexpr int kSceneHeight = 800;
// Where the mouth frames lie on the background ("VMx=", "VMy=") and their
// size: everything that changes between mouth shapes and smiles stays
// inside.
constexpr int kMouthX = 586;
constexpr int kMouthY = 414;
constexpr int kMouthWidth = 108;
constexpr int kMouthHeight = 70;
constexpr double kMouthCentreY = 446;
// Both eyes and brows ("VBx=", "VBy="): the lids and the raised brows stay
// inside.
constexpr int kEyesX = 528;
constexpr int kEyesY = 246;
constexpr int kEyesWidth = 224;
constexpr int kEyesHeight = 122;
// The tower's top with its beacon ("MPx=", "MPy="), where the misc and the
// extra animation play.
constexpr int kBeaconX = 70;
constexpr int kBeaconY = 36;
constexpr int kBeaconWidth = 320;
constexpr int kBeaconHeight = 108;
constexpr int kBeaconFrames = 12;
constexpr int kStarFrames = 7;
// The sky right of her, where the heart firework bursts ("TPx=", "TPy=").
constexpr int kHeartX = 900;
constexpr int kHeartY = 36;
constexpr int kHeartWidth = 210;
constexpr int kHeartHeight = 230;
constexpr int kHeartFrames = 8;
// Frames of the tower's sparkle, the main animation.
constexpr int kSparkleFrames = 8;

// The second scene "Vexa5-Seine": the user's avatar on the left, Vexa
// moved right by kSeineVexaShift, the tower between them. Her sets lie
// where they lie in the default scene, moved by the shift.
constexpr int kSeineVexaShift = 170;
constexpr double kUserCentreX = 300;
constexpr double kUserEyeY = 372;
constexpr double kUserEyeSpacing = 46;
constexpr double kUserMouthCentreY = 462;
constexpr double kUserMouthScale = 0.85;  // his mouth is hers, a size smaller
// His mouth ("UMx=", "UMy=") and his eyes ("UBx=", "UBy=").
constexpr int kUserMouthX = 252;
constexpr int kUserMouthY = 432;
constexpr int kUserMouthWidth = 96;
constexpr int kUserMouthHeight = 64;
constexpr int kUserEyesX = 222;
constexpr int kUserEyesY = 350;
constexpr int kUserEyesWidth = 156;
constexpr int kUserEyesHeight = 42;

// What a scene is drawn with. Frame 1 of every animation (and lid 0,
// brow 0, mouth 1) is the background's own state.
struct ScenePose {
  int mouth = 1;       // mouth frame 1 to 7 (1: at rest, lips closed)
  int smile = 0;       // smile frame 1 to 14 in place of the mouth, 0 none
  double lid = 0;      // 0 open to 1 closed
  double brow = 0;     // 0 at rest to 1 raised
  int beacon = 1;      // 1 to kBeaconFrames, half a turn of its two beams
  int star = 1;        // 1 (none) to kStarFrames
  int heart = 1;       // 1 (none) to kHeartFrames (full heart)
  int sparkle = 1;     // 1 (none) to kSparkleFrames
  int userMouth = 1;   // the avatar's mouth frame 1 to 7
  double userLid = 0;  // the avatar's lids, 0 open to 1 closed
};

QImage EiffelScene(const ScenePose& pose);
QImage SeineScene(const ScenePose& pose);
// The whole scene with mouth frame 1 to 7.
QImage EiffelScene(int mouthFrame);
QRect MouthRect();
QRect EyesRect();
QRect BeaconRect();
QRect HeartRect();
QRect UserMouthRect();
QRect UserEyesRect();

}  // namespace vexa::content
