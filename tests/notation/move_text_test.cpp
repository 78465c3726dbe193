/*
 * Checks how moves are turned into text, laid out as lists and found again from what a user types.
 * The first tests need only a move, while the SAN and typed-move tests take a position from
 * PositionTest, which sets up a board from a FEN and generates the pseudo-legal list for the side
 * to move. Moves are picked out of that list by their coordinate text, and the resulting index
 * goes to the function under test. Most expectations sit in tables with one row per case, and the
 * edition is a template argument, so one table can be run for both editions.
 */
#include "notation/move_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "core/fen.h"
#include "core/libc_random.h"
#include "core/make_move.h"
#include "core/move_generator.h"
#include "tests/core/board_fixture.h"

namespace kest {
namespace {

// ---------------------------------------------------------------------------
// Texts that depend on the move alone.

struct TextCase {
  // The arguments are from-square, to-square, moving piece, captured piece and promotion piece. En
  // passant is marked by a pawn of the mover's own colour in the last place, as in Move(E5, D6,
  // WHITE_PAWN, BLACK_PAWN, WHITE_PAWN).
  Move move;
  const char* shortText;
  const char* coordinate;
  const char* shortSan;
  const char* longText;
};

// These functions take nothing but the move, so the rows need no board and may hold moves that
// could not arise in play, such as the last one, which captures a pawn on d8.
TEST(MoveTexts, EveryFormOfEveryKindOfMove) {
  const TextCase cases[] = {
      {Move(E2, E4, WHITE_PAWN, EMPTY, EMPTY), "e4", "e2e4", "e4", "e2-e4"},
      {Move(G1, F3, WHITE_KNIGHT, EMPTY, EMPTY), "Nf3", "g1f3", "Nf3", "Ng1-f3"},
      {Move(E4, D5, WHITE_PAWN, BLACK_PAWN, EMPTY), "exd5", "e4d5", "exd5", "e4xd5"},
      {Move(B5, C6, WHITE_BISHOP, BLACK_KNIGHT, EMPTY), "Bxc6", "b5c6", "Bxc6", "Bb5xc6"},
      {Move(E1, F1, WHITE_KING, EMPTY, EMPTY), "Kf1", "e1f1", "Kf1", "Ke1-f1"},
      {Move(D8, A5, BLACK_QUEEN, WHITE_ROOK, EMPTY), "Qxa5", "d8a5", "Qxa5", "Qd8xa5"},
      {Move(E7, E8, WHITE_PAWN, EMPTY, WHITE_QUEEN), "e8=Q", "e7e8q", "e8=Q", "e7-e8=Q"},
      {Move(E7, D8, WHITE_PAWN, BLACK_ROOK, WHITE_KNIGHT), "exd8=N", "e7d8n", "exd8=N", "e7xd8=N"},
      {Move(B2, B1, BLACK_PAWN, EMPTY, BLACK_ROOK), "b1=R", "b2b1r", "b1=R", "b2-b1=R"},
      {Move(B2, A1, BLACK_PAWN, WHITE_ROOK, BLACK_BISHOP), "bxa1=B", "b2a1b", "bxa1=B", "b2xa1=B"},
      // En passant: the pawn's own move, written like any pawn capture.
      {Move(E5, D6, WHITE_PAWN, BLACK_PAWN, WHITE_PAWN), "exd6", "e5d6", "exd6", "e5xd6"},
      {Move(D4, E3, BLACK_PAWN, WHITE_PAWN, BLACK_PAWN), "dxe3", "d4e3", "dxe3", "d4xe3"},
      // Castling: the king's move in coordinates.
      {WHITE_OO_CASTL, "O-O", "e1g1", "O-O", "O-O"},
      {WHITE_OOO_CASTL, "O-O-O", "e1c1", "O-O-O", "O-O-O"},
      {BLACK_OO_CASTL, "O-O", "e8g8", "O-O", "O-O"},
      {BLACK_OOO_CASTL, "O-O-O", "e8c8", "O-O-O", "O-O-O"},
      // Short SAN takes any pawn capture of a pawn for en passant and drops
      // the promotion suffix; the other texts go by the promote field.
      {Move(E7, D8, WHITE_PAWN, BLACK_PAWN, WHITE_QUEEN), "exd8=Q", "e7d8q", "exd8", "e7xd8=Q"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.coordinate);
    EXPECT_EQ(shortMoveText(c.move), c.shortText);
    EXPECT_EQ(coordinateText(c.move), c.coordinate);
    EXPECT_EQ(moveToShortSan(c.move), c.shortSan);
    EXPECT_EQ(kestLongMoveText(c.move), c.longText);
  }
}

// ---------------------------------------------------------------------------
// Texts that depend on the position.

// A fresh board set up from a FEN line "placement side castling ep".
class PositionTest : public ::testing::Test {
 protected:
  // The body runs after both members are constructed, so the keys are filled here, before a test
  // calls setUp to place a position on the board.
  PositionTest() {
    LibcRandom random;
    generateKeys(keys_, random);
  }

