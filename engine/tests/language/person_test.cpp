#include "language/person.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "base/textfile.h"
#include "core/state.h"
#include "language/grammar.h"

namespace {

using zuq::Text;

// A line and what a routine must make of it. The first table also runs its pairs backwards, from
// out to in, so there both sides must be finished sentences.
struct Case {
  const char* in;
  const char* out;
};

// Resets in TearDown as well as in SetUp, so that names and word lists set here don't reach tests
// of other suites in the same program.
class PersonSwitch : public ::testing::Test {
 protected:
  void SetUp() override { zuq::ResetEngineState(); }
  void TearDown() override { zuq::ResetEngineState(); }
  // Part-of-speech lines: CR LF, word, 0xD7, codes.
  static void UseDictionary(std::initializer_list<std::pair<const char*, const char*>> lines) {
    // An entry is found by the line break before it, which the header supplies for the first word;
    // after that the end of one entry serves the next. {"blick", "t"} and {"zorp", "N"} give
    // header, CR LF, blick, 0xD7, t, CR LF, zorp, 0xD7, N, CR LF.
    Text text = "header\r\n";
    // Text(word) makes the first + a string join; two plain char pointers can't be added.
    for (const auto& [word, codes] : lines) text += Text(word) + "\xD7" + codes + "\r\n";
    zuq::g_mobyDictionary = text;
  }
  static void UseShippedDictionary() {
    // Read once per program run, on the first call, and kept for later tests. The check is EXPECT
    // because gtest's ASSERT macros need a function that returns void; if the read fails, the
    // failure is reported in the first test that asks, and the others go on with the same text.
    static const Text list = [] {
      Text text;
      EXPECT_TRUE(vexa::ReadWholeFile(VEXA_SHIPPED_DIR "/Data/Mobypos.txt", text));
      return text;
    }();
    // Assigned on each call, because the fixture resets the engine state between tests while the
    // static list lives on.
    zuq::g_mobyDictionary = list;
  }
  // What the turn learns of a user's line, and what the companion says when
  // the learned line is her reply.
  static Text Learned(Text line) {
    // The line is taken by value, so the caller's text stays as typed while both steps edit the
    // copy. Switching comes first and leaves case and full stop to FinishSentence: "i am bored"
    // ends as "You are bored.".
    zuq::SwitchPersons(line);
    zuq::FinishSentence(line);
    return line;
  }
  static Text SaidAsReply(Text statement) {
    // Two switches in a row, by different routines, must cancel out: the first takes "You love
    // me." back to the user's side, the second returns it. FinishSentence and FixGrammar then have
    // to leave the sentence exactly as it was learned, so this also catches a grammar rule that
    // spoils a correct line.
    zuq::SwapPronounWords(statement);
    zuq::SwitchPersons(statement);
    zuq::FinishSentence(statement);
    zuq::FixGrammar(statement);
    return statement;
  }
};

// A user's line and the same line from the companion's side: a statement
// keeps its facts and changes its persons, with the verbs agreeing; a
// question and a request keep their persons; the name of the one spoken to
// changes over.
// Switched again, each line gives the other, and a learned line said as a
// reply is the line as learned.
TEST_F(PersonSwitch, RealLinesSwitchBothWaysAsEnglish) {
  UseShippedDictionary();
  zuq::g_botName = "Vexa";
  zuq::g_usersName = "Tom";
  const Case lines[] = {
      {"How are you today?", "How are you today?"},
      {"Thank you, you are very kind.", "Thank you, I am very kind."},
      {"Haha, that was funny.", "Haha, that was funny."},
      {"Hi Vexa, my name is Tom.", "Hi Tom, your name is Tom."},
      {"Do you love me?", "Do you love me?"},
      {"I love you.", "You love me."},
      {"You are beautiful.", "I am beautiful."},
      {"I am tired.", "You are tired."},
      {"I think you are right.", "You think I am right."},
      {"You make me happy.", "I make you happy."},
      {"I was at work all day.", "You were at work all day."},
      {"You were great yesterday.", "I was great yesterday."},
      {"Are you happy?", "Are you happy?"},
      {"I miss you.", "You miss me."},
      {"Can you help me?", "Can you help me?"},
      {"I'm going to bed.", "You're going to bed."},
      {"You're my best friend.", "I'm your best friend."},
      {"I've never been to Paris.", "You've never been to Paris."},
      {"My dog is sick.", "Your dog is sick."},
      {"Is that your cat?", "Is that your cat?"},
      {"I want you to be happy.", "You want me to be happy."},
      {"You know me too well.", "I know you too well."},
      {"I told you about my day.", "You told me about your day."},
      {"I like talking to you.", "You like talking to me."},
      {"You and I are friends.", "You and I are friends."},
      {"Me too.", "You too."},
      {"I don't know.", "You don't know."},
      {"I really am sorry.", "You really are sorry."},
      {"Were you asleep?", "Were you asleep?"},
      {"If I were you, I would go.", "If you were me, you would go."},
      {"I wish you were here.", "You wish I were here."},
      {"Tell me a joke.", "Tell me a joke."},
      {"I will call you tomorrow.", "You will call me tomorrow."},
      {"You should listen to me.", "I should listen to you."},
      {"Why are you sad?", "Why are you sad?"},
      {"I can't stop thinking about you.", "You can't stop thinking about me."},
      {"My name is Tom.", "Your name is Tom."},
      {"What is your name?", "What is your name?"},
      {"You have a nice voice.", "I have a nice voice."},
      {"I have a question for you.", "You have a question for me."},
      {"I am proud of you.", "You are proud of me."},
      {"Nobody understands me like you.", "Nobody understands you like me."},
      {"I gave you a present.", "You gave me a present."},
      {"Thank you so much.", "Thank you so much."},
      {"Nice to meet you.", "Nice to meet you."},
      {"I hope you like it.", "You hope I like it."},
      {"I know you can do it.", "You know I can do it."},
      {"You never listen to me.", "I never listen to you."},
      {"I am not sure.", "You are not sure."},
      {"You are not alone.", "I am not alone."},
      {"I feel good today.", "You feel good today."},
      {"It was a long day.", "It was a long day."},
      {"They were very happy.", "They were very happy."},
      {"We are going to the park.", "We are going to the park."},
      {"I am talking to you.", "You are talking to me."},
      {"That is mine.", "That is yours."},
      {"Is this yours?", "Is this yours?"},
      {"You hurt my feelings.", "I hurt your feelings."},
      {"I made it myself.", "You made it yourself."},
      {"You did it yourself.", "I did it myself."},
      {"Good morning Vexa.", "Good morning Tom."},
      {"Vexa, you are smart.", "Tom, I am smart."},
      {"How old are you?", "How old are you?"},
      {"Where do you live?", "Where do you live?"},
      {"I live in Berlin.", "You live in Berlin."},
      {"You remind me of my sister.", "I remind you of your sister."},
      {"I believe in you.", "You believe in me."},
      {"Do you remember me?", "Do you remember me?"},
      {"Sometimes I feel lonely.", "Sometimes you feel lonely."},
      {"When I was young, I played football.", "When you were young, you played football."},
      {"I wanted to see you.", "You wanted to see me."},
      {"You can trust me.", "I can trust you."},
      {"I trust you.", "You trust me."},
      {"I am sure you will like it.", "You are sure I will like it."},
      {"Goodnight, see you tomorrow.", "Goodnight, see you tomorrow."},
      {"Hi Vexa, my name is Tom.", "Hi Tom, your name is Tom."},
      {"How are you, Vexa?", "How are you, Tom?"},
      {"Vexa, I love you.", "Tom, you love me."},
      {"I love Vexa.", "You love Vexa."},
      {"Vexa is my friend.", "Vexa is your friend."},
      {"I am Tom. Who are you?", "You are Tom. Who are you?"},
      {"You are funny. Do you know any jokes?", "I am funny. Do you know any jokes?"},
      {"I said \"I love you\" to her.", "You said \"I love you\" to her."},
      {"You're so sweet, I like you.", "I'm so sweet, you like me."},
      {"I like you more than him.", "You like me more than him."},
      {"Between you and me, I am scared.", "Between me and you, you are scared."},
      {"I hate it when you do that.", "You hate it when I do that."},
      {"The thing you said was nice.", "The thing I said was nice."},
      {"I think about you all the time.", "You think about me all the time."},
      {"I need you to listen.", "You need me to listen."},
      {"Let me tell you a story.", "Let me tell you a story."},
      {"I can help you with that.", "You can help me with that."},
      {"You told me that you were sad.", "I told you that I was sad."},
      {"I was wrong and you were right.", "You were wrong and I was right."},
      {"So am I.", "So are you."},
      {"Am I boring you?", "Am I boring you?"},
      {"I'm happy for you.", "You're happy for me."},
      {"You look tired today.", "I look tired today."},
      {"I saw you yesterday.", "You saw me yesterday."},
      {"My mother loves you.", "Your mother loves me."},
      {"Your voice is lovely.", "My voice is lovely."},
      {"Is it me or is it hot in here?", "Is it me or is it hot in here?"},
      {"I'm not your slave.", "You're not my slave."},
      {"You are my sunshine.", "I am your sunshine."},
      {"Thanks Vexa.", "Thanks Tom."},
      {"Thank you Vexa, you are the best.", "Thank you Tom, I am the best."},
      {"You really are smart.", "I really am smart."},
      // A request stays a request to the other, whoever makes it.
      {"Please tell me about your day.", "Please tell me about your day."},
      {"Don't leave me.", "Don't leave me."},
      {"Do not tell my mother.", "Do not tell my mother."},
      {"Give me a hug, Vexa.", "Give me a hug, Tom."},
      {"Vexa, help me with my homework.", "Tom, help me with my homework."},
      {"I am bored, tell me a joke.", "I am bored, tell me a joke."},
      {"Look at me when I talk to you.", "Look at me when I talk to you."},
      {"Be nice to me.", "Be nice to me."},
      {"Stop bugging me.", "Stop bugging me."},
      {"Sounds like you are tired.", "Sounds like I am tired."},
      {"Like you said, I am right.", "Like I said, you are right."},
      {"People like me.", "People like you."},
      {"Music makes me happy.", "Music makes you happy."},
      {"Work is hard for me.", "Work is hard for you."},
  };
  // Each row runs through the interface routine both ways, then the export routine, the learning
  // chain and the reply chain, which must all agree. The input is printed with a failure because
  // all rows share the same source lines.
  for (const Case& c : lines) {
    EXPECT_EQ(zuq::SwitchYouMeForInterface(c.in), c.out) << c.in;
    EXPECT_EQ(zuq::SwitchYouMeForInterface(c.out), c.in) << c.out;
    EXPECT_EQ(zuq::SwitchYouMeForExport(c.in), c.out) << c.in;
    const Text learned = Learned(c.in);
    EXPECT_EQ(learned, c.out) << c.in;
    // Starts from the learned line, not from c.in, because the learned line is what the companion
    // would say.
    EXPECT_EQ(SaidAsReply(learned), learned) << c.in;
  }
  // Lines of loose English come back as English, not as they were typed.
  const Case loose[] = {
      {"i am bored", "You are bored."},
      {"i love u", "You love me."},
      {"You and me are a team.", "You and I are a team."},
      {"He likes me and you.", "He likes you and me."},
      {"are you real", "Are you real."},  // a question without its mark
  };
  for (const Case& c : loose) EXPECT_EQ(Learned(c.in), c.out) << c.in;
}

TEST_F(PersonSwitch, TheCompanionsNameGoesWhileTheUsersIsNotKnown) {
  UseShippedDictionary();
  zuq::g_botName = "Vexa";
  const Case cases[] = {
      {"Hi Vexa, my name is Tom.", "Hi, your name is Tom."},
      {"How are you, Vexa?", "How are you?"},
      {"Vexa, I love you.", "You love me."},
      {"Good morning Vexa.", "Good morning."},
      {"I love Vexa.", "You love Vexa."},  // named, not spoken to
      {"Vexa is my friend.", "Vexa is your friend."},
  };
  for (const Case& c : cases) EXPECT_EQ(zuq::SwitchYouMeForInterface(c.in), c.out) << c.in;
}

TEST_F(PersonSwitch, CoreKeepsQuotesAndTidiesTheText) {
  const Case cases[] = {
      {"I think you are right", "you think I am right"},
      {"are you happy?", "are you happy?"},
      {"I am sure", "you are sure"},
      {"I've done it", "you've done it"},
      {"and My dog", "and your dog"},
      {"I was there.", "you were there."},
      {"that was funny.", "that was funny."},
      {"that is mine", "that is yours"},
      {"tell you", "tell me"},
      {"you would know", "I would know"},
      {"stop bugging you", "stop bugging me"},     // "-ing" before "you"
      {"something you said", "something I said"},  // ... unless it is a noun
      // Words between quote marks stay as they are; the blanks inside close.
      {"he said \" I love you \"", "he said \"I love you\""},
      {"", ""},
      {"   ", ""},
  };
  for (const Case& c : cases) {
    // The routine edits its argument, so it gets a copy of the constant row.
    Text text = c.in;
    zuq::SwitchYouMeCore(text);
    EXPECT_EQ(text, c.out) << c.in;
  }
}

TEST_F(PersonSwitch, PartOfSpeechDecidesWhatTheWordListsDoNot) {
  // With no entry for "blick", the "you" after it is taken for a subject and becomes "I". The
  // first case below has the same sentence with "blick" listed as transitive, and there "you" is
  // its object and becomes "me".
  Text text = "I blick you gently";
  zuq::SwitchPersons(text);
  EXPECT_EQ(text, "you blick I gently");  // "blick" unknown

  // Only the base forms are listed, so "blicks" can be found only once its ending is removed.
  UseDictionary({{"blick", "t"}, {"zorp", "N"}, {"flurn", "V"}});
  // Case is written out in each element because the loop has to deduce the type of the braced
  // list.
  for (const Case& c : {Case{"I blick you gently", "you blick me gently"},    // after a transitive verb
                        Case{"He blicks you gently", "he blicks me gently"},  // the "s" comes off first
                        Case{"the zorp you flurn", "the zorp I flurn"}}) {    // a verb after "you"
    text = c.in;
    zuq::SwitchPersons(text);
    EXPECT_EQ(text, c.out) << c.in;
  }
}

TEST_F(PersonSwitch, EveryRoutineSwitchesOnceAndTheChainsFollow) {
  UseShippedDictionary();
  // A routine that switched a word twice would hand back the input, so each row differs from its
  // result. Both routines must give the same text, with no capital or full stop added.
  const Case persons[] = {
      {"i am here", "you are here"}, {"You are nice", "I am nice"},     {"I'm sure", "you're sure"},
      {"you like me", "I like you"}, {"I was there", "you were there"},
  };
  for (const Case& c : persons) {
    Text text = c.in;
    zuq::SwitchPersons(text);
    EXPECT_EQ(text, c.out) << c.in;
    text = c.in;
    // Starts again from c.in, as the first routine has already changed the text; running on its
    // result would switch the persons back.
    zuq::SwapPronounWords(text);
    EXPECT_EQ(text, c.out) << c.in;
  }
  // The whole chain adds the capital and the full stop that the single routines leave out, and
  // turns "!" into a full stop. A lone "?" and an empty line stay as they are, so no full stop
  // appears from nothing.
  const Case full[] = {
      {"I think you are right", "You think I am right."},
      {"?", "?"},
      {"", ""},
      {"Wow!", "Wow."},
  };
  for (const Case& c : full) EXPECT_EQ(zuq::SwitchYouMeForInterface(c.in), c.out) << c.in;
}

TEST_F(PersonSwitch, KeepsOnlyTheTokensTheWordListHolds) {
  Text text;
  for (int i = 0; i < 150; ++i) text += "w" + std::to_string(i) + " ";
  zuq::SwitchYouMeCore(text);
  // The words run from w0 to w149, so w98 as the last one means that the first 99 were kept and
  // the rest dropped. Taking what follows the last blank also requires that the result doesn't end
  // in a blank.
  EXPECT_EQ(text.substr(text.rfind(' ') + 1), "w98");  // 99 of the 101 slots
  // Built anew because the core has cut the text to 99 words, which would leave nothing beyond
  // that limit to test.
  text.clear();
  for (int i = 0; i < 150; ++i) text += "w" + std::to_string(i) + " ";
  zuq::SwapPronounWords(text);
  EXPECT_EQ(text.substr(text.rfind(' ') + 1), "w149");  // room for all
}

// Each routine's words are tokens of this thread's own earlier sentences
// too: a sentence after longer ones, in either routine, switches as it does
// on a thread that switched nothing before.
TEST_F(PersonSwitch, SwitchAsOnAFreshThreadAfterLongerSentences) {
  UseShippedDictionary();
  Text longest;
  // Every seventh step adds three words: 20 times "you are mine," and 120 single words make 180,
  // well past the 99 that the core keeps. The pronouns are spread along the line, so old ones
  // remain in many positions for a later, shorter sentence to trip over.
  for (int i = 0; i < 140; ++i) longest += i % 7 == 0 ? "you are mine, " : "w" + std::to_string(i) + " ";
  // The longest line comes first, so the short ones run while its words may still be in the
  // buffers; the empty line is the extreme case.
  const std::vector<Text> lines = {longest,
                                   "I think you are right and you know me well, my friend",
                                   "you like me",
                                   "Do you love me? I love you",
                                   "you",
                                   "I",
                                   ""};
  // Each routine gets its own copy, as they all edit in place, and the three results are compared
  // together.
  auto switched = [](const Text& line) {
    Text swapped = line, persons = line, core = line;
    zuq::SwapPronounWords(swapped);
    zuq::SwitchPersons(persons);
    zuq::SwitchYouMeCore(core);
    return std::vector<Text>{swapped, persons, core};
  };
  std::vector<std::vector<Text>> fresh;
  // A new thread per line starts with unused thread-local buffers, which gives the reference
  // result. Joining at once means that only one thread at a time appends to fresh, so it needs no
  // lock and its order matches lines.
  for (const Text& line : lines) std::thread([&] { fresh.push_back(switched(line)); }).join();
  // All on the main thread, so words pile up from line to line. The second round starts with
  // whatever the whole first round left behind.
  for (int round = 0; round < 2; ++round)
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(switched(lines[i]), fresh[i]) << lines[i];
}

}  // namespace
