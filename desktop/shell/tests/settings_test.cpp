// The settings file: finding values, number forms, the protected chatbot
// key, writing every row in order, and reading back what was written.
#include <QLocale>
#include <QRegularExpression>

#include <gmock/gmock.h>

#include <clocale>

#include "app/SaveSettings.h"
#include "common/SettingsFile.h"
#include "scenes/SceneManager.h"
#include "shell/POptions.h"
#include "startup_fixture.h"
#include "state/WordImagesState.h"

// The optional tells two cases apart: a key with nothing behind it gives an empty text, a key that
// isn't found gives nullopt. Keys are passed with their "=", so the value starts right after the
// match.
TEST(SettingsValues, AreFoundAtTheirFirstOccurrenceInAnyCaseUpToTheLineEnd) {
  struct Case {
    const char* text;
    const char* key;
    std::optional<QString> value;
  } cases[] = {
      {"UsersName=Ann\r\n", "UsersName=", "Ann"},
      {"usersname=Ann\r\n", "UsersName=", "Ann"},
      {"UsersName=\r\n", "UsersName=", ""},
      // Not tied to the start of a line: a value holding a key hides it.
      {"SceneUI=MySkin=Blue\r\nSkin=Venus\r\n", "Skin=", "Blue"},
      {"A=1\r\nUsersName=Ann", "UsersName=", std::nullopt},  // last line without CR LF
      {"A=1\r\n", "UsersName=", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(SettingValue(QString::fromLatin1(c.text), c.key), c.value) << c.text;
  // SettingPresent looks for key and value together, again in any case, so a row with the other
  // value doesn't count.
  EXPECT_TRUE(SettingPresent("x\r\ntalkative=true\r\n", "Talkative=True"));
  EXPECT_FALSE(SettingPresent("Talkative=False\r\n", "Talkative=True"));
}

TEST(SettingsValues, NumbersReadWithEitherSeparatorAndWriteWithAPoint) {
  EXPECT_EQ(SettingShort("12"), 12);
  EXPECT_EQ(SettingShort(" 7 "), 7);
  EXPECT_EQ(SettingShort("2.5"), 2);  // half to even
  // Both ties go to the even neighbour: 2.5 lies between 2 and 3 and gives 2, 3.5 lies between 3
  // and 4 and gives 4. This row also covers the comma.
  EXPECT_EQ(SettingShort("3,5"), 4);
  // 40000 is above 32767, the largest short; the result is no value rather than the wrapped
  // -25536. The same text fits a long.
  EXPECT_EQ(SettingShort("40000"), std::nullopt);
  EXPECT_EQ(SettingLong("40000"), 40000);
  // The whole text has to be a plain number: an exponent, a second point or trailing letters give
  // no value, and "12abc" is not read as 12.
  for (const char* bad : {"", "x", "1e3", "1.2.3", "12abc"}) EXPECT_EQ(SettingShort(bad), std::nullopt) << bad;
  EXPECT_FLOAT_EQ(*SettingSingle("0,25"), 0.25f);
  EXPECT_FLOAT_EQ(*SettingSingle("0.25"), 0.25f);

  // Whatever the locale says, a fraction is written with ".".
  const QLocale before;
  // Qt's default locale and the C library's LC_NUMERIC are separate, and German writes a decimal
  // comma in both. Setting the two covers number code built on either. If the system lacks
  // de_DE.UTF-8, setlocale changes nothing and the Qt half still applies.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  EXPECT_EQ(SettingNumber(0.5), "0.5");
  EXPECT_EQ(SettingNumber(36), "36");
  EXPECT_FLOAT_EQ(*SettingSingle("0.5"), 0.5f);
  // Both settings are process-wide, so they are reset before other tests format numbers.
  std::setlocale(LC_NUMERIC, "C");
  QLocale::setDefault(before);
}

using SettingsFileTest = StartUpTest;

namespace {

// The keys of a settings text, in file order.
QStringList Keys(const QString& text) {
  // Empty parts are skipped, which drops the blank row at the end of the file. A line without "="
  // would give indexOf -1, so left(0) adds an empty key and the comparison with the expected list
  // fails. A value holding another "=" does no harm, as the cut is at the first.
  QStringList keys;
  for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
    keys << line.left(line.indexOf(QLatin1Char('=')) + 1);
  return keys;
}

}  // namespace

// Works in three steps: fill the globals and save, compare the file's keys and some rows, then
// blank several globals and read the text back. Switches are turned on here because some rows are
// written just for a switch that is on.
TEST_F(SettingsFileTest, EveryRowIsWrittenInOrderAndReadsBackTheSame) {
  SceneName = "Vexa5-Eiffel";
  PersonalityName = "Vexa";
  SkinSetting = "Venus";
  LearningOn = 1;
  UserName = "Ann";
  BotsName = "Vexa";
  SecsBtwnComments = 8;
  SceneTriggersOn = true;
  BotVoiceIndex = 2;
  BotVoiceIndex5 = 1;
  BotVoiceVersion = 5;
  ElaborateMode = "R";
  LibidoBehaveOn = EgoBehaveOn = LoveBehaveOn = true;
  IdeaBehaveOn.fill(true);
  EgoLevel = "10";
  // The array counts from 0 and the keys from 1, so element 9 is the row Idea10Text.
  IdeaText[9] = "music";
  MinRelevance = 15;
  QuestionFrequency = 30;
  SceneSoundOn = true;
  // The save writes one more than the count held, so 4 becomes the row RunNum=5.
  RunCount = 4;
  ShowIntro = true;
  HardMatchOn = OnTopicOn = RelatedOn = WordWeightsOn = EmotionChipOn = FotoliaFirst = ISayOn = true;
  ThinkTime = 7;
  ReturnImmediately = WordImagesOn = ZNetOn = InterestOn = true;
  DreamFontName = "Arial";
  DreamFontSize = 36;
  DreamFontColorR = 0.5f;
  DreamBackgroundPath = "/home/ann/sky.jpg";
  AutosaveMinutes = 3;
  NLGChatRandomN = 4;
  // This mode is stored as NLGType=2, and reading 2 back must set this flag and leave
  // NLGChatAlways off.
  NLGChatEveryOther = true;
  NLGScanDepth = 25;
  MainWindowWidthPx = 800;
  // An empty key would write no CB_API_KEY row, and the list of keys below expects one.
  ZezadedorApiKey = "k-123";
  ZezadedorPercent = 60;
  ZezadedorServiceAddress = "https://chat.example";
  FotoliaHost = "https://pictures.example";
  FotoliaPartner = "77";

  SaveSettings();
  const QString text = ReadData("Data\\Settings.dat");
  // CB_API_SITE shows that an empty value alone does not suppress a row. The file closes with one
  // extra CR LF after its last row.
  ASSERT_TRUE(text.endsWith("CB_API_SITE=\r\nFotoliaHost=https://pictures.example\r\nFotoliaPartner=77\r\n\r\n"));

  QStringList expected = {
      "SceneUI=",      "Personality=",      "Skin=",      "Learning=",    "Teaching=",    "UsersName=",
      "BotsName=",     "SecsBtwnComments=", "AutoTrig=",  "VSapi4Voice=", "VSapi5Voice=", "VSapiVers=",
      "USapi4Voice=",  "USapi5Voice=",      "USapiVers=", "Elaborate=",   "Talkative=",   "ChatWithUserVoice=",
      "LibidoBehave=", "EgoBehave=",        "LoveBehave="};
  for (int i = 1; i <= 10; ++i) expected << QStringLiteral("Idea%1Behave=").arg(i);
  expected << "Ego="
           << "Horny="
           << "Love=";
  // The file groups these rows by kind, not by number: Idea1Value to Idea10Value come first, then
  // Idea1Text to Idea10Text, hence separate loops.
  for (int i = 1; i <= 10; ++i) expected << QStringLiteral("Idea%1Value=").arg(i);
  for (int i = 1; i <= 10; ++i) expected << QStringLiteral("Idea%1Text=").arg(i);
  expected << "MinRelevance="
           << "SameWordValue="
           << "MatchWordValue="
           << "QuestFreq=";
  // The empty part yields the bare key, so the order is VexaFont, VexaFontSize, VexaFontBold,
  // VexaFontItalic, VexaFontColor, then the same five for UserFont.
  for (const char* who : {"VexaFont", "UserFont"})
    for (const char* part : {"", "Size", "Bold", "Italic", "Color"}) expected << QStringLiteral("%1%2=").arg(who, part);
  expected << "MasterVolume="
           << "SoundOn="
           << "RunNum="
           << "Intro="
           << "HardMatch="
           << "OnTopic="
           << "Related="
           << "WordWeights="
           << "EmotionChip="
           << "FotoliaFirst="
           << "ISayYouSayOn="
           << "MessageDelay="
           << "ReturnImmediately="
           << "BotFontDreamName="
           << "BotFontDreamSize="
           << "BotFontDreamBold="
           << "BotFontDreamItalic="
           << "BotFontDreamUnderline="
           << "BotFontDreamColorR="
           << "BotFontDreamColorG="
           << "BotFontDreamColorB="
           << "DreamLandImagePath="
           << "SavePersonalityValue="
           << "NLGRandom="
           << "NLGType="
           << "NLGScanDepth="
           << "WordImagesOn="
           << "DoNotShowFullscreenInfo="
           << "SceneSize="
           << "ZNetOn="
           << "InterestOn="
           << "CB_API_KEY="
           << "vexa_cb_perc="
           << "cbtweak1="
           << "cbtweak2="
           << "cbtweak3="
           << "CB_API_HOST="
           << "CB_API_SITE="
           << "FotoliaHost="
           << "FotoliaPartner=";
  // Comparing whole lists catches a row that is missing, added, doubled or moved. A new setting
  // therefore needs its key added above at the place where it is written.
  EXPECT_EQ(Keys(text), expected);
  // The CR LF on both sides makes each match a full row, so RunNum=5 can't be satisfied by
  // RunNum=50.
  for (const char* row : {"\r\nAutoTrig=on\r\n", "\r\nIdea10Behave=True\r\n", "\r\nIdea10Text=music\r\n",
                          "\r\nRunNum=5\r\n", "\r\nIntro=True\r\n", "\r\nBotFontDreamColorR=0.5\r\n",
                          "\r\nNLGType=2\r\n", "\r\nSceneSize=800\r\n", "\r\nElaborate=R\r\n"})
    EXPECT_TRUE(text.contains(QLatin1String(row))) << row;
  // The chatbot key is not stored in clear text.
  EXPECT_FALSE(text.contains("k-123"));

  // A second save writes the same text (the protected key is sealed anew each
  // time); reading it back restores the values.
  SaveSettings();
  // The pattern removes the key's whole row, up to and including its CR LF, from both texts. What
  // is left must be equal, RunNum=5 included, so saving twice does not raise the run number twice.
  const QRegularExpression key(QStringLiteral("CB_API_KEY=[^\r]*\r\n"));
  EXPECT_EQ(QString(ReadData("Data\\Settings.dat")).remove(key), QString(text).remove(key));
  // Blanked so that the checks below can pass only if ApplySettingsKeys brings the values back
  // from the text.
  UserName.clear();
  ZezadedorApiKey.clear();
  ZezadedorServiceAddress.clear();
  FotoliaHost.clear();
  FotoliaPartner.clear();
  DreamFontColorR = 0;
  NLGChatEveryOther = false;
  SceneTriggersOn = false;
  IdeaText[9].clear();
  ApplySettingsKeys(text);
  EXPECT_EQ(UserName, "Ann");
  // The file holds the key in protected form, so getting the typed text back shows that reading
  // undoes the protection.
  EXPECT_EQ(ZezadedorApiKey, "k-123");
  EXPECT_EQ(ZezadedorServiceAddress, "https://chat.example");
  ZezadedorServiceAddress.clear();
  // The picture service's host and partner outlive the run.
  EXPECT_EQ(FotoliaHost, "https://pictures.example");
  EXPECT_EQ(FotoliaPartner, "77");
  // Replaces the test's own host and partner, so that they don't stay in the globals after it.
  FotoliaHost = QStringLiteral("https://www.fotolia.com");
  FotoliaPartner = QStringLiteral("201404");
  EXPECT_FLOAT_EQ(DreamFontColorR, 0.5f);
  EXPECT_TRUE(NLGChatEveryOther);
  EXPECT_FALSE(NLGChatAlways);
  EXPECT_TRUE(SceneTriggersOn);
  EXPECT_EQ(IdeaText[9], "music");
  EXPECT_EQ(ElaborateMode, "R");
  EXPECT_EQ(MainWindowWidthPx, 800);
}

// Covers the two ways the file shows a switch that is off: the rows in the loop are left out
// altogether, while Talkative is written with False.
TEST_F(SettingsFileTest, SwitchesThatAreOffAndAnEmptyKeyWriteNoLine) {
  SaveSettings();
  const QString text = ReadData("Data\\Settings.dat");
  for (const char* absent : {"LibidoBehave=", "Idea1Behave=", "HardMatch=", "EmotionChip=", "ISayYouSayOn=",
                             "WordImagesOn=", "ZNetOn=", "CB_API_KEY="})
    EXPECT_FALSE(text.contains(QLatin1String(absent))) << absent;
  EXPECT_TRUE(text.contains("\r\nTalkative=False\r\n"));
  EXPECT_TRUE(text.contains("\r\nRunNum=1\r\n"));  // no run number known yet
}

// The keys only the engine reads, which no window sets (the memory
// priority that lets what the user said come first among them), outlive a
// save: each line once, and the next start hands it to the engine again.
TEST_F(SettingsFileTest, TheEnginesOwnKeysOutliveASaveAndTheNextStart) {
  // The rows are written between UsersName and RunNum, so each has a CR LF before and after it, as
  // the searches below require.
  const QStringList rows = {"MemoryPriority=long", "MinimumRel=12", "SameWord=40", "RelatedWord=25", "Independence=3"};
  WriteData("Data\\Settings.dat", "UsersName=Ann\r\n" + rows.join("\r\n") + "\r\nRunNum=2\r\n");
  // The first pass starts from the file written above, the second from the file the program saved
  // itself. A row lost or doubled by the save shows up in the next pass at the latest.
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    StartUp();
    // Holds the text the recorder last received through LoadZUQSettings.
    EXPECT_TRUE(engine.settings.contains("\r\nMemoryPriority=long\r\n"));
    SaveSettings();
    const QString saved = ReadData("Data\\Settings.dat");
    for (const QString& row : rows) {
      EXPECT_TRUE(saved.contains("\r\n" + row + "\r\n")) << row.toStdString();
      // The key is counted with its "=", so "SameWord=" is not found inside the program's own row
      // "SameWordValue=".
      EXPECT_EQ(saved.count(row.left(row.indexOf('=') + 1)), 1) << row.toStdString();
    }
  }
}

// A key that cannot be protected is never written in clear text; the
// value the file held stays, so no key is lost, and the user is told once
// however often the exit saves.
TEST_F(SettingsFileTest, AChatbotKeyThatCannotBeProtectedKeepsTheStoredOneAndIsToldOnce) {
  const QByteArray keyFileBefore = qgetenv("VEXA_USERKEY_FILE");
  QFile blocker(appPath + "Data/blocker");  // a key file under a plain file can never be made
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // Data/blocker is a file where the path needs a folder, so creating the key file fails whatever
  // rights the test runs with.
  qputenv("VEXA_USERKEY_FILE", (appPath + "Data/blocker/userkey").toLocal8Bit());
  const struct {
    const char* settingsAtStart;
    const char* row;  // the key's row as saved; "" for none
    const char* told;
  } cases[] = {
      {"UsersName=Ann\r\nCB_API_KEY=sealed-at-start\r\n", "\r\nCB_API_KEY=sealed-at-start\r\n",
       "The chatbot's API key could not be protected, so it was not saved: the key saved before is kept."},
      {"UsersName=Ann\r\n", "",
       "The chatbot's API key could not be protected, so it was not saved: enter it again at the next start."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settingsAtStart);
    // The stored key comes from this text, not from the file on disk: when the second case starts,
    // the file still holds the first case's sealed row, yet no CB_API_KEY row may be saved.
    SettingsText = c.settingsAtStart;
    // The flag is what limits the message to one. Without this reset the second case would show no
    // box.
    ApiKeyUnprotectedTold = false;
    ZezadedorApiKey = "k-typed-now";
    dialogs.requests.clear();
    // Three saves in a row must add up to a single box.
    for (int exitSave = 0; exitSave < 3; ++exitSave) SaveSettings();
    const QString text = ReadData("Data\\Settings.dat");
    EXPECT_FALSE(text.contains("k-typed-now"));
    if (*c.row)
      EXPECT_TRUE(text.contains(QLatin1String(c.row)));
    else
      EXPECT_FALSE(text.contains("CB_API_KEY="));
    // An assertion that stops the test here, since the next line reads the first box.
    ASSERT_EQ(dialogs.Of("box").size(), 1u);
    EXPECT_EQ(dialogs.Of("box")[0].text, c.told);
  }
  ApiKeyUnprotectedTold = false;
  qputenv("VEXA_USERKEY_FILE", keyFileBefore);
}

// A value that isn't in the protected form is taken over as it stands.
TEST_F(SettingsFileTest, AClearTextChatbotKeyIsAccepted) {
  ApplySettingsKeys("CB_API_KEY=plain-key\r\n");
  EXPECT_EQ(ZezadedorApiKey, "plain-key");
}

// SaveSettings also asks the engine for its raw replies and writes them to a second file. The text
// already ends in CR LF, so the added one leaves a blank line at the end.
TEST_F(SettingsFileTest, TheEnginesRawRepliesAreSavedWithOneMoreLineEnd) {
  engine.lastRawOut = "Hi there.\r\nI like tea.\r\n";
  SaveSettings();
  EXPECT_EQ(ReadData("Data\\LastRawOutMsgs.dat"), "Hi there.\r\nI like tea.\r\n\r\n");
}

TEST_F(SettingsFileTest, KeysApplyWithTheirDefaultsAndSpecialRows) {
  POptions& options = vexa::qt::Form<POptions>();
  // A known position, so that the check further down can tell whether QuestFreq moved the slider.
  options.ucSlider4->setValue(10);
  ApplySettingsKeys(
      "talkative=true\r\nAutoTrig=on\r\nAutoTrig=off\r\nNLGRandom=0\r\nLearning=0\r\nElaborate=x\r\n"
      "QuestFreq=150\r\nSceneSize=abc\r\nTeaching=False\r\nSoundOn=True\r\n");
  EXPECT_TRUE(AutoChatOn);
  EXPECT_EQ(CurrentSpeaker, "User");
  // Both AutoTrig rows are in the text, and off wins although on comes first. This differs from
  // the first-occurrence rule of SettingValue.
  EXPECT_FALSE(SceneTriggersOn);
  // The scene window's Trig and Sound switches show the settings.
  EXPECT_FALSE(vexa::qt::Form<SceneManager>().ShownTriggersOn());
  EXPECT_TRUE(vexa::qt::Form<SceneManager>().ShownSoundOn());
  // A count of 0 is not taken over; 5 is used in its place.
  EXPECT_EQ(NLGChatRandomN, 5);
  // With no NLGType row in the text, this is the mode in force.
  EXPECT_TRUE(NLGChatAlways);
  EXPECT_EQ(LearningOn, 0);
  EXPECT_FALSE(options.Check4->isChecked());
  // A letter that isn't known falls back to "1", and the matching option button follows.
  EXPECT_EQ(ElaborateMode, "1");
  EXPECT_TRUE(options.Option1->isChecked());
  EXPECT_EQ(QuestionFrequency, 150);
  // The setting takes 150 while the slider stays at 10, so the two can differ after reading.
  EXPECT_EQ(options.ucSlider4->value(), 10);
  EXPECT_FALSE(TeachingOn);
  // Absent or unreadable keys leave the defaults.
  EXPECT_EQ(SceneName, "Vexa-Universe");
  // SceneSize=abc can't be read as a number, so the width is the default, just as for an absent
  // row.
  EXPECT_EQ(MainWindowWidthPx, 700);
  EXPECT_EQ(ThinkTime, 5);
  EXPECT_EQ(AutosaveMinutes, 2);
  EXPECT_EQ(NLGScanDepth, 25);
  EXPECT_EQ(ZezadedorTweak2, 50);
  EXPECT_EQ(DreamFontName, "Arial");
  EXPECT_FLOAT_EQ(DreamFontSize, 36);
  EXPECT_TRUE(DreamBackgroundPath.endsWith("\\3DMedia\\Textures\\VexaLand\\DreamBackground7.jpg"));

  // A second text applied over the first has to turn the switch and its check box on again and
  // move the mode from one flag to another, with the other two off.
  ApplySettingsKeys("Learning=1\r\nElaborate=R\r\nNLGType=3\r\n");
  EXPECT_EQ(LearningOn, 1);
  EXPECT_TRUE(options.Check4->isChecked());
  EXPECT_EQ(ElaborateMode, "R");
  EXPECT_TRUE(NLGChatRandom);
  EXPECT_FALSE(NLGChatAlways || NLGChatEveryOther);
}
