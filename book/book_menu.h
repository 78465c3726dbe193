#pragma once
// The book maintenance menu of the "book" command: look the current
// position up with the whole choice explained, create a new book from a
// PGN file, show the statistics, prune the book, check a PGN file, and
// time book access. One option runs, then the menu returns.

#include "book/book_context.h"

namespace kest {

// Shows the menu, reads the option and runs it. Every prompt asks again
// after a number out of range or a word that is not a number, and the menu
// ends at the end of the input.
void bookMenu(BookContext& context);

// Plays book lines from the initial position, probing after every move,
// for at least `budgetMs` milliseconds, and prints how many probes were
// made and the time per probe. A line ends when the book has no move, when
// a position repeats, after 300 plies, or when the time is up.
void timeBookAccess(BookContext& context, std::int64_t budgetMs = 5000);

}  // namespace kest
