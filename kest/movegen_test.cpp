/*
 * Times move generation and then make/unmake on one position, printing milliseconds, operation
 * count and rate for each; both timings share one list, whose size scales the counts.
 */
#include "kest/movegen_test.h"

#include <cstdint>

#include "core/text_format.h"
#include "search/speed_loops.h"

namespace kest {
namespace {

constexpr Edition K = Edition::Kest;

constexpr std::uint32_t GENERATE_REPEATS = 1000000;
// Each pass makes and takes back every move: two operations a move.
constexpr std::uint32_t MAKE_PASSES = 250000;
constexpr std::uint32_t MAKE_OPERATIONS_PER_MOVE = 2 * MAKE_PASSES;

}  // namespace

void runMoveGenTest(std::ostream& out, Board& board) {
  MoveList list = makeMoveList();
  std::int64_t ms = timeGeneration<K>(board, list, GENERATE_REPEATS);
  // Moves per millisecond equal thousands of moves per second: 20 moves give a count of 20000000,
  // and 400 ms then prints 50000.
  long long count = static_cast<long long>(list.size()) * GENERATE_REPEATS;
  out << format(" %lld ms for %lld moves is %lld kmovesps\n", static_cast<long long>(ms), count,
                count / atLeastOneMs(ms))
      << std::flush;
  ms = timeMakeUnmake<K>(board, list, MAKE_PASSES);
  // The same 20 moves count as 10000000 operations here.
  count = static_cast<long long>(list.size()) * MAKE_OPERATIONS_PER_MOVE;
  out << format(" %lld ms for %lld makemoves is %lld kmovesps\n", static_cast<long long>(ms), count,
                count / atLeastOneMs(ms))
      << std::flush;
}

}  // namespace kest
