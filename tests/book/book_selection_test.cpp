// The weighted choice among the book moves of a position: which moves the
// threshold keeps, the weights each selectivity gives, which move a given
// random number picks, and what is printed.

#include "book/book_selection.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/libc_random.h"
#include "core/move.h"

namespace kest {
namespace {

// Book moves with these frequencies; the moves are pawn pushes a2a3, b2b3,
// c2c3, ... so that each has its own text (a3, b3, c3, ...).
std::vector<BookMove> movesWith(const std::vector<int>& frequencies) {
  std::vector<BookMove> moves;
  for (std::size_t i = 0; i < frequencies.size(); ++i) {
    const Square from = static_cast<Square>(8 + i);
    moves.push_back({Move(from, from + 8, WHITE_PAWN, EMPTY, EMPTY).uInt, frequencies[i], 0});
  }
  return moves;
}

struct Choice {
  std::size_t index;
  int draws;
  std::string output;
  BookChoice figures;
};

// The choice made with the random number r.
Choice choose(const std::vector<int>& frequencies, int threshold, int selectivity, std::uint32_t r,
              bool verbose = false, bool xboard = false) {
  std::ostringstream out;
  int draws = 0;
  const std::vector<BookMove> moves = movesWith(frequencies);
  const BookChoice c = chooseBookMove(moves, threshold, selectivity, [&] {
    ++draws;
    return r;
  });
  printBookChoice(c, moves, BookChoiceRules{threshold, selectivity, verbose, xboard}, out);
  return {c.index, draws, out.str(), c};
}

TEST(BookSelectionTest, TheThresholdKeepsTheMovesPlayedAtLeastThatShare) {
  // 50, 30, 15, 5: total 100. Threshold 5 gives the cutoff 5, which the last
  // move reaches; threshold 6 leaves it out.
  EXPECT_NE(choose({50, 30, 15, 5}, 5, 50, 0, true).output.find("cutoff frequency = 5\nnrMovs left = 4,"),
            std::string::npos);
  EXPECT_NE(choose({50, 30, 15, 5}, 6, 50, 0, true).output.find("cutoff frequency = 6\nnrMovs left = 3,"),
            std::string::npos);
  // The last move can be chosen only while it takes part.
  EXPECT_EQ(choose({50, 30, 15, 5}, 5, 50, 100).index, 3u);
  for (std::uint32_t r = 0; r < 300; ++r) EXPECT_LT(choose({50, 30, 15, 5}, 6, 50, r).index, 3u) << r;
}

TEST(BookSelectionTest, OneRemainingMoveIsChosenWithoutChance) {
  // 90, 4, 3, 3: the cutoff 5 leaves only the first.
  const Choice c = choose({90, 4, 3, 3}, 5, 50, 12345, true);
  EXPECT_EQ(c.index, 0u);
  EXPECT_EQ(c.draws, 0);
  EXPECT_EQ(c.figures.way, BookChoice::Way::OneLeft);
  EXPECT_EQ(c.output,
            "total frequency = 100, book threshold = 5%, cutoff frequency = 5\n"
            "nrMovs left = 1, selected move: a3\n");
  // A single book move: no draw either, and its own frequency is the total.
  const Choice single = choose({7}, 5, 50, 0);
  EXPECT_EQ(single.draws, 0);
  EXPECT_EQ(single.figures.way, BookChoice::Way::OnlyMove);
  EXPECT_EQ(single.output, "a3 (7/7");
  EXPECT_EQ(choose({7}, 5, 50, 0, true).output, "selected move: a3\n");
}

TEST(BookSelectionTest, EachSelectivityDividesTheRandomRangeByItsWeights) {
  struct Case {
    std::vector<int> frequencies;
    int selectivity;
    std::uint32_t r;
    std::size_t chosen;
  };
  const Case cases[] = {
      // Selectivity 0: weights 33 33 33, W = 99.
      {{60, 30, 10}, 0, 0, 0},
      {{60, 30, 10}, 0, 33, 0},
      {{60, 30, 10}, 0, 34, 1},
      {{60, 30, 10}, 0, 66, 1},
      {{60, 30, 10}, 0, 67, 2},
      {{60, 30, 10}, 0, 99, 2},
      // Selectivity 50: the frequencies themselves.
      {{60, 30, 10}, 50, 60, 0},
      {{60, 30, 10}, 50, 61, 1},
      {{60, 30, 10}, 50, 91, 2},
      // Selectivity 75: 80, 15, 5.
      {{60, 30, 10}, 75, 80, 0},
      {{60, 30, 10}, 75, 81, 1},
      {{60, 30, 10}, 75, 96, 2},
      // Selectivity 100: U, 0, 0 - the most frequent move whatever comes.
      {{60, 30, 10}, 100, 100, 0},
      {{60, 30, 10}, 100, 0xFFFFFFFF, 0},
      // The random number is taken modulo W + 1.
      {{60, 30, 10}, 50, 101 + 61, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "selectivity " << c.selectivity << " r " << c.r);
    const Choice got = choose(c.frequencies, 0, c.selectivity, c.r);
    EXPECT_EQ(got.index, c.chosen);
    EXPECT_EQ(got.draws, 1);
  }
}

// The choice holds every figure on the way to it, and the verbose text
// shows them.
TEST(BookSelectionTest, VerboseChoiceExplainsEveryStep) {
  const BookChoice c = choose({60, 30, 10}, 5, 75, 90).figures;
  EXPECT_EQ(c.way, BookChoice::Way::Drawn);
  EXPECT_EQ(c.total, 100);
  EXPECT_EQ(c.cutoff, 5);
  EXPECT_EQ(c.remaining, 3u);
  EXPECT_EQ(c.updated, 100);
  EXPECT_EQ(c.weights, (std::vector<std::int64_t>{80, 15, 5}));
  EXPECT_EQ(c.weightSum, 100);
  EXPECT_EQ(c.drawn, 90u);
  EXPECT_EQ(c.index, 1u);
  EXPECT_EQ(choose({60, 30, 10}, 5, 75, 90, true).output,
            "total frequency = 100, book threshold = 5%, cutoff frequency = 5\n"
            "nrMovs left = 3, updated total frequency = 100, book selectivity = 75\n"
            "frequencies scaled: \n"
            " 1: a3 (80x)\n"
            " 2: b3 (15x)\n"
            " 3: c3 (5x)\n"
            "updated total frequency = 100, 'randomized' selection = 90\n"
            "selected move: b3\n");
}

TEST(BookSelectionTest, PlayLineShowsTheMoveItsFrequencyAndTheTotal) {
  EXPECT_EQ(choose({60, 30, 10}, 5, 50, 70).output, "b3 (30/100");
  EXPECT_EQ(choose({60, 30, 10}, 5, 50, 70, false, true).output, "0 0 0 0 b3 (30/100");
  // The remaining moves' total is not what is shown: the whole total is.
  EXPECT_EQ(choose({90, 4, 3, 3}, 5, 50, 0).output, "a3 (90/100");
}

// Frequencies of 0 or below come only from a damaged book: no division by
// zero, the first move, and no random number spent.
TEST(BookSelectionTest, WeightsWithoutAPositiveSumTakeTheFirstMove) {
  for (const std::vector<int>& f : {std::vector<int>{0, 0}, std::vector<int>{-5, -7, -9}}) {
    const Choice c = choose(f, 5, 50, 7);
    EXPECT_EQ(c.index, 0u);
    EXPECT_EQ(c.draws, 0);
  }
  // Settings far outside their range and huge frequencies stay defined.
  EXPECT_LT(choose({2147483647, 2147483647, 2147483647}, 2147483647, -2147483647 - 1, 5).index, 3u);
  EXPECT_LT(choose({2147483647, 2147483647, 2147483647}, -2147483647 - 1, 2147483647, 5).index, 3u);
}

TEST(BookSelectionTest, RandomNumberCombinesThreeDraws) {
  LibcRandom a, b;
  const std::uint32_t r1 = static_cast<std::uint32_t>(b.next()), r2 = static_cast<std::uint32_t>(b.next()),
                      r3 = static_cast<std::uint32_t>(b.next());
  EXPECT_EQ(bookRandom(a), r1 ^ (r2 << 15) ^ (r3 << 30));
  EXPECT_EQ(a.next(), b.next());  // exactly three draws were taken
}

}  // namespace
}  // namespace kest
