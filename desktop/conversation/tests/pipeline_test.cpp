// The reply step: the order of the sources, the engine path and its
// elaboration modes, the hard-match words, the learning switch, and what a
// finished turn records.
#include <gmock/gmock.h>

#include "conversation_fixture.h"
#include "head3d/DreamView.h"
#include "head3d/SubMind.h"
#include "state/PersonalityState.h"
#include "state/View3DState.h"

using ::testing::ElementsAre;

using ReplyPipeline = ConversationTest;

TEST_F(ReplyPipeline, AnUnknownWordIsAskedAboutInsteadOfAskingTheEngine) {
  TeachingOn = true;
  MemoryText = QStringLiteral("I like green tea.\r\n\r\n");
  engine.replies = {QStringLiteral("Green is nice.")};
  Say(QStringLiteral("green tea"));  // both known (also inside longer words)
  Say(QStringLiteral("I like zorp. And blorp"));

  EXPECT_THAT(engine.delivered, ElementsAre("green tea."));
  EXPECT_EQ(Main().ReplyText(), "I don't know this word: zorp. Please explain and use some sentences with it.");
  // Every reply goes to the log; only an engine reply becomes the previous
  // reply.
  EXPECT_EQ(Log(), "User: green tea.\r\nVexa: Green is nice.\r\nUser: I like zorp. And blorp.\r\nVexa: " +
                       Main().ReplyText() + "\r\n");
  EXPECT_EQ(PreviousBotMessage, "Green is nice.");
  EXPECT_TRUE(PendingReply.isEmpty());
  // The memory line is appended after every turn.
  EXPECT_EQ(MemoryText, "I like green tea.\r\n\r\n~green tea.\r\n\r\n~I like zorp. And blorp.\r\n\r\n");
}

TEST_F(ReplyPipeline, HardMatchWordsSkipTrivialWordsAndWrapAfterTheFifth) {
  TrivialWordsText1 = QStringLiteral("the\r\na\r\n");
  TrivialWordsText2 = QStringLiteral("that\r\n");
  Say(QStringLiteral("The one two a three at four five six seven"));
  // A trivial word is a whole listed word: "at" once counted as trivial for
  // ending the listed "that".
  EXPECT_THAT(HardRelevanceWords, ElementsAre("five", "six", "seven", "at", "four"));
  EXPECT_THAT(engine.hr, ElementsAre("five", "six", "seven", "at", "four"));
  // Slots a shorter message does not reach keep their words; "?" is a word.
  Say(QStringLiteral("Tea?"));
  EXPECT_THAT(engine.hr, ElementsAre("tea", "?", "seven", "at", "four"));
}

TEST_F(ReplyPipeline, TheEngineAndTheMemoryLearnOnlyFromTypedTurnsWhenLearningIsOn) {
  const struct {
    bool typed;
    int learningOn;
    bool before, after;
  } cases[] = {{true, 1, false, true},
               {false, 1, true, false},
               {true, 0, true, false},
               {true, 2, true, true},
               {true, 2, false, false}};
  for (const auto& c : cases) {
    UserTyped = c.typed;
    LearningOn = c.learningOn;
    engine.learning = c.before;
    MemoryText.clear();
    UserMessage = QStringLiteral("hello.");
    ProcessUserMessage(QStringLiteral("hello."));
    EXPECT_EQ(engine.learning, c.after) << c.typed << " " << c.learningOn;
    // The memory takes the line just when the engine learns it from a
    // typed turn with learning on.
    EXPECT_EQ(MemoryText.isEmpty(), !(c.typed && c.learningOn == 1)) << c.typed << " " << c.learningOn;
  }
}

TEST_F(ReplyPipeline, TheTwoSentenceWayAnswersTheFirstAnswerToo) {
  ElaborateMode = QStringLiteral("2");
  engine.replies = {QStringLiteral("I like tea."), QStringLiteral("Green tea?.")};
  Say(QStringLiteral("tea"));
  EXPECT_THAT(engine.delivered, ElementsAre("tea.", "I like tea."));
  // The engine learns the typed line, not her own first sentence; the
  // switch is left as the turn set it.
  EXPECT_THAT(engine.learningAtDelivery, ElementsAre(true, false));
  EXPECT_TRUE(engine.learning);
  EXPECT_EQ(LastElaborateChoice, 2);
  EXPECT_EQ(ElaborationReply, "Green tea?.");
  // Shown with "?." repaired; kept unrepaired for the empty Enter.
  EXPECT_EQ(Main().ReplyText(), "I like tea. Green tea?");
  EXPECT_EQ(PreviousBotMessage, "I like tea. Green tea?.");
  EXPECT_TRUE(Log().endsWith("Vexa: I like tea. Green tea?\r\n"));
}

