// The desktop texts' places, kept as a block at the end of the scene file
// that the view shows, so the next load puts them back.
#include <QFileInfo>

#include "common/SettingsFile.h"
#include "common/shellhelpers.h"
#include "head3d/DesktopScene.h"
#include "scenes/SceneFile.h"
#include "state/SettingsState.h"
#include "state/View3DState.h"

namespace {

const QString kEol = QStringLiteral("\r\n");
const QString kStart = QStringLiteral("//StartFullCoords");
const QString kEnd = QStringLiteral("//EndFullCoords\r\n");

}  // namespace

void PutDesktopTextCoords(QString& text) {
  const int s = text.indexOf(kStart);
  if (s >= 0) {
    // A start marker with no end line after it does not delimit a block
    // (a hand-edited file): its markers stay and the new block follows.
    const int e = text.indexOf(kEnd);
    if (e >= s) {
      const QString old = text.mid(s, e + kEnd.size() - s);
      text.replace(old, QString());
    }
  }
  text += kStart + kEol;
  text += "FullInTextCoordsX=" + SettingNumber(DesktopInTextX) + ";" + kEol;
  text += "FullInTextCoordsY=" + SettingNumber(DesktopInTextY) + ";" + kEol;
  text += "FullOutTextCoordsX=" + SettingNumber(DesktopOutTextX) + ";" + kEol;
  text += "FullOutTextCoordsY=" + SettingNumber(DesktopOutTextY) + ";" + kEol;
  text += QStringLiteral("//EndFullCoords") + kEol;
  text.replace(kEol + kEol + kEol, kEol);
}

void SaveDesktopTextCoords() {
  QString target;
  bool desktopFile = false;
  if (DesktopSceneOn) {
    target = SceneFileName(DesktopSceneName, QStringLiteral(".dsc"));
    desktopFile = true;
  } else if (DesktopModeOn) {
    target = SceneFileName(SceneName);
  } else {
    return;
  }
  if (!target.isEmpty() && DataFileExists(target)) {
    // A scene file that cannot be read is neither emptied in memory nor
    // written over with the coordinates alone.
    const std::optional<QString> saved = ReadForChange(target);
    if (!saved) return;
    SceneText = *saved;
  }
  PutDesktopTextCoords(SceneText);
  // With no scene chosen, or a name with a path part, there is no file to write.
  if (target.isEmpty() || (desktopFile && DesktopSceneName.isEmpty())) return;
  SaveWholeTextOrSay(target, SceneText + kEol);
}
