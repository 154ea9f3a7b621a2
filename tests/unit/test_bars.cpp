// The per-slot pass: the hover test, fitted texts, alignment, icons, the
// phone label, the contact label, and redraws only on dirty turns.
#include <ctime>
#include <map>
#include <vector>

#include "planner/bars.h"
#include "planner/connectors.h"
#include "planner/main_view.h"
#include "timeline_fixture.h"

namespace {

using namespace timeline_test;
using planner::app;
using planner::bars;
using planner::view;

// Helpers that set the mouse, build texts of an exact pixel width, and draw expected frames to
// compare with what the bar code draws.
class Bars : public TimelineTest {
protected:
    // With dirty cleared, DrawSlots only runs the hover test, so this reads the hovered slot index
    // (−1 for none) without painting.
    static int HoverAt(int x, int y) {
        app.frameMouseX = x;
        app.frameMouseY = y;
        app.dirty = 0;
        planner::DrawSlots();
        return view.hoverSlot;
    }
    // A text of exactly `width` pixels in the bars' font, of letters.
    static std::u16string TextOfWidth(int width) {
        platform::Canvas& c = platform::Frame();
        c.SetFont(Dual11());
        const std::u16string letters = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
        std::map<int, std::u16string> best{{0, u""}};
        for (int w = 0; w < width; ++w) {
            auto it = best.find(w);
            if (it == best.end()) continue;
            for (char16_t ch : letters) {
                const int nw = w + c.TextWidth(std::u16string(1, ch));
                if (nw <= width && !best.count(nw)) best[nw] = it->second + ch;
            }
        }
        auto it = best.find(width);
        if (it == best.end()) {
            ADD_FAILURE() << "no text of width " << width;
            return u"";
        }
        // Checks that the joined text measures the sum of its letters, which the search assumed.
        EXPECT_EQ(c.TextWidth(it->second), width);
        return it->second;
    }
    // What a text drawn in black at a point, with a horizontal scale, looks like.
    static platform::Canvas TextFrame(const std::u16string& t, float x, float y, float scale = 1.0f) {
        platform::Canvas want = platform::Frame();
        want.Clear();
        want.SetFont(Dual11());
        want.SetColour(0, 0, 0);
        want.SetScale(scale, 1);
        want.Text(t, x, y);
        return want;
    }
    static void DrawTextOnClear(const std::u16string& t, int slot, int dy, bool right) {
        Clear();
        platform::Frame().SetColour(0, 0, 0);
        planner::DrawFittedText(t, slot, dy, right);
    }
    // The scale is back at 1: a 10 x 10 picture covers 10 x 10 pixels.
    static bool ScaleIsOne() {
        platform::Canvas probe = platform::Frame();
        probe.Clear();
        auto img = Solid(10, 10, Rgb(1, 2, 3));
        probe.SetColour(255, 255, 255);
        probe.DrawImage(img.get(), 0, 0);
        return probe.Pixel(9, 9) == Rgb(1, 2, 3) && probe.Pixel(10, 9) != Rgb(1, 2, 3) &&
               probe.Pixel(9, 10) != Rgb(1, 2, 3);
    }
};

// The cases fit these values: kinds 1, 2 and 9 use dy 0 and h 40 (100 < y ≤ 146), kinds 4 and 5
// use dy 10 and h 30 (110 < y ≤ 146), and kinds 7 and 8 use dy 13 and h 25 (113 < y ≤ 144).
// Horizontally every kind covers 200 < x < 375, which is x2 + 50.
TEST_F(Bars, HoverBoundsByKind) {
    AddItem(996, 998, 100, 1);
    struct Case {
        int kind, x, y;
        bool over;
    };
    // A slot from x1 200 to x2 325: over when 200 < x < 375 and
    // y + dy < mouse y <= y + dy + h + 6.
    const Case cases[] = {
        {1, 200, 120, false}, {1, 201, 120, true},  {1, 374, 120, true},  {1, 375, 120, false},
        {1, 250, 100, false}, {1, 250, 101, true},  {1, 250, 146, true},  {1, 250, 147, false},
        {4, 250, 110, false}, {4, 250, 111, true},  {4, 250, 146, true},  {4, 250, 147, false},
        {5, 250, 111, true},  {7, 250, 113, false}, {7, 250, 114, true},  {7, 250, 144, true},
        {7, 250, 145, false}, {8, 250, 144, true},  {2, 250, 146, true},  {9, 250, 147, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " at " << c.x << "," << c.y);
        // A fresh table for each case makes slot 0 the only slot the hover test can match.
        bars = planner::BarTable{};
        SetSlot(0, 0, 200, 325, 100, c.kind);
        EXPECT_EQ(HoverAt(c.x, c.y), c.over ? 0 : -1);
    }
}

// Slot 0 covers x 201 to 474 and slot 1 covers x 301 to 574, both across y 130. At x 350 both
// match and the later index, 1, wins; at x 500 only slot 1 reaches.
TEST_F(Bars, LastMatchingSlotWinsAndUndrawnSlotsCount) {
    AddItem(996, 998, 100, 1);
    SetSlot(0, 0, 200, 425, 100, 1);
    SetSlot(1, 0, 300, 525, 120, 1);
    SetSlot(2, 0, 900, 1000, 400, 1);
    EXPECT_EQ(HoverAt(350, 130), 1);
    EXPECT_EQ(HoverAt(250, 130), 0);
    EXPECT_EQ(HoverAt(500, 130), 1);
    EXPECT_EQ(HoverAt(800, 130), -1);
    // A slot whose bar is not drawn, beyond the right edge.
    SetSlot(3, 0, 1195, 1195, 300, 1);
    // With x1 = x2 = 1195 the hover range is still 1195 < x < 1245, so x 1199 hits it.
    EXPECT_EQ(HoverAt(1199, 320), 3);
}

// While the clock is at or before dragHoldUntil, hoverSlot keeps its last value wherever the mouse
// is; 10300 still holds it, and 10301 releases it.
TEST_F(Bars, HoverFrozenWhileADragHolds) {
    AddItem(996, 998, 100, 1);
    SetSlot(0, 0, 200, 425, 100, 1);
    SetSlot(1, 0, 600, 825, 300, 1);
    auto& b = Backend();
    b.SetClock(10000);
    EXPECT_EQ(HoverAt(300, 120), 0);
    view.dragHoldUntil = 10300;
    EXPECT_EQ(HoverAt(700, 320), 0);  // over slot 1, but slot 0 is held
    EXPECT_EQ(HoverAt(5, 700), 0);
    b.SetClock(10300);
    EXPECT_EQ(HoverAt(5, 700), 0);  // not yet past
    b.SetClock(10301);
    EXPECT_EQ(HoverAt(5, 700), -1);
    EXPECT_EQ(HoverAt(700, 320), 1);
}

TEST_F(Bars, TurnThatIsNotDirtyDrawsNothingAndOnlyTestsHover) {
    store::sheet.noItems = 0;
    AddItem(980, 989, 100, 1);  // a late activity started 20 days ago: its number is random
    AddItem(995, 1002, 300, 3, 0);
    planner::LayoutBars();
    ASSERT_EQ(bars.barCount, 2);  // item 0's marker, item 1's bar
    // The first dirty draw paints the whole view and clears the flag, giving the frame the later
    // turns must leave unchanged.
    app.dirty = 1;
    planner::MainViewDraw();
    EXPECT_EQ(app.dirty, 0);
    platform::Canvas& f = platform::Frame();
    const uint64_t gen = f.Generation();
    const platform::Canvas shown = f;

    // Seeding before the quiet turns lets the check below tell whether any of them drew a random
    // number.
    platform::SeedRnd(31);
    view.infoShown = 1;
    app.frameMouseX = 250;
    app.frameMouseY = 320;  // over item 1's bar
    planner::MainViewDraw();
    // The generation is unchanged, so nothing was painted on a turn that is not dirty, yet
    // hoverSlot and infoShown were still updated.
    EXPECT_EQ(f.Generation(), gen);
    EXPECT_EQ(view.hoverSlot, 1);
    EXPECT_EQ(view.infoShown, 1);  // kept while a bar is hovered
    app.frameMouseX = 1100;
    app.frameMouseY = 600;
    planner::MainViewDraw();
    EXPECT_EQ(f.Generation(), gen);
    EXPECT_EQ(view.hoverSlot, -1);
    EXPECT_EQ(view.infoShown, -1);  // nothing hovered: the info box is off
    EXPECT_TRUE(SameFrame(f, shown));
    // No random number was drawn for the late activity's number.
    const int next = platform::Rand(1, 1000000);
    platform::SeedRnd(31);
    EXPECT_EQ(platform::Rand(1, 1000000), next);

    // A dirty turn draws the whole view again and clears the flag.
    app.dirty = 1;
    planner::MainViewDraw();
    EXPECT_GT(f.Generation(), gen);
    EXPECT_EQ(app.dirty, 0);
}

// Move mode sets dirty again during each draw, so the flag is still 1 after every call and each
// turn paints the whole view, with the generation growing; (350, 275) is the mouse minus (50, 25).
TEST_F(Bars, MoveModeKeepsEveryTurnDirty) {
    store::sheet.noItems = 0;
    view.moveMode = 1;
    app.dirty = 1;
    app.frameMouseX = 400;
    app.frameMouseY = 300;
    planner::MainViewDraw();
    EXPECT_EQ(app.dirty, 1);
    EXPECT_EQ(Px(350, 275), kMoveColour);
    const uint64_t gen = platform::Frame().Generation();
    planner::MainViewDraw();
    EXPECT_GT(platform::Frame().Generation(), gen);
    EXPECT_EQ(app.dirty, 1);
}

// The bar runs from x1 225 to x2 + 50 = 375. A 130-pixel text (W + 30) is drawn whole at x1 + 3 =
// 228, while a 131-pixel one is cut and squeezed.
TEST_F(Bars, FittedTextWholeOrCutOnATwoDayBar) {
    AddItem(996, 997, 100, 1);
    SetSlot(0, 0, 225, 325, 100, 1);  // W = 100
    planner::SetSlotShape(1);
    const std::u16string t130 = TextOfWidth(130), t131 = TextOfWidth(131);
    ASSERT_LT(t131.size(), 33u);

    DrawTextOnClear(t130, 0, 0, false);
    EXPECT_TRUE(SameFrame(platform::Frame(), TextFrame(t130, 228, 100)));
    DrawTextOnClear(t130, 0, 12, true);  // right end 4 pixels inside the bar's
    EXPECT_TRUE(SameFrame(platform::Frame(), TextFrame(t130, 375 - 130 - 4, 112)));

    // 131 pixels: the first 33 characters, padded with blanks, fitted into
    // W + 45.45 pixels.
    const std::u16string cut = t131 + std::u16string(33 - t131.size(), u' ');
    platform::Frame().SetFont(Dual11());
    const int wc = platform::Frame().TextWidth(cut);
    // s maps the padded cut's width wc onto W + 45.45 = 145.45 pixels; the draw must use exactly
    // this float scale.
    const float s = (0.45454544f * 100.0f + 100.0f) / static_cast<float>(wc);
    DrawTextOnClear(t131, 0, 0, false);
    EXPECT_TRUE(SameFrame(platform::Frame(), TextFrame(cut, 228, 100, s)));
    // DrawFittedText puts the scale back to 1 after a squeezed draw.
    EXPECT_TRUE(ScaleIsOne());
    DrawTextOnClear(t131, 0, 24, true);
    // Right-aligned, the squeezed text ends at x2 + 46 = 371, the same right end as the whole text
    // above (375 − 4).
    EXPECT_TRUE(SameFrame(platform::Frame(), TextFrame(cut, 325.0f - s * wc + 46.0f, 124, s)));
    EXPECT_TRUE(ScaleIsOne());
}

TEST_F(Bars, FittedTextOnOneDayAndDelayBars) {
    AddItem(1000, 1000, 100, 1);
    const std::u16string longText = u"Consegna del materiale per il cantiere di via Roma";
    // One day (W = 50): 24 characters.
    SetSlot(0, 0, 600, 650, 100, 1);
    planner::SetSlotShape(1);
    // On a one-day bar (W = 50) the text is cut to 24 characters, squeezed onto 50 + 45.45 pixels,
    // and drawn at x1 + 3 = 603.
    std::u16string cut = longText.substr(0, 24);
    platform::Frame().SetFont(Dual11());
    float s = (0.45454544f * 100.0f + 50.0f) / static_cast<float>(platform::Frame().TextWidth(cut));
    DrawTextOnClear(longText, 0, 0, false);
    EXPECT_TRUE(SameFrame(platform::Frame(), TextFrame(cut, 603, 100, s)));

    // A delay marker's row: y + 10 + dy; three days (W = 200): 58 characters.
    SetSlot(0, 0, 225, 425, 100, 4);
    planner::SetSlotShape(4);
    const std::u16string wide = longText + longText;
    cut = wide.substr(0, 58);
    // Kind 4 adds 10 to y, so the text row is 100 + 10 + 12 = 122; the 200-pixel bar takes a
    // 58-character cut.
    s = (0.45454544f * 100.0f + 200.0f) / static_cast<float>(platform::Frame().TextWidth(cut));
    DrawTextOnClear(wide, 0, 12, false);
    EXPECT_TRUE(SameFrame(platform::Frame(), TextFrame(cut, 228, 122, s)));

    // A cut of no characters draws nothing.
    SetSlot(0, 0, 100, 70, 100, 1);
    // With x2 70 left of x1 100, W is −30: the frame must stay a plain cleared canvas, and the
    // scale must still be reset.
    planner::SetSlotShape(1);
    DrawTextOnClear(longText, 0, 0, false);
    const platform::Canvas empty = TextFrame(u"", 0, 0);
    EXPECT_TRUE(SameFrame(platform::Frame(), empty));
    EXPECT_TRUE(ScaleIsOne());
}

TEST_F(Bars, AlignmentByKindAndSetting) {
    struct Case {
        int kind;
        int alignSign;
        bool right, line3;
    };
    const Case cases[] = {
        {1, 1, false, true},  {2, 1, false, true},  {3, 1, false, true},  {6, 1, false, true},
        {9, 1, false, true},  {4, 1, true, false},  {5, 1, true, false},  {7, 1, true, false},
        {8, 1, true, false},  {4, -1, false, false}, {7, -1, false, false}, {1, -1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " alignSign " << c.alignSign);
        // Fresh item tables for each case, so n indexes the only item.
        store::CreateItemTables();
        const int n = AddItem(990, 999, 200, c.kind == 5 ? 3 : 1);  // one day late: no badge
        store::items->itLine1[n] = u"Ab";
        store::items->itLine2[n] = u"Cd";
        store::items->itLine3[n] = u"Ef";
        bars = planner::BarTable{};
        SetSlot(0, n, 225, 525, 200, c.kind);
        app.alignSign = c.alignSign;
        Clear();
        const platform::Canvas bg = platform::Frame();
        app.dirty = 1;
        planner::DrawSlots();
        const platform::Canvas got = platform::Frame();

        platform::Frame() = bg;
        planner::SetSlotShape(c.kind);
        const int dy = view.barDy;
        // The expected frame starts with the bar from x1 225 at y + dy, 350 wide (x2 − x1 + 50),
        // and then places the lines at rows 0, 12 and 24 below its top.
        planner::DrawBar(225, 200 + dy, 350, view.barH, 0, 1.0f, 0, 1);
        platform::Canvas& f = platform::Frame();
        f.SetColour(0, 0, 0);
        auto put = [&](const std::u16string& t, int row, bool right) {
            const int w = f.TextWidth(t);
            // Left-aligned texts start at x1 + 3 = 228, and right-aligned ones end 4 pixels inside
            // x2 + 50 = 575.
            f.Text(t, right ? 525 + 50 - w - 4 : 228, 200 + dy + row);
        };
        put(u"Ab", 0, c.right);
        put(u"Cd", 12, c.right);
        if (c.line3) put(u"Ef", 24, false);
        EXPECT_TRUE(SameFrame(got, f));
    }
}

// From the cases: persons 1 to 10 show their own picture. From 50 up the phone ribbon shows, and
// the picture is that of person − 50 when that lies in 1 to 10. Persons 0, 11 to 49, 50 and 61
// show no picture.
TEST_F(Bars, PersonIconsAndPhoneLabel) {
    struct Case {
        int kind, person;
        int icon;       // picture shown, -1 none
        bool label;     // the phone ribbon
    };
    const Case cases[] = {
        {1, 0, -1, false}, {1, 1, 1, false},   {1, 10, 10, false}, {1, 11, -1, false}, {1, 49, -1, false},
        {1, 50, -1, true}, {1, 51, 1, true},   {1, 57, 7, true},   {1, 60, 10, true},  {1, 61, -1, true},
        {4, 3, 3, false},  {5, 55, 5, true},   {7, 9, 9, false},   {8, 52, 2, true},   {6, 200, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " person " << c.person);
        store::CreateItemTables();
        const int n = AddItem(990, 999, 200, c.kind == 5 ? 3 : 1, -1, c.person);
        bars = planner::BarTable{};
        SetSlot(0, n, 225, 525, 200, c.kind);
        Clear();
        app.dirty = 1;
        planner::DrawSlots();
        EXPECT_TRUE(ScaleIsOne());
        // Icon over the top right corner: 30 x 30 at (x2 + 40, y - 10), or
        // 20 x 20 on delay bars, shifted by their offsets.
        int ix = 565, iy = 190, size = 30;
        // (565, 190) is (x2 + 40, y − 10) for x2 525 and y 200; the delay kinds move it one or two
        // pixels right and further down.
        if (c.kind == 4 || c.kind == 5) ix = 566, iy = 197, size = 20;
        if (c.kind == 7 || c.kind == 8) ix = 567, iy = 200, size = 20;
        const uint32_t inIcon = Px(ix + size / 2, iy + size / 2);
        if (c.icon >= 0) {
            EXPECT_EQ(inIcon, PersonColour(c.icon));
            EXPECT_EQ(Px(ix + 1, iy + 1), PersonColour(c.icon));
            EXPECT_NE(Px(ix + size + 1, iy + size / 2), PersonColour(c.icon));
        } else {
            // Without a picture, the centre pixel matches none of the person colours 0 to 10.
            for (int k = 0; k <= 10; ++k) EXPECT_NE(inIcon, PersonColour(k));
        }
        // The ribbon: above the bar at (x1 + 10, y - 12), on delay bars at
        // (x1 + 20, y + ay - 9).
        int lx = 235, ly = 188;
        // The ribbon covers 109 × 12 pixels, lx to lx + 108 and ly to ly + 11; y + ay − 9 gives ay
        // 7 for kinds 4 and 5 and 10 for kinds 7 and 8.
        if (c.kind == 4 || c.kind == 5) lx = 245, ly = 198;
        if (c.kind == 7 || c.kind == 8) lx = 245, ly = 201;
        EXPECT_EQ(Px(lx, ly) == kSmartColour, c.label);
        EXPECT_EQ(Px(lx + 108, ly + 11) == kSmartColour, c.label);
        EXPECT_NE(Px(lx + 109, ly + 11), kSmartColour);
        EXPECT_NE(Px(lx - 1, ly), kSmartColour);
    }
}

// An x2 − x1 of 101 shows the ribbon and 100 does not; person 50 has no picture at either width.
TEST_F(Bars, PhoneLabelNeedsABarWiderThanTwoDays) {
    for (int width : {101, 100}) {
        SCOPED_TRACE(width);
        store::CreateItemTables();
        const int n = AddItem(996, 999, 200, 2, -1, 50);
        bars = planner::BarTable{};
        SetSlot(0, n, 225, 225 + width, 200, 2);
        Clear();
        app.dirty = 1;
        planner::DrawSlots();
        EXPECT_EQ(Px(235, 188) == kSmartColour, width == 101);
        for (int k = 0; k <= 10; ++k) EXPECT_NE(Px(225 + width + 55, 205), PersonColour(k));
    }
}

// The box follows the text width: it starts at R − w − 5 − inset, is 3 wider than the text and 13
// high at y 230. With x2 1300, R is 1350: the text is clamped to end 4 pixels inside x 1200, while
// the box stays at R. "abc" gets no box, "abcd" does, and an empty contact gets none.
TEST_F(Bars, ContactLabelAndItsBox) {
    store::CreateItemTables();
    const int n = AddItem(996, 999, 200, 1);
    bars = planner::BarTable{};
    SetSlot(0, n, 225, 525, 200, 1);  // the bar's right end R = 575
    platform::Canvas& f = platform::Frame();
    f.SetFont(Dual11());
    planner::palette.brightness = 1.0f;  // as the slot's bar leaves it
    struct Case {
        const char16_t* contact;
        int x2, inset;
        bool box;
    };
    const Case cases[] = {
        {u"abc", 525, 0, false}, {u"abcd", 525, 0, true}, {u"339 1234567", 525, 15, true},
        {u"mario@example.it", 1300, 0, true},  // past the right edge
        {u"", 525, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::ToUtf8(c.contact));
        store::items->itContact[n] = c.contact;
        bars.barX2[0] = c.x2;
        Clear();
        // want copies the cleared frame before the label is drawn, so it holds only the
        // background.
        platform::Canvas want = f;
        planner::DrawContactLabel(0, c.inset);
        const int w = f.TextWidth(c.contact), R = c.x2 + 50;
        if (c.box) {
            want.SetColour(220, 210, 50);
            want.Rect(R - w - 5 - c.inset, 230, w + 3, 13);
        }
        want.SetColour(0, 0, 0);
        want.Text(c.contact, std::min(R, 1200) - w - 4 - c.inset, 228);
        EXPECT_TRUE(SameFrame(f, want));
        // The label leaves the drawing colour black.
        EXPECT_EQ(CurrentColour(), Rgb(0, 0, 0));
    }
}

TEST_F(Bars, ContactLabelOnDelayMarkers) {
    struct Case {
        int32_t end;
        int alignSign;
        int line2Length;
        bool shown;
    };
    const Case cases[] = {
        {997, 1, 5, false},   // 3 days late
        {996, 1, 5, true},    // 4 days late
        {990, 1, 20, true},  {990, 1, 21, false}, {990, -1, 21, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "end " << c.end << " alignSign " << c.alignSign << " line 2 "
                                        << c.line2Length);
        app.alignSign = c.alignSign;
        store::CreateItemTables();
        const int n = AddItem(c.end - 2, c.end, 200, 1);
        store::items->itLine2[n] = std::u16string(static_cast<size_t>(c.line2Length), u'x');
        bars = planner::BarTable{};
        SetSlot(0, n, 175, 625, 200, 4);
        Clear();
        const platform::Canvas bg = platform::Frame();
        // The same slot without a contact, then with one; the same random
        // colour of the number both times.
        app.dirty = 1;
        // Using the same seed for both draws gives the number the same random colour, so any
        // difference is the contact label.
        platform::SeedRnd(3);
        planner::DrawSlots();
        platform::Canvas plain = platform::Frame();
        store::items->itContact[n] = u"tel 0123";
        platform::Frame() = bg;
        platform::SeedRnd(3);
        planner::DrawSlots();
        const platform::Canvas got = platform::Frame();
        // When the label shows, the result must equal the plain frame plus DrawContactLabel with
        // the delay shape and inset 15.
        if (c.shown) {
            platform::Frame() = plain;
            planner::SetSlotShape(4);
            planner::DrawContactLabel(0, 15);
            EXPECT_TRUE(SameFrame(got, platform::Frame()));
        } else {
            EXPECT_TRUE(SameFrame(got, plain));
        }
    }
}

// At x1 1190 nothing is painted; at 1189 the bar's left edge appears.
TEST_F(Bars, SlotAtTheRightEdgeShowsOnlyItsConnector) {
    store::CreateItemTables();
    const int n = AddItem(1005, 1006, 200, 1);
    store::items->itLine1[n] = u"Fine";
    for (int x1 : {1190, 1189}) {
        SCOPED_TRACE(x1);
        bars = planner::BarTable{};
        SetSlot(0, n, x1, 1200, 200, 1);
        Clear();
        const platform::Canvas bg = platform::Frame();
        app.dirty = 1;
        planner::DrawSlots();
        if (x1 == 1190) EXPECT_TRUE(SameFrame(platform::Frame(), bg));
        else EXPECT_EQ(Px(1189, 210), Rgb(198, 189, 45));  // the bar's left edge
    }
}

TEST_F(Bars, DelayMarkerLeftOfTheWindowPaintsNothing) {
    // Viewed from day 1010 (F = 1004, today 1000 left of the window), a late
    // activity's marker runs from x 0 to x2 -375: no column of it is shown,
    // neither its edges, its note tab, its newest pointer nor a red mark.
    Backend().SetClock(5000);
    // With the clock at 5000, before lastChangedUntil 6000, the newest pointer is live, and the
    // item is the last in its tables, so only the window position can hide it.
    view.lastChangedUntil = 6000;
    struct Case {
        int32_t viewDay, y;
        bool painted;
    };
    // With daysBefore 6, viewDay 1006 makes today the first column and the marker is painted; from
    // 1007 and 1010 today is left of the window and nothing is painted. y 710 also covers a slot
    // near the bottom edge.
    for (Case c : {Case{1010, 200, false}, Case{1010, 710, false}, Case{1007, 200, false}, Case{1006, 200, true}}) {
        SCOPED_TRACE(testing::Message() << "view " << c.viewDay << " y " << c.y);
        store::CreateItemTables();
        const int n = AddItem(990, 995, c.y, 1, -1, 3);
        store::items->itLine1[n] = u"Ritardo";
        store::items->itLine4[n] = u"nota";
        store::items->itContact[n] = u"339 1234567";
        app.viewDay = c.viewDay;
        planner::LayoutBars();
        ASSERT_EQ(bars.barCount, 1);
        // In every case LayoutBars clamps the marker's x1 to 0.
        ASSERT_EQ(bars.barX1[0], 0);
        Clear();
        const platform::Canvas bg = platform::Frame();
        app.dirty = 1;
        planner::DrawSlots();
        // Viewed from 1006 today is the first column: the marker spans x 0 .. 74.
        if (c.painted) EXPECT_EQ(Px(20, c.y + 25), Rgb(200, 70, 70));
        else EXPECT_TRUE(SameFrame(platform::Frame(), bg));
    }
}

TEST_F(Bars, NoteTabAndNewestPointerFromTheItem) {
    struct Case {
        const char16_t* line4;
        const char16_t* line5;
        bool tab;
    };
    const Case cases[] = {{u"", u"", false}, {u"x", u"", false}, {u"xy", u"", true}, {u"", u"x", false},
                          {u"", u"xy", true}};
    const uint32_t body = Rgb(220, 210, 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << platform::ToUtf8(c.line4) << "|" << platform::ToUtf8(c.line5));
        store::CreateItemTables();
        const int n = AddItem(996, 1002, 200, 1);
        store::items->itLine4[n] = c.line4;
        store::items->itLine5[n] = c.line5;
        bars = planner::BarTable{};
        SetSlot(0, n, 225, 825, 200, 1);
        Clear();
        app.dirty = 1;
        planner::DrawSlots();
        EXPECT_EQ(Px(250, 248) == body, c.tab);
    }

