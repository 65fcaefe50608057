// The reply editor: the three rows the engine-path replies fill, picking,
// replacing and deleting a row in the memory text and in the engine.
#include "conversation/MsgReplace.h"
#include "conversation/LoadRunApps.h"
#include "shell/Done.h"
#include "conversation_fixture.h"
#include "qt/shell.h"

namespace {

// Records what the editor asks the engine to replace, by searches ago.
class EditingEngine : public ScriptedEngine {
 public:
  QStringList replaced;
  HRESULT STDMETHODCALLTYPE ReplacePreviousMessage(BSTR m) override { return Note(1, m); }
  HRESULT STDMETHODCALLTYPE ReplacePrevPrevMessage(BSTR m) override { return Note(2, m); }
  HRESULT STDMETHODCALLTYPE ReplacePrevPrevPrevMessage(BSTR m) override { return Note(3, m); }

 private:
  HRESULT Note(int ago, BSTR m) {
    replaced << QStringLiteral("%1:").arg(ago) + QString::fromStdU16String(vexa::com::BstrToUtf16(m));
    return S_OK;
  }
};

class ReplyEditing : public ConversationTest {
 protected:
  void SetUp() override {
    ConversationTest::SetUp();
    before_ = SetChatEngine(&editing);
    RunAppsTable.clear();
    RunAppsCount = 0;
  }
  void TearDown() override {
    RunAppsTable.clear();
    SetChatEngine(before_);
    ConversationTest::TearDown();
  }
  MsgReplace& Editor() { return vexa::qt::Form<MsgReplace>(); }
  QStringList Rows() {
    return {Editor().Text6->toPlainText(), Editor().Text7->toPlainText(), Editor().Text13->toPlainText()};
  }
  void Turn(const QString& line) {
    UserMessage = line;
    UserTyped = true;
    ProcessUserMessage(line);
  }
  void FillRows() {
    for (const char* reply : {"Alpha.", "Bravo.", "Charlie."}) editing.replies.push_back(reply);
    for (const char* line : {"one", "two", "three"}) Turn(line);
    ASSERT_EQ(Rows(), QStringList({"Alpha.", "Bravo.", "Charlie."}));
  }

  EditingEngine editing;

 private:
  IZUQAiEngine* before_ = nullptr;
};

TEST_F(ReplyEditing, EngineRepliesShiftTheRowsAndOtherRepliesNeverEnter) {
  FillRows();
  editing.replies.push_back("Delta.");
  Turn("four");
  EXPECT_EQ(Rows(), QStringList({"Bravo.", "Charlie.", "Delta."}));

  // A launch phrase's reply is not an engine reply.
  RunAppsRows()[0] = {"/usr/bin/gedit", "open the editor"};
  vexa::qt::ShellRecorder shell;
  Turn("please open the editor");
  EXPECT_EQ(BotMessage, "Executing gedit.");
  EXPECT_EQ(Rows(), QStringList({"Bravo.", "Charlie.", "Delta."}));

  // The two-sentence way: the second sentence in the middle, the whole
  // reply newest.
  ElaborateMode = "2";
  editing.replies = {"First part.", "Second part."};
  Turn("five");
  EXPECT_EQ(Rows(), QStringList({"Charlie.", "Second part.", "First part. Second part."}));
}

TEST_F(ReplyEditing, PickingARowTicksOnlyItAndCopiesItsText) {
  FillRows();
  ChatWindow& chat = Chat();
  AutoChatOn = true;
  Main().Timer3.SetEnabled(true);
  Editor().Check3->setChecked(true);
  Editor().Text8->setPlainText("left over");
  emit chat.Image3->Click();
  // Opening pauses talkative mode and starts with nothing picked.
  EXPECT_FALSE(Main().Timer3.Enabled());
  EXPECT_TRUE(UserBusy);
  EXPECT_TRUE(Editor().isVisible());
  EXPECT_TRUE(Editor().Text8->toPlainText().isEmpty());
  EXPECT_FALSE(Editor().Check3->isChecked());

  Editor().Check3->setChecked(true);
  EXPECT_EQ(Editor().Text8->toPlainText(), "Alpha.");
  Editor().Check6->setChecked(true);
  EXPECT_FALSE(Editor().Check3->isChecked());
  EXPECT_EQ(Editor().Text8->toPlainText(), "Charlie.");
  Editor().Check6->setChecked(false);
  EXPECT_EQ(Editor().Text8->toPlainText(), "Charlie.");

  // Cancelling, or closing the window, changes nothing and lets talkative
  // mode go on; the rows stay.
  emit Editor().Image1->Click();
  EXPECT_FALSE(Editor().isVisible());
  EXPECT_TRUE(Main().Timer3.Enabled());
  emit chat.Image3->Click();
  Editor().close();
  EXPECT_FALSE(Editor().isVisible());
  EXPECT_TRUE(Main().Timer3.Enabled());
  EXPECT_EQ(Rows(), QStringList({"Alpha.", "Bravo.", "Charlie."}));
  EXPECT_TRUE(editing.replaced.isEmpty());
}

TEST_F(ReplyEditing, ApplyingReplacesEveryOccurrenceInAnyCaseAndTheEngineLine) {
  FillRows();
  MemoryText = "Charlie.\r\n\r\nI like CHARLIE.\r\n\r\ncharlie.\r\n\r\nBravo.\r\n\r\n";
  emit Main().Image5->Click();
  Editor().Check6->setChecked(true);
  Editor().Text8->setPlainText("Charles.");
  emit Editor().Image2->Click();
  EXPECT_EQ(MemoryText, "Charles.\r\n\r\nI like Charles.\r\n\r\nCharles.\r\n\r\nBravo.\r\n\r\n");
  EXPECT_EQ(editing.replaced, QStringList({"1:Charles."}));
  EXPECT_FALSE(Editor().isVisible());
  EXPECT_TRUE(vexa::qt::Form<Done>().isVisible());
  // The row keeps the old text until the next engine reply.
  EXPECT_EQ(Rows()[2], "Charlie.");

  // Applying with nothing ticked, or with an empty text, changes nothing.
  editing.replaced.clear();
  const QString memory = MemoryText;
  emit Main().Image5->Click();
  Editor().Text8->setPlainText("Other.");
  emit Editor().Image2->Click();
  emit Main().Image5->Click();
  Editor().Check4->setChecked(true);
  Editor().Text8->clear();
  emit Editor().Image2->Click();
  EXPECT_EQ(MemoryText, memory);
  EXPECT_TRUE(editing.replaced.isEmpty());
  EXPECT_FALSE(Editor().isVisible());
}

TEST_F(ReplyEditing, DeletingRemovesTheRowTextWithItsLineEndAndTheEngineLine) {
  FillRows();
  MemoryText = "Alpha.\r\n\r\nbravo.\r\nBravo.\r\n\r\n";
  emit Main().Image5->Click();
  emit Editor().Picture13->Click();
  EXPECT_EQ(MemoryText, "Alpha.\r\n\r\n\r\n");
  EXPECT_EQ(editing.replaced, QStringList({"2:"}));
  EXPECT_FALSE(Editor().isVisible());
  EXPECT_TRUE(vexa::qt::Form<Done>().isVisible());

  // An empty row deletes nothing.
  Editor().Text6->clear();
  editing.replaced.clear();
  emit Editor().Picture12->Click();
  EXPECT_TRUE(editing.replaced.isEmpty());
}

}  // namespace