  // The fields are split at blanks, so the FEN must have exactly this order, and anything after
  // the fourth field is ignored. A failing ASSERT_TRUE returns from this function only; the
  // calling test carries on. The edition has to be named at each call because no argument can
  // supply it.
  template <Edition E>
  void setUp(const std::string& fen) {
    std::istringstream in(fen);
    std::string placement, side, castling, ep;
    in >> placement >> side >> castling >> ep;
    const Result<> set = setupFEN<E>(board_, placement, side, castling, ep);
    ASSERT_TRUE(set.ok()) << set.message();
  }

  // The list still holds moves that leave the mover's own king attacked. The SAN tests depend on
  // that: e1d1 beside a rook on d2 must be found in the list before moveToSan can answer "illg"
  // for it.
  template <Edition E>
  MoveList pseudoLegalMoves() {
    MoveList list = makeMoveList();
    generateMoves<E>(board_, board_.sideToMove(), allTargets(board_, board_.sideToMove()), list);
    return list;
  }

  // Returns list.size() when nothing matches, after recording a failure that does not stop the
  // test, so callers have to check the index before using it. With several matches the first one
  // wins. Castling is looked up by the king's squares, for example e1g1.
  static std::size_t indexOf(const MoveList& list, const std::string& coordinate) {
    auto it = std::find_if(list.begin(), list.end(), [&](Move m) { return coordinateText(m) == coordinate; });
    EXPECT_NE(it, list.end()) << coordinate << " is not generated";
    return static_cast<std::size_t>(it - list.begin());
  }

