// The frame sets beyond the companion's mouth: the smile, blink and brow
// entries composed at the sizes their players show them, the user avatar's
// sets, the trigger, misc, extra and main animation lists, and what a load
// resets or keeps for the players.
#include <QCoreApplication>
#include <QPaintEvent>

#include <gtest/gtest.h>

#include <functional>

#include "controls/PictureBox.h"
#include "scenes/FrameSets.h"
#include "scenes/LoadScene.h"
#include "scenes/SceneManager.h"
#include "scenes/tests/scene_fixture.h"
#include "state/SceneState.h"

using Animation = MainInterface::Animation;
using Layer = MainInterface::Layer;

using vexa::qt::Form;

namespace {

// Each set's frames in colours of their own, none of them the mask's light
// grey.
QRgb SmileColour(int n) { return qRgb(0, n * 17, 0); }
QRgb BlinkColour(int n) { return qRgb(0, 0, n * 40); }
QRgb BrowColour(int n) { return qRgb(n * 25, n * 25, 0); }
QRgb UserColour(int n) { return qRgb(n * 30, 0, n * 30); }
QRgb AnimColour(int n) { return qRgb(n * 15, 90, 0); }

struct Expect {
  int entry;
  QRgb colour;
};

// The regions a widget is painted in.
class PaintLog : public QObject {
 public:
  explicit PaintLog(QWidget* w) { w->installEventFilter(this); }
  QRegion painted;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
    return false;
  }
};

// A frame that changes a small part of its set's first picture paints that
// part again, with what the frame before changed, and not the whole box: a
// scene-wide animation's every frame painted whole cost more than all else
// the idle companion did. A picture put in the box otherwise, or another
// set's frame, is painted whole.
TEST(ShowFrame, PaintsAgainOnlyWhatTheFramesChange) {
  vexa::qt::ImageList list, other;
  QImage base(60, 40, QImage::Format_RGB32);
  base.fill(qRgb(20, 40, 200));
  QImage first = base, second = base;
  first.fill(qRgb(192, 192, 192));
  second.fill(qRgb(192, 192, 192));
  for (int i = 0; i < 5; ++i) first.setPixel(10 + i, 5 + i, qRgb(200, 0, 0));
  for (int i = 0; i < 5; ++i) second.setPixel(40 + i, 30, qRgb(0, 200, 0));
  list.Add(1, base, "MSC");
  list.Add(2, first);
  list.Add(3, second);
  other.Add(1, base.copy(), "MSC");  // the same pixels, another picture
  other.Add(2, first);
  PictureBox box;
  box.resize(60, 40);
  box.show();
  PaintLog log(&box);
  auto paintedBy = [&](const std::function<void()>& step) {
    QCoreApplication::processEvents();
    log.painted = QRegion();
    step();
    QCoreApplication::processEvents();
    return log.painted;
  };
  const QRect firstArea(10, 5, 5, 5), secondArea(40, 30, 5, 1);

  EXPECT_EQ(paintedBy([&] { ShowListFrame(&box, list, "MSC", 2); }), QRegion(box.rect()));
  EXPECT_EQ(paintedBy([&] { ShowListFrame(&box, list, "MSC", 3); }), QRegion(firstArea | secondArea));
  EXPECT_EQ(box.pixmap().toImage().convertToFormat(QImage::Format_RGB32), list.Overlay(QStringLiteral("MSC"), 3));
  EXPECT_EQ(paintedBy([&] { ShowListFrame(&box, list, "MSC", 1); }), QRegion(secondArea));
  EXPECT_EQ(paintedBy([&] { ShowListFrame(&box, list, "MSC", 1); }), QRegion());
  EXPECT_EQ(paintedBy([&] { ShowListFrame(&box, other, "MSC", 2); }), QRegion(box.rect()));
  EXPECT_EQ(paintedBy([&] { box.setPixmap(QPixmap::fromImage(base)); }), QRegion(box.rect()));
  EXPECT_EQ(paintedBy([&] { ShowListFrame(&box, other, "MSC", 1); }), QRegion(box.rect()));
  EXPECT_EQ(box.pixmap().toImage().convertToFormat(QImage::Format_RGB32), base);

  // A box lower than its pictures shows them centred upright: the changed
  // part is painted where it shows.
  box.resize(60, 30);
  ShowListFrame(&box, list, "MSC", 2);
  EXPECT_EQ(paintedBy([&] { ShowListFrame(&box, list, "MSC", 3); }),
            QRegion(firstArea.translated(0, -5) | secondArea.translated(0, -5)));
}

