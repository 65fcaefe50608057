// The text tools: the word-weights builder, text to personality, the Markov
// text generator and the Read Text window that starts them.
#include <gmock/gmock.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>

#include <random>

#include "common/SettingsFile.h"
#include "markov_reference.h"
#include "personality/LoadPersonality.h"
#include "personality/MarkovMod.h"
#include "personality/ReadText.h"
#include "personality/Text2Memory.h"
#include "personality/WordWeights.h"
#include "personality_fixture.h"
#include "qt/basicrnd.h"
#include "state/ConversationState.h"
#include "window_reading.h"

using ::testing::ElementsAre;
using vexa::qt::Form;

namespace {

class MapEngine : public PersonalityEngine {
 public:
  QStringList parsed;  // "map|weights" per call
  QString lastMap;     // the map's text as the engine found it
  HRESULT STDMETHODCALLTYPE ParseWWMap(BSTR* map, BSTR* weights) override {
    parsed << Text(map) + "|" + Text(weights);
    QFile file(Text(map));
    lastMap = file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    return S_OK;
  }
};

}  // namespace

class TextTools : public PersonalityTest {
 protected:
  void SetUp() override {
    PersonalityTest::SetUp();
    SetStartUpEngine(&maps);
    PersonalityName = QStringLiteral("Ann");
    MarkovPrefixes.clear();
    MarkovSuccessors.clear();
  }
  QStringList Boxes() const { return BoxTexts(dialogs); }
  MapEngine maps;
};

// --- Word weights ---------------------------------------------------------------

TEST_F(TextTools, TheMapPairsTheLongerTokensOfEachEntryFromTheLastEntryToTheFirst) {
  QLabel status;
  const QString memory = QStringLiteral(
      "The cat sat.\r\n\r\nthe dog and the cat\r\n\r\nis me at home #[3]#\r\n\r\ndon't know\r\n\r\nno separator after");
  ASSERT_TRUE(BuildWordWeights(memory, QStringLiteral("Ann"), &status));
  // From the last entry: the one without a separator after it is not
  // taken, tokens of two characters or holding "#" are not paired, and a
  // word twice in an entry is paired with itself.
  EXPECT_EQ(maps.lastMap,
            "don't-know\r\nknow-don't\r\n"
            "the-dog\r\nthe-and\r\nthe-the\r\nthe-cat\r\ndog-the\r\ndog-and\r\ndog-the\r\ndog-cat\r\n"
            "and-the\r\nand-dog\r\nand-the\r\nand-cat\r\nthe-the\r\nthe-dog\r\nthe-and\r\nthe-cat\r\n"
            "cat-the\r\ncat-dog\r\ncat-and\r\ncat-the\r\n"
            "The-cat\r\nThe-sat\r\ncat-The\r\ncat-sat\r\nsat-The\r\nsat-cat\r\n\r\n");
  ASSERT_EQ(maps.parsed.size(), 1);
  EXPECT_TRUE(maps.parsed[0].endsWith(QLatin1String("/Data/Ann.w3tmp|") + appPath + "Personalities/Ann.dt3"))
      << maps.parsed[0].toStdString();
  EXPECT_EQ(status.text(), "Done!");
  // The map has served once the engine read it.
  EXPECT_FALSE(DataExists("Data\\Ann.w3tmp"));
}