TEST_F(ReplyPipeline, TheAddedSentenceStaysOnlyOnTheLinesTopicAndWhenItSaysSomethingNew) {
  ElaborateMode = QStringLiteral("2");
  TrivialWordsText1 = QStringLiteral(
      "i\r\ntoo\r\nme\r\nabout\r\nyour\r\ntell\r\nthe\r\nis\r\nof\r\nwhy\r\nare\r\nat\r\ndon\r\nknow\r\n");
  const struct {
    const char *line, *first, *added, *shown;
  } cases[] = {
      // Drifted away through a word that goes with any topic.
      {"Tell me about your favourite city", "My favourite city is Paris.", "Cats choose their favourite people.",
       "My favourite city is Paris."},
      // ... or through another form of such a word, or a word of opinion or
      // time that any topic can hold.
      {"I feel great", "Feeling great is the best.", "Feeling nervous is normal before a test.",
       "Feeling great is the best."},
      {"what is your opinion on music?", "In my opinion, music heals.", "In my opinion, breakfast matters most.",
       "In my opinion, music heals."},
      {"I have a date tonight", "A date tonight? How exciting.", "Rest a little tonight.",
       "A date tonight? How exciting."},
      {"I'm getting married", "Getting married? Congratulations.", "A rainbow is like getting a present.",
       "Getting married? Congratulations."},
      {"School starts tomorrow", "A new school tomorrow? Exciting.", "Rest well, tomorrow is a new day.",
       "A new school tomorrow? Exciting."},
      {"I hate winter", "Many people hate winter.", "Many people hate cleaning.", "Many people hate winter."},
      {"I made a cake", "A cake made at home is the best.", "You made dinner? Well done.",
       "A cake made at home is the best."},
      // The first sentence again, nearly or whole.
      {"I love dogs", "I love dogs. Their wagging tails are pure joy.",
       "I love dogs too. Their wagging tails are pure joy.", "I love dogs. Their wagging tails are pure joy."},
      {"I love dogs", "Dogs are loyal.", "Dogs are loyal.", "Dogs are loyal."},
      // On the topic, but telling of people the user never spoke of.
      {"say hello from me", "Oh, hello. It is lovely to hear from you.",
       "Oh, parents love to hear from their children, even just to say hello.",
       "Oh, hello. It is lovely to hear from you."},
      // On the topic and new.
      {"I love dogs", "Dogs are loyal.", "A dog walk a day keeps me fit.",
       "Dogs are loyal. A dog walk a day keeps me fit."},
      // The user's own line given back, persons switched: the memory learnt it
      // that turn and the second search found it by its words.
      {"I have a dog called Max", "Do you like dogs?", "You have a dog called max.", "Do you like dogs?"},
      {"my cat is called Tom", "What a nice name.", "Your cat is called tom.", "What a nice name."},
      {"I'm tired", "Rest a little.", "You're tired.", "Rest a little."},
      // A question about her keeps its words when learnt.
      {"do you like football", "I like football.", "Do you like football?", "I like football."},
      // Her own sentence in the line's words is an answer, not the line again.
      {"I like football", "Football is fun.", "I like football too.", "Football is fun. I like football too."},
      // After an answer to a question about the user, everything the answer
      // told: the second search read it as said to her.
      {"how old am I?", "You are 30 years old.", "I am old enough to talk.", "You are 30 years old."},
      {"what do I do for a living?", "You work as a nurse.", "A busy day at work is long.", "You work as a nurse."},
      {"what do I do for a living?", "You work as a nurse.", "Nurses like you work hard.",
       "You work as a nurse. Nurses like you work hard."},
      // A line without a topic word of its own keeps to the first sentence's.
      {"why", "The Seine is lovely at night.", "At night the Seine shines with lights.",
       "The Seine is lovely at night. At night the Seine shines with lights."},
      // A longer line without one names no topic: a word shared with the
      // first sentence alone lets any other topic in.
      {"I don't know", "A good talk warms the day.", "A warm bowl of soup is always good.",
       "A good talk warms the day."},
  };
  for (const auto& c : cases) {
    engine.replies = {QString::fromLatin1(c.first), QString::fromLatin1(c.added)};
    Say(QString::fromLatin1(c.line));
    EXPECT_EQ(Main().ReplyText(), c.shown) << c.line << " / " << c.added;
    EXPECT_EQ(ElaborationReply.isEmpty(), std::string(c.shown) == c.first) << c.added;
  }
}

