#include "app/SaveSettings.h"

#include "activities/ActivitySettings.h"

#include <QPlainTextEdit>

#include <stdexcept>

#include "app/StartUp.h"
#include "base/cp1252.h"
#include "base/textfile.h"
#include "common/ChatEngine.h"
#include "common/SettingsFile.h"
#include "common/shellhelpers.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "qt/sound.h"
#include "scene3d/Character3DSettings.h"
#include "shell/MainInterface.h"
#include "state/ConversationState.h"
#include "state/PersonalityState.h"
#include "state/Scene3DState.h"
#include "state/SettingsState.h"
#include "state/SpeechState.h"
#include "state/View3DState.h"
#include "state/WordImagesState.h"
#include "zuqai.h"

namespace {

QString TrueFalse(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }

// A colour as the settings file stores it: red + green * 256 + blue * 65536.
QString ColorNumber(const QColor& c) { return QString::number(c.red() + c.green() * 256 + c.blue() * 65536); }

// Fixed point with up to four decimals, "." as the separator.
QString FontSize(double points) {
  QString s = QString::number(points, 'f', 4);
  while (s.endsWith(QLatin1Char('0'))) s.chop(1);
  if (s.endsWith(QLatin1Char('.'))) s.chop(1);
  return s;
}

void FontRows(QString& t, const QString& prefix, const MainInterface& main, MainInterface::ChatBox box) {
  const QFont f = main.BoxFont(box);
  t += prefix + "=" + f.family() + "\r\n";
  t += prefix + "Size=" + FontSize(f.pointSizeF()) + "\r\n";
  t += prefix + "Bold=" + TrueFalse(f.bold()) + "\r\n";
  t += prefix + "Italic=" + TrueFalse(f.italic()) + "\r\n";
  t += prefix + "Color=" + ColorNumber(main.BoxPalette(box).color(QPalette::Text)) + "\r\n";
}

// A file that cannot be written is reported to the user, and ends the save.
void Save(const QString& relative, const QString& text) {
  int error = 0;
  if (!SaveWholeText(relative, text, &error)) {
    TellSaveFailure(relative, error);
    throw std::runtime_error(SaveFailureText(relative, error).toStdString());
  }
}

// The engine reads keys of this file that no window of the program sets (its
// memory priority, its own relevance values, its independence). A line the
// file held for one of them is written back as it was read, so a save does
// not take from the user what the engine goes by.
void EngineOwnRows(QString& t) {
  static const char* const kKeys[] = {"MinimumRel=", "SameWord=", "RelatedWord=", "MemoryPriority=", "Independence="};
  for (QString line : SettingsText.split(QLatin1Char('\n'))) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    for (const char* key : kKeys)
      if (line.startsWith(QLatin1String(key))) {
        t += line + "\r\n";
        break;
      }
  }
}

// The file's rows from the scene up to the engine's values.
void FirstRows(QString& t) {
  auto row = [&t](const QString& key, const QString& value) { t += key + value + "\r\n"; };
  auto onlyWhenOn = [&t](const QString& key, bool on) {
    if (on) t += key + "True\r\n";
  };
  row("SceneUI=", SceneName);
  row("Personality=", PersonalityName);
  row("Skin=", SkinSetting);
  row("Learning=", QString::number(LearningOn));
  row("Teaching=", TrueFalse(TeachingOn));
  row("UsersName=", UserName);
  row("BotsName=", BotsName);
  row("SecsBtwnComments=", QString::number(SecsBtwnComments));
  row("AutoTrig=", SceneTriggersOn ? QStringLiteral("on") : QStringLiteral("off"));
  row("VSapi4Voice=", QString::number(BotVoiceIndex));
  row("VSapi5Voice=", QString::number(BotVoiceIndex5));
  row("VSapiVers=", QString::number(BotVoiceVersion));
  row("USapi4Voice=", QString::number(UserVoiceIndex));
  row("USapi5Voice=", QString::number(UserVoiceIndex5));
  row("USapiVers=", QString::number(UserVoiceVersion));
  row("Elaborate=", ElaborateMode);
  row("Talkative=", TrueFalse(AutoChatOn));
  row("ChatWithUserVoice=", TrueFalse(SpeakUserOn));
  onlyWhenOn("LibidoBehave=", LibidoBehaveOn);
  onlyWhenOn("EgoBehave=", EgoBehaveOn);
  onlyWhenOn("LoveBehave=", LoveBehaveOn);
  for (int i = 0; i < 10; ++i) onlyWhenOn(QStringLiteral("Idea%1Behave=").arg(i + 1), IdeaBehaveOn[i]);
  row("Ego=", EgoLevel);
  row("Horny=", LibidoLevel);
  row("Love=", LoveLevel);
  for (int i = 0; i < 10; ++i) row(QStringLiteral("Idea%1Value=").arg(i + 1), IdeaLevel[i]);
  for (int i = 0; i < 10; ++i) row(QStringLiteral("Idea%1Text=").arg(i + 1), IdeaText[i]);
  row("MinRelevance=", QString::number(MinRelevance));
  row("SameWordValue=", QString::number(SameWordLevel));
  row("MatchWordValue=", QString::number(RelatedWordLevel));
  row("QuestFreq=", QString::number(QuestionFrequency));
  EngineOwnRows(t);
}

}  // namespace