class FrameSetLoad : public SceneLoad {
 protected:
  void SetUp() override {
    SceneLoad::SetUp();
    WritePicture("Paris.jpg", 1000, 600, qRgb(20, 40, 200), "JPG");  // shown at 0.7
    WritePicture("Flat.jpg", 700, 420, qRgb(20, 40, 200), "JPG");    // shown at its own size
  }
  static void Load(const QString& name, const QString& text) {
    WriteScene(name, text);
    SceneName = name;
    LoadScene();
  }
  static void ExpectEntries(const vexa::qt::ImageList& list, std::initializer_list<Expect> expected, QSize size) {
    for (const Expect& e : expected) {
      ASSERT_LE(e.entry, list.Count());
      EXPECT_EQ(Centre(list.Item(e.entry)), e.colour) << "entry " << e.entry;
      EXPECT_EQ(list.Item(e.entry).size(), size) << "entry " << e.entry;
    }
  }
  static void WriteFaces() {
    WriteMouth("Mouth");
    // The smile and the brows come at sizes of their own; they are stretched
    // to the mouth's and the blink's.
    WriteFrames("Smile", 14, 80, 50, SmileColour);
    WriteFrames("Eyes\\Lid", 4, 200, 80, BlinkColour);
    WriteFrames("Eyes\\Brow", 9, 100, 40, BrowColour);
    WriteFrames("User\\Mouth", 7, 50, 30, UserColour);
    WriteFrames("User\\Lid", 4, 60, 20, BlinkColour);
  }
};

const char* const kFaces =
    "BG=Paris;\r\nVM=Mouth01.bmp;\r\nVMx=500;\r\nVMy=400;\r\nVS=Smile01.bmp;\r\n"
    "VB=Eyes\\Lid01.bmp;\r\nVBx=300;\r\nVBy=200;\r\nVBr=Eyes\\Brow01.bmp;\r\n"
    "UM=User\\Mouth01.bmp;\r\nUMx=100;\r\nUMy=100;\r\nUB=User\\Lid01.bmp;\r\nUBx=100;\r\nUBy=50;\r\n";

}  // namespace

