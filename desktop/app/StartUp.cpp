#include "app/StartUp.h"

#include "activities/ActivitySettings.h"
#include "activities/Calendar.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>

#include "common/ChatEngine.h"
#include "common/EngineText.h"
#include "common/SettingsFile.h"
#include "common/ShapedForm.h"
#include "common/Tolerant.h"
#include "common/helpers.h"
#include "common/shellhelpers.h"
#include "conversation/ChatWindow.h"
#include "conversation/FirstGreeting.h"
#include "conversation/ISay.h"
#include "conversation/LoadRunApps.h"
#include "conversation/Spellchecker.h"
#include "head3d/FullScreenSettings.h"
#include "personality/LoadPersonality.h"
#include "personality/MindEd.h"
#include "personality/PersonalityFiles.h"
#include "personality/ZNet.h"
#include "pictures/BallProps.h"
#include "pictures/ImageEd.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "qt/sound.h"
#include "scenes/LoadScene.h"
#include "scenes/SceneManager.h"
#include "shell/MainInterface.h"
#include "shell/POptions.h"
#include "skins/SkinLayout.h"
#include "skins/SkinLoader.h"
#include "state/AnimationState.h"
#include "state/ConversationState.h"
#include "state/MagicBallState.h"
#include "state/PersonalityState.h"
#include "state/SettingsState.h"
#include "state/SpeechState.h"
#include "state/View3DState.h"
#include "state/WordImagesState.h"
#include "zuqai.h"

using vexa::qt::Form;

