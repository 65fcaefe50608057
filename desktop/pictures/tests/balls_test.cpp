// The magic balls: the bounce step, the spiral moves, the swarm and the
// settings window that switches them.
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include "../../shell/tests/mainwindow_fixture.h"
#include "common/soundchannels.h"
#include "pictures/BallProps.h"
#include "pictures/Swarm.h"
#include "qt/basicrnd.h"
#include "qt/sound.h"
#include "state/MagicBallState.h"

using Animation = MainInterface::Animation;

using vexa::qt::Form;

namespace {

class Balls : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    MagicBallBoostUpLeft = MagicBallBoostDownRight = 1;
    MagicBallSoundOn = true;
    MagicBallCount = 1;
    SwarmWander = 0.099;
    main = &Form<MainInterface>();
    // The scene picture: 400 x 300 pixels at (50, 40) of the main window.
    main->SetSceneRect(QRect(50, 40, 400, 300));
    for (int k = 0; k < kBalls; ++k) main->ResizeBall(k, {20, 20});
  }
  void TearDown() override {
    StopSoundChannel(-1);
    WindowTest::TearDown();
  }
  static constexpr int kBalls = 5;
  MainInterface* main = nullptr;
  vexa::qt::RecordingSoundBackend sound;
};

TEST_F(Balls, BounceStepsAndRebounds) {
  struct Case {
    const char* what;
    float left, top;
    bool lef, up;
    int speedX, boostUpLeft, boostDownRight, height;
    float wantLeft, wantTop;
    bool wantLef, wantUp;
    int sounds;
  };
  // PL 50, PT 40, PW 400, PH 300; the ball 20 wide.
  const Case cases[] = {
      {"free flight down and right", 100, 100, false, false, 1, 1, 1, 20, 102, 102, false, false, 0},
      {"boosts: up-left gains BUL on both axes", 200, 200, true, true, 1, 10, 1, 20, 189, 189, true, true, 0},
      {"boosts: down-right gains BDR", 200, 200, false, false, 1, 10, 1, 20, 202, 202, false, false, 0},
      {"bottom edge reached exactly", 100, 317, false, false, 1, 1, 1, 20, 102, 318, false, true, 1},
      {"top edge: PT + 1 counts as hit", 100, 43, false, true, 1, 1, 1, 20, 102, 42, false, false, 1},
      {"a step of 100 stays inside", 420, 100, false, false, 50, 1, 50, 20, 428, 200, true, false, 1},
      {"a ball nearly as tall as the picture hits bottom then top", 100, 100, false, false, 1, 1, 1, 297, 102, 42,
       false, false, 2},
  };
  BallSoundName[0] = "twang1";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    main->ResizeBall(0, {20, c.height});
    main->SetBallPlace(0, c.left, c.top);
    main->lef = c.lef;
    main->up = c.up;
    MagicBallSpeedX = MagicBallSpeedY = short(c.speedX);
    MagicBallBoostUpLeft = c.boostUpLeft;
    MagicBallBoostDownRight = c.boostDownRight;
    sound.commands.clear();
    main->Timer18_Timer();
    EXPECT_FLOAT_EQ(main->BallPlace(0).x(), c.wantLeft);
    EXPECT_FLOAT_EQ(main->BallPlace(0).y(), c.wantTop);
    EXPECT_EQ(main->lef, c.wantLef);
    EXPECT_EQ(main->up, c.wantUp);
    const auto opens = std::count_if(sound.commands.begin(), sound.commands.end(),
                                     [](const QString& s) { return s.startsWith("Open ") && s.endsWith("Sound4b"); });
    EXPECT_EQ(opens, c.sounds);
  }
}