TEST_F(FrameSetLoad, ComposesTheSmileBlinkBrowAndUserAvatarEntriesAtTheirPlayersSizes) {
  WriteFaces();
  Load("Test", kFaces);
  MainInterface& main = Form<MainInterface>();

  // The smile behind the 22 lip-sync pictures: smiling twins, then the
  // smile from closed to full.
  ASSERT_EQ(main.LayerFrames(Layer::CompanionMouth).Count(), 52);
  ExpectEntries(main.LayerFrames(Layer::CompanionMouth),
                {{23, SmileColour(8)},
                 {24, SmileColour(12)},
                 {26, SmileColour(13)},
                 {27, SmileColour(11)},
                 {32, SmileColour(14)},
                 {37, SmileColour(13)},
                 {38, SmileColour(9)},
                 {40, SmileColour(10)},
                 {44, SmileColour(8)},
                 {45, SmileColour(1)},
                 {48, SmileColour(4)},
                 {52, SmileColour(8)}},
                QSize(70, 42));
  EXPECT_EQ(Centre(main.LayerFrames(Layer::CompanionMouth).Item(1)), FrameColour(1));
  EXPECT_TRUE(SceneHasSmile);
  EXPECT_TRUE(main.Animating(Animation::SmileChance));
  EXPECT_FALSE(main.Animating(Animation::Smile));
  EXPECT_EQ(SmileFrame, 44);
  EXPECT_FALSE(Smiling || SmileClosing);

  // Blink, then the brows rising and the blink under raised brows.
  ASSERT_EQ(main.LayerFrames(Layer::CompanionEyes).Count(), 15);
  EXPECT_EQ(main.LayerFrames(Layer::CompanionEyes).Key(1), "VBL");
  ExpectEntries(main.LayerFrames(Layer::CompanionEyes),
                {{1, BlinkColour(1)},
                 {2, BlinkColour(1)},
                 {3, BlinkColour(2)},
                 {5, BlinkColour(4)},
                 {6, BrowColour(1)},
                 {11, BrowColour(6)},
                 {12, BrowColour(7)},
                 {14, BrowColour(9)},
                 {15, BrowColour(9)}},
                QSize(140, 56));
  EXPECT_EQ(main.LayerPlace(Layer::CompanionEyes), QPoint(230, 150));
  EXPECT_EQ(main.LayerSize(Layer::CompanionEyes), QSize(139, 55));
  EXPECT_TRUE(main.LayerShown(Layer::CompanionEyes));
  EXPECT_TRUE(SceneHasBrow);
  EXPECT_TRUE(main.Animating(Animation::BrowChance));
  EXPECT_FALSE(main.Animating(Animation::Brow));
  EXPECT_EQ(BrowFrame, 5);

  // The user avatar: lip-sync by the same viseme table, and a blink.
  ASSERT_EQ(main.LayerFrames(Layer::UserMouth).Count(), 22);
  EXPECT_EQ(main.LayerFrames(Layer::UserMouth).Key(1), "UMT");
  ExpectEntries(main.LayerFrames(Layer::UserMouth),
                {{1, UserColour(1)}, {2, UserColour(5)}, {15, UserColour(6)}, {22, UserColour(1)}}, QSize(35, 21));
  EXPECT_EQ(SceneHasUserMouth, "True");
  EXPECT_EQ(main.LayerPlace(Layer::UserMouth), QPoint(90, 80));
  EXPECT_TRUE(main.LayerShown(Layer::UserMouth));
  ASSERT_EQ(main.LayerFrames(Layer::UserEyes).Count(), 5);
  EXPECT_EQ(main.LayerFrames(Layer::UserEyes).Key(1), "UBL");
  ExpectEntries(main.LayerFrames(Layer::UserEyes), {{2, BlinkColour(1)}, {5, BlinkColour(4)}}, QSize(42, 14));
  EXPECT_EQ(main.LayerPlace(Layer::UserEyes), QPoint(90, 45));
  EXPECT_TRUE(main.LayerShown(Layer::UserEyes));

  // What a player draws: the entry over the keyed one.
  EXPECT_TRUE(main.ShowLayerFrame(Layer::CompanionEyes, kBlinkKey, kBrowRaisedEntry + 1));
  EXPECT_EQ(Centre(main.LayerPicture(Layer::CompanionEyes).toImage()), BrowColour(7));
}

TEST_F(FrameSetLoad, ALoadEndsASmileAndRaisedBrowsAndKeepsTheListsOfTheSetsItLacks) {
  WriteFaces();
  Load("Test", kFaces);
  MainInterface& main = Form<MainInterface>();
  Smiling = SmileClosing = true;
  SmileFrame = 52;
  main.SetAnimating(Animation::Smile, true);
  BrowRaised = BrowLowering = true;
  BrowFrame = 11;
  main.SetAnimating(Animation::Brow, true);

  Load("Bare", "BG=Paris;");
  EXPECT_FALSE(SceneHasSmile || Smiling || SmileClosing);
  EXPECT_EQ(SmileFrame, 44);
  EXPECT_FALSE(main.Animating(Animation::Smile) || main.Animating(Animation::SmileChance));
  EXPECT_FALSE(SceneHasBrow || BrowRaised || BrowLowering);
  EXPECT_EQ(BrowFrame, 5);
  EXPECT_FALSE(main.Animating(Animation::Brow) || main.Animating(Animation::BrowChance));
  EXPECT_EQ(SceneHasUserMouth, "False");
  EXPECT_TRUE(!main.LayerShown(Layer::CompanionEyes) && !main.LayerShown(Layer::UserMouth) &&
              !main.LayerShown(Layer::UserEyes));
  EXPECT_EQ(main.LayerFrames(Layer::CompanionEyes).Count(), 15);
  EXPECT_EQ(main.LayerFrames(Layer::UserMouth).Count(), 22);
  EXPECT_EQ(main.LayerFrames(Layer::UserEyes).Count(), 5);
}

