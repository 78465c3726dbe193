#pragma once
// What a command leaves its loop to do. Command handlers return it, the
// loops stop on it, and only the programs' main functions turn it into the
// process's exit status.

namespace kest {

enum class CommandStatus {
  Continue,  // read the next command
  Quit,      // the program ends normally
  Fail,      // the program ends with a failure (the handler said why)
};

// The exit status of a program that ends with `status`: 1 after a failure,
// else 0.
constexpr int exitStatus(CommandStatus status) { return status == CommandStatus::Fail ? 1 : 0; }

}  // namespace kest
