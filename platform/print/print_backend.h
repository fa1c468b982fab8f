// print_backend.h - the print system's two modules, each loaded the first time a run needs
// it: the queues and jobs of CUPS (velmora-print-cups.so) and the PDF pages drawn with cairo
// (velmora-print-pages.so). They are thin: texts are UTF-8, there are no statuses, and they
// use nothing of the runtime; platform/print builds the runtime's printing on them.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

struct CupsBackend {
    void (*setServer)(const char* server);                    // null: the host's default again
    std::vector<std::string> (*queues)();                     // in the print system's order
    std::string (*defaultQueue)();                            // empty when there is none
    bool (*exists)(const char* queue, const char* instance);  // instance null: none
    // Starts a job with one document and a connection of its own: the connection and the
    // job's id in *id, or null with the print system's reason when the job or its document
    // is refused.
    void* (*jobStart)(const char* queue, const char* title, const char* format, int* id,
                      std::string* reason);
    bool (*jobWrite)(void* connection, const void* data, size_t size);
    // Hands the job to the queue (false with the reason when refused); closes the connection.
    bool (*jobFinish)(void* connection, const char* queue, std::string* reason);
    // Drops the job: the connection is closed and the job cancelled.
    void (*jobCancel)(void* connection, const char* queue, int id);
};

// Where a PDF document's bytes go; false when they cannot be taken.
using PageSink = bool (*)(void* closure, const unsigned char* data, unsigned int length);

// A PDF document of pages `width` x `height` points, drawn in user units of `unitPoints`
// points each, in black.
struct PageBackend {
    void* (*openStream)(PageSink sink, void* closure, double width, double height,
                        double unitPoints);
    void* (*openFile)(const char* path, double width, double height, double unitPoints);
    // Chooses the fixed-pitch face at the weight and slant asked, scaled so that a character
    // is `charWidth` wide and the face's ascent plus descent `charHeight` high; its ascent.
    double (*selectFont)(void* document, bool bold, bool italic, double charWidth,
                         double charHeight);
    // Draws the text from (x, baseline); how far it advances.
    double (*drawText)(void* document, double x, double baseline, const char* utf8);
    void (*fillRect)(void* document, double x, double y, double width, double height);
    void (*showPage)(void* document);  // ends the page; the next drawing starts another
    bool (*failed)(void* document);
    // Ends the document (its last page and its end written) and frees it: true when written.
    bool (*finish)(void* document);
    // Frees the document; what it still writes goes to its sink.
    void (*discard)(void* document);
};

extern "C" {
const CupsBackend* VelmoraCupsBackend();
const PageBackend* VelmoraPageBackend();
}

inline constexpr char kCupsModule[] = "velmora-print-cups.so";
inline constexpr char kCupsEntry[] = "VelmoraCupsBackend";
inline constexpr char kPageModule[] = "velmora-print-pages.so";
inline constexpr char kPageEntry[] = "VelmoraPageBackend";
