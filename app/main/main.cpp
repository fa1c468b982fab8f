// main.cpp - the velmora program: hands the process arguments to the platform layer and
// starts the order-entry application.
#include "app/entry.h"
#include "platform/os/os.h"

int main(int argc, char** argv) {
    OsSetArgs(argc, argv);
    u16 code = ProgramEntry(nullptr);
    // A host exit code keeps 8 bits: a larger status must not wrap round to 0 (success).
    return code > 255 ? 255 : code;
}
