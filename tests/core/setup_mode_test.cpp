/*
 * Feeds scripted sessions to the board editor setupMode and checks what it prints, what position
 * it leaves and how much of the input it consumes. run() wraps a script in a new StringInput,
 * calls the editor on the fixture's board and orientation and returns the output; rest() then
 * reads on from the same input, so it has to come after run(). Board and orientation carry over
 * from one run to the next within a test, which is why the loops over cases set the board again
 * first. diagram() and rankWord() turn the resulting board into text for comparison.
 */
#include "core/setup_mode.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "core/display.h"
#include "core/fen.h"
#include "core/make_move.h"
#include "tests/core/board_fixture.h"
#include "tests/support/setup_help_text.h"

namespace kest {
namespace {

// Expected after the first prompt of a session and before the first diagram; later prompts come
// without it.
constexpr const char* HINT = "\"help\" displays a list of setup commands.\n";

constexpr const char* HELP_TEXT = testing::SETUP_HELP_TEXT;

// The last n characters of text.
std::string tailOf(const std::string& text, std::size_t n) {
  // A text shorter than n is returned whole, because text.size() - n would wrap around as an
  // unsigned number and make substr throw.
  return text.size() < n ? text : text.substr(text.size() - n);
}

class SetupModeTest : public BoardFixture {
 protected:
  // The edition decides the wording of the prompt, so the tests of the older wording name it
  // explicitly.
  template <Edition E = Edition::Kestx>
  std::string run(const std::string& text) {
    // The input outlives the call, so that rest() can see which words the editor left unread.
    input = std::make_unique<StringInput>(text);
    std::ostringstream out;
    setupMode<E>(out, *input, board, orientation);
    return out.str();
  }

  // What is left of the input after the editor returned.
  std::string rest() {
    // Reading uses the words up: a second call without a new run() returns an empty string. Words
    // are joined with one blank after each, so a leftover "d" comes back as "d ".
    std::string word, all;
    while (readWord(*input, word)) all += word + " ";
    return all;
  }

  // Uses the current orientation, so a diagram taken after the run matches the output only if the
  // view was not turned in between.
  std::string diagram() const {
    std::ostringstream out;
    displayBoard(out, board, orientation);
    return out.str();
  }

