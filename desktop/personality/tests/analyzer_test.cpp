// The Personality Analyzer: what counts as a word and is counted, the list
// and its sorts, the search, the part-of-speech export and the word
// frequencies it writes for the interest remarks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "personality/wordfreq.h"
#include "personality_fixture.h"

using vexa::qt::Form;

// Runs a text through the word counter and hands back the list as the window shows it. The form is
// the registered one, so its table can be read after a count.
class Analyzer : public PersonalityTest {
 protected:
  // Takes a copy, because parse adds a line end to the text it is given.
  QString Count(QString text) {
    wordfreq& w = Form<wordfreq>();
    w.parse(text);
    return w.main->toPlainText();
  }
};

TEST_F(Analyzer, CountsWordsAsTheyAreSpelledFirst) {
  struct Case {
    const char* text;
    const char* list;
  };
  // The first spelling met is the one listed, a hyphen parts words, and the accented letter ends
  // "caf" without being listed itself.
  const Case cases[] = {
      {"Don't DON'T don't", "#Don't 3\n"},
      {"co-op", "#co 1\n#op 1\n"},
      {"ab\ncd ab\r\ncd", "#abcd 1\n#ab 1\n#cd 1\n"},  // a bare line feed joins
      {"42 is 42", "#is 1\n"},                         // numbers are counted, not listed
      {"caf\xe9 ok", "#caf 1\n#ok 1\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Count(QString::fromLatin1(c.text)), QString::fromLatin1(c.list)) << c.text;
  // Holds the list of the last case, with "\r\n" where the box shows "\n".
  EXPECT_EQ(WordFreqText, "#caf 1\r\n#ok 1\r\n");
  Count("42 is 42");
  EXPECT_EQ(Form<wordfreq>().Words().size(), 2) << "the number is in the table";

  // "he" is found inside "the" and so drops out together with it, leaving two words of four.
  TrivialWordsText2 = "the\r\n";
  EXPECT_EQ(Count("he said the end"), "#said 1\n#end 1\n") << "a part of a trivial word is trivial";

  QString memory = "a b";
  Form<wordfreq>().parse(memory);
  EXPECT_EQ(memory, "a b\r\n") << "the counted text gains a line end";
}

TEST_F(Analyzer, SortsKeepEqualKeysInTheirOrder) {
  wordfreq& w = Form<wordfreq>();
  // First seen in the order bee, ant, cow, dog, elephant, with counts 1, 3, 2, 1, 1.
  Count("bee ant cow ant dog cow ant elephant");
  w.SortByCount();
  w.ShowWordList();
  EXPECT_EQ(w.main->toPlainText(), "#ant 3\n#cow 2\n#bee 1\n#dog 1\n#elephant 1\n");
  // Sorting a sorted list again must not move the three words with count 1.
  w.SortByCount();
  w.ShowWordList();
  EXPECT_EQ(w.main->toPlainText(), "#ant 3\n#cow 2\n#bee 1\n#dog 1\n#elephant 1\n");
  // The four words of three letters keep the order of the count sort, not the order in which they
  // were first seen.
  w.lengthbutton_Click();
  EXPECT_EQ(w.main->toPlainText(), "#elephant 1\n#ant 3\n#cow 2\n#bee 1\n#dog 1\n");
}

TEST_F(Analyzer, ButtonsSearchAndExport) {
  // The closing marker line is not shown before the count, yet its words are counted with the
  // rest.
  MemoryText = "Hello there.\r\n\r\nHello again.\r\n\r\n$MEMORY DISPATCH VERSION 3.07\r\n";
  wordfreq& w = Form<wordfreq>();
  EXPECT_FALSE(w.main->toPlainText().contains("$MEMORY"));
  EXPECT_TRUE(w.freqbutton->isHidden() && w.Search->isHidden() && w.Resetbutton->isHidden());

  w.Command1_Click();
  EXPECT_EQ(ReadData("Data\\localPOS.txt"), "\r\n") << "nothing counted yet";

  w.parsebutton_Click();
  EXPECT_TRUE(w.parsebutton->isHidden());
  EXPECT_FALSE(w.freqbutton->isHidden() || w.Search->isHidden() || w.Resetbutton->isHidden());
  EXPECT_TRUE(w.Label1->isHidden());
  EXPECT_EQ(w.main->toPlainText(), "#Hello 2\n#there 1\n#again 1\n#MEMORY 1\n#DISPATCH 1\n#VERSION 1\n");

  dialogs.inputAnswers = {"there"};
  w.Search_Click();
  EXPECT_EQ(w.main->textCursor().selectedText(), "there");
  // An empty answer clears the selection of the search before and brings no message.
  dialogs.inputAnswers = {""};
  w.Search_Click();
  EXPECT_TRUE(w.main->textCursor().selectedText().isEmpty());
  EXPECT_TRUE(dialogs.Of("box").empty());
  dialogs.inputAnswers = {"absent"};
  w.Search_Click();
  EXPECT_EQ(dialogs.Of("box").back().text, "Not found.");
  EXPECT_EQ(dialogs.Of("input").back().text, "Enter search string:");

  // The export also holds the numbers: "3.07" splits into 3 and 07, which makes eight lines
  // against six in the list.
  w.Command1_Click();
  EXPECT_EQ(ReadData("Data\\localPOS.txt"),
            "Hello^\r\nthere^\r\nagain^\r\nMEMORY^\r\nDISPATCH^\r\nVERSION^\r\n3^\r\n07^\r\n\r\n");
  EXPECT_EQ(w.Label2->text(), "8");

  w.Resetbutton_Click();
  EXPECT_FALSE(w.parsebutton->isHidden());
  EXPECT_TRUE(w.Search->isHidden() && w.Resetbutton->isHidden());
  EXPECT_TRUE(w.Words().isEmpty());
}

TEST_F(Analyzer, SortByFreqWritesTheWordFrequencies) {
  PersonalityName = "Ann";
  MemoryText = "sun moon sun\r\n\r\nstar sun moon\r\n\r\n";
  // No parse comes first: the call counts MemoryText by itself. The file ends in one line end more
  // than the text kept in memory.
  Form<wordfreq>().SortByFreq();
  EXPECT_EQ(ReadData("Personalities\\Ann.wfq"), "#sun 3\r\n#moon 2\r\n#star 1\r\n\r\n");
  EXPECT_EQ(WordFreqText, "#sun 3\r\n#moon 2\r\n#star 1\r\n");
}

TEST_F(Analyzer, ListsThatCannotBeWrittenAreTold) {
  PersonalityName = "Ann";
  MemoryText = "sun moon sun\r\n\r\n";
  wordfreq& w = Form<wordfreq>();
  const struct {
    const char* file;
    std::function<void()> write;
  } cases[] = {{"Personalities\\Ann.wfq", [&w] { w.SortByFreq(); }},
               {"Data\\localPOS.txt", [&w] { w.Command1_Click(); }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const QString path = AppFile(c.file);
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path));  // a folder in its place: no file can be written there
    // Taken before the write, so that exactly one new message per failed file is asserted.
    const size_t boxes = dialogs.Of("box").size();
    c.write();
    ASSERT_EQ(dialogs.Of("box").size(), boxes + 1);
    const QString name = QString::fromLatin1(c.file).section('\\', -1);
    EXPECT_THAT(dialogs.Of("box").back().text.toStdString(),
                ::testing::HasSubstr((name + " could not be saved").toStdString()));
  }
  EXPECT_EQ(WordFreqText, "#sun 2\r\n#moon 1\r\n") << "the list is kept for the interest remarks";
}
