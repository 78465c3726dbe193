/*
 * Replays the games of a PGN file on a board and either hands the moves that pass the filters to a
 * recorder or lists the games. PgnSource supplies the characters with one of push-back, and
 * readGame takes the tags and then the moves, in that order because the result found in the tags
 * decides what record() does with a move. The "[" that ends a game is pushed back, so the next
 * call finds its first tag whole. recordGames and checkGames share this path and set source_,
 * recorder_, out_ and how_.check first, since the private methods depend on them.
 */
#include "book/pgn_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "book/pgn_move_matcher.h"
#include "book/polyglot_key.h"
#include "core/make_move.h"
#include "core/move_generator.h"
#include "notation/move_text.h"

namespace kest {
namespace {

constexpr Edition KX = Edition::Kestx;
constexpr std::size_t MAX_TEXT = 254;  // longest tag text or move token kept
constexpr std::size_t BLOCK = 1 << 16;
constexpr int END = PgnSource::END;

bool isDigit(int c) { return c >= '0' && c <= '9'; }
bool isLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Searches for the result anywhere after the name, in a fixed order, so the first pattern found
// wins. "1/2-1/2" contains neither "1-0" nor "0-1", so a draw is not taken for a win.
GameOutcome outcomeOfTag(const std::string& tag) {
  if (tag.compare(0, 6, "Result") != 0) return GameOutcome::None;
  const std::string rest = tag.substr(6);
  if (rest.find("1-0") != std::string::npos) return GameOutcome::WhiteWins;
  if (rest.find("1/2-1/2") != std::string::npos) return GameOutcome::Draw;
  if (rest.find("0-1") != std::string::npos) return GameOutcome::BlackWins;
  if (rest.find('*') != std::string::npos) return GameOutcome::Unfinished;
  return GameOutcome::None;
}

// The winner a Result tag names for a polyglot book: its value in quotes
// must be "1-0" or "0-1" exactly. None for a tag of another name.
std::optional<int> polyglotWinnerOfTag(const std::string& tag) {
  if (tag.compare(0, 6, "Result") != 0) return std::nullopt;
  const std::size_t open = tag.find_first_not_of(" \t", 6);
  // Position 6 directly follows "Result": a character there that is neither blank nor quote
  // continues the name. Returning nullopt leaves the winner of an earlier tag standing, while
  // NO_SIDE below replaces it.
  if (open == 6 && tag[6] != '"') return std::nullopt;  // a longer name
  if (open == std::string::npos || tag[open] != '"') return NO_SIDE;
  const std::size_t close = tag.find('"', open + 1);
  // Without a closing quote the count is npos, and substr takes the rest of the tag.
  const std::string value = tag.substr(open + 1, close == std::string::npos ? close : close - open - 1);
  return value == "1-0" ? WHITE_SIDE : value == "0-1" ? BLACK_SIDE : NO_SIDE;
}

const char* outcomeText(GameOutcome o) {
  switch (o) {
    case GameOutcome::WhiteWins:
      return "white wins";
    case GameOutcome::Draw:
      return "draw";
    case GameOutcome::BlackWins:
      return "black wins";
    case GameOutcome::Unfinished:
      return "unfinished game";
    case GameOutcome::None:
      break;
  }
  return "no result found";
}

}  // namespace

std::string visibleText(std::string_view text) {
  std::string shown;
  for (const char ch : text) {
    // Made unsigned so that bytes from 0x80 up compare as large values and pass unchanged, where
    // char is signed as well. An escape byte 0x1B becomes \x1b: 1 from the high four bits, b from
    // the low four.
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c != 0x7F) {
      shown.push_back(ch);
      continue;
    }
    constexpr const char* HEX = "0123456789abcdef";
    shown += "\\x";
    shown.push_back(HEX[c >> 4]);
    shown.push_back(HEX[c & 15]);
  }
  return shown;
}

bool moveTypeRecords(int moveType, GameOutcome outcome, bool whiteToMove) {
  if (moveType == ALL_MOVES) return true;
  // Type 2 takes both sides' moves from a draw; a decided game falls through to the last test,
  // which takes the winner's moves alone. Unfinished games and those without a result count under
  // ALL_MOVES only.
  if (moveType == 2 && outcome == GameOutcome::Draw) return true;
  if (moveType != 1 && moveType != 2) return false;
  return (outcome == GameOutcome::WhiteWins && whiteToMove) ||
         (outcome == GameOutcome::BlackWins && !whiteToMove);
}

PgnSource::PgnSource(int fd, std::int64_t start, const std::atomic<bool>* cancel)
    : fd_(fd), cancel_(cancel), buffer_(BLOCK), blockStart_(start) {}

