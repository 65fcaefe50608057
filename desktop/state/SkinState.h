// The skin on show: its hue, the picture files of its windows, the text of
// the skin file last read, the cut-away colours of the three shaped windows
// and the hidden imaging controls the skin engine works in.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include "qt/imaging.h"

// The hue 0 to 100 that the skin pictures on show carry.
inline short CurrentSkinHue = 0;
// Picture files inside the skin folder; the first three are empty when the
// skin gives that window no picture.
inline QString MainWindowImageFile;
inline QString ChatWindowImageFile;
inline QString SceneWindowImageFile;
inline QString ConsoleBorderImageFile;
inline QString SkinText;

// The colour each shaped window cuts away (magenta until a hue says other).
inline QColor MainWindowMaskColor{255, 0, 255};
inline QColor ChatWindowMaskColor{255, 0, 255};
inline QColor SceneWindowMaskColor{255, 0, 255};

// Scratch for the window pictures, and the console picture as last loaded
// (the hue change tints that copy again).
inline vexa::qt::ImagingControl SkinXpress1;
inline vexa::qt::ImagingControl SkinXpress2;

// The skin names in the order of the scene window's skin selector (first at
// position 0); the hidden skin slider picks from it.
inline QStringList SkinNames;

// Every value above back at its start.
// The imaging controls stay: they hold no value of their own.
// Ticks of SceneManager.Timer2 since the hue slider was released.
inline int HueApplyTicks = 0;

inline void ResetSkinState() {
  HueApplyTicks = 0;
  CurrentSkinHue = 0;
  MainWindowImageFile = {};
  ChatWindowImageFile = {};
  SceneWindowImageFile = {};
  ConsoleBorderImageFile = {};
  SkinText = {};
  MainWindowMaskColor = QColor{255, 0, 255};
  ChatWindowMaskColor = QColor{255, 0, 255};
  SceneWindowMaskColor = QColor{255, 0, 255};
  SkinNames = {};
}
