#pragma once
// Building a new book from a PGN file: the games are read and their moves
// recorded, the records counted into positions, and the new book written
// over the old one. The book menu runs it after its prompts; the command
// line runs it as "kestx makebook FILE.pgn [depth [type]]".

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "book/book_context.h"

namespace kest {

// Reads the games of `pgn` (named `pgnName`), records the moves of the
// first `depth` plies that `moveType` accepts, and writes the book. The
// board is left in the initial position. False when nothing was written:
// a failure of the temporary file or of the write, or no move recorded at
// all; the old book file is then as it was, and the reason printed.
bool buildBook(BookContext& context, std::FILE* pgn, const std::string& pgnName, int depth, int moveType);

// "kestx makebook FILE.pgn [depth [type]]" (`args` holds the words after
// makebook): checks the arguments and opens the PGN file, lets
// `readSettings` name the book, takes the keys of the book in use (or the
// generated ones), builds the book, opens it and prints its statistics.
// Returns the exit status: 0, or 1 after a usage error, a PGN file that
// cannot be opened, no move recorded, or a book that could not be written;
// each failure prints its reason.
int runMakeBook(BookContext& context, const std::vector<std::string>& args,
                const std::function<void()>& readSettings);

}  // namespace kest
