// A fresh data folder for the desktop view's tests, with helpers to write
// and read its files as CP-1252 text.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QString>

#include "common/SettingsFile.h"
#include "common/shellhelpers.h"
#include "head3d/DesktopScene.h"
#include "head3d/FullScreenSettings.h"
#include "state/SettingsState.h"
#include "state/View3DState.h"
#include "state/tests/desktop_test.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class DesktopDataTest : public DesktopTest {
 protected:
  void SetUp() override {
    appPath = AppPathOrDefault();
    QDir(appPath).removeRecursively();
    for (const char* sub : {"Data", "Scenes", "Images", "3DMedia/Textures"}) QDir().mkpath(appPath + sub);
    DesktopSceneName.clear();
  }
  void Write(const QString& name, const QString& text) { ASSERT_TRUE(SaveWholeText(appPath + name, text)); }
  QString Read(const QString& name) { return ReadWholeText(appPath + name); }
  bool Exists(const QString& name) { return DataFileExists(appPath + name); }

  QString appPath;
};
