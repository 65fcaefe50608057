// The I-say/you-say pairs: how the file loads into rows and lists, the
// lookup and its draws, their place in typed turns, the windows that add,
// edit and delete entries.
#include <gmock/gmock.h>

#include <algorithm>

#include <QCheckBox>
#include <QFile>

#include "conversation/ISay.h"
#include "conversation/Spellchecker.h"
#include "conversation_fixture.h"
#include "qt/basicrnd.h"

using ::testing::ElementsAre;

namespace {

const QString kFile = QStringLiteral("Data\\ISayYouSay.dat");
const char* const kNoSeparators =
    "The characters #, % and $ cannot be part of an I Say or You Say entry. Please leave them out.";

void WriteFile(const QByteArray& bytes) {
  QFile f(AppFile(kFile));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QStringList Rows(const QListWidget* list) {
  QStringList rows;
  for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
  return rows;
}

QStringList Row(const QString (&cells)[3]) { return {cells[0], cells[1], cells[2]}; }

class ISayPairs : public ConversationTest {
 protected:
  void SetUp() override {
    ConversationTest::SetUp();
    vexa::qt::SetRndSeed(0x50000);
  }
  void TearDown() override {
    QFile::remove(AppFile(kFile));
    Form().ListISays();  // the tables outlive the windows
    ConversationTest::TearDown();
  }
  static ISay& Form() { return vexa::qt::Form<ISay>(); }
  static void Load(const QByteArray& bytes) {
    WriteFile(bytes);
    Form().ListISays();
  }
  static QString Lookup(const QString& message) {
    UserMessageCopy = message;
    PendingReply.clear();
    ReplyFromISayList();
    return PendingReply;
  }
  static void Fill(ISay& w, const QStringList& say, const QStringList& youSay) {
    const QList<QLineEdit*> sayBoxes = {w.Text1, w.Text4, w.Text6}, youBoxes = {w.Text2, w.Text3, w.Text5};
    for (int i = 0; i < 3; ++i) {
      sayBoxes[i]->setText(say.value(i));
      youBoxes[i]->setText(youSay.value(i));
    }
  }
};

}  // namespace

TEST_F(ISayPairs, LinesLoadIntoRowsAndBothListsRowForRow) {
  Load(
      "\r\n\r\nhi#Hello\r\nbye#later#See you%Later\r\nab#c#Hi\r\nx#y#z#w#v$a$b\r\nno entry here\r\n"
      "bye#later#Other%Two\r\n\r\n");
  ISay& w = Form();
  EXPECT_THAT(Row(ISayTriggers[1]), ElementsAre("bye", "later", ""));
  EXPECT_THAT(Row(ISayAnswers[1]), ElementsAre("See you", "Later", ""));
  // A "#" inside a trigger splits it.
  EXPECT_THAT(Row(ISayTriggers[2]), ElementsAre("ab", "c", ""));
  // After three triggers the rest of the line, "#" and all, is answers.
  EXPECT_THAT(Row(ISayTriggers[3]), ElementsAre("x", "y", "z"));
  EXPECT_THAT(Row(ISayAnswers[3]), ElementsAre("w#v", "a", "b"));
  EXPECT_EQ(ISayAnswerLabels[3], "w#v - a - b");
  EXPECT_EQ(ISayTriggers[5][0], "");  // the line without "#" is no entry
  // Sorted triggers; the answers of the first entry with those triggers.
  EXPECT_THAT(Rows(w.List1), ElementsAre("ab - c", "bye - later", "bye - later", "hi", "x - y - z"));
  EXPECT_THAT(Rows(w.List2), ElementsAre("Hi", "See you - Later", "See you - Later", "Hello", "w#v - a - b"));
  w.List2->setCurrentRow(3);
  EXPECT_EQ(w.List1->currentRow(), 3);
  EXPECT_EQ(ISayFileText,
            "\r\n\r\nhi#Hello\r\nbye#later#See you%Later\r\nab#c#Hi\r\nx#y#z#w#v$a$b\r\nno entry here\r\n"
            "bye#later#Other%Two\r\n\r\n");
}

TEST_F(ISayPairs, AFullListLoadsSortedWithTheFirstEntrysAnswersInOnePass) {
  // As many entries as the rows hold, and one more: triggers in a mixed
  // order and case, each standing twice; one pass over them, not a search of
  // the list for each.
  QString text;
  for (int i = 0; i <= kISayRows; ++i) {
    const int t = (i * 7919) % 5000;
    text += QStringLiteral("%1%2#answer%3\r\n").arg(QLatin1String(t % 2 ? "Word" : "word")).arg(t).arg(i);
  }
  Load(text.toLatin1());
  ISay& w = Form();
  ASSERT_EQ(w.List1->count(), kISayRows);
  ASSERT_EQ(w.List2->count(), kISayRows);
  const QStringList triggers = Rows(w.List1);
  EXPECT_TRUE(std::is_sorted(triggers.begin(), triggers.end(), [](const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
  }));
  for (int k : {0, 1, 4999, 5000, kISayRows - 1}) {
    int first = 0;
    while (ISayTriggerLabels[first] != triggers[k]) ++first;
    EXPECT_EQ(w.List2->item(k)->text(), ISayAnswerLabels[first]) << k;
  }
}

TEST_F(ISayPairs, EntryLinesAreBuiltFromTheBoxesThatHoldText) {
  const struct {
    QStringList triggers, answers;
    const char* line;
  } cases[] = {
      {{"", "mid", ""}, {"", "", "bottom"}, "mid#bottom"},
      {{"a", "", "b"}, {"x", "y", ""}, "a#b#x%y"},
      {{"a", "b", "c"}, {"x", "y", "z"}, "a#b#c#x$y$z"},
      {{"a", "", ""}, {"50%", "", ""}, "a#50"},   // a trailing "%" or "$" goes
      {{"a", "", ""}, {"x", "y$", ""}, "a#x%y"},  // after the "%", the last answer's own "$"
      {{"a", "", ""}, {"", "", ""}, "a#"},
  };
  for (const auto& c : cases) {
    const QString t[3] = {c.triggers[0], c.triggers[1], c.triggers[2]};
    const QString a[3] = {c.answers[0], c.answers[1], c.answers[2]};
    EXPECT_EQ(BuildISayLine(t, a), c.line) << c.line;
  }
}

TEST_F(ISayPairs, TheFirstEntryWithATriggerInTheMessageAnswers) {
  Load("\r\nx#One\r\nhi#Hello\r\ncat#First\r\nat#Second\r\nhow are you?#Fine\r\n");
  EXPECT_EQ(Lookup(QStringLiteral("HI THERE")), "Hello");
  EXPECT_EQ(Lookup(QStringLiteral("oh, hi!")), "Hello");
  // A trigger stands as words in the message, not inside one.
  EXPECT_EQ(Lookup(QStringLiteral("This is it")), "");
  EXPECT_EQ(Lookup(QStringLiteral("a catalogue")), "");
  EXPECT_EQ(Lookup(QStringLiteral("x marks it")), "");          // one character never matches
  EXPECT_EQ(Lookup(QStringLiteral("a cat at home")), "First");  // "at" too, but later in the file
  EXPECT_EQ(Lookup(QStringLiteral("at last")), "Second");
  EXPECT_EQ(Lookup(QStringLiteral("Tom, how are you?")), "Fine");

  // An entry without answers ends the lookup with no reply. A line that
  // begins with "#" never answers, and the entries after it still do.
  Load("\r\nnone#\r\n#late#Late\r\nlate#Later\r\n");
  LastISayAnswer = QStringLiteral("old");
  EXPECT_EQ(Lookup(QStringLiteral("none at all")), "");
  EXPECT_EQ(LastISayAnswer, "");
  EXPECT_EQ(Lookup(QStringLiteral("late")), "Later");
}

TEST_F(ISayPairs, AnAnswerIsNotGivenTwiceInARowWhileTheEntryHasAnother) {
  Load("\r\ntwo#A%B\r\nthree#A$B$C\r\none#Only\r\nsame#B%Z\r\ntwice#D%D\r\n");
  QStringList got;
  for (int i = 0; i < 6; ++i) got << Lookup(QStringLiteral("two"));
  EXPECT_TRUE(got == QStringList({"A", "B", "A", "B", "A", "B"}) || got == QStringList({"B", "A", "B", "A", "B", "A"}))
      << got.join(',').toStdString();
  QString before = Lookup(QStringLiteral("three"));
  for (int i = 0; i < 50; ++i) {
    const QString now = Lookup(QStringLiteral("three"));
    EXPECT_NE(now, before);
    before = now;
  }
  EXPECT_EQ(Lookup(QStringLiteral("one")), "Only");
  EXPECT_EQ(Lookup(QStringLiteral("one")), "Only");
  // The last answer is shared by every entry.
  LastISayAnswer = QStringLiteral("B");
  EXPECT_EQ(Lookup(QStringLiteral("same")), "Z");
  // An entry holding one answer twice still answers, and the draw ends.
  LastISayAnswer = QStringLiteral("D");
  EXPECT_EQ(Lookup(QStringLiteral("twice")), "D");
}

TEST_F(ISayPairs, AnswerTypedTurnsOnlyWhileSwitchedOn) {
  Load("\r\ntea#I love tea.\r\n");
  engine.replies = {QStringLiteral("Engine one."), QStringLiteral("Engine two."), QStringLiteral("Engine three.")};
  Say(QStringLiteral("tea please"));  // switched off
  ISay& w = Form();
  w.Check1->setChecked(true);
  EXPECT_TRUE(ISayOn);
  Say(QStringLiteral("tea please"));
  EXPECT_EQ(Main().ReplyText(), "I love tea.");
  EXPECT_THAT(engine.delivered, ElementsAre("tea please."));
  // A talkative turn with the same text goes to the engine.
  UserMessageCopy = QStringLiteral("tea please");
  AutoTurnCount = 1;
  UserTyped = false;
  ProcessUserMessage(QStringLiteral("tea please."));
  EXPECT_EQ(engine.delivered.size(), 2);
  // The lookup reads the corrected message.
  {
    QFile f(AppFile(QStringLiteral("Data\\Spellchecker.dat")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\r\nte#tea\r\n");
  }
  vexa::qt::Form<Spellchecker>().ListSpellCheker();
  LastISayAnswer.clear();
  Say(QStringLiteral("te"));
  EXPECT_EQ(Main().ReplyText(), "I love tea.");
  QFile::remove(AppFile(QStringLiteral("Data\\Spellchecker.dat")));
  vexa::qt::Form<Spellchecker>().ListSpellCheker();
}

TEST_F(ISayPairs, SaveAddsAnEntryAtTheEndOfTheFile) {
  ISay& w = Form();
  const struct {
    QStringList say, youSay;
    const char* box;
  } refused[] = {
      {{}, {}, "ISay column must have at least one entry."},
      {{}, {"a"}, "ISay column must have at least one entry."},
      {{"a"}, {}, "USay column must have at least one entry."},
      // The file's own separators would part the phrases anew.
      {{"you are number one"}, {"I am #1"}, kNoSeparators},
      {{"a", "100% sure"}, {"yes"}, kNoSeparators},
      {{"a"}, {"b", "That costs $5"}, kNoSeparators},
  };
  for (const auto& r : refused) {
    dialogs.requests.clear();
    Fill(w, r.say, r.youSay);
    w.Image1_Click();
    ASSERT_EQ(dialogs.Of("box").size(), 1u);
    EXPECT_EQ(dialogs.Of("box")[0].text, r.box);
  }
  EXPECT_FALSE(DataExists(kFile));

  Fill(w, {"hi"}, {"Hello"});
  w.Image1_Click();
  EXPECT_EQ(ReadData(kFile), "\r\nhi#Hello\r\n\r\n");
  EXPECT_EQ(ISayFileText, "\r\n\r\nhi#Hello\r\n\r\n");
  Fill(w, {"bye"}, {"See you", "Later"});
  w.Image1_Click();
  EXPECT_EQ(ReadData(kFile), "\r\n\r\nhi#Hello\r\nbye#See you%Later\r\n\r\n");
  EXPECT_TRUE(w.Text1->text().isEmpty() && w.Text2->text().isEmpty() && w.Text3->text().isEmpty());
  EXPECT_THAT(Rows(w.List1), ElementsAre("bye", "hi"));
  EXPECT_THAT(Rows(w.List2), ElementsAre("See you - Later", "Hello"));
}

TEST_F(ISayPairs, EditChangesTheEntryItOpened) {
  Load("\r\nbye#See you%Later\r\nhi#Hello\r\nhi#Hello\r\nnone#\r\n");
  ISay& w = Form();
  w.Image2_Click();  // nothing selected
  EXPECT_FALSE(vexa::qt::FormRegistry::IsLoaded<ISayEdit>());
  w.List1->setCurrentRow(3);  // "none": an entry without answers cannot be opened
  w.Image2_Click();
  EXPECT_FALSE(vexa::qt::FormRegistry::IsLoaded<ISayEdit>());

  w.List1->setCurrentRow(0);
  w.Image2_Click();
  ISayEdit& edit = vexa::qt::Form<ISayEdit>();
  EXPECT_TRUE(edit.isVisible());
  EXPECT_EQ(edit.Text1->text(), "bye");
  EXPECT_EQ(edit.Text2->text() + "|" + edit.Text3->text() + "|" + edit.Text5->text(), "See you|Later|");
  EXPECT_EQ(ISayEditKey, "bye#See you%Later");
  edit.Text5->setText(QStringLiteral("Soon, 100%"));
  edit.Command1->click();
  EXPECT_TRUE(edit.isVisible());  // refused, and kept for mending
  ASSERT_EQ(dialogs.Of("box").size(), 1u);
  EXPECT_EQ(dialogs.Of("box")[0].text, kNoSeparators);
  EXPECT_EQ(edit.Text5->text(), "Soon, 100%");
  EXPECT_EQ(ReadData(kFile), "\r\nbye#See you%Later\r\nhi#Hello\r\nhi#Hello\r\nnone#\r\n");
  edit.Text5->setText(QStringLiteral("Soon"));
  edit.Command1->click();
  EXPECT_FALSE(edit.isVisible());
  EXPECT_EQ(ReadData(kFile), "\r\nbye#See you$Later$Soon\r\nhi#Hello\r\nhi#Hello\r\nnone#\r\n\r\n");

  // Every line of the entry changes; emptying every box deletes it.
  w.List1->setCurrentRow(1);
  w.Image2_Click();
  edit.Text2->setText(QStringLiteral("Hi there"));
  edit.Command1->click();
  EXPECT_THAT(Rows(w.List2), ElementsAre("See you - Later - Soon", "Hi there", "Hi there", ""));
  w.List1->setCurrentRow(1);
  w.Image2_Click();
  for (QLineEdit* box : {edit.Text1, edit.Text2, edit.Text3, edit.Text4, edit.Text5, edit.Text6}) box->clear();
  edit.Command1->click();
  EXPECT_THAT(Rows(w.List1), ElementsAre("bye", "none"));
  // The one cleanup pass leaves one of the two emptied lines; the loader
  // skips it.
  EXPECT_EQ(ReadData(kFile), "\r\nbye#See you$Later$Soon\r\n\r\nnone#\r\n\r\n");
}

TEST_F(ISayPairs, DeleteRemovesTheFirstLineWithThoseTriggersAndItsTwins) {
  Load("\r\nhi#Hello\r\nbye#Ciao\r\nhi#Hello\r\nhi#Other\r\nnone#\r\n");
  ISay& w = Form();
  w.List1->setCurrentRow(4);  // "none"
  w.Image3_Click();
  EXPECT_EQ(w.List1->count(), 5);
  w.List1->setCurrentRow(1);  // "hi"
  w.Image3_Click();
  EXPECT_EQ(ReadData(kFile), "\r\n\r\nbye#Ciao\r\nhi#Other\r\nnone#\r\n\r\n");
  EXPECT_THAT(Rows(w.List1), ElementsAre("bye", "hi", "none"));
}

TEST_F(ISayPairs, AFileThatCannotBeReadIsNeverReplaced) {
  const QString file = AppFile(kFile);
  ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), file));  // there, but every read fails
  ISay& w = Form();
  w.ListISays();
  Fill(w, {"hi"}, {"Hello"});
  w.Image1_Click();
  EXPECT_TRUE(QFileInfo(file).isSymLink());
  // The user is told why the pair is not kept.
  ASSERT_FALSE(dialogs.Of("box").empty());
  EXPECT_EQ(dialogs.Of("box").back().text,
            "ISayYouSay.dat could not be read, so it was not changed. The file keeps what it held before.");
  QFile::remove(file);
}

TEST_F(ISayPairs, TheShippedPairsLoadWhole) {
  QFile shipped(QStringLiteral(VEXA_BINARY_DIR "/shipped/Data/ISayYouSay.dat"));
  ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
  const QByteArray bytes = shipped.readAll();
  Load(bytes);
  int lines = 0;
  for (const QByteArray& line : bytes.split('\n')) lines += line.contains('#');
  int entries = 0;
  while (!ISayTriggers[entries][0].isEmpty()) ++entries;
  EXPECT_EQ(entries, lines);
  EXPECT_EQ(Form().List1->count(), lines);
  for (int r = 0; r < entries; ++r) EXPECT_GT(ISayAnswers[r][0].size(), 1) << r;
  EXPECT_FALSE(Lookup(QStringLiteral("Please tell me a joke")).isEmpty());
}

TEST_F(ISayPairs, ClosingTheWindowUnloadsItAndItsNextUseLoadsThePairsAfresh) {
  Load("\r\nhi#Hello\r\n");
  QPointer<ISay> first = &Form();
  first->show();
  first->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());
  WriteFile("\r\nhi#Hello\r\nbye#Ciao\r\n");
  EXPECT_THAT(Rows(Form().List1), ElementsAre("bye", "hi"));
}
