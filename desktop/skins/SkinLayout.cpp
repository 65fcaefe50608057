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

  struct Button {
    const char* element;
    QWidget* control;
    bool whole;  // the menu button takes whole pixels
  };
  const Button buttons[] = {{"MainWindowMenu", main.Image3, true},
                            {"MainWindowMinimizeButton", main.Image2, false},
                            {"MainWindowExitButton", main.Image1, false}};
  const char* const suffixes[] = {"X=", "Y=", "Width=", "Height="};
  for (const Button& b : buttons)
    for (int i = 0; i < 4; ++i) {
      const bool across = i == 0 || i == 2;
      const auto v = skin.Scaled(QLatin1String(b.element) + QLatin1String(suffixes[i]),
                                 across ? main.width() : main.height(), across ? kSkinDesignWidth : kSkinDesignHeight);
      if (!v) continue;
      // Qt places controls in whole pixels: a fraction is rounded here.
      const int n = int(std::nearbyint(*v));
      QRect g = b.control->geometry();
      if (i == 0)
        g.moveLeft(n);
      else if (i == 1)
        g.moveTop(n);
      else if (i == 2)
        g.setWidth(n);
      else
        g.setHeight(n);
      b.control->setGeometry(g);
    }

  QImage picture(SkinPicturePath(MainWindowImageFile));
  if (MainWindowImageFile.isEmpty() || picture.isNull()) throw std::runtime_error("main window picture cannot be read");
  // The picture carries the hue the other skin pictures carry, and the
  // window is cut by that picture's own cut-away colour: an untinted
  // picture cut by a tinted colour would show its corners.
  PutSkinPicture(main, picture.convertToFormat(QImage::Format_RGB32), CurrentSkinHue, MainWindowMaskColor, true);
}
