// The shipped concept relations: every line an entry the remark's reader
// takes apart (name, two quoted concepts, the "f=" field), common nouns with
// parts and related concepts.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "base/textfile.h"

TEST(ConceptRelations, EveryLineIsAnEntryAndCommonNounsHaveRelations) {
  std::string text;
  ASSERT_TRUE(vexa::ReadWholeFile(VEXA_SHIPPED_DIR "/Data/ZNet1.dat", text));
  ASSERT_FALSE(text.empty());
  ASSERT_EQ(text.substr(text.size() - 2), "\r\n");
  const std::regex entry(R"re(\((PartOf|ConceptuallyRelatedTo) "([a-z][^"(]*)" "([^"(]+)" "f=1;i=1"\)\r)re");
  std::istringstream lines(text);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ASSERT_TRUE(std::regex_match(line, entry)) << line;
    ++count;
  }
  EXPECT_GT(count, 10000);
  for (const char* e : {"(PartOf \"car\" \"accelerator\" \"f=1;i=1\")\r\n",
                        "(ConceptuallyRelatedTo \"car\" \"motor vehicle\" \"f=1;i=1\")\r\n"})
    EXPECT_NE(text.find(e), std::string::npos) << e;

  std::string master;
  ASSERT_TRUE(vexa::ReadWholeFile(VEXA_SHIPPED_DIR "/Data/DT2Master.dt2", master));
  EXPECT_NE(master.find("%"), std::string::npos);
}
