// The character settings file as the settings save writes it, and the look
// it keeps put back on the figures of a fresh scene.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

#include <sys/stat.h>

#include "app/SaveSettings.h"
#include "base/textfile.h"
#include "common/SettingsFile.h"
#include "common/Windows.h"
#include "common/shellhelpers.h"
#include "head3d/Objects3D.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "qt/kit3d.h"
#include "qt/testing/qt_test_app.h"
#include "scene3d/Character3DSettings.h"
#include "scene3d/ClothingRecolour.h"
#include "scene3d/CompanionScene.h"
#include "scene3d/DressingRoom.h"
#include "scene3d/DressingRoomUser.h"
#include "scene3d/Vexa3D.h"
#include "scene3d/WorldBuilder.h"
#include "scene3d/tests/figure_look.h"
#include "state/Scene3DState.h"
#include "state/tests/desktop_test.h"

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

class CharacterSettings : public DesktopTest {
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

using CompanionFiles = DesktopTest;

// Before the start window has named the documents folder, the companion's
// files lie in the user's documents folder, as they will once it has: a
// path built on the empty name would lie at the filesystem's root, shared
// by every user and every run.
TEST_F(CompanionFiles, WithNoDocumentsFolderSetTheyLieInTheUsersOwn) {
  const QString saved = MyDocumentsPath;
  MyDocumentsPath.clear();
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  ASSERT_FALSE(documents.isEmpty());
  EXPECT_EQ(LevelsFolder(), documents + QStringLiteral("/Vexa4Pro/3DMedia/Data/Levels/"));
  EXPECT_EQ(Character3DSettingsFile(), documents + QStringLiteral("/Vexa4Pro/3DMedia/Data/Character3D.dat"));
  MyDocumentsPath = saved;
}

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
  EXPECT_TRUE(
      dialogs.Of(QStringLiteral("box")).back().text.startsWith(QStringLiteral("Character3D.dat could not be saved")));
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

// The companion scene made from the shipped figures, as the program starts
// it: the media are the shipped ones, the data folder (where the swatches
// are written) and the documents folder are the test's own.
class CharacterRestore : public DesktopTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app_.isValid() && docs_.isValid());
    savedApp_ = AppPath;
    savedDocs_ = MyDocumentsPath;
    savedFolder_ = kit3d::SearchFolder();
    AppPath = app_.path() + QStringLiteral("/");
    MyDocumentsPath = docs_.path();
    ASSERT_TRUE(QDir(docs_.path()).mkpath(QStringLiteral("Vexa4Pro/3DMedia/Data")));
    // The shipped media by links, beside which the swatches are written.
    const QString shipped = QStringLiteral(VEXA_DATA_DIR "/3DMedia");
    ASSERT_TRUE(QDir(app_.path()).mkpath(QStringLiteral("3DMedia/Data")));
    ASSERT_TRUE(QFile::link(shipped + QStringLiteral("/Textures"), app_.path() + QStringLiteral("/3DMedia/Textures")));
    QDirIterator it(shipped + QStringLiteral("/Data"), QDir::AllEntries | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
      it.next();
      ASSERT_TRUE(QFile::link(it.filePath(), app_.path() + QStringLiteral("/3DMedia/Data/") + it.fileName()));
    }
    kit3d::SetDebugFile(Debug());
    MakeScene();
  }
  void TearDown() override {
    for (QWidget* w : vexa::qt::FormRegistry::Loaded()) vexa::qt::FormRegistry::Unload(w);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    kit3d::SetDebugFile(QString());
    ForgetCompanionScene();
    Engine3D = nullptr;
    Scene3D = nullptr;
    CompanionViewport = nullptr;
    ForgetTheFiguresLook();
    AppPath = savedApp_;
    MyDocumentsPath = savedDocs_;
    kit3d::SetSearchFolder(savedFolder_);
  }
  // A fresh program's scene: what the last one left in memory is gone.
  void MakeScene() {
    ForgetCompanionScene();
    ForgetTheFiguresLook();
    engine_ = std::make_unique<kit3d::Engine>();
    scene_ = std::make_unique<kit3d::Scene>();
    Engine3D = engine_.get();
    Scene3D = scene_.get();
    CompanionViewport = Engine3D->CreateViewport(nullptr, QStringLiteral("Vexa3DB"));
    ASSERT_TRUE(CreateCompanionScene());
    ASSERT_NE(GirlBodyActor, nullptr);
  }
  QString Debug() const { return docs_.path() + QStringLiteral("/debug.txt"); }
  // The lines of the debug output about the settings file.
  QStringList DebugLines() const {
    const QStringList lines = ReadWholeText(Debug()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.filter(QStringLiteral("Character3D.dat"));
  }
  void WriteSettings(const std::string& bytes) {
    ASSERT_TRUE(vexa::AtomicSave(AppFile(Character3DSettingsFile()).toStdString(), bytes));
  }

  QTemporaryDir app_, docs_;
  QString savedApp_, savedDocs_, savedFolder_;
  std::unique_ptr<kit3d::Engine> engine_;
  std::unique_ptr<kit3d::Scene> scene_;
};

