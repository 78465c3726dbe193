#pragma once
// The options the engine offers a UCI interface: Hash (megabytes of the
// main table, as "hashsize"), Threads (searching threads), Ponder (the interface may ponder), OwnBook
// (play book moves) and BookFile (the opening book's file). Their "option"
// lines for the handshake, and "setoption".

#include <ostream>
#include <string_view>

#include "frontend/kestx_engine.h"

namespace kest {

class UciOptions {
 public:
  explicit UciOptions(KestxEngine& engine) : e_(engine) {}

  // The "option" lines of the handshake, with the values as they stand.
  void printDeclarations(std::ostream& out) const;

  // Applies the arguments of a "setoption" line ("name <id> value <x>").
  // A line that names no option of this engine, or gives a value the option
  // cannot take, changes nothing and is answered with an "info string"
  // line. True when a new book brought other signature keys: the tables
  // have been cleared, and the position must be set up again so that its
  // signatures are computed with the new keys.
  bool set(std::string_view args, std::ostream& out);

  bool ownBook() const { return ownBook_; }
  bool ponder() const { return ponder_; }

 private:
  void setHash(std::string_view value, std::ostream& out);
  bool setBookFile(std::string_view value, std::ostream& out);

  KestxEngine& e_;
  bool ownBook_ = true;
  bool ponder_ = false;
};

}  // namespace kest
