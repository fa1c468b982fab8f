// terminal_notice.cpp - the notice of a terminal too small for the screen, broken into lines at
// blanks so that the sizes stay readable in the smallest terminal.
#include "platform/display/terminal/terminal_notice.h"

#include <sstream>

std::vector<std::string> TermTooSmallLines(int columns, int rows, int needColumns, int needRows) {
    std::vector<std::string> lines;
    if (columns <= 0 || rows <= 0) return lines;
    std::string text = "The terminal is " + std::to_string(columns) + " x " + std::to_string(rows) +
                       "; this program needs " + std::to_string(needColumns) + " x " +
                       std::to_string(needRows) + ". Please make it larger.";
    size_t width = static_cast<size_t>(columns);
    std::istringstream words(text);
    std::string line;
    for (std::string word; words >> word;) {
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word.substr(0, width);
    }
    if (!line.empty()) lines.push_back(line);
    if (lines.size() > static_cast<size_t>(rows)) lines.resize(static_cast<size_t>(rows));
    return lines;
}
