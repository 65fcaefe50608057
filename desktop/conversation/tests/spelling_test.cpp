// The spelling corrections: how a message is rebuilt and corrected, how the
// list file loads (its limits too), and the windows that add, delete and
// change pairs.
#include <gmock/gmock.h>

#include <QFile>

#include "conversation/Spellchecker.h"
#include "conversation_fixture.h"

using ::testing::ElementsAre;

namespace {

class Spelling : public ConversationTest {
 protected:
  void SetUp() override {
    ConversationTest::SetUp();
    SpellFileText.clear();
    SpellFileReadable = true;
  }
  void TearDown() override {
    // The tables outlive the windows; the next test starts without pairs.
    QFile::remove(AppFile(QStringLiteral("Data\\Spellchecker.dat")));
    Form().ListSpellCheker();
    ConversationTest::TearDown();
  }

  static void WriteList(const QByteArray& bytes) {
    QFile f(AppFile(QStringLiteral("Data\\Spellchecker.dat")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  static Spellchecker& Form() { return vexa::qt::Form<Spellchecker>(); }
  static QStringList Rows(const QListWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
    return rows;
  }
  static QString Corrected(const QString& message) { return SpellCorrected(message); }
};

}  // namespace

TEST_F(Spelling, RebuildsEveryMessageAndCorrectsItsWordsInListOrder) {
  EXPECT_EQ(Corrected(QStringLiteral("Hello,   world!")), "Hello , world!");  // no pairs at all
  WriteList("teh#the\r\nb#c\r\na#b\r\nzap#\r\n");
  Form().ListSpellCheker();
  const struct {
    const char* message;
    const char* corrected;
  } cases[] = {
      {"I saw Teh cat.", "I saw the cat."},  // any case; the correction as stored
      {"a and b", "b and c"},                // a pair b to c before a to b: a stops at b
      {"one zap two", "one  two"},           // an empty correction leaves two blanks
      {"  why ( so ) ?  ", "why ( so )?"},
  };
  for (const auto& c : cases) EXPECT_EQ(Corrected(QString::fromUtf8(c.message)), c.corrected) << c.message;

  WriteList("a#b\r\nb#c\r\n");
  Form().ListSpellCheker();
  EXPECT_EQ(Corrected(QStringLiteral("a.")), "c.");  // chained: a to b, then b to c

  // The word list holds 399 words.
  QStringList many;
  for (int i = 0; i < 450; ++i) many << QString::number(i);
  EXPECT_EQ(Corrected(many.join(' ')), many.mid(0, 399).join(' '));
}

TEST_F(Spelling, TheListLoadsPairsUpToTheLastLineEndWithinItsLimits) {
  WriteList("\r\n\r\n\r\nteh#the\r\n\r\nwierd\r\nwrod#word\r\n#nothing\r\nafter#empty\r\nlast#pair");
  Spellchecker& sc = Form();
  sc.ListSpellCheker();
  // A line without "#" is no pair and damages none; the last pair has no
  // line end and is not loaded.
  EXPECT_THAT(Rows(sc.List1), ElementsAre("teh", "wrod", "", "after"));
  EXPECT_THAT(Rows(sc.List2), ElementsAre("the", "word", "nothing", "empty"));
  EXPECT_EQ(SpellFileText, "\r\n\r\nteh#the\r\nwierd\r\nwrod#word\r\n#nothing\r\nafter#empty\r\nlast#pair");
  // A pair without its misspelling is passed over: the pairs around it apply.
  EXPECT_EQ(Corrected(QStringLiteral("teh wrod after")), "the word empty");

  // A list edited by hand past the tables loads what they hold, and the
  // user is told once that the rest is not used.
  QByteArray big;
  for (int i = 0; i < 5003; ++i) big += "a#b\r\n";
  WriteList(big);
  sc.ListSpellCheker();
  EXPECT_EQ(sc.List1->count(), 5001);
  EXPECT_EQ(MisspelledWords[5000], "a");
  ASSERT_EQ(dialogs.Of("box").size(), 1u);
  EXPECT_EQ(dialogs.Of("box")[0].text,
            "The spelling list holds 2 pairs more than the 5001 it can use, and the last 2 are not used. "
            "Delete pairs in the Spell Checker to make room for them.");
  sc.ListSpellCheker();
  EXPECT_EQ(dialogs.Of("box").size(), 1u);

  // A long list loads whole: pairs past character 32767 of the text once
  // stayed in the file and never applied.
  big.clear();
  for (int i = 0; i < 3000; ++i) big += QByteArray::number(1000000 + i) + "#x\r\n";  // 11 characters each
  WriteList(big);
  sc.ListSpellCheker();
  EXPECT_EQ(sc.List1->count(), 3000);
  EXPECT_EQ(Corrected(QStringLiteral("1002999")), "x");
}

TEST_F(Spelling, AFullListSaysSoAndAddsNoPairItWouldNeverLoad) {
  QByteArray full;
  for (int i = 0; i < 5001; ++i) full += "w" + QByteArray::number(i) + "#b\r\n";
  WriteList(full);
  Spellchecker& sc = Form();
  sc.ListSpellCheker();
  const QString before = ReadData(QStringLiteral("Data\\Spellchecker.dat"));
  sc.Text1->setText(QStringLiteral("teh"));
  sc.Text2->setText(QStringLiteral("the"));
  sc.Image3_Click();
  ASSERT_EQ(dialogs.Of("box").size(), 1u);
  EXPECT_EQ(dialogs.Of("box")[0].text,
            "The spelling list is full: it holds 5001 pairs. Delete a pair before you add another.");
  EXPECT_EQ(ReadData(QStringLiteral("Data\\Spellchecker.dat")), before);
  EXPECT_EQ(sc.List1->count(), 5001);
  // After a delete there is room again.
  sc.List1->setCurrentRow(0);
  sc.Image2_Click();
  sc.Text1->setText(QStringLiteral("teh"));
  sc.Text2->setText(QStringLiteral("the"));
  sc.Image3_Click();
  EXPECT_EQ(sc.List1->count(), 5001);
  EXPECT_EQ(Corrected(QStringLiteral("teh")), "the");
}

TEST_F(Spelling, SaveAddsAPairAndWritesTheListWhole) {
  Spellchecker& sc = Form();
  sc.Text1->setText(QStringLiteral("teh"));
  sc.Image3_Click();
  ASSERT_EQ(dialogs.Of("box").size(), 1u);
  EXPECT_EQ(dialogs.Of("box")[0].text,
            "Both textboxes must be filled. One with the incorrect spelling and one with the correct spelling.");
  EXPECT_FALSE(DataExists(QStringLiteral("Data\\Spellchecker.dat")));

  sc.Text2->setText(QStringLiteral("the"));
  sc.Image3_Click();
  EXPECT_EQ(ReadData(QStringLiteral("Data\\Spellchecker.dat")), "\r\nteh#the\r\n\r\n");
  sc.Text1->setText(QStringLiteral("recieve"));
  sc.Text2->setText(QStringLiteral("receive"));
  sc.Image3_Click();
  sc.Text1->setText(QStringLiteral("teh"));
  sc.Text2->setText(QStringLiteral("the"));
  sc.Image3_Click();  // a pair already listed is added again
  EXPECT_EQ(ReadData(QStringLiteral("Data\\Spellchecker.dat")),
            "\r\n\r\nteh#the\r\nrecieve#receive\r\nteh#the\r\n\r\n");
  EXPECT_THAT(Rows(sc.List1), ElementsAre("teh", "recieve", "teh"));
  EXPECT_TRUE(sc.Text1->text().isEmpty() && sc.Text2->text().isEmpty());

  // Saving again and reloading is stable.
  const QString before = SpellFileText;
  sc.ListSpellCheker();
  EXPECT_EQ(SpellFileText, before);
}

TEST_F(Spelling, DeleteRemovesEveryLineOfExactlyThatPair) {
  WriteList("\r\nteh#the\r\nsteh#the\r\nteh#the\r\nteh#then\r\n\r\n");
  Spellchecker& sc = Form();
  sc.ListSpellCheker();
  sc.Image2_Click();  // nothing selected
  EXPECT_EQ(sc.List1->count(), 4);
  sc.List1->setCurrentRow(2);
  EXPECT_EQ(sc.List2->currentRow(), 2);  // a click selects the same row in the other list
  sc.Image2_Click();
  EXPECT_THAT(Rows(sc.List1), ElementsAre("steh", "teh"));
  EXPECT_THAT(Rows(sc.List2), ElementsAre("the", "then"));
  EXPECT_EQ(ReadData(QStringLiteral("Data\\Spellchecker.dat")), "\r\n\r\nsteh#the\r\nteh#then\r\n\r\n");
}

TEST_F(Spelling, EditChangesThePairItOpened) {
  WriteList("\r\nteh#the\r\nrecieve#recieve\r\nteh#the\r\n\r\n");
  Spellchecker& sc = Form();
  sc.ListSpellCheker();
  sc.Image1_Click();  // nothing selected
  EXPECT_FALSE(vexa::qt::FormRegistry::IsLoaded<SpellEdit>());
  sc.List2->setCurrentRow(1);
  sc.Image1_Click();
  SpellEdit& edit = vexa::qt::Form<SpellEdit>();
  EXPECT_TRUE(edit.isVisible());
  EXPECT_EQ(edit.Text1->text(), "recieve");
  EXPECT_EQ(edit.Text2->text(), "recieve");
  EXPECT_EQ(edit.Text3->text() + "#" + edit.Text4->text(), "recieve#recieve");
  edit.Text2->setText(QStringLiteral("receive"));
  edit.Command1->click();
  EXPECT_FALSE(edit.isVisible());
  EXPECT_THAT(Rows(sc.List2), ElementsAre("the", "receive", "the"));

  // Every line of the old pair changes; an emptied misspelling is saved as
  // it is, and the pairs after it still apply.
  sc.List1->setCurrentRow(0);
  sc.Image1_Click();
  edit.Text1->clear();
  edit.Command1->click();
  EXPECT_EQ(ReadData(QStringLiteral("Data\\Spellchecker.dat")), "\r\n\r\n#the\r\nrecieve#receive\r\n#the\r\n\r\n");
  EXPECT_EQ(Corrected(QStringLiteral("recieve")), "receive");
}

TEST_F(Spelling, AListThatCannotBeReadIsNeverReplaced) {
  WriteList("teh#the\r\n");
  Form().ListSpellCheker();
  const QString file = AppFile(QStringLiteral("Data\\Spellchecker.dat"));
  QFile::remove(file);
  ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), file));  // there, but every read fails
  Spellchecker& sc = Form();
  sc.ListSpellCheker();
  EXPECT_EQ(sc.List1->count(), 0);
  sc.Text1->setText(QStringLiteral("recieve"));
  sc.Text2->setText(QStringLiteral("receive"));
  sc.Image3_Click();
  EXPECT_TRUE(QFileInfo(file).isSymLink());
  // The user is told why the pair is not kept.
  ASSERT_FALSE(dialogs.Of("box").empty());
  EXPECT_EQ(dialogs.Of("box").back().text,
            "Spellchecker.dat could not be read, so it was not changed. The file keeps what it held before.");
  QFile::remove(file);
}