namespace {

// --- Reading values ---------------------------------------------------------

void ReadText(const QString& s, const char* key, QString& global) {
  if (auto v = SettingValue(s, QLatin1String(key))) global = *v;
}

void ReadShort(const QString& s, const char* key, short& global) {
  if (auto v = SettingValue(s, QLatin1String(key)))
    if (auto n = SettingShort(*v)) global = *n;
}

void ReadLong(const QString& s, const char* key, int& global) {
  if (auto v = SettingValue(s, QLatin1String(key)))
    if (auto n = SettingLong(*v)) global = *n;
}

void ReadSingle(const QString& s, const char* key, float& global) {
  if (auto v = SettingValue(s, QLatin1String(key)))
    if (auto n = SettingSingle(*v)) global = *n;
}

bool On(const QString& s, const char* keyAndTrue) { return SettingPresent(s, QLatin1String(keyAndTrue)); }

// A truth value as the settings file writes it ("True" or "False").
std::optional<bool> Truth(const QString& value) {
  const QString v = value.trimmed();
  if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
  if (v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
  if (auto n = SettingDouble(v)) return *n != 0;
  return std::nullopt;
}

// --- Fonts of the chat boxes ------------------------------------------------

using ChatBox = MainInterface::ChatBox;

// A box of the panel or of the chat window, by its window and its place.
template <class Window, class Change>
void SetFontProperty(Window& window, ChatBox box, const Change& change) {
  QFont font = window.BoxFont(box);
  change(font);
  window.SetBoxFont(box, font);
}

template <class Window>
void SetTextColor(Window& window, ChatBox box, int number) {
  QPalette p = window.BoxPalette(box);
  p.setColor(QPalette::Text, KeyColor(number));  // the same colour number as the window designs
  window.SetBoxPalette(box, p);
}

// "VexaFont" rows on the reply boxes, "UserFont" rows on the input boxes.
void ApplyFontRows(const QString& s, const QString& prefix, MainInterface& main, ChatWindow& chat, ChatBox box,
                   bool smallScreenRule) {
  const auto EachBox = [&](const auto& f) {
    f(main);
    f(chat);
  };
  const auto value = [&](const char* suffix) { return SettingValue(s, prefix + QLatin1String(suffix)); };
  if (auto v = value("=")) EachBox([&](auto& w) { SetFontProperty(w, box, [&](QFont& f) { f.setFamily(*v); }); });
  if (auto v = value("Size=")) {
    if (auto size = SettingDouble(*v); size && *size > 0)
      EachBox([&](auto& w) { SetFontProperty(w, box, [&](QFont& f) { f.setPointSizeF(*size); }); });
    if (smallScreenRule) {
      const QScreen* screen = QGuiApplication::primaryScreen();
      if (screen && screen->geometry().height() < 800) SetFontProperty(main, box, [](QFont& f) { f.setPointSizeF(9); });
    }
  }
  const auto flag = [&](const char* suffix, void (QFont::*set)(bool)) {
    if (auto v = value(suffix))
      if (auto on = Truth(*v)) EachBox([&](auto& w) { SetFontProperty(w, box, [&](QFont& f) { (f.*set)(*on); }); });
  };
  const auto color = [&] {
    if (auto v = value("Color="))
      if (auto n = SettingLong(*v)) EachBox([&](auto& w) { SetTextColor(w, box, *n); });
  };
  if (prefix == QLatin1String("VexaFont")) {
    flag("Bold=", &QFont::setBold);
    flag("Italic=", &QFont::setItalic);
    color();
  } else {
    color();
    flag("Bold=", &QFont::setBold);
    flag("Italic=", &QFont::setItalic);
  }
}

// --- The steps ----------------------------------------------------------------

void SetDefaults() {
  SceneName = QStringLiteral("Vexa-Universe");
  ThinkTime = 5;
  DreamFontName = QStringLiteral("Arial");
  DreamFontSize = 36;
  DreamFontColorR = DreamFontColorG = DreamFontColorB = 1;
  DreamBackgroundPath = AppPathOrDefault() + "\\3DMedia\\Textures\\VexaLand\\DreamBackground7.jpg";
  AutosaveMinutes = 2;
  MainWindowWidthPx = 700;
  NLGChatRandomN = 5;
  NLGScanDepth = 25;
  ZezadedorPercent = ZezadedorTweak1 = ZezadedorTweak2 = ZezadedorTweak3 = 50;
}

// The emotion and idea keys, the switches of the conversation and the
// options window's values.
void ApplyConversationKeys(const QString& s) {
  POptions& options = Form<POptions>();
  if (auto v = SettingValue(s, QStringLiteral("Learning="))) {
    const std::optional<short> n = SettingShort(*v);
    if (n) LearningOn = *n;
    if (n && *n == 1) options.ShowLearningOn();
  }
  if (On(s, "Teaching=True")) options.ShowTeachingOn();
  if (auto v = SettingValue(s, QStringLiteral("UsersName="))) {
    UserName = *v;
    options.ShowUserName(*v);
  }
  if (auto v = SettingValue(s, QStringLiteral("BotsName="))) {
    BotsName = *v;
    options.ShowCompanionName(*v);
  }
  if (auto v = SettingValue(s, QStringLiteral("SecsBtwnComments="))) {
    if (auto n = SettingShort(*v)) SecsBtwnComments = *n;
    options.ShowCommentPause(*v);
  }
  // The scene window's trigger box: the off form is applied second.
  if (On(s, "AutoTrig=on")) {
    SceneTriggersOn = true;
    Form<SceneManager>().ShowTriggersOn(true);
  }
  if (On(s, "AutoTrig=off")) {
    SceneTriggersOn = false;
    Form<SceneManager>().ShowTriggersOn(false);
  }
  ReadShort(s, "VSapi4Voice=", BotVoiceIndex);
  ReadShort(s, "VSapi5Voice=", BotVoiceIndex5);
  ReadShort(s, "VSapiVers=", BotVoiceVersion);
  ReadShort(s, "USapi4Voice=", UserVoiceIndex);
  ReadShort(s, "USapi5Voice=", UserVoiceIndex5);
  ReadShort(s, "USapiVers=", UserVoiceVersion);
  if (auto v = SettingValue(s, QStringLiteral("Elaborate="))) {
    const std::optional<double> n = SettingDouble(*v);
    QChar mode = QLatin1Char('1');
    if (n && *n == 2)
      mode = QLatin1Char('2');
    else if (!n && *v == QLatin1String("R"))
      mode = QLatin1Char('R');
    options.ShowElaborateMode(mode);
    // A box already showing the value raises no click: the mode follows it.
    ElaborateMode = QString(mode);
  }
  SpeakUserOn = On(s, "ChatWithUserVoice=True");
  if (SpeakUserOn) options.ShowSpeakUserOn();
  if (On(s, "Talkative=True")) {
    AutoChatOn = true;
    CurrentSpeaker = QStringLiteral("User");
    Form<MainInterface>().SetTalkativeTicking(true);
    options.ShowTalkativeOn();
  }
  if (On(s, "LibidoBehave=True")) LibidoBehaveOn = true;
  if (On(s, "EgoBehave=True")) EgoBehaveOn = true;
  if (On(s, "LoveBehave=True")) LoveBehaveOn = true;
  for (int i = 0; i < 10; ++i)
    if (SettingPresent(s, QStringLiteral("Idea%1Behave=True").arg(i + 1))) IdeaBehaveOn[i] = true;
}

void ApplyRelevanceKeys(const QString& s) {
  IZUQAiEngine* engine = StartUpEngine();
  const auto relevance = [&](const char* key, short& global, HRESULT (IZUQAiEngine::*put)(DOUBLE)) {
    if (auto v = SettingValue(s, QLatin1String(key))) {
      global = SettingShort(*v).value_or(0);
      if (engine) (engine->*put)(global);
    }
  };
  relevance("MinRelevance=", MinRelevance, &IZUQAiEngine::put_MinimumRelevance);
  relevance("SameWordValue=", SameWordLevel, &IZUQAiEngine::put_SameWordValue);
  relevance("MatchWordValue=", RelatedWordLevel, &IZUQAiEngine::put_RelatedWordValue);
}

void ApplyAwarenessKeys(const QString& s) {
  if (auto v = SettingValue(s, QStringLiteral("QuestFreq="))) {
    if (auto n = SettingLong(*v)) {
      QuestionFrequency = *n;
      if (*n <= 99) Form<POptions>().ShowQuestionFrequency(*n);
    }
  }
  ReadText(s, "Ego=", EgoLevel);
  ReadText(s, "Horny=", LibidoLevel);
  ReadText(s, "Love=", LoveLevel);
  for (int i = 0; i < 10; ++i)
    if (auto v = SettingValue(s, QStringLiteral("Idea%1Text=").arg(i + 1))) IdeaText[i] = *v;
  for (int i = 0; i < 10; ++i)
    if (auto v = SettingValue(s, QStringLiteral("Idea%1Value=").arg(i + 1))) IdeaLevel[i] = *v;
}

void ApplyMindKeys(const QString& s) {
  if (On(s, "FotoliaFirst=True")) FotoliaFirst = true;
  if (On(s, "ISayYouSayOn=True")) {
    ISayOn = true;
    Form<ISay>().ShowISayOn();
  }
  ReadShort(s, "MessageDelay=", ThinkTime);
  ReturnImmediately = On(s, "ReturnImmediately=True");
  ZNetOn = On(s, "ZNetOn=True");
  InterestOn = On(s, "InterestOn=True");
  HardMatchOn = On(s, "HardMatch=True");
  OnTopicOn = On(s, "OnTopic=True");
  RelatedOn = On(s, "Related=True");
  WordWeightsOn = On(s, "WordWeights=True");
  EmotionChipOn = On(s, "EmotionChip=True");
  // The MindTweak boxes follow the switches; the first creates the window,
  // and a box whose state changes runs its handler.
  Form<MindEd>().ShowPasses(ZNetOn, InterestOn, HardMatchOn, OnTopicOn, RelatedOn, WordWeightsOn, EmotionChipOn);
  // The engine hears only of the passes that are on.
  if (IZUQAiEngine* engine = StartUpEngine()) {
    if (HardMatchOn) engine->put_HardMatchEnabled(VARIANT_TRUE);
    if (OnTopicOn) engine->put_OnTopicEnabled(VARIANT_TRUE);
    if (RelatedOn) engine->put_RelatedEnabled(VARIANT_TRUE);
    if (WordWeightsOn) engine->put_WordWeighsEnabled(VARIANT_TRUE);
    if (EmotionChipOn) engine->put_ECEnabled(VARIANT_TRUE);
  }
}

void ApplyDreamAndLaterKeys(const QString& s) {
  ReadText(s, "BotFontDreamName=", DreamFontName);
  ReadSingle(s, "BotFontDreamSize=", DreamFontSize);
  DreamFontBold = On(s, "BotFontDreamBold=True");
  WordImagesOn = On(s, "WordImagesOn=True");
  // The editor loads hidden and reads the keyword list for the matchers.
  if (WordImagesOn) Tolerant([] { Form<ImageEd>().ShowWordPicturesOn(); });
  DreamFontItalic = On(s, "BotFontDreamItalic=True");
  DreamFontUnderline = On(s, "BotFontDreamUnderline=True");
  ReadSingle(s, "BotFontDreamColorR=", DreamFontColorR);
  ReadSingle(s, "BotFontDreamColorG=", DreamFontColorG);
  ReadSingle(s, "BotFontDreamColorB=", DreamFontColorB);
  ReadText(s, "DreamLandImagePath=", DreamBackgroundPath);
  ReadShort(s, "SavePersonalityValue=", AutosaveMinutes);
  ReadLong(s, "SceneSize=", MainWindowWidthPx);
  ReadLong(s, "NLGRandom=", NLGChatRandomN);
  if (NLGChatRandomN == 0) NLGChatRandomN = 5;
  int nlgType = 1;
  ReadLong(s, "NLGType=", nlgType);
  NLGChatAlways = nlgType != 2 && nlgType != 3;
  NLGChatEveryOther = nlgType == 2;
  NLGChatRandom = nlgType == 3;
  ReadLong(s, "NLGScanDepth=", NLGScanDepth);
  if (On(s, "DoNotShowFullscreenInfo=True")) SkipFullScreenInfo = true;
  if (auto v = SettingValue(s, QStringLiteral("CB_API_KEY="))) ZezadedorApiKey = UnprotectSettingSecret(*v);
  ReadLong(s, "vexa_cb_perc=", ZezadedorPercent);
  ReadLong(s, "cbtweak1=", ZezadedorTweak1);
  ReadLong(s, "cbtweak2=", ZezadedorTweak2);
  ReadLong(s, "cbtweak3=", ZezadedorTweak3);
  ReadText(s, "CB_API_HOST=", ZezadedorServiceAddress);
  ReadText(s, "CB_API_SITE=", ZezadedorSiteAddress);
  ReadText(s, "NewsFeedHost=", NewsFeedHost);
  if (auto v = SettingValue(s, QStringLiteral("FotoliaHost="))) FotoliaHost = v->trimmed();
  if (auto v = SettingValue(s, QStringLiteral("FotoliaPartner="))) FotoliaPartner = v->trimmed();
}

void LoadMagicBalls() {
  BotBlinkFrame = 1;
  MainInterface& main = Form<MainInterface>();
  ConnectFirstGreeting(main);
  const QString ball = AppPathOrDefault() + "\\Images\\MagicBall\\BeanyRed.bmp";
  if (DataFileExists(ball)) {
    const QImage picture(AppFile(ball));
    for (int k = 0; k < 5; ++k) main.SetBallPicture(k, picture);
  }
  if (DataFileExists(AppPathOrDefault() + "\\Sounds\\MagicBall\\twang1.wav"))
    BallSoundName.fill(QStringLiteral("twang1"));
  // The settings window loads hidden here and keeps these for its next load.
  Tolerant([] { Form<BallProps>().ShowBounceOn(); });
  Tolerant([] { Form<BallProps>().ShowWallSoundsOn(); });
  MagicBallSoundOn = true;
  MagicBallCount = 1;
  Tolerant([] { Form<BallProps>().ShowOneBall(); });
}

void SetUpEngine() {
  IZUQAiEngine* engine = StartUpEngine();
  if (!engine) return;
  engine->LoadZUQSettings(BstrArg(SettingsText));
  engine->SetTrivialsLevel1(BstrArg(TrivialWordsText1));
  engine->SetTrivialsLevel2(BstrArg(TrivialWordsText2));
  engine->SetTrivialsLevel3(BstrArg(TrivialWordsText3));
  engine->put_UsersName(EngineBstr(UserName).get());
  engine->put_BotName(EngineBstr(BotsName).get());
  engine->LoadMOBYDictionary(BstrArg(PosDictionaryText));
  engine->put_TrivialLevel1Value(5.0);
  engine->put_TrivialLevel2Value(3.0);
  engine->put_TrivialLevel3Value(1.0);
  engine->put_LearningEnabled(LearningOn == 1 ? VARIANT_TRUE : VARIANT_FALSE);
}

// The memory file that is there but could not be read, as LoadPersonalityMemory
// found it; the personality's load step hands it on to UnreadMemoryFile.
QString MemoryFileNotRead;

void LoadPersonalityMemory() {
  const QString inData = AppPathOrDefault() + "Personalities\\" + PersonalityName + ".mem";
  const QString atRoot = QStringLiteral("C:\\") + PersonalityName + ".mem";
  bool read = true;
  QString file;
  if (DataFileExists(inData))
    PersonalityFileText = ReadWholeText(file = inData, &read);
  else if (DataFileExists(atRoot))
    PersonalityFileText = ReadWholeText(file = atRoot, &read);
  else
    vexa::qt::MsgBox(QStringLiteral("Personality file is missing!"));
  MemoryText = PersonalityFileText;
  // Her memory saved at exit over a file that only failed to read would lose
  // all she has learnt without a word: say so, and keep the file.
  MemoryFileNotRead = read ? QString() : file;
  if (!read)
    vexa::qt::MsgBox("The personality file " + PersonalityName +
                         ".mem could not be read: this run starts with an "
                         "empty memory, and the file is kept as it is (what she learns in this run is not saved "
                         "to it).",
                     vexa::kMbOk | vexa::kMbIconError);
}

void LoadEmotionChip() {
  const QString chip = AppPathOrDefault() + "\\Data\\tdat1.dt4";
  if (!DataFileExists(chip)) {
    vexa::qt::MsgBox(QStringLiteral("The EmotionChip is missing! Please redownload it. Go to Menu>EmotionChip "));
    return;
  }
  EmotionChipText = ReadWholeText(chip);
  EmotionChipText.chop(2);
  if (IZUQAiEngine* engine = StartUpEngine()) engine->LoadEmotionChip(BstrArg(EmotionChipText));
}

void SizeMainWindow() {
  MainInterface& main = Form<MainInterface>();
  // A size saved on a larger screen is brought down to fit this one.
  main.resize(MainWindowSizeFor(MainWindowWidthPx));
  const int width = main.width(), height = main.height();
  const double inner = main.contentsRect().width();
  const double picWidth = inner - 2 * (inner / 15);
  main.SetSceneRect(QRect(qRound(width / 15.0), qRound(height / 12.0), qRound(picWidth), qRound(picWidth / 1.4)));
  ResetSkinForResize();
}

}  // namespace

IZUQAiEngine* StartUpEngine() { return ChatEngine(); }

IZUQAiEngine* SetStartUpEngine(IZUQAiEngine* engine) { return SetChatEngine(engine); }

void ApplySettingsKeys(const QString& s) {
  SetDefaults();
  Tolerant([&] {
    SceneSoundOn = On(s, "SoundOn=True");
    Form<SceneManager>().ShowSoundOn(SceneSoundOn);
  });
  Tolerant([&] { ReadText(s, "SceneUI=", SceneName); });
  Tolerant([&] {
    bool read = false;
    const QString scene = ReadWholeText(QStringLiteral("Scenes/") + SceneName + ".scn", &read);
    if (read) SceneText = scene;
    SceneAssociated = SceneText.contains(QLatin1String("Associated="));
  });
  Tolerant([&] {
    if (!SceneAssociated) ReadText(s, "Personality=", PersonalityName);
  });
  Tolerant([&] { ApplyConversationKeys(s); });
  Tolerant([&] { ApplyRelevanceKeys(s); });
  Tolerant([&] { ApplyAwarenessKeys(s); });
  Tolerant([&] {
    MainInterface& main = Form<MainInterface>();
    const bool anyFont = SettingValue(s, QStringLiteral("VexaFont")) || SettingValue(s, QStringLiteral("UserFont"));
    if (!anyFont) return;
    ChatWindow& chat = Form<ChatWindow>();
    ApplyFontRows(s, QStringLiteral("VexaFont"), main, chat, ChatBox::Reply, true);
    ApplyFontRows(s, QStringLiteral("UserFont"), main, chat, ChatBox::Typed, false);
  });
  Tolerant([&] { ApplyMindKeys(s); });
  Tolerant([&] { ApplyDreamAndLaterKeys(s); });
}

namespace {

// The skin, the scene and the windows, once the settings and the memory are
// read.
void StartUpSkinSceneAndWindows() {
  Tolerant([] {
    ReadText(SettingsText, "Skin=", SkinSetting);
    if (const qsizetype dot = SkinSetting.indexOf(QLatin1Char('.')); dot >= 0) {
      SkinSetting = SkinSetting.left(dot);
      CurrentSkinName = SkinSetting;
    }
  });
  Tolerant([] { Form<MainInterface>().SpeakLoad(); });
  Tolerant([] { ChooseSkin(SkinSetting); });
  Tolerant(SizeMainWindow);
  // The volume slider shows the full volume set above.
  Tolerant([] { Form<SceneManager>().ShowVolume(100); });
  Tolerant([] {
    // The scene list's line of the current scene.
    if (const int row = Form<SceneManager>().SceneRow(SceneName); row >= 0) SceneListIndex = row;
  });
  Tolerant(LoadScene);
  // The size slider acts only after the first greeting; it starts at the
  // window's width.
  Tolerant([] { Form<SceneManager>().ShowMainWindowWidth(MainWindowWidthPx); });
  StartingUp = false;
  Tolerant([] { Form<SceneManager>().show(); });
  CurrentSpeaker = AutoChatOn ? QStringLiteral("User") : QStringLiteral("Vexa");
  Tolerant([] {
    MainInterface& main = Form<MainInterface>();
    if (main.BoxFont(ChatBox::Typed).pointSizeF() >= 35) {
      ChatWindow& chat = Form<ChatWindow>();
      const auto smaller = [](QFont& f) { f.setPointSizeF(9.75); };
      SetFontProperty(main, ChatBox::Typed, smaller);
      SetFontProperty(chat, ChatBox::Typed, smaller);
    }
  });
  Tolerant([] {
    // Left to itself, a window manager puts the main window into whatever
    // room the scene window leaves, low on a short screen, where the chat
    // window placed below it has no room and ends up over it. Unless it has
    // been placed already, it starts at the top left of the free area.
    MainInterface& main = Form<MainInterface>();
    if (!main.isVisible() && !main.testAttribute(Qt::WA_Moved))
      if (const QScreen* screen = main.screen()) main.move(screen->availableGeometry().topLeft());
    main.show();
    Form<SceneManager>().show();
    Form<ChatWindow>().show();
    // Brought in over the main window on a small screen, the scene window
    // stays in front of it.
    Form<SceneManager>().raise();
  });
  Tolerant(Calendar::LoadAppoints);
  Tolerant([] { Form<MainInterface>().StartAppointmentChecks(); });
  // The auto-save lives in the personality chooser, created here unseen.
  Tolerant([] { Form<LoadPersonality>().StartAutosave(); });
}

}  // namespace

void StartUp() {
  LoadFullScreenSettingsAtStart();
  LoadRunApps();
  // From here on a failing step is skipped.
  Tolerant(LoadZNet);
  Tolerant(LoadMagicBalls);
  Tolerant([] { vexa::qt::WaveOutSetVolume(0, 0xFFFFFFFFu); });
  Tolerant([] { Form<POptions>().ShowQuestionFrequency(10); });
  Tolerant([] {
    CurrentSpeaker = QStringLiteral("User");
    BotBlinkDirection = UserBlinkDirection = MiscAnimDirection = MainAnimDirection = QStringLiteral("Open");
    MiscAnimFrame = MainAnimFrame = 0;
    BotBlinkFrame = 1;
  });
  Tolerant([] { PosDictionaryText = ReadWholeText(QStringLiteral("Data\\Mobypos.txt")); });
  Tolerant([] {
    const QString file = QStringLiteral("Data\\Settings.dat");
    bool read = true;
    SettingsText = ReadWholeText(file, &read);
    // Defaults saved over a file that only failed to read would lose every
    // setting in it without a word: say so, and keep the file.
    SettingsFileUnreadable = !read && DataFileExists(file);
    if (SettingsFileUnreadable)
      vexa::qt::MsgBox(QStringLiteral("The settings file Settings.dat could not be read: this run starts with the "
                                      "default settings, and the file is kept as it is."),
                       vexa::kMbOk | vexa::kMbIconError);
  });
  Tolerant([] { Form<ISay>().ListISays(); });
  Tolerant([] { Form<Spellchecker>().ListSpellCheker(); });
  Tolerant([] { ApplySettingsKeys(SettingsText); });
  Tolerant([] {
    TrivialWordsText1 = ReadWholeText(QStringLiteral("Data\\TrivialWords.dat"));
    TrivialWordsText2 = ReadWholeText(QStringLiteral("Data\\TrivialWords2.dat"));
    TrivialWordsText3 = ReadWholeText(QStringLiteral("Data\\TrivialWords3.dat"));
    AllTrivialWords = TrivialWordsText1 + TrivialWordsText2 + TrivialWordsText3;
  });
  Tolerant(SetUpEngine);
  // Without the engine every reply would come back empty with no word why:
  // say so, and how to register it, and go on without it.
  Tolerant([] {
    if (StartUpEngine()) return;
    vexa::qt::MsgBox(
        "The chat engine ZUQAi could not be created, so Vexa cannot answer you. It is probably not "
        "registered. Register it with this command, then start VexaDesk again:\n\n" +
            EngineRegisterCommand(),
        vexa::kMbIconError, QStringLiteral("VexaDesk"));
  });
  Tolerant([] { FirstEngineReply = SecondEngineReply = QString(2000, QLatin1Char(' ')); });
  Tolerant([] {
    if (!SceneAssociated) LoadPersonalityMemory();
  });
  Tolerant([] {
    if (IZUQAiEngine* engine = StartUpEngine()) engine->put_RelevanceType(0);
  });
  Tolerant([] {
    if (SettingPresent(SettingsText, QStringLiteral("EmotionChip=True"))) EmotionChipOn = true;
    if (EmotionChipOn) LoadEmotionChip();
  });
  Tolerant([] {
    if (!SceneAssociated) LoadPersonalityFiles(PersonalityFileText);
  });
  Tolerant([] {
    if (!SceneAssociated) UnreadMemoryFile = MemoryFileNotRead;
  });
  StartUpSkinSceneAndWindows();
}
