// The related-words editor: the grid built from the text, the cell changes
// and deletions on the text and the engine, teaching through its entry box,
// and the CSV export and import.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "personality/Related.h"
#include "personality_fixture.h"

using vexa::qt::Form;

class RelatedEditor : public PersonalityTest {
 protected:
  void SetUp() override {
    PersonalityTest::SetUp();
    RelatedSelectedRow.reset();
    RelatedSelectedCol = 0;
    RelatedSelectedWord.clear();
    RelatedSelectedText.clear();
  }
  Related& Open(const QString& text) {
    RelatedWordsText = text;
    Related& w = Form<Related>();
    return w;
  }
  static QString At(Related& w, int r, int c) {
    const QTableWidgetItem* item = w.Flex2->item(r, c);
    return item ? item->text() : QString();
  }
  static void Click(Related& w, int r, int c) {
    w.Flex2->setCurrentCell(r, c);
    w.Flex2_Click();
  }
};

TEST_F(RelatedEditor, TheGridShowsOneRowPerHeadWord) {
  QString many = "%many{|";
  for (int i = 1; i <= 250; ++i) many += QStringLiteral("w%1|").arg(i);
  Related& w = Open("%cat{|dog|mouse|\r\n\r\n%{|orphan|\r\n" + many + "\r\n%sun{||moon|\r\n");
  EXPECT_EQ(w.Flex2->rowCount(), 4);
  EXPECT_EQ(w.Flex2->columnCount(), 203);
  EXPECT_EQ(At(w, 0, 0), "Word");
  EXPECT_EQ(At(w, 0, 1), "Related 1");
  EXPECT_EQ(At(w, 0, 201), "Related 201");
  EXPECT_EQ(At(w, 0, 202), "Empty");
  EXPECT_EQ(At(w, 1, 0), "cat");
  EXPECT_EQ(At(w, 1, 2), "mouse");
  EXPECT_EQ(At(w, 1, 3), "");
  EXPECT_EQ(At(w, 2, 0), "many");
  EXPECT_EQ(At(w, 2, 201), "w201");
  EXPECT_EQ(At(w, 3, 1), "") << "an empty entry keeps its column";
  EXPECT_EQ(At(w, 3, 2), "moon");
  EXPECT_TRUE(RelatedWordsText.contains("w250|")) << "the rest stays in the text";
}

TEST_F(RelatedEditor, ChangingACellEditsItsLineAndTellsTheEngine) {
  Related& w = Open("%cat{|dog|doggy|\r\n%sun{|moon|\r\n%wide{|a|b|c|d|e|\r\n");
  Click(w, 1, 1);
  EXPECT_EQ(w.Text2->text(), "dog");
  w.Text1->setText("puppy");
  w.Image1_Click();
  EXPECT_EQ(RelatedWordsText, "%cat{|puppy|doggy|\r\n%sun{|moon|\r\n%wide{|a|b|c|d|e|\r\n");
  EXPECT_EQ(engine.matchWords, RelatedWordsText);
  EXPECT_EQ(At(w, 1, 1), "puppy");
  EXPECT_EQ(w.Text1->text(), "");

  Click(w, 1, 5);  // an empty cell far to the right
  EXPECT_EQ(w.Text2->text(), "Empty");
  w.Text1->setText("ice cream");
  w.Image1_Click();
  EXPECT_EQ(RelatedWordsText, "%cat{|puppy|doggy|ice cream|\r\n%sun{|moon|\r\n%wide{|a|b|c|d|e|\r\n")
      << "appended, no quotes";
  Click(w, 1, 2);
  w.Text1->setText("hot dog");
  w.Image1_Click();
  EXPECT_EQ(RelatedWordsText, "%cat{|puppy|'hot dog'|ice cream|\r\n%sun{|moon|\r\n%wide{|a|b|c|d|e|\r\n");

  Click(w, 2, 0);
  w.Text1->setText("Sol");
  w.Image1_Click();
  EXPECT_EQ(RelatedWordsText, "%cat{|puppy|'hot dog'|ice cream|\r\n%Sol{|moon|\r\n%wide{|a|b|c|d|e|\r\n");

  // Emptying the only related word removes the line.
  Click(w, 2, 1);
  RelatedSelectedWord = "Sol";
  w.Text1->clear();
  w.Image1_Click();
  EXPECT_EQ(RelatedWordsText, "%cat{|puppy|'hot dog'|ice cream|\r\n%wide{|a|b|c|d|e|\r\n");

  w.RefillGrid();
  EXPECT_EQ(At(w, 1, 3), "ice cream");

  // The header row, or nothing typed for an empty cell, does nothing.
  const QString before = RelatedWordsText;
  Click(w, 0, 1);
  w.Text1->setText("x");
  w.Image1_Click();
  Click(w, 1, 6);
  ASSERT_EQ(w.Text2->text(), "Empty");
  w.Text1->clear();
  w.Image1_Click();
  EXPECT_EQ(RelatedWordsText, before);
}

