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

ErrorState gRegister;

struct NamedStatus {
    StatusCode code;
    const char* name;
};

constexpr NamedStatus kNames[] = {
    {122, "User Canceled"},
    {123, "Null Expression"},
    {124, "Undef.Warning"},
    {125, "Type Warning"},
    {126, "Bad user data"},
    {127, "Out of Data"},
    {128, "Type Mismatch"},
    {129, "Loop Failure"},
    {130, "Disk I/O"},
    {131, "File I/O"},
    {132, "Procedure Execution"},
    {133, "PRCSTCKERROR"},
    {134, "TRANSUPERROR"},
    {135, "VARHANDLERROR"},
    {136, "DISKREADERROR"},
    {137, "DISKWRITERROR"},
    {138, "DISKOPENERROR"},
    {139, "NETACCESERROR"},
    {140, "BADEXPRESION"},
    {141, "INTERNALERROR"},
    {142, "FARHEAPINIERR"},
    {143, "Screen Environ"},
    {144, "INDEXCMDERROR"},
    {145, "OUTOFMEMORY"},
    {146, "STRINGTOOLONG"},
    {147, "SINTAXERROR"},
    {148, "FEATUREREMOVED"},
    {149, "DIMSTRUCERROR"},
    {150, "BADSTRINGTYPE"},
    {151, "BADFILENUMBER"},
    {152, "FORMATFAILURE"},
    {153, "STRCONCATERR"},
    {154, "MEMORYALLOCERR"},
    {155, "EXPCALCERROR"},
    {156, "LOADSTRERROR"},
    {157, "VARNAMEERROR"},
    {158, "BADCOMMANDLINE"},
    {159, "STROUTBOUND"},
    {160, "MEMTESTERROR"},
    {161, "FILEOUTBOUND"},
    {162, "SQLERROR"},
    {163, "BADINPUTDATA"},
    {164, "File Not Found"},
    {165, "File Exist"},
    {166, "File Opening"},
    {167, "CHILDEXECERROR"},
    {168, "DATAOUTBOUND"},
    {169, "FILENOTINIT"},
    {170, "COMMONCTLERROR"},
    {171, "DEVICETIMEOUT"},
    {172, "DEVICEIOERROR"},
    {173, "SYSTEMCMDERROR"},
    {174, "User Check Fail"},
    {175, "Permission Denied"},
    {176, "StructMemError"},
    {177, "ScreenStructErr"},
    {178, "Memory Leaks"},
    {179, "Windows Control Error"},
    {180, "Memory Overflow"},
    {181, "Variable ScreenField"},
    {183, "Data Already exist"},
    {184, "Only Local Access"},
    {185, "Graphic Support Low"},
};

constexpr const char* kClassNames =
    "STRINGINIT,STRINGASSIGN,STRCONCAT,VARNMASSIGN,SQLCONNECT,SQLEXEC,EXEC_COMPILER,"
    "Malloc-MemAcums,ExecRunTime,VarStruct,ExpExec,Sort,BufferFld,DynStrings,StructFuncs,"
    "FormatStrings,Streams,DataFile,LocalLists,Screens,Devices,HtmlScan";
constexpr u16 kClassCount = 22;

constexpr u16 kDetailKeep = 1024;  // an appended-to detail is cut down to this size

// The existing detail shortened for an append: cut at its last CR while too long.
StrValue ShortenedDetail(StrValue detail) {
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

void RaiseStatus(u16 mode, u16 errorClass, StatusCode code) {
    if (mode == 1) {
        // 0xffff means "none" and is not latched as an error.
        if (gRegister.code == 0 && code >= 128 && code != STATUS_NONE) {
            gRegister = ErrorState{code, errorClass};
        }
    } else if (mode == 2) {
        gRegister = code == 0 ? ErrorState{} : ErrorState{code, errorClass};
    }
}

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

StatusCode StatusMessage(StatusCode code, StrValue text, bool append) {
    if (!AreaReady()) return code;
    if (!text.defined()) text = StrValue{"", 0};
    TempMarkT mark = TempMark();
    StrValue detail = text;
    StrValue old = AreaGet(AREA_SYSTEM, SYS_DETAIL);
    if (append && old.length > 0) {
        detail = StrJoin(ShortenedDetail(old), StrLit("\r\n"), text);
    }
    if (detail.defined()) AreaSet(AREA_SYSTEM, SYS_DETAIL, detail);
    TempRelease(mark);
    return code;
}

StrValue StatusDetail() {
    if (!AreaReady()) return StrValue{"", 0};
    return AreaGet(AREA_SYSTEM, SYS_DETAIL);
}

void StatusDetailClear() {
    if (!AreaReady()) return;
    if (AreaGet(AREA_SYSTEM, SYS_DETAIL).length > 0) {
        AreaSet(AREA_SYSTEM, SYS_DETAIL, StrValue{"", 0});
    }
}

StrValue StatusText(StatusCode code) {
    TempMarkT mark = TempMark();
    if (code == STATUS_NONE) {
        code = gRegister.code;
        if (code == 0) return TempReturn(mark, StrLit("Undefined"));
    }
    StrValue text = StatusBaseText(code);
    if (code >= 128) {
        text = StrConcat(MessageCode(9), text);
        StrValue className = ErrorClassName(gRegister.errorClass);
        if (className.length > 0) {
            text = StrConcat(text, StrConcat(StrLit("("), StrConcat(className, StrLit(")"))));
        }
        StrValue detail = StatusDetail();
        if (detail.length > 0) text = StrConcat(text, StrConcat(StrLit(": "), detail));
    }
    return TempReturn(mark, text);
}
