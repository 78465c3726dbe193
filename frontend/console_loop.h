#pragma once
// The prompt loop of the full program: collect a line in the command
// buffer, hand it to the interpreter; outside xboard mode show the board
// and the prompt first.

#include "frontend/command_interpreter.h"

namespace kest {

// Runs until the end of input (printing "quit") or a quit command.
void consoleLoop(KestxEngine& engine, CommandInterpreter& interpreter);

}  // namespace kest
