#include "search/table_memory.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>

namespace kest {

void* allocateZeroedPages(std::size_t bytes) {
  constexpr std::size_t LARGE_PAGE = 2 * 1024 * 1024;
  if (bytes < LARGE_PAGE) return std::calloc(1, bytes == 0 ? 1 : bytes);
  const std::size_t rounded = (bytes + LARGE_PAGE - 1) / LARGE_PAGE * LARGE_PAGE;
  void* memory = std::aligned_alloc(LARGE_PAGE, rounded);
  if (memory == nullptr) return nullptr;
  // A request the system cannot serve with large pages is simply served
  // with small ones.
  ::madvise(memory, rounded, MADV_HUGEPAGE);
  // Writing the zeros maps every page now rather than in the first search.
  std::memset(memory, 0, rounded);
  return memory;
}

}  // namespace kest
