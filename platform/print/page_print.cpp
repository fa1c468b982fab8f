// page_print.cpp - page printing: text laid out line by line on pages drawn with cairo into
// a PDF document, which streams into a queue's job (or into a file). User space is in the
// device units of print_internal.h, so the layout rules read as a printer's.
#include "core/reset.h"
#include "core/status_codes.h"
#include "platform/print/print.h"
#include "platform/print/print_internal.h"

#if VELMORA_HAVE_CAIRO

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig, under cairo, keeps its font caches for the life of the process and never frees
// them; a build with the leak checker is told so, to keep real leaks visible.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif

namespace {

constexpr const char kFontFamily[] = "monospace";  // the system's fixed-pitch face
constexpr double kPointsPerInch = 72.0;

struct PageDocument {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    PrintJob job;
    PageMetrics page;
    int x = 0, y = 0;
    int line = 0;  // of the current page
    bool pageStarted = false;
    // The font's scale, so that a character is as wide and as high as the font asks.
    PageFont font;
    double ascent = 0;
};

PageDocument gDoc;

cairo_status_t WriteToJob(void* closure, const unsigned char* data, unsigned int length) {
    auto* job = static_cast<PrintJob*>(closure);
    return job->Write(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

bool Failed() {
    return cairo_status(gDoc.cr) != CAIRO_STATUS_SUCCESS ||
           cairo_surface_status(gDoc.surface) != CAIRO_STATUS_SUCCESS;
}

// Makes the font: the fixed-pitch face at the weight and slant asked, scaled so that one
// character is PageCharWidth wide and the face's ascent plus descent PageCharHeight high.
void SelectFont(const PageFont& font) {
    cairo_t* cr = gDoc.cr;
    cairo_select_font_face(cr, kFontFamily,
                           font.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 1.0);
    cairo_font_extents_t unit;
    cairo_font_extents(cr, &unit);
    cairo_text_extents_t glyph;
    cairo_text_extents(cr, "0", &glyph);
    double width = PageCharWidth(font, gDoc.page), height = PageCharHeight(gDoc.page);
    double faceHeight = unit.ascent + unit.descent;
    cairo_matrix_t matrix;
    cairo_matrix_init_scale(&matrix, glyph.x_advance > 0 ? width / glyph.x_advance : width,
                            faceHeight > 0 ? height / faceHeight : height);
    cairo_set_font_matrix(cr, &matrix);
    gDoc.font = font;
    gDoc.ascent = faceHeight > 0 ? unit.ascent * height / faceHeight : height;
}

// Step 1: a new page at the start and whenever the lines reached the bottom (97 % of H).
// A page left empty at the end is not emitted (cairo drops a blank last page).
void BreakPage() {
    if (gDoc.pageStarted && gDoc.line < gDoc.page.lines) return;
    if (gDoc.pageStarted) cairo_show_page(gDoc.cr);
    gDoc.pageStarted = true;
    gDoc.line = 0;
    gDoc.y = gDoc.page.top;
    gDoc.x = gDoc.page.left;
}

// Step 3: the text at the current position, top-left aligned; x moves past it.
void DrawText(StrValue text) {
    if (text.length == 0) return;
    std::string utf8 = PrintUtf8(text);
    cairo_t* cr = gDoc.cr;
    cairo_text_extents_t extents;
    cairo_text_extents(cr, utf8.c_str(), &extents);
    cairo_move_to(cr, gDoc.x, gDoc.y + gDoc.ascent);
    cairo_show_text(cr, utf8.c_str());
    if (gDoc.font.underline) {
        double thickness = std::max(1.0, PageCharHeight(gDoc.page) / 16.0);
        double base = gDoc.y + gDoc.ascent + 2 * thickness;
        cairo_rectangle(cr, gDoc.x, base, extents.x_advance, thickness);
        cairo_fill(cr);
    }
    gDoc.x += static_cast<int>(std::lround(extents.x_advance));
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
    gDoc.job.Cancel();  // first, so that what the surface still writes goes nowhere
    if (gDoc.cr) cairo_destroy(gDoc.cr);
    if (gDoc.surface) cairo_surface_destroy(gDoc.surface);
    gDoc.cr = nullptr;
    gDoc.surface = nullptr;
    gDoc.pageStarted = false;
    gDoc.x = gDoc.y = gDoc.line = 0;
}
const bool kPagesReset = ResetEnrol("page printing", ResetLayer::Platform, &Discard);

// The drawing side of an open: user space in device units, the normal font, no page yet.
StatusCode Begin(cairo_surface_t* surface, bool landscape) {
    gDoc.surface = surface;
    gDoc.cr = cairo_create(surface);
    gDoc.page = PageMetricsFor(landscape);
    double scale = kPointsPerInch / kPageDpi;
    cairo_scale(gDoc.cr, scale, scale);
    cairo_set_source_rgb(gDoc.cr, 0, 0, 0);
    SelectFont(PageFont{});
    gDoc.x = gDoc.y = gDoc.line = 0;
    gDoc.pageStarted = false;
    if (!Failed()) return 0;
    Discard();
    return DEVICEIOERROR;
}

double Points(int units) {
    return units * kPointsPerInch / kPageDpi;
}

}  // namespace

bool PagePrintBuilt() {
    return true;
}

StatusCode PagePrintOpen(StrValue queue, PageOrientation orientation, StrValue document) {
    PagePrintClose();
    std::string name;
    if (StatusCode status = PrintQueueFor(queue, &name)) return status;
    if (StatusCode status = gDoc.job.Start(name, PrintUtf8(document), kFormatPdf)) return status;
    bool landscape = orientation == PageOrientation::Landscape;
    PageMetrics page = PageMetricsFor(landscape);
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
        &WriteToJob, &gDoc.job, Points(page.width), Points(page.height));
    return Begin(surface, landscape);
}

StatusCode PagePrintOpenFile(const std::string& hostPath, PageOrientation orientation) {
    PagePrintClose();
    bool landscape = orientation == PageOrientation::Landscape;
    PageMetrics page = PageMetricsFor(landscape);
    cairo_surface_t* surface =
        cairo_pdf_surface_create(hostPath.c_str(), Points(page.width), Points(page.height));
    return Begin(surface, landscape);
}

StatusCode PagePrintWrite(StrValue text) {
    if (!gDoc.cr || !text.defined()) return DEVICEIOERROR;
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
    if (!gDoc.cr) return 0;
    cairo_destroy(gDoc.cr);
    gDoc.cr = nullptr;
    cairo_surface_finish(gDoc.surface);  // the last page and the document's end
    bool written = cairo_surface_status(gDoc.surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(gDoc.surface);
    gDoc.surface = nullptr;
    StatusCode status = written ? gDoc.job.Finish() : DEVICEIOERROR;
    Discard();  // cancels the job when it was not handed over
    return status;
}

void PagePrintCancel() {
    Discard();
}

#else  // built without cairo

#include "core/status.h"

namespace {
StatusCode Missing() {
    return StatusMessage(FEATUREREMOVED, StrLit("page printing (built without cairo)"), false);
}
}  // namespace

bool PagePrintBuilt() {
    return false;
}
StatusCode PagePrintOpen(StrValue, PageOrientation, StrValue) {
    return Missing();
}
StatusCode PagePrintOpenFile(const std::string&, PageOrientation) {
    return Missing();
}
StatusCode PagePrintWrite(StrValue) {
    return DEVICEIOERROR;
}
StatusCode PagePrintClose() {
    return 0;
}
void PagePrintCancel() {}

#endif
