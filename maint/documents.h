// documents.h - saving a record of a maintained table with its related updates, and
// documents (a header record and numbered line records in one table) written and deleted as
// a whole. Every save is one save transaction (savejournal.h): it is complete or not at all.
#pragma once
#include <string>

#include "core/types.h"
#include "maint/linetable.h"

// Saves the current record of `table` (0: the current table) by the save part of an action
// code: the empty test and the key check (0x800), insert (0x500), rewrite (0x700) or delete
// (0x600), the subtracting related updates on the record as read (0x200) and the adding ones
// on the record written (0x100), none with 0x1000. `related` is the related-update text after
// its default (RelatedDefaultText), `test` the screen's empty-record expression.
// Results: 0 (an empty record is not saved at all and gives 0 too), 5 when an insertion's key
// 1 exists, 6 when the insertion repeats a key anyway, or the first failing status. Any result
// but 0 leaves the files as they were before the save.
StatusCode MantSave(u16 code, u16 table, StrValue related, StrValue test);

// T: the document key of the current table's current record (its current key without the
// N_LINE part) for line -1, or the key of line n (the document key followed by n right-aligned
// in the width of N_LINE). Undefined with 163 when the current key does not end in N_LINE.
StrValue DocumentKey(i32 line);

// Deletes every record whose key `key` begins with `keyText` (header and lines), each with
// its subtracting related updates, as one save.
StatusCode DocumentDelete(u16 table, u16 key, StrValue keyText, StrValue related);

// T: the document key of the record of `table` as read (copy 2) when it is a document's
// header: the current key ends in N_LINE and its N_LINE is 0. Undefined (163) otherwise.
StrValue HeaderDocumentKey(u16 table);

// What writes a document: the module parameters NUMCAB$, WRITECAB0$, WRITECABS$ and
// WRITELINS$, the related-update text and the SAVED$ expression of the screen.
struct DocumentSpec {
    u16 table = 0;              // 0: the current table
    StrValue headerCount;       // NUMCAB$: headers to write (default 1)
    StrValue headerExpression;  // WRITECAB0$: evaluated before each header is inserted
    // WRITECABS$: "start,condition,per-header expression,record text"
    StrValue headerSpec;
    StrValue lineExpression;  // WRITELINS$: evaluated before each line is inserted
    StrValue related;         // the related-update text, default applied (RelatedDefaultText)
    StrValue saved;           // SAVED$: evaluated once the document is written
};
// The document's settings read from the current module parameter set, with `related` and
// `saved` given.
DocumentSpec DocumentSpecFromParameters(u16 table, StrValue related, StrValue saved);

// Writes the document of the current record: the stored document with its key is deleted,
// the header(s) are written from copy 1, then one line record per row of `lines` (its trailing
// blank rows dropped), each starting from the header record with N_LINE = n and the row's
// columns put into the fields they are bound to. All of it is one save: a failure, or a run
// that ends half-way, leaves the stored document as it was. 5 when the document key is blank.
StatusCode DocumentWrite(LineTable& lines, const DocumentSpec& spec);

// The working record of a table as bytes (empty when the table has none), and back: how a
// step that moves the table keeps the record a screen is editing.
std::string WorkingRecord(u16 table);
void PutWorkingRecord(u16 table, const std::string& bytes);