TEST_F(Balls, BounceMovesOnlyCountedBallsOffTheirSpiralsAndIsSilentWhenAsked) {
  MagicBallSpeedX = MagicBallSpeedY = 1;
  MagicBallCount = 2;
  for (int k = 0; k < kBalls; ++k) main->SetBallPlace(k, 100, 100);
  BallSpiral[1].Active = true;
  main->Timer18_Timer();
  EXPECT_FLOAT_EQ(main->BallPlace(0).x(), 102);
  EXPECT_FLOAT_EQ(main->BallPlace(1).x(), 100);  // on its spiral
  EXPECT_FLOAT_EQ(main->BallPlace(2).x(), 100);  // beyond the count
  BallSpiral[1].Active = false;

  // Rebounds with the sound switched off, or with no sound name, are silent.
  main->SetBallPlace(0, 51, 100);
  main->lef = true;
  BallSoundName[0] = "twang1";
  MagicBallSoundOn = false;
  main->Timer18_Timer();
  EXPECT_FALSE(main->lef);
  MagicBallSoundOn = true;
  BallSoundName[0].clear();
  main->SetBallPlace(0, 51, 100);
  main->lef = true;
  main->Timer18_Timer();
  EXPECT_TRUE(sound.commands.empty());
}

TEST_F(Balls, SpiralsRunTheirLengthAndHandBackTheirDirection) {
  MagicBallSpeedX = 1;
  main->SetBallPlace(1, 250.5f, 190.5f);
  BallSpiral[1] = {};
  BallSpiral[1].Ticks = 1;  // as the main window's load leaves it
  main->lef2 = true;
  main->up2 = true;
  main->Loadspiral2();
  // Angle 0: the first point lies on the centre's line and the flags stay.
  EXPECT_EQ(BallSpiral[1].CentreX, 250);  // halves to even
  EXPECT_EQ(BallSpiral[1].CentreY, 190);
  EXPECT_FLOAT_EQ(main->BallPlace(1).x(), 251);
  EXPECT_FLOAT_EQ(main->BallPlace(1).y(), 190);
  EXPECT_TRUE(main->lef2 && main->up2);

  auto run = [&] {
    BallSpiral[1].Active = true;
    main->SetAnimating(Animation::Spiral2, true);
    int ticks = 0;
    while (main->Animating(Animation::Spiral2)) {
      main->Timer19_Timer();
      ++ticks;
    }
    EXPECT_FALSE(BallSpiral[1].Active);
    return ticks;
  };
  EXPECT_EQ(run(), 100);  // the first spiral's counter started at 1
  EXPECT_EQ(BallSpiral[1].Radius, 101);
  main->SetBallPlace(1, 250, 190);
  main->Loadspiral2();
  EXPECT_EQ(run(), 101);
  EXPECT_EQ(BallSpiral[1].Radius, 102);
  EXPECT_DOUBLE_EQ(BallSpiral[1].Angle, 2010);  // never reset between spirals

  // In the upper right quarter balls 1 to 4 head right and up, ball 5 left.
  for (int ball : {4, 5}) {
    BallSpiral[ball - 1].CentreX = 250;
    BallSpiral[ball - 1].CentreY = 190;
    BallSpiral[ball - 1].Radius = 10;
    BallSpiral[ball - 1].Angle = -45;
  }
  main->Rotate4();
  main->Rotate5();
  EXPECT_FALSE(main->lef4);
  EXPECT_TRUE(main->up4);
  EXPECT_TRUE(main->lef5);
  EXPECT_TRUE(main->up5);
}

TEST_F(Balls, BallOnesSpiralEndsAtTheEdgeByStartingTheBounce) {
  BallSpiral[0] = {52, 100, 1, 180, true, 5};
  main->SetAnimating(Animation::Spiral1, true);
  main->SetBallPlace(0, 60, 100);
  main->Rotate();  // x = 51: within 3 pixels of the left edge
  EXPECT_FALSE(main->Animating(Animation::Spiral1));
  EXPECT_TRUE(main->Animating(Animation::Bounce));
  EXPECT_FALSE(BallSpiral[0].Active);
  EXPECT_EQ(BallSpiral[0].Ticks, 0);
  EXPECT_FLOAT_EQ(main->BallPlace(0).x(), 60);  // not moved
}