  // Must stay above board_: members are constructed in the order of declaration, and board_ is
  // built from the keys.
  HashKeys keys_;
  Board board_{keys_};
};

using testing::expectSameBoard;

// Each row expects two texts for the same move: strict is the result of moveToSan with false as
// its last argument, loose the one with true.
struct SanCase {
  const char* fen;
  const char* move;  // coordinate text
  const char* strict;
  const char* loose;
};

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// The forms part where a twin, a like piece that reaches the same square, is pinned or where there
// are several. With knights on b1 and f3, the bishop on d1 pins the f3 knight to the king on h5,
// so b1d2 is strictly "Nd2" but loosely "Nbd2". With knights listed as b1, f1, b3, the move b3d2
// is strictly compared with b1, which shares its file, giving "N3d2"; loosely it is compared with
// f1, giving "Nbd2".
const SanCase SAN_CASES[] = {
    {START, "e2e4", "e4", "e4"},
    {START, "g1f3", "Nf3", "Nf3"},
    // Twins on other files name the from-file, on the same file the rank.
    {"4k3/8/8/8/8/5N2/8/1N2K3 w - -", "b1d2", "Nbd2", "Nbd2"},
    {"4k3/8/8/8/8/5N2/8/1N2K3 w - -", "f3d2", "Nfd2", "Nfd2"},
    {"7k/8/8/8/8/4R3/8/K3R3 w - -", "e1e2", "R1e2", "R1e2"},
    {"7k/8/8/8/8/4R3/8/K3R3 w - -", "e3e2", "R3e2", "R3e2"},
    {"1k6/8/8/K7/4Q2Q/8/8/4n3 w - -", "h4e1", "Qhxe1", "Qhxe1"},
    {"1k6/8/8/K7/4Q2Q/8/8/4n3 w - -", "e4e1", "Qexe1", "Qexe1"},
    {"1k6/8/8/K7/7Q/8/8/4n2Q w - -", "h4e1", "Q4xe1", "Q4xe1"},
    {"1k6/8/8/K7/7Q/8/8/4n2Q w - -", "h1e1", "Q1xe1", "Q1xe1"},
    // A pinned twin counts only loosely.
    {"k7/8/8/7K/8/5N2/8/1N1b4 w - -", "b1d2", "Nd2", "Nbd2"},
    {"k7/8/8/7K/8/5N2/8/1N1b4 w - -", "f3d2", "illg", "illg"},
    // Three knights on d2 (listed b1, f1, b3): strictly the first legal twin
    // decides, loosely the last one listed.
    {"4k3/8/8/8/8/1N6/8/1N3N1K w - -", "b1d2", "Nbd2", "N1d2"},
    {"4k3/8/8/8/8/1N6/8/1N3N1K w - -", "b3d2", "N3d2", "Nbd2"},
    // Pawn captures with a twin; promotions lose their suffix then.
    {"4k3/8/8/3p4/2P1P3/8/8/4K3 w - -", "c4d5", "cxd5", "cxd5"},
    {"3r4/2P1P3/7k/8/8/8/8/K7 w - -", "c7d8q", "cxd8", "cxd8"},
    {"3r4/2P1P3/7k/8/8/8/8/K7 w - -", "e7d8n", "exd8", "exd8"},
    {"3r4/2P1P3/7k/8/8/8/8/K7 w - -", "c7c8q", "c8=Q", "c8=Q"},
    // Promotions, checks and mates.
    {"3q3k/4P3/8/8/8/8/8/4K3 w - -", "e7d8q", "exd8=Q+", "exd8=Q+"},
    {"3q3k/4P3/8/8/8/8/8/4K3 w - -", "e7d8r", "exd8=R+", "exd8=R+"},
    {"3q3k/4P3/8/8/8/8/8/4K3 w - -", "e7d8b", "exd8=B", "exd8=B"},
    {"3q3k/4P3/8/8/8/8/8/4K3 w - -", "e7d8n", "exd8=N", "exd8=N"},
    {"3q3k/4P3/8/8/8/8/8/4K3 w - -", "e7e8q", "e8=Q+", "e8=Q+"},
    {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq -", "h5f7", "Qxf7#", "Qxf7#"},
    {"6k1/5ppp/8/8/8/8/8/R5K1 w - -", "a1a8", "Ra8#", "Ra8#"},
    {"6k1/5ppp/8/8/8/8/8/R5K1 w - -", "a1a7", "Ra7", "Ra7"},
    // Castling.
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1g1", "O-O", "O-O"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1c1", "O-O-O", "O-O-O"},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8g8", "O-O", "O-O"},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8c8", "O-O-O", "O-O-O"},
    {"5k2/8/8/8/8/8/8/4K2R w K -", "e1g1", "O-O+", "O-O+"},
    {"3k4/8/8/8/8/8/8/R3K3 w Q -", "e1c1", "O-O-O+", "O-O-O+"},
    // En passant.
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", "e5d6", "exd6", "exd6"},
    {"4k3/8/8/2PpP3/8/8/8/4K3 w - d6", "c5d6", "cxd6", "cxd6"},
    {"8/4k3/8/3pP3/8/8/8/4K3 w - d6", "e5d6", "exd6+", "exd6+"},
    // Moves that leave the mover's king attacked.
    {"4k3/8/8/8/8/8/3r4/4K3 w - -", "e1d1", "illg", "illg"},
    {"4k3/8/8/8/8/8/3r4/4K3 w - -", "e1e2", "illg", "illg"},
    {"4k3/8/8/8/8/8/3r4/4K3 w - -", "e1d2", "Kxd2", "Kxd2"},
    {"4k3/8/8/8/8/8/3r4/4K3 w - -", "e1f1", "Kf1", "Kf1"},
};

class SanTest : public PositionTest {
 protected:
  template <Edition E>
  void runTable() {
    for (const SanCase& c : SAN_CASES) {
      SCOPED_TRACE(std::string(c.fen) + " " + c.move);
      setUp<E>(c.fen);
      const MoveList list = pseudoLegalMoves<E>();
      const std::size_t index = indexOf(list, c.move);
      // The missing move has already been reported by indexOf. Skipping the row instead of
      // asserting lets the rest of the table run.
      if (index >= list.size()) continue;
      // moveToSan gets the board itself, not a copy, and has to hand it back unchanged. The
      // snapshot is compared after either call, so a change left by the strict form is not blamed
      // on the loose one.
      const Board before = board_;
      EXPECT_EQ(moveToSan<E>(board_, list, index, false), c.strict);
      expectSameBoard(board_, before);
      EXPECT_EQ(moveToSan<E>(board_, list, index, true), c.loose);
      expectSameBoard(board_, before);
    }
  }
};

// Both editions must write the same SAN for every row, which is why this test and the next share
// one table.
TEST_F(SanTest, FullEdition) { runTable<Edition::Kestx>(); }

TEST_F(SanTest, EarlierEdition) { runTable<Edition::Kest>(); }

TEST_F(SanTest, KingCaptureIsIllegal) {
  // White steps into the rook's file; black's reply takes the king.
  setUp<Edition::Kestx>("3rk3/8/8/8/8/8/8/4K3 w - -");
  // makeMove plays the king onto the attacked square without refusing it. It also passes the turn
  // to black, so the list generated next holds black's moves, among them d8d1.
  makeMove<Edition::Kestx>(board_, Move(E1, D1, WHITE_KING, EMPTY, EMPTY));
  const MoveList list = pseudoLegalMoves<Edition::Kestx>();
  const std::size_t index = indexOf(list, "d8d1");
  ASSERT_LT(index, list.size());
  // Makes sure the row really is a king capture; otherwise "illg" could come from some other
  // cause.
  ASSERT_EQ(list[index].capture(), WHITE_KING);
  const Board before = board_;
  EXPECT_EQ(moveToSan<Edition::Kestx>(board_, list, index, false), "illg");
  EXPECT_EQ(moveToSan<Edition::Kestx>(board_, list, index, true), "illg");
  expectSameBoard(board_, before);
}

// list.size() is the first index beyond the end, and for an empty list that is already 0. Both
// must give the text for an illegal move instead of reading an element.
TEST_F(SanTest, IndexPastTheListIsIllegal) {
  setUp<Edition::Kestx>(START);
  const MoveList list = pseudoLegalMoves<Edition::Kestx>();
  EXPECT_EQ(moveToSan<Edition::Kestx>(board_, list, list.size(), false), "illg");
  EXPECT_EQ(moveToSan<Edition::Kestx>(board_, MoveList{}, 0, true), "illg");
}

// ---------------------------------------------------------------------------
// Move-list layouts.

// A string buffer that counts flushes.
class FlushCountingBuffer : public std::stringbuf {
 public:
  int flushes = 0;

