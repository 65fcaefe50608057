// The reply remarks and the sentence generator's chat reply: the interest
// remark, the talk-about line, the concept-relation remark, and how the turn
// uses them.
#include <gmock/gmock.h>

#include <QRegularExpression>

#include <map>

#include "common/SettingsFile.h"
#include "common/helpers.h"
#include "conversation/tests/conversation_fixture.h"
#include "personality/InterestAlgy.h"
#include "personality/NLGModule.h"
#include "personality/PersonalityFiles.h"
#include "personality/RADEzu.h"
#include "personality/ZNet.h"
#include "state/PersonalityState.h"

using ::testing::ElementsAre;

// The turn's engine with a small part-of-speech list.
class PosEngine : public ScriptedEngine {
 public:
  std::map<QString, QString> codes;
  HRESULT STDMETHODCALLTYPE get_GetWordInfoMOBY(BSTR* word, BSTR* out) override {
    const auto it = codes.find(Text(word));
    const QString c = it == codes.end() ? QString() : it->second;
    *out = vexa::com::BstrFromUtf16(c.toStdU16String());
    return S_OK;
  }
};

class Remarks : public ConversationTest {
 protected:
  void SetUp() override {
    ConversationTest::SetUp();
    SetChatEngine(&pos);
    pos.events = &events;
    pos.codes = {{"dogs", "Np"},  {"dog", "N"},   {"cats", "Np"},  {"cat", "N"},  {"car", "N"},
                 {"road", "N"},   {"music", "N"}, {"dance", "Vt"}, {"sing", "V"}, {"wheel", "N"},
                 {"sat", "V"},    {"mat", "N"},   {"ran", "V"},    {"glas", "N"}, {"toes", "N"},
                 {"walked", "V"}, {"fast", "v"},  {"purrs", "V"},  {"pet", "N"},  {"when", "Cv"}};
    InterestRemarksSaid.clear();
    ZNetRemarksSaid.clear();
    WordWeightsText.clear();
    ZNetText.clear();
    LastNLGReply.clear();
    NLGTable1Text = NLGTable2Text = NLGTable3Text = QString();
    NLGScanDepth = 25;
  }
  PosEngine pos;
};

// --- Interest remarks -------------------------------------------------------

TEST_F(Remarks, TheWalkStopsAtTheFirstShortTokenOrFullStop) {
  WordWeightsText = QStringLiteral("dogs-cats 9\r\ndogs-mat 3\r\ndogs-zzz 1\r\n");
  for (const char* reply : {"I like dogs.", "A cat sat.", ". dogs cats", "x dogs cats"})
    EXPECT_EQ(MakeInterestRemark(QLatin1String(reply)), "") << reply;
  EXPECT_TRUE(InterestRemarksSaid.isEmpty());
}

TEST_F(Remarks, TheRelatedWordIsTheTopicPairWithTheHighestCountBeforeTheWordsLastLine) {
  WordWeightsText = QStringLiteral(
      "dog-the 50\r\ndog-cat 1\r\ndog-road 3\r\ndog-mat 3\r\ndog-music 0\r\ndog-car 2\r\ndog-wheel 99\r\n");
  TrivialWordsText1 = QStringLiteral("the\r\n");
  QString related;
  int count = 0;
  FindWeightedRelatedWord(QStringLiteral("dog"), related, count);
  // "the" is trivial, counts 0 and 1 never count, the first of two equal
  // counts wins, and the word's last line lies outside the search.
  EXPECT_EQ(related, "road");
  EXPECT_EQ(count, 3);

  related.clear();
  count = 0;
  WordWeightsText = QStringLiteral("cat-dog 7\r\n");
  FindWeightedRelatedWord(QStringLiteral("cat"), related, count);
  EXPECT_EQ(related, "");  // a single line as a first word gives nothing
  // Then the related word is the reply's last other topic word.
  EXPECT_EQ(FindOtherTopicWord(QStringLiteral("cat"), QStringLiteral("cat music dance and road. mat")), "road");
}

