#pragma once
// The random sequence of the classic C library rand() in its never-seeded
// state (additive feedback generator of degree 31 and separation 3, seed 1).
// The hash keys and the opening book's random choices are drawn from it; we
// reproduce it here so that the keys are the same whatever C library the
// program is linked with.

#include <array>
#include <cstdint>

namespace kest {

// One random sequence, in the state of a never-seeded C library rand().
class LibcRandom {
 public:
  LibcRandom() { seed(1); }

  // Restarts the sequence as the C library does for srand(s).
  void seed(std::uint32_t s) {
    std::array<std::int32_t, 34> r{};
    r[0] = static_cast<std::int32_t>(s == 0 ? 1 : s);
    for (int i = 1; i < 31; ++i) {
      // 16807 * r[i-1] mod (2^31 - 1) without overflow (Schrage's method).
      std::int32_t hi = r[i - 1] / 127773;
      std::int32_t lo = r[i - 1] % 127773;
      std::int32_t word = 16807 * lo - 2836 * hi;
      if (word < 0) word += 2147483647;
      r[i] = word;
    }
    for (int i = 31; i < 34; ++i) r[i] = r[i - 31];
    for (int i = 3; i < 34; ++i) ring_[i % 31] = static_cast<std::uint32_t>(r[i]);
    index_ = 34;
    for (int i = 0; i < 310; ++i) step();
  }

  // Next value, 0 .. 2^31 - 1.
  std::int32_t next() { return static_cast<std::int32_t>(step() >> 1); }

 private:
  std::uint32_t step() {
    std::uint32_t v = ring_[index_ % 31] + ring_[(index_ - 3) % 31];
    ring_[index_ % 31] = v;
    ++index_;
    return v;
  }

  std::array<std::uint32_t, 31> ring_{};
  std::uint64_t index_ = 0;
};

}  // namespace kest
