// The 3D head: its turn by the mouse, its hair, its profiles and the avatar
// room that edits them, and the render loop's passes.
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTimer>

#include <gmock/gmock.h>

#include "activities/VexaNews.h"
#include "common/Windows.h"
#include "controls/PictureBox.h"
#include "controls/ucSlider.h"
#include "head3d/SubMind.h"
#include "head3d/tests/head_fixture.h"
#include "qt/clock.h"
#include "qt/testing/list_click.h"
#include "scene3d/Vexa3D.h"

using vexa::qt::Form;

namespace {

TEST_F(HeadTest, TheHeadTurnsWithinItsLimitsAndTheEyesFollowASmallTurn) {
  struct Case {
    float pitch, yaw;
    int dx, dy;
    float pitchAfter, yawAfter;
  };
  const Case cases[] = {
      {40, 0, 0, 10, 45, 0},     // pitch stops at 45
      {-40, 0, 0, -10, -45, 0},  // and at -45
      {0, 175, 10, 0, 0, -180},  // past 180 the yaw jumps to the other end
      {0, -175, -10, 0, 0, 180},
  };
  for (const Case& c : cases) {
    HeadActor->SetRotation(c.pitch, c.yaw, 0);
    TurnHead(c.dx, c.dy);
    EXPECT_EQ(HeadActor->Rotation().x, c.pitchAfter);
    EXPECT_EQ(HeadActor->Rotation().y, c.yawAfter);
    EXPECT_EQ(HairMesh->Rotation().y, c.yawAfter);  // the hair turns with the head
  }
  HeadActor->SetRotation(0, 0, 0);
  TurnHead(20, 0);
  EXPECT_FLOAT_EQ(Weight("Face1LookLeft"), 20.0f / 45);
  TurnHead(20, 0);  // 40: beyond 30, the weight stays
  EXPECT_FLOAT_EQ(Weight("Face1LookLeft"), 20.0f / 45);
  TurnHead(-40, 0);  // exactly 0: neither weight changes
  EXPECT_FLOAT_EQ(Weight("Face1LookLeft"), 20.0f / 45);
  EXPECT_FLOAT_EQ(Weight("Face1LookRight"), 0);
  TurnHead(-10, 0);
  EXPECT_FLOAT_EQ(Weight("Face1LookRight"), 10.0f / 45);
}

TEST_F(HeadTest, TheMouseTurnsTheHeadOnlyWhileItsPictureHasTheFocus) {
  Main3d& w = Form<Main3d>();
  w.show();
  QApplication::setActiveWindow(&w);
  QPoint cursor(100, 100);
  Input3D->cursorPos = [&] { return cursor; };
  Input3D->buttons = [] { return Qt::MouseButtons(Qt::LeftButton); };
  int dx, dy;
  bool b1, b2, b3;
  Input3D->GetMouseState(dx, dy, b1, b2, b3);  // start from here

  w.setFocus();  // the window, not its picture
  cursor = {110, 105};
  HeadFrame(HeadViewport, w.Picture1);
  EXPECT_EQ(HeadActor->Rotation().y, 0);

  w.Picture1->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), w.Picture1);
  cursor = {125, 108};
  const int before = HeadViewport->FramesPresented();
  HeadFrame(HeadViewport, w.Picture1);
  // The movement since the last read, the unfocused stretch included.
  EXPECT_EQ(HeadActor->Rotation().y, 25);
  EXPECT_EQ(HeadActor->Rotation().x, 8);
  EXPECT_EQ(HeadViewport->FramesPresented(), before + 1);
  // The frame: cleared, the background over the picture, the head, the hair.
  const auto& shown = HeadViewport->Shown();
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[1].texture, HeadBackgroundTexture);
  EXPECT_EQ(shown[1].x2, float(w.Picture1->width()));
  EXPECT_EQ(shown[2].mesh, HeadActor);
  EXPECT_EQ(shown[3].mesh, HairMesh);
  Input3D->cursorPos = [] { return QCursor::pos(); };
  Input3D->buttons = [] { return QGuiApplication::mouseButtons(); };
}

