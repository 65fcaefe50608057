// Lip-sync: the newer voice's visemes and the older control's mouth shapes
// on the mouth overlays, the published frame and opening, and the 3D head's
// mouth.
#include <gmock/gmock.h>

#include "activities/VexaNews.h"
#include "head3d/Main3d.h"
#include "head3d/SubMind.h"
#include "speech/MouthFrames.h"
#include "speech/tests/speech_fixture.h"
#include "state/Scene3DState.h"

using Layer = MainInterface::Layer;

using ::testing::ElementsAre;

namespace {

// Records the 3D calls as text.
class RecordingHead : public SpeechHead3D {
 public:
  RecordingHead() : before_(SetHead3D(this)) {}
  ~RecordingHead() override { SetHead3D(before_); }
  QStringList calls;
  void SelectViewport(Surface3D s) override { calls << "select " + Name(s); }
  void SetMorph(const QString& target, float weight) override { calls << target + " " + QString::number(weight); }
  void Redraw(Surface3D s) override { calls << "redraw " + Name(s); }

 private:
  static QString Name(Surface3D s) {
    return s == Surface3D::Head   ? QStringLiteral("head")
           : s == Surface3D::News ? QStringLiteral("news")
                                  : QStringLiteral("dream");
  }
  SpeechHead3D* before_;
};

using LipSync = SpeechTest;

TEST_F(LipSync, MouthShapesComeDownToSixFramesTenseLipsFirst) {
  struct Case {
    int lip, jaw, frame, level;
  };
  const Case cases[] = {{101, 255, 15, 6}, {100, 230, 10, 5}, {100, 229, 12, 4}, {0, 176, 12, 4},
                        {0, 175, 6, 3},    {0, 118, 6, 3},    {0, 117, 20, 2},   {0, 59, 20, 2},
                        {0, 58, 22, 1},    {0, 0, 22, 1},     {0, -1, 0, 0}};
  for (const Case& c : cases) {
    const MouthShapeRow row = MouthShapeOf(c.jaw, c.lip);
    EXPECT_EQ(row.frame, c.frame) << c.lip << "/" << c.jaw;
    EXPECT_EQ(row.level, c.level) << c.lip << "/" << c.jaw;
  }
  // The older voice's "l" gets the same tense-lip picture as the newer
  // voice's viseme for it (frame 15).
  const auto l = vexa::qt::SpeechControl::MouthOfViseme(14);
  EXPECT_EQ(MouthShapeOf(l[3], l[7]).frame, 15);
  // The head's morphs follow the picture a frame shows.
  struct Weights {
    int frame;
    float ahh, ooh;
  };
  for (const Weights w : {Weights{1, 0, 0}, Weights{2, 1, 0}, Weights{4, 0.75f, 0}, Weights{8, 0, 1},
                          Weights{15, 0, 0.5f}, Weights{16, 0.25f, 0}, Weights{22, 0, 0}, Weights{23, 0, 0}}) {
    EXPECT_EQ(MouthWeightsOfFrame(w.frame).ahh, w.ahh) << w.frame;
    EXPECT_EQ(MouthWeightsOfFrame(w.frame).ooh, w.ooh) << w.frame;
  }
}

TEST_F(LipSync, TheMouthShapeMovesTheSpeakersMouthAndNeverSmiles) {
  MainInterface& m = Main();
  Smiling = true;
  m.SetLayerShown(Layer::UserMouth, false);
  struct Case {
    const char* speaker;
    int vexaFrame, userFrame, level;
  };
  for (const Case c : {Case{"Vexa", 10, 0, 5}, Case{"User", 0, 10, 5}, Case{"vexa", 0, 0, 0}}) {
    m.SetLayerPicture(Layer::CompanionMouth, QImage());
    m.SetLayerPicture(Layer::UserMouth, QImage());
    MouthOpenLevel = 0;
    CurrentSpeaker = QString::fromLatin1(c.speaker);
    m.DirectSS1_MouthChange(0, 0, 0, 0, 0, 0, 0, 0, 240, 0, 0, 0, 50);
    EXPECT_EQ(FrameShown(Layer::CompanionMouth), c.vexaFrame) << c.speaker;
    EXPECT_EQ(FrameShown(Layer::UserMouth), c.userFrame) << c.speaker << " (drawn while hidden)";
    EXPECT_EQ(MouthOpenLevel, c.level) << c.speaker;
  }
  BotSpeaking = true;
  m.DirectSS1_AudioStop(0, 0);
  EXPECT_FALSE(BotSpeaking);
}

TEST_F(LipSync, AVisemeMovesTheVisibleMouthOfTheSpeakerAndAlwaysPublishesTheFrame) {
  MainInterface& m = Main();
  struct Case {
    const char* speaker;
    bool userMouthShown;
    int vexaFrame, userFrame;
  };
  for (const Case c :
       {Case{"Vexa", true, 8, 0}, Case{"User", true, 0, 8}, Case{"User", false, 0, 0}, Case{"USER", true, 0, 0}}) {
    m.SetLayerPicture(Layer::CompanionMouth, QImage());
    m.SetLayerPicture(Layer::UserMouth, QImage());
    m.SetLayerShown(Layer::UserMouth, c.userMouthShown);
    VisemeFrame = 0;
    CurrentSpeaker = QString::fromLatin1(c.speaker);
    m.Voice_Viseme(1, 0, 80, 0, 0, 7);
    EXPECT_EQ(VisemeFrame, 8) << c.speaker;
    EXPECT_EQ(FrameShown(Layer::CompanionMouth), c.vexaFrame) << c.speaker;
    EXPECT_EQ(FrameShown(Layer::UserMouth), c.userFrame) << c.speaker;
  }
  // A scene without the frame keeps the picture the overlay had.
  CurrentSpeaker = QStringLiteral("Vexa");
  m.Voice_Viseme(1, 0, 80, 0, 0, 3);
  m.ClearLayerFrames(Layer::CompanionMouth);
  m.Voice_Viseme(1, 0, 80, 0, 0, 9);
  EXPECT_EQ(FrameShown(Layer::CompanionMouth), 4);
  EXPECT_EQ(VisemeFrame, 10);
}

TEST_F(LipSync, TheCompanionsSpeechMovesTheHeadAndRedrawsTheShownSurfaces) {
  RecordingHead head;
  MainInterface& m = Main();
  vexa::qt::Form<Main3d>().show();
  vexa::qt::Form<SubMind>().show();
  CurrentSpeaker = QStringLiteral("Vexa");
  Smiling = true;

  // The viseme handler: nothing 3D without the render loop; weights only
  // once the head is set up, whatever the smile.
  m.Voice_Viseme(1, 0, 80, 0, 0, 9);
  EXPECT_TRUE(head.calls.isEmpty());
  EXPECT_EQ(FrameShown(Layer::CompanionMouth), 32);
  Render3DRunning = true;
  m.Voice_Viseme(1, 0, 80, 0, 0, 9);
  EXPECT_THAT(head.calls, ElementsAre("redraw head", "redraw dream"));
  head.calls.clear();
  Head3DOn = true;
  m.Voice_Viseme(1, 0, 80, 0, 0, 9);
  EXPECT_THAT(head.calls, ElementsAre("Face1Ahh 1", "Face1Ooh 0", "redraw head", "redraw dream"));
  head.calls.clear();
  CurrentSpeaker = QStringLiteral("User");
  m.Voice_Viseme(1, 0, 80, 0, 0, 9);
  EXPECT_TRUE(head.calls.isEmpty());

  // The mouth-shape handler needs neither flag, and redraws the dream for
  // any speaker but the user avatar.
  Render3DRunning = Head3DOn = false;
  CurrentSpeaker = QStringLiteral("Vexa");
  m.DirectSS1_MouthChange(0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 101);
  EXPECT_THAT(head.calls, ElementsAre("select head", "Face1Ahh 0", "Face1Ooh 0.5", "redraw head", "redraw dream"));
  head.calls.clear();
  CurrentSpeaker = QStringLiteral("nobody");
  m.DirectSS1_MouthChange(0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0);
  EXPECT_THAT(head.calls, ElementsAre("redraw dream"));
  head.calls.clear();
  CurrentSpeaker = QStringLiteral("User");
  m.DirectSS1_MouthChange(0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0);
  EXPECT_TRUE(head.calls.isEmpty());

  // After a companion line the head's pucker goes back to rest.
  vexa::qt::Form<SubMind>().hide();
  CurrentSpeaker = QStringLiteral("Vexa");
  BotVoiceVersion = 5;
  BotMessage = QStringLiteral("o");
  m.SpeakOutMessage();
  EXPECT_THAT(head.calls, ElementsAre("select head", "Face1Ooh 0", "redraw head"));
  EXPECT_FALSE(BotSpeaking);
}

TEST_F(LipSync, WithoutA3DHeadAShownHeadWindowEndsTheLineAtTheHeadsRest) {
  vexa::qt::Form<Main3d>().show();
  BotVoiceVersion = 5;
  BotMessage = QStringLiteral("Hello.");
  Main().SpeakOutMessage();
  EXPECT_THAT(speech.spoken, ElementsAre("Hello."));
  // The failing head rest ends the road, not the speaking state.
  EXPECT_FALSE(BotSpeaking);
}

std::vector<std::string> g_figure;
void RecordFigureMouth(bool user, float ahh, float ooh) {
  g_figure.push_back(std::string(user ? "user " : "vexa ") + std::to_string(int(ahh * 100)) + " " +
                     std::to_string(int(ooh * 100)));
}
void RecordFigureFrame() { g_figure.push_back("frame"); }

TEST_F(LipSync, TheCompanionScenesFiguresMoveTheirMouthsAndKeepMovingWhileAVoiceSpeaks) {
  MainInterface& m = Main();
  CompanionMouthHook = RecordFigureMouth;
  CompanionSceneFrameHook = RecordFigureFrame;
  g_figure.clear();
  CurrentSpeaker = QStringLiteral("Vexa");
  m.Voice_Viseme(1, 0, 80, 0, 0, 9);  // the scene is not up: no figure moves
  EXPECT_TRUE(g_figure.empty());
  Companion3DActive = true;
  m.Voice_Viseme(1, 0, 80, 0, 0, 9);
  CurrentSpeaker = QStringLiteral("User");
  m.Voice_Viseme(1, 0, 80, 0, 0, 9);
  m.Voice_Viseme(1, 0, 80, 0, 0, 0);  // silence closes the mouth
  EXPECT_THAT(g_figure, ElementsAre("vexa 100 0", "user 100 0", "user 0 0"));
  // The reply's wait draws scene frames and the mouth closes at its end.
  g_figure.clear();
  CurrentSpeaker = QStringLiteral("Vexa");
  BotVoiceVersion = 5;
  BotMessage = QStringLiteral("Hello.");
  m.SpeakOutMessage();
  ASSERT_GE(g_figure.size(), 2u);
  EXPECT_EQ(g_figure.front(), "frame");
  EXPECT_EQ(g_figure.back(), "vexa 0 0");
  Companion3DActive = false;
  CompanionMouthHook = nullptr;
  CompanionSceneFrameHook = nullptr;
}

}  // namespace
