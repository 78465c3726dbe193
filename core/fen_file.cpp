#include "core/fen_file.h"

#include <fstream>

#include "core/fen.h"
#include "core/file_handle.h"

namespace kest {
namespace {

// A tag value such as "Engine1"] loses its first character and its last
// two; a value too short for that gives an empty name.
std::string nameOfTagValue(const std::string& value) {
  return value.size() >= 3 ? value.substr(1, value.size() - 3) : std::string();
}

}  // namespace

template <Edition E>
Result<> readfen(std::ostream& out, Board& board, const std::string& fileName, int n, FenNames& names) {
  if (n == 0) n = 1;
  // Only a regular file is read: a pipe would hold the console until a
  // writer came, and a device such as /dev/zero never ends.
  std::ifstream file;
  if (openRegularFileForReading(fileName, "r")) file.open(fileName);
  if (!file.is_open()) return failure("Kest> error opening file: " + fileName);

  int count = 0;
  bool found = false;
  std::string word, placement, side, castling, enPassant;
  while (!found && file >> word) {
    if (word == "[White") {
      if (file >> word) names.white = nameOfTagValue(word);
    } else if (word == "[Black") {
      if (file >> word) names.black = nameOfTagValue(word);
    } else if (word == "[FEN" && ++count == n) {
      // Missing fields stay empty. The two move counters that follow are
      // not needed, and reading stops here.
      file >> placement >> side >> castling >> enPassant;
      found = true;
    }
  }

  if (!found)
    return failure("Kest> only " + std::to_string(count) + " fens present in " + fileName + ", fen #" +
                   std::to_string(n) + " not found");

  out << "Kest> fen #" << count << " in " << fileName << ":\n\n " << placement << '\n'
      << " [White: " << names.white << '\n'
      << " [Black: " << names.black << '\n';
  if constexpr (E == Edition::Kest) {
    out << (side == "w" ? " WHITE to move next\n\n" : " BLACK to move next\n\n");
  } else {
    out << (side == "w" ? " wt to move next\n\n" : " bl to move next\n\n");
  }

  out << std::flush;
  return setupFEN<E>(board, placement, side, castling, enPassant);
}

template Result<> readfen<Edition::Kestx>(std::ostream&, Board&, const std::string&, int, FenNames&);
template Result<> readfen<Edition::Kest>(std::ostream&, Board&, const std::string&, int, FenNames&);

}  // namespace kest
