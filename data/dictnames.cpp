// dictnames.cpp - names in the dictionary: files by name, file names by kind of use, field
// references name{file} and their texts, and relation lookups.
#include <cstring>

#include "core/files.h"
#include "core/registers.h"
#include "core/status.h"
#include "core/strarea.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/dictionary.h"
#include "expr/variables.h"

namespace {

// The decimal digits at the start of a text, 0 when there are none.
u32 LeadingNumber(StrValue v, u16* digits) {
    // Stopping once the value reaches 100000 keeps it from overflowing and still leaves it above
    // 0xffff, so callers can refuse it. "1234567" stops at 123456 with 6 digits counted.
    u32 n = 0;
    u16 i = 0;
    while (i < v.length && v.at(i) >= '0' && v.at(i) <= '9' && n < 100000) {
        n = n * 10 + (v.at(i) - '0');
        ++i;
    }
    if (digits != nullptr) *digits = i;
    return n;
}

bool SameText(StrValue a, StrValue b) {
    // Two empty texts are equal without calling memcmp, so their pointers are not used.
    return a.length == b.length && (a.length == 0 || std::memcmp(a.text, b.text, a.length) == 0);
}

StatusCode FieldSyntaxError(StrValue reference) {
    TempScope scope;
    StatusMessage(SINTAXERROR, StrConcat(StrLit("Field:"), reference), false);
    return SINTAXERROR;
}

FieldDef RefFailure(StatusCode status) {
    FieldDef def{};
    def.status = status;
    return def;
}

}  // namespace

// Gives 0 for an unknown name, but a number is returned without checking that such a file exists:
// "99" gives 99 in a dictionary of three files. Callers must check the range themselves, as
// ParseFieldRef does.
u16 DictFileByName(StrValue text) {
    if (!text.defined()) return 0;
    if (text.length == 0) return static_cast<u16>(WordGet(SV_CURFIL));
    // Letters have codes above 64, while digits and blanks lie below, so the first character
    // decides between a name and a number.
    if (text.at(0) > 64) {
        TempScope scope;
        StrValue wanted = WordTest(SV_AUXSTAT, 8) ? text : StrCase(text, false);
        u16 count = DictFileCount();
        for (u16 f = 1; f <= count; ++f) {
            if (SameText(AreaGet(1, f - 1), wanted)) return f;
        }
        return 0;
    }
    u16 from = 0;
    while (from < text.length && (text.at(from) == ' ' || text.at(from) == '\t')) ++from;
    u32 n = LeadingNumber(StrMid(text, from, 0xffff), nullptr);
    return n > 0xffff ? 0 : static_cast<u16>(n);
}

StrValue DictFileName(u16 f, u16 kind) {
    if (f < 1 || f > DictFileCount()) return StrLit("");
    StrValue name = AreaGet(1, f - 1);
    if (kind == DICT_NAME_STORED) return name;
    TempScope scope;
    if (kind == DICT_NAME_TEMP) {
        StrValue temp = TempFileName(EnvValue(StrLit("TEMP")));
        // Each call with this kind pushes another entry on the group, so keep the result instead
        // of asking again.
        AreaPush(AREA_PARAMSETS, temp);
        return scope.Return(temp);
    }
    // Shortens only the local view of the name; the stored text keeps its full length.
    if (WordTest(SV_COMPAT, 8) && name.length > 8) name.length = 8;
    // Must come before FileKindExt, which picks the extension from the kind.
    if (kind == DICT_NAME_INDEX && WordTest(SV_COMPAT, 2)) kind = DICT_NAME_NDX;
    StrValue base = StrCopy(name);
    StrValue file = PathAddExt(base, FileKindExt(kind));
    return scope.Return(PathJoin(AreaGet(2, f - 1), file));
}

StrValue DictFileNames(u16 kind) {
    TempScope scope;
    StrValue list = StrLit("");
    u16 count = DictFileCount();
    for (u16 f = 1; f <= count; ++f) {
        StrValue name = DictFileName(f, kind);
        // The first name starts the list by itself, so no comma leads it; an empty dictionary
        // gives an empty text.
        list = f == 1 ? StrCopy(name) : StrJoin(list, StrLit(","), name);
    }
    return scope.Return(list);
}

StrValue DictFolderFile(StrValue prefix, u16 n) {
    TempScope scope;
    // The order must match the DICT_FILE_ numbers, which count from 1: prefix "AB" with
    // DICT_FILE_REL gives "ABREL.DAT".
    StrValue entry = ListField(StrLit("DICC.DAT,REL.DAT,RELUP.DAT,RELUPSQL.DAT,MENU.PPN"), ',', n);
    return scope.Return(StrConcat(prefix, entry));
}

