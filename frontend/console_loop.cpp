/*
 * Reads characters into a line, runs it as a command and repeats until a status other than
 * Continue or the end of input. The mode is tested again each round, since a command can switch
 * it.
 */
#include "frontend/console_loop.h"

#include "frontend/command_buffer.h"

namespace kest {

CommandStatus consoleLoop(KestxEngine& engine, CommandInterpreter& interpreter) {
  CommandBuffer buffer;
  for (;;) {
    if (!engine.xboardMode()) {
      interpreter.showBoard();
      engine.out << (engine.board.sideToMove() == WHITE_SIDE ? "wt> " : "bl> ");
      engine.out.flush();
    }
    for (;;) {
      int c = engine.input.get();
      if (c < 0) {
        engine.out << "quit\n";
        engine.out.flush();
        return CommandStatus::Quit;
      }
      if (c == '\n') break;
      buffer.append(static_cast<char>(c), engine.out);
    }
    // An empty line never reaches the interpreter; at the console it just shows the board again.
    if (!buffer.empty()) {
      const CommandStatus status = interpreter.executeCommand(buffer.text());
      if (status != CommandStatus::Continue) return status;
    }
    buffer.clear();
  }
}

}  // namespace kest
