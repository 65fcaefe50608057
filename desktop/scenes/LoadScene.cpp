#include "scenes/LoadScene.h"

#include <QLabel>

#include <array>
#include <cmath>
#include <stdexcept>

#include "common/SettingsFile.h"
#include "common/Tolerant.h"
#include "common/shellhelpers.h"
#include "common/soundchannels.h"
#include "personality/LoadPersonality.h"
#include "personality/PersonalityFiles.h"
#include "personality/SavePersonality.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "qt/imaging.h"
#include "qt/sound.h"
#include "scenes/FrameSets.h"
#include "scenes/SceneFile.h"
#include "scenes/SceneManager.h"
#include "shell/MainInterface.h"
#include "state/AnimationState.h"
#include "state/AppFlags.h"
#include "state/ConversationState.h"
#include "state/PersonalityState.h"
#include "state/SceneState.h"
#include "state/SettingsState.h"
#include "state/SpeechState.h"

using Animation = MainInterface::Animation;

using vexa::qt::Form;

namespace {

// A setting that takes a scene value as a 16-bit number: a value that does
// not convert leaves it as it was.
void ReadShort(const char* key, short& setting) {
  if (auto v = SceneValue(SceneText, QLatin1String(key)))
    if (auto n = SettingShort(*v)) setting = *n;
}

void Reset(MainInterface& main, SceneManager& scenes) {
  Tolerant([] {
    StopSoundChannel(-1);
    // A looping scene sound plays outside the channels.
    vexa::qt::SndPlaySound(QString(), vexa::qt::kSndAsync);
  });
  SceneSound1DelayCount = 0;
  SceneSound1File.clear();
  SceneSound2File.clear();
  SceneSound3File.clear();
  SceneSound1LoopDelay = 0;
  SceneSound1Loop = false;
  SceneSound1Looping = false;
  main.SetAnimating(Animation::Trigger, false);
  TriggerRunIsEffect = false;
  ExtraAnimFrame = 0;
  MainAnimFrame = 0;
  TriggerFrame = 0;
  AltPictureState = QStringLiteral("Open");
  scenes.Check2->setChecked(false);
  SceneScreenFactorX = vexa::qt::TwipsPerPixelX() / 15;
  SceneScreenFactorY = vexa::qt::TwipsPerPixelY() / 15;
  SceneHasAltPicture = false;
  MiscAnimDirection = MainAnimDirection = QStringLiteral("Open");
  MiscAnimFrame = 1;
  main.SetAnimating(Animation::Misc, false);
  main.SetAnimating(Animation::Main, false);
  MiscAnimRandom = MiscAnimDelay = MiscAnimDelayCount = 0;
  main.HideLayers();
  SceneBackgroundWidth = 0;
}

void TriggerFlags() {
  for (int i = 0; i < 10; ++i)
    if (SceneHas(SceneText, QStringLiteral("Idea%1Trig=1").arg(i + 1))) IdeaTrigOn[i] = true;
  if (SceneHas(SceneText, QStringLiteral("LibidoTrig=1"))) LibidoTrigOn = true;
  if (SceneHas(SceneText, QStringLiteral("LoveTrig=1"))) LoveTrigOn = true;
  if (SceneHas(SceneText, QStringLiteral("EgoTrig=1"))) EgoTrigOn = true;
}

void AssociatedPersonality() {
  SceneAssociated = false;
  const std::optional<QString> name = SceneValue(SceneText, QStringLiteral("Associated="));
  // The name becomes part of the paths the personality is saved under, so
  // only a plain file name is taken: a scene file from elsewhere must not
  // have the next save write outside the Personalities folder.
  if (!name || name->contains(QLatin1Char('/')) || name->contains(QLatin1Char('\\'))) return;
  // What the personality in use learnt since its last save would go with
  // the load (also of the same scene again, as every resize makes): it is
  // saved first, as the chooser's load does, before the file is read, which
  // may be its own. At start-up none is in use yet.
  if (!StartingUp) Tolerant(SavePersonality);
  const QString inData = AppPathOrDefault() + "\\Personalities\\" + *name + ".mem";
  const QString atRoot = QStringLiteral("C:\\") + *name + ".mem";
  bool read = false;
  QString text;
  if (DataFileExists(inData)) {
    text = ReadWholeText(inData, &read);
  } else if (DataFileExists(atRoot)) {
    text = ReadWholeText(atRoot, &read);
  } else {
    // Switching the name first would have the next save write the old
    // memory under the new name: the personality in use stays, name and all.
    vexa::qt::MsgBox(QStringLiteral("Personality file is missing!"));
    return;
  }
  if (!read) {
    vexa::qt::MsgBox("The personality " + *name + " could not be read.", vexa::kMbIconWarning);
    return;
  }
  const QString previousName = PersonalityName, previousText = PersonalityFileText;
  PersonalityName = *name;
  PersonalityFileText = text;
  bool loaded = true;
  Tolerant([&] { loaded = LoadPersonalityFiles(PersonalityFileText); });
  if (!loaded) {
    PersonalityName = previousName;
    PersonalityFileText = previousText;
    return;
  }
  SceneAssociated = true;
  Tolerant([] { Form<LoadPersonality>().ShowPersonalityName(PersonalityName); });
}

void Voice() {
  ReadShort("VoiceVers=", BotVoiceVersion);
  if (BotVoiceVersion == 4) ReadShort("Voice=", BotVoiceIndex);
  if (BotVoiceVersion == 5) ReadShort("Voice=", BotVoiceIndex5);
}

// The picture takes the width of the scene picture and keeps its
// proportions; the imaging control then holds it scaled.
void ScaleToScenePicture(MainInterface& main) {
  const int width = main.SceneRect().width();
  const double f = double(width) / SceneBackgroundWidthOrThrow();
  main.ScaleStagedPicture(f, SceneBackgroundWidth);
}

void Background(MainInterface& main) {
  std::optional<QString> value = SceneValue(SceneText, QStringLiteral("BG="));
  if (!value) return;
  value->remove(QStringLiteral(".jpg"), Qt::CaseSensitive);
  SceneBackgroundPath = AppPathOrDefault() + "\\Images\\" + *value + ".jpg";
  Tolerant([&] { main.ShowSceneBackground(QImage(AppFile(SceneBackgroundPath))); });
  Tolerant([&] { SceneBackgroundWidth = main.StageScenePicture(); });
  Tolerant([&] { ScaleToScenePicture(main); });
  Tolerant([&] { main.ShowStagedAsBackground(); });
}

void AlternatePicture(MainInterface& main, SceneManager& scenes) {
  scenes.Check2->setEnabled(false);
  const std::optional<QString> value = SceneValue(SceneText, QStringLiteral("NI="));
  if (!value) return;
  Tolerant([&] {
    const QImage loaded(AppFile(AppPathOrDefault() + "\\Images\\" + *value));
    if (!loaded.isNull()) main.SetAlternatePicture(loaded);
  });
  SceneHasAltPicture = true;
  LoveTrigOn = true;
  LibidoTrigOn = true;
  scenes.Check2->setEnabled(true);
  Tolerant([&] { SceneBackgroundWidth = main.StageAlternatePicture(); });
  Tolerant([&] { ScaleToScenePicture(main); });
  Tolerant([&] { main.KeepStagedAsAlternate(); });
}

void NewsPicture(MainInterface& main) {
  if (SceneValue(SceneText, QStringLiteral("NewsX="))) {
    ReadShort("NewsX=", NewsImageX);
    main.MoveNewsPicture({NewsImageX, main.NewsPicturePlace().y()});
  }
  if (SceneValue(SceneText, QStringLiteral("NewsY="))) {
    ReadShort("NewsY=", NewsImageY);
    main.MoveNewsPicture({main.NewsPicturePlace().x(), NewsImageY});
  }
}

void Sounds() {
  if (auto v = SceneValue(SceneText, QStringLiteral("Sound1="))) SceneSound1File = SceneSoundName(*v);
  SceneSound1Loop = SceneText.contains(QLatin1String("Sound1Loop=True"), Qt::CaseInsensitive);
  SceneSound1PauseForTalk = SceneText.contains(QLatin1String("Sound1PauseForTalk=True"), Qt::CaseInsensitive);
  ReadShort("Sound1LoopDelay=", SceneSound1LoopDelay);
  ReadShort("Sound1R=", SceneSound1Chance);
  if (auto v = SceneValue(SceneText, QStringLiteral("Sound2="))) SceneSound2File = SceneSoundName(*v);
  ReadShort("Sound2R=", SceneSound2Chance);
  if (auto v = SceneValue(SceneText, QStringLiteral("Sound3="))) SceneSound3File = SceneSoundName(*v);
  ReadShort("Sound3R=", SceneSound3Chance);
}

void Skin(MainInterface& main, SceneManager& scenes) {
  const std::optional<QString> name = SceneValue(SceneText, QStringLiteral("SkinAssoc="));
  if (!name) {
    SceneSkinAssociated = false;
    return;
  }
  SceneSkinAssociated = true;
  CurrentSkinName = *name;
  Tolerant([&] { ChooseSceneSkin(*name); });
  // Before the first greeting the window takes its start-up width.
  const double width = AppReady ? scenes.ucSlider3->Value() : 700;
  main.resize(MainWindowSizeFor(width));
  Tolerant(LayOutSkinForSize);
}

void Hue(SceneManager& scenes) {
  short hue = 101;
  ReadShort("SkinHue=", hue);
  if (hue <= 100) scenes.ucSlider2->setValue(hue);
}

}  // namespace