// Moves on by the bytes really read, not by the buffer size, so a short read leaves no gap: 1000
// bytes read at offset 0 make the next block start at 1000. Once ended_ is set, each further call
// returns false, so END can be asked for repeatedly.
bool PgnSource::refill() {
  if (ended_) return false;
  blockStart_ += static_cast<std::int64_t>(end_);
  pos_ = end_ = 0;
  if (cancel_ && cancel_->load(std::memory_order_relaxed)) {
    ended_ = true;
    return false;
  }
  for (;;) {
    // pread takes its own offset and leaves the descriptor's position alone, so several sources
    // can read through one descriptor.
    const ssize_t n = ::pread(fd_, buffer_.data(), buffer_.size(), static_cast<off_t>(blockStart_));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A file that cannot be read any further ends here, as it does at
      // its end.
      ended_ = true;
      return false;
    }
    end_ = static_cast<std::size_t>(n);
    return true;
  }
}

PgnReader::PgnReader(const HashKeys& keys, const BoardOrientation& orientation, const PgnReading& how)
    : board_(keys), orientation_(orientation), how_(how), list_(makeMoveList()) {
  resetBoard();
}

void PgnReader::resetBoard() { startFromInitialPosition(board_); }

std::int64_t PgnReader::recordGames(PgnSource& source, std::int64_t end, PgnRecorder& to) {
  source_ = &source;
  recorder_ = &to;
  out_ = &to.report();
  how_.check = false;
  for (;;) {
    const std::int64_t at = source.position();
    // `end` bounds where a game may begin, not where it stops, so the last game is read whole even
    // past it. atEnd() takes a character and pushes it back; position() allows for that, so `at`
    // stays right.
    if (at >= end || to.stopped() || source.atEnd()) break;
    to.gameBegins(at);
    readGame();
  }
  resetBoard();
  return source.position();
}

PgnReadResult PgnReader::checkGames(PgnSource& source, TextInput& input, std::ostream& out) {
  source_ = &source;
  // With no recorder, readMoves replays the moves without recording them.
  recorder_ = nullptr;
  input_ = &input;
  out_ = &out;
  how_.check = true;
  PgnReadResult result = PgnReadResult::Finished;
  while (!source.atEnd()) {
    if (readGame() == GameEnd::InputEnded) {
      result = PgnReadResult::InputEnded;
      break;
    }
  }
  resetBoard();
  return result;
}

PgnReader::GameEnd PgnReader::readGame() {
  resetBoard();
  ++gamesFound_;
  if (how_.check) {
    *out_ << "Game #" << gamesFound_ << '\n';
    out_->flush();
  }
  readTags();
  if (how_.check) *out_ << outcomeText(outcome_) << "\n\n";
  return readMoves();
}

// Blanks and line ends are skipped; each "[...]" is a tag; anything else
// starts the moves.
void PgnReader::readTags() {
  // Cleared for each game, so that one without a Result tag does not inherit the result of the
  // game before.
  outcome_ = GameOutcome::None;
  polyglotWinner_ = NO_SIDE;
  for (;;) {
    const int c = source_->get();
    if (c == ' ' || c == '\n' || c == '\r') continue;
    if (c != '[') {
      source_->unget(c);
      return;
    }
    std::string tag;
    // Characters beyond MAX_TEXT are still consumed, so reading goes on after the "]" and not in
    // the middle of a long tag.
    for (int t = source_->get(); t != END && t != ']'; t = source_->get())
      if (tag.size() < MAX_TEXT) tag.push_back(static_cast<char>(t));
    // A tag without a known result leaves the outcome as it was; among several that have one, the
    // last counts.
    if (const GameOutcome o = outcomeOfTag(tag); o != GameOutcome::None) outcome_ = o;
    if (const std::optional<int> w = polyglotWinnerOfTag(tag)) polyglotWinner_ = *w;
    if (how_.check) *out_ << visibleText(tag) << '\n';
  }
}

