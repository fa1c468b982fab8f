// report_document.cpp - report documents: reading the file with its ":INCLUDE" and
// ":DYNAMIC_LINE" directives into string area group 8, and parsing each layout line (row,
// column, fields, marker, expressions, options).
#include <string>
#include <vector>

#include "core/files.h"
#include "core/lines.h"
#include "core/status.h"
#include "core/strarea.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "expr/evaluate.h"
#include "output/report_internal.h"

namespace {

// Turns a report document on disk into the LayoutLine list that ReportLine prints from.
// ReportDocumentLoad starts a DocumentLoader, whose Load reads a file and hands its lines either
// to Directive, which pulls in another file and may call Load again, or to Add, which stores the
// text in AREA_REPORT and has LayoutLineParse split it. The first nonzero status stops the reading
// at every level. LineOption works from the options text kept in the parsed line, so it can be
// asked long after loading.
constexpr u16 kMaxIncludeDepth = 16;
constexpr char kTab = '\t';

StrValue View(const std::string& s) {
    return StrMake(s.data(), static_cast<u32>(s.size()));
}

bool IsMarker(u8 c) {
    return c == MARK_PLAIN || c == MARK_RELATIVE || c == MARK_BLOCK;
}

// --- reading files ---

// Every line of a file, found as named or, for a bare name, in the application folders.
// False when it cannot be opened.
bool ReadLines(StrValue name, std::vector<std::string>* lines) {
    TempScope scope;
    u16 slot = FileOpen(name, FILE_READONLY | FILE_QUIET);
    if (slot >= FILE_SLOTS && StrFindAny(name, StrLit("\\/:"), Plain) == kNotFound) {
        StrValue found = FindInFolders(AreaGet(AREA_ENV, ENV_APPFOLDER), name);
        if (found.length > 0) slot = FileOpen(found, FILE_READONLY | FILE_QUIET);
    }
    if (slot >= FILE_SLOTS) return false;
    for (;;) {
        // Releases the temporary of one line before the next is read, so a long file does not pile
        // up on the temporary stack. The text has been copied into `lines` by then.
        TempScope line;
        StrValue text = FileReadLine(slot, kFileCurrent);
        if (!text.defined()) break;
        lines->emplace_back(text.text, text.length);
    }
    FileClose(slot);
    return true;
}

// The blank-separated words of a text from `from`; quotes keep their blanks.
std::vector<std::string> Words(const std::string& text, size_t from) {
    std::vector<std::string> words;
    size_t i = from;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        if (i >= text.size()) break;
        size_t start = i;
        char quote = 0;
        // A blank ends the word only outside quotes, and the quote marks stay in the word:
        // :INCLUDE 'MY FILE' gives two words, the second still quoted. A quote left open takes the
        // rest of the line.
        while (i < text.size() && (quote != 0 || text[i] != ' ')) {
            if (quote == 0 && (text[i] == '\'' || text[i] == '"'))
                quote = text[i];
            else if (quote != 0 && text[i] == quote)
                quote = 0;
            ++i;
        }
        words.push_back(text.substr(start, i - start));
    }
    return words;
}

enum class Directive { None, Include, DynamicLine };

// The colon must stand at index 5, where the layout of an ordinary line begins; the five
// characters before it are not looked at. The keyword must match in full and in upper case,
// otherwise the line goes on to be parsed as a layout line. `argument` is set only for a
// directive, and only from the second word, so an expression with blanks outside quotes is cut at
// the first of them.
Directive DirectiveOf(const std::string& line, std::string* argument) {
    if (line.size() <= 5 || line[5] != ':') return Directive::None;
    std::vector<std::string> words = Words(line, 5);
    if (words.empty()) return Directive::None;
    Directive kind = words[0] == ":INCLUDE"        ? Directive::Include
                     : words[0] == ":DYNAMIC_LINE" ? Directive::DynamicLine
                                                   : Directive::None;
    if (kind != Directive::None) *argument = words.size() > 1 ? words[1] : std::string();
    return kind;
}

class DocumentLoader {
  public:
    explicit DocumentLoader(ReportDocument* document) : document_(document) {}

    StatusCode Load(const std::string& name, u16 depth);

  private:
    // Inside the class this method's name hides the enum of the same name, which is why the enum
    // is written ::Directive here.
    StatusCode Directive(::Directive kind, const std::string& argument, u16 depth);
    StatusCode Add(const std::string& text, const std::string& file, size_t lineNumber);
    // Returns the code it was given, not the result of StatusMessage, so a caller can report and
    // leave in one statement.
    StatusCode Fail(StatusCode code, const std::string& detail) {
        StatusMessage(code, View(detail), false);
        return code;
    }

    ReportDocument* document_;
    std::vector<std::string> chain_;  // the files being read, outermost first
};

