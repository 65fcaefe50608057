// The default scene's pictures: the background and the mouth frames.
#pragma once

#include <QtCore/QRect>
#include <QtGui/QImage>

namespace vexa::content {

// The background's size; 1.4 : 1 like the main window's scene picture.
constexpr int kSceneWidth = 1120;
constexpr int kSceneHeight = 800;
// Where the mouth frames lie on the background ("VMx=", "VMy=") and their
// size: everything that changes between mouth shapes stays inside.
constexpr int kMouthX = 586;
constexpr int kMouthY = 414;
constexpr int kMouthWidth = 108;
constexpr int kMouthHeight = 70;
constexpr double kMouthCentreY = 446;

// The whole scene with mouth frame 1 to 7 (1: at rest, lips closed).
QImage EiffelScene(int mouthFrame);
QRect MouthRect();

}  // namespace vexa::content
