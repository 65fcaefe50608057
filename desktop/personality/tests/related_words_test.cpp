// Learning related words from "X relates to Y" and "X=Y".
#include <gtest/gtest.h>

#include "personality_fixture.h"

#include "personality/PersonalityFiles.h"
#include "personality/RelatedWords.h"
#include "state/ConversationState.h"

TEST(LearnRelation, RecordsThePairBothWays) {
  struct Case {
    const char* before;
    const char* message;
    const char* after;
  };
  const Case cases[] = {
      {"", "Cat relates to Animal. And more.", "%cat{|animal|\r\n%animal{|cat|\r\n\r\n"},
      {"", "Cat Relates To animal", "%cat{|animal|\r\n%animal{|cat|\r\n\r\n"},
      {"", "cat=animal", "%cat{|animal|\r\n%animal{|cat|\r\n\r\n"},
      {"", "cat = animal", ""},
      {"", "just chatting", ""},
      {"", "I think ice cream=dessert", "%'i think ice cream'{|dessert|\r\n%dessert{|'i think ice cream'|\r\n\r\n"},
      {"", "(big sun) relates to moon. x", "%'big sun'{|moon|\r\n%moon{|'big sun'|\r\n\r\n"},
      {"", "sun=Mr.", "%sun{|mr|\r\n%mr{|sun|\r\n\r\n"},
      // already present: only the line break of the learning
      {"%cat{|dog|\r\n%dog{|cat|\r\n", "cat=dog", "%cat{|dog|\r\n%dog{|cat|\r\n\r\n"},
      // the head word is found without regard to case; the new word goes to its line
      {"%Cat{|pet|\r\n", "cat=tiger", "%Cat{|pet|tiger|\r\n%tiger{|cat|\r\n\r\n"},
      // a last line without a line break takes the word; a new line starts on its own
      {"%cat{|pet|", "cat=lion", "%cat{|pet|lion|\r\n%lion{|cat|\r\n\r\n"},
      // wildcard characters are plain text
      {"%a{|b*|\r\n", "a=b#", "%a{|b*|b#|\r\n%b#{|a|\r\n\r\n"},
  };
  for (const Case& c : cases) {
    RelatedWordsText = QString::fromLatin1(c.before);
    LearnRelation(QString::fromLatin1(c.message), QString::fromLatin1(c.message));
    const QString expected = *c.after ? QString::fromLatin1(c.after) : QString::fromLatin1(c.before);
    EXPECT_EQ(RelatedWordsText, expected) << c.message;
  }
}

TEST(LearnRelation, AQuestionInTheConversationTeachesNothing) {
  RelatedWordsText.clear();
  LearnRelation("cat=animal", "is a cat=animal?");
  EXPECT_EQ(RelatedWordsText, "");
  LearnRelation("cat=animal", "");
  EXPECT_EQ(RelatedWordsText, "%cat{|animal|\r\n%animal{|cat|\r\n\r\n");
  RelatedWordsText.clear();
}