TEST_F(FrameSetLoad, MissingFramesRepeatTheOneBeforeAndSetsWithoutTheirBaseAreLeftOut) {
  WriteMouth("Mouth");
  WriteFrames("Smile", 8, 100, 60, SmileColour);  // no speaking shapes 09 to 14
  WriteFrames("Lid", 4, 100, 40, BlinkColour, {3});
  WriteFrames("Brow", 9, 100, 40, BrowColour, {7});
  Load("Test", "BG=Paris;VM=Mouth01.bmp;VMx=0;VMy=0;VS=Smile01.bmp;VB=Lid01.bmp;VBx=0;VBy=0;VBr=Brow01.bmp;");
  MainInterface& main = Form<MainInterface>();
  ASSERT_EQ(main.LayerFrames(Layer::CompanionMouth).Count(), 52);
  ExpectEntries(main.LayerFrames(Layer::CompanionMouth),
                {{24, SmileColour(8)}, {32, SmileColour(8)}, {51, SmileColour(7)}}, QSize(70, 42));
  ASSERT_EQ(main.LayerFrames(Layer::CompanionEyes).Count(), 15);
  ExpectEntries(main.LayerFrames(Layer::CompanionEyes), {{4, BlinkColour(2)}, {12, BrowColour(6)}, {13, BrowColour(8)}},
                QSize(70, 28));
  EXPECT_TRUE(SceneHasSmile && SceneHasBrow);

  // A smile with no mouth of this scene, brows with no blink: nothing of
  // them is built and their players stay idle.
  main.ClearLayerFrames(Layer::CompanionEyes);
  Load("Other", "BG=Paris;VS=Smile01.bmp;VBr=Brow01.bmp;");
  EXPECT_FALSE(SceneHasSmile || SceneHasBrow);
  EXPECT_FALSE(main.Animating(Animation::SmileChance) || main.Animating(Animation::BrowChance));
  EXPECT_EQ(main.LayerFrames(Layer::CompanionMouth).Count(), 52);
  EXPECT_EQ(main.LayerFrames(Layer::CompanionEyes).Count(), 0);
  const QPixmap before = main.LayerPicture(Layer::CompanionEyes);
  EXPECT_FALSE(main.ShowLayerFrame(Layer::CompanionEyes, kBlinkKey, kBrowRaisedEntry));
  EXPECT_EQ(main.LayerPicture(Layer::CompanionEyes).cacheKey(), before.cacheKey());

  // A blink whose frame 01 is missing leaves the box hidden.
  Load("Third", "BG=Paris;VB=Gone01.bmp;VBx=0;VBy=0;");
  EXPECT_FALSE(main.LayerShown(Layer::CompanionEyes));
}

TEST_F(FrameSetLoad, TriggerFramesAreStoredAtTheirOwnSizeOrScaledAndTheCountFollowsTheScene) {
  WriteFrames("Heart", 12, 40, 30, AnimColour);
  MainInterface& main = Form<MainInterface>();
  SceneManager& scenes = Form<SceneManager>();

  Load("Test", "BG=Flat;TP=Heart01.bmp;TPx=50;TPy=60;TS=90;TF=3;");
  ASSERT_EQ(main.LayerFrames(Layer::Trigger).Count(), 4);
  EXPECT_EQ(main.LayerFrames(Layer::Trigger).Key(1), "TRG");
  ExpectEntries(main.LayerFrames(Layer::Trigger),
                {{1, AnimColour(1)}, {2, AnimColour(1)}, {3, AnimColour(2)}, {4, AnimColour(3)}}, QSize(40, 30));
  EXPECT_EQ(TriggerFrameCount, 3);
  EXPECT_EQ(main.AnimationInterval(Animation::Trigger), 90);
  EXPECT_FALSE(main.Animating(Animation::Trigger));  // opened by a reply or the Alt switch
  EXPECT_TRUE(SceneHasTriggerPic && SceneHasAltPicture);
  EXPECT_TRUE(scenes.Check2->isEnabled());
  EXPECT_TRUE(main.LayerShown(Layer::Trigger));
  EXPECT_EQ(main.LayerPlace(Layer::Trigger), QPoint(70, 70));
  EXPECT_EQ(main.LayerPicture(Layer::Trigger).size(), QSize(40, 30));
  EXPECT_EQ(AltPictureState, "Open");

  // Scaled, with frame numbers from 10 on written as they are.
  Load("Big", "BG=Paris;TP=Heart01.bmp;TPx=50;TPy=60;TF=12;");
  ASSERT_EQ(main.LayerFrames(Layer::Trigger).Count(), 13);
  ExpectEntries(main.LayerFrames(Layer::Trigger), {{2, AnimColour(1)}, {11, AnimColour(10)}, {13, AnimColour(12)}},
                QSize(28, 21));
  EXPECT_EQ(main.LayerPicture(Layer::Trigger).size(), QSize(28, 21));
  EXPECT_EQ(main.AnimationInterval(Animation::Trigger), 90);  // kept without "TS="

  // Without "TF=" the count stays; at its own size a missing frame ends
  // the list.
  QFile::remove(AppFile("Images\\Heart04.bmp"));
  Load("Gap", "BG=Flat;TP=Heart01.bmp;");
  EXPECT_EQ(TriggerFrameCount, 12);
  EXPECT_EQ(main.LayerFrames(Layer::Trigger).Count(), 4);

  Load("None", "BG=Flat;");
  EXPECT_EQ(TriggerFrameCount, -1);
  EXPECT_FALSE(SceneHasTriggerPic || SceneHasAltPicture);
  EXPECT_FALSE(main.LayerShown(Layer::Trigger));
  EXPECT_FALSE(scenes.Check2->isEnabled());
  EXPECT_EQ(main.LayerFrames(Layer::Trigger).Count(), 4);
}

