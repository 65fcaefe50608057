// The two dressing rooms: switches, sliders, hair boxes and lists acting on
// the figures' state, and the colour buttons opening the picker for a piece.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/shellhelpers.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "qt/kit3d.h"
#include "qt/testing/qt_test_app.h"
#include "scene3d/ClothingRecolour.h"
#include "scene3d/DressingRoom.h"
#include "scene3d/DressingRoomUser.h"
#include "scene3d/frmColorPicker.h"
#include "state/Scene3DState.h"
#include "state/tests/desktop_test.h"

namespace {

// An actor with one extra shape under each of `targets`.
kit3d::Actor* MorphingActor(kit3d::Scene& scene, const QString& dir, const QString& name, QStringList targets) {
  QFile f(dir + QStringLiteral("/tri.tvm"));
  if (f.open(QIODevice::WriteOnly)) f.write("o g0\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  f.close();
  kit3d::Actor* a = scene.CreateActor(name);
  a->Load(dir + QStringLiteral("/tri.tvm"));
  kit3d::Mesh* shape = scene.CreateMesh(name + QStringLiteral("shape"));
  shape->Load(dir + QStringLiteral("/tri.tvm"));
  a->BeginMorph();
  a->AddMorphTarget(QStringLiteral("Ref"), *shape, true);
  for (const QString& t : targets) a->AddMorphTarget(t, *shape, false);
  a->FinishMorph();
  return a;
}

class DressingTest : public DesktopTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    saved_ = AppPath;
    AppPath = root_.path() + QStringLiteral("/");
    ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("3DMedia/Data/Girls")));
    ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("3DMedia/Data/Boys")));
    GirlBodyActor = MorphingActor(scene_, root_.path(), QStringLiteral("body"),
                                  {"CharABigTits", "CharAPellaro", "CharABigButt", "CharAElfEars", "CharAWild"});
    GirlSweaterActor = MorphingActor(scene_, root_.path(), QStringLiteral("sweater"), {"GirlSweaterMorph1"});
    GirlBraMaterial = kit3d::Materials::Shared().Create(QStringLiteral("bra"));
    GirlSkirtMaterial = kit3d::Materials::Shared().Create(QStringLiteral("skirt"));
    BoyJeansHiddenMaterial = kit3d::Materials::Shared().Create(QStringLiteral("legs"));
  }
  void TearDown() override {
    for (QWidget* w : vexa::qt::FormRegistry::Loaded()) vexa::qt::FormRegistry::Unload(w);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    AppPath = saved_;
    GirlBodyActor = nullptr;
    GirlSweaterActor = nullptr;
    ClothingPartName.clear();
  }
  void Touch(const char* relative) {
    QFile f(root_.path() + QStringLiteral("/3DMedia/Data/") + QLatin1String(relative));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  float Opacity(int material) { return kit3d::Materials::Shared().Get(material).opacity; }

  QTemporaryDir root_;
  QString saved_;
  kit3d::Scene scene_;
};

TEST_F(DressingTest, SwitchesAndSlidersDressAndShapeTheCompanion) {
  DressingRoom room;
  struct Switch {
    QCheckBox* box;
    bool* flag;
  } const switches[] = {{room.CheckJeans, &GirlJeansOn},     {room.CheckSneakers, &GirlSneakersOn},
                        {room.CheckSweater, &GirlSweaterOn}, {room.CheckRing, &GirlRingOn},
                        {room.CheckHorns, &GirlHornsOn},     {room.CheckDress, &GirlDressOn},
                        {room.CheckTShirt, &GirlTShirtOn},   {room.CheckSkirt, &GirlSkirtOn}};
  for (const Switch& s : switches) {
    s.box->setChecked(true);
    EXPECT_TRUE(*s.flag) << s.box->text().toStdString();
    s.box->setChecked(false);
    EXPECT_FALSE(*s.flag) << s.box->text().toStdString();
  }

  // The bra: gone at 0, drawn faintly at 1.
  room.Slider[1]->setValue(1);
  EXPECT_TRUE(GirlBraOn);
  EXPECT_FLOAT_EQ(Opacity(GirlBraMaterial), 0.01f);
  room.Slider[1]->setValue(0);
  EXPECT_FALSE(GirlBraOn);
  EXPECT_EQ(GirlBraAlpha, 0);
  // The skirt slider at 0 takes the skirt off but leaves its box ticked.
  room.CheckSkirt->setChecked(true);
  room.Slider[7]->setValue(40);
  room.Slider[7]->setValue(0);
  EXPECT_FALSE(GirlSkirtOn);
  EXPECT_TRUE(room.CheckSkirt->isChecked());

  // Breast size, then the sweater put on over it, fits it.
  room.Slider[3]->setValue(60);
  EXPECT_FLOAT_EQ(GirlBodyActor->MorphWeight(QStringLiteral("CharABigTits")), 0.6f);
  room.CheckSweater->setChecked(true);
  EXPECT_FLOAT_EQ(GirlSweaterActor->MorphWeight(QStringLiteral("GirlSweaterMorph1")), 0.6f);
  room.Slider[8]->setValue(25);
  EXPECT_FLOAT_EQ(GirlBodyActor->MorphWeight(QStringLiteral("CharABigButt")), 0.25f);

  // A colour button names its piece and opens the picker.
  room.ColorButtons[3]->click();
  EXPECT_EQ(ClothingPartName, QStringLiteral("toes"));
  ASSERT_TRUE(vexa::qt::FormRegistry::IsLoaded<frmColorPicker>());
  EXPECT_TRUE(vexa::qt::Form<frmColorPicker>().isVisible());
}

