// paths.cpp - Windows path texts: slashes, joining, extensions, the drive/folder/name/
// extension parts and the extensions of the runtime's own file kinds.
#include <cstring>
#include <initializer_list>

#include "core/files.h"
#include "core/status_codes.h"
#include "core/strvalue.h"
#include "core/tempstack.h"

namespace {

// The pieces of a path text (after PathSlashes): spans of drive, folder, name, extension.
struct PathPieces {
    StrValue drive, folder, name, ext;
    bool hasSlash = false;  // a backslash separates the folder from the name
    bool hasDot = false;    // the name has an extension dot
};

// One temporary holding the defined parts one after another.
StrValue Compose(std::initializer_list<StrValue> parts) {
    // The sum is kept in 32 bits so that several 16-bit lengths cannot wrap before the limit is
    // tested; after that test the narrowing casts below lose nothing.
    u32 total = 0;
    for (StrValue part : parts) total += part.length;
    if (total > kMaxTextLength) return StrUndefined(STRINGTOOLONG);
    char* out = TempAllocPtr(static_cast<u16>(total), 255);
    if (out == nullptr) return StrUndefined(OUTOFMEMORY);
    u16 used = 0;
    for (StrValue part : parts) {
        // An empty part is skipped because memcpy needs valid pointers even for zero bytes, and an
        // empty value may have no text.
        if (part.length > 0) std::memcpy(out + used, part.text, part.length);
        used = static_cast<u16>(used + part.length);
    }
    return StrValue{out, used};
}

// Returns a view of v's characters from `from` up to but not including `to`, without copying. The
// caller must keep from <= to, as the 16-bit length would wrap otherwise.
StrValue Slice(StrValue v, u16 from, u16 to) {
    return StrValue{v.text + from, static_cast<u16>(to - from)};
}

// Only backslashes count as separators here, so callers pass p through PathSlashes first. The
// pieces are views into p and last only as long as it does. For "C:\DATA\FILE.TXT" driveEnd is 2,
// slash 7 and dot 12, giving "C:", "\DATA", "FILE" and "TXT".
PathPieces SplitPath(StrValue p) {
    PathPieces pieces;
    u16 driveEnd = 0;
    for (u16 i = 0; i < p.length; ++i) {
        if (p.text[i] == ':') {
            driveEnd = static_cast<u16>(i + 1);
            break;
        }
    }
    u16 slash = kNotFound;
    // Runs backwards with i one past the tested character, so the unsigned counter can stop at
    // driveEnd, even when that is 0, without wrapping.
    for (u16 i = p.length; i > driveEnd; --i) {
        if (p.text[i - 1] == '\\') {
            slash = static_cast<u16>(i - 1);
            break;
        }
    }
    pieces.hasSlash = slash != kNotFound;
    u16 nameStart = pieces.hasSlash ? static_cast<u16>(slash + 1) : driveEnd;
    u16 dot = kNotFound;
    // The search ends at nameStart so that a dot in a folder is not taken for an extension:
    // "A.B\C" has the name "C" and no extension. The last dot wins, so "A.B.C" gives name "A.B"
    // and extension "C".
    for (u16 i = p.length; i > nameStart; --i) {
        if (p.text[i - 1] == '.') {
            dot = static_cast<u16>(i - 1);
            break;
        }
    }
    pieces.hasDot = dot != kNotFound;
    u16 nameEnd = pieces.hasDot ? dot : p.length;
    pieces.drive = Slice(p, 0, driveEnd);
    // The separating backslash goes to neither folder nor name. "C:\X" therefore has an empty
    // folder, and only hasSlash tells it from "C:X".
    pieces.folder = Slice(p, driveEnd, pieces.hasSlash ? slash : driveEnd);
    pieces.name = Slice(p, nameStart, nameEnd);
    pieces.ext = pieces.hasDot ? Slice(p, static_cast<u16>(dot + 1), p.length) : Slice(p, 0, 0);
    return pieces;
}

}  // namespace