    // The newest item is the last of the tables, while its pointer lasts.
    Backend().SetClock(20000);
    // The clock at 20000 is before lastChangedUntil 30000, so the pointer's time is live; adding a
    // second item means item n is no longer the last.
    view.lastChangedUntil = 30000;
    for (bool last : {true, false}) {
        SCOPED_TRACE(last);
        store::CreateItemTables();
        const int n = AddItem(996, 1002, 200, 1);
        if (!last) AddItem(1000, 1001, 600, 2);
        bars = planner::BarTable{};
        SetSlot(0, n, 225, 825, 200, 1);
        Clear();
        app.dirty = 1;
        planner::DrawSlots();
        // The pointer's pixel is at (193, 234), which is x1 − 32 and y + 34.
        EXPECT_EQ(Px(193, 234) == kLastColour, last);
    }
}

}  // namespace

namespace {

// The real start-up and loop: after the first turn, turns without input,
// also with the mouse moving over a bar, leave the frame as it is.
class MainViewLoop : public varn_test::AppTest {};

// StartUp reads the two data files written below. The first LoopTurn paints and clears dirty;
// after that, moving the mouse over the bar and off it changes hoverSlot, but neither paints (same
// generation) nor presents.
TEST_F(MainViewLoop, OnlyDirtyTurnsRedraw) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // Today is taken from the local clock, so the item written below falls in the starting view on
    // whatever day the test runs.
    const int today = store::DayNumber(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    varn_test::WriteAll(DataDir() + "/data11.sch",
                        std::to_string(today) + "|" + std::to_string(today + 1) + "|200|1|-1|0|\r\n");
    varn_test::WriteAll(DataDir() + "/datat11.sch", "Riunione||||\r\n");
    planner::StartUp();
    ASSERT_EQ(planner::bars.barCount, 1);
    planner::LoopTurn();
    EXPECT_EQ(planner::app.dirty, 0);
    const uint64_t gen = platform::Frame().Generation();
    // b is the fixture's backend, and presents counts the frames it has shown.
    const int presents = b.presents;
    const int x1 = planner::bars.barX1[0];
    for (int k = 0; k < 5; ++k) {
        b.MoveMouse(x1 + 10 + 20 * k, 220);  // over the bar
        planner::LoopTurn();
        planner::LoopTurn();
        EXPECT_EQ(planner::view.hoverSlot, 0);
    }
    b.MoveMouse(5, 700);
    planner::LoopTurn();
    planner::LoopTurn();
    EXPECT_EQ(planner::view.hoverSlot, -1);
    EXPECT_EQ(platform::Frame().Generation(), gen);
    EXPECT_EQ(b.presents, presents);
}

}  // namespace
