// mark_rule.h - checks the temporary stack's mark/return rule over a list of operations.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/tempstack.h"

using Operations = std::vector<std::function<void()>>;

// Each temporary-making operation must leave exactly one new entry above the caller's mark;
// each view or number operation none.
inline void ExpectMarkRule(const Operations& temporaries, const Operations& views) {
    for (size_t i = 0; i < temporaries.size(); ++i) {
        TempMarkT mark = TempMark();
        temporaries[i]();
        EXPECT_EQ(TempMark(), mark + 1) << "temporary " << i;
        TempRelease(mark);
    }
    for (size_t i = 0; i < views.size(); ++i) {
        TempMarkT mark = TempMark();
        views[i]();
        EXPECT_EQ(TempMark(), mark) << "view " << i;
    }
}
