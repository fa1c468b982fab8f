// record_commands.cpp - the record command list and its action codes.
#include "data/record_commands.h"

#include "core/strlist.h"
#include "core/strvalue.h"
#include "core/tempstack.h"

namespace {

// Turns a command text into its position in a fixed word list, and the position into an action
// code. The list, the CMD_ positions and the code table share one order, so a change to one must
// be made in the others.
const StrValue kCommands =
    StrLit("NEW,TOP,PRV,RLD,NXT,BOT,FND,SVE,INS,DEL,LST,NLS,BLS,IMP,MDE,DDE,PRN,TSL");
const StrValue kAliases = StrLit("NEXT=NXT:PREVIOUS=PRV:BOTTOM=BOT");

constexpr u16 kActionCodes[CMD_COUNT] = {0xF01,         0xF24,         0xF16,         0,
                                         0xF12,         0xF20,         0x40,          0xF00,
                                         0xD00,         0x642,         0x42,          kNoActionCode,
                                         0x46,          kNoActionCode, kNoActionCode, kNoActionCode,
                                         kNoActionCode, kNoActionCode};

}  // namespace

u16 CommandPosition(StrValue command) {
    TempScope scope;
    if (!command.defined()) return 0;
    StrValue word = StrCase(StrTrim(command, TrimBoth), true);
    StrValue alias = ParamValue(kAliases, word);
    if (alias.defined() && alias.length > 0) word = alias;
    return ListFindWord(kCommands, word, ',');
}

u16 ActionCodeOf(u16 position) {
    return position >= 1 && position <= CMD_COUNT ? kActionCodes[position - 1] : kNotFound;
}

// "next" becomes NXT, position 5, code 0xF12. "NLS" gives kNoActionCode, while an unknown word
// gives position 0 and so kNotFound.
u16 CommandCode(StrValue command) {
    return ActionCodeOf(CommandPosition(command));
}