TEST_F(Balls, TheIdleSchedulerStartsSpiralsOnlyWellInsideThePicture) {
  MagicBallOn = MagicBallSpirals = true;
  MagicBallSpeedX = 1;
  main->SetSceneRect(QRect(50, 40, 400, 400));
  main->SetBallPlace(0, 200, 200);  // PL + 150: not inside
  vexa::qt::SetRndSeed(12345);
  for (int i = 0; i < 200; ++i) main->TickAnimation(Animation::Idle);
  EXPECT_FALSE(main->Animating(Animation::Spiral1));
  main->SetBallPlace(0, 201, 200);
  for (int i = 0; i < 200 && !main->Animating(Animation::Spiral1); ++i) main->TickAnimation(Animation::Idle);
  EXPECT_TRUE(main->Animating(Animation::Spiral1));
  EXPECT_TRUE(BallSpiral[0].Active);
  EXPECT_EQ(BallSpiral[0].CentreX, 201);

  // The swarm timer holds back every new spiral; ball 2 beyond the count is
  // never looked at.
  main->SetAnimating(Animation::Spiral1, false);
  main->SetBallPlace(1, 250, 200);
  main->SetAnimating(Animation::Swarm, true);
  for (int i = 0; i < 200; ++i) main->TickAnimation(Animation::Idle);
  EXPECT_FALSE(main->Animating(Animation::Spiral1));
  main->SetAnimating(Animation::Swarm, false);
  for (int i = 0; i < 200; ++i) main->TickAnimation(Animation::Idle);
  EXPECT_FALSE(main->Animating(Animation::Spiral2));
}

TEST_F(Balls, SwarmAnglesAndSteps) {
  EXPECT_EQ(GetAngle(10, 10, 20, 10, 1).units, 31416);    // right
  EXPECT_EQ(GetAngle(20, 10, 10, 10, 1).units, 0);        // left
  EXPECT_EQ(GetAngle(10, 10, 10, 20, 1).units, 15708);    // below
  EXPECT_EQ(GetAngle(10, 10, 10, 0, 1).units, 47124);     // above
  EXPECT_EQ(GetAngle(10, 10, 20, 10, 0).units, 1800004);  // degrees of the rounded angle

  auto at = [](int k, double x, double y, short tx, short ty) {
    SwarmBall& b = SwarmBalls[k];
    b.X = Fixed4::FromDouble(x);
    b.Y = Fixed4::FromDouble(y);
    b.TargetX = tx;
    b.TargetY = ty;
    b.Mass = Fixed4::FromDouble(7);
    b.Reached = false;
  };
  // Far apart, each pulled 2 pixels towards its target.
  at(0, 100, 100, 200, 100);
  at(1, 300, 300, 300, 200);
  for (int k = 2; k < 5; ++k) at(k, 1000 + 100 * k, 1000, short(1000 + 100 * k), 1000);
  for (short k : {1, 2}) MoveSwarmBall(k);
  EXPECT_DOUBLE_EQ(SwarmBalls[0].X.ToDouble(), 102);
  EXPECT_DOUBLE_EQ(SwarmBalls[1].Y.ToDouble(), 298);

  // Three pixels apart the push (e about 3.63) is clamped to 2 per axis.
  at(0, 100, 100, 100, 100);
  SwarmBalls[0].Reached = true;
  at(1, 103, 100, 103, 100);
  MoveSwarmBall(1);
  EXPECT_DOUBLE_EQ(SwarmBalls[0].X.ToDouble(), 98);
  // On the same point nothing pushes.
  at(0, 100, 100, 100, 100);
  SwarmBalls[0].Reached = true;
  at(1, 100, 100, 100, 100);
  MoveSwarmBall(1);
  EXPECT_DOUBLE_EQ(SwarmBalls[0].X.ToDouble(), 100);

  // A target straight below, less than 4 pixels off X, counts as reached
  // however far; exactly 4 off on both axes does not.
  SwarmWander = 0.001;
  vexa::qt::SetRndSeed(1);
  at(0, 100, 100, 103, 250);
  MoveSwarm();
  EXPECT_TRUE(SwarmBalls[0].Reached);
  EXPECT_DOUBLE_EQ(SwarmBalls[0].Y.ToDouble(), 100);
  at(0, 100, 100, 104, 104);
  MoveSwarm();
  EXPECT_FALSE(SwarmBalls[0].Reached);
  EXPECT_GT(SwarmBalls[0].X.ToDouble(), 100);
}

