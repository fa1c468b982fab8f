// title.cpp - TitleText, the window title of menus and screens: the title, today's date, the
// database and the current folder, then the product address, which is a setting.
#include <string>

#include "core/files.h"
#include "core/reset.h"
#include "core/strarea.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "formats/dates.h"
#include "platform/os/os.h"
#include "screen/screen.h"
#include "shell/menu.h"
#include "shell/shelltext.h"

namespace {

constexpr const char* kDefaultAddress = "velmora.example";

// The setting VELMORA_TITLE_ADDRESS names the address a shop wants in its titles.
std::string StartAddress() {
    std::string set = OsEnv("VELMORA_TITLE_ADDRESS");
    return set.empty() ? kDefaultAddress : set;
}

std::string& Address() {
    static std::string address = StartAddress();
    return address;
}

void TitleReset() {
    Address() = StartAddress();
}
const bool kTitleReset = ResetEnrol("title address", ResetLayer::Shell, &TitleReset);

// Today as the short date of the run's language.
StrValue TodayShown() {
    TempScope scope;
    StrValue stored = StrFormat(9, "%08d", static_cast<int>(Today()));
    return scope.Return(DateShow(stored, DATE_SHORT));
}

// The database name: field 2 of environment slot 11, unquoted.
StrValue DatabaseName() {
    return StrUnquote(StrTrim(ListField(AreaGet(AREA_ENV, ENV_DATABASE), ',', 2), TrimBoth));
}

}  // namespace

StrValue TitleAddress() {
    return ShellView(Address());
}

void SetTitleAddress(StrValue address) {
    Address() = ShellString(address);
}

StrValue TitleText(StrValue title) {
    TempScope scope;
    StrValue shown = title.defined() && title.length > 0 ? title : AreaGet(AREA_ENV, ENV_APDESCRIP);
    std::string text = " " + ShellString(shown) + "  |  " + ShellString(TodayShown()) + "  |  " +
                       ShellString(DatabaseName()) + " " +
                       ShellString(PathPart(CurrentFolder(), PATH_NAME)) + " |  " + Address() +
                       "  ";
    return scope.Return(ShellTemp(text));
}

void TitleRegister() {
    ScreenTitleHook.set(&TitleText);
}
