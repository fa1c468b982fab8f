// page_print_test.cpp - page printing read back with the poppler tools: page size and count,
// margins and line spacing in portrait and landscape, fonts chosen by control characters,
// Windows-1252 text, and a page document sent to a real queue.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "core/reset.h"
#include "core/status.h"
#include "platform/print/print.h"
#include "support/print_server.h"
#include "support/str_text.h"
#include "support/temp_folder.h"

namespace {

// A word as pdftotext places it, in the printer's device units (600 per inch).
struct Word {
    // Counted from 1; WordsOf raises it at each page tag.
    int page = 0;
    double left = 0, top = 0, width = 0, height = 0;
    std::string text;
};
// PDF measures in points, 72 to the inch, so one point is 8.33 units: A4's 595.2 by 841.92 points
// are 4960 by 7016 units.
constexpr double kUnitsPerPoint = 600.0 / 72.0;

// Runs pdftotext and walks through its output in order, taking page tags and words with one
// expression. Output without either gives an empty list. The text is kept as the output spells it,
// with no entities decoded, so tests should look for plain letters and digits.
std::vector<Word> WordsOf(const std::string& pdf) {
    std::string html = CommandOutput("pdftotext -bbox '" + pdf + "' - 2>/dev/null");
    std::vector<Word> words;
    int page = 0;
    std::regex token(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (std::sregex_iterator it(html.begin(), html.end(), token), end; it != end; ++it) {
        const std::smatch& m = *it;
        // A page tag matches without filling any group, so an empty first group means a new page
        // starts.
        if (m[1].length() == 0) {
            ++page;
            continue;
        }
        double x0 = std::stod(m[1]), y0 = std::stod(m[2]), x1 = std::stod(m[3]),
               y1 = std::stod(m[4]);
        words.push_back(Word{page, x0 * kUnitsPerPoint, y0 * kUnitsPerPoint,
                             (x1 - x0) * kUnitsPerPoint, (y1 - y0) * kUnitsPerPoint, m[5]});
    }
    return words;
}

// Gives the first match, or null. The pointer leads into the caller's list and is good only as
// long as that list lives unchanged.
const Word* Find(const std::vector<Word>& words, const std::string& text) {
    for (const Word& w : words)
        if (w.text == text) return &w;
    return nullptr;
}

// Finds "field:" in what pdfinfo prints and returns the rest of that line without the padding:
// "Pages:    2" gives "2". A field that is not there gives an empty text.
std::string Info(const std::string& pdf, const std::string& field) {
    std::string out = CommandOutput("pdfinfo '" + pdf + "' 2>/dev/null");
    size_t at = out.find(field + ":");
    if (at == std::string::npos) return "";
    size_t value = out.find_first_not_of(' ', at + field.size() + 1);
    return out.substr(value, out.find('\n', value) - value);
}

class PagePrintTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RuntimeReset();
        ASSERT_TRUE(folder.Make("velmora-pages-"));
        pdf = folder.Host("pages.pdf");
    }
    void TearDown() override {
        RuntimeReset();
        PrintSetServer("");
    }
    // A build without cairo is reported before the poppler tools are looked for.
    // FailuresAreStatuses does not ask, since it reads no page and has its own branch for such a
    // build.
    std::string Missing() {
        if (!PagePrintBuilt()) return "built without cairo (libcairo2-dev): no page printing";
        return PopplerMissing();
    }
    // Each call writes to the same file, replacing the pages of the one before. A failed ASSERT
    // leaves only this helper; the calling test goes on.
    void Print(PageOrientation orientation, const std::string& text) {
        ASSERT_EQ(PagePrintOpenFile(pdf, orientation), 0);
        ASSERT_EQ(PagePrintWrite(V(text)), 0);
        ASSERT_EQ(PagePrintClose(), 0);
    }
    TempFolder folder;
    std::string pdf;
};

// Lines "L1", "L2", ... each ended by CR LF.
std::string Lines(int count) {
    std::string text;
    for (int n = 1; n <= count; ++n) text += "L" + std::to_string(n) + "\r\n";
    return text;
}

