/*
 * Searches a built-in list of positions one after another to a fixed depth, on a board, tables and
 * searcher local to the run, and adds up the nodes visited. The command-line entry parses and
 * checks its arguments first, then picks the policy to run and turns the outcome into an exit
 * status. Within a run, one searcher serves all positions, so game state, search history and the
 * main table are reset before each; otherwise a count would depend on the positions searched
 * earlier.
 */
#include "search/bench_signature.h"

#include <string>
#include <string_view>
#include <type_traits>

#include "core/board.h"
#include "core/command_arguments.h"
#include "core/fen.h"
#include "core/hash_keys.h"
#include "core/libc_random.h"
#include "core/text_format.h"
#include "core/text_input.h"
#include "notation/move_text.h"
#include "search/helper_threads.h"
#include "search/main_search.h"

namespace kest {
namespace {

// Positions of the fixed signature: openings, middlegames with both sides
// castled or not, tactical positions and endgames of every kind.
constexpr const char* BENCH_POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
    "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - 1 5",
    "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 7",
    "r2q1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2Q1RK1 w - - 0 9",
    "r1b2rk1/2q1bppp/p2ppn2/1p6/3BPP2/2N2B2/PPP3PP/R2Q1R1K w - - 0 14",
    "2rq1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PN1PN2/PB2BPPP/2RQ1RK1 w - - 2 12",
    "r1bqr1k1/pp1n1pbp/2pp1np1/4p3/2PPP3/2N1BP2/PP1QN1PP/R3KB1R w KQ - 3 10",
    "3r1rk1/p4ppp/1qp1bn2/4p3/4P3/1PN2Q2/P1P2PPP/R4RK1 w - - 0 18",
    "r4rk1/pp3ppp/2n1b3/q1pp4/3P4/P1PBPN2/2Q2PPP/R4RK1 b - - 0 15",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    "8/8/4k3/8/2p5/8/B2P2K1/8 w - - 0 1",
    "8/5k2/3p4/1p1Pp2p/pP2Pp1P/P4P1K/8/8 b - - 0 1",
    "8/8/8/5k2/8/8/3KB3/4N3 w - - 0 1",
    "8/8/1k6/8/8/8/6R1/2K5 w - - 0 1",
    "6k1/6p1/6Pp/ppp5/3pn2P/1P3K2/1PP2P2/3N4 b - - 0 1",
    "3b4/5kp1/1p1p1p1p/pP1PpP1P/P1P1P3/3KN3/8/8 w - - 0 1",
    "2K5/p7/7P/5pR1/8/5k2/r7/8 w - - 0 1",
    "8/6pk/1p6/8/PP3p1p/5P2/4KP1q/3Q4 w - - 0 1",
    "7k/3p2pp/4q3/8/4Q3/5Kp1/P6b/8 w - - 0 1",
    "8/2p5/8/2kPKp1p/2p4P/2P5/3P4/8 w - - 0 1",
    "1r3rk1/5ppp/p1q1p3/2p1P3/1pQ2P2/1P1R4/P5PP/3R2K1 w - - 0 24",
    "r1b1k2r/ppppnppp/2n2q2/2b5/3NP3/2P1B3/PP3PPP/RN1QKB1R w KQkq - 0 1",
    "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",
    "4k3/8/8/8/8/8/8/4K2R w K - 0 1",
};

}  // namespace