quint32 PixelOf(const kit3d::Mesh* m, int group) { return m ? Textures3D().Pixel(m->Texture(group), 0, 0) : 0; }

// What the figures show beyond the file's own text: opacities, what the
// drawn pieces wear, and the shape of the clothing that follows the body.
QStringList Look() {
  const auto opacity = [](int material) { return QString::number(CompanionMaterials3D().Get(material).opacity); };
  const auto morph = [](const kit3d::Actor* a, const char* target) {
    return QString::number(a->MorphWeight(QLatin1String(target)));
  };
  return {QStringLiteral("bra on %1, breast size %2").arg(GirlBraOn).arg(GirlBreastSize),
          QStringLiteral("opacities %1 %2 %3 %4")
              .arg(opacity(GirlBraMaterial), opacity(GirlPantiesMaterial), opacity(GirlSkirtMaterial),
                   opacity(BoyJeansHiddenMaterial)),
          QStringLiteral("morphs %1 %2 %3 %4 %5")
              .arg(morph(GirlBraActor, "CharABra1Big"), morph(GirlSweaterActor, "GirlSweaterMorph1"),
                   morph(GirlJeansActor, "GirlJeansMorph1"), morph(GirlSkirtActor, "GirlskirtMorph1"),
                   morph(GirlBodyActor, "CharAPellaro")),
          QStringLiteral("girl %1 %2 %3 %4 %5 %6 %7")
              .arg(PixelOf(GirlBodyActor, GirlFaceGroup1))
              .arg(PixelOf(GirlBodyActor, GirlBodyGroup))
              .arg(PixelOf(GirlBraActor, 0))
              .arg(PixelOf(GirlBodyActor, GirlToeNailsGroup))
              .arg(PixelOf(GirlNecklaceActor, 1))
              .arg(PixelOf(GirlSkirtActor, 0))
              .arg(PixelOf(GirlCurlyHairActor, 0)),
          QStringLiteral("boy %1 %2 %3")
              .arg(PixelOf(UserCharActor, 0))
              .arg(PixelOf(UserCharEyesActor, 0))
              .arg(PixelOf(BoyLongHairActor, 0))};
}

