// terminal_notice.h - the notice a terminal too small for the screen shows in its place (private
// to the terminal display): the sizes it has and needs, broken at blanks to the terminal's width.
#pragma once
#include <string>
#include <vector>

// The notice's lines for a terminal of columns x rows and a screen of needColumns x needRows
// cells: as many as the terminal has rows, none wider than it; a word wider than the terminal
// is cut.
std::vector<std::string> TermTooSmallLines(int columns, int rows, int needColumns, int needRows);