// The sum is built from the searcher's own node counter, read once after each search. A failed
// table allocation ends the run before any search, with a message and a total of 0.
template <class P>
std::uint64_t runBenchSignature(std::ostream& out, int depth, std::optional<int> threads) {
  constexpr Edition E = P::EDITION;
  constexpr std::int64_t BENCH_TABLE_ENTRIES = 1 << 20;  // 16 MB of records
  HashKeys keys;
  LibcRandom random;
  // The keys are filled before the board is constructed on them, since position signatures are
  // built from these numbers.
  generateKeys(keys, random);
  Board board(keys);
  using Search = MainSearch<P>;
  typename Search::Table table;
  typename PolicyEvaluator<P>::Own own;
  if (!table.allocate(BENCH_TABLE_ENTRIES) || !own.allocate(BasicPawnTable<E>::defaultEntries)) {
    out << tableAllocationError(BENCH_TABLE_ENTRIES) << '\n';
    return 0;
  }
  typename Search::Evaluator& evaluator = own.evaluator;
  StringInput noInput("");
  SearchLimits limits;
  limits.maxDepth = depth;
  SilentReporter reporter;
  HelperThreads helpers;
  // The searcher is declared after everything handed to it, so it is destroyed first and the
  // board, tables, reporter and helpers outlive it. It gets the helpers only when a thread count
  // was given.
  Search searcher(board, table, evaluator, noInput, reporter, threads ? &helpers : nullptr);
  // The number printed is the one setCount returns, which need not be the one requested.
  if (threads) out << "Threads: " << helpers.setCount(*threads) << '\n';
  MoveList line = makeMoveList();
  std::uint64_t total = 0;
  Stopwatch watch;
  int n = 0;
  for (const char* fen : BENCH_POSITIONS) {
    ++n;
    const Arguments fields(fen);
    // Only the first four FEN fields are used; the move counters are ignored. For the last
    // position they are the placement, "w", "K" and "-".
    const std::string_view placement = fields.word(0), side = fields.word(1), castling = fields.word(2);
    const std::string_view enPassant = fields.word(3);
    // Board and history are reset before the position is set up, and the search starts only after
    // all of it.
    initBoard<E>(board);
    resetGameLine(board, StartRights{});
    searcher.newGame();
    table.clear();
    // The positions are fixed and every one is valid.
    static_cast<void>(setupFEN<E>(board, placement, side, castling, enPassant));
    searcher.think(line, limits);
    // The first move is read only if the line has one. The temporary string behind c_str() lives
    // until the end of the whole statement, so format can still read it.
    out << format("position %2d: %10llu nodes  %s\n", n, static_cast<unsigned long long>(searcher.nodes()),
                  line.empty() ? "" : shortMoveText(line[0]).c_str());
    out.flush();
    total += searcher.nodes();
  }
  const std::int64_t ms = watch.elapsedMs();
  out << "Nodes searched: " << total << '\n';
  if (threads) out << "Time (ms): " << ms << '\n';
  // A run shorter than a millisecond counts as one, which avoids dividing by zero. For example,
  // 500000 nodes in 250 ms give 2000000 per second.
  out << "Nodes/second: " << total * 1000 / static_cast<std::uint64_t>(ms < 1 ? 1 : ms) << '\n';
  out.flush();
  return total;
}

// An empty result tells the caller the command was not "bench", so it can go on to other modes; a
// value means it was handled here.
template <class P, class Alternative>
std::optional<int> runBenchCommand(std::ostream& out, int argc, const char* const* argv, const char* program,
                                   int maxDepth, int maxThreads, const char* alternativeWord) {
  if (argc < 2 || std::string_view(argv[1]) != "bench") return std::nullopt;
  // The arguments after "bench" and the search's word, if any.
  int first = 2;
  bool alternative = false;
  // With a void Alternative this block is not compiled, so the default null alternativeWord is
  // never compared.
  if constexpr (!std::is_void_v<Alternative>) {
    alternative = argc > 2 && std::string_view(argv[2]) == alternativeWord;
    if (alternative) first = 3;
  }
  int depth = BENCH_DEFAULT_DEPTH;
  int threads = 1;
  // With no alternative word, "bench 8 4" has argc 4 and first 2, so argv[3] is the thread count.
  // If maxThreads is 1, that argument is not looked at.
  const bool threadsGiven = maxThreads > 1 && argc > first + 1;
  // The order of the tests matters: an argument is read only once argc shows it exists, and its
  // range is checked only after it parsed. An omitted depth keeps the default.
  if ((argc > first && (!parseLeadingInt(argv[first], depth) || depth < 1 || depth > maxDepth)) ||
      (threadsGiven && (!parseLeadingInt(argv[first + 1], threads) || threads < 1 || threads > maxThreads))) {
    out << "usage: " << program << " bench";
    if constexpr (!std::is_void_v<Alternative>) out << " [" << alternativeWord << "]";
    out << " [depth 1-" << maxDepth << "]";
    if (maxThreads > 1) out << " [threads 1-" << maxThreads << "]";
    out << '\n';
    return 1;
  }
  // An explicit count of 1 differs from none: it still passes the helpers to the search and prints
  // the thread and time lines.
  const std::optional<int> threadCount = threadsGiven ? std::optional<int>(threads) : std::nullopt;
  if constexpr (!std::is_void_v<Alternative>) {
    if (alternative) {
      runBenchSignature<Alternative>(out, depth, threadCount);
      return 0;
    }
  }
  runBenchSignature<P>(out, depth, threadCount);
  return 0;
}

// The template bodies are in this source file, so each policy combination used elsewhere must be
// instantiated here or linking fails.
template std::uint64_t runBenchSignature<KestxPolicy>(std::ostream&, int, std::optional<int>);
template std::uint64_t runBenchSignature<KestPolicy>(std::ostream&, int, std::optional<int>);
template std::uint64_t runBenchSignature<FullStrengthPolicy>(std::ostream&, int, std::optional<int>);
template std::optional<int> runBenchCommand<KestxPolicy, FullStrengthPolicy>(std::ostream&, int,
                                                                             const char* const*, const char*,
                                                                             int, int, const char*);
template std::optional<int> runBenchCommand<KestPolicy>(std::ostream&, int, const char* const*, const char*,
                                                        int, int, const char*);

}  // namespace kest
