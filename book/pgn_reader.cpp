#include "book/pgn_reader.h"

#include <cstdint>
#include <string>
#include <vector>

#include "book/pgn_move_matcher.h"
#include "core/display.h"
#include "core/make_move.h"
#include "core/move_generator.h"
#include "notation/move_text.h"

namespace kest {
namespace {

constexpr Edition KX = Edition::Kestx;
constexpr std::size_t MAX_TEXT = 254;  // longest tag text or move token kept
constexpr int GAMES_PER_FLUSH = 10000;
constexpr int END = -1;

bool isDigit(int c) { return c >= '0' && c <= '9'; }
bool isLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The characters of the file, read in large blocks, with one character of
// push-back.
class PgnSource {
 public:
  explicit PgnSource(std::FILE* f) : file_(f), buffer_(1 << 16) {}

  int get() {
    if (pushed_ != NONE) {
      const int c = pushed_;
      pushed_ = NONE;
      return c;
    }
    if (pos_ == end_ && !refill()) return END;
    return buffer_[pos_++];
  }

  void unget(int c) {
    if (c != END) pushed_ = c;
  }

  bool atEnd() {
    const int c = get();
    unget(c);
    return c == END;
  }

 private:
  static constexpr int NONE = -2;

  bool refill() {
    pos_ = 0;
    end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    return end_ > 0;
  }

