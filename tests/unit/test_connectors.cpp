// Connectors between a predecessor's bar and its follower, and delay badges.
#include <vector>

#include "planner/bars.h"
#include "planner/connectors.h"
#include "timeline_fixture.h"

namespace {

using namespace timeline_test;
using planner::bars;

// One straight piece of a connector between two frame points; Expected draws the pieces in the
// order given.
struct Seg {
    int x1, y1, x2, y2;
};

// Dark theme, follower of kind 1 in slot 0: the line and its darker middle.
constexpr uint32_t kBody = Rgb(220, 210, 50);
// Each channel is nine tenths of kBody's: 220 to 198, 210 to 189 and 50 to 45.
constexpr uint32_t kMiddle = Rgb(198, 189, 45);

// 1200 x 720, F = 994, today 1000.
class Connector : public TimelineTest {
protected:
    // Item 0 is the predecessor, item 1 the follower in slot 0.
    void Pair(int32_t predStart, int32_t predEnd, int32_t predY, int predKind, int x1, int x2, int y) {
        // Fresh tables each time, so the two items added next are the only ones and take indices 0
        // and 1.
        store::CreateItemTables();
        AddItem(predStart, predEnd, predY, predKind);
        AddItem(1000, 1001, y, 1, 0);
        // Clearing the bar table keeps slots from an earlier case out; slot 0 is then set to the
        // follower's bar from x1 to x2 at height y, which DrawConnector(0) reads.
        bars = planner::BarTable{};
        SetSlot(0, 1, x1, x2, y, 1, 0);
    }
    // The frame a connector of these segments makes over a clear window.
    static platform::Canvas Expected(const std::vector<Seg>& segs) {
        // Starting from a copy of the window frame gives the expected picture the same size and
        // clear colour.
        platform::Canvas want = platform::Frame();
        want.Clear();
        want.SetColour(220, 210, 50);
        want.SetLineWidth(3);
        // All wide pieces go down before any narrow one, so a later wide piece cannot cover the
        // darker middle of an earlier one where they meet.
        for (const Seg& s : segs) want.Line(s.x1, s.y1, s.x2, s.y2);
        want.SetColour(198, 189, 45);
        want.SetLineWidth(1);
        for (const Seg& s : segs) want.Line(s.x1, s.y1, s.x2, s.y2);
        return want;
    }
    static ::testing::AssertionResult Draws(const std::vector<Seg>& segs) {
        // Clears the window first so only the connector can differ from the expected frame.
        Clear();
        planner::DrawConnector(0);
        return SameFrame(platform::Frame(), Expected(segs));
    }
};

TEST_F(Connector, TheFourShapes) {
    struct Case {
        const char* what;
        int32_t s, e, p;
        int kind, x1, x2, y;
        std::vector<Seg> segs;
    };
    // Side by side the cases show the shapes: kind 7 or 8 in place of kind 1 starts the line at y
    // 312 instead of 300 and ends it at x 575 instead of 585; a predecessor level with its
    // follower counts as from below, and a delay period above its follower draws like kind 1 from
    // above.
    const Case cases[] = {
        {"forward", 995, 996, 100, 1, 425, 525, 200, {{410, 215, 425, 225}, {410, 215, 291, 135}, {291, 135, 275, 125}}},
        {"from above", 996, 998, 100, 1, 425, 625, 300, {{360, 143, 360, 152}, {360, 152, 585, 290}, {585, 290, 585, 301}}},
        {"from a delay period", 996, 998, 300, 7, 425, 625, 200,
         {{360, 312, 360, 300}, {360, 300, 575, 255}, {575, 255, 575, 244}}},
        {"from a delay period of a material", 996, 998, 300, 8, 425, 625, 200,
         {{360, 312, 360, 300}, {360, 300, 575, 255}, {575, 255, 575, 244}}},
        {"from below", 996, 998, 300, 1, 425, 625, 200, {{360, 300, 360, 288}, {360, 288, 585, 256}, {585, 256, 585, 244}}},
        {"same height: from below", 996, 998, 200, 3, 425, 625, 200,
         {{360, 200, 360, 188}, {360, 188, 585, 256}, {585, 256, 585, 244}}},
        {"higher delay period: from above", 996, 998, 100, 7, 425, 625, 300,
         {{360, 143, 360, 152}, {360, 152, 585, 290}, {585, 290, 585, 301}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pair(c.s, c.e, c.p, c.kind, c.x1, c.x2, c.y);
        EXPECT_TRUE(Draws(c.segs));
    }
}

TEST_F(Connector, ThreePixelsWideWithTheDarkerLineAlongTheMiddle) {
    Pair(996, 998, 100, 1, 425, 625, 300);
    Clear();
    const uint32_t clear = ClearColour();
    planner::DrawConnector(0);
    // The vertical end piece at x 585 is three pixels wide: the middle column in kMiddle, one
    // column each side in kBody, and the window colour beyond.
    EXPECT_EQ(Px(585, 295), kMiddle);
    EXPECT_EQ(Px(584, 295), kBody);
    EXPECT_EQ(Px(586, 295), kBody);
    EXPECT_EQ(Px(583, 295), clear);
    EXPECT_EQ(Px(587, 295), clear);
    // The line width is 1 again afterwards.
    platform::Canvas& c = platform::Frame();
    // A line drawn after DrawConnector lights no row above or below, showing the connector left
    // the width at 1.
    c.Line(0, 600, 50, 600);
    EXPECT_EQ(Px(25, 599), clear);
    EXPECT_EQ(Px(25, 601), clear);
}

TEST_F(Connector, AnchorRules) {
    // A forward connector to a bar at x 350 and the same height ends at X - 1.
    struct Case {
        const char* what;
        int32_t s, e;
        int anchor;  // X
    };
    const Case cases[] = {
        {"one-day predecessor on the first column", 994, 994, 101},
        {"several days ending on the first column", 993, 994, 76},
        {"several days ending on the third column", 990, 996, 276},
        {"one day on the third column", 996, 996, 301},
        {"ended the day before the first column", 990, 993, 0},
        {"one day before the first column", 993, 993, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pair(c.s, c.e, 200, 1, 350, 400, 200);
        // X follows the predecessor's end day: 76 plus 100 per day after F = 994 for an item of
        // several days, 101 plus 100 per day for a one-day item, so 996 gives 276 or 301; an item
        // ending before F anchors at 0.
        const int X = c.anchor;
        // The follower's bar starts at x 350 on the same row, so all three pieces lie on y 225.
        EXPECT_TRUE(Draws({{335, 225, 350, 225}, {335, 225, X + 15, 225}, {X + 15, 225, X - 1, 225}}));
    }
}

TEST_F(Connector, LeavingPointHeldAtTheRightEdge) {
    // Ends on column 20: X 2076, step-back 133 would leave at 1893; held at 1150.
    Pair(1010, 1014, 100, 1, 25, 525, 300);
    // 1150 is 50 pixels inside the 1200-pixel width.
    EXPECT_TRUE(Draws({{1150, 143, 1150, 152}, {1150, 152, 485, 290}, {485, 290, 485, 301}}));
}

TEST_F(Connector, NoneWhenTheFollowerReachesTheLastColumnAndTheAnchorLiesRight) {
    Pair(1008, 1010, 100, 1, 625, 1200, 300);  // X 1676 > x2 1200
    Clear();
    // A copy of the cleared frame; drawing nothing must leave the window identical to it.
    const platform::Canvas before = platform::Frame();
    planner::DrawConnector(0);
    EXPECT_TRUE(SameFrame(platform::Frame(), before));
    // With the anchor left of x2 it is drawn.
    Pair(996, 998, 100, 1, 425, 1200, 300);
    EXPECT_TRUE(Draws({{360, 143, 360, 152}, {360, 152, 1160, 290}, {1160, 290, 1160, 301}}));
}

TEST_F(Connector, FollowerBeyondTheRightEdge) {
    // The predecessor ends on 1002, 8 days after F, so X is 76 + 800 = 876, left of the follower's
    // 1201.
    Pair(1000, 1002, 300, 1, 1201, 1201, 300);  // X 876
    EXPECT_TRUE(Draws({{1186, 325, 1201, 325}, {1186, 325, 891, 325}, {891, 325, 875, 325}}));
    // Ending on 1008 gives 76 + 1400 = 1476, past the follower, so nothing is drawn.
    Pair(1006, 1008, 300, 1, 1201, 1201, 300);  // X 1476 > 1201
    Clear();
    const platform::Canvas before = platform::Frame();
    planner::DrawConnector(0);
    EXPECT_TRUE(SameFrame(platform::Frame(), before));
}

TEST_F(Connector, SmallLeavingPointRaisedTo10ExceptFromBelow) {
    // Ends on the first column after two days: X 76, step-back 33, XA -7.
    Pair(993, 994, 100, 1, 0, 325, 300);
    EXPECT_TRUE(Draws({{10, 143, 10, 152}, {10, 152, 285, 290}, {285, 290, 285, 301}}));
    Pair(993, 994, 300, 7, 0, 325, 200);
    EXPECT_TRUE(Draws({{10, 312, 10, 300}, {10, 300, 275, 255}, {275, 255, 275, 244}}));
    // A predecessor below its follower keeps the leaving point at -7, off the left edge.
    Pair(993, 994, 300, 1, 0, 325, 200);
    EXPECT_TRUE(Draws({{-7, 300, -7, 288}, {-7, 288, 285, 256}, {285, 256, 285, 244}}));
}

TEST_F(Connector, LinkToNoItemInUseDrawsNothing) {
    Pair(996, 998, 100, 1, 425, 625, 300);
    // With only items 0 and 1 in the table, each of these links names no item in use, whether too
    // large or negative.
    for (int link : {2, 999, 5000, -1}) {
        // Overwrites the follower link that Pair set in slot 0.
        bars.barLink[0] = link;
        Clear();
        const platform::Canvas before = platform::Frame();
        planner::DrawConnector(0);
        EXPECT_TRUE(SameFrame(platform::Frame(), before)) << link;
    }
}

// A delay marker in slot 0 of item 0, its bar reaching to x2 625 at y 300.
class DelayMarker : public TimelineTest {
protected:
    void Marker(int kind, int32_t start, int32_t end) {
        store::CreateItemTables();
        // A marker of kind 4 sits on an item of kind 1, any other kind on an item of kind 3.
        AddItem(start, end, 300, kind == 4 ? 1 : 3);
        bars = planner::BarTable{};
        SetSlot(0, 0, 175, 625, 300, kind);
        planner::SetSlotShape(kind);
    }
    // The badge in the slot's colour at (x2 + 33, y + 35), the number 5
    // pixels right of it in black or white.
    static platform::Canvas Expected(uint32_t badge, const std::u16string& number, bool white) {
        platform::Canvas want = platform::Frame();
        want.Clear();
        want.SetColour(badge >> 16, (badge >> 8) & 255, badge & 255);
        // 658 and 335 are the bar's x2 625 plus 33 and its y 300 plus 35; the number goes at 663,
        // 334.
        want.DrawImage(planner::assets.imgDelay.get(), 658, 335);
        if (white) want.SetColour(255, 255, 255);
        else want.SetColour(0, 0, 0);
        want.Text(number, 663, 334);
        return want;
    }
    static void Draw() {
        Clear();
        planner::DrawDelayMarker(0);
    }
};

TEST_F(DelayMarker, NoneUpToTwoDaysLate) {
    // With today at 1000 these ends are 2, 1 and 0 days late.
    for (int32_t end : {998, 999, 1000}) {
        Marker(4, end - 3, end);
        Clear();
        const platform::Canvas before = platform::Frame();
        planner::DrawDelayMarker(0);
        EXPECT_TRUE(SameFrame(platform::Frame(), before)) << end;
    }
}

TEST_F(DelayMarker, BadgeAndNumberFromThreeDaysLate) {
    // Ending on 997 makes it 3 days late, the first lateness that draws.
    Marker(4, 995, 997);
    Draw();
    // These four pixels pin the badge's right column at 678 and its bottom row at 347.
    EXPECT_EQ(Px(658, 335), Rgb(200, 70, 70));
    EXPECT_EQ(Px(678, 347), Rgb(200, 70, 70));
    EXPECT_EQ(Px(679, 340), ClearColour());
    EXPECT_EQ(Px(660, 348), ClearColour());
    EXPECT_TRUE(SameFrame(platform::Frame(), Expected(Rgb(200, 70, 70), u"3", false)));
    // The drawing colour is left black afterwards.
    EXPECT_EQ(CurrentColour(), Rgb(0, 0, 0));

    Marker(5, 900, 988);  // a material 12 days late, in the material marker's colour
    Draw();
    EXPECT_TRUE(SameFrame(platform::Frame(), Expected(Rgb(120, 120, 120), u"12", false)));
    EXPECT_EQ(CurrentColour(), Rgb(0, 0, 0));
}

TEST_F(DelayMarker, RandomWhiteNumberOnlyForActivitiesOlderThanTenDays) {
    // Started exactly 10 days ago, or a material however old: always black,
    // and no random number is drawn.
    struct Steady {
        int kind;
        int32_t start, end;
        uint32_t badge;
        const char16_t* number;
    };
    for (Steady s : {Steady{4, 990, 995, Rgb(200, 70, 70), u"5"}, Steady{5, 900, 995, Rgb(120, 120, 120), u"5"}}) {
        SCOPED_TRACE(s.kind);
        Marker(s.kind, s.start, s.end);
        // Ten draws under seed 77, then one Rand; had the draws taken random numbers, that value
        // would differ from the first Rand after reseeding.
        platform::SeedRnd(77);
        for (int k = 0; k < 10; ++k) {
            Draw();
            EXPECT_TRUE(SameFrame(platform::Frame(), Expected(s.badge, s.number, false)));
        }
        const int next = platform::Rand(1, 1000000);
        platform::SeedRnd(77);
        EXPECT_EQ(platform::Rand(1, 1000000), next);
    }

    // Started 11 days ago: black or white, afresh on each redraw.
    Marker(4, 989, 995);
    // Both outcomes are built in advance; each redraw must match one of them.
    const platform::Canvas black = Expected(Rgb(200, 70, 70), u"5", false);
    const platform::Canvas white = Expected(Rgb(200, 70, 70), u"5", true);
    // With seed 5, forty redraws must show both colours at least once.
    platform::SeedRnd(5);
    int blacks = 0, whites = 0;
    for (int k = 0; k < 40; ++k) {
        Draw();
        if (SameFrame(platform::Frame(), black)) ++blacks;
        else if (SameFrame(platform::Frame(), white)) ++whites;
        else ADD_FAILURE() << "neither black nor white at redraw " << k;
        EXPECT_EQ(CurrentColour(), Rgb(0, 0, 0));
    }
    EXPECT_GT(blacks, 0);
    EXPECT_GT(whites, 0);
}

}  // namespace