TEST_F(CharacterRestore, WhatTheDressingRoomsChoseComesBackInTheNextProgram) {
  // Nothing kept yet: the figures wear the scene's own first outfit.
  const QString firstOutfit = Character3DSettingsText();
  EXPECT_TRUE(DebugLines().isEmpty());

  DressingRoom& girl = vexa::qt::Form<DressingRoom>();
  girl.CheckCurlyHair->setChecked(true);
  girl.List2->setCurrentRow(6);  // "Jade"
  girl.List2_Click();
  const std::pair<const char*, int> colours[] = {{"bra", 0x3366CC},     {"panties", 0x00FF00}, {"toes", 0xFF0000},
                                                 {"fingers", 0x0000FF}, {"string", 0xFFFFFF},  {"beads", 0x808000}};
  for (const auto& [part, colour] : colours) {
    ClothingPartName = QLatin1String(part);
    ApplyColorToPart(colour);
  }
  // Among them values a single-precision weight holds a hair below.
  const std::pair<int, int> sliders[] = {{1, 53}, {2, 40}, {3, 59}, {4, 53}, {8, 25}, {9, 100}, {7, 30}};
  for (const auto& [slider, value] : sliders) girl.Slider[size_t(slider)]->setValue(value);
  girl.Slider[6]->setValue(35);
  girl.Slider6_MouseUp();
  girl.CheckJeans->setChecked(true);
  girl.CheckJeans->setChecked(false);
  for (QCheckBox* on : {girl.CheckRing, girl.CheckHorns, girl.CheckTShirt}) on->setChecked(true);
  const QList<QListWidgetItem*> sunny = girl.List1->findItems(QStringLiteral("Sunny"), Qt::MatchExactly);
  ASSERT_EQ(sunny.size(), 1);
  girl.List1->setCurrentItem(sunny[0]);
  girl.List1_Click();

  DressingRoomUser& boy = vexa::qt::Form<DressingRoomUser>();
  boy.OptionLong->click();
  boy.List2->setCurrentRow(3);  // "Black"
  boy.List2_Click();
  const QList<QListWidgetItem*> tanned = boy.List1->findItems(QStringLiteral("Tanned"), Qt::MatchExactly);
  ASSERT_EQ(tanned.size(), 1);
  boy.List1->setCurrentItem(tanned[0]);
  boy.List1_Click();
  boy.CheckJacket->setChecked(true);
  boy.CheckTShirt->setChecked(true);
  boy.CheckTShirt->setChecked(false);
  boy.CheckShoes->setChecked(true);

  const QString dressed = Character3DSettingsText();
  ASSERT_NE(dressed, firstOutfit);
  for (const char* line :
       {"GirlHairType=3\r\n", "GirlHairColor=jade\r\n", "GirlBraColor=3368652\r\n", "GirlBraAlpha=53\r\n",
        "GirlPellaroMorph=53\r\n", "GirlBigBreastsMorph=59\r\n", "GirlTextureName=Sunny\r\n", "GirlJeansOn=False\r\n",
        "GirlSkirtHue=35\r\n", "BoyHairType=1\r\n", "BoyHairColor=black\r\n", "BoyTextureName=Tanned\r\n"})
    EXPECT_TRUE(dressed.contains(QLatin1String(line))) << line;
  const QStringList look = Look();
  ASSERT_TRUE(SaveCharacter3DSettings());
  for (QWidget* w : vexa::qt::FormRegistry::Loaded()) vexa::qt::FormRegistry::Unload(w);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // The next program: the same look, and the same text saved again.
  MakeScene();
  EXPECT_EQ(Character3DSettingsText().toStdString(), dressed.toStdString());
  EXPECT_EQ(Look().join('\n').toStdString(), look.join('\n').toStdString());
  EXPECT_TRUE(DebugLines().isEmpty()) << DebugLines().join('\n').toStdString();
  // Her room shows the sliders it keeps; its boxes start unticked.
  DressingRoom& again = vexa::qt::Form<DressingRoom>();
  EXPECT_EQ(again.Slider[1]->value(), 53);
  EXPECT_EQ(again.Slider[2]->value(), 40);
  EXPECT_EQ(again.Slider[3]->value(), 59);
  EXPECT_FALSE(again.CheckRing->isChecked() || again.CheckCurlyHair->isChecked());
  EXPECT_EQ(Character3DSettingsText().toStdString(), dressed.toStdString());  // opening it changed nothing
}