TEST_F(Balls, StartSwarmPutsFollowersOnTheirTargetsAndTheyStandStill) {
  SwarmWander = 0.001;
  StartSwarm();
  EXPECT_TRUE(main->Animating(Animation::Swarm));
  main->SetAnimating(Animation::Swarm, false);  // the steps below are run by hand
  EXPECT_EQ(SwarmBalls[0].TargetX, short(std::nearbyint(main->width() / 2.0)));
  std::array<Fixed4, 5> before;
  for (int k = 1; k < 5; ++k) {
    const SwarmBall& b = SwarmBalls[k];
    EXPECT_EQ(b.TargetX, b.X.ToShort());
    EXPECT_GE(b.X.ToDouble(), 50);
    EXPECT_LT(b.X.ToDouble(), 450);
    before[k] = b.X;
  }
  // Spread out so nothing pushes, one step leaves the followers in place
  // unless one drew a new target.
  for (int k = 1; k < 5; ++k) {
    SwarmBalls[k].X = Fixed4::FromDouble(60 + 90 * k);
    SwarmBalls[k].Y = Fixed4::FromDouble(60 + 60 * k);
    SwarmBalls[k].TargetX = SwarmBalls[k].X.ToShort();
    SwarmBalls[k].TargetY = SwarmBalls[k].Y.ToShort();
  }
  SwarmBalls[0].X = Fixed4::FromDouble(-500);
  main->Timer16_Timer();
  for (int k = 1; k < 5; ++k) {
    if (SwarmBalls[k].TargetX != short(60 + 90 * k)) continue;
    EXPECT_DOUBLE_EQ(SwarmBalls[k].X.ToDouble(), 60 + 90 * k);
    EXPECT_FLOAT_EQ(main->BallPlace(k).x(), float(60 + 90 * k));
  }
  // A second tick waits 10 ms on the program's clock.
  const qint64 t = clock.Now();
  main->Timer16_Timer();
  EXPECT_GE(clock.Now() - t, 10);
}

TEST_F(Balls, SettingsWindowSwitchesModesCountsAndBalls) {
  SwarmWander = 0.5;
  BallProps& w = Form<BallProps>();
  EXPECT_DOUBLE_EQ(SwarmWander, 0.099);
  EXPECT_EQ(w.ucSlider6->Value(), 99);

  // No mode chosen: a message, nothing switched on.
  w.Picture3_Click();
  ASSERT_EQ(dialogs.Of("box").size(), 1u);
  EXPECT_EQ(dialogs.Of("box")[0].text, "Please select Bounce or Mooshoo");
  EXPECT_FALSE(MagicBallOn);

  // Ticking BOUNCE while MOOSHOO is ticked and the balls are off enables the
  // bounce timer with the balls hidden.
  w.Check1->setChecked(true);
  EXPECT_TRUE(MagicBallSwarmMode);
  EXPECT_FALSE(main->Animating(Animation::Swarm));
  w.Check2->setChecked(true);
  EXPECT_FALSE(w.Check1->isChecked());
  EXPECT_TRUE(main->Animating(Animation::Bounce));
  EXPECT_FALSE(main->Animating(Animation::Swarm));
  EXPECT_FALSE(main->BallShown(0));

  // Choosing 3 balls while off: the hidden balls stay hidden, and the next
  // start shows the three chosen.
  w.Option3->setChecked(true);
  EXPECT_EQ(MagicBallCount, 3);
  EXPECT_FALSE(main->BallShown(0));
  w.Picture3_Click();
  EXPECT_TRUE(MagicBallOn);
  EXPECT_TRUE(main->BallShown(2));
  EXPECT_FALSE(main->BallShown(3));
  for (int k = 0; k < kBalls; ++k) {
    EXPECT_GE(main->BallPlace(k).x(), 50);
    EXPECT_LE(main->BallPlace(k).x(), 451);
  }

  // Off again, then the swarm: balls 1 and 2 show, and the others chosen.
  w.Picture3_Click();
  EXPECT_FALSE(MagicBallOn);
  EXPECT_FALSE(main->BallShown(0));
  w.Check1->setChecked(true);
  w.Picture3_Click();
  EXPECT_TRUE(main->Animating(Animation::Swarm));
  EXPECT_FALSE(main->Animating(Animation::Bounce));
  EXPECT_TRUE(main->BallShown(2));
  EXPECT_FALSE(main->BallShown(3));
  w.Option5->setChecked(true);
  EXPECT_EQ(MagicBallCount, 5);
  EXPECT_TRUE(main->BallShown(4));

  // "Leader" aims balls 2 and 3 at ball 1.
  SwarmBalls[0].X = Fixed4::FromDouble(120.5);
  SwarmBalls[0].Y = Fixed4::FromDouble(77.5);
  w.Check3->setChecked(true);
  EXPECT_EQ(SwarmBalls[2].TargetX, 120);
  EXPECT_EQ(SwarmBalls[2].TargetY, 78);

  // The sliders write their settings; the "Speed" slider comes back at 99.
  w.ucSlider1->setValue(7);
  w.ucSlider3->setValue(40);
  w.ucSlider6->setValue(20);
  EXPECT_EQ(MagicBallSpeedX, 7);
  EXPECT_EQ(main->AnimationInterval(Animation::Bounce), 40);
  EXPECT_DOUBLE_EQ(SwarmWander, 0.02);
  delete &w;
  BallProps& again = Form<BallProps>();
  EXPECT_EQ(again.ucSlider6->Value(), 99);
  EXPECT_DOUBLE_EQ(SwarmWander, 0.099);
  EXPECT_EQ(again.ucSlider1->Value(), 7);
  EXPECT_TRUE(again.Check1->isChecked());
}

