/*
 * Collects characters from the engine's input until a newline, has the interpreter execute the
 * text, and repeats until a command returns something other than Continue. The end of the input
 * leaves from inside the reading loop. A held start-up screen is released before the first command
 * runs, whether by timeout, by a line or by the end of the input.
 */
#include "frontend/console_loop.h"

#include <thread>

#include "frontend/command_buffer.h"

namespace kest {
namespace {

// Waits up to `wait` for a character or the end of the input; true when
// either came.
bool inputArrives(TextInput& input, std::chrono::milliseconds wait) {
  const auto until = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (input.waiting() || input.ended()) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

CommandStatus consoleLoop(KestxEngine& engine, CommandInterpreter& interpreter, HeldOutput* startupScreen) {
  const auto held = [&] { return startupScreen != nullptr && startupScreen->holding(); };
  if (held() && !inputArrives(engine.input, FIRST_LINE_WAIT)) startupScreen->release(HeldForm::AsPrinted);
  CommandBuffer buffer;
  for (;;) {
    if (!engine.xboardMode()) {
      // While the screen is held, this first board and prompt are held with it.
      interpreter.showBoard();
      engine.out << (engine.board.sideToMove() == WHITE_SIDE ? "wt> " : "bl> ");
      engine.out.flush();
    }
    for (;;) {
      int c = engine.input.get();
      // Characters read since the last newline are dropped here, so an unfinished last line is not
      // executed.
      if (c < 0) {
        if (held()) startupScreen->release(HeldForm::AsPrinted);
        engine.out << "quit\n";
        engine.out.flush();
        return CommandStatus::Quit;
      }
      if (c == '\n') break;
      buffer.append(static_cast<char>(c), engine.out);
    }
    if (held()) startupScreen->release(heldFormFor(buffer.text()));
    if (!buffer.empty()) {
      const CommandStatus status = interpreter.executeCommand(buffer.text());
      if (status != CommandStatus::Continue) return status;
    }
    buffer.clear();
  }
}

}  // namespace kest
