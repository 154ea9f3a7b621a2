// The visible-bar table: the worked example, the window of days, the clamp
// of y, delay markers, followers beyond the right edge and the 70-slot limit.
#include <vector>

#include "timeline_fixture.h"

namespace {

using namespace timeline_test;
using planner::bars;

struct SlotWant {
    int item, x1, x2, y, kind, link;
    bool operator==(const SlotWant&) const = default;
};

std::ostream& operator<<(std::ostream& os, const SlotWant& s) {
    return os << "{item " << s.item << ", x1 " << s.x1 << ", x2 " << s.x2 << ", y " << s.y << ", kind " << s.kind
              << ", link " << s.link << "}";
}

std::vector<SlotWant> Slots() {
    std::vector<SlotWant> v;
    for (int k = 0; k < bars.barCount; ++k)
        v.push_back({bars.barItem[k], bars.barX1[k], bars.barX2[k], bars.barY[k], bars.barKind[k], bars.barLink[k]});
    return v;
}

// 1200 x 720, 6 days before, view and today on day 1000: F = 994, R = 1006.
class Layout : public TimelineTest {};

struct ItemCase {
    const char* what;
    int32_t start, end, y;
    int kind;
    std::vector<SlotWant> want;
};

const ItemCase kWorkedExample[] = {
    {"three days", 996, 998, 100, 2, {{0, 225, 425, 100, 2, -1}}},
    {"one day, today", 1000, 1000, 100, 1, {{0, 600, 650, 100, 1, -1}}},
    {"from before the window to today", 990, 1000, 100, 1, {{0, 0, 625, 100, 1, -1}}},
    {"from today past the window", 1000, 1010, 100, 1, {{0, 625, 1200, 100, 1, -1}}},
    {"F to R: the whole window", 994, 1006, 100, 1, {{0, 0, 1200, 100, 1, -1}}},
    {"y 710 is clamped", 996, 998, 710, 2, {{0, 225, 425, 701, 2, -1}}},
    {"late activity: bar and marker", 990, 995, 300, 1, {{0, 0, 125, 300, 1, -1}, {0, 175, 625, 300, 4, -1}}},
    {"late activity before the window: marker only", 980, 990, 300, 1, {{0, 0, 625, 300, 4, -1}}},
    // Edges of the window of days.
    {"ends on F - 1", 990, 993, 100, 2, {}},
    {"ends on F", 990, 994, 100, 2, {{0, 0, 25, 100, 2, -1}}},
    {"starts on R", 1006, 1008, 100, 1, {{0, 1225, 1200, 100, 1, -1}}},
    {"one day on R", 1006, 1006, 100, 1, {{0, 1200, 1250, 100, 1, -1}}},
    {"starts after R", 1007, 1009, 100, 1, {}},
    {"before F to after R", 900, 2000, 100, 3, {{0, 0, 1200, 100, 3, -1}}},
    // The clamp of y: bar slots only.
    {"y at screenH - 19", 996, 998, 701, 6, {{0, 225, 425, 701, 6, -1}}},
    {"y at screenH - 18", 996, 998, 702, 6, {{0, 225, 425, 701, 6, -1}}},
    {"y far below", 996, 998, 100000, 6, {{0, 225, 425, 701, 6, -1}}},
    {"negative y stays", 996, 998, -40, 6, {{0, 225, 425, -40, 6, -1}}},
    {"marker y is not clamped", 990, 995, 710, 3, {{0, 0, 125, 701, 3, -1}, {0, 175, 625, 710, 5, -1}}},
    // Delay markers.
    {"activity ending today: none", 998, 1000, 100, 1, {{0, 425, 625, 100, 1, -1}}},
    {"ended yesterday: one column", 998, 999, 100, 1, {{0, 425, 525, 100, 1, -1}, {0, 575, 625, 100, 4, -1}}},
    {"material far back", 100, 200, 50, 3, {{0, 0, 625, 50, 5, -1}}},
    {"note: none", 990, 995, 100, 2, {{0, 0, 125, 100, 2, -1}}},
    {"concluded activity: none", 990, 995, 100, 6, {{0, 0, 125, 100, 6, -1}}},
    {"delay period: none", 990, 995, 100, 7, {{0, 0, 125, 100, 7, -1}}},
    {"delay period of a material: none", 990, 995, 100, 8, {{0, 0, 125, 100, 8, -1}}},
    {"concluded material: none", 990, 995, 100, 9, {{0, 0, 125, 100, 9, -1}}},
    // An end before the start covers the days between.
    {"end before start", 998, 996, 100, 1, {{0, 225, 425, 100, 1, -1}, {0, 475, 625, 100, 4, -1}}},
};

TEST_F(Layout, WorkedExampleAndEdgesOneItemAtATime) {
    for (const ItemCase& c : kWorkedExample) {
        SCOPED_TRACE(c.what);
        store::CreateItemTables();
        AddItem(c.start, c.end, c.y, c.kind);
        planner::LayoutBars();
        EXPECT_EQ(Slots(), c.want);
    }
}

TEST_F(Layout, WholeWindowInEverySize) {
    struct Size {
        int w, h, before;
    };
    for (Size s : {Size{1200, 720, 6}, Size{1400, 860, 7}, Size{1800, 970, 8}}) {
        SCOPED_TRACE(s.w);
        Window(s.w, s.h, s.before);
        store::CreateItemTables();
        const int F = 1000 - s.before, R = F + s.w / 100;
        AddItem(F, R, 100, 1);
        AddItem(F - 5, R + 5, 100, 1);
        AddItem(R, R, 100, 1);
        planner::LayoutBars();
        std::vector<SlotWant> want = {
            {0, 0, s.w, 100, 1, -1}, {1, 0, s.w, 100, 1, -1}, {2, s.w, s.w + 50, 100, 1, -1}};
        EXPECT_EQ(Slots(), want);
    }
}

TEST_F(Layout, EmptySheetAndItemsBeyondTheCount) {
    AddItem(996, 998, 100, 1);
    store::items->itemCount = 0;  // the entry is there but not in use
    bars.barCount = 5;
    planner::LayoutBars();
    EXPECT_EQ(bars.barCount, 0);
}

TEST_F(Layout, SlotOrderIsBarThenMarkerPerItemThenFollowers) {
    AddItem(990, 995, 100, 1);        // 0: bar and marker
    AddItem(1010, 1012, 200, 1, 3);   // 1: follows 3, beyond R
    AddItem(980, 985, 300, 3);        // 2: marker only
    AddItem(1000, 1002, 400, 2);      // 3: bar
    AddItem(1020, 1021, 500, 2, 3);   // 4: follows 3, beyond R
    planner::LayoutBars();
    std::vector<SlotWant> want = {
        {0, 0, 125, 100, 1, -1}, {0, 175, 625, 100, 4, -1}, {2, 0, 625, 300, 5, -1},
        {3, 625, 825, 400, 2, -1}, {1, 1201, 1201, 200, 1, 3}, {4, 1201, 1201, 500, 2, 3},
    };
    EXPECT_EQ(Slots(), want);
}

TEST_F(Layout, FollowersBeyondTheRightEdge) {
    AddItem(996, 998, 100, 2);        // 0 visible
    AddItem(1000, 1001, 200, 1);      // 1 visible
    AddItem(1010, 1012, 800, 1, 1);   // 2 follows 1 beyond R: a slot, y not clamped
    AddItem(1010, 1012, 300, 1, 0);   // 3 follows item 0: links to 0 are not followed
    AddItem(1003, 1004, 350, 1, 1);   // 4 follows 1 and is visible: its bar slot only
    AddItem(900, 910, 400, 2, 1);     // 5 follows 1 but ended before F: none
    AddItem(1030, 1031, 450, 2, 2);   // 6 follows 2, which is not visible: none
    planner::LayoutBars();
    std::vector<SlotWant> want = {
        {0, 225, 425, 100, 2, -1}, {1, 625, 725, 200, 1, -1}, {4, 925, 1025, 350, 1, 1},
        {2, 1201, 1201, 800, 1, 1},
    };
    EXPECT_EQ(Slots(), want);
}

TEST_F(Layout, OverdueFollowerBeyondTheWindowHasOnlyItsMarker) {
    planner::app.viewDay = 980;  // F = 974, R = 986, today 1000 lies right of the window
    AddItem(975, 978, 100, 2);        // 0 visible
    AddItem(976, 977, 150, 2);        // 1 visible
    AddItem(990, 995, 200, 1, 1);     // 2 follows 1, starts after R, is late
    planner::LayoutBars();
    std::vector<SlotWant> want = {
        {0, 125, 425, 100, 2, -1}, {1, 225, 325, 150, 2, -1}, {2, 2175, 2625, 200, 4, -1}};
    EXPECT_EQ(Slots(), want);
}

TEST_F(Layout, LinksThatNameNoItemInUseAreNone) {
    AddItem(996, 998, 100, 2);            // 0
    AddItem(1000, 1001, 200, 1, 7);       // 1 links past itemCount
    AddItem(1000, 1001, 250, 1, -9);      // 2 a negative link other than -1
    AddItem(1010, 1011, 300, 1, 5000);    // 3 beyond the tables, beyond R
    AddItem(1010, 1011, 350, 1, -2000);   // 4
    AddItem(1000, 1001, 400, 1, 0);       // 5 follows item 0: a connector, shown
    planner::LayoutBars();
    std::vector<SlotWant> want = {
        {0, 225, 425, 100, 2, -1}, {1, 625, 725, 200, 1, -1}, {2, 625, 725, 250, 1, -1},
        {5, 625, 725, 400, 1, 0}};
    EXPECT_EQ(Slots(), want);
}

TEST_F(Layout, ChangesNothingButTheTable) {
    AddItem(990, 995, 100, 1);
    AddItem(1010, 1012, 200, 1, 0);
    const planner::AppState before = planner::app;
    planner::LayoutBars();
    EXPECT_EQ(planner::app.viewDay, before.viewDay);
    EXPECT_EQ(planner::app.dirty, before.dirty);
    EXPECT_EQ(store::items->itemCount, 2);
    EXPECT_EQ(store::items->itY[0], 100);
    EXPECT_EQ(store::items->itKind[0], 1);
    EXPECT_EQ(store::items->itLink[1], 0);
}

TEST_F(Layout, NeverMoreThanSeventySlots) {
    // 999 visible activities that are all late: 1998 slots wanted.
    for (int i = 0; i < store::kMaxItems; ++i) AddItem(990, 999, 20 + i % 600, 1, i - 1);
    planner::LayoutBars();
    ASSERT_EQ(bars.barCount, planner::kBarSlots);
    // The first 70 in table order.
    for (int k = 0; k < planner::kBarSlots; ++k) {
        EXPECT_EQ(bars.barItem[k], k / 2);
        EXPECT_EQ(bars.barKind[k], k % 2 == 0 ? 1 : 4);
    }
}

TEST_F(Layout, AtTheLimitSlotsThatShowNothingGiveWayFirst) {
    planner::app.viewDay = 1200;  // F = 1194: today's column lies far left of the window
    for (int i = 0; i < 30; ++i) AddItem(100, 200, 100, 1);        // 0-29: markers wholly left
    for (int i = 0; i < 60; ++i) AddItem(1195, 1196, 100, 2);      // 30-89: visible notes
    planner::LayoutBars();
    ASSERT_EQ(bars.barCount, planner::kBarSlots);
    // Twenty of the unseen markers gave way, the earliest first.
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(bars.barItem[k], 20 + k);
        EXPECT_EQ(bars.barKind[k], 4);
        EXPECT_LE(bars.barX2[k] + planner::colW, 0);
    }
    for (int k = 10; k < 70; ++k) {
        EXPECT_EQ(bars.barItem[k], 20 + k);
        EXPECT_EQ(bars.barKind[k], 2);
    }
    // Under the limit nothing gives way.
    store::items->itemCount = 60;
    planner::LayoutBars();
    EXPECT_EQ(bars.barCount, 60);
    EXPECT_EQ(bars.barItem[0], 0);
}