// Works on a temporary copy, so the caller's text stays as it was. Slashes between quotes are
// kept, and a quote ends only at the same character: a/'b/c'/d becomes a\'b/c'\d. After an
// unclosed quote the rest is unchanged.
StrValue PathSlashes(StrValue p) {
    if (!p.defined()) return p;
    StrValue copy = Compose({p});
    if (!copy.defined()) return copy;
    char* text = const_cast<char*>(copy.text);
    char quote = 0;
    for (u16 i = 0; i < copy.length; ++i) {
        char c = text[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '/') {
            text[i] = '\\';
        }
    }
    return copy;
}

// A backslash is inserted only when both texts are non-empty and neither has one at the joint, so
// an empty dir yields just the name and does not root it. An undefined argument is returned in
// place of a path, dir being tested first.
StrValue PathJoin(StrValue dir, StrValue name) {
    TempScope scope;
    StrValue a = PathSlashes(dir);
    StrValue b = PathSlashes(name);
    if (!a.defined()) return scope.Return(a);
    if (!b.defined()) return scope.Return(b);
    bool separate =
        a.length > 0 && a.text[a.length - 1] != '\\' && b.length > 0 && b.text[0] != '\\';
    StrValue sep = separate ? StrLit("\\") : StrValue{"", 0};
    return scope.Return(Compose({a, sep, b}));
}

// An extension already in the name is not looked for: "A.TXT" with "BAK" gives "A.TXT.BAK". The
// dot is left out when either text is empty.
StrValue PathAddExt(StrValue name, StrValue ext) {
    if (!name.defined()) return name;
    if (!ext.defined()) return ext;
    bool dot = name.length > 0 && ext.length > 0;
    return Compose({name, dot ? StrLit(".") : StrValue{"", 0}, ext});
}

// Splits the whole path, then rebuilds it from the pieces whose bits are set in `parts`, adding
// separators only where the chosen pieces need them. From "C:\DATA\F.TXT", drive and name give
// "C:F", while folder, name and extension give "\DATA\F.TXT".
StrValue PathPart(StrValue p, u16 parts) {
    TempScope scope;
    StrValue path = PathSlashes(p);
    if (!path.defined()) return scope.Return(path);
    PathPieces pieces = SplitPath(path);
    StrValue none{"", 0};
    StrValue drive = (parts & PATH_DRIVE) ? pieces.drive : none;
    StrValue folder = (parts & PATH_FOLDER) ? pieces.folder : none;
    u16 before = static_cast<u16>(drive.length + folder.length);
    StrValue slash = none, name = none, dot = none, ext = none;
    if (parts & PATH_NAME) {
        name = pieces.name;
        // The name is separated from a result that does not end with the drive's colon, and
        // from the root when the folder part was asked for ("C:\X" keeps its backslash).
        bool afterText = before > 0 && (folder.length > 0 || drive.length == 0 ||
                                        drive.text[drive.length - 1] != ':');
        bool afterRoot = (parts & PATH_FOLDER) && pieces.hasSlash;
        if (afterText || afterRoot) slash = StrLit("\\");
    }
    if (parts & PATH_EXT) {
        ext = pieces.ext;
        u16 soFar = static_cast<u16>(before + slash.length + name.length);
        // The dot needs something before it, so the extension alone comes out as "TXT". Testing
        // hasDot and not the extension's length keeps the final dot of "FILE." when name and
        // extension are asked for.
        if (soFar > 0 && pieces.hasDot) dot = StrLit(".");
    }
    return scope.Return(Compose({drive, folder, slash, name, dot, ext}));
}

StrValue FileKindExt(u16 kind) {
    static const char* const kExtensions[] = {"", "FD", "DIR", "NDX", "TMP", "TXT"};
    static const char* const kLower[] = {"", "fd", "dir", "ndx", "tmp", "txt"};
    // The low seven bits choose the extension, counted from 1, and bit 128 chooses lower case: 3
    // gives "DIR" and 131 gives "dir". Kind 1 and numbers outside 1 to 6 give an empty text.
    u16 field = kind & 127;
    const char* text =
        field >= 1 && field <= 6 ? ((kind & 128) ? kLower : kExtensions)[field - 1] : "";
    return Compose({StrValue{text, static_cast<u16>(std::strlen(text))}});
}
