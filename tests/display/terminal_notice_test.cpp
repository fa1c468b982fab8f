// terminal_notice_test.cpp - the notice of a terminal too small for the screen: broken at blanks
// to the terminal's width, so that both sizes can be read however narrow the terminal is, and
// never more lines than the terminal has.
#include <gtest/gtest.h>

#ifdef VELMORA_HAVE_NCURSES
#include <string>
#include <vector>

#include "platform/display/terminal/terminal_notice.h"

namespace {

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += (out.empty() ? "" : " ") + line;
    return out;
}

TEST(TerminalNoticeTest, TheSizesAreReadableInAnyTerminal) {
    struct Case {
        int columns, rows;
        size_t lines;      // how many lines the notice takes
        const char* seen;  // a text one of its lines holds
    };
    const Case cases[] = {
        {100, 30, 1, "The terminal is 100 x 30; this program needs 28 x 14. Please make it"},
        {30, 8, 3, "program needs 28 x 14. Please"},
        {20, 10, 5, "needs 28 x 14."},
        {12, 3, 3, "The terminal"},
        {5, 20, 13, "termi"},  // a word wider than the terminal is cut
        {0, 10, 0, ""},
    };
    const std::string whole =
        "The terminal is %c x %r; this program needs 28 x 14. Please make it larger.";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
        std::vector<std::string> lines = TermTooSmallLines(c.columns, c.rows, 28, 14);
        EXPECT_EQ(lines.size(), c.lines);
        bool seen = *c.seen == 0;
        for (const std::string& line : lines) {
            EXPECT_LE(line.size(), size_t(c.columns)) << line;
            if (line.find(c.seen) != std::string::npos) seen = true;
        }
        EXPECT_TRUE(seen) << Joined(lines);
        if (c.columns >= 12 && lines.size() < size_t(c.rows)) {
            std::string text = whole;
            text.replace(text.find("%c"), 2, std::to_string(c.columns));
            text.replace(text.find("%r"), 2, std::to_string(c.rows));
            EXPECT_EQ(Joined(lines), text);  // nothing lost at the breaks
        }
    }
}

}  // namespace
#endif
