// print.h - printing through the host's print system (CUPS): the printer queues, raw
// spooler documents, and page printing, where text is laid out on pages rendered as PDF
// (cairo) and sent to a queue. Texts are the runtime's Windows-1252 bytes. CUPS and cairo are
// modules of their own, loaded the first time a run needs them.
#pragma once
#include <string>
#include <vector>

#include "core/types.h"

// --- printer queues ---
// False when the program has no CUPS (built without it, or its module cannot be loaded):
// there are no queues then.
bool PrintQueuesBuilt();
// The print server to ask instead of the host's default (a host name or a local socket
// path); empty: the default again.
void PrintSetServer(const std::string& server);
// The queues the print system offers, in its order; empty when it cannot be reached.
std::vector<std::string> PrintQueueList();
// The default queue; empty when there is none.
std::string PrintQueueDefault();
// 0 when the print system knows the queue, else 163 (no detail: device classification asks
// this of every file name).
StatusCode PrinterExists(StrValue name);

// --- raw spooler documents, one at a time ---
// Starts a raw document titled `document` on the queue (empty: the default queue).
// 141 when there is no default queue, 163 (reported with the name) for an unknown queue,
// 172 (reported with the print system's reason) when the job or its document is refused,
// 148 (reported with the reason) when the CUPS module cannot be loaded.
StatusCode SpoolerOpen(StrValue printer, StrValue document);
// 172 when the bytes cannot all be sent, or when no document is open.
StatusCode SpoolerWrite(StrValue data);
// Ends the document and hands the job to the queue: 0, or 172 when the print system does not
// take it. Without an open document, 0.
StatusCode SpoolerClose();
// Drops the open document: the job is cancelled and prints nothing.
void SpoolerCancel();

// --- page printing, one document at a time ---
enum class PageOrientation { Portrait, Landscape };
// Starts a page document on the queue (empty: the default queue), with the statuses of
// SpoolerOpen; 148 (reported with the reason) when page printing is missing: built without
// it, or a module it needs cannot be loaded.
StatusCode PagePrintOpen(StrValue queue, PageOrientation orientation, StrValue document);
// The same pages written as a PDF file at a host path instead of a queue: 0, 172 when the
// file cannot be written, 148 without page printing.
StatusCode PagePrintOpenFile(const std::string& hostPath, PageOrientation orientation);
// Lays out the text: pieces separated by CR LF, each starting a new line; leading control
// characters of a piece choose its font (0x0F condensed, 0x0E wide, 0x12 and 0x14 normal,
// 0x10 underline, 0x1C bold, 0x1E italic); a full page starts the next. 172 when the text
// cannot be drawn or no page document is open.
StatusCode PagePrintWrite(StrValue text);
// Ends the last page and hands the document over: 0, or 172 when it cannot be sent or
// written. Without an open document, 0.
StatusCode PagePrintClose();
// Drops the open page document: a queue's job is cancelled and prints nothing.
void PagePrintCancel();
bool PagePrintBuilt();
