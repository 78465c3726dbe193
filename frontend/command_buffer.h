#pragma once
// The 256-character command buffer shared by the console loop and the
// settings-file reader. A line longer than 255 characters restarts at the
// beginning of the buffer with a warning, so only its last part remains.

#include <array>
#include <ostream>
#include <string_view>

namespace kest {

// A fixed buffer that collects one input line character by character.
class CommandBuffer {
 public:
  static constexpr std::size_t CAPACITY = 256;

  // Appends one character; with 255 already held, prints the warning and
  // starts again at the beginning before storing it.
  void append(char c, std::ostream& out) {
    if (length_ >= CAPACITY - 1) {
      out << "Warning: command buffer full !! ";
      length_ = 0;
    }
    buf_[length_++] = c;
  }

  // The line as a C string would see it: up to the first zero byte.
  std::string_view text() const {
    std::string_view all(buf_.data(), length_);
    return all.substr(0, all.find('\0'));
  }

  bool empty() const { return length_ == 0; }
  void clear() { length_ = 0; }

 private:
  std::array<char, CAPACITY> buf_{};
  std::size_t length_ = 0;
};

}  // namespace kest
