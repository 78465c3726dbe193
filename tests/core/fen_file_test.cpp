/*
 * Runs readfen on small files written for the occasion and checks what it prints, the message it
 * fails with, and the board and player names it leaves behind. A test passes text to writeFile,
 * hands the returned name to read, and then looks at output, message, names and board. The board
 * and the names carry over from one read to the next within a test, and several tests depend on
 * that to show what a read leaves unchanged. Expected texts contain the file name, so they are put
 * together at run time.
 */
#include "core/fen_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/fen.h"
#include "core/legality.h"
#include "tests/core/board_fixture.h"

namespace kest {
namespace {

// The two games differ in form: the first has its FEN value in quotes and black to move, the
// second has no quotes and white to move. Each has its own names, so a read of the second position
// must replace those of the first.
constexpr const char* TWO_GAMES =
    "[Event \"test\"]\n"
    "[White \"Engine1\"]\n"
    "[Black \"Engine2\"]\n"
    "[FEN \"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1\"]\n"
    "\n1. e4 *\n\n"
    "[White \"Alpha\"]\n"
    "[Black \"Beta\"]\n"
    "[FEN 4k3/8/8/8/8/8/8/4K2R w K - 3 40]\n";

// The last characters of text, as many as `end` has.
std::string tailLike(const std::string& text, const std::string& end) {
  // A text shorter than the wanted end is returned whole. Without this test the unsigned
  // subtraction would wrap round and substr would throw, where a plain mismatch shows the text.
  return text.size() < end.size() ? text : text.substr(text.size() - end.size());
}

class ReadFenTest : public BoardFixture {
 protected:
  // Runs after a failed assertion too, so the files do not stay behind in the temporary directory.
  ~ReadFenTest() override {
    for (const std::string& f : files_) std::remove(f.c_str());
  }

  // Writes a file of the test's own and returns its name.
  std::string writeFile(const std::string& text) {
    // The test's name and a running number keep the files apart, for example
    // kest_readfen_MissingFieldsAfterThePlacement_0.txt and then _1.txt for the next one.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name =
        ::testing::TempDir() + "kest_readfen_" + info->name() + "_" + std::to_string(files_.size()) + ".txt";
    // The stream is a temporary that is closed at the end of this statement, so the text is on
    // disk before the name is returned.
    std::ofstream(name) << text;
    files_.push_back(name);
    return name;
  }

  // Whether the read succeeded; what it printed goes to `output`, the
  // message of a failure to `message`.
  template <Edition E = Edition::Kestx>
  bool read(const std::string& file, int n) {
    // Output and message are replaced on each call and describe the latest read only; board and
    // names are passed on as the previous read left them.
    std::ostringstream out;
    const Result<> read = readfen<E>(out, board, file, n, names);
    output = out.str();
    message = read.message();
    return read.ok();
  }

  // Asks the move generator instead of reading the stored rights, so castling and en passant are
  // tested by their effect on play.
  bool hasLegalMove(Square from, Square to) {
    MoveList list;
    generateLegalMoves<Edition::Kestx>(board, list);
    for (Move m : list)
      if (m.from() == from && m.to() == to) return true;
    return false;
  }

  FenNames names;
  std::string output;
  std::string message;