TEST_F(Layout, AtTheLimitASlotWhoseMarksReachIntoTheWindowIsSeen) {
    // Item 0 has only a delay marker, across the window but above it; the
    // newest-item pointer under such a bar reaches y + 61.
    struct Case {
        int32_t y;
        bool givesWay;
    };
    for (Case c : {Case{-62, true}, Case{-61, false}, Case{-45, false}}) {
        SCOPED_TRACE(c.y);
        store::CreateItemTables();
        AddItem(980, 990, c.y, 1);
        for (int i = 0; i < planner::kBarSlots; ++i) AddItem(996, 998, 100, 2);
        planner::LayoutBars();
        ASSERT_EQ(bars.barCount, planner::kBarSlots);
        EXPECT_EQ(bars.barItem[0], c.givesWay ? 1 : 0);
        EXPECT_EQ(bars.barItem[69], c.givesWay ? 70 : 69);
    }
    // The pointer of a marker bar at y -61 does reach row 0.
    Backend().SetClock(5000);
    planner::view.lastChangedUntil = 6000;
    bars.barKind[0] = 4;
    planner::DrawBar(40, -61 + 10, 500, 30, 0, 1.0f, 0, 1);
    EXPECT_EQ(Px(8, 0), kLastColour);
    EXPECT_NE(Px(8, 1), kLastColour);
}

TEST_F(Layout, FarDaysAndPositionsStayInsideTheIntegers) {
    AddItem(INT32_MIN, INT32_MAX, INT32_MAX, 1, -1);
    AddItem(INT32_MIN, INT32_MIN + 1, INT32_MIN, 3, -1);
    planner::LayoutBars();
    ASSERT_EQ(bars.barCount, 2);
    EXPECT_EQ(Slots()[0], (SlotWant{0, 0, 1200, 701, 1, -1}));
    EXPECT_EQ(bars.barItem[1], 1);
    EXPECT_EQ(bars.barKind[1], 5);
    EXPECT_EQ(bars.barX1[1], 0);
    EXPECT_EQ(bars.barX2[1], 625);
    EXPECT_LT(bars.barY[1], -1000000);  // far above the window, pinned
}

}  // namespace