  // The squares of a rank as a word of the rank command.
  std::string rankWord(int rank) const {
    std::string word;
    for (int file = 1; file <= 8; ++file) {
      Piece p = board.square(squareAt(file, rank));
      char c = isPiece(p) ? PIECE_LETTERS[p] : '.';
      // The isPiece test keeps empty squares out of the lower-case shift: '.' is 46 in ASCII, and
      // adding 32 would turn it into 'N'.
      word += colourOf(p) == BLACK_SIDE && isPiece(p) ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return word;
  }

  // Null until the first run(), so rest() must not be called before it.
  std::unique_ptr<StringInput> input;
  BoardOrientation orientation;
};

TEST_F(SetupModeTest, ExitAtOnceShowsBoardAndPrompt) {
  // One prompt asks for the command that is "exit"; the other stands before the hint and the first
  // diagram. Nothing is printed after a successful exit.
  const std::string expected = std::string("wt> setup> ") + HINT + diagram() + "wt> setup> ";
  EXPECT_EQ(run("exit d"), expected);
  EXPECT_EQ(rest(), "d ");
}

TEST_F(SetupModeTest, EarlierEditionPrompts) {
  const std::string shown = diagram();
  // "black" changes the side named in the next prompt, while the diagram stays the same.
  EXPECT_EQ(run<Edition::Kest>("black exit"),
            std::string("White> setup> ") + HINT + shown + "White> setup> " + shown + "Black> setup> ");
}

TEST_F(SetupModeTest, HelpText) {
  const std::string shown = diagram();
  EXPECT_EQ(run("help exit"),
            std::string("wt> setup> ") + HINT + shown + "wt> setup> " + HELP_TEXT + shown + "wt> setup> ");
}

TEST_F(SetupModeTest, ClearThenExitIsRefused) {
  const std::string out = run("clear exit");
  // The message directly follows the prompt at which "exit" was read, which shows that the refusal
  // comes from that command and not from the end of the input.
  EXPECT_NE(out.find("wt> setup> No white king found\n"), std::string::npos);
  // The input ended with the position still invalid: the initial position.
  Board initial(keys);
  // A board built separately gives the signature to compare with, since the fixture's own board
  // was edited.
  initBoard<Edition::Kestx>(initial);
  EXPECT_EQ(board.signature(), initial.signature());
  EXPECT_EQ(board.castlingRights(), CASTLE_ALL);
}

TEST_F(SetupModeTest, TwoBackRanks) {
  const std::string out = run("clear\nrank 1 RNBQKBNR\nrank 8 rnbqkbnr\nexit\nd");
  EXPECT_EQ(rest(), "d ");
  EXPECT_EQ(rankWord(1), "RNBQKBNR");
  EXPECT_EQ(rankWord(8), "rnbqkbnr");
  // "clear" took the pawns away and the two rank commands put none back.
  EXPECT_EQ(board.pieceCount(WHITE_PAWN) + board.pieceCount(BLACK_PAWN), 0);
  // Kings and rooks stand on their home squares again, so all four rights return although the
  // board was empty in between.
  EXPECT_EQ(board.castlingRights(), CASTLE_ALL);
  EXPECT_EQ(board.plyCount(), 0);
  // The diagram before the last prompt already shows the edited board.
  const std::string shown = diagram();
  // The prompt "wt> setup> " has 11 characters, so the tail is exactly the last diagram and the
  // last prompt.
  EXPECT_EQ(tailOf(out, shown.size() + 11), shown + "wt> setup> ");
}

TEST_F(SetupModeTest, ValidityMessagesKeepTheEditorOpen) {
  struct Case {
    const char* session;
    const char* message;
  };
  // The sessions start from the initial position. Those about pawns on an edge rank first empty
  // the pawns' home rank, so that a ninth pawn does not bring up the "Too many" message instead.
  // In the last one the rook on e1 attacks the king on a1 while Black is to move.
  const Case cases[] = {
      {"clear rank 1 KK......", "More than 1 white king found\n"},
      {"clear rank 1 K.......", "No black king found\n"},
      {"clear rank 8 kk...... rank 1 K", "More than 1 black king found\n"},
      {"rank 3 P.......", "Too many white pawns\n"},
      {"rank 3 N.......", "Too many white pieces\n"},
      {"rank 6 p.......", "Too many black pawns\n"},
      {"rank 6 .....q..", "Too many black pieces\n"},
      {"rank 2 ........ rank 1 P", "There is a white pawn on the 1st rank\n"},
      {"rank 2 ........ rank 8 P", "There is a white pawn on the 8th rank\n"},
      {"rank 7 ........ rank 1 p", "There is a black pawn on the 1st rank\n"},
      {"rank 7 ........ rank 8 p", "There is a black pawn on the 8th rank\n"},
      {"clear rank 1 K...r... rank 8 ....k... black", "The side not to move is in check\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.session);
    // The previous case leaves its own position or the fallback behind, so every case starts over.
    initBoard<Edition::Kestx>(board);
    // The words after "exit" are the probe: a refused exit goes on to read them, an accepted one
    // would leave "rank 4 ........ " for rest().
    const std::string out = run(std::string(c.session) + " exit rank 4 ........");
    EXPECT_NE(out.find(std::string("> setup> ") + c.message), std::string::npos);
    // The editor went on to read the next command.
    EXPECT_EQ(rest(), "");
  }
}

// Eight pawns and seven other men besides the king are allowed.
TEST_F(SetupModeTest, FifteenMenAreValid) {
  // This is the upper limit itself: one more pawn or piece gives the "Too many" messages of the
  // test above.
  const std::string out = run("clear rank 1 RNBQKBNR rank 2 PPPPPPPP rank 8 ....k... exit d");
  EXPECT_EQ(out.find("Too many"), std::string::npos);
  EXPECT_EQ(rest(), "d ");
}

class SetupEditTest : public SetupModeTest {
 protected:
  // Fewer men than the initial position, so that men can be added.
  void SetUp() override {
    // Each side keeps eight pawns, two rooks and the king, which leaves room for five more pieces
    // before the limit of seven is passed.
    ASSERT_TRUE(
        setupFEN<Edition::Kestx>(board, "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R", "w", "KQkq", "-").ok());
  }
};

TEST_F(SetupEditTest, RankCommandEdgeCases) {
  struct Case {
    const char* session;
    const char* rank1;
    const char* rank3;
    const char* rest;
  };
  // A rank outside 1 to 8 changes nothing, and a rank that is no number must not swallow the
  // following word, or "rank 3 Q" would be lost. In a rank word '.' empties a square and 'x'
  // leaves it alone: ".xxxxx?." removes the rooks on a1 and h1 but keeps the king on e1.
  // Characters after the eighth are ignored, even if they spell "exit".
  const Case cases[] = {
      {"rank 0 QQQQQQQQ exit", "R...K..R", "........", ""},
      {"rank 9 QQQQQQQQ exit", "R...K..R", "........", ""},
      {"rank -1 QQQQQQQQ exit", "R...K..R", "........", ""},
      {"rank x rank 3 Q exit", "R...K..R", "Q.......", ""},
      {"rank 3 Q exit", "R...K..R", "Q.......", ""},
      {"rank 1 .xxxxx?. rank 3 ..n exit", "....K...", "..n.....", ""},
      {"rank 3 3x exit", "R...K..R", "........", ""},
      {"rank 3 ...b....exit exit d", "R...K..R", "...b....", "d "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.session);
    // Called by hand because GoogleTest runs it once per test, not once per case.
    SetUp();
    run(c.session);
    EXPECT_EQ(rankWord(1), c.rank1);
    EXPECT_EQ(rankWord(3), c.rank3);
    EXPECT_EQ(rest(), c.rest);
  }
}

TEST_F(SetupEditTest, LongRankWordUsesItsFirstEightCharacters) {
  run("rank 4 ..Q" + std::string(10000, 'q') + " exit");
  EXPECT_EQ(rankWord(4), "..Qqqqqq");
  // The eight characters used are "..Qqqqqq". Five queens and two rooks make seven black pieces,
  // just within the limit, so "exit" accepts the position.
  EXPECT_EQ(board.pieceCount(BLACK_QUEEN), 5);
}

TEST_F(SetupModeTest, EndOfInput) {
  struct Case {
    const char* session;
    bool initial;  // fell back to the initial position
  };
  // Without a successful "exit" the end of the input decides: a valid position is kept, an invalid
  // one is replaced by the initial position. Incomplete rank commands change nothing, so rank 2
  // still holds its pawns.
  const Case cases[] = {
      {"", true},
      {"rank", true},
      {"rank 2", true},
      {"rank 2 ........", false},  // valid: kept
      {"clear", true},
      {"clear rank 1 K rank 8 k", false},
      {"clear rank 1 K rank 8 k exit", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.session);
    initBoard<Edition::Kestx>(board);
    run(c.session);
    // Every session that keeps its edited position has rank 2 empty, so the white pawns tell the
    // two outcomes apart.
    EXPECT_EQ(rankWord(2) == "PPPPPPPP", c.initial);
    EXPECT_EQ(board.plyCount(), 0);
  }
}

TEST_F(SetupModeTest, NewRotationAndUnknownWords) {
  const std::string out = run("clear r new foo exit");
  EXPECT_EQ(rankWord(2), "PPPPPPPP");
  // "r" showed the next diagram rotated; "new" sets the view back.
  EXPECT_NE(out.find("      h   g   f   e   d   c   b   a\n"), std::string::npos);
  // This also fixes the starting point for the next run, where a single "r" has to end in the
  // rotated view.
  EXPECT_FALSE(orientation.rotated);
  run("r exit");
  EXPECT_TRUE(orientation.rotated);
}

// Leaving the editor starts a fresh game line whose castling rights follow
// from the kings and rooks on their home squares.
TEST_F(SetupModeTest, LeavingStartsANewGameLine) {
  // Gives the game line one move, a double step, so that the checks below have something to see
  // disappear.
  makeMove<Edition::Kestx>(board, Move{E2, E4, WHITE_PAWN, EMPTY, EMPTY});
  ASSERT_EQ(board.plyCount(), 1);
  run("white rank 1 R....K.R rank 8 r...k..n exit");
  EXPECT_EQ(board.plyCount(), 0);
  // The white king on f1 loses both white rights. Black has king and rook on e8 and a8 but a
  // knight on h8, so the long side alone remains.
  EXPECT_EQ(board.castlingRights(), CASTLE_BLACK_OOO);
  // The pawn still stands on e4, but its double step no longer counts once the game line is new.
  EXPECT_FALSE(board.lastMoveWasDoubleStep(E4, WHITE_SIDE));
}

}  // namespace
}  // namespace kest
