// print_internal.h - what the files of platform/print share: texts at the print system's
// edge, jobs streamed to a queue, and the page layout rules.
#pragma once
#include <cstddef>
#include <string>

#include "core/types.h"

struct CupsBackend;
struct PageBackend;

// The print modules (print_backend.h), loaded on first use: null when this program was built
// without the back-end or its module cannot be loaded, with the reason in *why.
bool PrintCupsBuilt();
const CupsBackend* PrintCups(std::string* why = nullptr);
const PageBackend* PrintPages(std::string* why = nullptr);
// A back-end that is missing, as the device layer reports one: 148 with "WHAT (REASON)".
StatusCode PrintBackendMissing(const char* what, const std::string& reason);

// The runtime's Windows-1252 text as UTF-8 for the print system, and back.
std::string PrintUtf8(StrValue text);
std::string PrintAnsi(const std::string& utf8);

// Finds the queue for an open: the named one or the default one. 0 with the queue's name,
// 141 when no name was given and there is no default, 163 (reported with the name) when the
// print system does not know the name.
StatusCode PrintQueueFor(StrValue name, std::string* queue);

// A job on the print server with one document streamed into it: started, written, then
// finished (handed to the queue) or cancelled. Each job has a connection of its own, so that
// other questions to the print system meanwhile do not disturb the stream.
class PrintJob {
  public:
    PrintJob() = default;
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;
    ~PrintJob() { Cancel(); }

    // 0, or 172 reported with the queue and the print system's reason.
    StatusCode Start(const std::string& queue, const std::string& title, const char* format);
    bool Write(const void* data, size_t size);
    StatusCode Finish();  // 0, or 172 reported as for Start
    void Cancel();        // drops the job and its document
    bool active() const { return connection_ != nullptr; }

  private:
    void* connection_ = nullptr;  // of the CUPS module
    int id_ = 0;
    std::string queue_;
};

inline constexpr const char kFormatRaw[] = "application/vnd.cups-raw";
inline constexpr const char kFormatPdf[] = "application/pdf";

// --- page layout: device units of a 600 dpi printer on A4 paper ---
inline constexpr int kPageDpi = 600;
inline constexpr int kA4Short = 4960, kA4Long = 7016;  // 210 mm x 297 mm at kPageDpi

// Lines start at 5 % of H and take 92 % of H together, so a line reaching 97 % of H starts the
// next page. Line positions are taken from the line's number on the page rather than added
// up, so that rounding never lets a page hold more or fewer than `lines` lines.
struct PageMetrics {
    int width = 0, height = 0;  // W and H
    int lines = 0;              // lines a page holds
    int top = 0, left = 0;      // where a page's first line starts
    int span = 0;               // the height the page's lines take together
    int defaultSize = 0;        // D, the size of the normal font
};
PageMetrics PageMetricsFor(bool landscape);
// The top of line `line` (0 = the first) of a page.
int PageLineY(const PageMetrics& page, int line);

// The font a piece asks for with its leading control characters.
struct PageFont {
    int size = 0;  // 0: the default size
    bool bold = false, italic = false, underline = false;
};
struct PageFontRequest {
    bool given = false;  // a size or a style was given: the font is made anew
    PageFont font;
    u16 controls = 0;  // leading control characters to skip
};
PageFontRequest PageLeadingControls(StrValue piece);
// A font's character width and height in device units.
int PageCharWidth(const PageFont& font, const PageMetrics& page);
int PageCharHeight(const PageMetrics& page);
