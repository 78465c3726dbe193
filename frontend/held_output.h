#pragma once
// The start-up screen of the full program, held back while nobody has said
// who reads it. A person at a terminal sees it at once. A program on a pipe
// sends its first line first: "xboard" and "uci" are interfaces, which
// would take the screen's lines for protocol (xboard shows every line that
// begins with "warning" or "Error" in an error dialog), so the held lines
// go to them as comments; any other first line gets the screen as printed.
// Nothing is reordered: what the program printed before the first line was
// read goes out before anything the line prints.

#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace kest {

// The forms in which held lines can go out.
enum class HeldForm {
  AsPrinted,
  // "# " before each line. A line holding "not found" is left out: xboard
  // ends an engine that prints it anywhere, in a comment too, before the
  // engine has announced its features.
  XboardComments,
  // "info string " before each line.
  UciInfoStrings,
};

// The form for the first line of input: what the interpreter does with it
// decides who reads the held lines.
HeldForm heldFormFor(std::string_view firstLine);

// `text` in `form`. In the comment forms an empty line says nothing and is
// left out, and an unfinished last line stays unfinished (its rest is
// printed by whatever comes next, like the line end that UCI mode puts
// after the prompt).
std::string inHeldForm(std::string_view text, HeldForm form);

// Holds everything written to a stream until release().
class HeldOutput : public std::streambuf {
 public:
  // From now on, with `hold`, what is written to `stream` is held; without
  // it nothing changes.
  HeldOutput(std::ostream& stream, bool hold);
  // Lets go of what is held as printed.
  ~HeldOutput() override;
  HeldOutput(const HeldOutput&) = delete;
  HeldOutput& operator=(const HeldOutput&) = delete;

  bool holding() const { return holding_; }

  // Writes what is held in `form`, then gives the stream its own buffer
  // back: everything after goes straight out.
  void release(HeldForm form);

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  // A flush while holding sends nothing.
  int sync() override { return 0; }

 private:
  std::ostream& stream_;
  std::streambuf* target_;
  std::string held_;
  bool holding_;
};

}  // namespace kest
