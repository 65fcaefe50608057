// The reply editor: the three rows the engine-path replies fill, picking,
// replacing and deleting a row in the memory text and in the engine.
#include "app/Done.h"
#include "conversation/LoadRunApps.h"
#include "conversation/MsgReplace.h"
#include "conversation_fixture.h"
#include "qt/shell.h"

namespace {

// An engine with a memory of its own that logs the statement each search
// chose (when one is queued for it), as the real one's log of chosen
// statements does.
class EditingEngine : public ScriptedEngine {
 public:
  std::deque<QString> chosen;  // the statement each next search chooses; "" none
  QString memory;              // the engine's own memory
  int memoryLoads = 0;
  HRESULT STDMETHODCALLTYPE DeliverMessage(BSTR* m) override {
    const HRESULT hr = ScriptedEngine::DeliverMessage(m);
    if (!chosen.empty()) {
      if (!chosen.front().isEmpty()) rawOut += chosen.front() + "\r\n";
      chosen.pop_front();
    }
    return hr;
  }
  HRESULT STDMETHODCALLTYPE get_ZUQMemoryDirect(BSTR* out) override { return Give(out, memory); }
  HRESULT STDMETHODCALLTYPE LoadZUQMemory(BSTR* in) override {
    memory = QString::fromStdU16String(vexa::com::BstrToUtf16(*in));
    ++memoryLoads;
    return S_OK;
  }
};

class ReplyEditing : public ConversationTest {
 protected:
  void SetUp() override {
    ConversationTest::SetUp();
    before_ = SetChatEngine(&editing);
  }
  void TearDown() override {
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
  // Three replies, each made from a stored statement in the other person.
  void FillRows() {
    for (const char* reply : {"Alpha.", "Bravo.", "Charlie."}) editing.replies.push_back(reply);
    for (const char* statement : {"I am alpha. #[2]#", "You are bravo.", "I am charlie. #[4]#"})
      editing.chosen.push_back(statement);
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

  // The two-sentence way: the second sentence in the middle, the first
  // newest, each with its own statement (the newest row once held the whole
  // reply, so editing it merged both sentences into the first statement).
  ElaborateMode = "2";
  editing.replies = {"Five is a number.", "Five comes after four."};
  editing.chosen = {"I am first.", "You are second."};
  Turn("five");
  EXPECT_EQ(BotMessage, "Five is a number. Five comes after four.");
  EXPECT_EQ(Rows(), QStringList({"Charlie.", "Five comes after four.", "Five is a number."}));
  EXPECT_EQ(Editor().RowStatements[1], "You are second.");
  EXPECT_EQ(Editor().RowStatements[2], "I am first.");
}

TEST_F(ReplyEditing, EachRowsCaptionStandsWhollyBetweenTheBoxes) {
  // The captions are painted on the background under the boxes: no ink of
  // the caption below a box may lie under that box, where it is hidden.
  MsgReplace& w = Editor();
  const QImage back = w.Picture1->pixmap().toImage();
  const QWidget* boxes[] = {w.Text6, w.Text7, w.Text13, w.Text8};
  for (const QWidget* box : boxes) {
    SCOPED_TRACE(box->objectName().toStdString());
    const QRect under = box->geometry();
    int ink = 0;
    for (int y = std::max(0, under.top()); y <= under.bottom() && y < back.height(); ++y)
      for (int x = under.left(); x <= under.right() && x < back.width(); ++x)
        ink += QColor(back.pixel(x, y)).lightness() < 150;
    EXPECT_EQ(ink, 0);
  }
  // Each caption is there, between its box and the one above.
  for (int i = 1; i < 4; ++i) {
    int ink = 0;
    for (int y = boxes[i - 1]->geometry().bottom() + 1; y < boxes[i]->geometry().top(); ++y)
      for (int x = boxes[i]->x(); x < boxes[i]->x() + 60; ++x) ink += QColor(back.pixel(x, y)).lightness() < 150;
    EXPECT_GT(ink, 0) << i;
  }
}

TEST_F(ReplyEditing, PickingARowTicksOnlyItAndCopiesItsText) {
  FillRows();
  ChatWindow& chat = Chat();
  AutoChatOn = true;
  Main().SetTalkativeTicking(true);
  Editor().Check3->setChecked(true);
  Editor().Text8->setPlainText("left over");
  emit chat.Image3->Click();
  // Opening pauses talkative mode and starts with nothing picked.
  EXPECT_FALSE(Main().TalkativeTicking());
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
  EXPECT_TRUE(Main().TalkativeTicking());
  emit chat.Image3->Click();
  Editor().close();
  EXPECT_FALSE(Editor().isVisible());
  EXPECT_TRUE(Main().TalkativeTicking());
  EXPECT_EQ(Rows(), QStringList({"Alpha.", "Bravo.", "Charlie."}));
  EXPECT_EQ(editing.memoryLoads, 0);
}

TEST_F(ReplyEditing, ApplyingReplacesOnlyTheWholeStatementTheReplyCameFrom) {
  FillRows();
  // The host's copy never raised the counter; the engine's did, and learned
  // a line of its own.
  MemoryText = "I am charlie. #[4]#\r\n\r\nI am charlie and more.\r\n\r\nYou are bravo.\r\n\r\n";
  editing.memory = "I am charlie. #[5]#\r\n\r\nI am charlie and more.\r\n\r\nYou are bravo.\r\n\r\nLearned.\r\n\r\n";
  Main().ClickSkinElement(QStringLiteral("ConsoleRButton"));
  Editor().Check6->setChecked(true);
  Editor().Text8->setPlainText("I am Charles.");
  emit Editor().Image2->Click();
  // The statement is replaced whole in both copies, its counter kept; the
  // longer statement that holds the same words stays.
  EXPECT_EQ(MemoryText, "I am Charles. #[4]#\r\n\r\nI am charlie and more.\r\n\r\nYou are bravo.\r\n\r\n");
  EXPECT_EQ(editing.memory,
            "I am Charles. #[5]#\r\n\r\nI am charlie and more.\r\n\r\nYou are bravo.\r\n\r\nLearned.\r\n\r\n");
  EXPECT_EQ(editing.memoryLoads, 1) << "the engine searches the edited memory";
  EXPECT_FALSE(Editor().isVisible());
  EXPECT_TRUE(vexa::qt::Form<Done>().isVisible());
  // The row keeps the old text until the next engine reply, and a second
  // edit of it works on the statement as it now stands.
  EXPECT_EQ(Rows()[2], "Charlie.");
  Main().ClickSkinElement(QStringLiteral("ConsoleRButton"));
  Editor().Check6->setChecked(true);
  Editor().Text8->setPlainText("I am Chuck.");
  emit Editor().Image2->Click();
  EXPECT_TRUE(MemoryText.startsWith("I am Chuck. #[4]#\r\n\r\nI am charlie and more.")) << MemoryText.toStdString();

  // Applying with nothing ticked, or with an empty text, changes nothing.
  const QString memory = MemoryText;
  Main().ClickSkinElement(QStringLiteral("ConsoleRButton"));
  Editor().Text8->setPlainText("Other.");
  emit Editor().Image2->Click();
  Main().ClickSkinElement(QStringLiteral("ConsoleRButton"));
  Editor().Check4->setChecked(true);
  Editor().Text8->clear();
  emit Editor().Image2->Click();
  EXPECT_EQ(MemoryText, memory);
  EXPECT_EQ(editing.memoryLoads, 2);
  EXPECT_FALSE(Editor().isVisible());
}

TEST_F(ReplyEditing, DeletingRemovesTheWholeStatementAndSaysSoWhenNoneMatches) {
  FillRows();
  MemoryText = "I am alpha.\r\n\r\nYou are bravo.\r\n\r\nHe said you are bravo.\r\n\r\nEnd.\r\n\r\n";
  editing.memory = MemoryText;
  Main().ClickSkinElement(QStringLiteral("ConsoleRButton"));
  emit Editor().Picture13->Click();
  // The statement that only ends with the same words is no match: the two
  // statements are not merged.
  EXPECT_EQ(MemoryText, "I am alpha.\r\n\r\nHe said you are bravo.\r\n\r\nEnd.\r\n\r\n");
  EXPECT_EQ(editing.memory, MemoryText);
  EXPECT_FALSE(Editor().isVisible());
  EXPECT_TRUE(vexa::qt::Form<Done>().isVisible());
  vexa::qt::Form<Done>().hide();

  // A reply whose statement is no longer stored anywhere changes nothing,
  // and says so rather than "done".
  const QString memory = MemoryText;
  Main().ClickSkinElement(QStringLiteral("ConsoleRButton"));
  emit Editor().Picture13->Click();
  EXPECT_EQ(MemoryText, memory);
  EXPECT_FALSE(vexa::qt::Form<Done>().isVisible());
  ASSERT_EQ(dialogs.Of("box").size(), 1u);
  EXPECT_EQ(dialogs.Of("box").back().text, "No statement in the memory matches this reply, so nothing was changed.");

  // Without a statement from the engine (a generated sentence), the row's
  // text itself must be a whole statement.
  editing.replies.push_back("End.");
  editing.chosen.push_back("");
  Turn("four");
  Main().ClickSkinElement(QStringLiteral("ConsoleRButton"));
  emit Editor().Picture19->Click();
  // (Every turn adds the user's line to the memory.)
  EXPECT_EQ(MemoryText, "I am alpha.\r\n\r\nHe said you are bravo.\r\n\r\n~four\r\n\r\n");

  // An empty row deletes nothing.
  Editor().Text6->clear();
  const int loads = editing.memoryLoads;
  emit Editor().Picture12->Click();
  EXPECT_EQ(editing.memoryLoads, loads);
}

}  // namespace
