// The word pictures' and stock photos' program-wide state. The switches
// WordImagesOn and FotoliaFirst are settings (shell/SettingsState.h).
// UI thread only.
#pragma once

#include <QString>

#include <functional>

// The whole keyword list "WordImages\WordImages.Cfg": filled by the editor
// window's load, changed by its Save; the matchers only read it.
inline QString WordImagesCfgText;
// The editor's current picture (a file name in "WordImages"); empty when the
// folder holds none.
inline QString WordImageSelected;
// Stock-photo mode: off at every start, never saved.
inline bool FotoliaOn = false;
// Candidates found by the current matcher call.
inline int WordImageMatchCount = 0;
// The stock service's id of the picture on show, and its file in
// "Data\Fotolia\".
inline QString FotoliaImageId;
inline QString FotoliaImageFile;

// The stock-photo site (scheme and host; its search, picture and partner
// pages hang below it) and the partner number: settings ("FotoliaHost=",
// "FotoliaPartner=" in the settings file), with these values when unset.
inline QString FotoliaHost = QStringLiteral("https://www.fotolia.com");
inline QString FotoliaPartner = QStringLiteral("201404");

// The user has been told that the stock-photo site cannot be reached; a
// search that reaches it again clears it, so the next loss is told again.
inline bool StockSiteLossTold = false;

// The pause after the partner page opens, in milliseconds; blocks the
// thread. Tests replace it.
inline std::function<void(int)> BlockingSleep;

// Every value above back at its start.
inline void ResetWordImagesState() {
  WordImagesCfgText = {};
  WordImageSelected = {};
  FotoliaOn = false;
  WordImageMatchCount = 0;
  FotoliaImageId = {};
  FotoliaImageFile = {};
  FotoliaHost = QStringLiteral("https://www.fotolia.com");
  FotoliaPartner = QStringLiteral("201404");
  StockSiteLossTold = false;
}
