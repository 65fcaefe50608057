// Set-up of the start window, intro, settings and start-up tests: the window
// fixture of the shell tests plus every global the settings file carries at
// its program-start value, a recording engine in the engine's place, no
// start picture value in the registry, and helpers to write data files.
#pragma once

#include <QFile>

#include "app/Splash.h"
#include "app/StartUp.h"
#include "base/cp1252.h"
#include "base/registry/registry.h"
#include "common/helpers.h"
#include "conversation/FirstGreeting.h"
#include "conversation/LoadRunApps.h"
#include "head3d/FullScreenSettings.h"
#include "mainwindow_fixture.h"
#include "personality/PersonalityFiles.h"
#include "personality/ZNet.h"
#include "qt/paths.h"
#include "recording_engine.h"
#include "state/AnimationState.h"
#include "state/MagicBallState.h"
#include "state/SettingsState.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class StartUpTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    PersonalityName.clear();
    UserName.clear();
    BotsName.clear();
    CurrentSpeaker.clear();
    DefaultSceneName.clear();
    DefaultSkinName.clear();
    PlayerSizeStep = 0;
    StartingUp = false;
    RunCount.reset();
    ShowIntro = false;
    SceneName.clear();
    SceneText.clear();
    SceneAssociated = SceneSkinAssociated = false;
    SkinSetting.clear();
    CurrentSkinName.clear();
    SceneTriggersOn = SceneSoundOn = false;
    MainWindowWidthPx = 0;
    LibidoBehaveOn = EgoBehaveOn = LoveBehaveOn = false;
    IdeaBehaveOn.fill(false);
    EgoLevel.clear();
    LibidoLevel.clear();
    LoveLevel.clear();
    IdeaLevel.fill(QString());
    IdeaText.fill(QString());
    MinRelevance = SameWordLevel = RelatedWordLevel = 0;
    HardMatchOn = OnTopicOn = RelatedOn = WordWeightsOn = EmotionChipOn = ZNetOn = InterestOn = false;
    FotoliaFirst = ISayOn = ReturnImmediately = WordImagesOn = false;
    ThinkTime = 0;
    ZezadedorApiKey.clear();
    ZezadedorPercent = ZezadedorTweak1 = ZezadedorTweak2 = ZezadedorTweak3 = 0;
    DreamFontName.clear();
    DreamFontSize = DreamFontColorR = DreamFontColorG = DreamFontColorB = 0;
    DreamFontBold = DreamFontItalic = DreamFontUnderline = false;
    DreamBackgroundPath.clear();
    AutosaveMinutes = 0;
    NLGChatRandomN = NLGScanDepth = 0;
    NLGChatAlways = NLGChatEveryOther = NLGChatRandom = false;
    SkipFullScreenInfo = false;
    SettingsFileUnreadable = ApiKeyUnprotectedTold = false;
    for (QString* t : {&SettingsText, &TrivialWordsText1, &TrivialWordsText2, &TrivialWordsText3, &AllTrivialWords,
                       &PersonalityFileText, &EmotionChipText, &PosDictionaryText, &ZNetText, &RunAppsFileText})
      t->clear();
    MagicBallSoundOn = false;
    MagicBallCount = 0;
    BallSoundName.fill(QString());
    vexa::registry::DeleteValue(vexa::registry::Root::LocalMachine, kSplashRegistryKey, "Splash");
    engineBefore_ = SetStartUpEngine(&engine);
  }

  void TearDown() override {
    SetStartUpEngine(engineBefore_);
    WindowTest::TearDown();
  }

 public:
  // Writes a data file as the system stores it (CP-1252).
  static void WriteData(const QString& relative, const QString& text) {
    const QString path = AppFile(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    const std::string bytes = vexa::Utf16ToCp1252(text.toStdU16String());
    f.write(bytes.data(), qint64(bytes.size()));
  }

 protected:
  // The shipped pictures, for the windows that are drawn from them.
  void ProvisionPictures() {
    const QString shipped = QStringLiteral(VEXA_BINARY_DIR "/shipped");
    ASSERT_TRUE(QDir(shipped + "/Images/Splash").exists()) << "the build assembles the shipped tree";
    vexa::qt::ProvisionDataFolder(shipped, appPath);
  }

  RecordingEngine engine;

 private:
  IZUQAiEngine* engineBefore_ = nullptr;
};
