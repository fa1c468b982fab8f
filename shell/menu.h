// menu.h - the menus: the menu file's entries of one level, the Menu module's window and its
// action handler, the default menu name and the window title text.
#pragma once
#include "core/types.h"

// Menu button identifiers start here; a button's event carries its entry number in 8 bits,
// two of which the page buttons take, so a level shows at most kMenuMaxEntries entries (later
// lines of the level are not shown). A level whose entries do not fit its window with their
// captions whole shows them a page at a time, with buttons to the previous and next page.
inline constexpr u16 kMenuFirstButton = 1500;
inline constexpr u16 kMenuMaxEntries = 254;

// The parts of a Menu call "FILE,KEY,...[(PATH)]".
struct MenuCallParts {
    StrValue spec;  // V; the text before "(", the window's module text
    StrValue file;  // T; field 1 of that text, trimmed and unquoted
    StrValue path;  // V; between "(" and the closing ")", empty at the top level
    bool hasPath = false;
};
MenuCallParts MenuCallSplit(StrValue call);

// Reads the menu file of `call` (FILE + ".PMT" in the application folders), stores the module
// calls of the entries of the level named by PATH in string area group 5 from its current
// count upward, and returns their captions as a comma list (T). A missing file, a PATH that
// names no entry or an entry without children give an empty list.
StrValue MenuEntries(StrValue call);

// The Menu module: opens the menu window of `call` and shows it; its buttons are the entries
// of MenuEntries. The window runs under the caller's loop (the program's main loop).
StatusCode MenuModule(StrValue call);
// The action handler of the menu window: menu buttons dispatch their entry's call, a close
// request closes the window's screen, F1 shows the help index.
StatusCode MenuAction(u16 event);

// The first group-5 slot of the newest open menu window and its entry count (kNotFound and 0
// when no menu window is open): the order-entry layer replaces a window's entries.
u16 MenuBaseSlot();
u16 MenuEntryCount();
// Replaces the buttons of the newest menu window by `captions` (a comma list); their calls
// are already in group 5 from MenuBaseSlot() upward.
StatusCode MenuReplaceButtons(StrValue captions);

// The application prefix + "MENU", or the APSTART option when given; empty when neither a
// "PMT" nor a "PPN" file of that name is in the application folders.  T
StrValue DefaultMenuName();

// The window title: " title  |  date  |  database folder |  " then the product address and two
// blanks. An empty title takes the application title (environment slot 3).  T
StrValue TitleText(StrValue title);
StrValue TitleAddress();  // V; the product address at the end of every title
void SetTitleAddress(StrValue address);
// Makes TitleText the title of screens whose layout has a "<?>" title line.
void TitleRegister();
