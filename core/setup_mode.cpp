#include "core/setup_mode.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/display.h"
#include "core/make_move.h"
#include "core/validity.h"

namespace kest {
namespace {

constexpr const char* HELP_TEXT =
    "\nsetup help:\n"
    "black            : BLACK to move\n"
    "clear            : clear the board\n"
    "d                : display board \n"
    "exit             : exit setup \n"
    "new              : new game\n"
    "r                : rotate board \n"
    "rank n pppppppp  : setup rank n (n=1-8), followed by 8 characters\n"
    "                   characters can be any of: .PRNBQKprnbqk\n"
    "                   . = empty field, white pieces are upper case\n"
    "white            : WHITE to move\n";

template <Edition E>
const char* prompt(const Board& board) {
  if constexpr (E == Edition::Kest) {
    return board.sideToMove() == WHITE_SIDE ? "White> setup> " : "Black> setup> ";
  } else {
    return board.sideToMove() == WHITE_SIDE ? "wt> setup> " : "bl> setup> ";
  }
}

// What a character of a rank word puts on its square: a man, EMPTY for
// ".", or -1 to leave the square as it is.
int pieceOfRankChar(char c) {
  constexpr std::string_view CHARS = ".PRNBQKprnbqk";
  constexpr Piece PIECES[] = {EMPTY,        WHITE_PAWN,  WHITE_ROOK, WHITE_KNIGHT, WHITE_BISHOP,
                              WHITE_QUEEN,  WHITE_KING,  BLACK_PAWN, BLACK_ROOK,   BLACK_KNIGHT,
                              BLACK_BISHOP, BLACK_QUEEN, BLACK_KING};
  std::size_t i = CHARS.find(c);
  return i == std::string_view::npos ? -1 : PIECES[i];
}

// Sets the squares of one rank from the first eight characters of a word;
// a shorter word leaves the rest of the rank as it is.
template <Edition E>
void setRank(Board& board, int rank, const std::string& word) {
  Piece squares[64];
  std::copy(board.squares(), board.squares() + 64, squares);
  for (int file = 1; file <= 8 && file <= static_cast<int>(word.size()); ++file) {
    int p = pieceOfRankChar(word[file - 1]);
    if (p >= 0) squares[squareAt(file, rank)] = p;
  }
  setUpSquares<E>(board, squares, board.sideToMove());
}

// What the editor does after a command.
enum class Step { Stay, Leave, EndOfInput };

// "rank n word": a rank outside 1-8 changes nothing (its word is still
// read), and a rank that is no number is dropped on its own.
template <Edition E>
Step rankCommand(TextInput& in, Board& board) {
  int rank = 0;
  NumberRead r = readNumber(in, rank);
  if (r == NumberRead::EndOfInput) return Step::EndOfInput;
  if (r == NumberRead::NotANumber) return Step::Stay;
  std::string word;
  if (!readWord(in, word)) return Step::EndOfInput;
  if (rank >= 1 && rank <= 8) setRank<E>(board, rank, word);
  return Step::Stay;
}

template <Edition E>
Step runCommand(std::ostream& out, TextInput& in, Board& board, BoardOrientation& orientation,
                const std::string& word) {
  if (word == "help") {
    out << HELP_TEXT;
  } else if (word == "black") {
    if (board.sideToMove() == WHITE_SIDE) switchSide<E>(board);
  } else if (word == "white") {
    if (board.sideToMove() == BLACK_SIDE) switchSide<E>(board);
  } else if (word == "clear") {
    clearBoard<E>(board);
  } else if (word == "exit") {
    if (Result<> valid = checkPosition(board); !valid) {
      out << valid.message() << '\n';
    } else {
      return Step::Leave;
    }
  } else if (word == "new") {
    initBoard<E>(board);
    orientation = BoardOrientation{};
  } else if (word == "r") {
    toggleRotation(orientation);
  } else if (word == "rank") {
    return rankCommand<E>(in, board);
  }
  return Step::Stay;
}

}  // namespace

template <Edition E>
void clearBoard(Board& board) {
  const Piece empty[64] = {};
  setUpSquares<E>(board, empty, board.sideToMove());
}

template <Edition E>
void setupMode(std::ostream& out, TextInput& in, Board& board, BoardOrientation& orientation) {
  out << prompt<E>(board) << "\"help\" displays a list of setup commands.\n";
  std::string word;
  for (;;) {
    displayBoard(out, board, orientation);
    out << prompt<E>(board) << std::flush;
    Step step = readWord(in, word) ? runCommand<E>(out, in, board, orientation, word) : Step::EndOfInput;
    if (step == Step::Leave) break;
    if (step == Step::EndOfInput) {
      // Nobody is left to mend the position: never hand an invalid one to
      // play.
      if (!checkPosition(board)) initBoard<E>(board);
      break;
    }
  }
  resetGameLine(board, StartRights{castlingRightsOnBoard(board, CASTLE_ALL), NO_SQUARE});
  out << std::flush;
}

template void clearBoard<Edition::Kestx>(Board&);
template void clearBoard<Edition::Kest>(Board&);
template void setupMode<Edition::Kestx>(std::ostream&, TextInput&, Board&, BoardOrientation&);
template void setupMode<Edition::Kest>(std::ostream&, TextInput&, Board&, BoardOrientation&);

}  // namespace kest
