// The start-up sequence: the engine set-up order, the personality memory and
// its fallbacks, missing files, and the main window it leaves.
#include <gmock/gmock.h>

#include "app/SaveSettings.h"
#include "common/ChatEngine.h"
#include "conversation/ChatWindow.h"
#include "conversation/Responders.h"
#include "personality/SavePersonality.h"
#include "scenes/SceneManager.h"
#include "shell/POptions.h"
#include "startup_fixture.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

using StartUpSequence = StartUpTest;

namespace {

void WritePersonality(const QString& name) {
  StartUpTest::WriteData("Personalities\\" + name + ".mem", "I like tea.\r\n\r\n\r\nI love the sea.\r\n\r\n");
  StartUpTest::WriteData("Personalities\\" + name + ".dt2", "%tea{|coffee|\r\n");
  StartUpTest::WriteData("Personalities\\" + name + ".dt3", "tea-coffee 2\r\n");
}

// The calls that are the engine set-up's, without the options window's.
QStringList Without(QStringList calls, const QStringList& drop) {
  calls.removeIf([&](const QString& c) {
    return std::any_of(drop.begin(), drop.end(), [&](const QString& d) { return c.startsWith(d); });
  });
  return calls;
}

}  // namespace

TEST_F(StartUpSequence, SetsUpTheEngineInItsOrderAndSendsOnlyThePassesThatAreOn) {
  WriteData("Data\\Settings.dat",
            "SceneUI=Vexa5-Eiffel\r\nPersonality=Tess\r\nLearning=1\r\nUsersName=Ann\r\nBotsName=Tess\r\n"
            "MinRelevance=15\r\nMatchWordValue=abc\r\nHardMatch=True\r\nRelated=True\r\nEmotionChip=True\r\n"
            "RunNum=3\r\n");
  WriteData("Data\\TrivialWords.dat", "a\r\nthe\r\n");
  WriteData("Data\\TrivialWords2.dat", "very\r\n");
  WriteData("Data\\TrivialWords3.dat", "good\r\n");
  WriteData("Data\\Mobypos.txt", "tea\xd7N\r\n");
  WriteData("Data\\tdat1.dt4", "chip-text\r\n");
  WritePersonality("Tess");

  StartUp();

  // The options window and start-up share the one engine: the window's
  // handlers pass on what start-up sets in it (the question slider at its
  // load and at step 10, the learning box, the names) before the engine's
  // own set-up.
  EXPECT_THAT(
      engine.calls,
      ElementsAre("QuestionFrequencyValue=0", "QuestionFrequencyValue=10", "LearningEnabled=true", "UsersName=Ann",
                  "BotName=Tess", "MinimumRelevance=15", "RelatedWordValue=0",
                  // the MindTweak window's load: its boxes and the relevance slider pass
                  // their values on; the chip file is too short, so its box turns off
                  "HardMatchEnabled=true", "RelatedEnabled=true", "ECEnabled=false", "MinimumRelevance=15",
                  "HardMatchEnabled=true", "RelatedEnabled=true", "LoadZUQSettings", "SetTrivialsLevel1",
                  "SetTrivialsLevel2", "SetTrivialsLevel3", "UsersName=Ann", "BotName=Tess", "LoadMOBYDictionary",
                  "TrivialLevel1Value=5", "TrivialLevel2Value=3", "TrivialLevel3Value=1", "LearningEnabled=true",
                  "RelevanceType=0", "LoadEmotionChip", "LoadWordWeightWords", "LoadMatchWords", "LoadZUQMemory"));
  EXPECT_EQ(engine.settings, ReadData("Data\\Settings.dat"));
  EXPECT_EQ(engine.trivials2, "very\r\n");
  EXPECT_EQ(AllTrivialWords, "a\r\nthe\r\nvery\r\ngood\r\n");
  EXPECT_EQ(engine.emotionChip, "chip-text");  // less its last two characters
  EXPECT_EQ(engine.matchWords, "%tea{|coffee|\r\n");
  EXPECT_EQ(engine.wordWeights, "tea-coffee 2\r\n");
  // Three line ends in a row become two.
  EXPECT_EQ(engine.memory, "I like tea.\r\n\r\nI love the sea.\r\n\r\n");
  EXPECT_EQ(MemoryText, engine.memory);
  for (const auto& r : dialogs.Of("box")) EXPECT_FALSE(r.text.contains("missing")) << r.text.toStdString();
  EXPECT_FALSE(StartingUp);
}

