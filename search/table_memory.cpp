#include "search/table_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace kest {
namespace {

constexpr std::size_t LARGE_PAGE = 2 * 1024 * 1024;
constexpr std::size_t SMALL_PAGE = 4096;

}  // namespace

void PageRelease::operator()(void* memory) const {
  if (memory == nullptr) return;
  if (bytes_ >= LARGE_PAGE)
    ::munmap(memory, bytes_);
  else
    std::free(memory);
}

TableMemory allocateZeroedPages(std::size_t bytes) {
  if (bytes == 0) bytes = 1;
  if (bytes < LARGE_PAGE) return TableMemory(std::calloc(1, bytes), PageRelease(bytes));
  const std::size_t rounded = (bytes + LARGE_PAGE - 1) / LARGE_PAGE * LARGE_PAGE;
  // Anonymous memory comes zeroed. Asking for one large page more lets the
  // table start on a 2 MB boundary, where large pages can back it; the
  // spare pieces before and after are given back.
  const std::size_t span = rounded + LARGE_PAGE;
  void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return TableMemory(nullptr, PageRelease());
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + LARGE_PAGE - 1) / LARGE_PAGE * LARGE_PAGE;
  if (aligned > start) ::munmap(raw, aligned - start);
  const std::uintptr_t end = start + span, used = aligned + rounded;
  if (end > used) ::munmap(reinterpret_cast<void*>(used), end - used);
  void* memory = reinterpret_cast<void*>(aligned);
  // A system without large pages for it serves the table with small ones.
  ::madvise(memory, rounded, MADV_HUGEPAGE);
  // One write per page maps them all now rather than in the first search.
  volatile unsigned char* p = static_cast<volatile unsigned char*>(memory);
  for (std::size_t i = 0; i < rounded; i += SMALL_PAGE) p[i] = 0;
  return TableMemory(memory, PageRelease(rounded));
}

}  // namespace kest
