// The dream view: the memory walk, what each tick teaches the chatter, the
// line taken out every 25th tick, the dream window and the dream options.
#include <QCoreApplication>

#include <gmock/gmock.h>

#include "common/ChatEngine.h"
#include "desktop_fixture.h"
#include "head3d/DreamOptions.h"
#include "head3d/DreamView.h"
#include "head3d/Objects3D.h"
#include "head3d/SubMind.h"
#include "head3d/View3D.h"
#include "qt/dialogs.h"
#include "qt/forms.h"
#include "shell/MainInterface.h"
#include "shell/tests/recording_engine.h"
#include "state/AppFlags.h"
#include "state/ConversationState.h"
#include "state/PersonalityState.h"

using ::testing::ElementsAre;
using vexa::qt::Form;

namespace {

class ChatterEngine : public RecordingEngineBase {
 public:
  QStringList fed;
  QStringList lines;  // what NiallOutMessage answers, in turn
  HRESULT STDMETHODCALLTYPE DeliveMessageNiall(BSTR* text) override {
    fed << Text(text);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_NiallOutMessage(BSTR* out) override {
    const QString line = lines.isEmpty() ? QString() : lines.takeFirst();
    *out = vexa::com::BstrFromUtf16(line.toStdU16String());
    return S_OK;
  }
};

class DreamViewTest : public DesktopDataTest {
 protected:
  void SetUp() override {
    DesktopDataTest::SetUp();
    previous_ = SetChatEngine(&engine);
    DreamTickCount = 1;  // away from an output step unless a test wants one
    DreamText.clear();
    UserName = QStringLiteral("Ann");
  }
  void TearDown() override {
    SetChatEngine(previous_);
    for (QWidget* w : vexa::qt::FormRegistry::Loaded()) delete w;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) Form<MainInterface>().DreamlandTimer_Timer();
  }

