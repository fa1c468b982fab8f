// exprlink.cpp - the field-reference provider of the expression language: references
// name{file} are resolved by the dictionary and read and assigned through the record copies.
#include "data/exprlink.h"

#include "core/status_codes.h"
#include "core/strvalue.h"
#include "data/datafile.h"
#include "data/dictionary.h"
#include "expr/fieldref.h"
#include "expr/variables.h"

namespace {

FieldRef Parse(StrValue reference) {
    FieldDef def = ParseFieldRef(reference);
    FieldRef ref;
    ref.file = def.file;
    ref.field = def.field;
    ref.width = def.width;
    ref.type = def.type == 0 ? 'N' : def.type;
    ref.status = def.status;
    return ref;
}

// Leaves the field's text as the one new entry of the temporary stack.
StatusCode Read(const FieldRef& ref, u16 copy) {
    StrValue value = FieldReadFrom(ref.file, ref.field, copy == COPY_READ ? COPY_READ : COPY_WORK);
    return value.defined() ? STATUS_OK : StrStatus(value);
}

StatusCode Assign(const FieldRef& ref, StrValue text) {
    if (ref.field == 0) return SINTAXERROR;  // {file} is not a field
    return FieldPut(ref.file, ref.field, text);
}

u16 FileCount() {
    return DictFileCount();
}

StrValue FileBareName(u16 file) {
    return DictFileName(file, DICT_NAME_STORED);
}

}  // namespace

void DataRegisterWithExpr() {
    FieldRefProvider.parse.set(&Parse);
    FieldRefProvider.read.set(&Read);
    FieldRefProvider.assign.set(&Assign);
    FieldRefProvider.fileCount.set(&FileCount);
    FieldRefProvider.fileBareName.set(&FileBareName);
}

void DataAnnounceFiles() {
    NumberFileVariables();
}