TEST_F(Remarks, WordsAreFoundAsWholeWords) {
  QString related;
  int count = 0;
  // "dog" is not the first word of "hotdog-mat"; "mat" is not the trivial
  // "format".
  WordWeightsText = QStringLiteral("hotdog-wheel 9\r\ndog-road 3\r\nhotdog-car 8\r\ndog-x 1\r\n");
  FindWeightedRelatedWord(QStringLiteral("dog"), related, count);
  EXPECT_EQ(related, "road");
  related.clear();
  count = 0;
  WordWeightsText = QStringLiteral("dog-mat 5\r\ndog-road 3\r\ndog-x 1\r\n");
  TrivialWordsText1 = QStringLiteral("format\r\n");
  FindWeightedRelatedWord(QStringLiteral("dog"), related, count);
  EXPECT_EQ(related, "mat");

  // A concept-relation noun: "dog" in "hot dog", never in "dogma"; and
  // "cat" is not the trivial "catalog".
  ZNetText = QStringLiteral(
      "(UsedFor \"dog\" \"fun\" \"f=1\")\r\n(PartOf \"dogma\" \"creed\" \"f=1\")\r\n"
      "(PartOf \"hot dog\" \"bun\" \"f=1\")\r\n");
  const std::vector<ZNetRelation> rel = FindZNetRelations(QStringLiteral("dog"));
  ASSERT_EQ(rel.size(), 2u);
  EXPECT_EQ(rel[1].first, "hot dog");
  AllTrivialWords = QStringLiteral("the\r\ncatalog\r\n");
  const std::vector<ZNetCandidate> c = ListZNetCandidates(QStringLiteral("cats"));
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].word, "cat");
}

TEST_F(Remarks, ARemarkIsMadeOncePerRunAndUsesBaseForms) {
  PosDictionaryText = QStringLiteral("\r\nwalk\xD7V\r\ndog\xD7N\r\n");
  const QString reply = QStringLiteral("walked dogs");
  QStringList made;
  for (int i = 0; i < 40; ++i) {
    const QString remark = MakeInterestRemark(reply);
    if (remark.isEmpty()) continue;
    EXPECT_FALSE(made.contains(remark, Qt::CaseInsensitive)) << remark.toStdString();
    made << remark;
    // The related word is the other topic word, both in their base form.
    const QString lower = remark.toLower();
    EXPECT_TRUE(lower.contains(QLatin1String("walk")) && lower.contains(QLatin1String("dog")) &&
                !lower.contains(QLatin1String("walked")) && !lower.contains(QLatin1String("dogs")))
        << remark.toStdString();
  }
  // Two words, six templates each: never more than twelve remarks.
  EXPECT_GE(made.size(), 2);
  EXPECT_LE(made.size(), 12);
  EXPECT_EQ(InterestRemarksSaid, made.join("\r\n") + "\r\n");
}

// A remark said before counts as said only as words of its own: one that
// stood only inside longer words is made.
TEST_F(Remarks, RemarksSaidOnlyInsideLongerWordsAreNotRepeats) {
  PosDictionaryText = QStringLiteral("\r\nwalk\xD7V\r\ndog\xD7N\r\n");
  for (const auto& [w, r] : {std::pair<QString, QString>("walk", "dog"), std::pair<QString, QString>("dog", "walk")})
    for (const QString& remark :
         {w + " and " + r + " are conceptually related.", "Do you want to talk about " + w + " and " + r + "?",
          "It's interesting, " + w + " and " + r + ".", "Teach me more about " + w + " and " + r + ".",
          r + " is important in relation to " + w + ".", "I'd like to learn more about " + w + " and " + r + "."})
      InterestRemarksSaid += "x" + remark + "\r\n";
  EXPECT_NE(MakeInterestRemark(QStringLiteral("walked dogs")), "");

  ZNetText = QStringLiteral(
      "(PartOf \"car\" \"wheel\" \"f=2;i=1\")\r\n(ConceptuallyRelatedTo \"car\" \"road\" \"f=3;i=1\")\r\n");
  ZNetRemarksSaid = QStringLiteral("A car has wheelbase. It is like railroad.");
  const QString remark = MakeZNetRemark(QStringLiteral("My car is red."));
  EXPECT_TRUE(remark.startsWith("A car has wheel.") && remark.endsWith(" road.")) << remark.toStdString();
}