TEST_F(StartUpSequence, WithoutAnyFileTheDefaultsHoldAndAMissingMemoryIsSaidOnce) {
  // Neither the settings file nor the full-screen settings exist.
  BotFontFull = FullScreenFont{};
  FullMenuSize = 0;
  StartUp();

  int told = 0;
  for (const auto& r : dialogs.Of("box")) told += r.text == "Personality file is missing!";
  EXPECT_EQ(told, 1);
  for (const auto& r : dialogs.Of("box")) EXPECT_FALSE(r.text.contains("Settings.dat")) << r.text.toStdString();
  // The skin load puts the default scene in place of one whose file is missing.
  EXPECT_EQ(SceneName, DefaultSceneName);
  EXPECT_EQ(ThinkTime, 5);
  // A missing full-screen settings file changes none of its settings.
  EXPECT_EQ(FullMenuSize, 0);
  EXPECT_FLOAT_EQ(BotFontFull.Size, 0);
  EXPECT_TRUE(MemoryText.isEmpty());
  // No pass switch is on, no chip is loaded, and the memory is empty.
  EXPECT_THAT(Without(engine.calls, {"QuestionFrequencyValue", "LoadZUQSettings", "SetTrivials", "UsersName", "BotName",
                                     "LoadMOBY", "TrivialLevel", "LearningEnabled"}),
              ElementsAre("RelevanceType=0", "LoadMatchWords", "LoadZUQMemory"));  // no ".dt3": no word weights
  EXPECT_EQ(engine.memory, "");
  MainInterface& main = vexa::qt::Form<MainInterface>();
  EXPECT_TRUE(main.isVisible());
  // The conversation starts in the chat window; the main window's own panel
  // stays hidden until that window's close picture attaches it, so there is
  // never a second, empty chat box beside the one that is answered.
  EXPECT_TRUE(vexa::qt::Form<ChatWindow>().isVisible());
  EXPECT_TRUE(main.Picture2->isHidden());
  EXPECT_EQ(main.size(), QSize(700, 528));
  EXPECT_TRUE(main.AppointmentTimer.Enabled());
  EXPECT_EQ(CurrentSpeaker, "Vexa");
  // A settings file that is only missing is made at exit.
  SaveSettings();
  EXPECT_TRUE(ReadData("Data\\Settings.dat").contains("\r\nMessageDelay=5\r\n"));
}

TEST_F(StartUpSequence, ASettingsFileThatCannotBeReadIsSaidAndKeptAtExit) {
  const QString file = AppFile("Data\\Settings.dat");
  QDir().mkpath(QFileInfo(file).path());
  ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), file));  // there, but every read fails
  StartUp();
  int told = 0;
  for (const auto& r : dialogs.Of("box"))
    told += r.text ==
            "The settings file Settings.dat could not be read: this run starts with the default settings, and the "
            "file is kept as it is.";
  EXPECT_EQ(told, 1);
  EXPECT_EQ(ThinkTime, 5);  // the defaults hold
  // The exit does not put the defaults in place of the user's settings.
  SaveSettings();
  EXPECT_TRUE(QFileInfo(file).isSymLink());
}