TEST_F(CharacterRestore, EachRefusedValueKeepsItsDefaultAndTheRestApply) {
  const QStringList firstLook = Look();
  struct Row {
    std::string line;
    const char* refused;  // the setting refused, or null: the line applies (or is ignored)
  } const rows[] = {
      {"GirlBraAlpha=NaN", "GirlBraAlpha"},
      {"GirlPantiesAlpha=1e38", "GirlPantiesAlpha"},
      {"GirlPellaroMorph=-1", "GirlPellaroMorph"},
      {"GirlBigButtMorph=101", "GirlBigButtMorph"},
      {"GirlSkirtHue=12.5", "GirlSkirtHue"},
      {"GirlSkirtAlpha= 40", "GirlSkirtAlpha"},
      {"GirlHairType=4", "GirlHairType"},
      {"GirlHairColor=purple", "GirlHairColor"},
      {"GirlBraColor=-5", "GirlBraColor"},
      {"GirlToeColor=16777216", "GirlToeColor"},
      {"GirlFingerColor=99999999999999999999", "GirlFingerColor"},
      {"GirlTextureName=../Girls/Sunny", "GirlTextureName"},
      {"BoyTextureName=" + std::string(5000, 'T'), "BoyTextureName"},
      {"BoyEyeTextureName=/etc/passwd", "BoyEyeTextureName"},
      {"BoyHairColor=jade", "BoyHairColor"},
      {"GirlJeansOn=yes", "GirlJeansOn"},
      {"BoyShoesOn=1", "BoyShoesOn"},
      {"Unknown=1", nullptr},
      {"no equals sign at all", nullptr},
      {"GirlBigBreastsMorph=70", nullptr},
      {"girlelfearsmorph=30", nullptr},  // keys in any case
      {"GirlBeadsColor=255", nullptr},
      {"GirlHorns1On=True", nullptr},
      {"GirlHorns1On=False", nullptr},  // the first of a key counts
      {"GirlSweaterOn=True", nullptr},
      {"BoyHairType=3", nullptr},
      {"BoyJacketOn=True", nullptr},
  };
  std::string file;
  QStringList refused;
  for (const Row& row : rows) {
    file += row.line + "\n";  // LF only, as an editor elsewhere may save it
    if (row.refused) refused << QLatin1String(row.refused);
  }
  WriteSettings(file);
  ASSERT_TRUE(RestoreCharacter3DSettings());

  // One line of debug output names the refused values.
  const QStringList debug = DebugLines();
  ASSERT_EQ(debug.size(), 1);
  for (const QString& key : refused) EXPECT_TRUE(debug[0].contains(key)) << key.toStdString();
  EXPECT_TRUE(debug[0].contains(QStringLiteral("1 lines without")));
  EXPECT_FALSE(debug[0].contains(QStringLiteral("Unknown")));
  // The refused ones are as the scene made them.
  EXPECT_EQ(GirlBraAlpha, 100);
  EXPECT_EQ(GirlPantiesAlpha, 100);
  EXPECT_EQ(GirlSkirtHue, 0);
  EXPECT_EQ(GirlHairType, 1);
  EXPECT_EQ(GirlHairColor, QStringLiteral("brown"));
  EXPECT_TRUE(GirlBraColor.isEmpty() && GirlToeColor.isEmpty() && GirlFingerColor.isEmpty());
  EXPECT_EQ(GirlTextureName, QStringLiteral("Vexa"));
  EXPECT_EQ(BoyTextureName, QStringLiteral("User"));
  EXPECT_EQ(BoyEyeTextureName, QStringLiteral("Brown"));
  EXPECT_EQ(BoyHairColor, QStringLiteral("brown"));
  EXPECT_TRUE(GirlJeansOn);
  EXPECT_FLOAT_EQ(GirlBodyActor->MorphWeight(QStringLiteral("CharAPellaro")), 0);
  EXPECT_FLOAT_EQ(GirlBodyActor->MorphWeight(QStringLiteral("CharABigButt")), 0);
  EXPECT_EQ(Look()[3].section(' ', 1, 2), firstLook[3].section(' ', 1, 2));  // her profile's pictures
  EXPECT_EQ(Look()[4].section(' ', 1, 2), firstLook[4].section(' ', 1, 2));  // his
  // The good ones apply.
  EXPECT_EQ(GirlBreastSize, 70);
  EXPECT_FLOAT_EQ(GirlSweaterActor->MorphWeight(QStringLiteral("GirlSweaterMorph1")), 0.7f);
  EXPECT_FLOAT_EQ(GirlBodyActor->MorphWeight(QStringLiteral("CharAElfEars")), 0.3f);
  EXPECT_EQ(GirlBeadsColor, QStringLiteral("255"));
  EXPECT_EQ(PixelOf(GirlNecklaceActor, 1), 0xFFFF0000u);
  EXPECT_TRUE(GirlHornsOn && GirlSweaterOn);
  EXPECT_EQ(BoyHairStyle, 3);
  EXPECT_EQ(BoyHairStyleName, QStringLiteral("curly"));  // the hair was built for the style
  // His switches have lines only while on, after his iris line: with that
  // line there (its value refused or not), a switch without a line was off.
  EXPECT_TRUE(BoyJacketOn);
  EXPECT_FALSE(BoyJeansOn || BoyTShirtOn || BoySneakersOn);
  EXPECT_FLOAT_EQ(CompanionMaterials3D().Get(BoyJeansHiddenMaterial).opacity, 1);  // his legs show again

  // CR line ends; a file cut short above his iris line says nothing of
  // the switches it has no line for.
  ASSERT_TRUE(
      ApplyCharacter3DSettingsText(QStringLiteral("GirlMarriageRing1On=True\rBoyShoesOn=True\r")).refused.isEmpty());
  EXPECT_TRUE(GirlRingOn);
  EXPECT_TRUE(BoyShoesOn && BoyJacketOn);
  ASSERT_TRUE(ApplyCharacter3DSettingsText(QStringLiteral("BoyEyeTextureName=Blue\r\n")).refused.isEmpty());
  EXPECT_EQ(BoyEyeTextureName, QStringLiteral("Blue"));
  EXPECT_FALSE(BoyShoesOn || BoyJacketOn);
}

