/*
 * Measures five operations on the current position: generating moves, making and unmaking them,
 * both together, evaluating, and testing for attacks on a king. Each test repeats its operation a
 * fixed number of times and prints the time, the count and the rate. The tests share one move
 * list, so their order matters: the make/unmake test works on the list passed to the generation
 * test before it.
 */
#include "frontend/speed_test.h"

#include <cstdint>

#include "core/attack_test.h"
#include "core/make_move.h"
#include "core/move_generator.h"
#include "core/stopwatch.h"
#include "core/text_format.h"
#include "search/speed_loops.h"

namespace kest {
namespace {

constexpr Edition KX = Edition::Kestx;

constexpr std::uint32_t GENERATE_REPEATS = 1000000;
constexpr std::uint32_t MAKE_REPEATS = 500000;
constexpr std::uint32_t GEN_MAKE_REPEATS = 300000;
constexpr std::int32_t EVALUATE_REPEATS = 2500000;
constexpr std::int32_t ATTACK_REPEATS = 10000000;

// Keeps the compiler from dropping loops whose results are not used.
volatile std::int64_t sink;

// Makes the compiler read the board again on every pass, so that a loop
// over an unchanged position is not folded into one call.
inline void reloadMemory() { asm volatile("" ::: "memory"); }

// The rate is the count divided by milliseconds, which is thousands per second: 30000000 moves in
// 200 ms print as 150000 kmovesps.
void printLine(std::ostream& out, std::int64_t ms, long long count, const char* label, long long rate,
               const char* unit) {
  out << format("%5lld ms for %8lld%s%5lld%s\n", static_cast<long long>(ms), count, label, rate, unit);
  out.flush();
}

}  // namespace

void runSpeedTest(std::ostream& out, Board& board, Evaluator& evaluator) {
  const int side = board.sideToMove();
  MoveList list = makeMoveList();
  Stopwatch watch;

  std::int64_t t = timeGeneration<KX>(board, list, GENERATE_REPEATS);
  // The product must fit 32 bits: 40 moves give 40000000, and the limit is reached only above 4294
  // moves. atLeastOneMs keeps the division below from dividing by zero.
  std::uint32_t count = static_cast<std::uint32_t>(list.size()) * GENERATE_REPEATS;
  printLine(out, t, count, " moves is ", count / static_cast<std::uint32_t>(atLeastOneMs(t)),
            " kmovesps for MoveGenerator");

  t = timeMakeUnmake<KX>(board, list, MAKE_REPEATS);
  // Doubled because making and unmaking count separately: 30 moves give 30000000.
  count = static_cast<std::uint32_t>(list.size()) * MAKE_REPEATS * 2;
  printLine(out, t, count, " makemoves is ", count / static_cast<std::uint32_t>(atLeastOneMs(t)),
            " kmovesps for [un]makeMove");

  watch.start();
  for (std::uint32_t i = 0; i < GEN_MAKE_REPEATS; ++i) {
    // Every make is undone before the next, so each pass generates from the same position and the
    // final list size holds for all passes.
    generateMoves<KX>(board, side, allTargets(board, side), list);
    for (Move m : list) {
      makeMove<KX>(board, m);
      unmakeMove<KX>(board, m);
    }
  }
  t = watch.elapsedMs();
  // Here a move counts once for the whole round of generate, make and unmake: 30 moves give
  // 9000000.
  count = static_cast<std::uint32_t>(list.size()) * GEN_MAKE_REPEATS;
  printLine(out, t, count, " gen/make/unmake is ", count / static_cast<std::uint32_t>(atLeastOneMs(t)),
            " kmovesps for gen/make/unmake");

  watch.start();
  // Needs 64 bits: a score of 1000 added 2500000 times is 2500000000, more than a 32-bit int
  // holds.
  std::int64_t total = 0;
  for (std::int32_t i = 0; i < EVALUATE_REPEATS; ++i) {
    reloadMemory();
    total += evaluator.evaluate(board);
  }
  sink = total;
  t = watch.elapsedMs();
  printLine(out, t, EVALUATE_REPEATS, " evaluations is ", EVALUATE_REPEATS / atLeastOneMs(t), " kevalsps");

  watch.start();
  // Takes the king of the side not to move, looked up once so that the loop repeats only the
  // attack test.
  const Bitboard king = board.pieces(makePiece(side ^ 1, KING));
  std::int64_t hits = 0;
  for (std::int32_t i = 0; i < ATTACK_REPEATS; ++i) {
    reloadMemory();
    hits += isAttacked(board, side, king);
  }
  sink = hits;
  t = watch.elapsedMs();
  printLine(out, t, ATTACK_REPEATS, " isAttacked is ", ATTACK_REPEATS / atLeastOneMs(t), " kchecksps");
}

}  // namespace kest
