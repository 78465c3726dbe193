#pragma once
// The help text of the set-up editor as the program must print it, for the
// tests of the editor and of the console command that starts it.

namespace kest::testing {

inline constexpr const char* SETUP_HELP_TEXT =
    "\nsetup help:\n"
    "black            : BLACK to move\n"
    "clear            : clear the board\n"
    "d                : display board \n"
    "exit             : exit setup \n"
    "new              : new game\n"
    "r                : rotate board \n"
    "rank n pppppppp  : setup rank n (n=1-8), followed by 8 characters\n"
    "                   characters can be any of: .PRNBQKprnbqk\n"
    "                   . = empty field, white pieces are upper case\n"
    "white            : WHITE to move\n";

}  // namespace kest::testing