TEST_F(TextTools, AnEntryGivesPairsOfItsFirst199TokensOnlyAndAnEmptyTextAMapOfOneLineEnd) {
  QString entry;
  for (int i = 0; i < 250; ++i) entry += QStringLiteral("w%1 ").arg(i, 3, 10, QLatin1Char('0'));
  QLabel status;
  ASSERT_TRUE(BuildWordWeights(entry + "\r\n\r\n", QStringLiteral("Ann"), &status));
  const QString map = maps.lastMap;
  EXPECT_EQ(map.count(QStringLiteral("\r\n")), 199 * 198 + 1);
  EXPECT_FALSE(map.contains(QLatin1String("w199")));

  ASSERT_TRUE(BuildWordWeights(QString(), QStringLiteral("Ann"), &status));
  EXPECT_EQ(maps.lastMap, "\r\n");
  EXPECT_EQ(maps.parsed.size(), 2);

  // Without a Data folder the map cannot be written: no engine call, the
  // word weights stay, and the status says so rather than "Done!".
  WriteData("Personalities\\Ann.dt3", "good-weights 3\r\n");
  QDir(appPath + "Data").removeRecursively();
  EXPECT_FALSE(BuildWordWeights(QStringLiteral("one two three\r\n\r\n"), QStringLiteral("Ann"), &status));
  EXPECT_EQ(maps.parsed.size(), 2);
  EXPECT_EQ(status.text(), "The word weights could not be built; the existing ones are kept.");
  EXPECT_EQ(ReadData("Personalities\\Ann.dt3"), "good-weights 3\r\n");
}

TEST_F(TextTools, TheEngineCountsTheMapIntoTheWordWeightsFile) {
  SetStartUpEngine(nullptr);  // the real engine
  QLabel status;
  ASSERT_TRUE(
      BuildWordWeights(QStringLiteral("the dog and the cat\r\n\r\nThe cat.\r\n\r\n"), QStringLiteral("Ann"), &status));
  const QString weights = ReadData("Personalities\\Ann.dt3");
  EXPECT_TRUE(weights.contains(QLatin1String("\nthe-cat 2\r"))) << weights.toStdString();
  EXPECT_TRUE(weights.contains(QLatin1String("\nthe-the 2\r"))) << weights.toStdString();
  EXPECT_FALSE(weights.contains(QLatin1String("The-"))) << weights.toStdString();
}

TEST_F(TextTools, TheWindowBuildsTheLoadedPersonality) {
  MemoryText = QStringLiteral("Big red dog.\r\n\r\n");
  WordWeights& w = Form<WordWeights>();
  EXPECT_EQ(w.windowTitle(), "Word Weights - DT3 Modifier");
  EXPECT_EQ(w.Label1->text(), "Ready");
  w.Image1_Click();
  EXPECT_EQ(w.Label1->text(), "Done!");
  EXPECT_TRUE(maps.lastMap.startsWith(QLatin1String("Big-red\r\nBig-dog\r\n")));
}

// --- Text to personality --------------------------------------------------------

TEST(TextCleanUp, SentencesEndInBlankLinesAndMarksGo) {
  EXPECT_EQ(CleanTextForMemory(QStringLiteral("The cat sat. Then it slept! Did it?\r\n")),
            "The cat sat.\r\n\r\nThen it slept!\r\n\r\nDid it?\r\n\r\n");
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"Mr. Smith came", "Mr Smith came"},
      {"It is 3.5 now", "It is 3.\r\n\r\n5 now"},
      {"A \"well-known\" [x] a:b;c\thttp://www.x/y", "A wellknown x abc.\r\n\r\nxy"},
      {"two items. perfect. end", "two iteMs perfect end"},
  };
  for (const auto& c : cases) EXPECT_EQ(CleanTextForMemory(QLatin1String(c.in)), QLatin1String(c.out)) << c.in;
  // A long text of many marks is cleaned as its pieces are, in one pass.
  const QString piece = QStringLiteral("Hi.  Dr. Who?\r\nSee: it... ");
  EXPECT_EQ(CleanTextForMemory(piece.repeated(50000)), CleanTextForMemory(piece).repeated(50000));
}

