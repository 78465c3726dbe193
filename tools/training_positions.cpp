/*
 * Turns finished games into labelled training positions and splits such lines back into FEN and
 * result. Each game is replayed on one reused board, and a position is tested before the next move
 * is played. A quiescence search over material decides whether the position is quiet; if not, and
 * the rules allow it, the winning captures are played out to a quiet end and then taken back.
 * Positions wait in a list until the whole game has replayed, so a bad line writes none.
 */
#include "tools/training_positions.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

#include "core/attack_test.h"
#include "core/legality.h"
#include "core/move_buffer.h"
#include "notation/move_text.h"

namespace kest {

namespace {

constexpr char PIECE_FEN[16] = {' ', 'N', 'P', 'K', ' ', 'B', 'R', 'Q',
                                ' ', 'n', 'p', 'k', ' ', 'b', 'r', 'q'};
constexpr int MAX_QUIESCENCE_PLY = 16;
// Used only to order moves, not to count material. The king's 100 outweighs a whole step of victim
// value, so king captures sort late: king takes queen scores 16 * 9 - 100 = 44, below queen takes
// rook at 16 * 5 - 9 = 71.
constexpr int KIND_VALUE[8] = {0, 3, 1, 100, 0, 3, 5, 9};  // by kind: N, P, K, B, R, Q

int materialFor(const Board& b, int side) { return b.valMat(side) - b.valMat(side ^ 1); }

// The captures and promotions of the side to move, the most valuable
// victims first and, among them, the least valuable attackers (so that the
// search below cuts off early).
void capturesInOrder(const Board& b, MoveList& moves) {
  const int us = b.sideToMove();
  moves.clear();
  generateMoves<Edition::Kestx>(b, us, allTargets(b, us), moves);
  std::erase_if(moves, [](Move m) { return !m.isCapture() && !m.isPromotion(); });
  const auto value = [](Move m) {
    return 16 * (KIND_VALUE[kindOf(m.capture())] + (m.isPromotion() ? KIND_VALUE[kindOf(m.promote())] : 0)) -
           KIND_VALUE[kindOf(m.piece())];
  };
  std::stable_sort(moves.begin(), moves.end(), [&](Move a, Move c) { return value(a) > value(c); });
}

// A quiescence search over material alone: stand pat or any capture or
// promotion, legal moves only, at most MAX_QUIESCENCE_PLY plies deep.
int materialQuiescence(Board& b, int alpha, int beta, int ply) {
  const int us = b.sideToMove();
  const int standPat = materialFor(b, us);
  if (standPat >= beta || ply >= MAX_QUIESCENCE_PLY) return standPat;
  // Standing pat sets a floor, because the side to move is never forced to capture.
  if (standPat > alpha) alpha = standPat;
  MoveList moves;
  capturesInOrder(b, moves);
  for (Move m : moves) {
    if (!playIfLegal<Edition::Kestx>(b, m)) continue;
    // The window is negated and swapped because the reply is scored from the other side's view.
    const int v = -materialQuiescence(b, -beta, -alpha, ply + 1);
    unmakeMove<Edition::Kestx>(b, m);
    if (v > alpha) {
      alpha = v;
      if (v >= beta) break;
    }
  }
  return alpha;
}

// The capture or promotion the material quiescence search plays in a
// position, when one gains over standing pat.
std::optional<Move> bestCapture(Board& b) {
  const int us = b.sideToMove();
  int best = materialFor(b, us);
  std::optional<Move> chosen;
  MoveList moves;
  capturesInOrder(b, moves);
  for (Move m : moves) {
    if (!playIfLegal<Edition::Kestx>(b, m)) continue;
    // The search starts at ply 1 since the move is already on the board. A move must beat the best
    // so far strictly, so the earlier of two equals stays chosen.
    const int v = -materialQuiescence(b, -1'000'000, -best, 1);
    unmakeMove<Edition::Kestx>(b, m);
    if (v > best) {
      best = v;
      chosen = m;
    }
  }
  return chosen;
}

std::optional<double> resultValue(std::string_view text) {
  if (text == "1-0") return 1.0;
  if (text == "0-1") return 0.0;
  if (text == "1/2-1/2") return 0.5;
  return std::nullopt;
}

}  // namespace

std::string fenOf(const Board& b) {
  std::string fen;
  for (int rank = 8; rank >= 1; --rank) {
    int empty = 0;
    for (int file = 1; file <= 8; ++file) {
      const Piece p = b.square(squareAt(file, rank));
      if (!isPiece(p)) {
        ++empty;
        continue;
      }
      if (empty) fen += static_cast<char>('0' + empty);
      empty = 0;
      fen += PIECE_FEN[p];
    }
    // Flushes the empty squares after the last piece: a rank with a rook on a and a king on e
    // gives R3K3.
    if (empty) fen += static_cast<char>('0' + empty);
    if (rank > 1) fen += '/';
  }
  fen += b.sideToMove() == WHITE_SIDE ? " w - - 0 1" : " b - - 0 1";
  return fen;
}

bool isQuiet(Board& b) {
  if (inCheck(b)) return false;
  const int standPat = materialFor(b, b.sideToMove());
  // Standing pat lifts alpha to the balance itself, so the result is either that balance or
  // something higher. Only a gain for the side to move makes a position not quiet.
  return materialQuiescence(b, standPat - 1, standPat + 1, 0) == standPat;
}

std::optional<std::string> quietFen(Board& b) {
  if (inCheck(b)) return std::nullopt;
  MoveList played;
  // isQuiet is also false in check, so the separate check test is what ends the loop there.
  while (!isQuiet(b) && !inCheck(b) && played.size() < MAX_QUIESCENCE_PLY) {
    const std::optional<Move> m = bestCapture(b);
    if (!m) break;
    makeMove<Edition::Kestx>(b, *m);
    played.push_back(*m);
  }
  std::optional<std::string> fen;
  if (isQuiet(b)) fen = fenOf(b);
  // Moves must be taken back last first, as the caller goes on replaying the game from this board.
  for (auto it = played.rbegin(); it != played.rend(); ++it) unmakeMove<Edition::Kestx>(b, *it);
  return fen;
}

ExtractionCounts extractPositions(std::istream& games, std::ostream& positions,
                                  const ExtractionRules& rules) {
  ExtractionCounts counts;
  HashKeys keys;
  Board board{keys};
  MoveList legal;
  std::vector<std::string> fens;
  for (std::string line; std::getline(games, line);) {
    if (line.empty()) continue;
    std::istringstream words(line);
    std::string resultText;
    int openingPlies = 0;
    words >> resultText >> openingPlies;
    const std::optional<double> result = resultValue(resultText);
    if (!result || !words || openingPlies < 0) {
      ++counts.badGames;
      continue;
    }
    initBoard<Edition::Kestx>(board);
    resetGameLine(board, StartRights{});
    fens.clear();
    bool bad = false;
    std::int64_t notQuiet = 0;
    int ply = 0;
    for (std::string move; words >> move; ++ply) {
      // With 8 opening plies and 2 skipped, the first position considered is the one after 10
      // plies. The position after the final move is not considered.
      if (ply >= openingPlies + rules.skipPlies) {
        if (isQuiet(board))
          fens.push_back(fenOf(board));
        else if (std::optional<std::string> resolved = rules.resolve ? quietFen(board) : std::nullopt)
          fens.push_back(std::move(*resolved)), ++counts.resolved;
        else
          ++notQuiet;
      }
      legal.clear();
      generateLegalMoves<Edition::Kestx>(board, legal);
      const std::optional<std::size_t> i = findTypedMove(legal, move, board.sideToMove());
      if (!i) {
        bad = true;
        break;
      }
      makeMove<Edition::Kestx>(board, legal[*i]);
    }
    if (bad) {
      ++counts.badGames;
      continue;
    }
    ++counts.games;
    counts.notQuiet += notQuiet;
    const char* label = *result == 1.0 ? ";1" : *result == 0.0 ? ";0" : ";0.5";
    for (const std::string& fen : fens) positions << fen << label << '\n';
    counts.positions += static_cast<std::int64_t>(fens.size());
  }
  return counts;
}

std::optional<LabelledFen> splitPositionLine(std::string_view line) {
  // The returned FEN is a view into the caller's line, which must outlive it. Labels must match
  // exactly, so "1.0" gives none.
  const std::size_t semicolon = line.rfind(';');
  if (semicolon == std::string_view::npos) return std::nullopt;
  const std::string_view label = line.substr(semicolon + 1);
  double result;
  if (label == "1")
    result = 1.0;
  else if (label == "0")
    result = 0.0;
  else if (label == "0.5")
    result = 0.5;
  else
    return std::nullopt;
  return LabelledFen{line.substr(0, semicolon), result};
}

}  // namespace kest