TEST_F(StartUpSequence, AMemoryFileThatCannotBeReadIsSaidAndNotSavedOverUntilAPersonalityLoads) {
  WriteData("Data\\Settings.dat", "Personality=Tess\r\n");
  WritePersonality("Tess");
  const QString memory = AppFile("Personalities\\Tess.mem");
  ASSERT_TRUE(QFile::remove(memory));
  ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), memory));  // there, but every read fails
  StartUp();
  int told = 0;
  for (const auto& r : dialogs.Of("box"))
    told += r.text ==
            "The personality file Tess.mem could not be read: this run starts with an empty memory, and the file is "
            "kept as it is (what she learns in this run is not saved to it).";
  EXPECT_EQ(told, 1);
  // What she learns in this run, saved by the auto-save or the exit, does
  // not take the place of the memory that could not be read.
  MemoryText = QStringLiteral("Learnt this run.\r\n\r\n");
  SavePersonality();
  EXPECT_TRUE(QFileInfo(memory).isSymLink());
  // Once the personality is read whole again, its saves go on as before.
  ASSERT_TRUE(QFile::remove(memory));
  WriteData("Personalities\\Tess.mem", "I like tea.\r\n\r\n");
  QString text = ReadData("Personalities\\Tess.mem");
  ASSERT_TRUE(LoadPersonalityFiles(text));
  MemoryText += QStringLiteral("I learnt more.\r\n\r\n");
  SavePersonality();
  EXPECT_EQ(ReadData("Personalities\\Tess.mem"), "I like tea.\r\n\r\nI learnt more.\r\n\r\n\r\n");
}

TEST_F(StartUpSequence, AMemoryFoundOnlyAtTheDriveRootIsLoaded) {
  WriteData("Data\\Settings.dat", "Personality=Old\r\n");
  WriteData("C:\\Old.mem", "From the root.\r\n\r\n");
  StartUp();
  EXPECT_EQ(PersonalityFileText, "From the root.\r\n\r\n");
  EXPECT_EQ(engine.memory, "From the root.\r\n\r\n");
}

TEST_F(StartUpSequence, AnAssociatedSceneKeepsThePersonalityOfTheSettings) {
  WriteData("Data\\Settings.dat", "SceneUI=Beach\r\nPersonality=Tess\r\n");
  WriteData("Scenes\\Beach.scn", "Associated=Sandy;\r\n");
  WritePersonality("Tess");
  WriteData("Personalities\\Sandy.mem", "I love sand.\r\n\r\n");
  StartUp();
  // The scene loads its own personality, once.
  EXPECT_TRUE(SceneAssociated);
  EXPECT_EQ(PersonalityName, "Sandy");
  EXPECT_EQ(engine.calls.count("LoadZUQMemory"), 1);
  EXPECT_EQ(engine.memory, "I love sand.\r\n\r\n");
  for (const auto& r : dialogs.Of("box")) EXPECT_NE(r.text, "Personality file is missing!");
}

TEST_F(StartUpSequence, SizesTheMainWindowAndTakesTalkativeModeAndTheFonts) {
  WriteData("Data\\Settings.dat",
            "SceneSize=800\r\nTalkative=True\r\nUserFont=DejaVu Sans\r\nUserFontSize=36\r\nVexaFontBold=True\r\n"
            "VexaFontColor=255\r\n");
  // The only skin, with the title buttons and the console where the designed
  // skin has them, and a console picture of its own as every shipped skin has.
  WriteData("Skins\\Venus.skn",
            "Skin=Venus\r\nMainWindowMenuX=690\r\nMainWindowMenuY=10\r\nMainWindowMinimizeButtonX=720\r\n"
            "MainWindowMinimizeButtonY=10\r\nMainWindowExitButtonX=750\r\nMainWindowExitButtonY=10\r\n"
            "ConsoleBorderImage=Console.png\r\nConsoleBorderX=150\r\nConsoleBorderY=440\r\nConsoleBorderWidth="
            "500\r\nConsoleBorderHeight=136\r\n");
  DefaultSkinName = QStringLiteral("Venus");
  StartUp();
  MainInterface& main = vexa::qt::Form<MainInterface>();
  EXPECT_EQ(main.size(), QSize(800, 604));
  EXPECT_EQ(main.MainPic->x(), 53);
  // The skin's title buttons and chat panel stay inside the narrower window.
  for (QWidget* w : std::initializer_list<QWidget*>{main.Image1, main.Image2, main.Image3, main.Picture2})
    EXPECT_TRUE(main.rect().contains(w->geometry())) << w->objectName().toStdString();
  EXPECT_EQ(CurrentSpeaker, "User");
  EXPECT_TRUE(main.Timer3.Enabled());
  // A stored input font of 35 or more starts at 9.75.
  ChatWindow& chat = vexa::qt::Form<ChatWindow>();
  EXPECT_DOUBLE_EQ(main.Text2->font().pointSizeF(), 9.75);
  EXPECT_DOUBLE_EQ(chat.BoxFont(ChatWindow::ChatBox::Typed).pointSizeF(), 9.75);
  EXPECT_EQ(chat.BoxFont(ChatWindow::ChatBox::Typed).family(), "DejaVu Sans");
  EXPECT_TRUE(main.Text1->font().bold());
  EXPECT_EQ(chat.BoxPalette(ChatWindow::ChatBox::Reply).color(QPalette::Text), QColor(255, 0, 0));
  // The main window's reply box keeps the stored colour through the skin's
  // console picture, and so the exit saves the colour the user chose.
  EXPECT_EQ(main.Text1->palette().color(QPalette::Text), QColor(255, 0, 0));
  EXPECT_TRUE(SettingsFileText().contains("\r\nVexaFontColor=255\r\n"));
}

