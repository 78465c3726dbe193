// How the earlier program takes its input apart: console words with the
// rest of their line, and xboard lines of limited length.

#include <gtest/gtest.h>

#include "kest/console.h"
#include "kest/xboard_loop.h"

namespace kest {
namespace {

// What is left of the input after the reads, as characters.
std::string rest(StringInput& in) {
  std::string s;
  for (int c = in.get(); c >= 0; c = in.get()) s.push_back(static_cast<char>(c));
  return s;
}

TEST(ConsoleWords, AWordTakesTheBlanksToTheEndOfItsLine) {
  struct Case {
    const char* input;
    const char* word;
    const char* left;
  } cases[] = {
      {"go\n", "go", ""},  // nothing is left to stop the search "go" starts
      {"go \t\r\nd\n", "go", "d\n"},
      {"\n\n  depth 5\n", "depth", "5\n"},
      {"depth\n5\n", "depth", "5\n"},
      {"e2e4\n\ngo\n", "e2e4", "\ngo\n"},
      {"last", "last", ""},
  };
  for (const Case& c : cases) {
    StringInput in(c.input);
    std::string word;
    ASSERT_TRUE(readConsoleWord(in, word)) << c.input;
    EXPECT_EQ(word, c.word);
    EXPECT_EQ(rest(in), c.left) << c.input;
  }
  StringInput empty(" \n\t\n");
  std::string word;
  EXPECT_FALSE(readConsoleWord(empty, word));
}

TEST(XboardLines, ALineEndsAtItsLineFeedOrAfter255Characters) {
  const std::string longLine = std::string(300, 'a') + "\n";
  StringInput in("new\n\nusermove e2e4\n" + longLine + "tail");
  std::string line;
  const std::vector<std::string> expected = {
      "new\n", "\n", "usermove e2e4\n", std::string(255, 'a'), std::string(45, 'a') + "\n", "tail"};
  for (const std::string& e : expected) {
    ASSERT_TRUE(readXboardLine(in, line));
    EXPECT_EQ(line, e);
  }
  EXPECT_FALSE(readXboardLine(in, line));
  EXPECT_EQ(line, "");
}

}  // namespace
}  // namespace kest
