#pragma once
// Character input with push-back, shared by the console loops, the set-up
// editor, the menus and the search's input polling. Standard input and the
// strings that tests feed in are both read through this interface.

#include <string>
#include <string_view>

namespace kest {

// A source of characters that can be pushed back and polled.
class TextInput {
 public:
  virtual ~TextInput() = default;

  // The next character (0..255), or -1 at the end of input.
  virtual int get() = 0;

  // Puts characters back: the next get() returns the first of them.
  virtual void unget(std::string_view chars) = 0;

  // Whether a character can be read without waiting. Never consumes one:
  // whatever it has to read to find out is kept for get().
  virtual bool waiting() = 0;

  // Whether the input has ended: nothing is held and nothing more can come.
  virtual bool ended() const = 0;

  // Whether a person types it at a terminal (rather than a program or a
  // file sending it).
  virtual bool fromTerminal() const { return false; }
};

// Reads the next blank-delimited word (skipping blanks, tabs, CR and line
// feeds first). False at the end of input with no word read.
bool readWord(TextInput& in, std::string& word);

// Result of reading a number word.
enum class NumberRead { Ok, NotANumber, EndOfInput };

// Reads the next word and takes the decimal integer it starts with
// (optional sign, then digits). A word that does not start with a number is
// consumed and reported as NotANumber. Values are clamped to the int range.
NumberRead readNumber(TextInput& in, int& value);

// Input from a fixed text, for tests and for the settings file.
class StringInput : public TextInput {
 public:
  explicit StringInput(std::string text) : text_(std::move(text)) {}
  int get() override;
  void unget(std::string_view chars) override;
  bool waiting() override { return pos_ < text_.size(); }
  bool ended() const override { return pos_ >= text_.size(); }

 private:
  std::string text_;
  std::size_t pos_ = 0;
};

}  // namespace kest
