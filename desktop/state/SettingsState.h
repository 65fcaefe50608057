// The program's globals that the settings file carries from one run to the
// next, besides those the windows' own state headers declare (names, voices,
// reply and talkative modes, learning and the personality name), and the
// start-up state the start window and the start-up sequence set.
#pragma once

#include <QString>

#include <array>
#include <optional>

// --- Start window ----------------------------------------------------------
inline QString DefaultSceneName;
inline QString DefaultSkinName;
inline short PlayerSizeStep = 0;
// From the start window's load until start-up has loaded the first scene.
inline bool StartingUp = false;
// The run number stored under "RunNum="; empty when the file has no such key.
inline std::optional<short> RunCount;
// Show the intro window at the start click ("Intro=True").
inline bool ShowIntro = false;

// --- Scene and skin ----------------------------------------------------------
inline QString SceneName;
inline QString SceneText;
// The scene file names its own personality ("Associated=") or skin.
inline bool SceneAssociated = false;
inline bool SceneSkinAssociated = false;
inline int SceneListIndex = 0;
inline QString SkinSetting;
inline QString CurrentSkinName;
inline bool SceneTriggersOn = false;
inline bool SceneSoundOn = false;
// Width of the main window in pixels ("SceneSize=").
inline int MainWindowWidthPx = 0;

// --- Awareness: emotion and idea levels and their behaviour switches ---------
inline bool LibidoBehaveOn = false;
inline bool EgoBehaveOn = false;
inline bool LoveBehaveOn = false;
inline std::array<bool, 10> IdeaBehaveOn{};  // ideas 1 to 10
inline QString EgoLevel;
inline QString LibidoLevel;
inline QString LoveLevel;
inline std::array<QString, 10> IdeaLevel;
inline std::array<QString, 10> IdeaText;

// --- Mind: relevance values and the search passes ----------------------------
inline short MinRelevance = 0;
inline short SameWordLevel = 0;
inline short RelatedWordLevel = 0;
inline bool HardMatchOn = false;
inline bool OnTopicOn = false;
inline bool RelatedOn = false;
inline bool WordWeightsOn = false;
inline bool EmotionChipOn = false;
inline bool ZNetOn = false;
inline bool InterestOn = false;

// --- Conversation -------------------------------------------------------------
inline bool FotoliaFirst = false;
inline bool ISayOn = false;
// Seconds a reply may take ("MessageDelay=").
inline short ThinkTime = 0;
inline bool ReturnImmediately = false;
inline bool WordImagesOn = false;
// The outside chatbot: its key (in memory in clear, stored protected), how
// often it is asked (percent) and its three tuning values.
inline QString ZezadedorApiKey;
inline int ZezadedorPercent = 0;
inline int ZezadedorTweak1 = 0;
inline int ZezadedorTweak2 = 0;
inline int ZezadedorTweak3 = 0;
// Off after every start until the user ticks it.
inline bool ZezadedorEnabled = false;
// The service's base address ("CB_API_HOST=", scheme and host) and its web
// site with the API-key page ("CB_API_SITE="); both empty until the user
// sets them.
inline QString ZezadedorServiceAddress;
inline QString ZezadedorSiteAddress;

// --- Dream view -----------------------------------------------------------------
inline QString DreamFontName;
inline float DreamFontSize = 0;
inline bool DreamFontBold = false;
inline bool DreamFontItalic = false;
inline bool DreamFontUnderline = false;
inline float DreamFontColorR = 0;
inline float DreamFontColorG = 0;
inline float DreamFontColorB = 0;
inline QString DreamBackgroundPath;

// --- Personality and the sentence generator --------------------------------------
inline short AutosaveMinutes = 0;
inline int NLGChatRandomN = 0;
inline bool NLGChatAlways = false;
inline bool NLGChatEveryOther = false;
inline bool NLGChatRandom = false;
inline int NLGScanDepth = 0;

// --- Texts start-up reads whole -----------------------------------------------------
inline QString SettingsText;
// The settings file is there but could not be read at start: this run goes on
// with the defaults, and its exit leaves the file as it is.
inline bool SettingsFileUnreadable = false;
// The user has been told in this run that the chatbot key could not be
// protected (the exit saves the settings more than once).
inline bool ApiKeyUnprotectedTold = false;
inline QString TrivialWordsText1;
inline QString TrivialWordsText2;
inline QString TrivialWordsText3;
inline QString AllTrivialWords;
inline QString PersonalityFileText;
inline QString EmotionChipText;
inline QString FirstEngineReply;
inline QString SecondEngineReply;

// Every value above back at its start.
// The host of the news service's feeds (settings key "NewsFeedHost=").
inline const QString kDefaultNewsFeedHost = QStringLiteral("rss.cnn.com");
inline QString NewsFeedHost = kDefaultNewsFeedHost;

inline void ResetSettingsState() {
  DefaultSceneName = {};
  DefaultSkinName = {};
  PlayerSizeStep = 0;
  StartingUp = false;
  RunCount = {};
  ShowIntro = false;
  SceneName = {};
  SceneText = {};
  SceneAssociated = false;
  SceneSkinAssociated = false;
  SceneListIndex = 0;
  SkinSetting = {};
  CurrentSkinName = {};
  SceneTriggersOn = false;
  SceneSoundOn = false;
  MainWindowWidthPx = 0;
  NewsFeedHost = kDefaultNewsFeedHost;
  LibidoBehaveOn = false;
  EgoBehaveOn = false;
  LoveBehaveOn = false;
  IdeaBehaveOn = {};
  EgoLevel = {};
  LibidoLevel = {};
  LoveLevel = {};
  IdeaLevel = {};
  IdeaText = {};
  MinRelevance = 0;
  SameWordLevel = 0;
  RelatedWordLevel = 0;
  HardMatchOn = false;
  OnTopicOn = false;
  RelatedOn = false;
  WordWeightsOn = false;
  EmotionChipOn = false;
  ZNetOn = false;
  InterestOn = false;
  FotoliaFirst = false;
  ISayOn = false;
  ThinkTime = 0;
  ReturnImmediately = false;
  WordImagesOn = false;
  ZezadedorApiKey = {};
  ZezadedorPercent = 0;
  ZezadedorTweak1 = 0;
  ZezadedorTweak2 = 0;
  ZezadedorTweak3 = 0;
  ZezadedorEnabled = false;
  ZezadedorServiceAddress = {};
  ZezadedorSiteAddress = {};
  DreamFontName = {};
  DreamFontSize = 0;
  DreamFontBold = false;
  DreamFontItalic = false;
  DreamFontUnderline = false;
  DreamFontColorR = 0;
  DreamFontColorG = 0;
  DreamFontColorB = 0;
  DreamBackgroundPath = {};
  AutosaveMinutes = 0;
  NLGChatRandomN = 0;
  NLGChatAlways = false;
  NLGChatEveryOther = false;
  NLGChatRandom = false;
  NLGScanDepth = 0;
  SettingsText = {};
  SettingsFileUnreadable = false;
  ApiKeyUnprotectedTold = false;
  TrivialWordsText1 = {};
  TrivialWordsText2 = {};
  TrivialWordsText3 = {};
  AllTrivialWords = {};
  PersonalityFileText = {};
  EmotionChipText = {};
  FirstEngineReply = {};
  SecondEngineReply = {};
}