TEST_F(Remarks, TalkAboutLinesProposeAFrequentWord) {
  WordFreqText = QStringLiteral("#music 40\r\n#dance 12\r\n");
  const struct {
    const char* message;
    bool answered;
  } messages[] = {{"Stop talking about that", true},
                  {"Let's talk about dogs", true},
                  {"Tell me about dogs", false},
                  {"Take the roundabout and talk", false},
                  {"They stalk about the town", false}};
  for (const auto& [message, answered] : messages) {
    PendingReply.clear();
    ReplyToTalkAbout(QLatin1String(message));
    if (!answered) {
      EXPECT_EQ(PendingReply, "") << message;
      continue;
    }
    static const QRegularExpression line(
        "^(Lets talk about (music|dance)\\.|I know a lot about (music|dance) now\\.|Can we talk about "
        "(music|dance)\\?|I enjoy talking about (music|dance)\\.)$");
    EXPECT_TRUE(line.match(PendingReply).hasMatch()) << PendingReply.toStdString();
  }
  // With no frequency list the turn goes on as usual.
  WordFreqText.clear();
  PendingReply.clear();
  ReplyToTalkAbout(QStringLiteral("Let's talk about dogs"));
  EXPECT_EQ(PendingReply, "");

  QStringList list(51);
  WordFreqText.clear();
  for (int i = 0; i < 60; ++i) WordFreqText += QStringLiteral("#w%1 %2\r\n").arg(i).arg(100 - i);
  ListInterests(list);
  EXPECT_EQ(list[0], "w0");
  EXPECT_EQ(list[50], "w50");
}

TEST_F(Remarks, LoadInterestsReadsTheSideFilesOfThePersonality) {
  PersonalityName = QStringLiteral("Zed");
  ASSERT_TRUE(SaveWholeText(QStringLiteral("Personalities\\Zed.wfq"), QStringLiteral("#music 4\r\n")));
  WordFreqText = InterestsText = QStringLiteral("old");
  LoadInterests();
  EXPECT_EQ(WordFreqText, "#music 4\r\n");
  EXPECT_EQ(InterestsText, "");
}

// --- Concept-relation remarks ----------------------------------------------

TEST_F(Remarks, CandidatesSkipShortTrivialAndIngWordsAndSingularise) {
  AllTrivialWords = QStringLiteral("the\r\nabout\r\n");
  QString word = QStringLiteral("toes");
  EXPECT_EQ(ZNetSingular(word), "toe");
  EXPECT_EQ(word, "toes");
  word = QStringLiteral("cars");
  EXPECT_EQ(ZNetSingular(word), "car");
  EXPECT_EQ(word, "car");
  for (const char* w : {"bus", "kudos", "axis"}) {
    word = QLatin1String(w);
    EXPECT_EQ(ZNetSingular(word), "") << w;
    EXPECT_EQ(word, QLatin1String(w));
  }

  const std::vector<ZNetCandidate> c =
      ListZNetCandidates(QStringLiteral("I sing about the toes, glass ringing cats sat fast in bus"));
  std::vector<std::pair<QString, QString>> got;
  for (const ZNetCandidate& s : c) got.emplace_back(s.word, s.kind);
  // "glass" is tested as "glas"; "bus" counts as trivial (its singular is
  // empty); "sing" and "ringing" take no slot.
  EXPECT_THAT(got, ElementsAre(std::pair<QString, QString>("toes", "noun"), std::pair<QString, QString>("glas", "noun"),
                               std::pair<QString, QString>("cat", "noun"), std::pair<QString, QString>("sat", "verb"),
                               std::pair<QString, QString>("fast", "verb")));
}

