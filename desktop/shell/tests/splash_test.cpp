// The start window and the intro: picture sets from the registry, the run
// number, the start click through the intro into start-up, and the exit.
#include <QMouseEvent>

#include <gmock/gmock.h>

#include "app/Intro.h"
#include "startup_fixture.h"

using vexa::qt::Form;
using vexa::qt::FormRegistry;
using vexa::registry::Root;

// Adds the shipped pictures to the start-up fixture, since the start window is drawn from them.
class SplashTest : public StartUpTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, because the pictures are copied into the data folder it
    // prepares.
    StartUpTest::SetUp();
    ProvisionPictures();
    // Each test starts without a settings file, whether or not the shipped tree brought one, and
    // writes its own where it needs it.
    QFile::remove(AppFile("Data\\Settings.dat"));
  }
  static void SetSplashValue(const char* value) {
    vexa::registry::WriteString(Root::LocalMachine, kSplashRegistryKey, "Splash", value);
  }
};

TEST_F(SplashTest, TheRegistryValueChoosesThePictureSet) {
  // Pointers to members let one loop compare different pictures. A missing value and an empty one
  // both give the default set, Picture3 with hover image Picture5. Hover images are shared between
  // sets: "5" also uses Picture5, and "3" and "6" both use Picture6.
  const struct {
    const char* value;  // nullptr: no value at all
    QImage Splash::*background;
    QImage Splash::*hover;
  } cases[] = {
      {nullptr, &Splash::Picture3, &Splash::Picture5}, {"", &Splash::Picture3, &Splash::Picture5},
      {"1", &Splash::Picture2, &Splash::Picture7},     {"3", &Splash::Picture4, &Splash::Picture6},
      {"5", &Splash::Picture9, &Splash::Picture5},     {"6", &Splash::Picture10, &Splash::Picture6},
  };
  for (const auto& c : cases) {
    if (c.value)
      SetSplashValue(c.value);
    else
      vexa::registry::DeleteValue(Root::LocalMachine, kSplashRegistryKey, "Splash");
    // The window is built after the registry is changed, because the set is already chosen once
    // construction ends.
    Splash s;
    // Without this check, two pictures that both failed to load would compare equal and the next
    // line would pass for nothing.
    EXPECT_FALSE((s.*c.background).isNull());
    EXPECT_EQ(s.Background(), s.*c.background) << (c.value ? c.value : "none");
    EXPECT_EQ(s.Picture1, s.*c.hover) << (c.value ? c.value : "none");
    EXPECT_TRUE(s.StartPictureShown());
  }
  // The registry still holds "6" from the last case, so this window starts with Picture10, and the
  // refused "7" must leave it there.
  Splash s;
  EXPECT_FALSE(s.ApplyPictureSet("7"));  // any other value keeps the pictures
  EXPECT_EQ(s.Background(), s.Picture10);
}

TEST_F(SplashTest, APictureSetButtonAppliesAndStoresItsSet) {
  Splash s;
  s.Image5_Click();
  EXPECT_EQ(s.Background(), s.Picture4);
  EXPECT_EQ(ReadRegistryText(Root::LocalMachine, kSplashRegistryKey, "Splash"), "3");
}

TEST_F(SplashTest, LoadSetsTheDataFolderAndReadsTheRunNumber) {
  // The key is found on a later line and in any letter case, as "runnum=3" gives 3. A last line
  // without a line end gives 0 instead of 12, and a file without the key, or no file, leaves the
  // number unset.
  const struct {
    const char* settings;  // nullptr: no file
    std::optional<short> run;
  } cases[] = {{"RunNum=12\r\n", 12},
               {"Intro=True\r\nrunnum=3\r\n", 3},
               {"A=1\r\nRunNum=12", 0},
               {"A=1\r\n", std::nullopt},
               {nullptr, std::nullopt}};
  for (const auto& c : cases) {
    if (c.settings)
      WriteData("Data\\Settings.dat", c.settings);
    else
      QFile::remove(AppFile("Data\\Settings.dat"));
    // RunCount is a global. Without the reset, the cases that expect no value would see the number
    // of the case before.
    RunCount.reset();
    Splash s;
    EXPECT_EQ(RunCount, c.run) << (c.settings ? c.settings : "no file");
  }
  EXPECT_EQ(AppPath, appPath);
  EXPECT_EQ(DefaultSceneName, "Vexa5-Eiffel");
  EXPECT_EQ(DefaultSkinName, "Venus");
  EXPECT_EQ(PlayerSizeStep, 2);
  EXPECT_TRUE(StartingUp);
}

