// formats_fixture.h - the fixture of the value-format tests: a fresh core runtime, today's
// date fixed, and helpers that switch the language conventions and system variables.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "core/core.h"
#include "core/registers.h"
#include "core/reset.h"
#include "core/strarea.h"
#include "core/strvalue.h"
#include "core/tempstack.h"
#include "formats/calendar.h"
#include "support/str_text.h"

class FormatsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(RuntimeReset(), 0);
        CalendarSetToday(20240315);
        mark_ = TempMark();
    }
    void TearDown() override {
        CalendarSetToday(0);
        TempRelease(mark_);
    }

    // Spanish conventions: decimal comma, letters " NS", words "NO,SI", day-first dates.
    void UseSpanish() {
        static const char locale[] =
            ",.'0123456789,-D',' NS','  ,NO,SI'\0"
            "'Enero,Febrero,Marzo,Abril,Mayo,Junio,Julio,Agosto,Septiembre,Octubre,Noviembre,"
            "Diciembre','[D] de [M] de [Y]'\0 ";
        AreaSet(AREA_ENV, ENV_LOCALE, StrMake(locale, sizeof locale - 1));
        AreaSet(AREA_ENV, ENV_LANGUAGE, StrLit("ES"));
    }
    void UseLanguageCode(const char* code) { AreaSet(AREA_ENV, ENV_LANGUAGE, StrFromC(code)); }

    // The system variables the formats read: _AUXSTAT, _PRECIS, _BYEAR, _BKYEAR.
    void SetWords(i16 auxstat, i16 precis = 2, i16 byear = 2000, i16 bkyear = 80) {
        WordSet(0, auxstat);
        WordSet(32, precis);
        WordSet(33, byear);
        WordSet(34, bkyear);
    }

    TempMarkT mark_ = 0;
};