TEST_F(HeadTest, TheLoopDrawsEveryShownHeadOnEachPassUntilItsFlagIsCleared) {
  Form<Main3d>().show();
  Form<VexaNews>().show();
  const int head = HeadViewport->FramesPresented(), news = NewsViewport->FramesPresented();
  int passes = 0;
  CompanionSceneFrame = [&] {
    if (++passes == 3) Render3DRunning = false;
  };
  Form<Vexa3D>().show();
  Render3DRunning = true;
  Run3DRenderLoop();
  CompanionSceneFrame = nullptr;
  EXPECT_EQ(passes, 3);
  EXPECT_EQ(HeadViewport->FramesPresented() - head, 3);
  EXPECT_EQ(NewsViewport->FramesPresented() - news, 3);
}

TEST_F(HeadTest, TheLoopDrawsNoMoreThanSixtyFramesASecond) {
  vexa::qt::VirtualClock clock;
  Form<Main3d>().show();
  const qint64 start = vexa::qt::NowMs();
  int passes = 0;
  CompanionSceneFrame = [&] {
    // A second of the program's clock, or a loop that never lets time pass.
    if (vexa::qt::NowMs() - start >= 1000 || ++passes > 1000) Render3DRunning = false;
  };
  Form<Vexa3D>().show();
  Render3DRunning = true;
  Run3DRenderLoop();
  CompanionSceneFrame = nullptr;
  EXPECT_LE(passes, 60);
  EXPECT_GE(passes, 55);
  EXPECT_LE(FramePeriodMs(), 1000.0);
  EXPECT_GE(FramePeriodMs(), 1000.0 / kMaxFramesPerSecond);
}

TEST_F(HeadTest, HairColoursAndModelsCombineTheColourWithTheModelsMask) {
  const int before = HairTexture;
  // The room shows the style the head starts with; showing it loaded
  // nothing again.
  Options3D& room = Form<Options3D>();
  EXPECT_TRUE(room.Option1->isChecked());
  EXPECT_EQ(HairTexture, before);
  for (const char* wrong : {"Blond", ""}) {
    SetHairColor(QString::fromLatin1(wrong));
    EXPECT_EQ(HairTexture, before) << wrong;
  }
  HairColorName = QStringLiteral("red");
  room.Option3->setChecked(true);  // curly
  EXPECT_EQ(HairModelName, "curly");
  EXPECT_EQ(HairMesh->Groups().size(), 3u);  // BH3's model
  EXPECT_FALSE(HairMesh->Blending());
  auto expected = [&](const char* colour, const char* mask) {
    QImage c(AppPath + QString("3DMedia/Textures/%1.jpg").arg(colour));
    QImage m(AppPath + QString("3DMedia/Textures/%1.jpg").arg(mask));
    return qRgba(qRed(c.pixel(0, 0)), qGreen(c.pixel(0, 0)), qBlue(c.pixel(0, 0)), qGray(m.pixel(0, 0)));
  };
  const int hair = HairMesh->Texture(0);
  EXPECT_EQ(hair, Textures3D().IdByName(QStringLiteral("hair3")));
  EXPECT_EQ(Textures3D().Pixel(hair, 0, 0), expected("HRed", "H3A"));
  room.Image4->Click();  // blond keeps the curly mask
  EXPECT_EQ(HairColorName, "blond");
  EXPECT_EQ(Textures3D().Pixel(HairMesh->Texture(0), 0, 0), expected("HBlond", "H3A"));
  EXPECT_EQ(Textures3D().Image(hair), nullptr);  // the old texture went
}

