#pragma once
// Memory for the large tables: zeroed, aligned to 2 MB and offered to the
// system for 2 MB pages where it has them, so that probes spread over a
// hundred megabytes miss the address cache less often.

#include <cstddef>

namespace kest {

// Zeroed memory of at least `bytes` bytes with every page already mapped,
// so that the first search does not pay for mapping them; free it with
// std::free. Null when the memory cannot be had.
void* allocateZeroedPages(std::size_t bytes);

}  // namespace kest