TEST_F(DressingTest, OneHairBoxAtATimeAndTheClickedOneSetsTheType) {
  DressingRoom room;
  room.CheckLongHair->setChecked(true);
  EXPECT_EQ(GirlHairType, 1);
  room.CheckBobbed->setChecked(true);
  EXPECT_EQ(GirlHairType, 2);
  EXPECT_FALSE(room.CheckLongHair->isChecked());  // its own click did nothing
  EXPECT_FALSE(DressingRoomUpdating);
  room.CheckBobbed->setChecked(false);  // unticking the ticked box keeps its type
  EXPECT_EQ(GirlHairType, 2);
  EXPECT_FALSE(room.CheckLongHair->isChecked() || room.CheckBobbed->isChecked() || room.CheckCurlyHair->isChecked());
}

TEST_F(DressingTest, TheRoomsReopenWithTheirListsAndOnlyTheKeptSliderValues) {
  Touch("Girls/Anna.grl");
  Touch("Girls/Bea.grl2");
  Touch("Girls/notes.txt");
  Touch("Boys/Tom.boy");
  {
    DressingRoom& room = vexa::qt::Form<DressingRoom>();
    room.Slider[1]->setValue(30);
    room.Slider[3]->setValue(70);
    room.Slider[4]->setValue(50);
    room.CheckJeans->setChecked(true);
    room.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  ASSERT_FALSE(vexa::qt::FormRegistry::IsLoaded<DressingRoom>());
  ShowDressingRoom();
  DressingRoom& room = vexa::qt::Form<DressingRoom>();
  EXPECT_EQ(room.Slider[1]->value(), 30);
  EXPECT_EQ(room.Slider[3]->value(), 70);
  EXPECT_EQ(room.Slider[4]->value(), 0);
  EXPECT_FALSE(room.CheckJeans->isChecked());
  EXPECT_TRUE(GirlJeansOn);  // the figure keeps what it wears
  QStringList girls;
  for (int i = 0; i < room.List1->count(); ++i) girls << room.List1->item(i)->text();
  girls.sort();
  EXPECT_EQ(girls, QStringList({"Anna", "Bea."}));  // cut by four characters only
  EXPECT_EQ(room.List2->count(), 7);

  ShowDressingRoomUser();
  DressingRoomUser& boy = vexa::qt::Form<DressingRoomUser>();
  // Neither room has a caption; an empty title would show the program's
  // name in its place.
  EXPECT_EQ(room.windowTitle(), QStringLiteral(" "));
  EXPECT_EQ(boy.windowTitle(), QStringLiteral(" "));
  ASSERT_EQ(boy.List1->count(), 1);
  EXPECT_EQ(boy.List1->item(0)->text(), QStringLiteral("Tom"));
  EXPECT_EQ(boy.List2->count(), 4);
  EXPECT_EQ(boy.List3->count(), 0);

  // A listed profile that cannot be loaded is told, with why, and is not
  // taken as the figure's: the settings go on naming the profile worn.
  vexa::qt::DialogRecorder dialogs;
  const QString girlBefore = GirlTextureName, boyBefore = BoyTextureName;
  room.List1->setCurrentRow(0);
  room.List1_Click();
  boy.List1->setCurrentRow(0);
  boy.List1_Click();
  EXPECT_EQ(GirlTextureName, girlBefore);
  EXPECT_EQ(BoyTextureName, boyBefore);
  const auto said = dialogs.Of(QStringLiteral("box"));
  ASSERT_EQ(said.size(), 2u);
  EXPECT_EQ(said[0].text.toStdString(),
            QStringLiteral("The profile \"%1\" could not be loaded.").arg(room.List1->item(0)->text()).toStdString() +
                (room.List1->item(0)->text() == QLatin1String("Bea.") ? " Its file cannot be read." : ""));
  EXPECT_EQ(said[1].text.toStdString(), "The profile \"Tom\" could not be loaded.");  // no figure to dress
}

TEST_F(DressingTest, TheUserFiguresJeansHideWhatTheyCover) {
  DressingRoomUser room;
  room.CheckJeans->setChecked(true);
  EXPECT_TRUE(BoyJeansOn);
  EXPECT_FLOAT_EQ(Opacity(BoyJeansHiddenMaterial), 0);
  room.CheckJeans->setChecked(false);
  EXPECT_FLOAT_EQ(Opacity(BoyJeansHiddenMaterial), 1);
  room.OptionMessy->click();
  EXPECT_EQ(BoyHairStyle, 3);
  room.CheckShoes->setChecked(true);
  EXPECT_TRUE(BoyShoesOn);
}

}  // namespace