 private:
  std::vector<std::string> files_;
};

// The names are shown without their quotes and closing bracket, but with the opening bracket of
// the tag. The starting board has pawns and other men on these squares, so the checks also show
// that the old position is gone.
TEST_F(ReadFenTest, ReadsTheNthPositionWithItsNames) {
  const std::string file = writeFile(TWO_GAMES);
  ASSERT_TRUE(read(file, 2));
  EXPECT_EQ(output, "Kest> fen #2 in " + file +
                        ":\n\n 4k3/8/8/8/8/8/8/4K2R\n"
                        " [White: Alpha\n"
                        " [Black: Beta\n"
                        " wt to move next\n\n");
  EXPECT_EQ(board.square(E1), WHITE_KING);
  EXPECT_EQ(board.square(H1), WHITE_ROOK);
  EXPECT_EQ(board.square(E8), BLACK_KING);
  EXPECT_EQ(board.pieceCount(WHITE_PAWN), 0);
  EXPECT_EQ(board.sideToMove(), WHITE_SIDE);
  EXPECT_EQ(board.plyCount(), 0);
}

// The opening quote is shown as part of the placement but does not disturb the setup: the pawn is
// on e4 and e2 is empty.
TEST_F(ReadFenTest, QuotedPlacementAndBlackToMove) {
  const std::string file = writeFile(TWO_GAMES);
  ASSERT_TRUE(read(file, 1));
  EXPECT_EQ(output, "Kest> fen #1 in " + file +
                        ":\n\n \"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR\n"
                        " [White: Engine1\n"
                        " [Black: Engine2\n"
                        " bl to move next\n\n");
  EXPECT_EQ(board.square(E4), WHITE_PAWN);
  EXPECT_EQ(board.square(E2), EMPTY);
  EXPECT_EQ(board.sideToMove(), BLACK_SIDE);

  // Number 0 reads the first position too.
  ASSERT_TRUE(read(file, 0));
  EXPECT_EQ(output.substr(0, 12), "Kest> fen #1");
}

TEST_F(ReadFenTest, EarlierEditionNamesTheSideInFull) {
  const std::string file = writeFile(TWO_GAMES);
  ASSERT_TRUE(read<Edition::Kest>(file, 2));
  EXPECT_EQ(tailLike(output, " WHITE to move next\n\n"), " WHITE to move next\n\n");
  ASSERT_TRUE(read<Edition::Kest>(file, 1));
  EXPECT_EQ(tailLike(output, " BLACK to move next\n\n"), " BLACK to move next\n\n");
}

// Only the exact word "w" shows white; only a leading "b" sets black.
TEST_F(ReadFenTest, SideWordIsShownAndSetByItsOwnRules) {
  struct Case {
    const char* side;
    const char* shown;
    int toMove;
  };
  // What is shown and what is set can disagree: "W" and "white" are shown as "bl" but leave white
  // to move, while "black" is both shown and set as black.
  const Case cases[] = {
      {"w", " wt to move next\n\n", WHITE_SIDE},     {"b", " bl to move next\n\n", BLACK_SIDE},
      {"W", " bl to move next\n\n", WHITE_SIDE},     {"white", " bl to move next\n\n", WHITE_SIDE},
      {"black", " bl to move next\n\n", BLACK_SIDE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    const std::string file = writeFile(std::string("[FEN 4k3/8/8/8/8/8/8/4K3 ") + c.side + " - - 0 1\n");
    ASSERT_TRUE(read(file, 1));
    EXPECT_EQ(tailLike(output, c.shown), c.shown);
    EXPECT_EQ(board.sideToMove(), c.toMove);
  }
}

// The count in the message is the number of positions found before the file ended. Nothing is
// printed in this case, unlike for a position that is found and then refused.
TEST_F(ReadFenTest, TooFewPositionsLeaveTheBoard) {
  const std::string file = writeFile(TWO_GAMES);
  const Key before = board.signature();
  EXPECT_FALSE(read(file, 3));
  EXPECT_EQ(message, "Kest> only 2 fens present in " + file + ", fen #3 not found");
  EXPECT_EQ(output, "");
  EXPECT_EQ(board.signature(), before);
  EXPECT_FALSE(read(writeFile(""), 1));
  EXPECT_EQ(message.substr(0, 19), "Kest> only 0 fens p");
}

// An empty file name takes the same path as a name that does not exist, and its message simply
// ends after the colon.
TEST_F(ReadFenTest, MissingFile) {
  const Key before = board.signature();
  const std::string name = ::testing::TempDir() + "kest_no_such_file.txt";
  EXPECT_FALSE(read(name, 1));
  EXPECT_EQ(message, "Kest> error opening file: " + name);
  EXPECT_EQ(output, "");
  EXPECT_FALSE(read("", 1));
  EXPECT_EQ(message, "Kest> error opening file: ");
  EXPECT_EQ(board.signature(), before);
}

// The first position has no tags before it, so the preset names stay. For the second, the values x
// and "" are too short to leave anything once the quote and the last two characters are dropped.
// In the third, "Two is what remains before the blank, and without its quote and last two
// characters it is T.
TEST_F(ReadFenTest, NamesKeepTheirValuesAndShortValuesGiveEmptyNames) {
  names.white = "Earlier";
  names.black = "Older";
  const std::string file = writeFile(
      "[FEN 4k3/8/8/8/8/8/8/4K3 w - - 0 1]\n"
      "[White x [Black \"\"] [FEN 4k3/8/8/8/8/8/8/4K3 w - - 0 1]\n"
      "[White \"E\"] [Black \"Two words\"] [FEN 4k3/8/8/8/8/8/8/4K3 w - - 0 1]\n");
  ASSERT_TRUE(read(file, 1));
  EXPECT_NE(output.find(" [White: Earlier\n [Black: Older\n"), std::string::npos);
  ASSERT_TRUE(read(file, 2));
  EXPECT_NE(output.find(" [White: \n [Black: \n"), std::string::npos);
  ASSERT_TRUE(read(file, 3));
  // A value with a blank is cut at the blank and then loses two characters.
  EXPECT_NE(output.find(" [White: E\n [Black: T\n"), std::string::npos);
  EXPECT_EQ(names.white, "E");
  EXPECT_EQ(names.black, "T");
}

// Words of 10000 characters must be read whole, whether they are a name, an unrelated word or a
// placement. The quotes after the last rank do not make the placement invalid, and they are
// printed with it.
TEST_F(ReadFenTest, OversizedWords) {
  const std::string longName(10000, 'n');
  const std::string file = writeFile("[White \"" + longName + "\"] " + std::string(10000, 'x') +
                                     " [FEN 4k3/8/8/8/8/8/8/4K3 w - - 0 1]\n");
  ASSERT_TRUE(read(file, 1));
  EXPECT_EQ(names.white, longName);
  const std::string longPlacement = "4k3/8/8/8/8/8/8/4K3" + std::string(10000, '"');
  ASSERT_TRUE(read(writeFile("[FEN " + longPlacement + " w - - 0 1"), 1));
  EXPECT_NE(output.find(" " + longPlacement + "\n"), std::string::npos);
}

// A refused position fails with the validity test's message after the
// position's lines; the board and its game line stay as they were.
TEST_F(ReadFenTest, RefusedPositionsLeaveTheBoard) {
  struct Case {
    const char* fen;
    std::string message;
  };
  // The placement errors are a rank of nine pawns and a doubled slash, which makes an empty ninth
  // rank. In the check case the rook on e7 attacks the king on e8 although white is to move. The
  // bare tag has no placement and lacks both kings, and the white one is reported.
  const Case cases[] = {
      {"[FEN 8/8/8/8/8/8/8/4K3 w - - 0 1]", "No black king found"},
      {"[FEN 4k3/8/8/8/8/8/8/3KK3 w - - 0 1]", "More than 1 white king found"},
      {"[FEN 4k3/4R3/8/8/8/8/8/4K3 w - - 0 1]", "The side not to move is in check"},
      {"[FEN 4k3/8/8/8/8/8/PPPPPPPPP/4K3 w - - 0 1]", std::string(BAD_PLACEMENT_MESSAGE)},
      {"[FEN 4k3/8/8/8/8/8/8//4K3 w - - 0 1]", std::string(BAD_PLACEMENT_MESSAGE)},
      {"[FEN 4k3/8/8/8/8/8/8/P3K3 w - - 0 1]", "There is a white pawn on the 1st rank"},
      {"[FEN", "No white king found"},
  };
  // One move is played first so that the board differs from a fresh one. A refused read that had
  // reset the game line would show a ply count of 0 instead of 1.
  Move e2e4{E2, E4, WHITE_PAWN, EMPTY, EMPTY};
  makeMove<Edition::Kestx>(board, e2e4);
  const Board before = board;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    EXPECT_FALSE(read(writeFile(c.fen), 1));
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(output.substr(0, 12), "Kest> fen #1");
    // The position's lines were printed in full, up to the closing empty line, before the refusal.
    EXPECT_EQ(output.substr(output.size() - 2), "\n\n");
    EXPECT_EQ(board.signature(), before.signature());
    EXPECT_EQ(board.plyCount(), 1);
    for (int s = 0; s < 64; ++s) EXPECT_EQ(board.square(s), before.square(s));
  }
}

// With the side word absent, the display says "bl" because the word is not "w", yet white is to
// move because it does not start with "b". Absent castling rights count as none. The second file
// stops after the castling field and still sets black to move.
TEST_F(ReadFenTest, MissingFieldsAfterThePlacement) {
  ASSERT_TRUE(read(writeFile("[FEN 4k3/8/8/8/8/8/8/4K3"), 1));
  EXPECT_EQ(tailLike(output, " bl to move next\n\n"), " bl to move next\n\n");
  EXPECT_EQ(board.sideToMove(), WHITE_SIDE);
  EXPECT_EQ(board.castlingRights(), 0);
  ASSERT_TRUE(read(writeFile("[FEN 4k3/8/8/8/8/8/8/4K3 b KQ"), 1));
  EXPECT_EQ(board.sideToMove(), BLACK_SIDE);
}

TEST_F(ReadFenTest, CastlingFieldIsHonoured) {
  struct Case {
    const char* field;
    bool whiteShort, whiteLong;
  };
  // The rank between king and rooks is empty on both sides, so only the rights decide whether e1g1
  // and e1c1 are legal. "Kq" mixes the sides: white may castle short but not long.
  const Case cases[] = {{"-", false, false}, {"KQkq", true, true}, {"Kq", true, false}, {"Q", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    ASSERT_TRUE(read(writeFile(std::string("[FEN r3k2r/8/8/8/8/8/8/R3K2R w ") + c.field + " - 0 1]"), 1));
    EXPECT_EQ(hasLegalMove(E1, G1), c.whiteShort);
    EXPECT_EQ(hasLegalMove(E1, C1), c.whiteLong);
  }
}

// Both files hold the same men. The pawn on e5 can reach the empty square d6 only by en passant,
// so the move must vanish when the field is "-".
TEST_F(ReadFenTest, EnPassantFieldIsHonoured) {
  ASSERT_TRUE(read(writeFile("[FEN 4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1]"), 1));
  EXPECT_TRUE(hasLegalMove(E5, D6));
  ASSERT_TRUE(read(writeFile("[FEN 4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1]"), 1));
  EXPECT_FALSE(hasLegalMove(E5, D6));
}

}  // namespace
}  // namespace kest