TEST_F(SplashTest, TheStartClickGoesThroughTheIntroOnlyWhenItIsOn) {
  WriteData("Data\\Settings.dat", "intro=true\r\n");
  WriteData("Data\\Intro.dat", "Welcome!\r\nClick to go on.");
  // Uses the registered form, not a local window, so that the start click and the checks below
  // share the same instances.
  Splash& s = Form<Splash>();
  s.Image1_Click();
  Intro& intro = Form<Intro>();
  EXPECT_TRUE(intro.isVisible());
  EXPECT_FALSE(s.isVisible());
  // Start-up has not run yet: the main window is created only after the click on the intro.
  EXPECT_FALSE(FormRegistry::IsLoaded<MainInterface>());
  EXPECT_EQ(intro.IntroText(), "Welcome!\nClick to go on.");

  // Ticking the box keeps the intro from the next start.
  intro.SetDoNotShowAgain(true);
  EXPECT_FALSE(ShowIntro);
  intro.Image1_Click();
  EXPECT_FALSE(intro.isVisible());
  EXPECT_TRUE(Form<MainInterface>().isVisible());
  EXPECT_TRUE(engine.calls.contains("LoadZUQSettings"));
}

TEST_F(SplashTest, BothIntroFormsOrNoSettingsFileGoStraightIntoStartUp) {
  // A file with both the True and the False line counts as intro off, the same as no file at all.
  for (const char* settings : {"Intro=True\r\nIntro=False\r\n", static_cast<const char*>(nullptr)}) {
    if (settings)
      WriteData("Data\\Settings.dat", settings);
    else
      QFile::remove(AppFile("Data\\Settings.dat"));
    // Cleared for each pass because it is a global that another test may have left on.
    ShowIntro = false;
    engine.calls.clear();
    Splash s;
    s.Image1_Click();
    EXPECT_FALSE(FormRegistry::IsLoaded<Intro>());
    EXPECT_TRUE(Form<MainInterface>().isVisible());
    EXPECT_FALSE(s.isVisible());
    EXPECT_TRUE(engine.calls.contains("LoadZUQSettings"));
    // A second click while the first has run starts nothing again.
    const qsizetype calls = engine.calls.size();
    s.Image1_Click();
    EXPECT_EQ(engine.calls.size(), calls);
    // Deletes the windows of this pass, so that the next one again proves that the click itself
    // creates the main window and no intro.
    for (QWidget* w : FormRegistry::Loaded()) delete w;
  }
}

TEST_F(SplashTest, TheExitPictureEndsTheProgramWithoutWritingAnything) {
  Splash s;
  s.Image2_Click();
  EXPECT_EQ(programEnds, 1);
  EXPECT_FALSE(DataExists("Data\\Settings.dat"));
  EXPECT_FALSE(DataExists("Data\\LastRawOutMsgs.dat"));
}

// The fixture's clock is moved by hand, so no real time passes. Leaving the picture starts the
// timer; the image is still shown after 100 ms and gone after 200 ms, when the timer stops as
// well.
TEST_F(SplashTest, TheHoverImageGoesAboutTwoTicksAfterTheMouseLeaves) {
  Splash s;
  s.Image1_MouseMove();
  ASSERT_TRUE(s.HoverImageShown());
  s.Form_MouseMove();
  EXPECT_TRUE(s.HoverTicking());
  clock.Advance(100);
  EXPECT_TRUE(s.HoverImageShown());
  clock.Advance(100);
  EXPECT_FALSE(s.HoverImageShown());
  EXPECT_FALSE(s.HoverTicking());
  EXPECT_FALSE(s.Image1Over);
  s.Form_MouseMove();  // elsewhere again: no image, no timer
  EXPECT_FALSE(s.HoverImageShown());
  EXPECT_FALSE(s.HoverTicking());
}

// Closing the window directly skips Image1_Click, the way on into start-up, so the program ends
// instead of running on with no window.
TEST_F(SplashTest, ClosingTheIntroAnyOtherWayEndsTheProgram) {
  Intro& intro = Form<Intro>();
  intro.show();
  intro.close();
  EXPECT_EQ(programEnds, 1);
}