TEST_F(FrameSetLoad, TheMiscAnimationStartsInItsBoxAndTheExtraFramesTakeItsSize) {
  WriteFrames("Beacon", 4, 200, 100, AnimColour);
  WriteFrames("Star", 3, 50, 50, SmileColour);
  MainInterface& main = Form<MainInterface>();
  Load("Test", "BG=Paris;MP=Beacon01.bmp;MPx=100;MPy=100;MF=4;MS=150;EMA=Star01.bmp;EMAF=3;EMAR=30;EMAFl=Start;");
  ASSERT_EQ(main.LayerFrames(Layer::Misc).Count(), 5);
  EXPECT_EQ(main.LayerFrames(Layer::Misc).Key(1), "MSC");
  ExpectEntries(main.LayerFrames(Layer::Misc), {{1, AnimColour(1)}, {2, AnimColour(1)}, {5, AnimColour(4)}},
                QSize(140, 70));
  EXPECT_TRUE(SceneHasMiscAnim);
  EXPECT_EQ(MiscAnimFrames, 4);
  EXPECT_EQ(MiscAnimDelayFrame, -1);
  EXPECT_TRUE(MiscAnimLoopMode.isEmpty() && MiscAnimDelayAt.isEmpty());
  EXPECT_EQ(MiscAnimRandom, 0);
  EXPECT_EQ(MiscAnimDelay, 0);
  EXPECT_TRUE(main.LayerShown(Layer::Misc));
  EXPECT_EQ(main.LayerPlace(Layer::Misc), QPoint(90, 80));
  EXPECT_EQ(Centre(main.LayerPicture(Layer::Misc).toImage()), AnimColour(1));
  EXPECT_TRUE(main.Animating(Animation::Misc) && main.Animating(Animation::MiscRest));
  EXPECT_EQ(main.AnimationInterval(Animation::Misc), 150);
  ASSERT_EQ(main.LayerFrames(Layer::Extra).Count(), 4);
  EXPECT_EQ(main.LayerFrames(Layer::Extra).Key(1), "MSC");
  ExpectEntries(main.LayerFrames(Layer::Extra), {{1, SmileColour(1)}, {4, SmileColour(3)}}, QSize(140, 70));
  EXPECT_EQ(ExtraAnimFrames, 3);
  EXPECT_EQ(ExtraAnimRandom, 30);
  EXPECT_EQ(ExtraAnimAt, "Start");

  // Without an extra animation its list empties, and the misc pause at the
  // end of a cycle stays as the scene says.
  Load("Plain", "BG=Paris;MP=Beacon01.bmp;MPx=100;MPy=100;MF=4;MR=3;MD=5;MDA=2;MPL=Loop;MPLT=End;");
  EXPECT_EQ(ExtraAnimAt, "Null");
  EXPECT_EQ(main.LayerFrames(Layer::Extra).Count(), 0);
  EXPECT_EQ(MiscAnimDelayAt, "End");
  EXPECT_EQ(MiscAnimLoopMode, "Loop");
  EXPECT_EQ(MiscAnimDelayFrame, 2);
  EXPECT_EQ(MiscAnimRandom, 3);
  EXPECT_EQ(MiscAnimDelay, 5);

  Load("None", "BG=Paris;");
  EXPECT_FALSE(SceneHasMiscAnim);
  EXPECT_FALSE(main.LayerShown(Layer::Misc));
  EXPECT_FALSE(main.Animating(Animation::Misc));
  EXPECT_EQ(main.LayerFrames(Layer::Misc).Count(), 5);
}