TEST_F(HeadTest, AProfileSavesTheLookAndLoadsItBack) {
  Options3D& room = Form<Options3D>();
  room.ucSlider1->setValue(10);
  room.ucSlider5->setValue(55);
  room.ucSlider8->setValue(-40);
  HairColorName = QStringLiteral("pink");
  HeadBackgroundPath = AppPath + QStringLiteral("\\3DMedia\\Textures\\Beach1.jpg");
  Save3DProfileLastRun();
  const QByteArray saved = Read("3DMedia/Data/Profiles/LastRun.3p1");
  EXPECT_EQ(saved,
            "TextureSet=Orvena\r\nHairColor=pink\r\nHairModel=natural\r\nAsian=10\r\nAfrican=0\r\nArabic=0\r\n"
            "Age=0\r\nHappy=55\r\nSad=0\r\nMad=0\r\nThin=40\r\nFat=0\r\nOrvena=0\r\nQuilla=0\r\nBackground=" +
                HeadBackgroundPath.toUtf8() + "\r\n\r\n");
  Save3DProfileLastRun();
  EXPECT_EQ(Read("3DMedia/Data/Profiles/LastRun.3p1"), saved);  // the same bytes again

  room.ucSlider8->setValue(0);
  room.ucSlider1->setValue(0);
  HeadActor->SetMorphWeight(QStringLiteral("Face1Thin"), 0);
  Load3DProfile(QStringLiteral("LastRun"));
  EXPECT_FLOAT_EQ(Weight("Face1Thin"), 0.4f);
  EXPECT_FLOAT_EQ(Weight("Face1Smile"), 0.55f);
  EXPECT_EQ(room.ucSlider8->Value(), -40);
  EXPECT_EQ(room.ucSlider1->Value(), 10);

  // Keys are found in any case; a number beyond 100 is set as it is, then
  // the room's slider stops at 100 and sets its own weight; no HairModel
  // line empties the model and the colour shows without a mask.
  Write("3DMedia/Data/Profiles/Odd.3p1", "textureset=Other\r\nasian=250\r\nhaircolor=black\r\n\r\n");
  WriteSet("Other", "Other.jpg");
  Load3DProfile(QStringLiteral("Odd"));
  EXPECT_EQ(TextureSetName, "Other");
  EXPECT_EQ(room.ucSlider1->Value(), 100);
  EXPECT_FLOAT_EQ(Weight("Face1Asian"), 1.0f);
  EXPECT_EQ(HairModelName, "");
  EXPECT_EQ(HeadSkinTexture, HeadActor->Texture(1));
  EXPECT_EQ(Textures3D().Pixel(HeadSkinTexture, 0, 0), QImage(AppPath + "3DMedia/Textures/Other.jpg").pixel(0, 0));
  EXPECT_EQ(qAlpha(Textures3D().Pixel(HairMesh->Texture(0), 0, 0)), 255);

  // At the program's exit the room may go before the head window saves:
  // the look is read back from the head, not from a new room's zeros.
  room.ucSlider8->setValue(-25);
  room.ucSlider5->setValue(70);
  AppExiting = true;
  room.close();
  AppExiting = false;
  delete &room;
  Save3DProfileLastRun();
  const QByteArray exitSave = Read("3DMedia/Data/Profiles/LastRun.3p1");
  EXPECT_TRUE(exitSave.contains("Happy=70\r\n")) << exitSave.toStdString();
  EXPECT_TRUE(exitSave.contains("Thin=25\r\nFat=0\r\n"));
  EXPECT_FALSE(vexa::qt::FormRegistry::IsLoaded<Options3D>());
  Write("3DMedia/Data/Profiles/LastRun.3p1", saved);

  // A profile that is not there changes nothing; a run that never loaded
  // the head keeps the stored last-run profile.
  Load3DProfile(QStringLiteral("Missing"));
  EXPECT_EQ(TextureSetName, "Other");
  HeadModelLoaded = false;
  Save3DProfileLastRun();
  EXPECT_EQ(Read("3DMedia/Data/Profiles/LastRun.3p1"), saved);
}

TEST_F(HeadTest, ALastRunLookThatCannotBeWrittenIsTold) {
  vexa::qt::DialogRecorder dialogs;
  ASSERT_TRUE(QDir().mkdir(AppPath + "3DMedia/Data/Profiles/LastRun.3p1"));  // no file can be written there
  Save3DProfileLastRun();
  ASSERT_EQ(dialogs.Of("box").size(), 1u);
  EXPECT_THAT(dialogs.Of("box").back().text.toStdString(), ::testing::HasSubstr("LastRun.3p1 could not be saved"));
}

