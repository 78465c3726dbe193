#include "core/fen_file.h"

#include <fstream>

#include "core/fen.h"

namespace kest {
namespace {

// A tag value such as "Engine1"] loses its first character and its last
// two; a value too short for that gives an empty name.
std::string nameOfTagValue(const std::string& value) {
  return value.size() >= 3 ? value.substr(1, value.size() - 3) : std::string();
}

}  // namespace

template <Edition E>
bool readfen(std::ostream& out, Board& board, const std::string& fileName, int n, FenNames& names) {
  if (n == 0) n = 1;
  std::ifstream file(fileName);
  if (!file) {
    out << "Kest> error opening file: " << fileName << '\n' << std::flush;
    return false;
  }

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

  if (!found) {
    out << "Kest> only " << count << " fens present in " << fileName << ", fen #" << n << " not found\n"
        << std::flush;
    return false;
  }

  out << "Kest> fen #" << count << " in " << fileName << ":\n\n " << placement << '\n'
      << " [White: " << names.white << '\n'
      << " [Black: " << names.black << '\n';
  if constexpr (E == Edition::Kest) {
    out << (side == "w" ? " WHITE to move next\n\n" : " BLACK to move next\n\n");
  } else {
    out << (side == "w" ? " wt to move next\n\n" : " bl to move next\n\n");
  }

  if (std::optional<std::string> problem = setupFEN<E>(board, placement, side, castling, enPassant)) {
    out << *problem << '\n' << std::flush;
    return false;
  }
  out << std::flush;
  return true;
}

template bool readfen<Edition::Kestx>(std::ostream&, Board&, const std::string&, int, FenNames&);
template bool readfen<Edition::Kest>(std::ostream&, Board&, const std::string&, int, FenNames&);

}  // namespace kest
