#include "book/book_builder.h"

#include "book/checked_file.h"
#include "book/game_records.h"
#include "book/pgn_reader.h"
#include "core/file_handle.h"
#include "core/hash_keys.h"
#include "search/stopwatch.h"

namespace kest {
namespace {

constexpr const char* MAKEBOOK_USAGE =
    "usage: kestx makebook FILE.pgn [depth (1 or more, 999 = whole games) [type 1-3]]";

// A whole word that is a decimal number.
bool wholeNumber(const std::string& word, int& value) {
  std::size_t i = word[0] == '-' || word[0] == '+' ? 1 : 0;
  if (i >= word.size() || word.size() - i > 9) return false;
  for (std::size_t j = i; j < word.size(); ++j)
    if (word[j] < '0' || word[j] > '9') return false;
  value = std::stoi(word);
  return true;
}

}  // namespace

bool buildBook(BookContext& c, std::FILE* pgn, const std::string& pgnName, int depth, int moveType) {
  std::ostream& out = c.out;
  GameRecordList records;
  const PgnReadResult read = readPgnGames(c, pgn, PgnReading{false, depth, moveType}, records);
  const bool recorded = !records.empty();
  records.clear();
  if (read != PgnReadResult::Finished) return false;
  if (!recorded) {
    out << "Kest> no moves recorded from " << pgnName << ": the book is left as it was\n";
    out.flush();
    return false;
  }
  OpeningPositions positions;
  if (!readGameRecords(positions, out)) return false;
  out << "writing new book file ... " << std::flush;
  const bool written = c.book.writeBook(out, positions, c.keys);
  positions.clear();
  if (written) out << "done\n";
  out.flush();
  return written;
}

int runMakeBook(BookContext& c, const std::vector<std::string>& args,
                const std::function<void()>& readSettings) {
  std::ostream& out = c.out;
  int depth = WHOLE_GAME_DEPTH, moveType = ALL_MOVES;
  if (args.empty() || args.size() > 3 || args[0].empty() ||
      (args.size() > 1 && (!wholeNumber(args[1], depth) || depth < 1)) ||
      (args.size() > 2 && (!wholeNumber(args[2], moveType) || moveType < 1 || moveType > 3))) {
    out << MAKEBOOK_USAGE << '\n';
    return 1;
  }
  FileHandle pgn = openRegularFileForReading(args[0], "rb");
  if (!pgn) {
    out << "error opening file: " << args[0] << '\n';
    return 1;
  }
  readSettings();
  // The keys in use: those of the book there is, or else the generated ones.
  generateKeys(c.keys, c.random);
  c.book.openForReading(out, c.keys);
  Stopwatch watch;
  if (!buildBook(c, pgn.get(), args[0], depth, moveType)) return 1;
  if (!c.book.openForReading(out, c.keys)) return 1;
  out << "time required to create book: " << watch.elapsedMs() / 1000 << " s\n";
  printBookStatistics(c.book, out);
  return 0;
}

}  // namespace kest
