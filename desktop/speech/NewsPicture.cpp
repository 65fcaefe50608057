#include "speech/NewsPicture.h"

#include "scenes/SceneEdit.h"
#include "shell/MainInterface.h"
#include "state/SceneState.h"
#include "state/SettingsState.h"

void NewsImage_MouseDown(MainInterface& main, Qt::MouseButton button, int x, int y) {
  if (button != Qt::LeftButton) return;
  NewsDragX = short(x);
  NewsDragY = short(y);
  // The chat panel stays above the picture while it is dragged.
  main.RaiseChatPanel();
}

void NewsImage_MouseMove(MainInterface& main, Qt::MouseButtons held, int x, int y) {
  if (held != Qt::LeftButton) return;
  const QPoint at = main.NewsPicturePlace();
  main.MoveNewsPicture({x + at.x() - NewsDragX, y + at.y() - NewsDragY});
}

void NewsImage_MouseUp(MainInterface& main, Qt::MouseButton button) {
  if (button != Qt::LeftButton) return;
  // A scene file that is gone or unreadable is not made anew.
  if (!ReadCurrentScene()) return;
  const QPoint at = main.NewsPicturePlace();
  const QString left = QString::number(at.x());
  const QString top = QString::number(at.y());
  if (SceneText.contains(QLatin1String("NewsX="), Qt::CaseSensitive)) {
    // Each entry is rewritten whole, whatever it held: a match on its old
    // value alone would also hit "NewsX=123" when the value was 12.
    SetSceneEntryValue(SceneText, QStringLiteral("NewsX="), left);
    SetSceneEntryValue(SceneText, QStringLiteral("NewsY="), top);
  } else {
    SceneText += QStringLiteral("NewsX=") + left + QStringLiteral(";\r\nNewsY=") + top + QStringLiteral(";\r\n");
  }
  NewsImageX = short(at.x());
  NewsImageY = short(at.y());
  WriteCurrentScene();
}

void ConnectNewsPicture(MainInterface& main) {
  MainInterface* m = &main;
  main.OnNewsPictureMouse([m](Qt::MouseButton button, int x, int y) { NewsImage_MouseDown(*m, button, x, y); },
                          [m](Qt::MouseButtons held, int x, int y) { NewsImage_MouseMove(*m, held, x, y); },
                          [m](Qt::MouseButton button) { NewsImage_MouseUp(*m, button); });
}
