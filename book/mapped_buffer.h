#pragma once
// A large array of plain records for a book build, taken from the system
// as address space that becomes memory only where it is written: a buffer
// sized for millions of records costs a short input only the pages it
// uses. When the system refuses the size asked for (a limit on the address
// space, more than the machine has), the array is halved until it is
// granted or reaches the smallest size allowed.

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace kest {

template <class T>
class MappedBuffer {
  static_assert(std::is_trivially_copyable_v<T>, "the buffer holds plain records");

 public:
  MappedBuffer() = default;
  // Room for `wanted` records, or for fewer (not below `least`) when the
  // system does not give that much; none when even `least` is refused.
  MappedBuffer(std::size_t wanted, std::size_t least) {
    for (std::size_t n = std::max(wanted, least);; n = std::max(n / 2, least)) {
      void* p = ::mmap(nullptr, n * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (p != MAP_FAILED) {
        data_ = static_cast<T*>(p);
        size_ = n;
        return;
      }
      if (n == least) return;
    }
  }
  ~MappedBuffer() { release(); }
  MappedBuffer(MappedBuffer&& o) noexcept
      : data_(std::exchange(o.data_, nullptr)), size_(std::exchange(o.size_, 0)) {}
  MappedBuffer& operator=(MappedBuffer&& o) noexcept {
    if (this != &o) {
      release();
      data_ = std::exchange(o.data_, nullptr);
      size_ = std::exchange(o.size_, 0);
    }
    return *this;
  }

  T* data() { return data_; }
  const T* data() const { return data_; }
  std::size_t size() const { return size_; }  // records of room
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }

  // Gives the memory back to the system.
  void release() {
    if (data_) ::munmap(data_, size_ * sizeof(T));
    data_ = nullptr;
    size_ = 0;
  }

 private:
  T* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace kest
