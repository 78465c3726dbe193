#pragma once
// Building a new book from a PGN file: the games are read (on several
// threads, in the order of the file), their moves recorded and sorted in
// bounded memory (sorted runs in the temporary file, merged at the end),
// counted into positions and written as the new book, which replaces the
// old one only when it is complete. The book menu runs it after its
// prompts; the command line runs it as "kestx makebook FILE.pgn [depth
// [type]] [threads=N] [memory=MB]", and with "out=NAME.bin" it writes a
// polyglot book instead (book/polyglot_book_builder.h).

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "book/book_build_lock.h"
#include "book/book_context.h"
#include "book/build_reading.h"
#include "core/result.h"

namespace kest {

// Reads the games of `pgn` (named `pgnName`), records the moves of the
// first `depth` plies that `moveType` accepts, and writes the book; the
// lock must be held for the book's name. The board is left in the initial
// position. Fails when nothing was written: a failure of the temporary
// file or of the write, no move recorded at all, or the build told to
// stop; the old book file is then as it was.
Result<> buildBook(BookContext& context, const BookBuildLock& lock, std::FILE* pgn,
                   const std::string& pgnName, int depth, int moveType, const BookBuildOptions& options = {});

// "kestx makebook ..." (`args` holds the words after makebook): checks the
// arguments and opens the input file, lets `readSettings` name the book,
// takes the lock, builds the book and shows what it built: a book of this
// program (with the keys of the book in use, or the generated ones), which
// it opens and shows the statistics of; or with out=NAME a polyglot book,
// from a PGN file or converted from a book of this program. When standard
// error is a terminal the progress line is shown there, and when standard
// output is that terminal too, the line stands in for the points of the
// games. SIGINT (when `interruptible`), SIGTERM and SIGHUP stop the build:
// what it wrote is removed, the old book stays, and the program ends by
// the signal. Returns the exit status: 0 when this run's book is in place;
// 1 after a usage error, an input file that cannot be opened, a build
// running in the same directory, no move recorded, a book that could not
// be written, or output that could not be written; each failure prints its
// reason.
int runMakeBook(BookContext& context, const std::vector<std::string>& args,
                const std::function<void()>& readSettings, bool interruptible = true);

}  // namespace kest