  ChatterEngine engine;
  vexa::qt::DialogRecorder dialogs;
  IZUQAiEngine* previous_ = nullptr;
};

TEST_F(DreamViewTest, TheWalkFeedsTheNextStatementsAndStartsAgainAtTheFourth) {
  MemoryText = "P1.\r\n\r\nP2 here.\r\n\r\nP3.\r\n\r\nP4.\r\n\r\nP5.";
  MemoryCursor = MemoryText.indexOf("here") + 1;
  Ticks(5);
  EXPECT_THAT(engine.fed, ElementsAre("P3.", "P4.", "P4.", "P4.", "P4."));

  // A cursor of 1 counts as none: straight to the restart place.
  engine.fed.clear();
  MemoryCursor = 1;
  Ticks(1);
  EXPECT_THAT(engine.fed, ElementsAre("P4."));

  // Extra line ends are skipped; the counter of a use is cut off.
  engine.fed.clear();
  MemoryText = "A.\r\n\r\n\r\n\r\nB. #[3]#\r\n\r\nC #[12]#\r\n\r\n#[1]#\r\n\r\nEnd";
  MemoryCursor = 2;
  Ticks(3);
  EXPECT_THAT(engine.fed, ElementsAre("B.", "C ", ""));
}

TEST_F(DreamViewTest, AMemoryTooShortToStartAgainFeedsNothing) {
  MemoryText = "Only.\r\n\r\nTwo.";
  MemoryCursor = 3;
  Ticks(2);
  EXPECT_TRUE(engine.fed.isEmpty());
}

TEST_F(DreamViewTest, EveryTwentyFifthTickTakesALineOutCleanedIntoASentence) {
  MemoryText = "P1.\r\n\r\nP2.\r\n\r\nP3.\r\n\r\nP4.\r\n\r\nP5.";
  MemoryCursor = 2;
  DreamTickCount = 0;
  engine.lines = {
      "the cat sat down. the cat",  "ok",           "okay, bye see Tom are happy surprise", "tell your dream",
      "coffee watch the people go", "the the stars"};
  Form<SubMind>().hide();
  Ticks(25);
  EXPECT_TRUE(DreamText.isEmpty());
  Ticks(1);  // the 26th tick
  // One sentence of the chatter, the words after its end left out.
  EXPECT_EQ(DreamText, "The cat sat down.");
  EXPECT_TRUE(Form<MainInterface>().ScratchText().endsWith("The cat sat down.\n"));
  Ticks(25);  // a line of two characters leaves the dream text as it was
  EXPECT_EQ(Form<SubMind>().Text1->text(), "ok");
  EXPECT_EQ(DreamText, "The cat sat down.");
  Ticks(25);  // words the grammar cannot link make no sentence: the last one stays
  EXPECT_EQ(DreamText, "The cat sat down.");
  Ticks(25);
  EXPECT_EQ(DreamText, "Tell Ann's dream.");
  // Its capital makes no name of "Coffee": the verb does not agree with it.
  Ticks(25);
  EXPECT_EQ(DreamText, "Tell Ann's dream.");
  Ticks(25);  // cut before the repeated word, nothing whole is left
  EXPECT_EQ(DreamText, "Tell Ann's dream.");
  EXPECT_FALSE(Form<MainInterface>().ScratchText().contains("Tom"));
  EXPECT_FALSE(DreamDrawing);
}

TEST_F(DreamViewTest, TheWindowHidesOnCloseAndTheOptionsTakeEffectAtOnce) {
  SubMind& dream = Form<SubMind>();
  EXPECT_EQ(dream.windowTitle(), "Vexaland");
  dream.show();
  Render3DRunning = true;
  MainInterface& main = Form<MainInterface>();
  main.StartDreamWalk();
  dream.close();
  EXPECT_TRUE(vexa::qt::FormRegistry::IsLoaded<SubMind>());
  EXPECT_FALSE(dream.isVisible());
  EXPECT_FALSE(Render3DRunning);
  // Closed, the dream no longer feeds the chatter nor the scratch box.
  EXPECT_FALSE(main.DreamWalking());
  dream.mnuAbout_Click();
  ASSERT_EQ(dialogs.Of("box").size(), 1u);
  EXPECT_TRUE(dialogs.Of("box")[0].text.startsWith("VexaLand v0.9\r\n\r\nThis is the beginning"));

  QFont chosen("DejaVu Sans");
  chosen.setPointSizeF(10.5);
  chosen.setBold(true);
  dialogs.fontAnswers.push_back(chosen);
  dialogs.colorAnswers.push_back(QColor(255, 0, 0));
  DreamOptions& options = Form<DreamOptions>();
  options.Image1_Click();
  EXPECT_FLOAT_EQ(DreamFontSize, 10.5f);
  EXPECT_TRUE(DreamFontBold);
  EXPECT_FLOAT_EQ(DreamFontColorR, 1);
  EXPECT_FLOAT_EQ(DreamFontColorG + DreamFontColorB, 0);
  const QFont* made = Text2D().Font(Text2D().FontId("dreamoutmessage"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->pointSize(), 10);
  // A cancelled dialog changes nothing.
  dialogs.fontAnswers.push_back(std::nullopt);
  options.Image1_Click();
  EXPECT_FLOAT_EQ(DreamFontSize, 10.5f);
  // Confirmed for a new size alone, the dialog keeps the dream's colour.
  chosen.setPointSizeF(14);
  dialogs.fontAnswers.push_back(chosen);
  options.Image1_Click();
  EXPECT_FLOAT_EQ(DreamFontSize, 14);
  EXPECT_FLOAT_EQ(DreamFontColorR, 1);
  EXPECT_FLOAT_EQ(DreamFontColorG + DreamFontColorB, 0);

  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  const QString file = appPath + "elsewhere.jpg";
  ASSERT_TRUE(picture.save(file));
  dialogs.fileAnswers.push_back(file);
  options.Image2_Click();
  EXPECT_EQ(DreamBackgroundPath, file);
  ASSERT_NE(Textures3D().Image(DreamBackgroundTexture), nullptr);
  EXPECT_EQ(Textures3D().Image(DreamBackgroundTexture)->size(), QSize(8, 8));
}

}  // namespace