TEST_F(FrameSetLoad, TheMainAnimationRunsOverTheScenePictureAndHidesTheMouthsUnlessToldNot) {
  WriteMouth("Mouth");
  WriteFrames("Whole", 12, 70, 42, AnimColour);
  MainInterface& main = Form<MainInterface>();
  const QString mouth = QStringLiteral("VM=Mouth01.bmp;VMx=0;VMy=0;");

  Load("Test", "BG=Flat;MainAnimName=Whole01.bmp;MainAnimF=12;MainAnimS=120;" + mouth);
  ASSERT_EQ(main.LayerFrames(Layer::Main).Count(), 13);
  EXPECT_EQ(main.LayerFrames(Layer::Main).Key(1), "MSC");
  ExpectEntries(main.LayerFrames(Layer::Main),
                {{1, AnimColour(1)}, {2, AnimColour(1)}, {11, AnimColour(10)}, {13, AnimColour(12)}}, QSize(70, 42));
  EXPECT_TRUE(SceneHasMainAnim);
  EXPECT_EQ(MainAnimFrames, 12);
  EXPECT_TRUE(main.Animating(Animation::Main));
  EXPECT_EQ(main.AnimationInterval(Animation::Main), 120);
  EXPECT_EQ(MainAnimLoopMode, "Null");
  EXPECT_EQ(MainAnimTalk, "Null");
  EXPECT_EQ(MainAnimPauseForTalk, "Yes");
  EXPECT_FALSE(main.LayerShown(Layer::CompanionMouth));

  Load("Scaled",
       "BG=Paris;MainAnimName=Whole01.bmp;MainAnimLoop=Pong;MainAnimTalk=End;MainAnimMPause=No;"
       "MainAnimD=4;MainAnimDS=Start;MainAnimR=2;MainAnimRS=3;MainAnimRSSMin=80;MainAnimRSSMax=200;" +
           mouth);
  ExpectEntries(main.LayerFrames(Layer::Main), {{13, AnimColour(12)}}, QSize(49, 29));
  EXPECT_TRUE(main.LayerShown(Layer::CompanionMouth));
  EXPECT_EQ(MainAnimLoopMode, "Pong");
  EXPECT_EQ(MainAnimTalk, "End");
  EXPECT_EQ(MainAnimDelay, 4);
  EXPECT_EQ(MainAnimDelayAt, "Start");
  EXPECT_EQ(MainAnimRandom, 2);
  EXPECT_EQ(MainAnimRandomSpeed, 3);
  EXPECT_EQ(MainAnimRandomSpeedMin, 80);
  EXPECT_EQ(MainAnimRandomSpeedMax, 200);

  // "no" is not "No".
  Load("Lower", "BG=Paris;MainAnimName=Whole01.bmp;MainAnimMPause=no;" + mouth);
  EXPECT_FALSE(main.LayerShown(Layer::CompanionMouth));

  // A scene without one stops the timers the earlier scene ran.
  main.SetAnimating(Animation::MainRest, true);
  Load("None", "BG=Paris;" + mouth);
  EXPECT_FALSE(SceneHasMainAnim);
  EXPECT_EQ(MainAnimFrames, 0);
  EXPECT_TRUE(MainAnimTalk.isEmpty());
  EXPECT_FALSE(main.Animating(Animation::Main) || main.Animating(Animation::MainRest));
  EXPECT_TRUE(main.LayerShown(Layer::CompanionMouth));
  EXPECT_EQ(main.LayerFrames(Layer::Main).Count(), 13);
}
