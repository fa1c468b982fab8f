// status.cpp - status names, error classes, the ErrorRegister with its latching rule, the
// detail text of the current status and the status text shown to the user.
#include "core/status.h"

#include <cstring>

#include "core/messages.h"
#include "core/strarea.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"

namespace {

// The single latched error of the process; code 0 means that none is held.
ErrorState gRegister;

struct NamedStatus {
    StatusCode code;
    const char* name;
};

// StatusName scans this table in order and takes the first match, so entry order matters only for
// duplicate codes. The names reach the user through StatusText.
constexpr NamedStatus kNames[] = {
    {USERCANCELED, "User Canceled"},
    {NULLEXPRESSION, "Null Expression"},
    {UNDEFWARNING, "Undef.Warning"},
    {TYPEWARNING, "Type Warning"},
    {BADUSERDATA, "Bad user data"},
    {OUTOFDATA, "Out of Data"},
    {TYPEMISMATCH, "Type Mismatch"},
    {LOOPFAILURE, "Loop Failure"},
    {DISKIO, "Disk I/O"},
    {FILEIO, "File I/O"},
    {PROCEDUREEXECUTION, "Procedure Execution"},
    {PRCSTCKERROR, "PRCSTCKERROR"},
    {TRANSUPERROR, "TRANSUPERROR"},
    {VARHANDLERROR, "VARHANDLERROR"},
    {DISKREADERROR, "DISKREADERROR"},
    {DISKWRITERROR, "DISKWRITERROR"},
    {DISKOPENERROR, "DISKOPENERROR"},
    {NETACCESERROR, "NETACCESERROR"},
    {BADEXPRESION, "BADEXPRESION"},
    {INTERNALERROR, "INTERNALERROR"},
    {FARHEAPINIERR, "FARHEAPINIERR"},
    {SCREENENVIRON, "Screen Environ"},
    {INDEXCMDERROR, "INDEXCMDERROR"},
    {OUTOFMEMORY, "OUTOFMEMORY"},
    {STRINGTOOLONG, "STRINGTOOLONG"},
    {SINTAXERROR, "SINTAXERROR"},
    {FEATUREREMOVED, "FEATUREREMOVED"},
    {DIMSTRUCERROR, "DIMSTRUCERROR"},
    {BADSTRINGTYPE, "BADSTRINGTYPE"},
    {BADFILENUMBER, "BADFILENUMBER"},
    {FORMATFAILURE, "FORMATFAILURE"},
    {STRCONCATERR, "STRCONCATERR"},
    {MEMORYALLOCERR, "MEMORYALLOCERR"},
    {EXPCALCERROR, "EXPCALCERROR"},
    {LOADSTRERROR, "LOADSTRERROR"},
    {VARNAMEERROR, "VARNAMEERROR"},
    {BADCOMMANDLINE, "BADCOMMANDLINE"},
    {STROUTBOUND, "STROUTBOUND"},
    {MEMTESTERROR, "MEMTESTERROR"},
    {FILEOUTBOUND, "FILEOUTBOUND"},
    {SQLERROR, "SQLERROR"},
    {BADINPUTDATA, "BADINPUTDATA"},
    {FILENOTFOUND, "File Not Found"},
    {FILEEXIST, "File Exist"},
    {FILEOPENING, "File Opening"},
    {CHILDEXECERROR, "CHILDEXECERROR"},
    {DATAOUTBOUND, "DATAOUTBOUND"},
    {FILENOTINIT, "FILENOTINIT"},
    {COMMONCTLERROR, "COMMONCTLERROR"},
    {DEVICETIMEOUT, "DEVICETIMEOUT"},
    {DEVICEIOERROR, "DEVICEIOERROR"},
    {SYSTEMCMDERROR, "SYSTEMCMDERROR"},
    {USERCHECKFAIL, "User Check Fail"},
    {PERMISSIONDENIED, "Permission Denied"},
    {STRUCTMEMERROR, "StructMemError"},
    {SCREENSTRUCTERR, "ScreenStructErr"},
    {MEMORYLEAKS, "Memory Leaks"},
    {WINDOWSCONTROLERROR, "Windows Control Error"},
    {MEMORYOVERFLOW, "Memory Overflow"},
    {VARIABLESCREENFIELD, "Variable ScreenField"},
    {DATAALREADYEXIST, "Data Already exist"},
    {ONLYLOCALACCESS, "Only Local Access"},
    {GRAPHICSUPPORTLOW, "Graphic Support Low"},
};

// An error class is the position of its name in this list, counted from 1. Inserting a name in the
// middle would therefore rename the classes after it.
constexpr const char* kClassNames =
    "STRINGINIT,STRINGASSIGN,STRCONCAT,VARNMASSIGN,SQLCONNECT,SQLEXEC,EXEC_COMPILER,"
    "Malloc-MemAcums,ExecRunTime,VarStruct,ExpExec,Sort,BufferFld,DynStrings,StructFuncs,"
    "FormatStrings,Streams,DataFile,LocalLists,Screens,Devices,HtmlScan";
// Must equal the number of names above: ErrorClassName skips commas without testing for the end of
// the text, and relies on this limit to stay inside it.
constexpr u16 kClassCount = 22;

constexpr u16 kDetailKeep = 1024;  // an appended-to detail is cut down to this size

// The existing detail shortened for an append: cut at its last CR while too long.
StrValue ShortenedDetail(StrValue detail) {
    // Each pass drops the text from the last CR on, so whole lines go, starting with the most
    // recent. A detail of 1500 characters with CRs at 900 and 1400 is cut to 1400, then to 900.
    // Without a CR it is cut hard at the limit, so the loop ends. Only the view shrinks; the
    // stored text is not touched.
    while (detail.length > kDetailKeep) {
        u16 cr = kNotFound;
        for (u16 i = detail.length; i > 0; --i) {
            if (detail.text[i - 1] == '\r') {
                cr = static_cast<u16>(i - 1);
                break;
            }
        }
        detail.length = cr == kNotFound ? kDetailKeep : cr;
    }
    return detail;
}

// The base text of a code, which its status text starts with.
StrValue StatusBaseText(StatusCode code) {
    if (code == 0) return MessageCode(5);
    if (code <= 120) return MessageCode(8);
    // For these two codes a stored detail says more than the fixed name, so it becomes the base
    // text; the name serves only when there is no detail.
    if (code == UNDEFINED || code == BADUSERDATA) {
        StrValue detail = StatusDetail();
        if (detail.length > 0) return detail;
    }
    return StatusName(code);
}

}  // namespace

