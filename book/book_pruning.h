#pragma once
// Pruning the open book: moves played no more often than the move
// threshold go, and so do positions whose remaining moves were played no
// more often than the position threshold in all. The pruned book goes
// through the temporary file and replaces the old one.

#include "book/book_build_lock.h"
#include "book/book_context.h"

namespace kest {

// Prunes the book with the two thresholds and writes it anew. False when a
// step failed; the old book file is then left as it was and the failure
// has been printed. The lock must be held for the book's name.
bool pruneBook(BookContext& context, const BookBuildLock& lock, int positionThreshold, int moveThreshold);

}  // namespace kest
