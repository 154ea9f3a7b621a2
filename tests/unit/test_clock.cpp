// Deadlines stay right across the points where a 32-bit millisecond count
// would turn negative (about 24.9 days) and wrap (about 49.7 days).
#include <gtest/gtest.h>

#include "planner/app.h"
#include "planner/state.h"
#include "planner/window.h"
#include "planner/phone_code.h"
#include "platform/headless/headless.h"

namespace {

struct ClockCase {
    const char* name;
    int64_t start;
};

class ClockWrap : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ClockWrap, PostponedDeadlinePassesExactlyOneIntervalLater) {
    platform::headless::HeadlessBackend b;
    platform::SetBackend(&b);
    b.SetClock(GetParam().start);
    planner::app = {};
    planner::phone = {};
    planner::phone.syncInterval = 600000;
    planner::PostponePhoneImport();
    const int64_t due = planner::app.syncDue;
    b.Advance(600000);
    EXPECT_FALSE(platform::Millisecs() > due) << "due exactly now: not yet past";
    b.Advance(1);
    EXPECT_TRUE(platform::Millisecs() > due);
    // A deadline never set counts as passed, at any point of the clock.
    EXPECT_TRUE(platform::Millisecs() > planner::AppState{}.syncDue);
}

INSTANTIATE_TEST_SUITE_P(
    Points, ClockWrap,
    ::testing::Values(ClockCase{"start", 1}, ClockCase{"beforeNegative", (int64_t{1} << 31) - 300000},
                      ClockCase{"beforeWrap", (int64_t{1} << 32) - 300000},
                      ClockCase{"secondWrap", (int64_t{1} << 33) - 300000}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
