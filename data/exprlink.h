// exprlink.h - makes the data dictionary and the data-file engine known to the expression
// language: field references name{file} read and assign through the engine.
#pragma once
#include "core/types.h"

// Registers the field-reference provider (expr/fieldref.h). Called at start-up and by tests.
void DataRegisterWithExpr();
// After the dictionary is loaded: one integer variable per table (its bare name) = its number.
void DataAnnounceFiles();
