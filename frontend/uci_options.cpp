/*
 * Finds the option a "setoption" line names and applies its value, either straight to the engine
 * (table size, threads, book, search kind) or to a field of this object that is kept until a
 * search asks for it. The declarations read the same places, so they show what has been set so
 * far. Bad input is answered with an info string and otherwise ignored. The result of set() is no
 * success flag: it is true only when a new book changed the signature keys, and the caller must
 * then set the position up again.
 */
#include "frontend/uci_options.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/uci_reporter.h"
#include "frontend/uci_tokens.h"

namespace kest {
namespace {

// How the empty string is written in UCI option lines.
constexpr std::string_view UCI_EMPTY = "<empty>";

// Gives a view into the same text. Text of nothing but blanks and tabs gives an empty view, which
// set() treats as a missing value.
std::string_view trimmed(std::string_view s) {
  const std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  const std::size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// None means neither word, so that callers can refuse the value instead of taking it for false.
std::optional<bool> checkValue(std::string_view value) {
  if (sameWordIgnoringCase(value, "true")) return true;
  if (sameWordIgnoringCase(value, "false")) return false;
  return std::nullopt;
}

const char* checkText(bool on) { return on ? "true" : "false"; }

// Compares the key table as one flat run of 64 * 16 = 1024 keys, so its dimensions must multiply
// to that number.
bool sameKeys(const HashKeys& a, const HashKeys& b) {
  return a.KEY_BLACK_TO_MOVE == b.KEY_BLACK_TO_MOVE &&
         std::equal(&a.KEY[0][0], &a.KEY[0][0] + 64 * 16, &b.KEY[0][0]);
}

}  // namespace

// A strength in the settings also switches the limit on; without one the default rating stands
// ready but unused.
UciOptions::UciOptions(KestxEngine& engine) : e_(engine) {
  if (const std::optional<int> elo = engine.settings.search.strengthElo) {
    limitStrength_ = true;
    elo_ = *elo;
  }
}

void UciOptions::printDeclarations(std::ostream& out) const {
  // The table's real size may lie outside the range offered, and a spin default must lie between
  // its min and max.
  const std::int64_t mb = std::clamp<std::int64_t>(hashTableMegabytes(e_.table.hashEntries()),
                                                   TranspositionTable::MIN_MEGABYTES, MAX_HASH_MB);
  const std::string& book = e_.book.bookFileName;
  out << "option name Hash type spin default " << mb << " min " << TranspositionTable::MIN_MEGABYTES
      << " max " << MAX_HASH_MB << '\n';
  out << "option name Clear Hash type button\n";
  out << "option name Threads type spin default " << e_.threads.count() << " min " << MIN_THREADS << " max "
      << MAX_THREADS << '\n';
  out << "option name Ponder type check default " << checkText(ponder_) << '\n';
  out << "option name OwnBook type check default " << checkText(ownBook_) << '\n';
  out << "option name BookFile type string default " << (book.empty() ? std::string(UCI_EMPTY) : book)
      << '\n';
  out << "option name Best Book Move type check default " << checkText(e_.book.bestBookMove) << '\n';
  out << "option name MultiPV type spin default " << multiPv_ << " min 1 max " << MAX_MULTI_PV << '\n';
  out << "option name Move Overhead type spin default " << moveOverheadMs_ << " min 0 max "
      << UciTimeManager::MAX_OVERHEAD_MS << '\n';
  out << "option name EvalMode type combo default " << (tuned_ ? "tuned" : "classic")
      << " var classic var tuned\n";
  out << "option name Search type combo default " << searchKindWord(e_.searcher.kind()) << " var "
      << searchKindWord(SearchKind::FullStrength) << " var " << searchKindWord(SearchKind::Classic) << '\n';
  out << "option name UCI_LimitStrength type check default " << checkText(limitStrength_) << '\n';
  out << "option name UCI_Elo type spin default " << elo_ << " min " << MIN_STRENGTH_ELO << " max "
      << MAX_STRENGTH_ELO << '\n';
}

std::optional<std::int64_t> UciOptions::spinValue(std::string_view name, std::string_view value,
                                                  std::int64_t lo, std::int64_t hi, std::ostream& out) {
  const std::optional<std::int64_t> n = wholeNumber(value);
  if (!n) {
    infoString(out, "option " + std::string(name) + " needs a number, not " + std::string(value));
    return std::nullopt;
  }
  // With a range of 1 to 64, a MultiPV of 100 becomes 64 and the interface is told so; a value in
  // range passes without a line.
  const std::int64_t v = std::clamp(*n, lo, hi);
  if (v != *n)
    infoString(out, std::string(name) + " is " + std::to_string(v) + ", the nearest value offered");
  return v;
}

bool UciOptions::set(std::string_view args, std::ostream& out) {
  const std::vector<std::string_view> words = splitWords(args);
  if (words.empty() || words[0] != "name") {
    infoString(out, "setoption needs: name <option> [value <value>]");
    return false;
  }
  // The first "value" ends the name. The words must be views into args, because the value's start
  // is worked out from their addresses: in "name BookFile value my book.bin" the word starts at
  // 14, its 5 letters end at 19, and the rest, trimmed, is "my book.bin".
  const auto valueWord = std::find(words.begin() + 1, words.end(), "value");
  std::string name;
  // Joins the words with single blanks, so extra blanks inside "Clear Hash" do not matter.
  for (auto it = words.begin() + 1; it != valueWord; ++it)
    name += (name.empty() ? "" : " ") + std::string(*it);
  // The value is the rest of the line as it stands: a file name may hold
  // blanks.
  const std::string_view value = valueWord == words.end()
                                     ? std::string_view{}
                                     : trimmed(args.substr(valueWord->data() + 5 - args.data()));
  const bool hasValue = valueWord != words.end() && !value.empty();

  // Returns false so that a branch can answer and leave in one statement; false here says that the
  // keys are unchanged.
  const auto needsValue = [&](std::string_view what) {
    infoString(out, "option " + name + " needs a value: " + std::string(what));
    return false;
  };
  if (sameWordIgnoringCase(name, "Hash")) {
    if (!hasValue) return needsValue("megabytes");
    setHash(value, out);
  } else if (sameWordIgnoringCase(name, "Clear Hash")) {
    e_.table.clear();
  } else if (sameWordIgnoringCase(name, "Threads")) {
    const std::optional<std::int64_t> n = hasValue ? wholeNumber(value) : std::nullopt;
    if (!n) return needsValue("a number of threads");
    const int wanted = static_cast<int>(std::clamp<std::int64_t>(*n, MIN_THREADS, MAX_THREADS));
    // The settings take the count that setCount returns, not the one asked for. Comparing it with
    // the number sent covers both a clamped request and a different count from setCount.
    e_.settings.threads = e_.threads.setCount(wanted);
    if (e_.settings.threads != *n) infoString(out, "Threads is " + std::to_string(e_.settings.threads));
  } else if (sameWordIgnoringCase(name, "Ponder") || sameWordIgnoringCase(name, "OwnBook")) {
    const std::optional<bool> on = hasValue ? checkValue(value) : std::nullopt;
    if (!on) return needsValue("true or false");
    (sameWordIgnoringCase(name, "Ponder") ? ponder_ : ownBook_) = *on;
  } else if (sameWordIgnoringCase(name, "MultiPV")) {
    if (!hasValue) return needsValue("a number of lines");
    if (const auto v = spinValue("MultiPV", value, 1, MAX_MULTI_PV, out)) multiPv_ = static_cast<int>(*v);
  } else if (sameWordIgnoringCase(name, "Move Overhead")) {
    if (!hasValue) return needsValue("milliseconds");
    if (const auto v = spinValue("Move Overhead", value, 0, UciTimeManager::MAX_OVERHEAD_MS, out))
      moveOverheadMs_ = *v;
  } else if (sameWordIgnoringCase(name, "UCI_LimitStrength")) {
    const std::optional<bool> on = hasValue ? checkValue(value) : std::nullopt;
    if (!on) return needsValue("true or false");
    limitStrength_ = *on;
  } else if (sameWordIgnoringCase(name, "UCI_Elo")) {
    if (!hasValue) return needsValue("a rating");
    if (const auto v = spinValue("UCI_Elo", value, MIN_STRENGTH_ELO, MAX_STRENGTH_ELO, out))
      elo_ = static_cast<int>(*v);
  } else if (sameWordIgnoringCase(name, "Best Book Move")) {
    const std::optional<bool> on = hasValue ? checkValue(value) : std::nullopt;
    if (!on) return needsValue("true or false");
    e_.book.bestBookMove = *on;
  } else if (sameWordIgnoringCase(name, "EvalMode")) {
    const bool tuned = sameWordIgnoringCase(value, "tuned");
    // Tested before tuned_ is assigned, so a wrong word leaves the mode alone. A missing value
    // matches neither word and needs no test of its own.
    if (!tuned && !sameWordIgnoringCase(value, "classic")) return needsValue("classic or tuned");
    tuned_ = tuned;
    // The evaluator is given a pointer to a member of this object, which is why the destructor has
    // to reset it.
    e_.evaluator.delegateTo(tuned_ ? &full_ : nullptr);
  } else if (sameWordIgnoringCase(name, "BookFile")) {
    if (!hasValue) return needsValue("a file name or <empty>");
    // The one branch whose result can be true.
    return setBookFile(value, out);
  } else if (sameWordIgnoringCase(name, "Search")) {
    // Compares with the words that printDeclarations offers, so the two cannot drift apart.
    const auto isWord = [&](SearchKind k) {
      return hasValue && sameWordIgnoringCase(value, searchKindWord(k));
    };
    if (isWord(SearchKind::FullStrength))
      e_.chooseSearch(SearchKind::FullStrength);
    else if (isWord(SearchKind::Classic))
      e_.chooseSearch(SearchKind::Classic);
    else
      return needsValue("full or classic");
  } else {
    // The name is empty for a line such as "name value 5".
    infoString(out, name.empty() ? "setoption names no option" : "no option " + name);
  }
  return false;
}

void UciOptions::setHash(std::string_view value, std::ostream& out) {
  const std::optional<std::int64_t> n = wholeNumber(value);
  if (!n) {
    infoString(out, "option Hash needs a number of megabytes, not " + std::string(value));
    return;
  }
  const std::int64_t mb = std::clamp<std::int64_t>(*n, TranspositionTable::MIN_MEGABYTES, MAX_HASH_MB);
  if (mb != *n) infoString(out, "Hash is " + std::to_string(mb) + " MB, the nearest size offered");
  // The records of mb megabytes, as for m=, without the console's limit.
  const std::int64_t entries = mb * (1 << 20) / static_cast<std::int64_t>(sizeof(TTEntry));
  // Kept as the size to fall back on. With records of 16 bytes, 64 MB makes 4194304 entries;
  // asking for the size already in use ends here without a new allocation.
  const std::int64_t before = e_.table.hashEntries();
  if (entries == before) return;
  if (!e_.table.allocate(entries)) {
    infoString(out, tableAllocationError(entries) + "; the table keeps its size");
    if (!e_.table.allocate(before))
      infoString(out, tableAllocationError(before) + "; the table holds one record");
  }
  // Read back from the table, so it is right whether the new size, the old one or a single record
  // was allocated. The cast relies on MAX_HASH_MB: 32767 MB of 16-byte records are 2147418112,
  // just within an int.
  e_.settings.hashEntries = static_cast<int>(e_.table.hashEntries());
}

bool UciOptions::setBookFile(std::string_view value, std::ostream& out) {
  // Copied before the book is opened, since opening is handed the engine's keys and may replace
  // them.
  const HashKeys before = e_.keys;
  e_.book.bookFileName = value == UCI_EMPTY ? std::string() : std::string(value);
  if (e_.book.bookFileName.empty()) {
    e_.book.close();
    return false;
  }
  // What opening the book reports goes to the interface as info strings.
  std::ostringstream report;
  showOpening(report, e_.book.open(e_.keys));
  std::istringstream lines(report.str());
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) infoString(out, line);
  // With the same keys the stored signatures still match their positions, so both tables keep
  // their contents.
  if (sameKeys(before, e_.keys)) return false;
  // Entries stored under the old keys no longer belong to the positions that the new signatures
  // stand for. The board's own signatures are not recomputed here; returning true leaves that to
  // the caller.
  e_.table.clear();
  e_.pawnTable.clear();
  return true;
}

}  // namespace kest