PgnReader::GameEnd PgnReader::readMoves() {
  std::int64_t nesting = 0, brackets = 0;  // kept for the whole game
  int ply = 0;
  for (;;) {
    const int c = source_->get();
    if (c == END) return GameEnd::Read;
    if (c == ' ' || c == '\n') continue;
    // Braces and parentheses share one counter, and square brackets inside have their own; the
    // skipping stops when neither is above zero. In "{[x]}" brackets goes 1, 0 and then nesting 0.
    // A comment that is never closed runs to the end of the file, where the next get() returns END
    // again.
    if (c == '{' || c == '(') {
      ++nesting;
      for (int s; (nesting > 0 || brackets > 0) && (s = source_->get()) != END;) {
        if (s == '{' || s == '(')
          ++nesting;
        else if (s == '}' || s == ')')
          --nesting;
        else if (s == '[')
          ++brackets;
        else if (s == ']')
          --brackets;
      }
      continue;
    }
    // A tag outside a comment starts the next game, even if this one had no result.
    if (c == '[') {
      source_->unget(c);
      return GameEnd::Read;
    }
    if (c == '*') {
      skipToNextGame();
      return GameEnd::Read;
    }
    if (isDigit(c)) {
      // The second character tells numbers from results: "12." is skipped through its point, "1."
      // ends at once, and "1-0", "0-1" or "1/2-1/2" has neither digit nor point there.
      const int d = source_->get();
      if (isDigit(d)) {
        for (int s = source_->get(); s != END && s != '.'; s = source_->get()) {
        }
        continue;
      }
      if (d == '.') continue;
      // A result or some other number: the game ends here.
      source_->unget(d);
      // The character was given back first because it may itself be the "[" at which the skipping
      // must stop.
      skipToNextGame();
      return GameEnd::Read;
    }
    if (isLetter(c)) {
      const std::string token = readToken(c);
      // The index found refers to list_, and unmatched() prints both list_ and the board, so the
      // two must belong to the same position until makeMove.
      generateMoves<KX>(board_, board_.sideToMove(), allTargets(board_, board_.sideToMove()), list_);
      const std::optional<std::size_t> found = matchPgnToken(board_, list_, token);
      if (!found) return unmatched(token);
      const Move m = list_[*found];
      // Recorded before the move is made, because record() takes the key and the side to move from
      // the board. ply counts the moves of both sides: a depth of 10 records five each. Later
      // moves are still replayed and matched.
      if (recorder_ && ply < how_.depth) record(m);
      makeMove<KX>(board_, m);
      ++ply;
    }
    // Points, check marks, annotation signs, dollar signs, carriage
    // returns and any other character: skipped.
  }
}

void PgnReader::record(Move m) {
  const int side = board_.sideToMove();
  if (!how_.polyglot) {
    // The winner's side matters here, so the colour to move is passed along with the outcome.
    if (moveTypeRecords(how_.moveType, outcome_, side == WHITE_SIDE))
      recorder_->record(board_.signature(), m.uInt & 0xFFFFFF);
    return;
  }
  if (how_.side != NO_SIDE && how_.side != side) return;
  // The gain is seen from the side to move: after "0-1" a black move gets 2, which polyglotRecord
  // stores as 0x20000 above the move, and a white move gets 0.
  const std::uint32_t gain = polyglotWinner_ == NO_SIDE ? POLYGLOT_DRAW
                             : polyglotWinner_ == side  ? POLYGLOT_WIN
                                                        : POLYGLOT_LOSS;
  recorder_->record(polyglotKey(board_), polyglotRecord(polyglotMove(m), gain));
}

// The letter and what follows it up to a blank or a line end; a longer
// token is cut, and the rest of it is read past.
std::string PgnReader::readToken(int first) {
  std::string token(1, static_cast<char>(first));
  for (int t = source_->get(); t != END && t != ' ' && t != '\n'; t = source_->get())
    if (token.size() < MAX_TEXT) token.push_back(static_cast<char>(t));
  return token;
}

// Up to the next "[" (kept for the next game) or the end of the file.
void PgnReader::skipToNextGame() {
  int c;
  while ((c = source_->get()) != END && c != '[') {
  }
  // Giving back END does nothing, so the source stays at its end.
  source_->unget(c);
}

// The diagnostic block; in check mode the reader waits for a key. The rest
// of the game is passed over.
PgnReader::GameEnd PgnReader::unmatched(const std::string& token) {
  std::ostream& out = *out_;
  out << "No matching move found: " << visibleText(token) << '\n';
  displayBoard(out, board_, orientation_);
  printMoveList<KX>(out, list_, MoveListLayout::OneLine);
  for (std::size_t i = 0; i < list_.size(); ++i)
    out << "  kest's move = " << moveToSan<KX>(board_, list_, i, false) << '\n';
  if (how_.check) {
    out << "enter n to continue..." << std::flush;
    int key;
    // Blanks and line ends are passed over, so the line end left from an earlier answer does not
    // count as a key. Any other character continues; the end of the input stops the whole check.
    do key = input_->get();
    while (key == ' ' || key == '\t' || key == '\n' || key == '\r');
    if (key == END) return GameEnd::InputEnded;
  }
  skipToNextGame();
  out << "\n\n";
  return GameEnd::Read;
}

PgnReadResult readPgnGames(BookContext& c, std::FILE* pgn, const PgnReading& how, PgnRecorder* records) {
  const off_t start = ftello(pgn);
  PgnSource source(fileno(pgn), start > 0 ? start : 0);
  // Must outlive the reader, which keeps a reference to the orientation it is given.
  const BoardOrientation normal;
  PgnReader reader(c.keys, c.orientation ? *c.orientation : normal, how);
  PgnReadResult result = PgnReadResult::Finished;
  if (how.check)
    result = reader.checkGames(source, c.input, c.out);
  else if (records)
    reader.recordGames(source, INT64_MAX, *records);
  startFromInitialPosition(c.board);
  return result;
}

}  // namespace kest
