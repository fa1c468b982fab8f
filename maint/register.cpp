// register.cpp - the maintenance layer's start-up registration.
#include "maint/mant.h"
#include "maint/savejournal.h"

void MaintRegister() {
    SaveJournalRegister();
}