// Learnt that turn, the user's line would be the second search's answer and
// count among the engine's recent replies, which it passes over later when
// the user asks about it.
TEST_F(ReplyPipeline, TheSecondSearchAloneCarriesTheUsersLineGivenBackAsAnIdeaToPassOver) {
  ElaborateMode = QStringLiteral("2");
  engine.ideaText[9] = QStringLiteral("tea");  // idea 10 is the user's; idea 9, one letter long, is free
  engine.ideaValue[9] = 7;
  engine.ideaText[8] = QStringLiteral("x");
  engine.ideaValue[8] = 4;
  QStringList seen;
  engine.duringSearch = [&](const QString&) {
    seen << engine.ideaText[8] + "/" + QString::number(engine.ideaValue[8]) + " " + engine.ideaText[9];
  };
  // The scripted switch gives "~I have a dog called Max.": its longest
  // stretch without a capital is the mark.
  Say(QStringLiteral("I have a dog called Max"));
  EXPECT_THAT(seen, ElementsAre("x/4 tea", " have a dog called /0 tea"));
  EXPECT_EQ(engine.ideaText[8], "x");
  EXPECT_EQ(engine.ideaValue[8], 4);

  // A line too short to be told apart by its mark, or no free idea: the
  // ideas stay as they are.
  seen.clear();
  Say(QStringLiteral("Tea time"));
  for (QString& text : engine.ideaText) text = QStringLiteral("in use");
  Say(QStringLiteral("I have a dog called Max"));
  EXPECT_THAT(seen, ElementsAre("x/4 tea", "x/4 tea", "in use/4 in use", "in use/4 in use"));

  // An idea the user sets while the second search runs is kept.
  engine.ideaText[8].clear();
  engine.duringSearch = [&](const QString& message) {
    if (message == QLatin1String("Dogs are loyal.")) {
      engine.ideaText[8] = QStringLiteral("coffee");
      engine.ideaValue[8] = 6;
    }
  };
  engine.replies = {QStringLiteral("Dogs are loyal."), QStringLiteral("Max is a good name.")};
  Say(QStringLiteral("I have a dog called Max"));
  EXPECT_EQ(engine.ideaText[8], "coffee");
  EXPECT_EQ(engine.ideaValue[8], 6);
}

// The memory holds her own questions for the user ("What is your dog's
// name?"), which a question about the user finds by its very words: the
// search that answers the user passes over the question handed back, in
// both ways of replying.
TEST_F(ReplyPipeline, TheSearchThatAnswersAQuestionAboutTheUserPassesOverTheQuestionHandedBack) {
  engine.ideaText[9] = QStringLiteral("tea");  // idea 10 is the user's; idea 9, one letter long, is free
  engine.ideaValue[9] = 7;
  QStringList seen;
  engine.duringSearch = [&](const QString&) {
    seen << engine.ideaText[8] + "/" + QString::number(engine.ideaValue[8]) + " " + engine.ideaText[9];
  };
  const struct {
    const char *line, *mark;  // "" for none: the ideas stay as they are
  } cases[] = {
      {"what is my dog's name?", "hat is your dog's name"},
      {"What do I do for a living?", "hat do you do for a living"},
      {"where was I born?", "here were you born"},
      {"how old am i?", "ow old are you"},
      {"what's my favourite food?", "hat's your favourite food"},
      // The user's own capitals stand outside the mark.
      {"Is my dog called Rex?", "s your dog called "},
      // Asked back, a question about her is a fair reply.
      {"do you like dogs?", ""},
      {"do you like my dog?", ""},
      // No question, or one too short to be told apart by its mark.
      {"my dog is called Max", ""},
      {"am i?", ""},
  };
  for (const char* mode : {"1", "2"}) {
    ElaborateMode = QString::fromLatin1(mode);
    for (const auto& c : cases) {
      engine.ideaText[8] = QStringLiteral("x");
      engine.ideaValue[8] = 4;
      seen.clear();
      engine.replies = {QStringLiteral("Dogs are loyal."), QStringLiteral("Dogs are loyal.")};
      Say(QString::fromLatin1(c.line));
      const QString during = *c.mark ? QString::fromLatin1(c.mark) + "/0 tea" : QStringLiteral("x/4 tea");
      EXPECT_EQ(seen.value(0), during) << "mode " << mode << ": " << c.line;
      EXPECT_EQ(engine.ideaText[8], "x");
      EXPECT_EQ(engine.ideaValue[8], 4);
    }
  }
}