StatusCode DocumentLoader::Load(const std::string& name, u16 depth) {
    std::string upper;
    // The names in chain_ are kept in upper case so that a loop is found however the letters are
    // written. The cast matters because toupper is undefined for negative char values.
    for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const std::string& open : chain_)
        if (open == upper) return Fail(LOOPFAILURE, name);
    // The document itself is depth 0, so 16 nested includes are accepted and the 17th fails. This
    // also ends a loop that chain_ misses because the same file is named through different paths.
    if (depth > kMaxIncludeDepth) return Fail(LOOPFAILURE, name);
    std::vector<std::string> lines;
    if (!ReadLines(View(name), &lines)) return Fail(FILENOTFOUND, name);
    chain_.push_back(upper);
    StatusCode status = 0;
    for (size_t i = 0; i < lines.size() && status == 0; ++i) {
        std::string argument;
        ::Directive kind = DirectiveOf(lines[i], &argument);
        status = kind == ::Directive::None ? Add(lines[i], name, i + 1)
                                           : Directive(kind, argument, depth);
    }
    // Popped on failure as well as success. Since only files still being read are in the chain,
    // the same file may be included twice in a row.
    chain_.pop_back();
    return status;
}

// The directive's file is named by a string expression.
StatusCode DocumentLoader::Directive(::Directive kind, const std::string& argument, u16 depth) {
    TempScope scope;
    StrValue file = EvaluateString(StrTrim(View(argument), TrimBoth));
    if (!file.defined()) return Fail(StrStatus(file), argument);
    std::string name(file.text, file.length);
    if (kind == ::Directive::Include) return Load(name, depth + 1);
    std::vector<std::string> lines;
    if (!ReadLines(file, &lines)) return Fail(FILENOTFOUND, name);
    for (size_t i = 0; i < lines.size(); ++i) {
        // The prefix makes a layout line of plain text: two blanks for the row set `follows`, and
        // "  1" is column 1. These lines go straight to Add, so a directive inside such a file is
        // not carried out.
        StatusCode status = Add("    1" + lines[i], name, i + 1);
        if (status != 0) return status;
    }
    return 0;
}

StatusCode DocumentLoader::Add(const std::string& text, const std::string& file,
                               size_t lineNumber) {
    if (text.size() > 0xffff) return Fail(STRINGTOOLONG, file);
    // The text is stored before the blank test, so AREA_REPORT also holds the empty lines while
    // document_->lines does not. Indexes into the two therefore differ.
    StatusCode status = AreaPush(AREA_REPORT, View(text));
    if (status != 0) return status;
    if (text.find_first_not_of(' ') == std::string::npos) return 0;  // empty lines print nothing
    LayoutLine line;
    std::string problem;
    line.number = static_cast<u16>(lineNumber);
    if (!LayoutLineParse(View(text), &line, &problem))
        return Fail(SINTAXERROR, file + ": line " + std::to_string(lineNumber) + ": " + problem);
    document_->lines.push_back(std::move(line));
    return 0;
}

// --- parsing a layout line ---

// Two or three columns of digits (a blank reads as 0); false for anything else.
bool ReadNumber(StrValue text, u16 from, u16 count, u16* out) {
    u16 value = 0;
    for (u16 i = from; i < from + count; ++i) {
        // A blank counts as the digit 0 in its own place: " 7" is 7 but "7 " is 70. The caller
        // must make sure that from + count lies within the text.
        char c = text.text[i] == ' ' ? '0' : text.text[i];
        if (c < '0' || c > '9') return false;
        value = static_cast<u16>(value * 10 + (c - '0'));
    }
    *out = value;
    return true;
}

// The position of the first marker at or after `from`, outside quotes; kNotFound if none.
u16 FindMarker(StrValue text, u16 from) {
    char quote = 0;
    for (u16 i = from; i < text.length; ++i) {
        char c = text.text[i];
        // Only the quote character that opened the stretch closes it. An unclosed quote hides any
        // marker after it.
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (IsMarker(static_cast<u8>(c))) {
            return i;
        }
    }
    return kNotFound;
}

void SplitFields(StrValue layout, LayoutLine* line) {
    size_t start = 0;
    std::string text(layout.text, layout.length);
    for (;;) {
        size_t bar = text.find('|', start);
        LayoutField field;
        // For the last field `bar` is npos, and substr cuts the huge count at the end of the text.
        // Empty pieces are kept: "A||B" gives three fields, and an empty layout gives one with an
        // empty mask.
        field.mask = text.substr(start, bar - start);
        line->fields.push_back(std::move(field));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
}

void SplitExpressions(StrValue text, LayoutLine* line) {
    TempScope scope;
    if (StrTrim(text, TrimBoth).length == 0) return;
    StrList list = ListSplit(text, ',');
    for (u16 i = 1; i <= list.count; ++i) {
        // An item that trims to nothing is still stored, so later items keep their index; ValueOf
        // pairs expressions with fields by that index.
        StrValue e = StrTrim(ListItem(list, i), TrimBoth);
        line->expressions.emplace_back(e.text, e.length);
    }
}

}  // namespace

