// services.cpp - the services of the layers linked into velmora, set as the framework's
// start-up and module hooks, and the application's settings files.
#include "app/events.h"
#include "app/order_entry.h"
#include "core/status.h"
#include "core/status_codes.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "expr/evaluate.h"
#include "output/backends.h"
#include "screen/screen.h"
#include "shell/framework.h"
#include "shell/layers.h"
#include "shell/paths.h"

namespace {

// A settings file that does not evaluate is named in the error, after the expression: the
// user who edited it sees which file to mend.
StatusCode EvaluateSettingsFile(StrValue pattern) {
    TempScope scope;
    StrValue file = ExpandReferences(pattern);
    StatusCode status = EvaluateFile(file, false);
    if (status >= TYPEMISMATCH) StatusMessage(status, StrConcat(StrLit("in "), file), true);
    return status;
}

}  // namespace

// The language layers, the screen fields, the printer and serial back-ends, and the order
// screens' finish handler.
void AppRegisterServices() {
    ShellWireLanguageLayers();
    FrameworkServices.registerScreenFields.set(&ScreenRegister);
    OutputBackendsRegister();
    OrderEntryRegister();
}

StatusCode AppEvaluateSettings() {
    StatusCode status = EvaluateSettingsFile(StrLit("%APNAME%CLCUSR.DAT"));
    if (status == 0) status = EvaluateSettingsFile(StrLit("%APNAME%CLCFIX.DAT"));
    return status;
}
