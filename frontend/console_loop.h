#pragma once
// The prompt loop of the full program: collect a line in the command
// buffer, hand it to the interpreter; outside xboard mode show the board
// and the prompt first.

#include <chrono>

#include "core/command_status.h"
#include "frontend/command_interpreter.h"
#include "frontend/held_output.h"

namespace kest {

// How long the loop waits for a first line while it holds the start-up
// screen. An interface sends its first line as it starts the program, well
// before the start-up is over; a script that waits for the prompt before it
// writes anything gets the screen as printed after this pause.
inline constexpr std::chrono::milliseconds FIRST_LINE_WAIT{1000};

// Runs until the end of input (printing "quit", and then Quit) or a command
// that ends the program; returns what that command returned. With a held
// start-up screen, the first line of input (or its end) decides in which
// form the screen goes out, before the line is carried out.
CommandStatus consoleLoop(KestxEngine& engine, CommandInterpreter& interpreter,
                          HeldOutput* startupScreen = nullptr);

}  // namespace kest