TEST_F(Balls, PicturesAndSoundsComeFromTheirFolders) {
  QDir().mkpath(appPath + "Images/MagicBall");
  QDir().mkpath(appPath + "Sounds/MagicBall");
  QImage strip(30, 120, QImage::Format_RGB32);
  strip.fill(Qt::red);
  for (int y = 90; y < 120; ++y)
    for (int x = 0; x < 30; ++x) strip.setPixel(x, y, (x - 15) * (x - 15) + (y - 105) * (y - 105) < 100 ? 0 : 0xFFFFFF);
  ASSERT_TRUE(strip.save(appPath + "Images/MagicBall/Beany.bmp", "BMP"));
  QFile::copy(appPath + "Images/MagicBall/Beany.bmp", appPath + "Images/MagicBall/ball.bmp.old");
  QFile(appPath + "Sounds/MagicBall/boing.wav").open(QIODevice::WriteOnly);

  BallProps& w = Form<BallProps>();
  ASSERT_EQ(w.List2->count(), 2);
  EXPECT_EQ(w.List2->item(0)->text(), "ball.bmp");
  EXPECT_EQ(w.List2->item(1)->text(), "Beany");
  ASSERT_EQ(w.List1->count(), 1);

  // Nothing selected: nothing happens.
  w.SetBallPicture_Click(2);
  w.SetBallSound_Click(2);
  EXPECT_TRUE(BallSoundName[1].isEmpty());

  w.List2->item(1)->setSelected(true);
  w.SetBallPicture_Click(2);
  EXPECT_EQ(main->BallSize(1), QSize(30, 30));  // one band of the strip
  EXPECT_FALSE(main->BallShape(1).isEmpty());
  EXPECT_TRUE(main->BallShape(1).contains(QPoint(15, 15)));
  EXPECT_FALSE(main->BallShape(1).contains(QPoint(1, 1)));
  // The listed name that asks for a missing file leaves the ball as it was.
  w.List2->item(0)->setSelected(true);
  w.List2->item(1)->setSelected(false);
  w.SetBallPicture_Click(2);
  EXPECT_EQ(main->BallSize(1), QSize(30, 30));

  w.List1->item(0)->setSelected(true);
  w.SetBallSound_Click(2);
  EXPECT_EQ(BallSoundName[1], "boing");
}

}  // namespace
