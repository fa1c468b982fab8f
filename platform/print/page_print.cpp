// page_print.cpp - page printing: text laid out line by line on the pages of a PDF document
// drawn by the page module, which streams into a queue's job (or into a file). User space is
// in the device units of print_internal.h, so the layout rules read as a printer's.
#include <algorithm>

#include "core/reset.h"
#include "core/status_codes.h"
#include "platform/print/print.h"
#include "platform/print/print_backend.h"
#include "platform/print/print_internal.h"

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig, under cairo, keeps its font caches for the life of the process and never frees
// them; a build with the leak checker is told so, to keep real leaks visible.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif

namespace {

constexpr double kPointsPerInch = 72.0;
constexpr const char kWhat[] = "page printing";

struct PageDocument {
    const PageBackend* pages = nullptr;
    void* doc = nullptr;  // of the page module
    PrintJob job;
    PageMetrics page;
    int x = 0, y = 0;
    int line = 0;  // of the current page
    bool pageStarted = false;
    PageFont font;
    double ascent = 0;  // of the font, in device units
};

PageDocument gDoc;

bool WriteToJob(void* closure, const unsigned char* data, unsigned int length) {
    return static_cast<PrintJob*>(closure)->Write(data, length);
}

bool Failed() {
    return gDoc.pages->failed(gDoc.doc);
}

// The font: the fixed-pitch face, one character PageCharWidth wide and PageCharHeight high.
void SelectFont(const PageFont& font) {
    gDoc.ascent = gDoc.pages->selectFont(gDoc.doc, font.bold, font.italic,
                                         PageCharWidth(font, gDoc.page), PageCharHeight(gDoc.page));
    gDoc.font = font;
}

// Step 1: a new page at the start and whenever the lines reached the bottom (97 % of H).
// A page left empty at the end is not emitted (a blank last page is dropped).
void BreakPage() {
    if (gDoc.pageStarted && gDoc.line < gDoc.page.lines) return;
    if (gDoc.pageStarted) gDoc.pages->showPage(gDoc.doc);
    gDoc.pageStarted = true;
    gDoc.line = 0;
    gDoc.y = gDoc.page.top;
    gDoc.x = gDoc.page.left;
}

// Step 3: the text at the current position, top-left aligned; x moves past it.
void DrawText(StrValue text) {
    if (text.length == 0) return;
    std::string utf8 = PrintUtf8(text);
    double advance = gDoc.pages->drawText(gDoc.doc, gDoc.x, gDoc.y + gDoc.ascent, utf8.c_str());
    if (gDoc.font.underline) {
        double thickness = std::max(1.0, PageCharHeight(gDoc.page) / 16.0);
        double base = gDoc.y + gDoc.ascent + 2 * thickness;
        gDoc.pages->fillRect(gDoc.doc, gDoc.x, base, advance, thickness);
    }
    gDoc.x += static_cast<int>(advance + 0.5);  // an advance is never negative
}

void WritePiece(StrValue piece) {
    BreakPage();
    PageFontRequest request = PageLeadingControls(piece);  // step 2
    if (request.given) SelectFont(request.font);
    DrawText(
        StrValue{piece.text + request.controls, static_cast<u16>(piece.length - request.controls)});
}

void NextLine() {  // step 4
    ++gDoc.line;
    gDoc.y = PageLineY(gDoc.page, gDoc.line);
    gDoc.x = gDoc.page.left;
}

void Discard() {
    gDoc.job.Cancel();  // first, so that what the document still writes goes nowhere
    if (gDoc.doc) gDoc.pages->discard(gDoc.doc);
    gDoc.doc = nullptr;
    gDoc.pageStarted = false;
    gDoc.x = gDoc.y = gDoc.line = 0;
}
const bool kPagesReset = ResetEnrol("page printing", ResetLayer::Platform, &Discard);

double Points(int units) {
    return units * kPointsPerInch / kPageDpi;
}

// The drawing side of an open: the normal font, no page yet.
StatusCode Begin(void* doc, const PageMetrics& page) {
    gDoc.doc = doc;
    gDoc.page = page;
    SelectFont(PageFont{});
    gDoc.x = gDoc.y = gDoc.line = 0;
    gDoc.pageStarted = false;
    if (!Failed()) return 0;
    Discard();
    return DEVICEIOERROR;
}

// The page module, or 148 when it is missing (and, for a queue, the CUPS module).
StatusCode PageModule(bool toQueue) {
    std::string why;
    gDoc.pages = PrintPages(&why);
    if (!gDoc.pages) return PrintBackendMissing(kWhat, why);
    if (toQueue && PrintCupsBuilt() && !PrintCups(&why)) return PrintBackendMissing(kWhat, why);
    return 0;
}

}  // namespace

bool PagePrintBuilt() {
    return PrintPages() != nullptr;
}

StatusCode PagePrintOpen(StrValue queue, PageOrientation orientation, StrValue document) {
    PagePrintClose();
    if (StatusCode status = PageModule(true)) return status;
    std::string name;
    if (StatusCode status = PrintQueueFor(queue, &name)) return status;
    if (StatusCode status = gDoc.job.Start(name, PrintUtf8(document), kFormatPdf)) return status;
    PageMetrics page = PageMetricsFor(orientation == PageOrientation::Landscape);
    return Begin(gDoc.pages->openStream(&WriteToJob, &gDoc.job, Points(page.width),
                                        Points(page.height), Points(1)),
                 page);
}

StatusCode PagePrintOpenFile(const std::string& hostPath, PageOrientation orientation) {
    PagePrintClose();
    if (StatusCode status = PageModule(false)) return status;
    PageMetrics page = PageMetricsFor(orientation == PageOrientation::Landscape);
    return Begin(
        gDoc.pages->openFile(hostPath.c_str(), Points(page.width), Points(page.height), Points(1)),
        page);
}

StatusCode PagePrintWrite(StrValue text) {
    if (!gDoc.doc || !text.defined()) return DEVICEIOERROR;
    u16 start = 0;
    for (u16 i = 0; i + 1 < text.length; ++i) {
        if (text.at(i) != '\r' || text.at(i + 1) != '\n') continue;
        WritePiece(StrValue{text.text + start, static_cast<u16>(i - start)});
        NextLine();
        start = static_cast<u16>(i + 2);
        ++i;
    }
    WritePiece(StrValue{text.text + start, static_cast<u16>(text.length - start)});
    return Failed() ? DEVICEIOERROR : 0;
}

StatusCode PagePrintClose() {
    if (!gDoc.doc) return 0;
    bool written = gDoc.pages->finish(gDoc.doc);
    gDoc.doc = nullptr;
    StatusCode status = written ? gDoc.job.Finish() : DEVICEIOERROR;
    Discard();  // cancels the job when it was not handed over
    return status;
}

void PagePrintCancel() {
    Discard();
}