TEST_F(Remarks, TheFirstKnownNounGivesUpToThreeSentencesAndItemsAreNotRepeated) {
  ZNetText = QStringLiteral(
      "(PartOf \"wheel\" \"car\" \"f=2;i=1\")\r\n"
      "(PartOf \"car\" \"wheel\" \"f=2;i=1\")\r\n"
      "(ConceptuallyRelatedTo \"car\" \"road\" \"f=3;i=1\")\r\n"
      "(ConceptuallyRelatedTo \"traffic\" \"car\" \"f=1;i=1\")\r\n"
      "(UsedFor \"dog\" \"fun\" \"f=1;i=1\")\r\n"
      "(PartOf \"hot cat\" \"bun\" \"f=1;i=1\")\r\n");
  // "cat" stands only inside another concept, "dog" only in a relation that
  // makes no sentence: the walk ends at "dog" and "car" is not tried.
  EXPECT_EQ(MakeZNetRemark(QStringLiteral("The cat and dog and car.")), "");

  static const QRegularExpression first(
      "^A car has wheel\\. (Makes me think about|Like a|It is related to|Related to|Reminds me of|It is like) "
      "(road|traffic)\\.$");
  const QString r1 = MakeZNetRemark(QStringLiteral("My cars are red."));
  EXPECT_TRUE(first.match(r1).hasMatch()) << r1.toStdString();
  const QString r2 = MakeZNetRemark(QStringLiteral("My car is red."));
  // The part is said, and one related item is used: the other one comes.
  EXPECT_TRUE(r2.endsWith(r1.contains("road") ? " traffic." : " road.")) << r2.toStdString();
  EXPECT_FALSE(r2.contains(QLatin1String("has wheel")));
  EXPECT_EQ(MakeZNetRemark(QStringLiteral("car")), "");

  // Records in text order, with the side the noun stood on.
  const std::vector<ZNetRelation> rel = FindZNetRelations(QStringLiteral("car"));
  ASSERT_EQ(rel.size(), 4u);
  EXPECT_EQ(rel[0].side, 2);
  EXPECT_EQ(rel[1].side, 1);
  EXPECT_EQ(rel[3].name, "ConceptuallyRelatedTo");
  EXPECT_EQ(rel[3].first, "traffic");
  EXPECT_EQ(rel[3].side, 2);
}

TEST_F(Remarks, LoadZNetReadsTheShippedFileOrNothing) {
  ZNetText = QStringLiteral("old");
  LoadZNet();
  EXPECT_EQ(ZNetText, "");
  ASSERT_TRUE(SaveWholeText(QStringLiteral("Data\\ZNet1.dat"), QStringLiteral("(PartOf \"a\" \"b\" \"f=1\")\r\n")));
  LoadZNet();
  EXPECT_EQ(ZNetText, "(PartOf \"a\" \"b\" \"f=1\")\r\n");
}

// --- The turn -------------------------------------------------------------

TEST_F(Remarks, ATalkAboutMessageIsAnsweredBeforeTheEngineIsAsked) {
  WordFreqText = QStringLiteral("#music 40\r\n");
  Say(QStringLiteral("Can we talk about something?"));
  EXPECT_TRUE(pos.delivered.isEmpty());
  EXPECT_TRUE(Main().ReplyText().contains(QLatin1String("music"))) << Main().ReplyText().toStdString();
}

TEST_F(Remarks, EngineRepliesGetBothRemarksWhenSwitchedOn) {
  WordWeightsText = QStringLiteral("dogs-music 5\r\ndogs-cats 1\r\n");
  ZNetText = QStringLiteral("(PartOf \"dog\" \"tail\" \"f=1\")\r\n");
  pos.replies = {QStringLiteral("My dogs sing."), QStringLiteral("My dogs sing.")};
  Say(QStringLiteral("tell me something"));
  EXPECT_EQ(Main().ReplyText(), "My dogs sing.");

  InterestOn = ZNetOn = true;
  Say(QStringLiteral("tell me more"));
  const QString shown = Main().ReplyText();
  EXPECT_TRUE(shown.startsWith(QLatin1String("My dogs sing. "))) << shown.toStdString();
  // One of the remark's forms opens with the related word ("Music is
  // important in relation to dog.").
  EXPECT_TRUE(shown.contains(QLatin1String("music"), Qt::CaseInsensitive)) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(QLatin1String("A dog has tail."))) << shown.toStdString();
}

