// The words of command lines and the numbers in them.

#include "core/command_arguments.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace kest {
namespace {

// Copies the views into strings so that they compare directly with the expected word lists.
std::vector<std::string> texts(const std::vector<std::string_view>& words) {
  return std::vector<std::string>(words.begin(), words.end());
}

// One line, the characters that part its words, and the words expected from it. The same text can
// give different words under another blank set, as the two "name Kest" cases show.
struct SplitCase {
  std::string text;
  std::string_view blanks;
  std::vector<std::string> words;
};

TEST(SplitWords, RunsOfBlanksPartWordsAndNoWordIsEmpty) {
  const SplitCase cases[] = {
      {"", LINE_BLANKS, {}},
      {" \t ", LINE_BLANKS, {}},
      {"go", LINE_BLANKS, {"go"}},
      {"  level\t40  5 0 ", LINE_BLANKS, {"level", "40", "5", "0"}},
      // A command line keeps what is not a blank or a tab inside its words.
      {"name Kest\r\n", LINE_BLANKS, {"name", "Kest\r\n"}},
      // A line read with its line end splits as the line without it.
      {"name Kest\r\n", ALL_BLANKS, {"name", "Kest"}},
      {"\n", ALL_BLANKS, {}},
      {"a\fb\vc\rd\ne", ALL_BLANKS, {"a", "b", "c", "d", "e"}},
  };
  for (const SplitCase& c : cases) EXPECT_EQ(texts(splitWords(c.text, c.blanks)), c.words) << c.text;
}

// Compares addresses, not just contents, to show that no characters are copied. "position" and
// "startpos" take 8 characters each and a blank follows each, so "moves" starts at 18. The text is
// a named string because the views are valid only while it lives.
TEST(SplitWords, WordsAreViewsIntoTheText) {
  const std::string text = "position startpos moves e2e4";
  const std::vector<std::string_view> words = splitWords(text);
  ASSERT_EQ(words.size(), 4u);
  EXPECT_EQ(words[2].data(), text.data() + 18);
}

TEST(FirstWord, SkipsLeadingBlanksOfItsSet) {
  EXPECT_EQ(firstWord("  book.bin rest"), "book.bin");
  EXPECT_EQ(firstWord("\r\nbook.bin\r\n", " \t\r\n"), "book.bin");
  EXPECT_EQ(firstWord(" \t"), "");
  EXPECT_EQ(firstWord(""), "");
}

struct NumberCase {
  std::string text;
  std::optional<int> leadingInt;          // parseLeadingInt
  std::optional<std::int64_t> wholeWord;  // wholeNumber
};

// The two readers differ on purpose: "5x" and a number behind blanks satisfy the leading reader
// but not the whole-word one. Out of range values clamp: 2147483648 becomes INT_MAX as an int but
// fits in 64 bits. On the negative side the 64-bit limit is -INT64_MAX, one above INT64_MIN.
TEST(Numbers, LeadingAndWholeWordsAtTheirBoundaries) {
  constexpr std::int64_t MAX64 = INT64_MAX;
  const NumberCase cases[] = {
      {"0", 0, 0},
      {"42", 42, 42},
      {"+7", 7, 7},
      {"-12", -12, -12},
      {"5x", 5, std::nullopt},
      {" \t9", 9, std::nullopt},
      {"x5", std::nullopt, std::nullopt},
      {"-", std::nullopt, std::nullopt},
      {"+", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"- 5", std::nullopt, std::nullopt},
      {"--5", std::nullopt, std::nullopt},
      {"2147483647", INT_MAX, 2147483647},
      {"2147483648", INT_MAX, 2147483648},
      {"-2147483648", INT_MIN, -2147483648LL},
      {"-2147483649", INT_MIN, -2147483649LL},
      {"9223372036854775807", INT_MAX, MAX64},
      {"9223372036854775808", INT_MAX, MAX64},
      {"99999999999999999999999", INT_MAX, MAX64},
      {"-99999999999999999999999", INT_MIN, -MAX64},
  };
  for (const NumberCase& c : cases) {
    // 1234 is a marker that no case yields; finding it afterwards shows that a failed read left
    // the variable alone.
    int value = 1234;
    const bool read = parseLeadingInt(c.text, value);
    EXPECT_EQ(read, c.leadingInt.has_value()) << c.text;
    EXPECT_EQ(value, c.leadingInt.value_or(1234)) << c.text;
    EXPECT_EQ(wholeNumber(c.text), c.wholeWord) << c.text;
  }
}

// The sign counts towards the length, so "-305" takes 4 characters and the rest starts at the
// blank.
TEST(Numbers, LeadingNumberCountsTheCharactersItTook) {
  const std::optional<LeadingNumber> n = leadingNumber("-305 moves");
  ASSERT_TRUE(n);
  EXPECT_EQ(n->value, -305);
  EXPECT_EQ(n->length, 4u);
}

// The words are "40", "5x" and "abc". A position past the end gives an empty word and no number,
// and n still holds the 5 from "5x" after both failed reads.
TEST(Arguments, WordsAndNumbersByPosition) {
  const Arguments a(" 40 5x  abc");
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a.word(0), "40");
  EXPECT_EQ(a.word(3), "");
  int n = -1;
  EXPECT_TRUE(a.number(1, n));
  EXPECT_EQ(n, 5);
  EXPECT_FALSE(a.number(2, n));
  EXPECT_FALSE(a.number(3, n));
  EXPECT_EQ(n, 5);
  EXPECT_TRUE(Arguments("").empty());
}

// INT_MAX times 10 does not fit in an int, so the result stops at the limit on the side of its
// sign.
TEST(ScaledToInt, ClampsInsteadOfOverflowing) {
  EXPECT_EQ(scaledToInt(5, 1000), 5000);
  EXPECT_EQ(scaledToInt(INT_MAX, 10), INT_MAX);
  EXPECT_EQ(scaledToInt(INT_MIN, 10), INT_MIN);
  EXPECT_EQ(scaledToInt(-3, 10), -30);
}

}  // namespace
}  // namespace kest