TEST_F(StartUpSequence, ReadsTheProgramLaunchList) {
  WriteData("Data\\RunApps.dat", "/usr/bin/gedit^open the editor\r\n/usr/bin/xterm^open a terminal\r\n");
  StartUp();
  ASSERT_EQ(RunAppsCount, 2);
  EXPECT_EQ(RunAppsTable[1].Path, "/usr/bin/xterm");
  EXPECT_EQ(RunAppsTable[1].Phrase, "open a terminal");
}

TEST_F(StartUpSequence, WithoutTheEngineItSaysHowToRegisterItAndGoesOn) {
  SetStartUpEngine(nullptr);
  SetChatEngineUnavailable(true);
  struct Back {
    ~Back() { SetChatEngineUnavailable(false); }
  } back;
  StartUp();
  int told = 0;
  for (const auto& r : dialogs.Of("box"))
    told += r.text.startsWith("The chat engine ZUQAi could not be created") && r.text.contains(" -user ") &&
            r.text.endsWith("/lib/libZUQAi.so");
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(vexa::qt::Form<MainInterface>().isVisible()) << "the program goes on without its engine";
}

TEST_F(StartUpSequence, TheFifthVisibleTickOfTheFocusTimerGreetsANewUser) {
  WriteData("Data\\Settings.dat", "UsersName=User\r\n");
  StartUp();
  MainInterface& main = vexa::qt::Form<MainInterface>();
  clock.Advance(400);
  EXPECT_FALSE(AppReady);
  clock.Advance(100);
  EXPECT_TRUE(AppReady);
  EXPECT_EQ(vexa::qt::Form<ChatWindow>().ReplyText(),
            "This is our first time talking. I am so excited. What is your name?");
  EXPECT_FALSE(main.Timer11.Enabled());
}

TEST(GreetByTimeOfDay, PicksTheLineOfTheTimeWithStrictBounds) {
  UserName = "Ann";
  const struct {
    QTime time;
    const char* line;
  } cases[] = {
      {QTime(7, 0, 30), "Good morning Ann."},
      {QTime(0, 0, 0), "Oh wow Ann. Its exactly midnight!"},
      {QTime(12, 0, 0), "Hello Ann. I can't wait to talk."},
      {QTime(15, 0, 0), "Good afternoon Ann."},
      {QTime(18, 0, 0), "Hello Ann. I can't wait to talk."},
      {QTime(20, 0, 0), "Good evening Ann."},
      {QTime(23, 59, 30), "Hello Ann. I can't wait to talk."},
  };
  for (const auto& c : cases) {
    GreetByTimeOfDay(c.time);
    EXPECT_EQ(PendingReply, c.line) << c.time.toString().toStdString();
  }
}
