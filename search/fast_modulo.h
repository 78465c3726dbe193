#pragma once
// The remainder of a 64-bit number by a divisor fixed at run time, without
// a division instruction: the tables index their records by the signature
// modulo the number of records, on every probe and store.

#include <bit>
#include <cstdint>

namespace kest {

// x mod d for one divisor d >= 1, exact for every 64-bit x: the quotient
// comes from a multiplication by a precomputed reciprocal and a shift
// (the round-up method with an extra add where the reciprocal needs 65
// bits), the remainder from x - q * d. The steps are the same for every
// divisor, without a branch: a power of two has the reciprocal 0 and the
// extra add, which leave x shifted; 1 keeps no remainder at all. (A branch
// here would also let the compiler drop a prefetch of the record indexed.)
class FastModulo {
 public:
  explicit FastModulo(std::uint64_t d = 1) : d_(d == 0 ? 1 : d) {
    const int log2 = 63 - std::countl_zero(d_);
    if (d_ == 1) {
      keep_ = 0;
      return;
    }
    if ((d_ & (d_ - 1)) == 0) {
      magic_ = 0;
      addMask_ = ~std::uint64_t{0};
      shift_ = log2 - 1;
      return;
    }
    // m = floor(2^(64 + log2) / d), rem its remainder.
    const unsigned __int128 numerator = static_cast<unsigned __int128>(1) << (64 + log2);
    std::uint64_t m = static_cast<std::uint64_t>(numerator / d_);
    const std::uint64_t rem = static_cast<std::uint64_t>(numerator % d_);
    const std::uint64_t e = d_ - rem;
    shift_ = log2;
    if (e >= (std::uint64_t{1} << log2)) {
      m += m;
      const std::uint64_t twiceRem = rem + rem;
      if (twiceRem >= d_ || twiceRem < rem) m += 1;
      addMask_ = ~std::uint64_t{0};
    }
    magic_ = m + 1;
  }

  std::uint64_t divisor() const { return d_; }

  std::uint64_t operator()(std::uint64_t x) const {
    const std::uint64_t hi = static_cast<std::uint64_t>((static_cast<unsigned __int128>(magic_) * x) >> 64);
    const std::uint64_t q = ((((x - hi) >> 1) & addMask_) + hi) >> shift_;
    return (x - q * d_) & keep_;
  }

 private:
  std::uint64_t d_;
  std::uint64_t magic_ = 0;
  std::uint64_t addMask_ = 0;               // all ones where the quotient needs the extra add
  std::uint64_t keep_ = ~std::uint64_t{0};  // 0 for the divisor 1
  int shift_ = 0;
};

}  // namespace kest
