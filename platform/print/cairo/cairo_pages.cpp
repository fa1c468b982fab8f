// cairo_pages.cpp - the page module: PDF documents drawn with cairo, streamed to a sink or
// written to a file.
#include <cairo-pdf.h>
#include <cairo.h>

#include "platform/print/print_backend.h"

namespace {

constexpr const char kFontFamily[] = "monospace";  // the system's fixed-pitch face

// Owned through the void* handle that the opening functions return. Finish or Discard deletes it,
// so the handle must not be used after either. The sink and closure stay null for a document
// written to a file.
struct Document {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    PageSink sink = nullptr;
    void* closure = nullptr;
};

// Cairo passes back the Document given at opening, and the caller's own closure is taken from it.
// A false from the sink becomes a write error that stays in the surface's status, where Failed and
// Finish find it.
cairo_status_t WriteToSink(void* closure, const unsigned char* data, unsigned int length) {
    auto* doc = static_cast<Document*>(closure);
    return doc->sink(doc->closure, data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// Cairo returns an object in an error state rather than null, so a failed opening still yields a
// handle and shows up in Failed. The page size is in points, while drawing uses units of
// unitPoints points: at 0.05, a length of 1440 units is 72 points.
void* Begin(Document* doc, cairo_surface_t* surface, double unitPoints) {
    doc->surface = surface;
    doc->cr = cairo_create(surface);
    cairo_scale(doc->cr, unitPoints, unitPoints);
    cairo_set_source_rgb(doc->cr, 0, 0, 0);
    return doc;
}

void* OpenStream(PageSink sink, void* closure, double width, double height, double unitPoints) {
    // Allocated before the surface, because cairo keeps this address for its write calls.
    auto* doc = new Document{nullptr, nullptr, sink, closure};
    return Begin(doc, cairo_pdf_surface_create_for_stream(&WriteToSink, doc, width, height),
                 unitPoints);
}

void* OpenFile(const char* path, double width, double height, double unitPoints) {
    return Begin(new Document, cairo_pdf_surface_create(path, width, height), unitPoints);
}

cairo_t* Cr(void* document) {
    return static_cast<Document*>(document)->cr;
}

// Stretches the face separately in each direction so that "0" advances charWidth and ascent plus
// descent fill charHeight. Returns the distance from the top of the cell to the baseline. With a
// unit advance of 0.6, ascent 0.9 and descent 0.3, a 12 by 24 cell gives scales of 20 and 20 and
// returns 18.
double SelectFont(void* document, bool bold, bool italic, double charWidth, double charHeight) {
    cairo_t* cr = Cr(document);
    cairo_select_font_face(cr, kFontFamily,
                           italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    // Replaces the matrix left by an earlier call, which would otherwise distort the measurements.
    cairo_set_font_size(cr, 1.0);
    cairo_font_extents_t unit;
    cairo_font_extents(cr, &unit);
    cairo_text_extents_t glyph;
    cairo_text_extents(cr, "0", &glyph);
    double faceHeight = unit.ascent + unit.descent;
    cairo_matrix_t matrix;
    cairo_matrix_init_scale(&matrix, glyph.x_advance > 0 ? charWidth / glyph.x_advance : charWidth,
                            faceHeight > 0 ? charHeight / faceHeight : charHeight);
    cairo_set_font_matrix(cr, &matrix);
    return faceHeight > 0 ? unit.ascent * charHeight / faceHeight : charHeight;
}

double DrawText(void* document, double x, double baseline, const char* utf8) {
    cairo_t* cr = Cr(document);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, utf8, &extents);
    cairo_move_to(cr, x, baseline);
    cairo_show_text(cr, utf8);
    return extents.x_advance;
}

void FillRect(void* document, double x, double y, double width, double height) {
    cairo_rectangle(Cr(document), x, y, width, height);
    cairo_fill(Cr(document));
}

void ShowPage(void* document) {
    cairo_show_page(Cr(document));
}

// Cairo errors stick, so one check covers all the drawing before it.
bool Failed(void* document) {
    auto* doc = static_cast<Document*>(document);
    return cairo_status(doc->cr) != CAIRO_STATUS_SUCCESS ||
           cairo_surface_status(doc->surface) != CAIRO_STATUS_SUCCESS;
}

bool Finish(void* document) {
    auto* doc = static_cast<Document*>(document);
    cairo_destroy(doc->cr);
    cairo_surface_finish(doc->surface);  // the last page and the document's end
    // Read after finishing, which can still write and fail, and before the surface is released.
    bool written = cairo_surface_status(doc->surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(doc->surface);
    delete doc;
    return written;
}

void Discard(void* document) {
    auto* doc = static_cast<Document*>(document);
    cairo_destroy(doc->cr);
    // Dropping the last reference also finishes the surface and may still call the sink, so the
    // Document is deleted after it.
    cairo_surface_destroy(doc->surface);
    delete doc;
}

constexpr PageBackend kBackend{&OpenStream, &OpenFile, &SelectFont, &DrawText, &FillRect,
                               &ShowPage,   &Failed,   &Finish,     &Discard};

}  // namespace

const PageBackend* VelmoraPageBackend() {
    return &kBackend;
}
