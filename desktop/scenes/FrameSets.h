// Frame sets: the numbered small pictures that an overlay box of the main
// window shows over the scene (mouth shapes, smile, blink, brow, the user
// avatar's mouth and blink, the trigger picture, the misc, extra and main
// animations). The scene loader builds each set from its frame files under
// "Images\": frame 01 is named in the scene file, frame n replaces its "01"
// by the frame number (two digits below 10). Every frame is scaled by the
// scene picture's width over the background's pixel width.
//
// The players only pick entries by number and show entry n as the list's
// overlay of entry n over its keyed entry 1 (ShowFrame); the entry layouts:
//
//   list          key    entries
//   ImageList8    "VMT"  1-22 lip-sync by viseme + 1, 23-44 their smiling
//                        twins, 45-52 the smile animation
//   ImageList9    "UMT"  1-22 the user avatar's lip-sync
//   ImageList10   "VBL"  1-5 blink, 6-11 brow rising, 11-15 blink under
//                        raised brows
//   ImageList11   "UBL"  1-5 the user avatar's blink
//   ImageList1    "TRG"  trigger picture: frame 01, then frames 01 to N
//   ImageList12   "MSC"  misc animation: frame 01, then frames 01 to N
//   ImageList13   "MSC"  extra animation, likewise
//   ImageList14   "MSC"  main animation, likewise (whole-scene frames)
//
// The composed sets (mouths, smile, blink, brow) are drawn over their frame
// 01 through the staging list ImageList2 at load time; the animation lists
// hold the frames as loaded and scaled.
#pragma once

#include <QString>

#include <array>

#include "shell/MainInterface.h"
#include "speech/MouthFrames.h"  // kVisemeFrames: the mouth sets are built in viseme order

class PictureBox;
class SceneManager;
namespace vexa::qt {
class ImageList;
}

// The keys of entry 1 of the lists.
inline const QString kMouthKey = QStringLiteral("VMT");
inline const QString kUserMouthKey = QStringLiteral("UMT");
inline const QString kBlinkKey = QStringLiteral("VBL");
inline const QString kUserBlinkKey = QStringLiteral("UBL");
inline const QString kTriggerKey = QStringLiteral("TRG");
inline const QString kAnimationKey = QStringLiteral("MSC");

// Entries of the companion's mouth list.
inline constexpr int kMouthRestEntry = 1;     // lips at rest
inline constexpr int kSmilingOffset = 22;     // smiling twin of entry k is k + 22
inline constexpr int kSmilingRestEntry = 23;  // the smiling mouth at rest
inline constexpr int kSmileFirstEntry = 45;   // smile animation, closed ...
inline constexpr int kSmileLastEntry = 52;    // ... to full
// Entries of the user avatar's mouth list at rest: after a line in the
// user's role and after the user's own line; both show frame 01.
inline constexpr int kUserMouthRoleRestEntry = 22;
inline constexpr int kUserMouthRestEntry = 1;
// Entries of the companion's eye list.
inline constexpr int kBlinkOpenEntry = 1;
inline constexpr int kBlinkClosedEntry = 5;
inline constexpr int kBrowLowEntry = 6;
inline constexpr int kBrowRaisedEntry = 11;
inline constexpr int kRaisedBlinkOffset = 10;  // blink entry n under raised brows is n + 10

// The smile frame of each smiling twin, entries 23 to 44: mostly the mouth
// frame + 7, but "ao" (entry 26) takes 13 and "aw" (entry 32) 14.
inline constexpr std::array<int, 22> kSmilingVisemeFrames = {8,  12, 12, 13, 11, 10, 10, 14, 14, 14, 14,
                                                             11, 11, 14, 13, 9,  14, 10, 9,  9,  10, 8};

// The texts one load shares among its sets: a set that cannot work out its
// frame names keeps what the set before it left. The sets that borrow
// another's size (smile, brow, extra) are built only when that set was
// built in the same load.
struct FrameSetHolders {
  QString prefix;
  QString extension;
  int mouthWidth = 0, mouthHeight = 0;  // the companion mouth's frame 01, 0: not built
  int blinkWidth = 0, blinkHeight = 0;  // the companion blink's frame 01
  int miscWidth = 0, miscHeight = 0;    // the misc animation's frame 01
};

// The frame names of a set whose frame 01 is `value`: the prefix up to the
// last "01" (kept from the holders when there is none) and the extension
// ".jpg" or ".bmp" (".bmp" wins when both occur; kept when neither does).
void FrameNames(const QString& value, FrameSetHolders& holders);
// The file of frame n: AppPath + "\Images\" + prefix + the number, two
// digits below 10 ("01" to "09", then "10", "11", ...) + extension.
QString FramePath(const FrameSetHolders& holders, int frame);

// The groups of the scene loader, in the order it runs them. A set whose
// key is absent leaves its list as the scene before left it and its box
// hidden; so does a set whose frame 01 cannot be loaded.
//
// The companion's mouth ("VM=", at "VMx=", "VMy="): seven frames composed
// into entries 1 to 22 of ImageList8, frame 01 shown in VexaMouth.
void BuildMouthSet(MainInterface& main, FrameSetHolders& holders);
// The smile ("VS="): fourteen frames at the mouth's size composed into
// entries 23 to 52 of ImageList8; sets the smile state, SceneHasSmile only
// when the entries were built, and starts SmileTimer2 then.
void BuildSmileSet(MainInterface& main, FrameSetHolders& holders);
// The companion's blink ("VB=", at "VBx=", "VBy=") into entries 1 to 5 of
// ImageList10, shown in VexaBlink, and the brows ("VBr=", nine frames at
// the blink's size) into entries 6 to 15; resets the brow state, sets
// SceneHasBrow only when the brow entries were built and starts BrowTimer2
// then.
void BuildBlinkAndBrowSets(MainInterface& main, FrameSetHolders& holders);
// The user avatar's mouth ("UM=", at "UMx=", "UMy="): entries 1 to 22 of
// ImageList9, shown in UserMouth; SceneHasUserMouth says whether the key
// is there.
void BuildUserMouthSet(MainInterface& main, FrameSetHolders& holders);
// The user avatar's blink ("UB=", at "UBx=", "UBy="): entries 1 to 5 of
// ImageList11, shown in UserBlink.
void BuildUserBlinkSet(MainInterface& main, FrameSetHolders& holders);
// The trigger picture ("TP=", at "TPx=", "TPy="; "TF=" frames, "TS=" ms a
// frame) into ImageList1, shown closed in TriggerPic; enables the Alt
// switch. TriggerFrameCount is -1 without one.
void BuildTriggerSet(MainInterface& main, SceneManager& scenes, FrameSetHolders& holders);
// The misc animation ("MP=", at "MPx=", "MPy=", with its play entries)
// into ImageList12, shown in MiscPic and started; then the extra animation
// ("EMA=") into ImageList13 at the misc frames' size.
void BuildMiscAndExtraSets(MainInterface& main, FrameSetHolders& holders);
// The main animation ("MainAnimName=" and its play entries): whole-scene
// frames into ImageList14; starts Timer7 and hides the mouths unless
// "MainAnimMPause=No".
void BuildMainAnimation(MainInterface& main, FrameSetHolders& holders);

// The pixel width the frame sets scale by; throws when the load found no
// background, so that the statements dividing by it are skipped.
int SceneBackgroundWidthOrThrow();
