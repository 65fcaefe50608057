// The scene loader: the key lookup, the groups it applies and what a scene
// that lacks a key inherits, and the companion's mouth frames scaled,
// placed and composed into the lip-sync list.
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <vector>

#include "base/cp1252.h"
#include "common/soundchannels.h"
#include "personality/LoadPersonality.h"
#include "qt/paths.h"
#include "scenes/FrameSets.h"
#include "scenes/LoadScene.h"
#include "scenes/SceneFile.h"
#include "scenes/SceneManager.h"
#include "scenes/tests/scene_fixture.h"
#include "state/AnimationState.h"
#include "state/PersonalityState.h"
#include "state/SceneState.h"
#include "state/SettingsState.h"

using Layer = MainInterface::Layer;

using vexa::qt::Form;

TEST(SceneFileLookup, FindsTheFirstExactOccurrenceAndCutsAtTheNextSemicolon) {
  struct Case {
    const char* text;
    const char* key;
    std::optional<QString> value;
  };
  const Case cases[] = {
      {"BG=Eiffel;\r\nVM=m01.bmp;\r\n", "VM=", "m01.bmp"},
      {"BG=a b\r\nc;", "BG=", "a b\r\nc"},               // blanks and line ends stay
      {"bg=low;\r\n", "BG=", std::nullopt},              // exact case
      {"XBG=first;\r\nBG=second;\r\n", "BG=", "first"},  // inside a longer key
      {"Associated=BG=odd;BG=real;", "BG=", "odd"},      // inside a value
      {"BG=new;\r\nBG=old;\r\n", "BG=", "new"},          // the earlier entry wins
      {"MainAnimS=3;\r\n", "MS=", std::nullopt},         // "imS=" is not "MS="
      {"BG=no end\r\n", "BG=", std::nullopt},            // no ";" after it: absent
      {"BG=;", "BG=", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SceneValue(QString::fromLatin1(c.text), QLatin1String(c.key)), c.value) << c.text;
}

TEST_F(SceneLoad, PlacesScalesAndComposesTheMouthOverABackgroundShownSmaller) {
  WritePicture("Paris.jpg", 1000, 600, qRgb(20, 40, 200), "JPG");
  WriteMouth("Faces 01\\Mouth");  // "01" in the folder too: frames sit next to frame 01
  WriteScene("Test", "BG=Paris;\r\nVM=Faces 01\\Mouth01.bmp;\r\nVMx=500;\r\nVMy=400;\r\n");

  LoadScene();

  MainInterface& main = Form<MainInterface>();
  EXPECT_EQ(SceneBackgroundWidth, 1000);
  EXPECT_EQ(main.ScenePicture().size(), QSize(700, 420));
  EXPECT_EQ(main.SceneBackground().size(), QSize(700, 420));
  EXPECT_TRUE(SceneBackgroundPath.endsWith("Images\\Paris.jpg"));
  // Scale 0.7: the place in background pixels, vertical ones included.
  EXPECT_EQ(main.LayerPlace(Layer::CompanionMouth), QPoint(370, 290));
  EXPECT_EQ(main.LayerSize(Layer::CompanionMouth), QSize(69, 41));
  EXPECT_TRUE(main.LayerShown(Layer::CompanionMouth));
  ASSERT_EQ(main.LayerFrames(Layer::CompanionMouth).Count(), 22);
  EXPECT_EQ(main.LayerFrames(Layer::CompanionMouth).Key(1), "VMT");
  EXPECT_EQ(main.LayerFrames(Layer::CompanionMouth).Item(1).size(), QSize(70, 42));
  for (int k = 1; k <= 22; ++k)
    EXPECT_EQ(Centre(main.LayerFrames(Layer::CompanionMouth).Item(k)), FrameColour(kVisemeFrames[k - 1]))
        << "entry " << k;
  EXPECT_EQ(Centre(main.LayerFrames(Layer::CompanionMouth).Item(22)),
            FrameColour(1));  // p, b, m: lips closed as at rest

  // A scene box taller than the picture shows it from its top, where the
  // overlays' places are measured from.
  main.SetSceneRect(QRect(20, 10, 700, 500));
  LoadScene();
  const QImage shown = main.DrawnScenePicture().toImage();
  const QColor top(shown.pixel(350, 2));
  EXPECT_NEAR(top.blue(), 200, 12);  // the background's colour, not the box's own
  EXPECT_NEAR(top.red(), 20, 12);
  EXPECT_EQ(main.LayerPlace(Layer::CompanionMouth), QPoint(370, 290));
}

TEST_F(SceneLoad, AMissingFrameRepeatsTheOneBeforeAndALaterSceneWithoutAMouthHidesIt) {
  WritePicture("Paris.jpg", 1000, 600, qRgb(20, 40, 200), "JPG");
  WriteMouth("Mouth", 5);
  WriteScene("Test", "BG=Paris.jpg;VM=Mouth01.bmp;VMx=0;VMy=0;");
  LoadScene();
  MainInterface& main = Form<MainInterface>();
  ASSERT_EQ(main.LayerFrames(Layer::CompanionMouth).Count(), 22);
  EXPECT_EQ(Centre(main.LayerFrames(Layer::CompanionMouth).Item(2)), FrameColour(4));  // viseme 1 asks for frame 05

  WriteScene("Other", "BG=Paris;");
  SceneName = QStringLiteral("Other");
  LoadScene();
  EXPECT_FALSE(main.LayerShown(Layer::CompanionMouth));
  EXPECT_EQ(main.LayerFrames(Layer::CompanionMouth).Count(), 22);
}

TEST_F(SceneLoad, WithoutABackgroundTheMouthIsBuiltAtItsOwnSizeAndTheBoxStaysWhereItWas) {
  WriteMouth("Mouth");
  WriteScene("Test", "VM=Mouth01.bmp;VMx=500;VMy=400;");
  MainInterface& main = Form<MainInterface>();
  main.MoveLayer(Layer::CompanionMouth, {5, 6});
  main.ResizeLayer(Layer::CompanionMouth, {7, 8});
  LoadScene();
  EXPECT_EQ(SceneBackgroundWidth, 0);
  EXPECT_EQ(QRect(main.LayerPlace(Layer::CompanionMouth), main.LayerSize(Layer::CompanionMouth)), QRect(5, 6, 7, 8));
  ASSERT_EQ(main.LayerFrames(Layer::CompanionMouth).Count(), 22);
  EXPECT_EQ(main.LayerFrames(Layer::CompanionMouth).Item(1).size(), QSize(100, 60));
  EXPECT_TRUE(main.LayerShown(Layer::CompanionMouth));
}

TEST_F(SceneLoad, ABmpSetWhoseNameAlsoHoldsJpgLoadsBmpFrames) {
  WritePicture("Paris.jpg", 1000, 600, qRgb(20, 40, 200), "JPG");
  WriteMouth("a.jpg.Mouth");
  WriteScene("Test", "BG=Paris;VM=a.jpg.Mouth01.bmp;VMx=0;VMy=0;");
  LoadScene();
  EXPECT_EQ(Form<MainInterface>().LayerFrames(Layer::CompanionMouth).Count(), 22);
}

TEST_F(SceneLoad, SetsFlagsVoiceSoundsAndHueAndKeepsWhatAnotherSceneDoesNotSay) {
  WriteScene("Test",
             "Idea3Trig=1;Idea4Trig=0;EgoTrig=1;NI=alt.bmp;VoiceVers=5;Voice=2;NewsX=12;NewsY=x;"
             "Sound1=rain.wav;SOUND1LOOP=true;Sound1R=4;Sound2=owl.wav;Sound2R=7;SkinHue=150;");
  WritePicture("alt.bmp", 500, 300, qRgb(1, 2, 3));
  SceneManager& scenes = Form<SceneManager>();
  scenes.ucSlider2->setValue(40);
  NewsImageY = 9;
  LoadScene();
  EXPECT_TRUE(IdeaTrigOn[2]);
  EXPECT_FALSE(IdeaTrigOn[3]);
  EXPECT_TRUE(EgoTrigOn);
  // The alternate picture switches love and libido on.
  EXPECT_TRUE(LoveTrigOn && LibidoTrigOn && SceneHasAltPicture);
  EXPECT_TRUE(scenes.Check2->isEnabled());
  EXPECT_EQ(Form<MainInterface>().AlternatePicture().size(), QSize(700, 420));
  EXPECT_EQ(BotVoiceVersion, 5);
  EXPECT_EQ(BotVoiceIndex5, 2);
  EXPECT_EQ(NewsImageX, 12);
  EXPECT_EQ(NewsImageY, 9);  // not a number: kept
  EXPECT_EQ(SceneSound1File, "rain.wav");
  EXPECT_TRUE(SceneSound1Loop);
  EXPECT_EQ(SceneSound1Chance, 4);
  EXPECT_EQ(SceneSound2File, "owl.wav");
  EXPECT_EQ(scenes.ucSlider2->Value(), 40);  // 150 is ignored

  WriteScene("Other", "SkinHue=100;SkinAssoc=Venus;");
  QDir().mkpath(AppFile("Skins"));
  QFile skin(AppFile("Skins\\Venus.skn"));
  ASSERT_TRUE(skin.open(QIODevice::WriteOnly | QIODevice::Truncate));
  skin.write("Skin=Venus\r\n");
  skin.close();
  SceneName = QStringLiteral("Other");
  LoadScene();
  EXPECT_TRUE(LoveTrigOn && IdeaTrigOn[2]);  // flags stay on
  EXPECT_FALSE(SceneHasAltPicture);
  EXPECT_FALSE(scenes.Check2->isEnabled());
  EXPECT_TRUE(SceneSound1File.isEmpty() && SceneSound2File.isEmpty());
  EXPECT_FALSE(SceneSound1Loop);
  EXPECT_EQ(SceneSound1Chance, 4);  // chances stay
  EXPECT_EQ(scenes.ucSlider2->Value(), 100);
  EXPECT_TRUE(SceneSkinAssociated);
  EXPECT_EQ(CurrentSkinName, "Venus");
  // Before the first greeting the window takes its start-up size.
  EXPECT_EQ(Form<MainInterface>().size(), QSize(700, 528));
}

// A scene's sounds stay under the sound folder, in folders of their own too;
// a name that climbs out of it or starts at a root names no sound.
TEST_F(SceneLoad, ASoundNamedOutsideTheSoundFolderIsNoSound) {
  const struct {
    const char* name;
    const char* kept;
  } cases[] = {
      {"rain.wav", "rain.wav"},     {"Night\\owl.wav", "Night\\owl.wav"},
      {"..rain.wav", "..rain.wav"}, {"..\\..\\x.wav", ""},
      {"Night/../../x.wav", ""},    {"\\etc\\x.wav", ""},
      {"/etc/x.wav", ""},           {"C:\\x.wav", ""},
  };
  for (const auto& c : cases) {
    WriteScene("Test", QStringLiteral("Sound1=%1;Sound2=%1;Sound3=%1;").arg(QLatin1String(c.name)));
    LoadScene();
    EXPECT_EQ(SceneSound1File, c.kept) << c.name;
    EXPECT_EQ(SceneSound2File, c.kept) << c.name;
    EXPECT_EQ(SceneSound3File, c.kept) << c.name;
  }
}

TEST_F(SceneLoad, AMissingFileReappliesTheTextReadLast) {
  WriteScene("Test", "Sound1=rain.wav;");
  LoadScene();
  SceneName = QStringLiteral("Gone");
  SceneSound1File.clear();
  LoadScene();
  EXPECT_EQ(SceneText, "Sound1=rain.wav;");
  EXPECT_EQ(SceneSound1File, "rain.wav");
}

TEST_F(SceneLoad, AnAssociatedPersonalityIsLoadedAndAMissingOneIsSaid) {
  QFile f(AppFile("Personalities\\Tess.mem"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("I like tea.\r\n\r\n");
  f.close();
  WriteScene("Test", "Associated=Tess;");
  LoadScene();
  EXPECT_TRUE(SceneAssociated);
  EXPECT_EQ(PersonalityName, "Tess");
  EXPECT_EQ(Form<LoadPersonality>().ShownPersonalityName(), "Tess");
  EXPECT_EQ(MemoryText, "I like tea.\r\n\r\n");

  // A missing one is said, and the personality in use stays, name and all:
  // its memory is never saved under the other's name.
  WriteScene("Test", "Associated=Nobody;");
  LoadScene();
  int told = 0;
  for (const auto& r : dialogs.Of("box")) told += r.text == "Personality file is missing!";
  EXPECT_EQ(told, 1);
  EXPECT_EQ(MemoryText, "I like tea.\r\n\r\n");
  EXPECT_EQ(PersonalityName, "Tess");
  EXPECT_EQ(Form<LoadPersonality>().ShownPersonalityName(), "Tess");
  EXPECT_FALSE(SceneAssociated);

  WriteScene("Test", "BG=x;");
  LoadScene();
  EXPECT_FALSE(SceneAssociated);

  // A name that reaches into another folder is not taken: the personality
  // would be saved there.
  for (const char* name : {"..\\..\\Tess", "../Tess", "sub/Tess"}) {
    WriteScene("Test", QStringLiteral("Associated=%1;").arg(QLatin1String(name)));
    LoadScene();
    EXPECT_FALSE(SceneAssociated) << name;
    EXPECT_EQ(PersonalityName, "Tess") << name;
  }
}

TEST_F(SceneLoad, AnAssociatedPersonalityKeepsWhatThePersonalityInUseLearnt) {
  const auto writeMemory = [](const QString& name, const QByteArray& text) {
    QFile f(AppFile("Personalities\\" + name + ".mem"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
  };
  writeMemory("Tess", "I like tea.\r\n\r\n");
  writeMemory("Ann", "I like boats.\r\n\r\n");
  WriteScene("Test", "Associated=Tess;");

  // At start-up no personality is in use yet: nothing is saved over Ann.
  StartingUp = true;
  PersonalityName = QStringLiteral("Ann");
  MemoryText.clear();
  LoadScene();
  StartingUp = false;
  EXPECT_EQ(ReadData("Personalities\\Ann.mem"), "I like boats.\r\n\r\n");
  ASSERT_EQ(PersonalityName, "Tess");

  // Loaded again (another size of the scene picture), and then after
  // another personality was chosen: what was learnt is in the files, not
  // lost with the switch.
  MemoryText += QStringLiteral("You like milk.\r\n\r\n");
  LoadScene();
  EXPECT_EQ(MemoryText, "I like tea.\r\n\r\nYou like milk.\r\n\r\n");
  PersonalityName = QStringLiteral("Ann");
  MemoryText = QStringLiteral("I like boats.\r\n\r\nYou sail.\r\n\r\n");
  LoadScene();
  EXPECT_EQ(PersonalityName, "Tess");
  EXPECT_EQ(ReadData("Personalities\\Ann.mem"), "I like boats.\r\n\r\nYou sail.\r\n\r\n\r\n");
}

// Each shipped scene's sets: at rest each box shows what the background
// shows beneath it, and the frames that move differ from it.
class ShippedScenes : public SceneLoad {
 protected:
  struct Set {
    const char* name;
    Layer layer;
    int entries;
    std::vector<int> moving;
  };

  void SetUp() override {
    SceneLoad::SetUp();
    const QString shipped = QStringLiteral(VEXA_BINARY_DIR "/shipped");
    ASSERT_TRUE(QFile::exists(shipped + "/Scenes/Vexa5-Eiffel.scn")) << "the build assembles the shipped tree";
    vexa::qt::ProvisionDataFolder(shipped, appPath);
    // The scene window takes the scene of the settings when it loads, as
    // start-up has it; the tests choose theirs afterwards.
    Form<SceneManager>();
    Form<MainInterface>().SetSceneRect(QRect(47, 44, 606, 433));  // the start-up size of a 700-pixel window
  }

  // Where a layer's picture box lies in the window.
  static QRect Box(Layer l) {
    const MainInterface& main = Form<MainInterface>();
    return {main.LayerPlace(l), main.LayerSize(l)};
  }

  // Mean difference per pixel and channel between a picture of the layer
  // box's size and what the scene picture shows beneath the box.
  static double Difference(Layer l, const QImage& frame) {
    const MainInterface& main = Form<MainInterface>();
    const QImage scene = main.ScenePicture().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect box = Box(l);
    const QPoint at = box.topLeft() - main.SceneRect().topLeft();
    double sum = 0;
    for (int y = 0; y < box.height(); ++y)
      for (int x = 0; x < box.width(); ++x) {
        const QRgb a = frame.pixel(x, y), b = scene.pixel(at.x() + x, at.y() + y);
        sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
      }
    return sum / (box.width() * box.height() * 3);
  }

  static void ExpectSeamless(std::initializer_list<Set> sets) {
    const MainInterface& main = Form<MainInterface>();
    for (const Set& set : sets) {
      SCOPED_TRACE(set.name);
      const vexa::qt::ImageList& list = main.LayerFrames(set.layer);
      ASSERT_EQ(list.Count(), set.entries);
      ASSERT_TRUE(main.LayerShown(set.layer));
      EXPECT_TRUE(main.SceneRect().contains(Box(set.layer)));
      // The background is a JPEG, the frames are lossless.
      EXPECT_LT(Difference(set.layer, list.Item(1)), 3.5);
      for (int k : set.moving) EXPECT_GT(Difference(set.layer, list.Item(k)), 4.0) << "entry " << k;
    }
  }
};

TEST_F(ShippedScenes, TheDefaultSceneLaysEverySetSeamlesslyOverItsBackground) {
  SceneName = QStringLiteral("Vexa5-Eiffel");
  LoadScene();
  MainInterface& main = Form<MainInterface>();
  ExpectSeamless({
      {"mouth and smile", Layer::CompanionMouth, 52, {2, 4, 8, 15, 23, 30, 52}},
      {"blink and brows", Layer::CompanionEyes, 15, {3, 5, 9, 11, 15}},
      {"trigger", Layer::Trigger, 9, {4, 9}},
      {"misc", Layer::Misc, 13, {3, 5, 8}},
  });
  // The extra animation plays in the misc box; the main animation's frames
  // are the whole scene, frame 01 the background itself.
  ASSERT_EQ(main.LayerFrames(Layer::Extra).Count(), 8);
  EXPECT_LT(Difference(Layer::Misc, main.LayerFrames(Layer::Extra).Item(1)), 3.5);
  ASSERT_EQ(main.LayerFrames(Layer::Main).Count(), 9);
  EXPECT_EQ(main.LayerFrames(Layer::Main).Item(1).size(), main.ScenePicture().size());
  EXPECT_TRUE(SceneHasSmile && SceneHasBrow && SceneHasTriggerPic && SceneHasMiscAnim && SceneHasMainAnim);
  EXPECT_EQ(TriggerFrameCount, 8);
  EXPECT_TRUE(LoveTrigOn);
  EXPECT_EQ(SceneHasUserMouth, "False");
  // The sparkle leaves her mouth and eyes shown while it runs.
  EXPECT_TRUE(main.LayerShown(Layer::CompanionMouth));
}

TEST_F(ShippedScenes, TheSceneWithTheUsersAvatarGivesHimAMouthAndEyesOfHisOwn) {
  SceneName = QStringLiteral("Vexa5-Seine");
  MainInterface& main = Form<MainInterface>();
  // At the background's own size, where every box lies pixel for pixel on
  // it (his eyes are small enough for the resampling's half pixels to tell).
  main.SetSceneRect(QRect(0, 0, 1120, 800));
  LoadScene();
  ExpectSeamless({
      {"her mouth and smile", Layer::CompanionMouth, 52, {2, 8, 30}},
      {"her blink and brows", Layer::CompanionEyes, 15, {5, 11}},
      {"his mouth", Layer::UserMouth, 22, {2, 4, 8, 15}},
      {"his blink", Layer::UserEyes, 5, {4, 5}},
  });
  EXPECT_EQ(SceneHasUserMouth, "True");
  EXPECT_FALSE(SceneHasMainAnim || SceneHasMiscAnim || SceneHasTriggerPic);
}
