// The character settings file as the settings save writes it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "base/textfile.h"
#include "qt/dialogs.h"
#include "qt/testing/qt_test_app.h"
#include "scene3d/Character3DSettings.h"
#include "scene3d/Scene3DState.h"
#include "shell/SaveSettings.h"
#include "shell/SettingsFile.h"
#include "shell/shellhelpers.h"

namespace {

// A girl body of one triangle with ten morph targets, the way the scene
// lists them.
struct GirlBody {
  QTemporaryDir dir;
  kit3d::Scene scene;
  kit3d::Actor* body = scene.CreateActor(QStringLiteral("girl"));
  GirlBody() {
    const QString model = dir.path() + QStringLiteral("/tri.obj");
    EXPECT_TRUE(vexa::AtomicSave(model.toStdString(), "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 -1\nf 1//1 2//1 3//1\n"));
    EXPECT_TRUE(body->Load(model));
    kit3d::Mesh* shape = scene.CreateMesh(QStringLiteral("shape"));
    EXPECT_TRUE(shape->Load(model));
    body->BeginMorph();
    for (int i = 0; i < 10; ++i) body->AddMorphTarget(QStringLiteral("Target%1").arg(i), *shape, i == 0);
    body->FinishMorph();
    GirlBodyActor = body;
  }
  ~GirlBody() { GirlBodyActor = nullptr; }
};

class CharacterSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(docs_.isValid());
    saved_ = MyDocumentsPath;
    MyDocumentsPath = docs_.path();
  }
  void TearDown() override { MyDocumentsPath = saved_; }
  QTemporaryDir docs_;
  QString saved_;
};

TEST_F(CharacterSettings, AFreshCompanionWritesEveryGirlLineAndNoBoySwitch) {
  GirlBody girl;
  girl.body->SetMorphWeight(4, 0.5f);
  girl.body->SetMorphWeight(7, 0.999f);
  girl.body->SetMorphWeight(8, -0.001f);
  girl.body->SetMorphWeight(3, 1.0f);  // not one of the stored targets
  GirlHairType = 2;
  GirlHairColor = QStringLiteral("jade");
  GirlTextureName = QStringLiteral("Anna");
  GirlSneakersOn = true;
  GirlSkirtAlpha = 40;
  BoyEyeTextureName = QStringLiteral("blue");
  BoyTextureName = QStringLiteral("Tom");
  BoyHairColor.clear();
  const QString expected = QStringLiteral(
      "GirlHairType=2\r\nGirlHairColor=jade\r\nGirlBraColor=\r\nGirlPantiesColor=\r\nGirlToeColor=\r\n"
      "GirlFingerColor=\r\nGirlNecklaceColor=\r\nGirlBeadsColor=\r\nGirlBraAlpha=0\r\nGirlPantiesAlpha=0\r\n"
      "GirlPellaroMorph=50\r\nGirlBigBreastsMorph=99\r\nGirlBigButtMorph=-1\r\nGirlElfEarsMorph=0\r\n"
      "GirlTextureName=Anna\r\nGirlJeansOn=False\r\nGirlSneakerOn=True\r\nGirlSweaterOn=False\r\n"
      "GirlTShirtOn=False\r\nGirlSkirtOn=False\r\nGirlMarriageRing1On=False\r\nGirlHorns1On=False\r\n"
      "GirlSkirtHue=0\r\nGirlSkirtAlpha=40\r\n\r\n"
      "BoyHairType=0\r\nBoyHairColor=\r\nBoyTextureName=Tom\r\nBoyEyeTextureName=blue\r\n");
  EXPECT_EQ(Character3DSettingsText().toStdString(), expected.toStdString());

  // A missing folder is made, so the save is never lost.
  ASSERT_FALSE(QDir(docs_.path()).exists(QStringLiteral("Vexa4Pro/3DMedia/Data")));
  ASSERT_TRUE(SaveCharacter3DSettings());
  bool ok = false;
  EXPECT_EQ(ReadWholeText(Character3DSettingsFile(), &ok).toStdString(),
            (expected + QStringLiteral("\r\n")).toStdString());
  EXPECT_TRUE(ok);

  BoyJacketOn = BoyShoesOn = true;
  EXPECT_TRUE(Character3DSettingsText().endsWith(
      QStringLiteral("BoyEyeTextureName=blue\r\nBoyJacketOn=True\r\nBoyShoesOn=True\r\n")));
  BoyJacketOn = BoyShoesOn = GirlSneakersOn = false;
  GirlHairType = GirlSkirtAlpha = 0;
  GirlHairColor.clear();
  GirlTextureName.clear();
  BoyEyeTextureName.clear();
  BoyTextureName.clear();
}

TEST_F(CharacterSettings, TheProgramSettingsAreSavedEvenWhenTheFiguresCannotBe) {
  // The companion scene is on but its figure is missing: the character file
  // is not written, the program's own settings still are.
  const QString savedApp = AppPath;
  AppPath = docs_.path() + QStringLiteral("/app/");
  ASSERT_TRUE(QDir(AppPath).mkpath(QStringLiteral("Data")));
  ASSERT_TRUE(QDir(docs_.path()).mkpath(QStringLiteral("Vexa4Pro/3DMedia/Data")));
  Companion3DActive = true;
  SaveSettings();
  Companion3DActive = false;
  EXPECT_FALSE(QFileInfo::exists(Character3DSettingsFile()));
  EXPECT_TRUE(QFileInfo::exists(AppPath + QStringLiteral("Data/Settings.dat")));
  // With the figure there, both files are written.
  GirlBody girl;
  Companion3DActive = true;
  SaveSettings();
  Companion3DActive = false;
  EXPECT_TRUE(QFileInfo::exists(Character3DSettingsFile()));
  // A character file that cannot be written is told; the program's own
  // settings are saved all the same.
  vexa::qt::DialogRecorder dialogs;
  const QString character = AppFile(Character3DSettingsFile());
  ASSERT_TRUE(QFile::remove(character));
  ASSERT_TRUE(QDir().mkdir(character));  // a folder in its place: no file can be written there
  ASSERT_TRUE(QFile::remove(AppPath + QStringLiteral("Data/Settings.dat")));
  Companion3DActive = true;
  SaveSettings();
  Companion3DActive = false;
  ASSERT_EQ(dialogs.Of(QStringLiteral("box")).size(), 1u);
  EXPECT_TRUE(dialogs.Of(QStringLiteral("box")).back().text.startsWith(QStringLiteral("Character3D.dat could not be saved")));
  EXPECT_TRUE(QFileInfo::exists(AppPath + QStringLiteral("Data/Settings.dat")));
  // The exit saves three times over: the same failure is told once, and
  // again only after a save that succeeded.
  Companion3DActive = true;
  SaveSettings();
  SaveSettings();
  EXPECT_EQ(dialogs.Of(QStringLiteral("box")).size(), 1u);
  ASSERT_TRUE(QDir().rmdir(character));
  SaveSettings();
  ASSERT_TRUE(QFile::remove(character));
  ASSERT_TRUE(QDir().mkdir(character));
  SaveSettings();
  EXPECT_EQ(dialogs.Of(QStringLiteral("box")).size(), 2u);
  ASSERT_TRUE(QDir().rmdir(character));
  SaveSettings();  // a good save again, for whatever saves next
  Companion3DActive = false;
  AppPath = savedApp;
}

}  // namespace
