#pragma once
// Memory for the large tables: zeroed, with every page mapped at once, and
// offered to the system for 2 MB pages where it has them, so that probes
// spread over a hundred megabytes miss the address cache less often.

#include <cstddef>
#include <memory>

namespace kest {

// Gives back memory of allocateZeroedPages.
class PageRelease {
 public:
  PageRelease() = default;
  explicit PageRelease(std::size_t bytes) : bytes_(bytes) {}
  void operator()(void* memory) const;

 private:
  std::size_t bytes_ = 0;
};

using TableMemory = std::unique_ptr<void, PageRelease>;

// Zeroed memory of at least `bytes` bytes (at least one) with every page
// already mapped, so that the first search does not pay for mapping them.
// Empty when the memory cannot be had.
TableMemory allocateZeroedPages(std::size_t bytes);

}  // namespace kest
