// The program-wide state that every subsystem reads: the exit's flags, the
// data folder, the part-of-speech list and the scene's sound files.
#pragma once

#include <QString>

// The exit sequence is running: windows that hide instead of unloading
// unload only while it is set.
inline bool AppExiting = false;
// Set by a mouse press on the main window and by the exit sequence; the
// speech wait of the user's voice ends early on it.
inline bool UserBusy = false;
// Ticks of the exit timer (MainInterface.Timer9), from 0 at program start.
inline int ExitTicks = 0;

// The data folder: the documents folder + "/Vexa5Pro/" (set by the start
// window; every path of the system is built on it).
inline QString AppPath;
inline QString MyDocumentsPath;
// The text of a folder scan: one line per file found, "<n>* <full path>"
// and CR LF. FindFilesRecursive appends to it.
inline QString ScanListText;

// The whole text of the part-of-speech list "Data\Mobypos.txt", read at
// start-up: lines of a word, the byte 0xD7 and the part-of-speech codes.
inline QString PosDictionaryText;

// The current scene's sound files 1 to 3 (names with their extension, under
// "Sounds\"), set by the scene loader from "Sound1=" to "Sound3=".
inline QString SceneSound1File;
inline QString SceneSound2File;
inline QString SceneSound3File;

// Every value above back at its start.
inline void ResetCommonState() {
  AppExiting = false;
  UserBusy = false;
  ExitTicks = 0;
  AppPath = {};
  MyDocumentsPath = {};
  ScanListText = {};
  PosDictionaryText = {};
  SceneSound1File = {};
  SceneSound2File = {};
  SceneSound3File = {};
}
