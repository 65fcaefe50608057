// The program's savers as the save tests drive them: each writes the content
// of its round's parity (two contents that differ) to its files.
#pragma once

#include <QDir>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "activities/VexaEmail.h"
#include "app/SaveSettings.h"
#include "awareness/ProfileFile.h"
#include "common/Tolerant.h"
#include "common/shellhelpers.h"
#include "conversation/ChatLog.h"
#include "conversation/LoadRunApps.h"
#include "head3d/DesktopOptions.h"
#include "head3d/FullScreenSettings.h"
#include "personality/SavePersonality.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "scene3d/WorldBuilder.h"
#include "scenes/SceneEdit.h"
#include "state/PersonalityState.h"
#include "state/SettingsState.h"

struct ProgramSaver {
  const char* name;
  std::function<void(int)> save;
  QStringList files;
  // The file's bytes without what changes at every save by design.
  std::function<std::string(std::string)> comparable = {};
};

// A protected secret carries a fresh nonce each time it is written.
inline std::string WithoutSecrets(std::string bytes) {
  for (const char* key : {"POPPassword=", "SMTPPassword="}) {
    const std::size_t at = bytes.find(key);
    if (at == std::string::npos) continue;
    const std::size_t end = bytes.find("\r\n", at);
    bytes.erase(at + std::strlen(key), end == std::string::npos ? std::string::npos : end - at - std::strlen(key));
  }
  return bytes;
}

// A text long enough that writing it takes more than one step.
inline QString LongSaveText(int variant) {
  QString t;
  for (int i = 0; i < 4000; ++i) t += QStringLiteral("line %1 of variant %2\r\n").arg(i).arg(variant);
  return t;
}

// The savers over the data folder `appPath`; the chat log's file dialog is
// answered through `dialogs`.
inline std::vector<ProgramSaver> ProgramSavers(const QString& appPath, vexa::qt::DialogRecorder& dialogs) {
  using vexa::qt::Form;
  QDir().mkpath(appPath + "Scenes");
  MyDocumentsPath = appPath + "docs";
  QDir().mkpath(MyDocumentsPath + "/Vexa4Pro/3DMedia/Data/Levels");
  const QString chatFile = appPath + "chat.txt";
  return {
      {"settings at exit",
       [](int i) {
         UserName = i % 2 ? LongSaveText(1) : QStringLiteral("Ann");
         Tolerant(SaveSettings);
       },
       {AppFile("Data\\Settings.dat")}},
      {"personality memory",
       [](int i) {
         MemoryText = LongSaveText(i % 2);
         SavePersonality();
       },
       {AppFile("Personalities\\Vexa.mem")}},
      {"chat log",
       [&dialogs, chatFile](int i) {
         ChatLog& log = Form<ChatLog>();
         log.Clear();
         log.AppendLine(QStringLiteral("Vexa"), LongSaveText(i % 2));
         dialogs.fileAnswers = {chatFile};
         log.Picture1_Click();
       },
       {chatFile}},
      {"scene properties",
       [](int i) {
         SceneName = QStringLiteral("Test");
         SceneText = LongSaveText(i % 2);
         WriteCurrentScene();
       },
       {AppFile("Scenes\\Test.scn")}},
      {"awareness profiles",
       [](int i) { RewriteAwarenessProfiles(LongSaveText(i % 2)); },
       {AppFile("Data\\Profile.dat")}},
      {"level file",
       [](int i) {
         LevelFileName = QStringLiteral("Park.lvl");
         LevelText = LongSaveText(i % 2);
         SaveLevel();
       },
       {LevelsFolder() + "Park.lvl"}},
      {"desktop view options",
       [](int i) {
         FullMenuSize = 10 + i % 2;
         Form<DesktopOptions>().ucSlider1_MouseUp();  // a slider let go saves the options
       },
       {AppFile("Data\\FullScreenSettings.dat")}},
      {"mail settings",
       [](int i) {
         VexaEmail& mail = Form<VexaEmail>();
         mail.SetUserAddress(i % 2 ? LongSaveText(1) : QStringLiteral("ann@example.org"));
         mail.SaveMailSettings();
       },
       {AppFile("Data\\MailSettings.dat")},
       WithoutSecrets},
      {"program list",
       [](int i) {
         RunAppsFileReadable = true;
         RunAppsRows()[0] = {QStringLiteral("/usr/bin/xterm"), i % 2 ? LongSaveText(1) : QStringLiteral("terminal")};
         SaveRunApps();
       },
       {AppFile("Data\\RunApps.dat")}},
  };
}