 protected:
  // The stream calls this for std::flush and std::endl but not for a plain '\n', which is how the
  // tests tell the two kinds of line end apart. The base class's result is passed on so that the
  // stream sees no error.
  int sync() override {
    ++flushes;
    return std::stringbuf::sync();
  }
};

struct LayoutOutput {
  std::string text;
  int flushes;
};

// Each call has a buffer of its own, so the count starts at zero. The buffer is declared before
// the stream because the stream only points to it and must be destroyed first.
template <Edition E>
LayoutOutput print(const MoveList& list, MoveListLayout layout) {
  FlushCountingBuffer buffer;
  std::ostream out(&buffer);
  printMoveList<E>(out, list, layout);
  return {buffer.str(), buffer.flushes};
}

constexpr Edition KX = Edition::Kestx;
constexpr Edition K = Edition::Kest;
constexpr MoveListLayout NUMBERED = MoveListLayout::Numbered;
constexpr MoveListLayout PAIRS = MoveListLayout::Pairs;
constexpr MoveListLayout ONE_LINE = MoveListLayout::OneLine;

const MoveList E4_E5_NF3 = {Move(E2, E4, WHITE_PAWN, EMPTY, EMPTY), Move(E7, E5, BLACK_PAWN, EMPTY, EMPTY),
                            Move(G1, F3, WHITE_KNIGHT, EMPTY, EMPTY)};
// Copied from the list above, so it has to be defined after it: objects at namespace scope in one
// source file are initialised in the order they are written.
const MoveList E4_E5(E4_E5_NF3.begin(), E4_E5_NF3.begin() + 2);

struct LayoutCase {
  // A pointer to one instantiation of print, such as print<KX>, so that a row can choose the
  // edition although it is a template argument.
  LayoutOutput (*printer)(const MoveList&, MoveListLayout);
  // Only a reference, so the list must outlive the table; temporaries would not do here.
  const MoveList& list;
  MoveListLayout layout;
  const char* text;
  int flushes;  // how many flushes the layout makes
};

// In the pair layout the number counts single moves, not full moves, so the line after "1" starts
// with 3. Only the one-line form of Kestx ends its line and flushes, and it does so for an empty
// list too.
TEST(MoveListLayouts, EachEditionsForms) {
  const MoveList none;
  const LayoutCase cases[] = {
      {print<KX>, E4_E5_NF3, NUMBERED, "1:e4\n2:e5\n3:Nf3\n", 0},
      {print<KX>, E4_E5_NF3, PAIRS, " 1. e4 e5\n 3. Nf3 \n", 0},
      {print<KX>, E4_E5, PAIRS, " 1. e4 e5\n", 0},
      {print<KX>, E4_E5_NF3, ONE_LINE, "e4 e5 Nf3 \n", 1},
      {print<KX>, none, NUMBERED, "", 0},
      {print<KX>, none, PAIRS, "", 0},
      {print<KX>, none, ONE_LINE, "\n", 1},
      {print<K>, E4_E5_NF3, NUMBERED, "   1: e4\n   2: e5\n   3: Nf3\n", 0},
      {print<K>, E4_E5_NF3, PAIRS, "   1: e4  e5\n   3: Nf3  \n", 0},
      {print<K>, E4_E5, PAIRS, "   1: e4  e5\n", 0},
      {print<K>, E4_E5_NF3, ONE_LINE, "e4 e5 Nf3 ", 0},
      {print<K>, none, NUMBERED, "", 0},
      {print<K>, none, ONE_LINE, "", 0},
  };
  for (const LayoutCase& c : cases) {
    const LayoutOutput output = c.printer(c.list, c.layout);
    EXPECT_EQ(output.text, c.text);
    EXPECT_EQ(output.flushes, c.flushes) << c.text;
  }
}

class LayoutTest : public PositionTest {};

// The last n lines of a text that ends with a line end.
std::string lastLines(const std::string& text, int n) {
  std::size_t start = text.size();
  // Runs n + 1 times, since the first search only finds the line end that closes the text. For
  // "1\n2\n3\n" and n = 2 it stops at positions 5, 3 and 1, and the text from position 2 is
  // "2\n3\n".
  for (int i = 0; i <= n && start > 0; ++i) start = text.rfind('\n', start - 1);
  return start == std::string::npos ? text : text.substr(start + 1);
}

TEST_F(LayoutTest, TwoDigitNumbersInTheInitialPosition) {
  setUp<Edition::Kestx>(START);
  const MoveList list = pseudoLegalMoves<Edition::Kestx>();
  // The expected text also fixes the generator's order: pawn moves file by file, the single step
  // before the double, then the knights. The step from 9 to 11 shows numbers padded to two places.
  EXPECT_EQ(print<KX>(list, PAIRS).text,
            " 1. a3 a4\n 3. b3 b4\n 5. c3 c4\n 7. d3 d4\n 9. e3 e4\n11. f3 f4\n13. g3 g4\n15. h3 h4\n"
            "17. Na3 Nc3\n19. Nf3 Nh3\n");
  const std::string kest0 = print<K>(list, NUMBERED).text;
  // Each of these lines is nine characters long with its line end, so 18 characters are the first
  // two lines.
  EXPECT_EQ(kest0.substr(0, 18), "   1: a3\n   2: a4\n");
  EXPECT_EQ(lastLines(kest0, 2), "  19: Nf3\n  20: Nh3\n");
  EXPECT_EQ(lastLines(print<KX>(list, NUMBERED).text, 2), "19:Nf3\n20:Nh3\n");
}

// ---------------------------------------------------------------------------
// Typed moves.

struct TypedCase {
  const char* fen;
  // A std::string and not a character pointer, because one row has a zero character in the middle
  // and would otherwise be cut off after "e2".
  std::string text;
  const char* found;  // coordinate text of the move found, or nullptr
};

class TypedMoveTest : public PositionTest {};

TEST_F(TypedMoveTest, FindsTheFirstMatchingMove) {
  const char* const START_BLACK = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -";
  const char* const CASTLING = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -";
  const char* const PROMOTION = "4k3/7P/8/8/8/8/8/4K3 w - -";
  const char* const CAPTURE_PROMOTION = "4k2r/6P1/8/8/8/8/8/4K3 w - -";
  const char* const BLACK_PROMOTION = "4k3/8/8/8/8/8/p7/4K3 b - -";
  const char* const EN_PASSANT = "4k3/8/8/3pP3/8/8/8/4K3 w - d6";
  const TypedCase cases[] = {
      {START, "e2e4", "e2e4"},
      {START, "g1f3", "g1f3"},
      {START, "e2e4x", "e2e4"},  // a fifth character matters only for promotions
      {START, "e2e4qqqq", "e2e4"},
      {START, "E2E4", nullptr},  // upper case names other squares
      {START, "e2e5", nullptr},
      {START, "e2e", nullptr},
      {START, "e2", nullptr},
      {START, "", nullptr},
      {START, "zzzz", nullptr},
      {START, "\xff\xff\xff\xff\xff", nullptr},
      {START, std::string("e2\0e4", 5), nullptr},
      // Squares are taken modulo 256: 'R' is '2' + 32 and 8 * 32 = 256.
      {START, "eReT", "e2e4"},
      {START_BLACK, "e7e5q", "e7e5"},  // no promotion rule for a black pawn on rank 7
      {START_BLACK, "e2e4", nullptr},
      {CASTLING, "e1g1", "e1g1"},
      {CASTLING, "e1c1", "e1c1"},
      {PROMOTION, "h7h8q", "h7h8q"},
      {PROMOTION, "h7h8r", "h7h8r"},
      {PROMOTION, "h7h8b", "h7h8b"},
      {PROMOTION, "h7h8n", "h7h8n"},
      {PROMOTION, "h7h8", "h7h8q"},  // four characters: the first listed, the queen
      {PROMOTION, "h7h8x", nullptr},
      {PROMOTION, "h7h8Q", nullptr},
      {CAPTURE_PROMOTION, "g7h8n", "g7h8n"},
      {CAPTURE_PROMOTION, "g7h8", "g7h8q"},
      {CAPTURE_PROMOTION, "g7g8r", "g7g8r"},
      {BLACK_PROMOTION, "a2a1r", "a2a1r"},
      {BLACK_PROMOTION, "a2a1", "a2a1q"},
      {BLACK_PROMOTION, "a2a1x", nullptr},
      {EN_PASSANT, "e5d6", "e5d6"},
      {EN_PASSANT, "e5e6", "e5e6"},
  };
  for (const TypedCase& c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " [" + c.text + "]");
    setUp<Edition::Kestx>(c.fen);
    const MoveList list = pseudoLegalMoves<Edition::Kestx>();
    // The side matters for the fifth character: on rank 7 it names a promotion piece for a white
    // pawn, so "h7h8x" finds nothing, but for a black pawn it is ignored, so "e7e5q" finds e7e5.
    const std::optional<std::size_t> index = findTypedMove(list, c.text, board_.sideToMove());
    if (c.found == nullptr) {
      EXPECT_FALSE(index.has_value());
      continue;
    }
    // The index is dereferenced below, so an empty result has to end the test here.
    ASSERT_TRUE(index.has_value());
    ASSERT_LT(*index, list.size());
    EXPECT_EQ(coordinateText(list[*index]), c.found);
    EXPECT_EQ(*index, indexOf(list, c.found));  // the first of its kind
  }
}

TEST_F(TypedMoveTest, CastlingFoundByKingMoveAndShownAsCastling) {
  setUp<Edition::Kestx>("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
  const MoveList list = pseudoLegalMoves<Edition::Kestx>();
  const std::optional<std::size_t> index = findTypedMove(list, "e1g1", WHITE_SIDE);
  ASSERT_TRUE(index.has_value());
  // The move found must be the castling move itself, whose text is "O-O", and not a king move that
  // merely has the same squares.
  EXPECT_EQ(list[*index], WHITE_OO_CASTL);
  EXPECT_EQ(shortMoveText(list[*index]), "O-O");
  EXPECT_EQ(coordinateText(list[*index]), "e1g1");
}

}  // namespace
}  // namespace kest
