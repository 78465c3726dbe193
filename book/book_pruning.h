#pragma once
// Pruning the open book: moves played no more often than the move
// threshold go, and so do positions whose remaining moves were played no
// more often than the position threshold in all. The pruned book goes
// through the temporary file and replaces the old one.

#include "book/book_build_lock.h"
#include "book/book_context.h"
#include "core/result.h"

namespace kest {

// Prunes the book with the two thresholds and writes it anew, printing
// the steps. Fails, with the old book file left as it was, when a step
// failed. The lock must be held for the book's name.
Result<> pruneBook(BookContext& context, const BookBuildLock& lock, int positionThreshold, int moveThreshold);

}  // namespace kest