TEST_F(HeadTest, TheAvatarRoomSavesListsAndDeletesNamedProfiles) {
  Write("3DMedia/Data/Profiles/LastRun.3p1", "HairModel=natural\r\n\r\n");
  Write("3DMedia/TSets/x.tstold", "");
  vexa::qt::DialogRecorder dialogs;
  Options3D& room = Form<Options3D>();
  std::vector<QString> sets;
  for (int i = 0; i < room.List1->count(); ++i) sets.push_back(room.List1->item(i)->text());
  EXPECT_THAT(sets, ::testing::ElementsAre("Orvena", "x.ts"));
  ASSERT_EQ(room.List2->count(), 1);

  room.ucSlider8->setValue(-40);
  room.ucSlider8->setValue(30);  // one change: Fat set, Thin kept
  EXPECT_FLOAT_EQ(Weight("Face1Fat"), 0.3f);
  EXPECT_FLOAT_EQ(Weight("Face1Thin"), 0.4f);

  for (const char* refused : {"My head", "head.2"}) {
    room.Text1->setText(QString::fromLatin1(refused));
    room.Image6_Click();
    EXPECT_EQ(room.Text1->text(), refused);
  }
  ASSERT_EQ(dialogs.Of("box").size(), 2u);
  EXPECT_EQ(dialogs.Of("box")[0].text,
            "Please choose another name for your profile. No special characters. Just letters and numbers.");

  for (int i = 0; i < 2; ++i) {
    room.Text1->setText(QStringLiteral("Head2"));
    room.Image6_Click();
  }
  EXPECT_EQ(room.List2->count(), 2);  // saved twice, listed once
  EXPECT_TRUE(room.Text1->text().isEmpty());
  EXPECT_TRUE(Read("3DMedia/Data/Profiles/Head2.3p1").contains("Thin=0\r\nFat=30\r\n"));

  room.show();
  ClickListRow(room.List1, "x.ts");
  EXPECT_EQ(TextureSetName, "x.ts");
  ClickListRow(room.List2, "Head2");
  EXPECT_EQ(room.Text1->text(), "Head2");
  room.Image8_Click();
  EXPECT_EQ(room.List2->count(), 1);
  EXPECT_FALSE(QFile::exists(AppPath + "3DMedia/Data/Profiles/Head2.3p1"));

  // Closing only hides the room, until the program exits.
  room.show();
  room.close();
  EXPECT_TRUE(vexa::qt::FormRegistry::IsLoaded<Options3D>());
  EXPECT_FALSE(room.isVisible());
}

TEST_F(HeadTest, ClosingTheHeadWindowStopsTheLoopUnlessTheDreamIsShownAndKeepsTheLook) {
  Form<SubMind>().show();
  Options3D& room = Form<Options3D>();
  room.show();
  room.ucSlider5->setValue(40);
  Form<Main3d>().show();
  TurnHead(20, 10);
  Render3DRunning = true;
  Form<Main3d>().close();
  EXPECT_TRUE(Render3DRunning);  // the dream view goes on
  EXPECT_TRUE(Read("3DMedia/Data/Profiles/LastRun.3p1").contains("Happy=40\r\n"));
  // The avatar room goes with the head window it shapes, keeping its look.
  EXPECT_FALSE(room.isVisible());
  EXPECT_TRUE(vexa::qt::FormRegistry::IsLoaded<Options3D>());
  EXPECT_EQ(room.ucSlider5->Value(), 40);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(vexa::qt::FormRegistry::IsLoaded<Main3d>());  // made anew when next shown

  // Nothing shows the head any more: its pictures and drawing surface are
  // let go (kept, they held their memory for the rest of the run), and a
  // window made anew says it is loading until the head is loaded again.
  EXPECT_FALSE(HeadModelLoaded);
  EXPECT_EQ(HeadSkinTexture, 0);
  EXPECT_EQ(HeadBackgroundTexture, 0);
  EXPECT_EQ(HeadViewport->Host(), nullptr);
  // So are its models, the morph targets' meshes as soon as it was loaded.
  EXPECT_EQ(HeadActor, nullptr);
  EXPECT_EQ(HairMesh, nullptr);
  for (const char* mesh : {"Face1Base", "Hair1", "Face1Ref", "FaceSmile", "Face1Blink"})
    EXPECT_EQ(Scene3D->Find(QString::fromLatin1(mesh)), nullptr) << mesh;
  Form<SubMind>().hide();
  Form<Main3d>().show();
  EXPECT_EQ(Form<Main3d>().windowTitle(), "LOADING...");

  // Opened again, the head comes back with the look saved and the turn the
  // user left it at.
  View3DMode = QStringLiteral("mainmenu");
  Render3DRunning = false;  // loads without running the loop
  Start3DView();
  ASSERT_TRUE(HeadModelLoaded);
  ASSERT_NE(HeadActor, nullptr);
  ASSERT_NE(HairMesh, nullptr);
  EXPECT_EQ(HeadActor->MorphTargets().size(), 17u);
  EXPECT_FLOAT_EQ(Weight("Face1Smile"), 0.4f);
  EXPECT_EQ(HeadActor->Rotation().x, 10);
  EXPECT_EQ(HeadActor->Rotation().y, 20);
  EXPECT_EQ(HairMesh->Rotation().y, 20);
  EXPECT_EQ(Form<Main3d>().windowTitle(), "Vexa 3D");
  Form<Main3d>().close();
  EXPECT_FALSE(Render3DRunning);
}

}  // namespace
