// register.cpp - the maintenance layer's start-up registration.
#include "maint/mant.h"
#include "maint/savejournal.h"
#include "screen/controls.h"

void MaintRegister() {
    SaveJournalRegister();
    MantDocumentLoadHook.set(&MantOpen);
}