TEST_F(Spelling, TypedMessagesAreCorrectedBeforeAnySourceSeesThem) {
  WriteList("teh#the\r\nhallo#hello\r\n");
  Form().ListSpellCheker();
  Say(QStringLiteral("I saw teh cat"));
  EXPECT_THAT(engine.delivered, ElementsAre("I saw the cat."));
  EXPECT_EQ(UserMessageCopy, "I saw the cat");  // corrected, before the end punctuation
  // The greeting responder sees the corrected word.
  Say(QStringLiteral("hallo"));
  EXPECT_TRUE(GreetedFlag);
  EXPECT_EQ(engine.delivered.size(), 1);
}

TEST_F(Spelling, TheShippedListLoadsWhole) {
  QFile shipped(QStringLiteral(VEXA_BINARY_DIR "/shipped/Data/Spellchecker.dat"));
  ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
  const QByteArray bytes = shipped.readAll();
  WriteList(bytes);
  Spellchecker& sc = Form();
  sc.ListSpellCheker();
  EXPECT_EQ(sc.List1->count(), bytes.count('#'));
  EXPECT_EQ(Corrected(QStringLiteral("I recieve teh letter tommorow.")), "I receive the letter tomorrow.");
  // No correction is itself corrected again into something else.
  for (int i = 0; i < sc.List1->count(); ++i) EXPECT_EQ(Corrected(SpellCorrections[i]), SpellCorrections[i]) << i;
}
