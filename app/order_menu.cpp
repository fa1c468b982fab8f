// order_menu.cpp - the Menu module of the order entry: the choice of an order and of its
// account, the menu window with the order's tables, and the product tree shown in it level by
// level (WizzSelect).
#include <string>

#include "app/app_internal.h"
#include "app/order_entry.h"
#include "app/orders.h"
#include "core/messages.h"
#include "core/modparams.h"
#include "core/registers.h"
#include "core/status.h"
#include "core/status_codes.h"
#include "core/strarea.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "data/datafile.h"
#include "data/dictionary.h"
#include "platform/winsys/constants.h"
#include "platform/winsys/queue.h"
#include "platform/winsys/window.h"
#include "shell/choose.h"
#include "shell/menu.h"
#include "ui/window.h"

namespace {

constexpr u16 kKeyField = 1, kCaptionField = 2;  // of a record of the product tree
constexpr u16 kTreeKey = 1;                      // the tree is read by the source's key 1
constexpr char kSelectModule[] = "WizzSelect ";

StrValue ChooseTitle() {
    return MessageText(StrLit(kChooseTitle));
}

// --- step 1: the order ---

// The open orders' labels and "New"; the answer is the order's number (the number after the
// last for a new one), kNotFound when the choice is cancelled.
u16 ChooseOrder() {
    TempScope scope;
    StrValue labels = OrderLabels();
    StrValue fresh = ListField(MessageText(StrLit(kCaptionsText)), ',', 1);
    StrValue list = labels.length > 0 ? StrJoin(labels, StrLit(","), fresh) : fresh;
    u16 choice = ChooseFromList(ChooseTitle(), list, kChooseMode);
    if (choice == 0 || choice == kNotFound) return kNotFound;
    return choice - 1u < OrderCount() ? static_cast<u16>(choice - 1) : OrderCount();
}

// --- step 5: the tables ---

// OPEN$ of the menu window's screen, followed by the Menu call's table opened exclusively when
// it is not OPEN$'s last item. 0, 127 when they cannot be opened, 163 when there is no source
// table or no current table; on a failure the previous set of open tables is back.
StatusCode OpenOrderTables(StrValue parameters, bool* pushed) {
    TempScope scope;
    StrValue list = OrderTablesList(OrderParam(PARM_OPEN), parameters);
    u16 sets = AreaCount(AREA_OPENSETS);
    StatusCode result = list.length > 0 ? DatOpenSet(list) : StatusCode{0};
    *pushed = AreaCount(AREA_OPENSETS) > sets;
    if (result >= TYPEMISMATCH) {
        if (*pushed) DatOpenSet(StrLit("RESTORE"));
        *pushed = false;
        return OUTOFDATA;
    }
    if (StrToInt(OrderParam(PARM_SOURCEFILE)) == 0 || DatCurrent() == 0) return BADINPUTDATA;
    return 0;
}

// --- the product tree ---

u16 SourceTable() {
    TempScope scope;
    i16 n = StrToInt(StrTrim(OrderParam(PARM_SOURCEFILE), TrimBoth));
    return n > 0 ? static_cast<u16>(n) : 0;
}

// A caption or call as an item of a comma list.
void AppendItem(std::string& list, StrValue item) {
    TempScope scope;
    StrValue text = ListItemText(item);
    if (!list.empty()) list += ',';
    list.append(text.text, text.length);
}

// The level of length `length` below `key`: the captions and the calls of its records.
struct Level {
    std::string captions;
    std::string calls;  // one call per caption, separated by NUL bytes
    u16 count = 0;
};

Level ReadLevel(u16 table, StrValue key, u16 length) {
    Level level;
    if (table == 0 || !DatIsOpen(table) || length == 0) return level;
    TempScope scope;
    DatCurrentKey(table, kTreeKey);
    StrValue prefix = StrCopy(key);
    StatusCode r =
        prefix.length > 0 ? DatFind(table, kTreeKey, prefix, MOVE_NEAR) : DatMove(table, MOVE_TOP);
    for (; r <= RESULT_NOTFOUND && level.count < kMenuMaxEntries; r = DatMove(table, MOVE_NEXT)) {
        TempScope each;
        StrValue code = StrTrim(FieldRead(table, kKeyField), TrimTrailing);
        if (code.length < prefix.length || StrCompareN(code, prefix, prefix.length) != 0) break;
        if (code.length != length) continue;
        AppendItem(level.captions, StrTrim(FieldRead(table, kCaptionField), TrimTrailing));
        level.calls += kSelectModule;
        level.calls.append(code.text, code.length);
        level.calls += '\0';
        ++level.count;
    }
    return level;
}

u16 LevelBelow(StrValue key) {
    TempScope scope;
    return NextLevelLength(OrderParam(PARM_MENU), key.length);
}

}  // namespace

