/*
 * Prints a numbered list of bitboards, reads one choice and, for the tables, a square, then draws
 * the selected bitboard. bitmapMenu drives it: one running number from 0 to 37 falls into one of
 * four sections, each with its own names and its own source of data. The first two sections read
 * the board directly, the third indexes a table by square, and the fourth first works out a line
 * state from the occupancy and then indexes by square and state. The board is only read.
 */
#include "core/bitmap_menu.h"

#include <array>
#include <cstdio>
#include <iomanip>
#include <string_view>

#include "core/attacks.h"
#include "core/display.h"
#include "core/pawn_masks.h"

namespace kest {
namespace {

// Each constant is the first menu number of a section and the end of the section before it, so the
// list sizes are differences: 18 - 16 = 2 rotated names, 34 - 18 = 16 tables, 38 - 34 = 4 attack
// names. A new entry moves the constants of all later sections.
constexpr int FIRST_ROTATED = 16;
constexpr int FIRST_ARRAY = 18;
constexpr int FIRST_ATTACK = 34;
constexpr int CHOICES = 38;

// Name i must stand for bitmap i in boardBitmap, so both lists change together. occupiedSquares090
// belongs to this section and is therefore drawn by displayBitmap, unlike the two entries of the
// next list.
constexpr std::array<std::string_view, FIRST_ROTATED> BOARD_NAMES = {
    "whiteKing",   "whiteQueens", "whiteRooks",         "whiteBishops",      "whiteKnights", "whitePawns",
    "blackKing",   "blackQueens", "blackRooks",         "blackBishops",      "blackKnights", "blackPawns",
    "whitePieces", "blackPieces", "occupiedSquares000", "occupiedSquares090"};

constexpr std::array<std::string_view, FIRST_ARRAY - FIRST_ROTATED> ROTATED_NAMES = {"occupiedSquares315",
                                                                                     "occupiedSquares045"};

// A mask or attack table with the name the menu shows.
struct NamedTable {
  std::string_view name;
  const BitboardTable* table;
};

// The table pointer sits beside its name, so the order here affects only the menu numbers and no
// second list has to follow it.
constexpr std::array<NamedTable, FIRST_ATTACK - FIRST_ARRAY> ARRAY_TABLES = {{
    {"PMASK_SW", &PMASK_SW},
    {"PMASK_W", &PMASK_W},
    {"PMASK_NW", &PMASK_NW},
    {"PMASK_N", &PMASK_N},
    {"PMASK_NE", &PMASK_NE},
    {"PMASK_E", &PMASK_E},
    {"PMASK_SE", &PMASK_SE},
    {"PMASK_S", &PMASK_S},
    {"KNIGHT_ATTACKS", &KNIGHT_ATTACKS},
    {"KING_ATTACKS", &KING_ATTACKS},
    {"WHITE_PAWN_ATTACKS", &WHITE_PAWN_ATTACKS},
    {"WHITE_PAWN_MOVES", &WHITE_PAWN_MOVES},
    {"WHITE_PAWN_DOUBLE_MOVES", &WHITE_PAWN_DOUBLE_MOVES},
    {"BLACK_PAWN_ATTACKS", &BLACK_PAWN_ATTACKS},
    {"BLACK_PAWN_MOVES", &BLACK_PAWN_MOVES},
    {"BLACK_PAWN_DOUBLE_MOVES", &BLACK_PAWN_DOUBLE_MOVES},
}};

// The order must match the switch in showAttackEntry, which receives the position in this list.
// The number in brackets tells which rotated occupancy supplies the state.
constexpr std::array<std::string_view, CHOICES - FIRST_ATTACK> ATTACK_NAMES = {
    "RANK_ATTACKS", "FILE_ATTACKS", "DIAGA8H1_ATTACKS (45)", "DIAGA1H8_ATTACKS (315)"};

// The position's bitboards in the order of the first two lists.
Bitboard boardBitmap(const Board& b, int choice) {
  const Bitboard bitmaps[FIRST_ARRAY] = {
      b.whiteKing(),          b.whiteQueens(),       b.whiteRooks(),         b.whiteBishops(),
      b.whiteKnights(),       b.whitePawns(),        b.blackKing(),          b.blackQueens(),
      b.blackRooks(),         b.blackBishops(),      b.blackKnights(),       b.blackPawns(),
      b.whitePieces(),        b.blackPieces(),       b.occupiedSquares000(), b.occupiedSquares090(),
      b.occupiedSquares315(), b.occupiedSquares045()};
  // Valid for 0 to 17 only; bitmapMenu calls this just for choices below FIRST_ARRAY.
  return bitmaps[choice];
}

void putEntry(std::ostream& out, int number, std::string_view name) {
  out << ' ' << std::setw(3) << number << ": " << name << '\n';
}

void listChoices(std::ostream& out) {
  out << "normal bitmaps:\n";
  for (int i = 0; i < FIRST_ROTATED; ++i) putEntry(out, i, BOARD_NAMES[i]);
  out << "rotated bitmaps:\n";
  // The printed number runs on across sections while each list starts at 0: number 17 reads
  // ROTATED_NAMES[1].
  for (int i = FIRST_ROTATED; i < FIRST_ARRAY; ++i) putEntry(out, i, ROTATED_NAMES[i - FIRST_ROTATED]);
  out << "1-dim arrays of bitmaps:\n";
  for (int i = FIRST_ARRAY; i < FIRST_ATTACK; ++i) putEntry(out, i, ARRAY_TABLES[i - FIRST_ARRAY].name);
  out << "attack bitmaps:\n";
  for (int i = FIRST_ATTACK; i < CHOICES; ++i) putEntry(out, i, ATTACK_NAMES[i - FIRST_ATTACK]);
}

// Every square with its number, ranks 8 down to 1.
void squareChart(std::ostream& out) {
  constexpr const char* SEPARATOR = "    +---+---+---+---+---+---+---+---+\n";
  for (int rank = 8; rank >= 1; --rank) {
    out << SEPARATOR << "  " << rank << " |";
    for (int file = 1; file <= 8; ++file) {
      Square s = squareAt(file, rank);
      // Each cell is three characters wide before its bar, so a one-digit square gets an extra
      // blank: " 7 |" against " 63|".
      out << ' ' << s << (s < 10 ? " |" : "|");
    }
    out << '\n';
  }
  out << SEPARATOR << "      a   b   c   d   e   f   g   h\n\n";
}

// Reads a number after a prompt and ends the line the answer was typed on.
// False when the input has ended or the word was no number.
bool askNumber(std::ostream& out, TextInput& in, const char* prompt, int& value) {
  // The flush makes the prompt visible before the read waits for an answer.
  out << prompt << std::flush;
  NumberRead r = readNumber(in, value);
  if (r == NumberRead::EndOfInput) return false;
  out << '\n';
  return r == NumberRead::Ok;
}

bool askSquare(std::ostream& out, TextInput& in, Square& sq) {
  squareChart(out);
  // The range is tested only after a successful read. It keeps later lookups by square inside
  // their 64 entries.
  return askNumber(out, in, "for which square (0-63)?: ", sq) && sq >= 0 && sq < 64;
}

// A 6-bit line state as its value and its bits from bit 5 down to bit 0.
void putState(std::ostream& out, int state) {
  char text[16];
  // State 5 comes out as "d:  5 b:000101".
  std::snprintf(text, sizeof text, "d:%3d b:", state);
  out << text;
  for (int k = 5; k >= 0; --k) out << ((state >> k) & 1 ? '1' : '0');
}

// Pairs each attack table with the state function and the rotated occupancy that belong to it.
// Changing one of the three without the others would select the entry of a different line.
template <Edition E>
void showAttackEntry(std::ostream& out, const Board& board, int table, Square sq, bool rotated) {
  const LineAttackTable* attacks = nullptr;
  int state = 0, length = 8;
  switch (table) {
    case 0:
      attacks = &RANK_ATTACKS;
      state = rankState(board.occupiedSquares000(), sq);
      break;
    case 1:
      attacks = &FILE_ATTACKS;
      state = fileState(board.occupiedSquares090(), sq);
      break;
    case 2:
      attacks = &DIAGA8H1_ATTACKS;
      state = diagA8H1State(board.occupiedSquares045(), sq);
      // Diagonals have differing lengths, so the length is looked up by square; ranks and files
      // keep 8, which is not used below.
      length = DIAGA8H1_LENGTH[sq];
      break;
    default:
      attacks = &DIAGA1H8_ATTACKS;
      state = diagA1H8State(board.occupiedSquares315(), sq);
      length = DIAGA1H8_LENGTH[sq];
      break;
  }
  if constexpr (E == Edition::Kest) {
    out << "state is:\n";
    putState(out, state);
  }
  if (table >= 2) {
    // The inner squares of the diagonal; the state bits above them belong
    // to other diagonals.
    int inner = length > 2 ? length - 2 : 0;
    // The two end squares of a diagonal do not count. A diagonal of 5 squares has 3 inner ones, so
    // the mask is (1 << 3) - 1 = 7 and state 45 (101101) is shown as 5 (000101). Lengths 1 and 2
    // give a mask of 0.
    out << "\nsignificant numbers is " << inner << ", masked state: \n";
    if constexpr (E == Edition::Kest) putState(out, state & ((1 << inner) - 1));
  }
  // The lookup takes the unmasked state; the masked value is only for display.
  displayBitmap(out, (*attacks)[sq][state], rotated);
}

}  // namespace

template <Edition E>
void bitmapMenu(std::ostream& out, TextInput& in, const Board& board, bool rotated) {
  listChoices(out);
  int choice = 0;
  // The choice is compared only when a number was read, and the section tests below rely on it
  // being from 0 to 37.
  if (!askNumber(out, in, "enter choice: ", choice) || choice < 0 || choice >= CHOICES) {
    out << std::flush;
    return;
  }
  if (choice < FIRST_ROTATED) {
    out << BOARD_NAMES[choice] << '\n';
    displayBitmap(out, boardBitmap(board, choice), rotated);
  } else if (choice < FIRST_ARRAY) {
    out << ROTATED_NAMES[choice - FIRST_ROTATED] << '\n';
    displayDiagonalBitmap(out, boardBitmap(board, choice), rotated);
  } else {
    Square sq = 0;
    if (!askSquare(out, in, sq)) {
      out << std::flush;
      return;
    }
    if (choice < FIRST_ATTACK) {
      const NamedTable& t = ARRAY_TABLES[choice - FIRST_ARRAY];
      out << t.name << '[' << sq << "]\n";
      displayBitmap(out, (*t.table)[sq], rotated);
    } else {
      // Numbers 34 to 37 become 0 to 3, the cases of the switch.
      showAttackEntry<E>(out, board, choice - FIRST_ATTACK, sq, rotated);
    }
  }
  out << std::flush;
}

// The template body is visible in this file only, so each edition that callers use needs its
// instantiation here.
template void bitmapMenu<Edition::Kestx>(std::ostream&, TextInput&, const Board&, bool);
template void bitmapMenu<Edition::Kest>(std::ostream&, TextInput&, const Board&, bool);

}  // namespace kest
