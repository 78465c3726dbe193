#pragma once
// What an operation that can be refused gives back: success (with its
// value, if it has one), or the message that says why not. The message is
// the text the user is shown; the caller decides where it goes.
//
//   if (Result<> set = setupFEN<E>(board, ...); !set) out << set.message() << '\n';

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kest {

// A refusal and its message.
struct Failure {
  std::string message;
};

inline Failure failure(std::string_view message) { return Failure{std::string(message)}; }

// Success with a value of type T, or a failure.
template <typename T = void>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(Failure f) : message_(std::move(f.message)) {}

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }

  // The value; only on success.
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }

  // Why it failed; empty on success.
  const std::string& message() const { return message_; }

 private:
  std::optional<T> value_;
  std::string message_;
};

// Success without a value (a default-made result), or a failure.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure f) : failed_(true), message_(std::move(f.message)) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }

  const std::string& message() const { return message_; }

 private:
  bool failed_ = false;
  std::string message_;
};

}  // namespace kest
