#include "skins/SkinLayout.h"

#include <QFileInfo>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "common/SettingsFile.h"
#include "qt/forms.h"
#include "shell/MainInterface.h"
#include "skins/SkinFile.h"
#include "skins/SkinLoader.h"
#include "state/SettingsState.h"
#include "state/SkinState.h"

void ResetSkinForResize() {
  MainInterface& main = vexa::qt::Form<MainInterface>();
  if (!DataFileExists(SkinFilePath(CurrentSkinName))) CurrentSkinName = DefaultSkinName;
  bool read = false;
  const QString text = ReadWholeText(SkinFilePath(CurrentSkinName), &read);
  if (!read) throw std::runtime_error("skin file cannot be read");
  SkinText = text;
  const SkinFile skin(SkinText);
  if (auto v = skin.Value(QStringLiteral("MainWindowImage="))) MainWindowImageFile = *v;

  // Each side is rounded to a whole pixel, as Qt places controls.
  const char* const buttons[] = {"MainWindowMenu", "MainWindowMinimizeButton", "MainWindowExitButton"};
  const char* const suffixes[] = {"X=", "Y=", "Width=", "Height="};
  for (const char* button : buttons) {
    const QString element = QLatin1String(button);
    for (int i = 0; i < 4; ++i) {
      const bool across = i == 0 || i == 2;
      const auto v = skin.Scaled(element + QLatin1String(suffixes[i]), across ? main.width() : main.height(),
                                 across ? kSkinDesignWidth : kSkinDesignHeight);
      if (!v) continue;
      const int n = int(std::nearbyint(*v));
      QRect g = main.SkinElementPlace(element);
      if (i == 0)
        g.moveLeft(n);
      else if (i == 1)
        g.moveTop(n);
      else if (i == 2)
        g.setWidth(n);
      else
        g.setHeight(n);
      main.PlaceSkinElement(element, g);
    }
  }

  QImage picture(SkinPicturePath(MainWindowImageFile));
  if (MainWindowImageFile.isEmpty() || picture.isNull()) throw std::runtime_error("main window picture cannot be read");
  // The picture carries the hue the other skin pictures carry, and the
  // window is cut by that picture's own cut-away colour: an untinted
  // picture cut by a tinted colour would show its corners.
  PutSkinPicture(main, picture.convertToFormat(QImage::Format_RGB32), CurrentSkinHue, MainWindowMaskColor, true);
}
