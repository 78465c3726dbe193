#pragma once
// Reading a PGN file on several threads with the result of one reader that
// starts at the beginning. The file is cut into parts at lines that look
// like the first tag of a game; each thread reads the games that begin in
// its part (the last one may run on past the part's end) and tells where
// the next game begins. The calling thread takes the parts in file order:
// when the game after a part begins where the next part was cut, that part
// was read right; otherwise it is read again from there on the calling
// thread (a cut inside a comment, say), which is rare and only costs time.
//
// What the threads read waits for the calling thread within a bounded
// amount of memory, so the threads never run ahead by more than that.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "book/pgn_reader.h"

namespace kest {

struct PgnReadingPlan {
  unsigned threads = 1;
  std::size_t bytesAhead = 32 << 20;  // records and reports waiting for the calling thread
  std::int64_t partBytes = 0;         // 0: chosen from the size of the file and the threads
};

// The first offset at or after `from` (0 for 0) where a line begins with
// "[" and the line before it does not; the size of the file when there is
// none.
std::int64_t likelyGameStart(int fd, std::int64_t from, std::int64_t size);

// Records every game of the PGN file `fd` of `size` bytes, as one reader
// from its start would, and hands the games, their records and their
// reports to `to` on the calling thread in the order of the file. `idle`
// is called about ten times a second while the calling thread waits.
// False when `to` stopped the reading.
bool recordPgnInOrder(int fd, std::int64_t size, const HashKeys& keys, const BoardOrientation& orientation,
                      const PgnReading& how, PgnRecorder& to, const PgnReadingPlan& plan,
                      const std::function<void()>& idle);

}  // namespace kest
