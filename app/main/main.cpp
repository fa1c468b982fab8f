// main.cpp - the velmora program: hands the process arguments to the platform layer and
// starts the order-entry application.
#include "app/entry.h"
#include "platform/os/os.h"

int main(int argc, char** argv) {
    OsSetArgs(argc, argv);
    return ProgramEntry(nullptr);
}