TEST_F(PagePrintTest, MarginsAndLinesPerPage) {
    NEED_PRINTING(Missing());
    struct Case {
        PageOrientation orientation;
        const char* size;  // as pdfinfo shows A4
        int width, height, lines;
    };
    const Case cases[] = {
        {PageOrientation::Portrait, "595.2 x 841.92 pts (A4)", 4960, 7016, 64},
        {PageOrientation::Landscape, "841.92 x 595.2 pts (A4)", 7016, 4960, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // One line more than a page holds, so that the break is seen: 65 lines in portrait, 37 in
        // landscape.
        Print(c.orientation, Lines(c.lines + 1));
        EXPECT_EQ(Info(pdf, "Page size"), c.size);
        EXPECT_EQ(Info(pdf, "Pages"), "2");
        std::vector<Word> words = WordsOf(pdf);
        // Each line is a single word, so words and lines have the same index; the loop below
        // relies on this count.
        ASSERT_EQ(words.size(), size_t(c.lines + 1));
        // Lines start at 4 % of H from the left and 5 % of H from the top, and the page's
        // lines share 92 % of H (to within whole device units).
        double left = c.height * 0.04, top = c.height * 0.05, step = c.height * 0.92 / c.lines;
        // In portrait the left edge is 7016 * 0.04 = 280.6, the top 350.8 and the step 7016 * 0.92
        // / 64 = 100.9, so L3 is expected at 350.8 + 2 * 100.9 = 552.5. In landscape H is 4960 and
        // the step 126.8.
        for (int n = 0; n < c.lines; ++n) {
            const Word& w = words[n];
            EXPECT_EQ(w.text, "L" + std::to_string(n + 1));
            EXPECT_EQ(w.page, 1);
            EXPECT_NEAR(w.left, left, 2.5);
            EXPECT_NEAR(w.top, top + n * step, 2.5) << w.text;
        }
        const Word& next = words[c.lines];  // the first line of the second page
        EXPECT_EQ(next.page, 2);
        EXPECT_NEAR(next.top, top, 2.5);
    }
}

TEST_F(PagePrintTest, FullLastPageAddsNoBlankPage) {
    NEED_PRINTING(Missing());
    Print(PageOrientation::Portrait, Lines(64));
    EXPECT_EQ(Info(pdf, "Pages"), "1");
}

TEST_F(PagePrintTest, ControlCharactersChooseTheFont) {
    NEED_PRINTING(Missing());
    // Portrait: the normal size is 4960 * 175 / 8000 = 108 units, characters half as wide.
    Print(PageOrientation::Portrait,
          "\x1c\x0eWIDE\r\nKEPT\r\n\x12NORMAL\r\n\x0f"
          "SMALL\r\n\x11\x1d\x1fSTILL\r\nAB");
    // The first document ended in the small font. This one must start in the normal font of its
    // own orientation, which the widths below show.
    ASSERT_EQ(PagePrintOpenFile(folder.Host("second.pdf"), PageOrientation::Landscape), 0);
    ASSERT_EQ(PagePrintWrite(StrLit("LANDSCAPE")), 0);
    ASSERT_EQ(PagePrintClose(), 0);
    // The answer is not looked at here; FailuresAreStatuses checks what such a write returns.
    PagePrintWrite(StrLit("CD"));  // nothing is open any more
    std::vector<Word> words = WordsOf(pdf);
    struct Case {
        const char* text;
        double charWidth;
    };
    const Case cases[] = {
        {"WIDE", 104},   // 0x0E: size 208
        {"KEPT", 104},   // no control characters: the font stays
        {"NORMAL", 54},  // 0x12: the normal font again
        {"SMALL", 32},   // 0x0F: size 64
        {"STILL", 32},   // characters that choose nothing leave the font as it is
    };
    for (const Case& c : cases) {
        const Word* w = Find(words, c.text);
        ASSERT_NE(w, nullptr) << c.text;
        // The word's width is shared among its characters: WIDE should measure about 416 units,
        // which is 104 for each of four.
        EXPECT_NEAR(w->width / static_cast<double>(std::string(c.text).size()), c.charWidth, 0.5)
            << c.text;
        // The height does not follow the chosen width: 108 * 3 / 4 = 81 for wide and small text
        // alike.
        EXPECT_NEAR(w->height, 81, 1.5) << c.text;  // always 3/4 of the normal size
    }
    // Kept in a variable because Find returns a pointer into it.
    std::vector<Word> second = WordsOf(folder.Host("second.pdf"));
    const Word* landscape = Find(second, "LANDSCAPE");
    ASSERT_NE(landscape, nullptr);  // 7016 * 175 / 13600 = 90: characters 45 wide
    EXPECT_NEAR(landscape->width / 9, 45, 0.5);
    EXPECT_NEAR(landscape->height, 67, 1.5);

    std::string fonts = CommandOutput("pdffonts '" + pdf + "'");
    // The space after the name keeps longer style names, such as one ending in BoldOblique, from
    // matching.
    EXPECT_NE(fonts.find("-Bold "), std::string::npos) << fonts;  // 0x1C
    EXPECT_NE(fonts.find("-Regular "), std::string::npos) << fonts;
}

TEST_F(PagePrintTest, TextContinuesOnItsLineAndKeepsItsCharacters) {
    NEED_PRINTING(Missing());
    ASSERT_EQ(PagePrintOpenFile(pdf, PageOrientation::Portrait), 0);
    // Only CR LF ends a line, so the first three pieces must join into one although each is
    // written by its own call. The bytes are Windows-1252: 0xE9, 0xF1 and 0x80 are e acute, n
    // tilde and the euro sign.
    for (const char* piece : {"Caf\xe9 ", "a\xf1o", " 10\x80", "\r\n", "next"})
        ASSERT_EQ(PagePrintWrite(StrFromC(piece)), 0);
    ASSERT_EQ(PagePrintClose(), 0);
    std::string text = CommandOutput("pdftotext '" + pdf + "' -");
    // Searching backwards from position 0 tests only the beginning, so the form feed pdftotext
    // puts after a page does not matter.
    EXPECT_EQ(text.rfind("Café año 10€\nnext\n", 0), 0u) << text;
}

TEST_F(PagePrintTest, FailuresAreStatuses) {
    // Without cairo the open is refused before the file matters, and the statuses below cannot be
    // reached.
    if (!PagePrintBuilt()) {
        EXPECT_EQ(PagePrintOpenFile(pdf, PageOrientation::Portrait), FEATUREREMOVED);
        return;
    }
    EXPECT_EQ(PagePrintWrite(StrLit("nothing open")), DEVICEIOERROR);
    // Closing with nothing open is no error, so a caller may close after a failed write.
    EXPECT_EQ(PagePrintClose(), 0);
    EXPECT_EQ(PagePrintOpenFile("/nonexistent/folder/pages.pdf", PageOrientation::Portrait),
              DEVICEIOERROR);
    // The failed open above must leave no half-open document behind that would accept text.
    EXPECT_EQ(PagePrintWrite(StrLit("still nothing open")), DEVICEIOERROR);
    // No server answers at this path, so the named queue cannot be found and counts as bad input.
    PrintSetServer("/nonexistent/velmora-cups.sock");
    EXPECT_EQ(PagePrintOpen(StrLit(""), PageOrientation::Portrait, StrLit("Velmora")),
              INTERNALERROR);
    EXPECT_EQ(PagePrintOpen(StrLit("Kitchen"), PageOrientation::Portrait, StrLit("Velmora")),
              BADINPUTDATA);
}

TEST_F(PagePrintTest, PagesReachTheQueue) {
    NEED_PRINTING(Missing());
    PrintServer server;
    // Asked separately from the tools, since the print server may be what cannot be used here.
    NEED_PRINTING(server.Use());
    // A queue that takes no jobs is refused at the open, before any page is drawn.
    EXPECT_EQ(
        PagePrintOpen(StrLit("velmora-rejecting"), PageOrientation::Portrait, StrLit("Velmora")),
        DEVICEIOERROR);
    ASSERT_EQ(
        PagePrintOpen(StrLit("velmora-test"), PageOrientation::Landscape, StrLit("Velmora pages")),
        0);
    // Landscape holds 36 lines, so 40 make two pages, with L40 the fourth line of the second.
    ASSERT_EQ(PagePrintWrite(V(Lines(40))), 0);
    ASSERT_EQ(PagePrintClose(), 0);
    std::string received = server.Received();
    EXPECT_EQ(received.rfind("%PDF-", 0), 0u);
    // The poppler tools are given a file name, so the bytes the queue received are saved first.
    WriteFile(pdf, received);
    EXPECT_EQ(Info(pdf, "Pages"), "2");
    EXPECT_EQ(Info(pdf, "Page size"), "841.92 x 595.2 pts (A4)");
    // The list is a temporary that ends with this statement, so the pointer is only compared with
    // null and not kept.
    EXPECT_NE(Find(WordsOf(pdf), "L40"), nullptr);
    EXPECT_NE(server.LastLogLine("Velmora pages"), "");
}

}  // namespace
