#pragma once
// Little-endian integers in byte buffers: every number in the book file and
// in the temporary record file is stored this way, whatever the machine.

#include <cstdint>
#include <string>

namespace kest {

inline std::uint32_t readLittleEndian32(const unsigned char* b) {
  return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
         (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

inline std::uint64_t readLittleEndian64(const unsigned char* b) {
  return static_cast<std::uint64_t>(readLittleEndian32(b)) |
         (static_cast<std::uint64_t>(readLittleEndian32(b + 4)) << 32);
}

inline void writeLittleEndian32(unsigned char* b, std::uint32_t v) {
  b[0] = static_cast<unsigned char>(v);
  b[1] = static_cast<unsigned char>(v >> 8);
  b[2] = static_cast<unsigned char>(v >> 16);
  b[3] = static_cast<unsigned char>(v >> 24);
}

inline void writeLittleEndian64(unsigned char* b, std::uint64_t v) {
  writeLittleEndian32(b, static_cast<std::uint32_t>(v));
  writeLittleEndian32(b + 4, static_cast<std::uint32_t>(v >> 32));
}

}  // namespace kest
