#pragma once
// The loop both programs' benchmarks run: the positions of a file of
// tagged positions, one after the other, each shown before it is searched.

#include <limits>
#include <ostream>
#include <string>

#include "core/board.h"
#include "core/display.h"
#include "core/fen_file.h"
#include "core/result.h"

namespace kest {

// A last position no file reaches: the loop runs to the file's end.
inline constexpr int ALL_BENCHMARK_POSITIONS = std::numeric_limits<int>::max();

// Sets the board to positions 1, 2, ... of the file, up to `last` (none
// when `last` is below 1), shows each board and calls visit(n) with its
// number. Stops at the first position that cannot be read, with its
// message on a line of its own.
template <Edition E, typename Visit>
void forEachBenchmarkPosition(std::ostream& out, Board& board, const std::string& fileName, FenNames& names,
                              const BoardOrientation& orientation, int last, Visit&& visit) {
  for (int n = 1; n <= last; ++n) {
    if (Result<> read = readfen<E>(out, board, fileName, n, names); !read) {
      out << read.message() << '\n' << std::flush;
      return;
    }
    displayBoard(out, board, orientation);
    out.flush();
    visit(n);
  }
}

}  // namespace kest