// Expects a fresh LayoutLine, because fields and expressions are appended and `repeated` is only
// ever set to true. On false the line may be partly filled and must be dropped, as Add does. The
// length test also covers the five columns that ReadNumber reads.
bool LayoutLineParse(StrValue text, LayoutLine* line, std::string* problem) {
    if (!text.defined() || text.length < 6) {
        *problem = "too short for a layout line";
        return false;
    }
    if (!ReadNumber(text, 0, 2, &line->row) || !ReadNumber(text, 2, 3, &line->column)) {
        *problem = "row and column must be digits";
        return false;
    }
    if (line->column == 0) line->column = 1;
    u16 layoutStart = 5;
    // Tested on the characters, not on line->row, because "00", "  " and " 0" all read as row 0.
    // Only "00" makes the line conditional, and only two blanks make it follow.
    line->conditional = text.at(0) == '0' && text.at(1) == '0';
    line->follows = text.at(0) == ' ' && text.at(1) == ' ';  // as the dynamic lines are
    if (line->conditional) {
        u16 tab = StrFindCharFrom(text, 5, kTab, Plain);
        if (tab == kNotFound) {
            *problem = "a conditional line needs a tab after its condition";
            return false;
        }
        line->condition.assign(text.text + 5, tab - 5u);
        layoutStart = tab + 1;
    }
    u16 marker = FindMarker(text, layoutStart);
    if (marker == kNotFound) {
        *problem = "no line marker";
        return false;
    }
    line->marker = text.at(marker);
    u16 after = marker + 1;
    // The second marker must be the same character and directly behind the first. A third one, or
    // a different one, is left in `rest` and rejected below.
    if (after < text.length && text.at(after) == line->marker) {
        line->repeated = true;
        ++after;
    }
    StrValue rest = StrMid(text, after, text.length - after);
    if (FindMarker(rest, 0) != kNotFound) {
        *problem = "more than one line marker";
        return false;
    }
    SplitFields(StrMid(text, layoutStart, marker - layoutStart), line);
    // The options are cut off before the expressions are split, so commas within them do not make
    // extra expressions. A " /" inside quotes does not start them.
    u16 options = StrFind(rest, StrLit(" /"), QuoteAware);
    if (options != kNotFound) {
        line->options.assign(rest.text + options, rest.length - options);
        rest = StrMid(rest, 0, options);
    }
    SplitExpressions(rest, line);
    TempScope scope;
    // Must come after line->options is set, since LineOption reads from there. 77 is TOTALBASE%
    // and 81 is WD in the name table.
    line->totalBase = StrToInt(LineOption(*line, 77));
    line->width = StrToInt(LineOption(*line, 81));
    return true;
}

// The names of the line options 71-81.
StrValue LineOptionName(u16 number) {
    static const char* const kNames[] = {"ATEND$",     "BRKEND$",   "BREAK$",     "COND$",
                                         "MAXLINE%",   "LINESTEP%", "TOTALBASE%", "CONTINUE%",
                                         "EXTRASTEP%", "TITLE$",    "WD"};
    // Has no range check of its own; a number outside 71-81 would index past the table, so both
    // callers test it first.
    return StrFromC(kNames[number - 71]);
}

bool LineOptionGiven(const LayoutLine& line, u16 number) {
    if (number < 71 || number > 81 || line.options.empty()) return false;
    return ParamFind(View(line.options), LineOptionName(number), false).pos != kNotFound;
}

StrValue LineOption(const LayoutLine& line, u16 number) {
    TempScope scope;
    if (number < 71 || number > 81) return scope.Return(StrLit(""));
    StrValue options = View(line.options);
    StrValue value = ParamRaw(options, LineOptionName(number));
    if (value.defined()) return scope.Return(value);
    // The defaults of 71, 72 and 73 are fields 1 to 3 of this list: 71 gives an empty text, 72 the
    // KEY$() comparison and 73 "0". From 74 on an absent option is an empty text.
    StrValue defaults = StrLit(",(KEY$()>'[$]~'),0");
    if (number > 73) return scope.Return(StrLit(""));
    return scope.Return(StrCopy(ListField(defaults, ',', static_cast<u16>(number - 70))));
}

// Clears the parsed lines but only appends to AREA_REPORT; ReportRun notes the area's count
// beforehand and truncates to it at the end, also after a failed load.
StatusCode ReportDocumentLoad(StrValue name, ReportDocument* document) {
    TempScope scope;
    document->name.assign(name.text, name.length);
    document->lines.clear();
    DocumentLoader loader(document);
    return loader.Load(document->name, 0);
}
