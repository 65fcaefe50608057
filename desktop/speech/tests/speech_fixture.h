// Set-up of the speech tests: the conversation fixture (scripted engine and
// speech backend, virtual clock) with mouth lists whose frames each have a
// colour of their own, so a test can read which frame an overlay shows, a
// main animation that steps on its timer, and the speech state at rest.
#pragma once

#include <QPixmap>

#include "conversation/tests/conversation_fixture.h"
#include "head3d/Head3D.h"
#include "state/AnimationState.h"
#include "state/SceneState.h"
#include "state/SpeechState.h"
#include "state/View3DState.h"

using Animation = MainInterface::Animation;
using Layer = MainInterface::Layer;

class SpeechTest : public ConversationTest {
 protected:
  void SetUp() override {
    ConversationTest::SetUp();
    BotVoiceVersion = UserVoiceVersion = 0;
    BotVoiceIndex = 1;
    UserVoiceIndex = 2;
    speech.msPerChar = 50;
    FillList(Layer::CompanionMouth, "VMT", 52);
    FillList(Layer::UserMouth, "UMT", 22);
  }

  // Frame n of the layer's list is a small picture of red n, so an overlay
  // of frame n over frame 1 shows red n.
  void FillList(Layer l, const char* key, int frames) {
    MainInterface& m = Main();
    m.ClearLayerFrames(l);
    for (int n = 1; n <= frames; ++n) {
      QImage frame(4, 4, QImage::Format_RGB32);
      frame.fill(QColor(n, 40, 90));
      m.AddLayerFrame(l, n, frame, n == 1 ? QString::fromLatin1(key) : QString());
    }
  }
  // The frame an overlay box or a layer of the main window shows; 0 for
  // none.
  static int FrameShown(const QPixmap& p) { return p.isNull() ? 0 : QColor(p.toImage().pixel(0, 0)).red(); }
  static int FrameShown(const QLabel* box) { return FrameShown(box->pixmap()); }
  int FrameShown(Layer l) { return FrameShown(Main().LayerPicture(l)); }

  // A main animation of `frames` frames that stands on `at` and steps
  // through 1 to frames + 1 every 100 ms while MainInterface.Timer7 runs.
  void StartMainAnimation(int frames, int at) {
    MainAnimFrames = frames;
    MainAnimFrame = at;
    MainInterface& m = Main();
    m.SetAnimationInterval(Animation::Main, 100);
    m.OnAnimationTick(Animation::Main, [this] {
      ++animationSteps;
      MainAnimFrame = MainAnimFrame >= MainAnimFrames + 1 ? 1 : MainAnimFrame + 1;
    });
  }
  int animationSteps = 0;
};
