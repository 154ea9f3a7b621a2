// The theme palette, slot colours and the painted bar, at exact pixels.
#include "timeline_fixture.h"

namespace {

using namespace timeline_test;
using planner::bars;
using planner::palette;

// Adds no members, so the palette tests run with TimelineTest's setup and helpers under their own
// suite name.
class Palette : public TimelineTest {};

// Holds one theme's expected result of ApplyTheme: the lightTheme flag to set, the clear colour,
// and palette entries 1 to 14 as packed Rgb values.
struct ThemeCase {
    uint8_t light;
    uint32_t clear;
    uint32_t entries[14];  // entries 1..14
};

// The light theme comes first and then the dark one, so the dark pass also checks that ApplyTheme
// overwrites each of entries 1 to 14 left by the light pass.
const ThemeCase kThemes[] = {
    {1,
     Rgb(231, 244, 252),
     {Rgb(190, 190, 100), Rgb(160, 160, 220), Rgb(190, 190, 190), Rgb(220, 120, 120), Rgb(200, 200, 200),
      Rgb(90, 180, 90), Rgb(200, 100, 60), Rgb(180, 195, 180), Rgb(200, 215, 200), Rgb(255, 255, 255),
      Rgb(31, 162, 220), Rgb(220, 220, 220), Rgb(200, 200, 240), Rgb(84, 177, 223)}},
    {0,
     Rgb(150, 150, 150),
     {Rgb(220, 210, 50), Rgb(130, 130, 200), Rgb(140, 140, 140), Rgb(200, 70, 70), Rgb(120, 120, 120),
      Rgb(70, 160, 70), Rgb(200, 120, 70), Rgb(100, 115, 100), Rgb(120, 135, 120), Rgb(255, 255, 255),
      Rgb(50, 70, 50), Rgb(140, 140, 140), Rgb(170, 170, 140), Rgb(160, 160, 160)}},
};

TEST_F(Palette, ApplyThemeFillsEntriesAndClearColourOfEachTheme) {
    for (const ThemeCase& t : kThemes) {
        SCOPED_TRACE(t.light ? "light" : "dark");
        planner::app.lightTheme = t.light;
        planner::ApplyTheme();
        EXPECT_EQ(ClearColour(), t.clear);
        for (int k = 1; k <= 14; ++k) EXPECT_EQ(PaletteRgb(k), t.entries[k - 1]) << "entry " << k;
        EXPECT_EQ(PaletteRgb(0), 0u);  // never written
    }
}

// Going light, dark, then light again must leave every channel of every slot as it was after the
// first light call, so no dark value may survive the switch back.
TEST_F(Palette, ThemeSwitchedTwiceIsAsBefore) {
    planner::app.lightTheme = 1;
    planner::ApplyTheme();
    // Taken as a copy by value, so the later ApplyTheme calls cannot change it.
    planner::PaletteState before = palette;
    planner::app.lightTheme = 0;
    planner::ApplyTheme();
    planner::app.lightTheme = 1;
    planner::ApplyTheme();
    // Runs over all kPaletteSize slots, not only the 14 entries that the first test checks.
    for (int k = 0; k < planner::kPaletteSize; ++k) {
        EXPECT_EQ(palette.palR[k], before.palR[k]);
        EXPECT_EQ(palette.palG[k], before.palG[k]);
        EXPECT_EQ(palette.palB[k], before.palB[k]);
    }
}

// Describes one SetBarColour call: the theme, the kind stored in bars.barKind[slot], the slot,
// palette.brightness and the colour expected afterwards.
struct ColourCase {
    uint8_t light;
    int kind, slot;
    float brightness;
    uint32_t want;
};

// Each kind's shade step, the clamp, brightness before the variation.
const ColourCase kColours[] = {
    {1, 1, 13, 1.0f, Rgb(232, 232, 100)},      // 190 + 42, 190 + 42, 100
    {1, 1, 13, 0.9f, Rgb(213, 213, 90)},       // the edge: 171 + 42, 171 + 42, 90
    {1, 4, 6, 1.0f, Rgb(255, 120, 120)},       // 220 + 42 shows as 255
    {1, 10, 5, 1.0f, Rgb(255, 255, 255)},
    {0, 10, 3, 1.0f, Rgb(255, 255, 255)},
    {1, 1, 0, 0.87f, Rgb(165, 165, 87)},       // the info box body
    {1, 1, 0, 0.9f * 0.87f, Rgb(148, 148, 78)},  // and its edge
    {0, 1, 0, 1.0f, Rgb(220, 210, 50)},        // slot 0: the plain palette colour
    {0, 1, 7, 1.0f, Rgb(220, 210, 50)},        // 7 apart: the same shade
    {0, 1, 2, 1.0f, Rgb(234, 224, 50)},
    {0, 2, 3, 1.0f, Rgb(130, 130, 221)},
    {0, 3, 6, 1.0f, Rgb(122, 122, 122)},
    {0, 4, 1, 1.0f, Rgb(207, 70, 70)},
    {0, 5, 2, 1.0f, Rgb(114, 114, 114)},
    {0, 6, 4, 1.0f, Rgb(70, 188, 70)},
    {0, 7, 2, 1.0f, Rgb(210, 130, 80)},
    {0, 8, 5, 1.0f, Rgb(85, 100, 85)},
    {0, 9, 1, 1.0f, Rgb(117, 132, 117)},
    {1, 9, 9, 0.5f, Rgb(94, 101, 94)},         // trunc(100, 107.5, 100) - 6
};

// Traced on the last row: light entry 9 is (200, 215, 200), and halving it with truncation gives
// (100, 107, 100). Slot 9 is two past a multiple of 7, and kind 9 loses 3 per step, so 6 comes off
// each channel, giving (94, 101, 94).
TEST_F(Palette, SetBarColourByKindSlotAndBrightness) {
    for (const ColourCase& c : kColours) {
        SCOPED_TRACE(testing::Message() << "light " << int(c.light) << " kind " << c.kind << " slot " << c.slot
                                        << " brightness " << c.brightness);
        planner::app.lightTheme = c.light;
        planner::ApplyTheme();
        // SetBarColour reads the kind from bars.barKind at the slot it is given, not from an
        // argument.
        bars.barKind[c.slot] = c.kind;
        palette.brightness = c.brightness;
        // No row expects this colour, so a call that sets nothing shows up as (1, 2, 3) and fails.
        platform::Frame().SetColour(1, 2, 3);
        planner::SetBarColour(c.slot);
        EXPECT_EQ(CurrentColour(), c.want);
    }
}

// Kinds 0, 11 and 255 lie outside the 1 to 10 the table covers, and SetBarColour must then leave
// the colour that was set before it.
TEST_F(Palette, KindOutsideTheTableLeavesTheColour) {
    palette.brightness = 1.0f;
    for (int kind : {0, 11, 255}) {
        bars.barKind[4] = kind;
        platform::Frame().SetColour(1, 2, 3);
        planner::SetBarColour(4);
        EXPECT_EQ(CurrentColour(), Rgb(1, 2, 3)) << kind;
    }
}

// The colour each pixel of a painted bar must have, from the bar's table:
// 0 for a pixel the bar leaves alone.
uint32_t BarPixel(int x, int y, int w, int h, int px, int py, uint32_t body, uint32_t edge) {
    // Offsets are taken from the bar's top left. The bar covers w columns and h + 4 rows, so ry
    // runs from 0 to h + 3.
    int cx = px - x, ry = py - y;
    if (cx < 0 || cx >= w || ry < 0 || ry > h + 3) return 0;
    // The top and bottom rows are edge colour only in columns 3 to w - 4, which cuts the corners;
    // with w 150 that is columns 3 to 146.
    if (ry == 0 || ry == h + 3) return cx >= 3 && cx <= w - 4 ? edge : 0;
    // The two rows under the top and the two above the bottom are body, starting one column in
    // from each side.
    if (ry <= 2 || ry >= h + 1) return cx >= 1 && cx <= w - 2 ? body : 0;
    // Rows 3 to h hold an edge column at each side with body between them.
    return cx == 0 || cx == w - 1 ? edge : body;
}

TEST_F(Palette, DrawBarPaintsTheBevelledBarPixelByPixel) {
    struct Case {
        uint8_t light;
        int x, y, w, h, slot, kind;
        float b;
        uint32_t body, edge;
    };
    // In each case the edge is the body at 0.9 brightness, so (200, 70, 70) gives (180, 63, 63).
    const Case cases[] = {
        {1, 300, 200, 150, 40, 13, 1, 1.0f, Rgb(232, 232, 100), Rgb(213, 213, 90)},
        {0, 25, 100, 50, 30, 0, 4, 1.0f, Rgb(200, 70, 70), Rgb(180, 63, 63)},
        {0, 625, 400, 574, 25, 2, 7, 1.0f, Rgb(210, 130, 80), Rgb(190, 118, 73)},
        {1, 500, 300, 170, 70, 0, 1, 0.87f, Rgb(165, 165, 87), Rgb(148, 148, 78)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bar at " << c.x << "," << c.y << " kind " << c.kind);
        planner::app.lightTheme = c.light;
        planner::ApplyTheme();
        Clear();
        const uint32_t clear = ClearColour();
        bars.barKind[c.slot] = c.kind;
        // The last two arguments stay 0 here, so no note tab and no newest pointer are drawn.
        planner::DrawBar(c.x, c.y, c.w, c.h, c.slot, c.b, 0, 0);
        int wrong = 0;
        // Scans a border two pixels wide around the bar: rows y - 2 to y + h + 5 and columns x - 2
        // to x + w + 1.
        for (int py = c.y - 2; py <= c.y + c.h + 5; ++py)
            for (int px = c.x - 2; px <= c.x + c.w + 1; ++px) {
                // Columns at or beyond the frame's width cannot be read and are skipped, which
                // matters for the third bar since it ends at column 1198.
                if (px >= platform::Frame().Width()) continue;
                uint32_t want = BarPixel(c.x, c.y, c.w, c.h, px, py, c.body, c.edge);
                // Pixels the bar leaves alone must still hold the clear colour that Clear painted.
                if (want == 0) want = clear;
                // Counts every wrong pixel but reports only the first five, so one shifted bar
                // does not flood the log.
                if (Px(px, py) != want && wrong++ < 5)
                    ADD_FAILURE() << "(" << px << ", " << py << "): " << std::hex << Px(px, py) << " not " << want;
            }
        EXPECT_EQ(wrong, 0);
        // Left white, with brightness at the value given.
        EXPECT_EQ(CurrentColour(), Rgb(255, 255, 255));
        // DrawBar leaves palette.brightness at the b it was passed.
        EXPECT_EQ(palette.brightness, c.b);
    }
}

// H is used as the frame height. A bar whose y is below H - 20 is drawn with its top at H - 20 and
// a red mark above it, so for y = 701 the top edge lands on row 700.
TEST_F(Palette, BarAtTheBottomEdgeShowsItsTopUnderARedMark) {
    const int H = 720;
    bars.barKind[0] = 3;
    const uint32_t body = Rgb(140, 140, 140), edge = Rgb(126, 126, 126);
    for (int x : {300, 0}) {  // a bar from the left edge is lifted the same way
        SCOPED_TRACE(x);
        Clear();
        planner::DrawBar(x, H - 19, 150, 40, 0, 1.0f, 1, 0);
        // The grey triangle drawn red, 5 free rows above the bar's new top.
        EXPECT_EQ(Px(x + 20, H - 42), Rgb(128, 0, 0));
        EXPECT_EQ(Px(x + 59, H - 26), Rgb(128, 0, 0));
        EXPECT_EQ(Px(x + 60, H - 26), ClearColour());
        EXPECT_EQ(Px(x + 20, H - 25), ClearColour());
        EXPECT_EQ(Px(x + 20, H - 43), ClearColour());
        // The bar from row H - 20: top edge, strips, body to the last row.
        EXPECT_EQ(Px(x + 3, H - 20), edge);
        EXPECT_EQ(Px(x + 2, H - 20), ClearColour());
        // Row H - 19 is the first body row, starting one column in, and row H - 17 is the first
        // row with edge colour at column x.
        EXPECT_EQ(Px(x + 1, H - 19), body);
        EXPECT_EQ(Px(x, H - 17), edge);
        // The lifted bar runs past the frame, so the frame's last row, H - 1, still shows body.
        EXPECT_EQ(Px(x + 50, H - 1), body);
        EXPECT_EQ(Px(x + 50, H - 21), ClearColour());
    }
    // One row higher is drawn where it is, without a mark.
    Clear();
    // y = H - 20 is the lowest y drawn as given, with no lift and no mark.
    planner::DrawBar(300, H - 20, 150, 40, 0, 1.0f, 0, 0);
    EXPECT_EQ(Px(320, H - 42), ClearColour());
    EXPECT_EQ(Px(303, H - 20), edge);
    // Any lower y lands on the same rows as H - 19.
    Clear();
    // Every y past H - 20 lands on the same rows, even one far beyond the frame.
    planner::DrawBar(300, H + 500, 150, 40, 0, 1.0f, 0, 0);
    EXPECT_EQ(Px(303, H - 20), edge);
    EXPECT_EQ(Px(320, H - 42), Rgb(128, 0, 0));
}

TEST_F(Palette, NoteTabHangsFromTheBottomEdgeInTheBodyColour) {
    bars.barKind[13] = 1;
    planner::app.lightTheme = 1;
    planner::ApplyTheme();
    const uint32_t body = Rgb(232, 232, 100), edge = Rgb(213, 213, 90);
    // Only a hasNotes of 1 hangs the tab; 0 and 2 both leave the plain bar.
    for (int hasNotes : {0, 1, 2}) {
        SCOPED_TRACE(hasNotes);
        Clear();
        planner::DrawBar(300, 200, 150, 40, 13, 1.0f, hasNotes, 0);
        const bool tab = hasNotes == 1;
        // The tab: 30 x 9 from (315, 243), its top row on the bottom edge.
        EXPECT_EQ(Px(315, 243), tab ? body : edge);
        EXPECT_EQ(Px(344, 251), tab ? body : ClearColour());
        EXPECT_EQ(Px(315, 251), tab ? body : ClearColour());
        // Column 345 is x + 45, just past the tab, so it keeps the edge colour either way.
        EXPECT_EQ(Px(345, 243), edge);
        EXPECT_EQ(Px(314, 244), ClearColour());
        EXPECT_EQ(Px(330, 252), ClearColour());
    }
}

TEST_F(Palette, NoteTabOnlyOnABarReachingRightOfTheLeftEdge) {
    bars.barKind[0] = 3;
    const uint32_t body = Rgb(140, 140, 140);
    struct Case {
        int x, w;
        bool tab;
    };
    // The tab is drawn only when x + w > 0. A width of 0 at x 0, or 20 at x -20, ends at column 0
    // and gets no tab, while one more column gets it.
    for (Case c : {Case{0, 0, false}, Case{0, 1, true}, Case{-20, 20, false}, Case{-20, 21, true}}) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " w " << c.w);
        Clear();
        planner::DrawBar(c.x, 200, c.w, 40, 0, 1.0f, 1, 0);
        // The tab spans x + 15 .. x + 44, rows 243 .. 251.
        EXPECT_EQ(Px(c.x + 30, 247) == body, c.tab);
    }
}