TEST_F(ReplyPipeline, AnUnknownElaborateModeGivesAnEmptyReply) {
  ElaborateMode = QStringLiteral("x");
  Main().SetReplyText(QStringLiteral("old"));
  Say(QStringLiteral("tea"));
  EXPECT_TRUE(engine.delivered.isEmpty());
  EXPECT_EQ(Main().ReplyText(), "");
  EXPECT_FALSE(UserTurnPending);
}

TEST_F(ReplyPipeline, EveryOtherMessageGoesToTheSentenceGenerator) {
  NLGChatEnabled = NLGChatEveryOther = true;
  SentenceGenerator() = [](const QString& s) { return "Made from " + s; };
  for (const char* line : {"one", "two", "three", "four"}) Say(QString::fromLatin1(line));
  EXPECT_THAT(engine.delivered, ElementsAre("one.", "three."));
  EXPECT_TRUE(Log().contains("Vexa: Made from two.\r\n"));
  EXPECT_TRUE(Log().contains("Vexa: Made from four.\r\n"));

  // A generator that makes nothing leaves the message to the engine.
  SentenceGenerator() = [](const QString&) { return QString(); };
  Say(QStringLiteral("five"));
  Say(QStringLiteral("six"));
  EXPECT_THAT(engine.delivered, ElementsAre("one.", "three.", "five.", "six."));
}

TEST_F(ReplyPipeline, TheLastRelevanceIsKeptAsASixteenBitNumber) {
  engine.relevance = 73.9;
  Say(QStringLiteral("tea"));
  EXPECT_EQ(LastReplyRelevance, 73);
  engine.relevance = 40000;
  Say(QStringLiteral("tea"));
  EXPECT_EQ(LastReplyRelevance, short(40000 - 65536));
}

TEST_F(ReplyPipeline, TheShownDreamViewRestartsFiftyCharactersBeforeTheLatestReply) {
  const QString before(120, QLatin1Char('m'));
  const struct {
    bool shown, drawing;
    QString memory, raw;
    double cursor;
  } cases[] = {
      {true, false, before + "I like tea.\r\n", "I like tea.\r\n", 71},  // found at 121
      {true, false, "Short.\r\n", "Short.\r\n", 1},                      // 1 - 50 is before the start
      {true, false, before, "Not there.\r\n", 1},
      {false, false, before + "I like tea.\r\n", "I like tea.\r\n", -7},  // not shown: untouched
      {true, true, before + "I like tea.\r\n", "I like tea.\r\n", -7},    // drawing: untouched
  };
  for (const auto& c : cases) {
    vexa::qt::Form<SubMind>().setVisible(c.shown);
    DreamDrawing = c.drawing;
    DreamLineCount = 9;
    MemoryCursor = -7;
    MemoryText = c.memory;
    engine.rawOut = c.raw;
    engine.niallClears = 0;
    UpdateDreamCursor();
    EXPECT_EQ(MemoryCursor, c.cursor) << c.raw.toStdString();
    const bool moved = c.cursor != -7;
    EXPECT_EQ(DreamLineCount, moved ? 0 : 9);
    EXPECT_EQ(engine.niallClears, moved ? 1 : 0);
    EXPECT_EQ(Main().DreamWalking(), moved);
    Main().StopDreamWalk();
  }
}

TEST_F(ReplyPipeline, AFailureOfAnyKindInsideTheTurnIsToldAndTheTurnEnds) {
  // A failure that is no standard exception once left the pipeline and the
  // turn with it.
  NLGChatEnabled = NLGChatAlways = true;
  SentenceGenerator() = [](const QString&) -> QString { throw 7; };
  Say(QStringLiteral("tea"));
  EXPECT_EQ(Main().ReplyText(), "Sorry, I could not answer that.");
  EXPECT_FALSE(UserTurnPending);
  EXPECT_FALSE(TurnInProgress());
  EXPECT_TRUE(MemoryText.isEmpty());
  SentenceGenerator() = nullptr;
  NLGChatEnabled = NLGChatAlways = false;
  Say(QStringLiteral("tea"));
  EXPECT_EQ(Main().ReplyText(), "Reply to tea.");
}