  std::FILE* file_;
  std::vector<unsigned char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  int pushed_ = NONE;
};

GameOutcome outcomeOfTag(const std::string& tag) {
  if (tag.compare(0, 6, "Result") != 0) return GameOutcome::None;
  const std::string rest = tag.substr(6);
  if (rest.find("1-0") != std::string::npos) return GameOutcome::WhiteWins;
  if (rest.find("1/2-1/2") != std::string::npos) return GameOutcome::Draw;
  if (rest.find("0-1") != std::string::npos) return GameOutcome::BlackWins;
  if (rest.find('*') != std::string::npos) return GameOutcome::Unfinished;
  return GameOutcome::None;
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

// One pass over a PGN file.
class PgnReader {
 public:
  PgnReader(BookContext& c, std::FILE* pgn, const PgnReading& how, GameRecordList& records)
      : c_(c),
        board_(c.board),
        out_(c.out),
        source_(pgn),
        how_(how),
        records_(records),
        list_(makeMoveList()) {}

  PgnReadResult run() {
    while (!source_.atEnd()) {
      const PgnReadResult r = readGame();
      if (r != PgnReadResult::Finished) {
        resetBoard();
        return r;
      }
    }
    resetBoard();
    if (!how_.check && !flushGameRecords(records_, out_)) return PgnReadResult::Failed;
    return PgnReadResult::Finished;
  }

 private:
  void resetBoard() { startFromInitialPosition(board_); }

  PgnReadResult readGame() {
    resetBoard();
    ++gamesFound_;
    if (how_.check) {
      out_ << "Game #" << gamesFound_ << '\n';
    } else {
      if (gamesFound_ % GAMES_PER_FLUSH == 0) {
        out_ << "\ngamesFound=" << gamesFound_ << '\n';
        if (!flushGameRecords(records_, out_)) return PgnReadResult::Failed;
      }
      out_ << '.';
    }
    out_.flush();
    readTags();
    if (how_.check) out_ << outcomeText(outcome_) << "\n\n";
    return readMoves();
  }

  // Blanks and line ends are skipped; each "[...]" is a tag; anything else
  // starts the moves.
  void readTags() {
    outcome_ = GameOutcome::None;
    for (;;) {
      const int c = source_.get();
      if (c == ' ' || c == '\n' || c == '\r') continue;
      if (c != '[') {
        source_.unget(c);
        return;
      }
      std::string tag;
      for (int t = source_.get(); t != END && t != ']'; t = source_.get())
        if (tag.size() < MAX_TEXT) tag.push_back(static_cast<char>(t));
      if (const GameOutcome o = outcomeOfTag(tag); o != GameOutcome::None) outcome_ = o;
      if (how_.check) out_ << tag << '\n';
    }
  }

  PgnReadResult readMoves() {
    std::int64_t nesting = 0, brackets = 0;  // kept for the whole game
    int ply = 0;
    for (;;) {
      const int c = source_.get();
      if (c == END) return PgnReadResult::Finished;
      if (c == ' ' || c == '\n') continue;
      if (c == '{' || c == '(') {
        ++nesting;
        for (int s; (nesting > 0 || brackets > 0) && (s = source_.get()) != END;) {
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
      if (c == '[') {
        source_.unget(c);
        return PgnReadResult::Finished;
      }
      if (c == '*') {
        skipToNextGame();
        return PgnReadResult::Finished;
      }
      if (isDigit(c)) {
        const int d = source_.get();
        if (isDigit(d)) {
          for (int s = source_.get(); s != END && s != '.'; s = source_.get()) {
          }
          continue;
        }
        if (d == '.') continue;
        // A result or some other number: the game ends here.
        source_.unget(d);
        skipToNextGame();
        return PgnReadResult::Finished;
      }
      if (isLetter(c)) {
        const std::string token = readToken(c);
        generateMoves<KX>(board_, board_.sideToMove(), allTargets(board_, board_.sideToMove()), list_);
        const std::optional<std::size_t> found = matchPgnToken(board_, list_, token);
        if (!found) return unmatched(token);
        const Move m = list_[*found];
        if (!how_.check && ply < how_.depth &&
            moveTypeRecords(how_.moveType, outcome_, board_.sideToMove() == WHITE_SIDE) &&
            !records_.push_back(GameMoveRecord::of(board_.signature(), m.uInt))) {
          out_ << "Kest> not enough memory for the moves of the games\n";
          return PgnReadResult::Failed;
        }
        makeMove<KX>(board_, m);
        ++ply;
      }
      // Points, check marks, annotation signs, dollar signs, carriage
      // returns and any other character: skipped.
    }
  }

  // The letter and what follows it up to a blank or a line end; a longer
  // token is cut, and the rest of it is read past.
  std::string readToken(int first) {
    std::string token(1, static_cast<char>(first));
    for (int t = source_.get(); t != END && t != ' ' && t != '\n'; t = source_.get())
      if (token.size() < MAX_TEXT) token.push_back(static_cast<char>(t));
    return token;
  }

  // Up to the next "[" (kept for the next game) or the end of the file.
  void skipToNextGame() {
    int c;
    while ((c = source_.get()) != END && c != '[') {
    }
    source_.unget(c);
  }

  // The diagnostic block; in check mode the reader waits for a key. The
  // rest of the game is passed over.
  PgnReadResult unmatched(const std::string& token) {
    out_ << "No matching move found: " << token << '\n';
    displayBoard(out_, board_, c_.orientation ? *c_.orientation : BoardOrientation{});
    printMoveList<KX>(out_, list_, MoveListLayout::OneLine);
    for (std::size_t i = 0; i < list_.size(); ++i)
      out_ << "  kest's move = " << moveToSan<KX>(board_, list_, i, false) << '\n';
    if (how_.check) {
      out_ << "enter n to continue..." << std::flush;
      int key;
      do key = c_.input.get();
      while (key == ' ' || key == '\t' || key == '\n' || key == '\r');
      if (key == END) return PgnReadResult::InputEnded;
    }
    skipToNextGame();
    out_ << "\n\n";
    out_.flush();
    return PgnReadResult::Finished;
  }

  BookContext& c_;
  Board& board_;
  std::ostream& out_;
  PgnSource source_;
  const PgnReading& how_;
  GameRecordList& records_;
  MoveList list_;
  int gamesFound_ = 0;
  GameOutcome outcome_ = GameOutcome::None;
};

}  // namespace

bool moveTypeRecords(int moveType, GameOutcome outcome, bool whiteToMove) {
  if (moveType == ALL_MOVES) return true;
  if (moveType == 2 && outcome == GameOutcome::Draw) return true;
  if (moveType != 1 && moveType != 2) return false;
  return (outcome == GameOutcome::WhiteWins && whiteToMove) ||
         (outcome == GameOutcome::BlackWins && !whiteToMove);
}

PgnReadResult readPgnGames(BookContext& context, std::FILE* pgn, const PgnReading& how,
                           GameRecordList& records) {
  return PgnReader(context, pgn, how, records).run();
}

}  // namespace kest