// The newest pointer shows only when isNewest is 1 and the clock is still before
// view.lastChangedUntil, so at exactly 60000 it is gone.
TEST_F(Palette, NewestPointerShowsUntilItsTimeHasPassed) {
    bars.barKind[0] = 1;
    auto& b = Backend();
    b.SetClock(50000);
    planner::view.lastChangedUntil = 60000;
    struct Case {
        int64_t now;
        int isNewest;
        bool shown;
    };
    const Case cases[] = {{50000, 1, true}, {59999, 1, true}, {60000, 1, false}, {70000, 1, false},
                          {50000, 0, false}, {50000, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.now << " newest " << c.isNewest);
        b.SetClock(c.now);
        Clear();
        planner::DrawBar(300, 200, 150, 40, 0, 1.0f, 0, c.isNewest);
        // 37 x 28 at (x - 32, y + h - 6), drawn white so it shows unchanged.
        const uint32_t off = ClearColour();
        // With x 300, y 200 and h 40, the box spans columns 268 to 304 and rows 234 to 261. The
        // checks sit at points inside it and just outside its left and bottom.
        EXPECT_EQ(Px(268, 234), c.shown ? kLastColour : off);
        EXPECT_EQ(Px(299, 261), c.shown ? kLastColour : off);
        EXPECT_EQ(Px(267, 234), off);
        EXPECT_EQ(Px(268, 262), off);
    }
    // A pointer that was never set is never shown.
    planner::view.lastChangedUntil = 0;
    b.SetClock(1000);
    Clear();
    planner::DrawBar(300, 200, 150, 40, 0, 1.0f, 0, 1);
    EXPECT_EQ(Px(268, 234), ClearColour());
}

}  // namespace