TEST_F(TextTools, ATextFileBecomesANewPersonalityAndTheCurrentOneStays) {
  MemoryText = QStringLiteral("Current memory.\r\n\r\n");
  WriteData("Data\\DT2Master.dt2", "cat=dog\r\n");
  WriteData("source.txt", "The cat sat. Then it slept! Did it?\r\n");
  ReadText& r = Form<ReadText>();
  r.Text4->setText(QStringLiteral("Tale"));
  dialogs.fileAnswers.push_back(AppFile(QStringLiteral("source.txt")));
  r.Image8_Click();
  EXPECT_EQ(ReadData("Personalities\\Tale.mem"), "Did it?\r\n\r\nThen it slept!\r\n\r\nThe cat sat.\r\n\r\n\r\n");
  EXPECT_EQ(ReadData("Personalities\\Tale.dt2"), "cat=dog\r\n\r\n");
  EXPECT_FALSE(maps.lastMap.isEmpty());
  EXPECT_FALSE(DataExists("Data\\Tale.w3tmp"));
  ASSERT_EQ(maps.parsed.size(), 1);
  EXPECT_THAT(Boxes(), ElementsAre("A new personality with the name Tale has been created. You can load it by going to "
                                   "Menu>Choose Personality."));
  EXPECT_EQ(r.Text4->text(), "");
  EXPECT_EQ(r.Label3->text(), "Done!");
  EXPECT_TRUE(Items(Form<LoadPersonality>().List1).contains("Tale"));
  EXPECT_EQ(MemoryText, "Current memory.\r\n\r\n");
  EXPECT_EQ(PersonalityName, "Ann");
}

