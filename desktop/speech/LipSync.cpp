// Lip-sync: the voice object's Viseme events and the speech control's
// mouth-shape events turned into mouth frames on the scene's overlays, the
// published mouth frame and opening for the desktop renderer, and the 3D
// head's mouth morphs with a redraw of the shown 3D surfaces.
#include <QPixmap>

#include "activities/VexaNews.h"
#include "common/Tolerant.h"
#include "common/Windows.h"
#include "head3d/Head3D.h"
#include "head3d/Main3d.h"
#include "head3d/SubMind.h"
#include "shell/MainInterface.h"
#include "speech/FaceAnimations.h"
#include "speech/IdleScheduler.h"
#include "speech/MouthFrames.h"
#include "speech/SpeechObjects.h"
#include "state/ConversationState.h"
#include "state/Scene3DState.h"
#include "state/SceneState.h"
#include "state/SpeechState.h"
#include "state/View3DState.h"

namespace {

using Layer = MainInterface::Layer;

void ShowFrame(MainInterface& main, Layer layer, const char* key, int frame) {
  main.ShowLayerOverlay(layer, QString::fromLatin1(key), frame);
}

void SetMouthMorphs(int frame) {
  const MouthWeights w = MouthWeightsOfFrame(frame);
  Head3D().SetMorph(QStringLiteral("Face1Ahh"), w.ahh);
  Head3D().SetMorph(QStringLiteral("Face1Ooh"), w.ooh);
}

// The speech objects' events of the main window (Voice_Viseme,
// DirectSS1_MouthChange, DirectSS1_AudioStop hand on to these).
void ShowViseme(MainInterface& main, int CurrentVisemeId) {
  const int frame = CurrentVisemeId + 1;
  VisemeFrame = frame;
  if (main.LayerShown(Layer::UserMouth) && CurrentSpeaker == QLatin1String("User"))
    Tolerant([&] { ShowFrame(main, Layer::UserMouth, "UMT", frame); });
  if (CurrentSpeaker == QLatin1String("Vexa"))
    Tolerant([&] { ShowFrame(main, Layer::CompanionMouth, "VMT", Smiling ? frame + 22 : frame); });
  // The 3D figures' mouths follow whoever speaks.
  if (Companion3DActive && CompanionMouthHook && frame >= 1 && frame <= 22) {
    const MouthWeights w = MouthWeightsOfFrame(frame);
    const bool user = CurrentSpeaker == QLatin1String("User");
    Tolerant([&] { CompanionMouthHook(user, w.ahh, w.ooh); });
  }
  // The user avatar's speech never moves the 3D head.
  if (CurrentSpeaker != QLatin1String("Vexa") || !Render3DRunning) return;
  if (Head3DOn && frame >= 1 && frame <= 22) Tolerant([&] { SetMouthMorphs(frame); });
  if (IsShown<Main3d>()) Tolerant([] { Head3D().Redraw(Surface3D::Head); });
  if (IsShown<VexaNews>()) Tolerant([] { Head3D().Redraw(Surface3D::News); });
  if (IsShown<SubMind>()) Tolerant([] { Head3D().Redraw(Surface3D::Dream); });
}

void ShowMouthShape(MainInterface& main, int bJawOpen, int LipTension) {
  // The control reports its mouth on 0 to 255 scales, read as 16-bit
  // signed numbers.
  const MouthShapeRow row = MouthShapeOf(qint16(bJawOpen), qint16(LipTension));
  if (CurrentSpeaker == QLatin1String("User") && row.frame) {
    Tolerant([&] { ShowFrame(main, Layer::UserMouth, "UMT", row.frame); });
    MouthOpenLevel = row.level;
    return;  // no 3D head and no dream redraw for the user avatar
  }
  if (CurrentSpeaker == QLatin1String("Vexa") && row.frame) {
    Tolerant([&] { ShowFrame(main, Layer::CompanionMouth, "VMT", row.frame); });
    MouthOpenLevel = row.level;
    if (IsShown<Main3d>()) {
      Tolerant([] { Head3D().SelectViewport(Surface3D::Head); });
      Tolerant([&] { SetMouthMorphs(row.frame); });
      Tolerant([] { Head3D().Redraw(Surface3D::Head); });
    }
    if (IsShown<VexaNews>()) {
      Tolerant([] { Head3D().SelectViewport(Surface3D::News); });
      Tolerant([&] { SetMouthMorphs(row.frame); });
      Tolerant([] { Head3D().Redraw(Surface3D::News); });
    }
  }
  if (IsShown<SubMind>()) Tolerant([] { Head3D().Redraw(Surface3D::Dream); });
}

}  // namespace

void ConnectSpeech(MainInterface& main) {
  ConnectFaceAnimations(main);
  ConnectIdleScheduler(main);
  MainInterface* m = &main;
  main.ConnectSpeechObjects({[m](int, qint64, int, int, int, int current) { ShowViseme(*m, current); },
                             [m](int, int, int, int, int, int, int, int, int jaw, int, int, int, int tension) {
                               ShowMouthShape(*m, jaw, tension);
                             },
                             [](int, int) { BotSpeaking = false; }});
}