// --- The sentence generator's chat reply ----------------------------------

TEST_F(Remarks, ChatRepliesFollowTheFirstTable) {
  TrivialWordsText1 = QStringLiteral("the\r\nmy\r\n");
  // Real tables hold two-word keys; the blank of the last line lies after
  // every caret, so no key is widened here.
  NLGTable1Text = QStringLiteral("\r\ncats^sat-3\r\ncats^ran-1\r\nsat^down-2\r\nthe end^x-1\r\n");
  // Only trivial words (and "he", inside "the"): nothing to say.
  EXPECT_EQ(BuildNLGReply(QStringLiteral("the he my")), "");
  // A word the table does not know.
  EXPECT_EQ(BuildNLGReply(QStringLiteral("zebra cats")), "");
  EXPECT_EQ(LastNLGReply, "");

  const QString r = BuildNLGReply(QStringLiteral("my cats"));
  // A word without followers ends the chain: no word comes twice.
  EXPECT_TRUE(r == "cats sat down." || r == "cats ran.") << r.toStdString();
  EXPECT_EQ(LastNLGReply, r);
  // The next reply cannot start from a word of this one.
  EXPECT_EQ(BuildNLGReply(QStringLiteral("cats sat")), "");
}

TEST_F(Remarks, ChatRepliesAreWholeSentencesWithoutARepeatedWord) {
  TrivialWordsText1 = QStringLiteral("the\r\nmy\r\n");
  const struct {
    const char *table, *message, *reply;
  } cases[] = {
      // A loop in the table ends the chain before it comes round again, and
      // the "so" it would end on is dropped.
      {"\r\ndogs^are-1\r\nare^happy-1\r\nhappy^so-1\r\nso^happy-1\r\n", "my dogs", "dogs are happy."},
      // Marks the table's words carry at the end give way to one stop.
      {"\r\ncats^sat-1\r\nsat^down:-1\r\n", "cats", "cats sat down."},
      // No verb in any draw: nothing to say, the engine answers.
      {"\r\nglas^toes-1\r\ntoes^glas-1\r\n", "glas", ""},
      // A subject and a verb, but words the grammar does not link.
      {"\r\ndogs^sing-1\r\nsing^fast-1\r\nfast^music-1\r\nmusic^wheel-1\r\n", "dogs", ""},
      // The user's capital on the word it starts from makes no name of it: a
      // verb that does not agree with "coffee" is no sentence.
      {"\r\nCoffee^watch-1\r\nwatch^the people-1\r\nthe people^go-1\r\n", "Coffee", ""},
      // The capital a word the user opens with has is no name: "When" is
      // no subject.
      {"\r\nWhen^we-1\r\nwe^can-1\r\ncan^tell-1\r\n", "When", ""},
  };
  for (const auto& c : cases) {
    LastNLGReply.clear();
    // The last line's blank keeps the one-word keys from being widened.
    NLGTable1Text = QString::fromLatin1(c.table) + QStringLiteral("the end^x-1\r\n");
    EXPECT_EQ(BuildNLGReply(QString::fromLatin1(c.message)), c.reply) << c.table;
  }
}

TEST_F(Remarks, TheGeneratorAnswersWhenSwitchedOnAndTheEngineOtherwise) {
  SentenceGenerator() = &RADEzu::GetNLGMessage2;
  NLGTable1Text = QStringLiteral("\r\ncat^purrs-3\r\nthe end^x-1\r\n");
  NLGChatEnabled = NLGChatAlways = true;
  Say(QStringLiteral("cat"));
  EXPECT_TRUE(pos.delivered.isEmpty());
  EXPECT_TRUE(Main().ReplyText().startsWith(QLatin1String("cat purrs"))) << Main().ReplyText().toStdString();
  Say(QStringLiteral("dog"));  // nothing to say: the engine answers
  EXPECT_THAT(pos.delivered, ElementsAre("dog."));
}
