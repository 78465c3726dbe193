#include "frontend/uci_protocol.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "book/book_lookup.h"
#include "core/attack_test.h"
#include "core/legality.h"
#include "core/make_move.h"
#include "frontend/startup.h"
#include "frontend/uci_go.h"
#include "frontend/uci_position.h"
#include "frontend/uci_tokens.h"
#include "notation/move_text.h"

namespace kest {
namespace {

constexpr Edition KX = Edition::Kestx;
constexpr const char* AUTHOR = "the Kest developers";

}  // namespace

// The commands of the interface; "debug", "register", and "stop" and
// "ponderhit" with no search running, do nothing.
struct UciProtocol::Commands {
  static constexpr Row ROWS[] = {
      {"uci", &UciProtocol::uci},           {"debug", &UciProtocol::nothing},
      {"isready", &UciProtocol::isready},   {"setoption", &UciProtocol::setoption},
      {"register", &UciProtocol::nothing},  {"ucinewgame", &UciProtocol::ucinewgame},
      {"position", &UciProtocol::position}, {"go", &UciProtocol::go},
      {"stop", &UciProtocol::nothing},      {"ponderhit", &UciProtocol::nothing},
      {"quit", &UciProtocol::quit},
  };
};

UciProtocol::UciProtocol(KestxEngine& engine)
    : e_(engine),
      searchBefore_(engine.searcher.kind()),
      reader_(engine.input),
      reporter_(engine.out, engine.board, engine.table),
      control_(reader_, engine.out, engine.searcher),
      options_(engine) {
  // The program's search reports and stops as UCI has it, and starts
  // without the killers and history of searches before the mode. Under UCI
  // the full-strength search plays unless the Search option says otherwise.
  e_.searcher.setReporter(reporter_);
  e_.searcher.setControl(control_);
  e_.searcher.newGame();
  e_.chooseSearch(SearchKind::FullStrength);
}

UciProtocol::~UciProtocol() {
  e_.searcher.setReporter(e_.analysisLines);
  e_.searcher.resetControl();
  e_.chooseSearch(searchBefore_);
}

void UciProtocol::run() {
  uci({});
  while (!quit_) {
    std::optional<UciLine> line;
    std::deque<std::string>& held = control_.heldLines();
    // Held lines came before whatever the reader still has, so they go first: a position and a go
    // sent during a search run in that order after its bestmove.
    if (!held.empty()) {
      line = UciLine{std::move(held.front())};
      held.pop_front();
    } else {
      line = reader_.readLine();
    }
    if (!line) return;
    execute(*line);
  }
}

void UciProtocol::execute(const UciLine& line) {
  if (line.tooLong) {
    infoString(e_.out, TOO_LONG_NOTE);
    return;
  }
  const std::vector<std::string_view> words = splitWords(line.text);
  const std::size_t at = uciCommandStart(words);
  if (at == words.size()) return;
  const std::string_view text = line.text;
  // The words must be views into line.text, as the pointer difference gives the offset: in " go
  // depth 5" it is 1 + 2 = 3, and args is " depth 5".
  const std::string_view args = text.substr(words[at].data() + words[at].size() - text.data());
  for (const Row& row : Commands::ROWS) {
    if (row.word != words[at]) continue;
    (this->*row.handler)(args);
    break;
  }
  e_.out.flush();
}

void UciProtocol::uci(std::string_view) {
  e_.out << "id name " << PROGRAM_NAME << '\n';
  e_.out << "id author " << AUTHOR << '\n';
  options_.printDeclarations(e_.out);
  e_.out << "uciok\n";
  e_.out.flush();
}

void UciProtocol::isready(std::string_view) { e_.out << "readyok\n"; }

void UciProtocol::setoption(std::string_view args) {
  // New keys change every signature: the position is set up again.
  if (options_.set(args, e_.out)) position(positionArgs_);
}

void UciProtocol::ucinewgame(std::string_view) {
  e_.newGame();
  movesOutOfBook_ = 0;
  positionArgs_ = "startpos";
  earlierPlies_ = 0;
}

void UciProtocol::position(std::string_view args) {
  const Result<UciPosition> set = setUciPosition(e_.board, args);
  if (!set) {
    infoString(e_.out, "position refused: " + set.message() + "; the position stays as it was");
    return;
  }
  earlierPlies_ = set->earlierPlies;
  // When setoption calls this, args is a view of positionArgs_ itself, so the text is copied into
  // a temporary before the old string is replaced.
  positionArgs_ = std::string(args);
}

void UciProtocol::go(std::string_view args) {
  std::vector<std::string> problems;
  const GoParameters parameters = parseGoParameters(args, problems);
  for (const std::string& p : problems) infoString(e_.out, p);
  GoPlan plan = planGoSearch(parameters, e_.board.sideToMove(), earlierPlies_ + e_.board.plyCount(),
                             e_.settings.search, options_.moveOverheadMs(), movesOutOfBook_);
  plan.limits.searchMoves = searchMoves(parameters.searchMoves);
  plan.limits.multiPv = options_.multiPv();
  plan.limits.reportRootMoves = true;
  plan.limits.reportsLastLine = true;
  reporter_.searchStarts(options_.multiPv());
  // A level holds for play; an analysis ("go infinite", "go mate") is at
  // full strength.
  if (const std::optional<int> elo = options_.strengthElo();
      elo && !plan.infinite && plan.limits.mateMoves == 0) {
    e_.strength.setElo(*elo);
    plan.limits.strength = &e_.strength;
  }
  // A book move answers only a search of every move.
  if (!plan.limits.searchMoves.empty()) plan.bookAllowed = false;

  MoveList line = makeMoveList();
  if (plan.bookAllowed && options_.ownBook()) {
    if (const Move m = bookMove(); !m.isNull()) {
      line.push_back(m);
      movesOutOfBook_ = 0;
    }
  }
  if (line.empty()) {
    control_.searchStarting(plan.infinite, plan.limits.pondering, plan.limits.maxTimeMs,
                            plan.limits.softTimeMs);
    const Score score = e_.searcher.think(line, plan.limits);
    // A root without a legal move says why: mated or stalemated.
    if (line.empty()) e_.out << "info depth 0 score " << (inCheck(e_.board) ? "mate 0" : "cp 0") << '\n';
    if (plan.underClock) ++movesOutOfBook_;
    // A mate "go mate" asked for that a search without a time limit could
    // not prove before its deepest iteration keeps the engine at it until
    // "stop", as a search that had not yet reached that depth would.
    const int mate = plan.limits.mateMoves;
    if (mate > 0 && !line.empty() && plan.limits.maxTimeMs == NO_TIME_LIMIT &&
        !(score > 0 && MATE_SCORE - score < 2 * mate))
      control_.holdUntilStop();
    control_.waitUntilReleased();
  }

  if (line.empty()) {
    e_.out << "bestmove 0000\n";
  } else {
    e_.out << "bestmove " << coordinateText(line.front());
    if (const Move reply = expectedReply(line.front(), line); !reply.isNull())
      e_.out << " ponder " << coordinateText(reply);
    e_.out << '\n';
  }
  e_.out.flush();
  if (control_.quitRequested()) quit_ = true;
}

void UciProtocol::quit(std::string_view) { quit_ = true; }

std::vector<Move> UciProtocol::searchMoves(const std::vector<std::string>& texts) {
  std::vector<Move> moves;
  if (texts.empty()) return moves;
  MoveList scratch = makeMoveList();
  for (const std::string& text : texts) {
    const Move m = legalMoveOfText(e_.board, text, scratch);
    if (m.isNull())
      infoString(e_.out, "searchmoves: " + text + " is no legal move here, left out");
    else if (std::find(moves.begin(), moves.end(), m) == moves.end())
      moves.push_back(m);
  }
  if (moves.empty()) infoString(e_.out, "searchmoves names no legal move: all moves are searched");
  return moves;
}

Move UciProtocol::bookMove() {
  // The book prints its line as it chooses ("e4 (233/500:0ms)"); here it
  // becomes the info string, the only form a UCI interface accepts.
  std::ostringstream said;
  const Move m = probeBook(e_.book, e_.board, false, false, e_.random, said);
  if (m.isNull()) return m;
  // The trailing newline has to go, or the info string would be followed by an empty line.
  std::string text = said.str();
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  infoString(e_.out, "book " + text);
  return m;
}

Move UciProtocol::expectedReply(Move best, const MoveList& line) {
  // The reply is sought with best played on the engine's own board, so both branches must reach
  // the unmake below.
  makeMove<KX>(e_.board, best);
  MoveList scratch = makeMoveList();
  Move reply;
  if (line.size() > 1) {
    reply = findLegalMove<KX>(e_.board, line[1], scratch);
  } else {
    // A one-move line, such as a book move, has no second move to offer, so the table's line from
    // the new position is read instead.
    e_.table.retrieveLine(e_.board, scratch);
    if (!scratch.empty()) reply = scratch.front();
  }
  unmakeMove<KX>(e_.board, best);
  return reply;
}

void runUciMode(KestxEngine& engine) {
  auto protocol = std::make_unique<UciProtocol>(engine);
  protocol->run();
}

}  // namespace kest
