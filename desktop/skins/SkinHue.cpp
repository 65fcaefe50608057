#include "skins/SkinHue.h"

#include <QImage>
#include <QWidget>

#include <stdexcept>

#include "conversation/ChatWindow.h"
#include "qt/forms.h"
#include "shell/MainInterface.h"
#include "skins/SkinLoader.h"
#include "state/SkinState.h"

using vexa::qt::Form;

void TintSkinPictures(QWidget& sceneWindow, int hue) {
  MainInterface& main = Form<MainInterface>();
  ChatWindow& chat = Form<ChatWindow>();
  struct Target {
    const QString* file;
    QWidget* window;
    QColor* mask;
    bool stretch;
  };
  const Target windows[] = {{&MainWindowImageFile, &main, &MainWindowMaskColor, true},
                            {&ChatWindowImageFile, &chat, &ChatWindowMaskColor, false},
                            {&SceneWindowImageFile, &sceneWindow, &SceneWindowMaskColor, true}};
  // Every picture is tinted from its untinted original by the hue itself,
  // not by the change: a picture reloaded in between (the main window after
  // a resize) comes out the same as the others.
  for (const Target& t : windows) {
    if (t.file->isEmpty()) continue;
    if (!ShowSkinPicture(*t.window, hue, *t.mask, t.stretch)) throw std::runtime_error("window shows no skin picture");
  }
  if (!ConsoleBorderImageFile.isEmpty() && !ShowConsolePicture(hue))
    throw std::runtime_error("no console picture to tint");
  // Every shaped window cuts its outline again from its picture, whichever
  // pictures were tinted.
  for (const Target& t : windows) {
    const QImage picture = t.window->property("skinPicture").value<QImage>();
    if (!picture.isNull()) CutWindow(t.window, picture, *t.mask);
  }
  CurrentSkinHue = short(hue);
}
