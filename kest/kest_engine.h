#pragma once
// Everything the earlier program keeps for the length of a run: settings,
// keys, the board and its game line, the tables, the search, the game
// flow, the log file, and the streams it talks through. Tests create one
// of their own with a string for input and a string stream for output.

#include <cstdint>
#include <ostream>

#include "core/board.h"
#include "core/display.h"
#include "core/fen_file.h"
#include "core/hash_keys.h"
#include "core/libc_random.h"
#include "core/log_file.h"
#include "core/text_input.h"
#include "kest/analysis_lines.h"
#include "kest/game_announcer.h"
#include "search/book_probe.h"
#include "search/evaluation.h"
#include "search/game_controller.h"
#include "search/main_search.h"
#include "search/pawn_table.h"
#include "search/search_settings.h"
#include "search/transposition_table.h"

namespace kest {

inline constexpr int KEST_DEFAULT_SEARCH_DEPTH = 32;
inline constexpr int KEST_DEFAULT_MAX_TIME_MS = 5000;

// The whole state of one run of the earlier program, wired together once.
struct KestEngine {
  KestEngine(TextInput& in, std::ostream& o) : input(in), out(o) {
    settings.searchDepth = KEST_DEFAULT_SEARCH_DEPTH;
    settings.maxTime = KEST_DEFAULT_MAX_TIME_MS;
  }
  KestEngine(const KestEngine&) = delete;
  KestEngine& operator=(const KestEngine&) = delete;

  TextInput& input;
  std::ostream& out;
  SearchSettings settings;
  LibcRandom random;
  HashKeys keys;
  Board board{keys};
  LogFile logFile;
  FenNames fenNames;
  KestTranspositionTable table;
  KestPawnTable pawnTable;
  KestEvaluator evaluator{pawnTable};
  KestAnalysisLines analysisLines{out, settings};
  NoBook noBook;
  MainSearch<KestPolicy> searcher{board, table, evaluator, input, analysisLines};
  KestGameAnnouncer announcer{out, logFile, settings, board};
  GameController<Edition::Kest> game{board, searcher, table, settings, announcer, noBook};
  BoardOrientation orientation;

  // A new game, shown the normal way up.
  void newGame() {
    game.newGame();
    orientation = BoardOrientation{};
  }
};

}  // namespace kest