int SceneBackgroundWidthOrThrow() {
  if (SceneBackgroundWidth == 0) throw std::domain_error("scene: no background width to scale by");
  return SceneBackgroundWidth;
}

void LoadScene() {
  MainInterface& main = Form<MainInterface>();
  SceneManager& scenes = Form<SceneManager>();

  Tolerant([] {
    // A name with a path part counts as a missing file.
    const QString path = SceneFileName(SceneName);
    if (path.isEmpty() || !DataFileExists(path)) return;
    bool read = false;
    const QString text = ReadWholeText(path, &read);
    if (read) SceneText = text;
  });
  Tolerant([&] { Reset(main, scenes); });
  Tolerant(TriggerFlags);
  Tolerant(AssociatedPersonality);
  Tolerant(Voice);
  Tolerant([&] { Background(main); });
  Tolerant([&] { AlternatePicture(main, scenes); });
  Tolerant([&] { NewsPicture(main); });

  FrameSetHolders holders;
  Tolerant([&] { BuildMouthSet(main, holders); });
  Tolerant([&] { BuildSmileSet(main, holders); });
  Tolerant([&] { BuildBlinkAndBrowSets(main, holders); });
  Tolerant([&] { BuildUserMouthSet(main, holders); });
  Tolerant([&] { BuildUserBlinkSet(main, holders); });
  Tolerant([&] { BuildTriggerSet(main, scenes, holders); });
  Tolerant([&] { BuildMiscAndExtraSets(main, holders); });
  Tolerant([&] { BuildMainAnimation(main, holders); });

  Tolerant(Sounds);
  Tolerant([&] { Skin(main, scenes); });
  Tolerant([&] { Hue(scenes); });
  Tolerant([&] {
    if (SceneHasMiscAnim) main.SetAnimating(Animation::Misc, true);
  });
}