TEST_F(RelatedEditor, DeletingAWordOrAHeadWord) {
  Related& w = Open("%cat{|dog|\r\n%sun{|moon|star|\r\n");
  Click(w, 1, 1);
  w.Image2_Click();
  EXPECT_EQ(dialogs.Of("box").back().text,
            "There is only 1 relation in this set. You can only change it or delete the parent word.");
  EXPECT_EQ(RelatedWordsText, "%cat{|dog|\r\n%sun{|moon|star|\r\n");

  Click(w, 2, 1);
  w.Image2_Click();
  EXPECT_EQ(RelatedWordsText, "%cat{|dog|\r\n%sun{|star|\r\n");
  EXPECT_EQ(At(w, 2, 1), "");

  Click(w, 1, 0);
  w.Image2_Click();
  EXPECT_EQ(RelatedWordsText, "%sun{|star|\r\n");
  EXPECT_EQ(At(w, 1, 0), "");
  EXPECT_EQ(engine.matchWords, RelatedWordsText);
}

TEST_F(RelatedEditor, TheEntryBoxTeachesARelation) {
  Related& w = Open("%cat{|dog|\r\n");
  w.Text3->setText("cat animal");
  w.Text3_KeyUp(13);
  EXPECT_EQ(dialogs.Of("box").back().text, "You need to use the = to relate one concept with another");
  // Typed statements that teach nothing say why, and change nothing.
  const struct {
    const char* typed;
    const char* told;
  } refused[] = {
      {"cat = animal",
       "Please put the = directly between the two words, with no blank on either side, like cat=animal"},
      {"cat=animal?", "A question teaches nothing: please type the relation without the ?, like cat=animal"},
  };
  for (const auto& r : refused) {
    w.Text3->setText(r.typed);
    w.Text3_KeyUp(13);
    EXPECT_EQ(dialogs.Of("box").back().text, r.told) << r.typed;
    EXPECT_EQ(RelatedWordsText, "%cat{|dog|\r\n") << r.typed;
    EXPECT_EQ(w.Text3->text(), r.typed);
  }
  // The last chat line was a question: the typed relation is taught all the same.
  UserMessage = "do you like cats?";
  w.Text3->setText("cat=animal");
  w.Text3_KeyUp(13);
  EXPECT_EQ(RelatedWordsText, "%cat{|dog|animal|\r\n%animal{|cat|\r\n\r\n");
  EXPECT_EQ(engine.matchWords, RelatedWordsText);
  EXPECT_EQ(w.Text3->text(), "");
  EXPECT_EQ(w.Flex2->rowCount(), 3);
  EXPECT_EQ(At(w, 2, 0), "animal");
}

TEST_F(RelatedEditor, AnEnterThatDismissedTheWarningRaisesItNoMore) {
  Related& w = Open("%cat{|dog|\r\n");
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QCoreApplication::sendEvent(w.Text3, &press);
  QCoreApplication::sendEvent(w.Text3, &release);
  ASSERT_EQ(dialogs.Of("box").size(), 1u);
  EXPECT_EQ(dialogs.Of("box").back().text, "You need to use the = to relate one concept with another");
  // The Enter that closed the box went down there and comes up here.
  QCoreApplication::sendEvent(w.Text3, &release);
  EXPECT_EQ(dialogs.Of("box").size(), 1u);
  // A new Enter in the box is the user's again.
  QCoreApplication::sendEvent(w.Text3, &press);
  QCoreApplication::sendEvent(w.Text3, &release);
  EXPECT_EQ(dialogs.Of("box").size(), 2u);
}

