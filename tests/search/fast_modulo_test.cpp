// The division-free remainder the tables index their records with must
// equal the remainder of a division for every divisor and number.

#include "search/fast_modulo.h"

#include <gtest/gtest.h>

#include <random>

namespace kest {
namespace {

TEST(FastModulo, EqualsTheRemainderOfADivision) {
  std::mt19937_64 random(20261221);
  const std::uint64_t divisors[] = {
      1,         2,         3,          7,          65'536,           100'000,    400'000,
      8'060'928, 8'120'000, 10'000'000, 33'554'432, 3'037'000'493ull, 1ull << 63, (1ull << 63) + 1,
      ~0ull - 1, ~0ull};
  for (std::uint64_t d : divisors) {
    SCOPED_TRACE(d);
    const FastModulo mod(d);
    for (std::uint64_t x :
         {std::uint64_t{0}, std::uint64_t{1}, d - 1, d, d + 1, ~std::uint64_t{0}, ~std::uint64_t{1}})
      EXPECT_EQ(mod(x), x % d) << x;
    for (int i = 0; i < 100'000; ++i) {
      const std::uint64_t x = random() >> (i % 64);
      ASSERT_EQ(mod(x), x % d) << x;
    }
  }
  for (int i = 0; i < 20'000; ++i) {
    const std::uint64_t d = (random() >> (i % 64)) | 1;
    const FastModulo mod(d);
    const std::uint64_t x = random();
    ASSERT_EQ(mod(x), x % d) << x << " mod " << d;
  }
}

}  // namespace
}  // namespace kest
