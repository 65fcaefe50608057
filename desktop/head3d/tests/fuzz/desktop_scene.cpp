// A desktop scene (".dsc") loaded as the desktop view loads it, over a
// folder that holds the pictures its seeds name.
#include <QImage>

#include "head3d/DesktopScene.h"
#include "shell/tests/fuzz_app.h"
#include "state/View3DState.h"

namespace {

void Pictures() {
  auto picture = [](const QString& name, int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::red);
    img.save(AppFile("Images\\" + name));
  };
  QDir().mkpath(AppFile("Images"));
  picture("room.jpg", 200, 100);
  const struct {
    const char* stem;
    int count, w, h;
  } sets[] = {{"m", 7, 12, 8}, {"s", 14, 12, 8}, {"e", 4, 20, 5}, {"b", 9, 20, 5}, {"misc", 3, 30, 9}, {"t", 1, 7, 7}};
  // Numbers start at 1 and are padded to two digits, so the first set gives m01.bmp to m07.bmp.
  for (const auto& set : sets)
    for (int n = 1; n <= set.count; ++n)
      picture(QStringLiteral("%1%2.bmp").arg(QLatin1String(set.stem)).arg(n, 2, 10, QLatin1Char('0')), set.w, set.h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vexa::fuzzing::SetUpApp();
  vexa::fuzzing::Dialogs();
  // A static is initialised once per process, so the pictures are written for the first input only
  // and later inputs reuse them.
  static bool made = (Pictures(), true);
  (void)made;
  vexa::fuzzing::WriteFile(QStringLiteral("Scenes\\Fuzz.dsc"), data, size);
  // Both globals are set again for each input, so that a value left by the previous load cannot
  // change how this one runs.
  DesktopModeOn = false;
  DesktopSceneName = QStringLiteral("Fuzz");
  LoadDesktopScene();
  return 0;
}