TEST_F(CharacterRestore, AFileThatIsNoSettingsFileIsNotRead) {
  const QString firstOutfit = Character3DSettingsText();
  const QString file = AppFile(Character3DSettingsFile());
  // Good lines, but far too large for the file.
  WriteSettings("GirlHorns1On=True\r\n" + std::string(size_t(70) << 10, 'x') + "\r\n");
  EXPECT_FALSE(RestoreCharacter3DSettings());
  ASSERT_TRUE(QFile::remove(file));
  // A pipe would never end: refused at once, not waited on.
  ASSERT_EQ(::mkfifo(file.toLocal8Bit().constData(), 0600), 0);
  EXPECT_FALSE(RestoreCharacter3DSettings());
  ASSERT_TRUE(QFile::remove(file));
  ASSERT_TRUE(QDir().mkdir(file));
  EXPECT_FALSE(RestoreCharacter3DSettings());
  ASSERT_TRUE(QDir().rmdir(file));
  EXPECT_FALSE(RestoreCharacter3DSettings());  // no file: nothing to tell
  EXPECT_EQ(Character3DSettingsText(), firstOutfit);
  const QStringList debug = DebugLines();
  ASSERT_EQ(debug.size(), 3) << debug.join('\n').toStdString();
  EXPECT_TRUE(debug[0].endsWith(QStringLiteral("Character3D.dat not read: it is larger than 64 KiB")));
  EXPECT_TRUE(debug[1].endsWith(QStringLiteral("not a plain file")));
  EXPECT_TRUE(debug[2].endsWith(QStringLiteral("not a plain file")));
}

TEST_F(CharacterRestore, ALookKeptWhenTheCompanionWindowClosesBeforeTheExit) {
  Vexa3D& window = vexa::qt::Form<Vexa3D>();
  window.show();
  ASSERT_TRUE(Companion3DActive);
  SetGirlSwitch(GirlSwitch::Horns, true);
  window.close();  // the exit that follows saves no character settings
  EXPECT_FALSE(Companion3DActive);
  bool ok = false;
  EXPECT_EQ(ReadWholeText(Character3DSettingsFile(), &ok).toStdString(),
            (Character3DSettingsText() + QStringLiteral("\r\n")).toStdString());
  ASSERT_TRUE(ok);
  MakeScene();
  EXPECT_TRUE(GirlHornsOn);
}

// The dressing rooms open beside the companion window, on the screen, and
// close with it: what was changed in them is in the settings it saves, and
// nothing can be changed in them after.
TEST_F(CharacterRestore, TheDressingRoomsOpenBesideTheWindowAndCloseWithIt) {
  Vexa3D& window = vexa::qt::Form<Vexa3D>();
  const QRect free = window.screen()->availableGeometry();
  // A window that leaves room beside it for the wider room.
  const int roomWidth = std::max(vexa::qt::Form<DressingRoom>().frameGeometry().width(),
                                 vexa::qt::Form<DressingRoomUser>().frameGeometry().width());
  window.resize(std::max(100, free.width() - roomWidth - 40), std::min(window.height(), free.height() - 40));
  for (const QPoint& place : {free.topLeft() + QPoint(10, 10), free.topRight() - QPoint(window.width() + 10, -10)}) {
    SCOPED_TRACE(place.x());
    window.move(place);
    window.show();
    ShowDressingRoom();
    ShowDressingRoomUser();
    for (QWidget* room : {static_cast<QWidget*>(&vexa::qt::Form<DressingRoom>()),
                          static_cast<QWidget*>(&vexa::qt::Form<DressingRoomUser>())}) {
      const QRect r = room->frameGeometry();
      EXPECT_TRUE(free.contains(r)) << r.x() << "," << r.y();
      EXPECT_FALSE(r.intersects(window.frameGeometry())) << "over the companion window at " << r.x() << "," << r.y();
    }
    vexa::qt::Form<DressingRoom>().CheckJeans->setChecked(true);
    vexa::qt::Form<DressingRoom>().CheckJeans->setChecked(false);
    window.close();
    EXPECT_FALSE(IsShown<DressingRoom>());
    EXPECT_FALSE(IsShown<DressingRoomUser>());
    bool ok = false;
    EXPECT_TRUE(ReadWholeText(Character3DSettingsFile(), &ok).contains(QStringLiteral("GirlJeansOn=False")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace
