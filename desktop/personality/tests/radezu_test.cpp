// The RAD Ezu window: its list files, the list and chat switches, the
// settings boxes, the table processing and the sentence generator with the
// grammar test.
#include <gmock/gmock.h>

#include <QTimer>

#include "personality/LinkGrammar.h"
#include "personality/NLGModule.h"
#include "personality/RADEzu.h"
#include "personality_fixture.h"
#include "state/ConversationState.h"
#include "window_reading.h"

using ::testing::ElementsAre;
using vexa::qt::Form;

namespace {

class TableEngine : public PersonalityEngine {
 public:
  QString outputs[3];
  QStringList built;
  HRESULT STDMETHODCALLTYPE ProcessNLGWeights(INT type) override {
    built << QString::number(type);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_NLGOutput1A(BSTR* out) override { return Give(out, outputs[0]); }
  HRESULT STDMETHODCALLTYPE get_NLGOutput2A(BSTR* out) override { return Give(out, outputs[1]); }
  HRESULT STDMETHODCALLTYPE get_NLGOutput3A(BSTR* out) override { return Give(out, outputs[2]); }
  HRESULT STDMETHODCALLTYPE get_NLGLabel(BSTR* out) override { return Give(out, QStringLiteral("7")); }

 private:
  static HRESULT Give(BSTR* out, const QString& t) {
    *out = vexa::com::BstrFromUtf16(t.toStdU16String());
    return S_OK;
  }
};

}  // namespace

class RADEzuWindow : public PersonalityTest {
 protected:
  void SetUp() override {
    PersonalityTest::SetUp();
    SetStartUpEngine(&tables);
    PersonalityName = QStringLiteral("Ann");
    MasterListText.clear();
    ChosenListText.clear();
    MemoryText = QStringLiteral("Own memory.\r\n\r\n");
    NLGChatAlways = true;
    NLGChatRandomN = 5;
    NLGScanDepth = 25;
    RADEzu::ChatWithNLG1 = RADEzu::ChatWithNLG2 = RADEzu::AutoNLGOn = false;
    RADEzu::List2Selected.clear();
    RADEzu::SentFindCounter1 = RADEzu::SentFindCounter2 = 0;
  }
  QStringList Boxes() const { return BoxTexts(dialogs); }
  TableEngine tables;
};

TEST_F(RADEzuWindow, ListFilesLoadTheirSentencesAndTheStatusTellsOfTheTables) {
  WriteData("Personalities\\Ann.lgs", "s1\r\n\r\ns2\r\n\r\n\r\nlast line");
  WriteData("Personalities\\Ann.lgq", "\r\n\r\nc1\r\n\r\n");
  WriteData("Personalities\\Ann.lg1", "\r\nx^y-1\r\n");
  RADEzu& w = Form<RADEzu>();
  EXPECT_THAT(Items(w.List1), ElementsAre("s1", "s2"));
  EXPECT_EQ(MasterListText, "\r\ns1\r\n\r\ns2\r\n\r\nlast line");
  EXPECT_THAT(Items(w.List2), ElementsAre("c1"));
  EXPECT_EQ(ChosenListText, "\r\nc1\r\n\r\n");
  EXPECT_EQ(w.Label3->text(), "RAD Ezu has been processed for this personality. Reprocess?");

  // A personality without list files: the boxes empty, the texts stay.
  PersonalityName = QStringLiteral("Bob");
  w.ListNLGSentences1();
  EXPECT_EQ(w.List1->count(), 0);
  EXPECT_EQ(MasterListText, "\r\ns1\r\n\r\ns2\r\n\r\nlast line");
}

TEST_F(RADEzuWindow, TheChosenListGrowsLosesSentencesAndClears) {
  RADEzu& w = Form<RADEzu>();
  EXPECT_EQ(w.Label3->text(), "Next Step: RAD Ezu needs to be processed.");
  w.Command7->click();  // nothing to add
  EXPECT_FALSE(DataExists("Personalities\\Ann.lgq"));
  for (const char* s : {"We love each other.", "other."}) {
    w.Text3->setText(QLatin1String(s));
    w.Command7->click();
  }
  EXPECT_EQ(ReadData("Personalities\\Ann.lgq"), "We love each other.\r\n\r\nother.\r\n\r\n\r\n");
  // Deleting removes the whole entry only, never the end of a longer one.
  w.List2->setCurrentRow(1);
  EXPECT_EQ(RADEzu::List2Selected, "other.");
  w.Command15->click();
  EXPECT_THAT(Items(w.List2), ElementsAre("We love each other."));
  EXPECT_EQ(ReadData("Personalities\\Ann.lgq"), "We love each other.\r\n\r\n\r\n\r\n");
  w.Command16->click();
  EXPECT_EQ(w.List2->count(), 0);
  EXPECT_FALSE(DataExists("Personalities\\Ann.lgq"));
  w.Command16->click();  // no file: no error
  w.Command15->click();
  EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(RADEzuWindow, OnlyOneOfTheThreeChatSwitchesStaysOn) {
  RADEzu& w = Form<RADEzu>();
  // An empty Master List: the message, and the engine keeps its memory.
  w.Check4->setChecked(true);
  EXPECT_THAT(Boxes(), ElementsAre("Please process the Master List to add some sentences to the list."));
  EXPECT_FALSE(tables.calls.contains("LoadZUQMemory"));

  MasterListText = QStringLiteral("\r\nM1.\r\n\r\n");
  ChosenListText = QStringLiteral("\r\nC1.\r\n\r\n");
  w.Check4->setChecked(false);
  w.Check4->setChecked(true);
  EXPECT_EQ(tables.memory, "Own memory.\r\n\r\n\r\n\r\n\r\nM1.\r\n\r\n");
  w.Check1->setChecked(true);
  EXPECT_TRUE(NLGChatEnabled);
  EXPECT_FALSE(w.Check4->isChecked());
  EXPECT_EQ(tables.memory, "Own memory.\r\n\r\n");

  w.Option6->setChecked(true);  // "Use Alone" while the switch is off: nothing handed
  EXPECT_EQ(tables.memory, "Own memory.\r\n\r\n");
  w.Check4->setChecked(true);
  tables.calls.clear();
  w.Check2->setChecked(true);
  // The Master List goes off (the own memory comes back), then the Chosen
  // List is handed over alone.
  EXPECT_FALSE(w.Check4->isChecked() || w.Check1->isChecked() || NLGChatEnabled);
  EXPECT_THAT(tables.calls, ElementsAre("LoadZUQMemory", "LoadZUQMemory"));
  EXPECT_EQ(tables.memory, "\r\nC1.\r\n\r\n");
  EXPECT_TRUE(RADEzu::ChatWithNLG2 && !RADEzu::ChatWithNLG1);

  // Reopened, the window restores the switch and hands the list again.
  w.close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  tables.calls.clear();
  RADEzu& again = Form<RADEzu>();
  EXPECT_TRUE(again.Check2->isChecked());
  EXPECT_THAT(tables.calls, ElementsAre("LoadZUQMemory"));
}

TEST_F(RADEzuWindow, TheNumberBoxesFallBackToTheirDefaults) {
  RADEzu& w = Form<RADEzu>();
  EXPECT_EQ(w.Text1->text(), "5");
  EXPECT_EQ(w.Text2->text(), "25");
  w.Text1->setText(QStringLiteral("abc"));
  EXPECT_EQ(w.Text1->text(), "3");
  EXPECT_EQ(NLGChatRandomN, 3);
  w.Text1->setText(QStringLiteral("8"));
  w.Text1->clear();
  EXPECT_EQ(w.Text1->text(), "");
  EXPECT_EQ(NLGChatRandomN, 3);
  w.Text2->setText(QStringLiteral("x"));
  EXPECT_EQ(NLGScanDepth, 25);
  EXPECT_EQ(w.Text2->text(), "x");
  w.Option3->setChecked(true);
  EXPECT_TRUE(NLGChatRandom && !NLGChatAlways && !NLGChatEveryOther);
}

TEST_F(RADEzuWindow, ProcessingBuildsAndSavesTheThreeTables) {
  tables.outputs[0] = QStringLiteral("\r\nthe cat^sat on-1");
  tables.outputs[1] = QStringLiteral("\r\nthe cat sat-1");
  RADEzu& w = Form<RADEzu>();
  w.Command1->click();
  EXPECT_THAT(tables.built, ElementsAre("1", "2", "3"));
  EXPECT_EQ(NLGTable1Text, "\r\nthe cat^sat on-1");
  EXPECT_EQ(NLGTable3Text, "");
  EXPECT_EQ(ReadData("Personalities\\Ann.lg1"), "\r\nthe cat^sat on-1\r\n");
  EXPECT_EQ(ReadData("Personalities\\Ann.lg3"), "\r\n");
  EXPECT_EQ(w.Label3->text(), "Done!");
  EXPECT_TRUE(w.Command1->isEnabled());
  NLGProcessStep = 2;
  w.Timer1_Timer();
  EXPECT_EQ(w.Label3->text(), "Step 2: 7");
}

TEST(LinkGrammar, ALinkedSentenceGivesADiagramWithLinks) {
  QByteArray buffer(400, ' ');
  EXPECT_GT(GetLinkDiagram("The cat sat on the mat.", buffer), 0);
  EXPECT_TRUE(buffer.contains('-'));
  EXPECT_EQ(buffer.size(), 400);
  QByteArray blank(400, ' ');
  EXPECT_EQ(GetLinkDiagram("mat the on sat the cat", blank), 0);
  EXPECT_EQ(blank, QByteArray(400, ' '));
}

TEST(LinkGrammar, AWholeSentenceIsReadWithTheSmallLettersOfItsOpeningWord) {
  const struct {
    const char* sentence;
    bool links;
  } cases[] = {
      // Read as a name, "Coffee" would be spoken to, and the verb that does
      // not agree with it would link.
      {"Coffee watch the people go.", false},
      {"Coffee keeps me awake.", true},
      {"Sam was here.", true},
      {"I am here.", true},
      {"Oh, the cat sleeps.", true},
      {"Mat the on sat the cat.", false},
  };
  for (const auto& c : cases) EXPECT_EQ(LinksAsWholeSentence(QString::fromLatin1(c.sentence)), c.links) << c.sentence;
}

TEST_F(RADEzuWindow, TheGeneratorKeepsEachLinkedSentenceOnce) {
  // The first line is never a start (no line end before the drawn place).
  NLGTable2Text = QStringLiteral("\r\nzz top x-1\r\nthe cat sat-1\r\nthe cat ran-1\r\n");
  NLGTable1Text = QStringLiteral("\r\nthe cat^sat on-2\r\nsat on^a mat-1\r\n");
  NLGTable3Text = QStringLiteral("\r\n");
  RADEzu& w = Form<RADEzu>();
  RADEzu::SentFindCounter1 = 500;  // seconds of earlier runs
  int rounds = 0;
  QTimer stopper;
  QObject::connect(&stopper, &QTimer::timeout, [&] {
    if (++rounds > 30) RADEzu::StopProcessing1 = true;
  });
  stopper.start(0);
  w.Command3->click();
  EXPECT_THAT(Items(w.List1), ElementsAre("The cat sat on a mat."));
  EXPECT_EQ(ReadData("Personalities\\Ann.lgs"), "The cat sat on a mat.\r\n\r\n\r\n");
  EXPECT_EQ(w.Label4->text(), "1 unique sentences have been processed.");
  // Found within this run's first second: neither "every 0 seconds" nor the
  // earlier runs' 500.
  EXPECT_EQ(w.Label5->text().section(" out of ", 0, 0), "Finding a sentence in less than a second");
  EXPECT_TRUE(w.Text5->toPlainText().contains("-"));
  EXPECT_THAT(Boxes(), ElementsAre("Done!"));
  EXPECT_TRUE(w.Timer2.Enabled());
  w.Command6->click();
  EXPECT_FALSE(w.Timer2.Enabled());
  EXPECT_EQ(MasterListText, "");

  // A chain that says a word twice is kept only up to the repeat, as a
  // whole sentence.
  NLGTable1Text = QStringLiteral("\r\nthe cat^sat on-2\r\nsat on^the mat-1\r\n");
  rounds = 0;
  w.Command3->click();
  EXPECT_THAT(Items(w.List1), ElementsAre("The cat sat."));

  // No second table to start from: the run ends with a message.
  NLGTable2Text.clear();
  w.Command3->click();
  EXPECT_EQ(Boxes().last(), "Next Step: RAD Ezu needs to be processed.");
}

TEST_F(RADEzuWindow, ListsThatCannotBeWrittenAreToldAndKeptInMemory) {
  RADEzu& w = Form<RADEzu>();
  const QString chosen = AppFile("Personalities\\Ann.lgq");
  ASSERT_TRUE(QDir().mkpath(chosen));  // a folder in its place: no file can be written there
  w.Text3->setText("We love each other.");
  w.Command7->click();
  ASSERT_EQ(Boxes().size(), 1);
  EXPECT_THAT(Boxes().last().toStdString(), ::testing::HasSubstr("Ann.lgq could not be saved"));
  EXPECT_EQ(ChosenListText, "We love each other.\r\n\r\n");
  // The next addition writes what was kept.
  ASSERT_TRUE(QDir().rmdir(chosen));
  w.Text3->setText("other.");
  w.Command7->click();
  EXPECT_EQ(ReadData("Personalities\\Ann.lgq"), "We love each other.\r\n\r\nother.\r\n\r\n\r\n");
  EXPECT_EQ(Boxes().size(), 1);

  // The generator saves its list after every sentence it finds: a list that
  // cannot be saved is told once, and the run goes on.
  NLGTable2Text = QStringLiteral("\r\nzz top x-1\r\nthe cat sat-1\r\nthe cat ran-1\r\n");
  NLGTable1Text =
      QStringLiteral("\r\nthe cat^sat on-2\r\nsat on^the mat-1\r\nthe cat^ran to-2\r\nran to^the park-1\r\n");
  NLGTable3Text = QStringLiteral("\r\n");
  const QString master = AppFile("Personalities\\Ann.lgs");
  ASSERT_TRUE(QDir().mkpath(master));
  int rounds = 0;
  QTimer stopper;
  QObject::connect(&stopper, &QTimer::timeout, [&] {
    if (++rounds > 60) RADEzu::StopProcessing1 = true;
  });
  stopper.start(0);
  w.Command3->click();
  ASSERT_GE(w.List1->count(), 2) << "two sentences found, two saves tried";
  EXPECT_EQ(MasterListText.count("\r\n\r\n"), w.List1->count());
  const QStringList boxes = Boxes().mid(1);
  ASSERT_EQ(boxes.size(), 2);
  EXPECT_THAT(boxes[0].toStdString(), ::testing::HasSubstr("Ann.lgs could not be saved"));
  EXPECT_EQ(boxes[1], "Done!");
}

TEST(RADEzuFixes, QuestionsAndReciprocals) {
  EXPECT_EQ(RADEzu::NLGSentFixes(QStringLiteral("How are  you.")), "How are you?");
  EXPECT_EQ(RADEzu::NLGSentFixes(QStringLiteral("we love each.")), "we love each other.");
  EXPECT_EQ(RADEzu::NLGSentFixes(QStringLiteral("how are you.")), "how are you.");
}
