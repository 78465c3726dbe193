#pragma once
// Building a new book from a PGN file: the games are read (on several
// threads, in the order of the file), their moves recorded and sorted in
// bounded memory (sorted runs in the temporary file, merged at the end),
// counted into positions and written as the new book, which replaces the
// old one only when it is complete. The book menu runs it after its
// prompts; the command line runs it as
// "kestx makebook FILE.pgn [depth [type]] [threads=N] [memory=MB]".

#include <cstddef>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "book/book_build_lock.h"
#include "book/book_context.h"
#include "core/result.h"

namespace kest {

// The memory a build holds at most unless told otherwise: records of 12
// bytes, so about 16 million of them sort in memory and most collections
// never need the temporary file, while any machine that runs the engine
// (whose default hash table takes 123 MB) has it to spare.
inline constexpr std::size_t DEFAULT_BUILD_MEMORY = std::size_t{256} << 20;

// The processor's threads (1 when it does not say).
unsigned defaultBuildThreads();

struct BookBuildOptions {
  unsigned threads = defaultBuildThreads();        // reading the PGN and sorting
  std::size_t memoryBytes = DEFAULT_BUILD_MEMORY;  // records, reading ahead and merging together
  std::size_t mergeWidth = 0;                      // runs merged at once; 0: as many as the memory allows
  std::ostream* progress = nullptr;                // where the progress line goes, if anywhere
  bool points = true;                              // a point per game and the lines every 10000 games
};

// Reads the games of `pgn` (named `pgnName`), records the moves of the
// first `depth` plies that `moveType` accepts, and writes the book; the
// lock must be held for the book's name. The board is left in the initial
// position. Fails when nothing was written: a failure of the temporary
// file or of the write, or no move recorded at all; the old book file is
// then as it was.
Result<> buildBook(BookContext& context, const BookBuildLock& lock, std::FILE* pgn,
                   const std::string& pgnName, int depth, int moveType, const BookBuildOptions& options = {});

// "kestx makebook FILE.pgn [depth [type]] [threads=N] [memory=MB]" (`args`
// holds the words after makebook): checks the arguments and opens the PGN
// file, lets `readSettings` name the book, takes the keys of the book in
// use (or the generated ones), takes the lock, builds the book, opens it
// and prints its statistics. When standard error is a terminal the
// progress line is shown there, and when standard output is that terminal
// too, the line stands in for the points of the games. Returns the exit
// status: 0 when this run's book is in place and opens; 1 after a usage
// error, a PGN file that cannot be opened, a build running in the same
// directory, no move recorded, or a book that could not be written; each
// failure prints its reason.
int runMakeBook(BookContext& context, const std::vector<std::string>& args,
                const std::function<void()>& readSettings);

}  // namespace kest