// Splits "name{file}" at the braces, settles the file first, since field names are looked up
// within it, and then the field by name or by number. Failures come back as a zero FieldDef
// carrying the status.
FieldDef ParseFieldRef(StrValue text) {
    if (!text.defined()) return RefFailure(SINTAXERROR);
    u16 open = StrFindChar(text, '{', QuoteAware);
    u16 close = StrFindChar(text, '}', QuoteAware);
    // The closing brace must be the last character, so text after it is a syntax error.
    if (open == kNotFound || close == kNotFound || close < open || close + 1 != text.length)
        return RefFailure(FieldSyntaxError(text));
    StrValue filePart = StrMid(text, open + 1, static_cast<u16>(close - open - 1));
    StrValue namePart = StrMid(text, 0, open);
    u16 f = DictFileByName(filePart);  // a name, a number, or empty for the current file
    if (f == 0 || f > DictFileCount()) return RefFailure(FILEOUTBOUND);
    // "{2}" means file 2 as a whole and leaves field, offset and width at 0.
    if (namePart.length == 0) {
        FieldDef whole{};
        whole.file = static_cast<u8>(f);
        whole.type = 'N';
        return whole;
    }
    // Names go first, so a field actually named "3" wins over field number 3.
    u16 k = DictFieldByName(f, namePart);
    if (k == kNotFound) {
        u16 digits = 0;
        u32 n = LeadingNumber(namePart, &digits);
        // Every character must be a digit: "5x" gives 0 and so a syntax error. The limit stays
        // below 0xffff because DictCheckField accepts that value as DICT_WHOLE_FILE and would
        // report success for it.
        k = digits == namePart.length && n <= 0xfffe ? static_cast<u16>(n) : 0;
    }
    if (k == 0) return RefFailure(FieldSyntaxError(text));
    // Called for its message as well as its status; it always fails here because the number is
    // past the last field.
    if (k > DictFile(f).fieldCount) return RefFailure(DictCheckField(f, k));
    return DictField(f, k);
}

StrValue FileRefText(u16 f) {
    TempScope scope;
    // ParseFieldRef reads empty braces as the current file.
    if (f == 0) return scope.Return(StrCopy(StrLit("{}")));
    return scope.Return(StrFormat(16, "{%u}", f));
}

// An invalid field has an empty name, so only the braces remain; for field 0 that is the form
// ParseFieldRef reads as the whole file.
StrValue FieldRefText(u16 f, u16 k) {
    TempScope scope;
    StrValue name = StrCopy(DictFieldName(f, k));
    return scope.Return(StrConcat(name, FileRefText(f)));
}

StrValue FileFieldPair(u16 f, u16 k) {
    TempScope scope;
    return scope.Return(StrFormat(24, "%u;%u", f, k));
}

namespace {

// The relation key of file g and key number `key` ("2R1K"), and the number after it;
// `found` tells an absent key from one followed by 0.
u16 RelationLookup(u16 f, u16 g, u16 key, StrValue* keyText, bool* found) {
    // The key text is a temporary made in the caller's scope, so the caller must open a TempScope
    // before calling and use the text within it. For relations "2R1K3", file 2 and key 1 give
    // "2R1K", found at 0, and the rest "3" gives 3.
    StrValue relations = DictRelations(f);
    *keyText = StrFormat(24, "%uR%uK", g, key);
    u16 at = StrFind(relations, *keyText, QuoteAware);
    *found = at != kNotFound;
    if (at == kNotFound) return 0;
    StrValue rest = StrMid(relations, at + keyText->length, 0xffff);
    u32 n = LeadingNumber(rest, nullptr);
    return n > 0xffff ? 0 : static_cast<u16>(n);
}

}  // namespace

// Returns 0 both for an absent relation and for one numbered 0; RelationText tells them apart
// through `found`.
u16 RelationNumber(u16 f, u16 g, u16 key) {
    TempScope scope;
    StrValue keyText;
    bool found = false;
    return RelationLookup(f, g, key, &keyText, &found);
}

StrValue RelationText(u16 f, u16 g, u16 key) {
    TempScope scope;
    StrValue keyText;
    bool found = false;
    u16 number = RelationLookup(f, g, key, &keyText, &found);
    if (!found) return scope.Return(StrCopy(StrLit("")));
    // Puts the number back behind the key text, "2R1K" and 3 giving "2R1K3", the full name under
    // which ParamRaw looks for the value.
    StrValue name = StrConcat(keyText, StrFormat(8, "%u", number));
    StrValue value = ParamRaw(StrCopy(DictRelations(f)), name);
    // An undefined value becomes an empty text, so callers see the same result as for an absent
    // relation.
    if (!value.defined()) return scope.Return(StrCopy(StrLit("")));
    return scope.Return(value);
}