u16 NextLevelLength(StrValue levels, u16 keyLength) {
    u16 count = levels.defined() && levels.length > 0 ? ListFieldCount(levels, ',') : 0;
    for (u16 i = 1; i <= count; ++i) {
        i16 length = ListFieldInt(levels, ',', i);
        if (length > static_cast<i16>(keyLength)) return static_cast<u16>(length);
    }
    return 0;
}

StatusCode ChooseAccount(u16 order) {
    WordSet(SV_USER01, static_cast<i16>(order));
    if (order < OrderCount()) {
        TempScope scope;
        SetCurrentKey(OrderLabel(order));
        return 0;
    }
    // The accounts file is read again: the application may have written it since the start
    // (an account added), and what a new order offers is what the file holds now.
    StatusCode loaded = LoadAccounts();
    if (loaded != 0) return loaded;
    TempScope scope;
    StrValue accounts = AvailableAccounts();
    if (accounts.length == 0) {
        ReportStatus(OUTOFDATA);  // every account has an open order
        return OUTOFDATA;
    }
    u16 choice = ChooseFromList(ChooseTitle(), accounts, kChooseMode);
    if (choice == 0 || choice == kNotFound) return USERCANCELED;
    SetCurrentKey(StrUnquote(ListField(accounts, ',', choice)));
    return 0;
}

StatusCode ProductLevel(StrValue key) {
    TempScope scope;
    Level level = ReadLevel(SourceTable(), key, LevelBelow(key));
    u16 base = MenuBaseSlot();
    if (level.count == 0 || base == kNotFound) return INTERNALERROR;
    AreaTruncate(AREA_MENU_CALLS, base);
    for (size_t at = 0; at < level.calls.size();) {
        size_t end = level.calls.find('\0', at);
        AreaPush(AREA_MENU_CALLS, StrMake(level.calls.data() + at, static_cast<u32>(end - at)));
        at = end + 1;
    }
    StatusCode status =
        MenuReplaceButtons(StrMake(level.captions.data(), static_cast<u32>(level.captions.size())));
    if (status != 0) return status;
    WinHandle window = WinTop();
    WinModalLoop(window);
    return 0;
}

StatusCode ProductSelect(StrValue key) {
    TempScope scope;
    StrValue code = StrCopy(StrTrim(key, TrimBoth));
    u16 length = LevelBelow(code);
    if (length > 0 && ReadLevel(SourceTable(), code, length).count > 0) {
        StatusCode status = MenuModule(AreaGet(AREA_ORDERS, kMenuCallSlot));
        if (status != 0) return status;
        WinSetTitle(WinTop(), CurrentKey());
        return ProductLevel(code);
    }
    return EnterLine(SourceTable(), OrderParam(PARM_WINDOWS), code);
}

StatusCode OrderMenu(StrValue parameters) {
    TempScope scope;
    u16 order = ChooseOrder();
    if (order == kNotFound) return 0;
    OrderTotal(order);
    StatusCode status = ChooseAccount(order);
    if (status != 0) return status == USERCANCELED ? StatusCode{0} : status;
    StrValue call = parameters.defined() ? parameters : StrLit("");
    status = AreaSet(AREA_ORDERS, kMenuCallSlot, call);
    if (status == 0) status = MenuModule(AreaGet(AREA_ORDERS, kMenuCallSlot));
    if (status != 0) return status;
    WinHandle window = WinTop();
    WinSetTitle(window, CurrentKey());
    bool pushed = false;
    status = OpenOrderTables(call, &pushed);
    if (status == 0) status = ProductLevel(StrLit(""));
    if (WsIsWindow(window)) {
        if (WinTop() == window) WsSendMessage(window, MSG_CLOSE);
        if (WsIsWindow(window)) WsDestroyWindow(window);
    }
    if (pushed) DatOpenSet(StrLit("RESTORE"));
    return status;
}
