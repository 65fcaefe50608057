// Shared set-up of the scene tests: a data folder with a "Scenes" folder,
// the scene globals at their start values, the scene picture 700 pixels
// wide at (20, 10), and writers of scene files and plain-coloured pictures.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>

#include "base/cp1252.h"
#include "common/shellhelpers.h"
#include "shell/tests/mainwindow_fixture.h"
#include "state/SceneState.h"
#include "state/SettingsState.h"

class SceneLoad : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    QDir().mkpath(appPath + "Scenes");
    SceneName = QStringLiteral("Test");
    MainInterface& main = vexa::qt::Form<MainInterface>();
    main.resize(860, 500);
    main.SetSceneRect(QRect(20, 10, 700, 420));
  }

  static void WriteScene(const QString& name, const QString& text) {
    QFile f(AppFile("Scenes\\" + name + ".scn"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray::fromStdString(vexa::Utf16ToCp1252(text.toStdU16String())));
  }
  static void WritePicture(const QString& relative, int w, int h, QRgb colour, const char* format = "BMP") {
    const QString path = AppFile("Images\\" + relative);
    QDir().mkpath(QFileInfo(path).path());
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    ASSERT_TRUE(img.save(path, format)) << path.toStdString();
  }
  // Frame n of a test mouth is red n x 30.
  static QRgb FrameColour(int n) { return qRgb(n * 30, 0, 0); }
  static void WriteMouth(const QString& prefix, int skip = 0) {
    for (int n = 1; n <= 7; ++n)
      if (n != skip)
        WritePicture(prefix + QStringLiteral("%1.bmp").arg(n, 2, 10, QLatin1Char('0')), 100, 60, FrameColour(n));
  }
  // Frames 01 to `frames` of a set, each w x h in its own plain colour,
  // leaving out the frame numbers in `skip`.
  static void WriteFrames(const QString& prefix, int frames, int w, int h, const std::function<QRgb(int)>& colour,
                          std::initializer_list<int> skip = {}, const char* format = "BMP") {
    const QString extension = QLatin1String(format) == QLatin1String("BMP") ? ".bmp" : ".jpg";
    for (int n = 1; n <= frames; ++n)
      if (std::find(skip.begin(), skip.end(), n) == skip.end())
        WritePicture(prefix + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')) + extension, w, h, colour(n),
                     format);
  }
  static QRgb Centre(const QImage& img) { return img.pixel(img.width() / 2, img.height() / 2); }
};