StrValue StatusName(StatusCode code) {
    for (const NamedStatus& entry : kNames) {
        if (entry.code == code) {
            return StrValue{entry.name, static_cast<u16>(std::strlen(entry.name))};
        }
    }
    return StrLit("Undefined");
}

// Walks past errorClass - 1 commas: class 3 skips two and returns "STRCONCAT". The result is a
// view into the list with no terminator of its own, so its length must be respected.
StrValue ErrorClassName(u16 errorClass) {
    if (errorClass == 0 || errorClass > kClassCount) return StrValue{"", 0};
    const char* p = kClassNames;
    for (u16 n = 1; n < errorClass; ++n) {
        while (*p != ',') ++p;
        ++p;
    }
    u16 length = 0;
    while (p[length] != ',' && p[length] != 0) ++length;
    return StrValue{p, length};
}

// In mode 1 the first error stays until it is cleared, so failures that follow from it do not hide
// the cause. Code and class are replaced together and always belong to the same error.
void RaiseStatus(u16 mode, u16 errorClass, StatusCode code) {
    if (mode == 1) {
        // STATUS_NONE means "none" and is not latched as an error.
        if (gRegister.code == 0 && code >= 128 && code != STATUS_NONE) {
            gRegister = ErrorState{code, errorClass};
        }
    } else if (mode == 2) {
        // Code 0 ignores the given class, so a cleared register never keeps a stale one.
        gRegister = code == 0 ? ErrorState{} : ErrorState{code, errorClass};
    }
}

// A true condition means failure. The returned undefined value carries this code even when the
// register keeps an earlier error, so the two can differ.
StrValue FailValue(bool condition, u16 errorClass, StatusCode code, StrValue v) {
    if (!condition) return v;
    RaiseStatus(1, errorClass, code);
    return StrUndefined(code);
}

ErrorState LastError() {
    return gRegister;
}

void ClearError() {
    RaiseStatus(2, 0, 0);
}

// Hands the code back unchanged, so a caller can store the detail and return the status in one
// statement. Before the string area is ready nothing is stored.
StatusCode StatusMessage(StatusCode code, StrValue text, bool append) {
    if (!AreaReady()) return code;
    // An undefined text counts as empty, so without append it clears the detail.
    if (!text.defined()) text = StrValue{"", 0};
    TempMarkT mark = TempMark();
    StrValue detail = text;
    StrValue old = AreaGet(AREA_SYSTEM, SYS_DETAIL);
    if (append && old.length > 0) {
        // The old detail is shortened first to leave room for the new text. The CR in the
        // separator is also where ShortenedDetail can cut later.
        detail = StrJoin(ShortenedDetail(old), StrLit("\r\n"), text);
    }
    // If the join failed, the earlier detail stays in place. The temporaries are released only
    // after this store, because the joined text is one of them.
    if (detail.defined()) AreaSet(AREA_SYSTEM, SYS_DETAIL, detail);
    TempRelease(mark);
    return code;
}

StrValue StatusDetail() {
    // Reading empty before the area exists lets a status text be built during early start-up.
    if (!AreaReady()) return StrValue{"", 0};
    return AreaGet(AREA_SYSTEM, SYS_DETAIL);
}

void StatusDetailClear() {
    if (!AreaReady()) return;
    if (AreaGet(AREA_SYSTEM, SYS_DETAIL).length > 0) {
        AreaSet(AREA_SYSTEM, SYS_DETAIL, StrValue{"", 0});
    }
}

// Builds the text from the base text, and from code 128 up puts message 9 in front and adds the
// class in brackets and the detail. INTERNALERROR (141) with class 12 latched and detail "X"
// reads, after message 9, "INTERNALERROR(Sort): X".
StrValue StatusText(StatusCode code) {
    TempMarkT mark = TempMark();
    // STATUS_NONE asks for the latched error instead of a given code; with nothing latched the
    // answer is "Undefined".
    if (code == STATUS_NONE) {
        code = gRegister.code;
        if (code == 0) return TempReturn(mark, StrLit("Undefined"));
    }
    StrValue text = StatusBaseText(code);
    if (code >= 128) {
        text = StrConcat(MessageCode(9), text);
        // The class comes from the latched error, not from the code passed in, and is left out
        // when the register holds class 0 or an unknown one.
        StrValue className = ErrorClassName(gRegister.errorClass);
        if (className.length > 0) {
            text = StrConcat(text, StrConcat(StrLit("("), StrConcat(className, StrLit(")"))));
        }
        StrValue detail = StatusDetail();
        if (detail.length > 0) text = StrConcat(text, StrConcat(StrLit(": "), detail));
    }
    // The concatenations leave intermediate temporaries behind; returning through the mark passes
    // on only the finished text.
    return TempReturn(mark, text);
}