TEST_F(RelatedEditor, ExportAndImportThroughCsv) {
  Related& w = Open("%cat{|dog|mouse|\r\n%sun{|moon|\r\n");
  const QString csv = appPath + "words.csv";
  dialogs.fileAnswers = {csv};
  w.Image4_Click();
  EXPECT_EQ(ReadData(csv), "Word,Related 1,Related 2,Empty\r\ncat,dog,mouse,\r\nsun,moon,,\r\n");
  EXPECT_EQ(dialogs.Of("save").size(), 1u);
  // A name typed without ".csv" gets it; an existing file of that name is
  // replaced only on the user's Yes.
  dialogs.fileAnswers = {appPath + "typed"};
  w.Image4_Click();
  EXPECT_EQ(ReadData("typed.csv"), ReadData(csv));
  EXPECT_FALSE(DataExists("typed"));
  WriteData("typed.csv", "kept\r\n");
  dialogs.fileAnswers = {appPath + "typed"};
  dialogs.boxAnswers = {vexa::kIdNo};
  w.Image4_Click();
  EXPECT_EQ(dialogs.Of("box").back().text, "typed.csv already exists. Do you want to replace it?");
  EXPECT_EQ(ReadData("typed.csv"), "kept\r\n");

  RelatedWordsText = "%other{|x|\r\n";
  dialogs.fileAnswers = {csv};
  w.Image3_Click();
  EXPECT_EQ(RelatedWordsText, "%cat{|dog|mouse|\r\n%sun{|moon|\r\n");
  EXPECT_EQ(engine.matchWords, RelatedWordsText);
  EXPECT_EQ(ReadData("Data\\lastcsv_bu.csv"),
            "Word,Related 1,Related 2,Empty,\r\ncat,dog,mouse,,\r\nsun,moon,,,\r\n\r\n");
  EXPECT_EQ(At(w, 2, 0), "sun");

  // Every line gets a comma before its line end, so only a last line
  // without one is skipped.
  WriteData("odd.csv", ",lost,words\r\n\"a,b\",c\r\nno comma here\r\n,,\r\nlast");
  ImportCsvToMatchWords(AppFile("odd.csv"));
  EXPECT_EQ(RelatedWordsText, "lost|words|\r\n%\"a{|b\"|c|\r\n%no comma here{|\r\n\r\n");

  // Cancelled dialogs: no file, the grid is only rebuilt.
  w.Image4_Click();
  w.Image3_Click();
  EXPECT_EQ(RelatedWordsText, "lost|words|\r\n%\"a{|b\"|c|\r\n%no comma here{|\r\n\r\n");

  // A table saved by a spreadsheet of this system: UTF-8 with LF line ends.
  // Every line keeps its last cell and its accents.
  {
    QFile f(AppFile("sheet.csv"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Word,Related 1,Related 2\ncaf\xC3\xA9,drink,hot\nsun,moon\n");
  }
  ImportCsvToMatchWords(AppFile("sheet.csv"));
  EXPECT_EQ(RelatedWordsText, QStringLiteral("%café{|drink|hot|\r\n%sun{|moon|\r\n"));
}

TEST_F(RelatedEditor, AnImportOrExportThatCannotWriteOrReadIsToldAndLosesNoWords) {
  Related& w = Open("%cat{|dog|\r\n");
  WriteData("words.csv", "sun,moon,\r\n");
  // A folder where the backup belongs: it cannot be written, and what a
  // backup of an earlier import holds must not become the table.
  const QString backup = AppFile("Data\\lastcsv_bu.csv");
  QFile::remove(backup);
  ASSERT_TRUE(QDir().mkpath(backup));
  dialogs.fileAnswers = {AppFile("words.csv")};
  w.Image3_Click();
  ASSERT_EQ(dialogs.Of("box").size(), 1u);
  EXPECT_THAT(dialogs.Of("box").back().text.toStdString(), ::testing::HasSubstr("lastcsv_bu.csv could not be saved"));
  EXPECT_EQ(RelatedWordsText, "%sun{|moon|\r\n") << "the chosen file is imported all the same";
  EXPECT_EQ(engine.matchWords, RelatedWordsText);
  EXPECT_EQ(At(w, 1, 0), "sun");
  ASSERT_TRUE(QDir().rmdir(backup));

  // A chosen file that cannot be read leaves the table as it was.
  ImportCsvToMatchWords(AppFile("gone.csv"));
  ASSERT_EQ(dialogs.Of("box").size(), 2u);
  EXPECT_EQ(dialogs.Of("box").back().text, "gone.csv could not be read, so nothing was imported.");
  EXPECT_EQ(RelatedWordsText, "%sun{|moon|\r\n");
  EXPECT_FALSE(QFileInfo::exists(backup));

  // An export into a file that cannot be written says so.
  const QString csv = AppFile("out.csv");
  ASSERT_TRUE(QDir().mkpath(csv));
  dialogs.fileAnswers = {csv};
  w.Image4_Click();
  ASSERT_EQ(dialogs.Of("box").size(), 3u);
  EXPECT_THAT(dialogs.Of("box").back().text.toStdString(), ::testing::HasSubstr("out.csv could not be saved"));
}
