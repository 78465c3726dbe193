#pragma once
// The prompt loop of the full program: collect a line in the command
// buffer, hand it to the interpreter; outside xboard mode show the board
// and the prompt first.

#include "core/command_status.h"
#include "frontend/command_interpreter.h"

namespace kest {

// Runs until the end of input (printing "quit", and then Quit) or a command
// that ends the program; returns what that command returned.
CommandStatus consoleLoop(KestxEngine& engine, CommandInterpreter& interpreter);

}  // namespace kest
