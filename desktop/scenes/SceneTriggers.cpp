#include "scenes/SceneTriggers.h"

#include <QRegularExpression>

#include <cmath>
#include <stdexcept>

#include "qt/forms.h"
#include "scenes/SceneManager.h"
#include "shell/MainInterface.h"
#include "state/ConversationState.h"
#include "state/SceneState.h"
#include "state/SettingsState.h"

using Animation = MainInterface::Animation;

using vexa::qt::Form;

const QStringList& LoveTriggerWords() {
  static const QStringList words = {"cuddl", "love",    "care", "together", "baby",    "rose",     "kiss",
                                    "hand",  "massage", "neck", "romantic", "romance", "give you", "hug"};
  return words;
}

const QStringList& EgoTriggerWords() {
  static const QStringList words = {"I", "me", "my"};
  return words;
}

const QStringList& LibidoTriggerWords() {
  static const QStringList words = {"cock",   "pussy",  "penis", "vagina",  "cum",  "fuck", "sex",
                                    "pump",   "horny",  "tits",  "naughty", "dick", "anal", "orgasm",
                                    "nipple", "breast", "ass",   "dildo",   "clit"};
  return words;
}

namespace {

// A word (or a phrase of words) stands in the reply on its own: "care" is
// not found in "scared", nor "hand" in "handle". A word of three letters or
// more may carry a plain ending ("kisses", "cuddling", "loved"), so a stem
// such as "cuddl" still finds its words.
QRegularExpression WordPattern(const QString& word) {
  const QString body = QRegularExpression::escape(word.trimmed());
  const QString endings = word.trimmed().size() >= 3 ? QStringLiteral("(?:s|es|d|ed|ing|y|ly|e|er|ers)?") : QString();
  return QRegularExpression(
      QStringLiteral("(?<![\\p{L}\\p{N}])") + body + endings + QStringLiteral("(?![\\p{L}\\p{N}])"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
}

bool HoldsWord(const QString& reply, const QString& word) {
  return !word.trimmed().isEmpty() && WordPattern(word).match(reply).hasMatch();
}

bool HoldsAny(const QString& reply, const QStringList& words) {
  for (const QString& w : words)
    if (HoldsWord(reply, w)) return true;
  return false;
}

// The alternate picture at the scene picture's width, its proportions kept.
void ShowAlternatePicture(MainInterface& main) { main.ShowAlternatePictureScaled(); }

}  // namespace

bool ReplyHitsSceneTriggers(const QString& reply) {
  if (reply.isEmpty()) return false;
  if (LoveTrigOn && HoldsAny(reply, LoveTriggerWords())) return true;
  if (EgoTrigOn && HoldsAny(reply, EgoTriggerWords())) return true;
  if (LibidoTrigOn && HoldsAny(reply, LibidoTriggerWords())) return true;
  // An idea without a text has nothing to find (an empty word would be
  // "found" in every reply).
  for (int i = 0; i < 10; ++i)
    if (IdeaTrigOn[i] && HoldsWord(reply, IdeaText[i])) return true;
  return false;
}

void CheckSceneTriggers() {
  SceneManager& scenes = Form<SceneManager>();
  if (scenes.Check2->isChecked()) return;
  MainInterface& main = Form<MainInterface>();
  const bool hit = SceneHasAltPicture && SceneTriggersOn && ReplyHitsSceneTriggers(BotMessage);
  const bool animated = TriggerFrameCount > -1;
  if (hit) {
    if (AppReady && animated) {
      AltPictureState = QStringLiteral("Open");
      TriggerRunIsEffect = true;
      main.SetAnimating(Animation::Trigger, true);
    } else {
      ShowAlternatePicture(main);
    }
  } else if (AppReady && animated) {
    // A miss on a scene without trigger frames leaves an alternate picture
    // an earlier hit showed.
    AltPictureState = QStringLiteral("Closed");
    main.SetAnimating(Animation::Trigger, true);
  }
}
