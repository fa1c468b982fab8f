// related.h - related updates: the expressions of the application's RELUP.DAT that keep other
// tables (totals, stock) in step with a maintained table, run with _SGN -1 on a record as it
// was read and +1 on the record written; the records they change are written too.
#pragma once
#include "core/types.h"

// Loads the table's entries into string area group 7 once per run (the table's related-update
// mark holds their base). A missing file gives no entries. A malformed line, or one naming a
// table the dictionary does not have, gives 163 with the line in the detail text and loads
// nothing.
StatusCode RelatedLoad(u16 table);
// Number of entry slots the table has (entries 0..count-1 from its base); 0 when not loaded.
u16 RelatedEntryCount(u16 table);

// The related-update text a save uses: "NONE" is none; an empty text is "1" when the field
// count is within two below the count of group 7 (a count of 0: no screen, never), else
// "1+(N_LINE{}>0)" for a table with an N_LINE field, else none. T
StrValue RelatedDefaultText(u16 table, StrValue text, u16 fieldCount);
// The entry numbers a related-update text selects: "0," followed by its value (a plain list of
// numbers is taken as it is, anything else is evaluated). T; undefined on a failed evaluation.
StrValue RelatedEntryList(u16 table, StrValue text);

// Runs the selected entries of the table on copy 1 (sign 1) or on the record as read (sign -1,
// copy 1 put back afterwards), when bit 1 of _UPSTAT is set. After each entry the records of
// other open tables that it changed are written: a record prepared new is inserted, the record
// read is rewritten. The first failing status ends the run (with the entry named in the detail
// text); 6 when an inserted record repeats a key.
StatusCode RelatedRun(u16 table, StrValue entryList, i16 sign);
