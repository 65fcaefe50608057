// Frame sets: the numbered small pictures that an overlay box of the main
// window shows over the scene (mouth shapes, smile, blink, brow, the user
// avatar's mouth and blink, animations). The scene loader builds each set
// from its frame files under "Images\": frame 01 is named in the scene file,
// frame n replaces its "01" by the two-digit number. Every frame is scaled
// by the scene picture's width over the background's pixel width, composed
// over frame 01 through the staging list and stored in the set's image list
// at the entry numbers its players pick.
#pragma once

#include <QString>

#include <array>

class MainInterface;

// The texts one load shares among its sets: a set that cannot work out its
// frame names keeps what the set before it left.
struct FrameSetHolders {
  QString prefix;
  QString extension;
};

// The frame of the companion's mouth set that each SAPI 5 viseme 0 to 21
// shows (the entry of the mouth list is the viseme + 1).
inline constexpr std::array<int, 22> kVisemeFrames = {1, 5, 5, 4, 4, 3, 3, 7, 7, 5, 7,
                                                      4, 4, 7, 6, 2, 7, 3, 2, 2, 3, 1};

// The frame names of a set whose frame 01 is `value`: the prefix up to the
// last "01" (kept from the holders when there is none) and the extension
// ".jpg" or ".bmp" (".bmp" wins when both occur; kept when neither does).
void FrameNames(const QString& value, FrameSetHolders& holders);
// The file of frame n: AppPath + "\Images\" + prefix + two digits + extension.
QString FramePath(const FrameSetHolders& holders, int frame);

// The companion's mouth ("VM=", placed by "VMx=" and "VMy="): seven frames
// composed into the 22 lip-sync pictures of MainInterface.ImageList8 (entry
// 1 keyed "VMT") and frame 01 shown in MainInterface.VexaMouth. Without
// "VM=" the list keeps the previous scene's pictures and the box stays
// hidden; so it does when frame 01 cannot be loaded.
void BuildMouthSet(MainInterface& main, FrameSetHolders& holders);

// The pixel width the frame sets scale by; throws when the load found no
// background, so that the statements dividing by it are skipped.
int SceneBackgroundWidthOrThrow();
