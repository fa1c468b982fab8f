// reset_test.cpp - RuntimeReset runs every enrolled reset after the core's, lowest layer first.
#include "core/reset.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string gTrace;

void ResetScreen() {
    gTrace += "S";
}
void ResetExpr() {
    gTrace += "E";
}
void ResetApp() {
    gTrace += "A";
}

// Enrolled out of layer order on purpose.
const bool kScreen = ResetEnrol("test screen", ResetLayer::Screen, &ResetScreen);
const bool kApp = ResetEnrol("test app", ResetLayer::App, &ResetApp);
const bool kExpr = ResetEnrol("test expr", ResetLayer::Expr, &ResetExpr);

TEST(RuntimeResetTest, RunsEnrolledResetsByLayer) {
    ASSERT_TRUE(kScreen && kApp && kExpr);
    EXPECT_FALSE(ResetEnrol("no function", ResetLayer::Core, nullptr));
    gTrace.clear();
    EXPECT_EQ(RuntimeReset(), 0);
    EXPECT_EQ(gTrace, "ESA");
}
}  // namespace
