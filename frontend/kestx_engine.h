#pragma once
// Everything the full program keeps for the length of a run: settings,
// keys, the board and its game line, the front-end state, the book, the
// game file, and the streams it talks through. Tests create one of their
// own with a string for input and a string stream for output.

#include <ostream>

#include "book/book_context.h"
#include "book/book_lookup.h"
#include "book/opening_book.h"
#include "core/board.h"
#include "core/display.h"
#include "core/fen_file.h"
#include "core/hash_keys.h"
#include "core/libc_random.h"
#include "core/log_file.h"
#include "core/result.h"
#include "core/text_input.h"
#include "frontend/analysis_lines.h"
#include "frontend/front_end_state.h"
#include "frontend/game_announcer.h"
#include "frontend/settings.h"
#include "search/book_probe.h"
#include "search/evaluation.h"
#include "search/full_evaluation.h"
#include "search/game_controller.h"
#include "search/helper_threads.h"
#include "search/main_search.h"
#include "search/pawn_table.h"
#include "search/search_choice.h"
#include "search/strength_limit.h"
#include "search/transposition_table.h"

namespace kest {

// The whole state of one run of the full program, wired together once.
struct KestxEngine {
  KestxEngine(TextInput& in, std::ostream& o) : input(in), out(o) { game.setStrengthLimit(&strength); }
  KestxEngine(const KestxEngine&) = delete;
  KestxEngine& operator=(const KestxEngine&) = delete;

  TextInput& input;
  std::ostream& out;
  EngineSettings settings;
  LibcRandom random;
  HashKeys keys;
  Board board{keys};
  FrontEndState state;
  OpeningBook book;
  LogFile gameFile;
  FenNames fenNames;
  TranspositionTable table;
  PawnTable pawnTable;
  Evaluator evaluator{pawnTable};
  // The full-strength search's own evaluation, with its pawn cache.
  FullEvaluator fullEvaluator;
  AnalysisLines analysisLines{out, settings.search};
  BookContext bookContext{book,   keys,       board,       random, input, out, settings.search.xboardMode,
                          &table, &pawnTable, &orientation};
  BookLookup bookLookup{bookContext};
  // The threads that search beside the program's own (none until the
  // count is set above 1).
  HelperThreads threads;
  // The program's two searches on the same board, table and threads, and
  // the one every interface calls: the full edition's own by default, the
  // full-strength search under UCI or when chosen (chooseSearch).
  MainSearch<KestxPolicy> classicSearch{board, table, evaluator, input, analysisLines, &threads};
  MainSearch<FullStrengthPolicy> fullSearch{board, table, fullEvaluator, input, analysisLines, &threads};
  SearchChoice searcher{classicSearch, fullSearch};
  // The level of play below full strength (the settings' "elo", UCI's
  // UCI_Elo) and its random choices, seeded differently in every run.
  StrengthLimit strength{runSeed()};
  GameAnnouncer announcer{out, gameFile, settings.search, board};
  GameController<Edition::Kestx> game{board, searcher, table, settings.search, announcer, bookLookup};
  BoardOrientation orientation;

  bool xboardMode() const { return settings.search.xboardMode; }

  // Makes `kind` the search every interface calls. The two keep their
  // records differently (mate scores, bounds): a change clears the main
  // table.
  void chooseSearch(SearchKind kind) {
    if (kind == searcher.kind()) return;
    table.clear();
    searcher.choose(kind);
  }

  // A new game, shown the normal way up.
  void newGame() {
    game.newGame();
    orientation = BoardOrientation{};
  }
};

// Allocates both transposition tables at their configured sizes; fails with
// "Error: cannot allocate hash table (N MB)".
Result<> allocateTables(KestxEngine& engine);

// Sets the number of searching threads (clamped to MIN_THREADS ...
// MAX_THREADS) and keeps the count in force in the settings; fails with
// "Threads is N" when fewer threads could be made than asked for.
Result<> setThreadCount(KestxEngine& engine, int threads);

}  // namespace kest