TEST_F(TextTools, ATextOfThisSystemsEditorsOrOfWindowsGivesTheSameMemory) {
  // This system's editors write UTF-8 with LF line breaks; older texts are
  // CP-1252 with CR LF, or CR alone. Each line break joins its sentence.
  WriteData("Data\\DT2Master.dt2", "cat=dog\r\n");
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"Utf", "\xEF\xBB\xBFLe caf\xC3\xA9 est\nbon. Ma m\xC3\xA8re! Did it?\n"},
      {"Ansi", "Le caf\xE9 est\r\nbon. Ma m\xE8re! Did it?\r\n"},
      {"Mac", "Le caf\xE9 est\rbon. Ma m\xE8re! Did it?\r"},
  };
  ReadText& r = Form<ReadText>();
  for (const auto& c : cases) {
    QFile f(AppFile(QStringLiteral("source.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.bytes);
    f.close();
    r.Text4->setText(QLatin1String(c.name));
    dialogs.fileAnswers.push_back(AppFile(QStringLiteral("source.txt")));
    r.Image8_Click();
    EXPECT_EQ(ReadData("Personalities\\" + QLatin1String(c.name) + ".mem"),
              QStringLiteral("Did it?\r\n\r\nMa mère!\r\n\r\nLe café est bon.\r\n\r\n\r\n"))
        << c.name;
  }

  // A file chosen by mistake (a program, a picture) makes no personality.
  QFile f(AppFile(QStringLiteral("source.txt")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(QByteArray("MZ\x90\0\3\0\0\0. Text. ", 16));
  f.close();
  dialogs.requests.clear();
  r.Text4->setText(QStringLiteral("Noise"));
  dialogs.fileAnswers.push_back(AppFile(QStringLiteral("source.txt")));
  r.Image8_Click();
  EXPECT_THAT(Boxes(), ElementsAre("The file " + AppFile(QStringLiteral("source.txt")) + " is not a text file."));
  EXPECT_FALSE(DataExists(QStringLiteral("Personalities\\Noise.mem")));
}

TEST_F(TextTools, ConversionStopsOnACancelledDialogABadNameOrAnEmptyNameBox) {
  ReadText& r = Form<ReadText>();
  r.Image8_Click();
  r.Text4->setText(QStringLiteral("Tale"));
  r.Image8_Click();  // the dialog is cancelled
  r.Text4->setText(QStringLiteral("../Tale"));
  r.Image8_Click();
  r.Text4->setText(QStringLiteral("Tale Ωmega"));
  r.Image8_Click();
  EXPECT_THAT(Boxes(), ElementsAre("Please name your new personality in the Name text box.",
                                   "A personality name cannot hold \\ / : * ? \" < > | or be only dots.",
                                   NameOutsideCp1252Text(QStringLiteral("Ω"))));
  EXPECT_EQ(dialogs.Of(QStringLiteral("open")).size(), 1u);
  EXPECT_FALSE(DataExists("Personalities\\Tale.mem"));
  EXPECT_FALSE(DataExists("Tale.mem"));
  EXPECT_FALSE(DataExists(QStringLiteral("Personalities\\Tale Ωmega.mem")));
}

TEST_F(TextTools, AConversionWhileWordWeightsAreBuiltMakesNothingAndSaysWhy) {
  WriteData("source.txt", "The cat sat.\r\n");
  ReadText& r = Form<ReadText>();
  r.Text4->setText(QStringLiteral("Tale"));
  dialogs.fileAnswers.push_back(AppFile(QStringLiteral("source.txt")));
  // The user starts a conversion while the word-weights window builds.
  QTimer::singleShot(0, &r, [&r] { r.Image8_Click(); });
  EXPECT_TRUE(BuildWordWeights(QStringLiteral("A dog ran.\r\n\r\nThe end came.\r\n\r\n"), "Ann", nullptr));
  EXPECT_THAT(Boxes(), ElementsAre("Word weights are being built right now. Please make the new personality when they "
                                   "are done."));
  EXPECT_FALSE(DataExists("Personalities\\Tale.mem"));
  EXPECT_EQ(maps.parsed.size(), 1) << "only the running build's word weights";
  EXPECT_EQ(r.Text4->text(), "Tale");

  // A build that fails: the personality is made, and said to lack them.
  QDir().mkpath(AppFile("Data\\Tale.w3tmp"));  // no map can be written there
  dialogs.fileAnswers.push_back(AppFile(QStringLiteral("source.txt")));
  r.Image8_Click();
  EXPECT_EQ(Boxes().last(),
            "A new personality with the name Tale has been created without word weights, as they "
            "could not be built. You can load it by going to Menu>Choose Personality.");
  EXPECT_TRUE(DataExists("Personalities\\Tale.mem"));
  EXPECT_EQ(maps.parsed.size(), 1);
}

TEST_F(TextTools, ConversionAsksBeforeReplacingAPersonalityAndRefusesTheLoadedOne) {
  WriteData("Data\\DT2Master.dt2", "cat=dog\r\n");
  WriteData("source.txt", "The cat sat.\r\n");
  WriteData("Personalities\\Old.mem", "Old memory.\r\n\r\n");
  ReadText& r = Form<ReadText>();

  // The loaded personality (Ann) is never written over.
  r.Text4->setText(QStringLiteral("ann"));
  r.Image8_Click();
  EXPECT_THAT(Boxes(), ElementsAre("The personality ann is the one in use. Please choose another name, or load another "
                                   "personality first."));
  EXPECT_TRUE(dialogs.Of(QStringLiteral("open")).empty());

  // An existing one: No keeps it, Yes replaces it.
  dialogs.boxAnswers = {vexa::kIdNo};
  r.Text4->setText(QStringLiteral("Old"));
  r.Image8_Click();
  EXPECT_EQ(dialogs.Of("box").back().text,
            "A personality named Old already exists. Do you want to replace it with a new one?");
  EXPECT_EQ(ReadData("Personalities\\Old.mem"), "Old memory.\r\n\r\n");
  EXPECT_TRUE(dialogs.Of(QStringLiteral("open")).empty());
  dialogs.boxAnswers = {vexa::kIdYes};
  dialogs.fileAnswers.push_back(AppFile(QStringLiteral("source.txt")));
  r.Image8_Click();
  EXPECT_EQ(ReadData("Personalities\\Old.mem"), "The cat sat.\r\n\r\n\r\n");
}

// --- Markov text -----------------------------------------------------------------

TEST_F(TextTools, TheChainHoldsEachTokenWithItsSuccessorsInSourceOrder) {
  BuildMarkovChains(QStringLiteral("The cat sat. The dog sat."), 1);
  EXPECT_THAT(MarkovPrefixes, ElementsAre(".", "cat", "dog", "sat", "the"));
  EXPECT_THAT(MarkovSuccessors, ElementsAre("the|T3RM!NAL", "sat", "sat", ".|.", "cat|dog"));

  QPlainTextEdit box;
  for (int i = 0; i < 20; ++i) {
    box.clear();
    GenerateMarkovText(&box, false);
    // Two blanks after every full stop; a first draw of the end token
    // starts at the full stop, cat, dog or sat.
    static const QRegularExpression text("^(\\.  |(Cat|Dog) sat\\.  |Sat\\.  )?(The (cat|dog) sat\\.  )*$");
    const QString t = box.toPlainText();
    EXPECT_TRUE(text.match(t).hasMatch()) << t.toStdString();
    EXPECT_FALSE(t.isEmpty());
  }

  BuildMarkovChains(QStringLiteral("Hello"), 1);
  EXPECT_THAT(MarkovPrefixes, ElementsAre("hello"));
  EXPECT_THAT(MarkovSuccessors, ElementsAre("T3RM!NAL"));
  box.clear();
  GenerateMarkovText(&box, false);
  EXPECT_EQ(box.toPlainText(), "Hello ");

  BuildMarkovChains(QStringLiteral("a - b c"), 1);
  EXPECT_THAT(MarkovPrefixes, ElementsAre("a-b", "c"));
}

TEST_F(TextTools, ASourceTooShortForTheOrderKeepsThePreviousChain) {
  BuildMarkovChains(QStringLiteral("one two"), 1);
  BuildMarkovChains(QStringLiteral("one"), 3);
  EXPECT_THAT(Boxes(), ElementsAre("There are no Markov chains in this text"));
  EXPECT_THAT(MarkovPrefixes, ElementsAre("one", "two"));
  // A source of blanks: one empty gram leading to the end, and a short text.
  BuildMarkovChains(QStringLiteral("   "), 1);
  EXPECT_THAT(MarkovPrefixes, ElementsAre(""));
  QPlainTextEdit box;
  GenerateMarkovText(&box, false);
  EXPECT_EQ(box.toPlainText(), " ");
  // Line ends are tokens of their own.
  BuildMarkovChains(QStringLiteral("a\r\nb"), 1);
  EXPECT_TRUE(MarkovPrefixes.contains(QStringLiteral("\r\n")));
}

TEST_F(TextTools, ABookSizedSourceIsFollowedOnItsOwnChainWhileTheEventsRebuildTheChain) {
  // Every word of a long source has a successor per occurrence: each list is
  // cut once per text, not once per word drawn, and the box, one paragraph
  // here, is laid out once per piece of text, not once per word (either
  // took minutes here).
  QString source;
  for (int i = 0; i < 20000; ++i) source += QStringLiteral("Bird%1 is here. ").arg(i % 40);
  BuildMarkovChains(source, 1);
  // A build run from the events handled between words (another click on the
  // button) does not pull the chain away from the text being written.
  QTimer::singleShot(0, [] { BuildMarkovChains(QStringLiteral("x y"), 1); });
  QPlainTextEdit box;
  GenerateMarkovText(&box, false);
  const QString t = box.toPlainText();
  EXPECT_GT(t.count(QLatin1String("is here")), 100) << t.left(300).toStdString();
  static const QRegularExpression other("\\b[xy]\\b", QRegularExpression::CaseInsensitiveOption);
  EXPECT_FALSE(t.contains(other));
  EXPECT_THAT(MarkovPrefixes, ElementsAre("x", "y"));
}

// The box holds at most its limit: the gram that would pass it (a word with
// no blank in a source of one huge word, the blank after the last word, a
// word written into a box that is nearly full) is cut where the box is full,
// never inside a character that takes two code units.
TEST_F(TextTools, TheBoxNeverHoldsMoreThanItsLimit) {
  const qsizetype limit = markov::kMaxBox;
  const QString pair = QStringLiteral("\U0001F600");
  const struct {
    const char* what;
    QString before, source, expected;
  } cases[] = {
      {"a word longer than the box", {}, QString(limit + 5000, 'w'), "W" + QString(limit - 1, 'w')},
      {"a word as long as the box", {}, QString(limit, 'w'), "W" + QString(limit - 1, 'w')},
      {"a box nearly full", QString(limit - 3, 'o'), "Hello world", QString(limit - 3, 'o') + " He"},
      {"a word of pairs", {}, "a" + pair.repeated(limit), "A" + pair.repeated(limit / 2 - 1)},
  };
  for (const auto& c : cases) {
    BuildMarkovChains(c.source, 1);
    QPlainTextEdit box(c.before);
    GenerateMarkovText(&box, false);
    const QString t = box.toPlainText();
    EXPECT_LE(t.size(), limit) << c.what;
    EXPECT_TRUE(t == c.expected) << c.what << ": " << t.size() << " characters, ending " << t.right(20).toStdString();
  }
}

// Random sources (words, marks, line ends and tabs, blanks, the chain's own
// "|", text that is only sentence ends or only blanks) in every order, each
// built and drawn from by the module and then by the plain procedure from
// the same chain and the same random draws: the same chain, the same text in
// the box, as many draws, the same message boxes.
TEST_F(TextTools, TheChainAndItsTextAgreeWithThePlainProcedure) {
  std::mt19937 rng(20261220);
  const QStringList words = {
      "The",           "cat", "sat", "a", "A", "is",   ".",  "!",  "?",   ",",     ";",        "-",
      " - ",           "--",  "/",   "(", ")", "\r\n", "\t", "  ", "x.y", "BIRD1", "t3rm!nal", "\u00e9t\u00e9",
      "\u00c9T\u00c9", "|",   "'"};
  const auto source = [&] {
    QString text;
    switch (rng() % 6) {
      case 0: return QString(int(rng() % 300), QLatin1Char('.'));
      case 1: return QStringLiteral(". ").repeated(int(rng() % 100));
      case 2: return QString(int(rng() % 5), QLatin1Char(' '));
      default:
        for (int w = int(rng() % 30); w > 0; --w) text += words[int(rng() % words.size())] + (rng() % 4 ? " " : "");
        return text;
    }
  };
  struct Outcome {
    QStringList prefixes, successors;
    QString text;
    std::uint32_t seed;
    qsizetype boxes;
    bool operator==(const Outcome&) const = default;
  };
  for (int round = 0; round < 150; ++round) {
    const QString from = source();
    const int order = int(rng() % 4);
    const bool lineEnds = rng() % 2;
    const QString before = rng() % 3 ? QString() : QStringLiteral("old\ntext");
    const QStringList chain[] = {MarkovPrefixes, MarkovSuccessors};
    const std::uint32_t seed = vexa::qt::RndSeed();
    Outcome outcome[2];
    for (int run = 0; run < 2; ++run) {
      MarkovPrefixes = chain[0];
      MarkovSuccessors = chain[1];
      vexa::qt::SetRndSeed(seed);
      dialogs.requests.clear();
      QPlainTextEdit box(before);
      if (run == 0) {
        BuildMarkovChains(from, order);
        GenerateMarkovText(&box, lineEnds);
      } else {
        testing_reference::ReferenceBuildMarkovChains(from, order);
        testing_reference::ReferenceGenerateMarkovText(&box, lineEnds);
      }
      outcome[run] = {MarkovPrefixes, MarkovSuccessors, box.toPlainText(), vexa::qt::RndSeed(), Boxes().size()};
    }
    ASSERT_TRUE(outcome[0] == outcome[1])
        << "round " << round << " order " << order << ": " << from.toStdString()
        << "\nmodule: " << outcome[0].text.toStdString() << "\nplain:  " << outcome[1].text.toStdString();
  }
}

// --- The Read Text window ----------------------------------------------------------

TEST_F(TextTools, TheLibraryListsAddsReadsAndDeletesTexts) {
  ReadText& r = Form<ReadText>();
  EXPECT_TRUE(QDir(appPath + "TextFiles").exists());
  EXPECT_EQ(r.List1->count(), 0);
  EXPECT_EQ(r.windowTitle(), "Read Text");
  EXPECT_EQ(r.Label3->text(), "Ready");

  r.Image2_Click();
  r.Image4_Click();
  EXPECT_THAT(Boxes(), ElementsAre("Please select a text file to read from the list or add one.",
                                   "Please choose a file to delete from the list."));

  WriteData("story.txt", "Once upon a time;\r\nthe end.");
  for (int i = 0; i < 2; ++i) {
    dialogs.fileAnswers.push_back(AppFile(QStringLiteral("story.txt")));
    r.Image1_Click();
  }
  EXPECT_THAT(Items(r.List1), ElementsAre("story.txt", "story.txt"));
  EXPECT_EQ(ReadData("TextFiles\\story.txt"), "Once upon a time;\r\nthe end.");
  r.Image1_Click();  // cancelled
  EXPECT_EQ(r.List1->count(), 2);

  r.List1->setCurrentRow(0);
  r.Image2_Click();
  EXPECT_EQ(BotMessage, "Once upon a time, \r\nthe end.");
  EXPECT_EQ(Form<MainInterface>().ReplyText(), "Once upon a time, \nthe end.");

  r.Image4_Click();
  EXPECT_THAT(Items(r.List1), ElementsAre("story.txt"));
  EXPECT_FALSE(DataExists("TextFiles\\story.txt"));

  // A line that ends in a stop, and the last line, get no pause of their own.
  const struct {
    const char* file;
    const char* read;
  } texts[] = {{"We are best friends.\r\n", "We are best friends."},
               {"Hi!\r\nBye? \r\n\r\nSee you,\r\nsoon\r\n", "Hi! \r\nBye? \r\n \r\nSee you, \r\nsoon"},
               {"one\r\n\r\ntwo", "one, \r\n \r\ntwo"}};
  for (const auto& t : texts) {
    WriteData("TextFiles\\read.txt", t.file);
    r.List1->addItem("read.txt");
    r.List1->setCurrentRow(r.List1->count() - 1);
    r.Image2_Click();
    EXPECT_EQ(BotMessage, t.read) << t.file;
    delete r.List1->takeItem(r.List1->count() - 1);
  }

  // Closing only hides; the list stays.
  r.show();
  r.close();
  EXPECT_TRUE(vexa::qt::FormRegistry::IsLoaded<ReadText>());
  EXPECT_EQ(Form<ReadText>().List1->count(), 1);
}

TEST_F(TextTools, AnAddWhoseCopyFailsKeepsTheLibrarysTextOfThatName) {
  ReadText& r = Form<ReadText>();
  WriteData("TextFiles\\story.txt", "Once upon a time;\r\nthe end.");
  dialogs.fileAnswers.push_back(AppFile(QStringLiteral("gone/story.txt")));
  r.Image1_Click();
  EXPECT_EQ(ReadData("TextFiles\\story.txt"), "Once upon a time;\r\nthe end.");
  EXPECT_THAT(QDir(appPath + "TextFiles").entryList(QDir::Files), ElementsAre("story.txt"));

  WriteData("story.txt", "A new story.");
  dialogs.fileAnswers.push_back(AppFile(QStringLiteral("story.txt")));
  r.Image1_Click();
  EXPECT_EQ(ReadData("TextFiles\\story.txt"), "A new story.");
  EXPECT_THAT(QDir(appPath + "TextFiles").entryList(QDir::Files), ElementsAre("story.txt"));
}

TEST_F(TextTools, TheMarkovButtonWritesIntoTheSecondBox) {
  ReadText& r = Form<ReadText>();
  r.Text2->setPlainText(QStringLiteral("old"));
  r.Image7_Click();
  EXPECT_EQ(r.Text2->toPlainText(), "old");
  r.Text1->setPlainText(QStringLiteral("Sun shines."));
  r.Image7_Click();
  EXPECT_TRUE(r.Text2->toPlainText().startsWith(QLatin1String("Sun shines. ")) ||
              r.Text2->toPlainText().startsWith(QLatin1String("Shines. ")) ||
              r.Text2->toPlainText().startsWith(QLatin1String(". ")))
      << r.Text2->toPlainText().toStdString();
  r.Image6_Click();
  EXPECT_EQ(r.Text1->toPlainText(), "");
}