QString SettingsFileText(bool* keyUnprotected) {
  if (keyUnprotected) *keyUnprotected = false;
  QString t;
  FirstRows(t);
  auto row = [&t](const QString& key, const QString& value) { t += key + value + "\r\n"; };
  auto onlyWhenOn = [&t](const QString& key, bool on) {
    if (on) t += key + "True\r\n";
  };
  MainInterface& main = vexa::qt::Form<MainInterface>();
  FontRows(t, QStringLiteral("VexaFont"), main, MainInterface::ChatBox::Reply);
  FontRows(t, QStringLiteral("UserFont"), main, MainInterface::ChatBox::Typed);
  row("MasterVolume=", QString::number(vexa::qt::WaveOutGetVolume() & 0xFFFFu));
  row("SoundOn=", TrueFalse(SceneSoundOn));
  // The run counter cannot go past the largest 16-bit number; it stays there.
  const short run = RunCount.value_or(0);
  row("RunNum=", QString::number(run < 32767 ? run + 1 : run));
  row("Intro=", TrueFalse(ShowIntro));
  onlyWhenOn("HardMatch=", HardMatchOn);
  onlyWhenOn("OnTopic=", OnTopicOn);
  onlyWhenOn("Related=", RelatedOn);
  onlyWhenOn("WordWeights=", WordWeightsOn);
  onlyWhenOn("EmotionChip=", EmotionChipOn);
  onlyWhenOn("FotoliaFirst=", FotoliaFirst);
  onlyWhenOn("ISayYouSayOn=", ISayOn);
  row("MessageDelay=", QString::number(ThinkTime));
  onlyWhenOn("ReturnImmediately=", ReturnImmediately);
  row("BotFontDreamName=", DreamFontName);
  row("BotFontDreamSize=", SettingNumber(DreamFontSize));
  row("BotFontDreamBold=", TrueFalse(DreamFontBold));
  row("BotFontDreamItalic=", TrueFalse(DreamFontItalic));
  row("BotFontDreamUnderline=", TrueFalse(DreamFontUnderline));
  row("BotFontDreamColorR=", SettingNumber(DreamFontColorR));
  row("BotFontDreamColorG=", SettingNumber(DreamFontColorG));
  row("BotFontDreamColorB=", SettingNumber(DreamFontColorB));
  row("DreamLandImagePath=", DreamBackgroundPath);
  row("SavePersonalityValue=", QString::number(AutosaveMinutes));
  row("NLGRandom=", QString::number(NLGChatRandomN));
  row("NLGType=", QString::number(NLGChatRandom ? 3 : NLGChatEveryOther ? 2 : 1));
  row("NLGScanDepth=", QString::number(NLGScanDepth));
  onlyWhenOn("WordImagesOn=", WordImagesOn);
  row("DoNotShowFullscreenInfo=", TrueFalse(SkipFullScreenInfo));
  row("SceneSize=", QString::number(MainWindowWidthPx));
  onlyWhenOn("ZNetOn=", ZNetOn);
  onlyWhenOn("InterestOn=", InterestOn);
  if (!ZezadedorApiKey.isEmpty()) {
    QString stored = ProtectSettingSecret(ZezadedorApiKey);
    // The key is never written in clear text. When it cannot be protected
    // the value the file held stays in its place, so the key the user had
    // is not lost at the next start.
    if (stored.isEmpty()) {
      if (keyUnprotected) *keyUnprotected = true;
      stored = SettingValue(SettingsText, QStringLiteral("CB_API_KEY=")).value_or(QString());
    }
    if (!stored.isEmpty()) row("CB_API_KEY=", stored);
  }
  row("vexa_cb_perc=", QString::number(ZezadedorPercent));
  row("cbtweak1=", QString::number(ZezadedorTweak1));
  row("cbtweak2=", QString::number(ZezadedorTweak2));
  row("cbtweak3=", QString::number(ZezadedorTweak3));
  row("CB_API_HOST=", ZezadedorServiceAddress);
  row("CB_API_SITE=", ZezadedorSiteAddress);
  // The news feeds' host is written only once the user has named another.
  if (NewsFeedHost != kDefaultNewsFeedHost) row("NewsFeedHost=", NewsFeedHost);
  row("FotoliaHost=", FotoliaHost);
  row("FotoliaPartner=", FotoliaPartner);
  return t;
}

void SaveSettings() {
  // The figures' look goes first; a failure there does not keep the
  // program's own settings from being saved.
  if (Companion3DActive) SaveCharacter3DSettings();
  // The text is built whole before anything is written. A file that could
  // not be read at start still holds the user's settings; the defaults this
  // run started from never replace it.
  if (!SettingsFileUnreadable) {
    bool keyUnprotected = false;
    const QString text = SettingsFileText(&keyUnprotected);
    if (keyUnprotected && !ApiKeyUnprotectedTold) {
      ApiKeyUnprotectedTold = true;
      const bool kept = !SettingValue(SettingsText, QStringLiteral("CB_API_KEY=")).value_or(QString()).isEmpty();
      vexa::qt::MsgBox(kept ? QStringLiteral("The chatbot's API key could not be protected, so it was not saved: "
                                             "the key saved before is kept.")
                            : QStringLiteral("The chatbot's API key could not be protected, so it was not saved: "
                                             "enter it again at the next start."),
                       vexa::kMbOk | vexa::kMbIconWarning);
    }
    Save(QStringLiteral("Data\\Settings.dat"), text + "\r\n");
  }
  SaveLastRawOutMessages();
}

void SaveLastRawOutMessages() {
  IZUQAiEngine* engine = StartUpEngine();
  if (!engine) return;
  vexa::com::Bstr raw;
  if (FAILED(engine->get_LastRawOutMessages(raw.out()))) return;
  Save(QStringLiteral("Data\\LastRawOutMsgs.dat"),
       QString::fromStdU16String(vexa::com::BstrToUtf16(raw.get())) + "\r\n");
}
