// The timeline's background and overlays at exact pixels, and the move picture.
#include "planner/background.h"

#include "store/numbers.h"
#include "timeline_fixture.h"

namespace {

using namespace timeline_test;
using planner::app;
using planner::view;

// Adds nothing to TimelineTest, so every test below runs with that fixture's setup under its own
// suite name.
class Background : public TimelineTest {};

// One window size and the layout it must produce: daysBefore goes to Window, cols and rows must
// come out as app.colsW and app.rowsH, and lastRowLine is 15 + 50 × (rows − 1), e.g. 15 + 50 × 14
// = 715 for the 720-high window.
struct SizeCase {
    int w, h, daysBefore, cols, rows, lastRowLine;
};
// Columns are 100 pixels wide, so the widths give 12, 14 and 18 columns; the heights give 15, 17
// and 20 row lines, 50 apart from y 15.
const SizeCase kSizes[] = {
    {1200, 720, 6, 12, 15, 715},
    {1400, 860, 7, 14, 17, 815},
    {1800, 970, 8, 18, 20, 965},
};

// What rows 15 and below must show: the row lines over everything, the
// column borders, and each column's shade between its borders.
struct GridColours {
    uint32_t lines, today, weekend, clear;
};
// Returns the colour DrawBackground must leave at (x, y) below the header. Row lines are tested
// first, so they cover the column borders where the two cross. Column i lies between borders at
// 100 i and 100 (i + 1) and shows day firstDay + i. With day 1000 a Saturday, day % 7 is 6 on
// Saturdays and 0 on Sundays.
uint32_t GridPixel(int x, int y, int firstDay, int today, int rows, const GridColours& c) {
    if (y >= 15 && (y - 15) % 50 == 0 && (y - 15) / 50 < rows) return c.lines;
    if (x > 0 && x % 100 == 0) return c.lines;
    if (x == 0) return c.clear;  // shades start right of a border, and there is none at x 0
    // x 1 to 99 gives column 0, 101 to 199 column 1, and so on; x 100 itself was already taken as
    // a border.
    const int day = firstDay + x / 100;
    if (day == today) return c.today;
    if (day % 7 == 0 || day % 7 == 6) return c.weekend;
    return c.clear;
}

TEST_F(Background, EverySizeAndThemeAtExactPixels) {
    for (uint8_t light : {0, 1}) {
        for (const SizeCase& s : kSizes) {
            SCOPED_TRACE(testing::Message() << s.w << " x " << s.h << (light ? " light" : " dark"));
            Window(s.w, s.h, s.daysBefore, light);
            EXPECT_EQ(app.colsW, s.cols);
            EXPECT_EQ(app.rowsH, s.rows);
            // Day 1000 is a Saturday: today on a weekend shows today's colour.
            app.viewDay = 1000;
            // With 6 days before, the 1200 window starts at day 994, which puts today in column 6,
            // at x 601 to 699.
            const int firstDay = 1000 - s.daysBefore;
            const uint32_t clear = ClearColour();
            // Palette slots 14, 13 and 12 hold the line, today and weekend colours, and the same
            // slots serve both themes.
            const GridColours colours{PaletteRgb(14), PaletteRgb(13), PaletteRgb(12), clear};
            // Clearing the font first proves that DrawBackground sets the small dual font itself
            // rather than finding it already set.
            platform::Frame().SetFont(nullptr);
            planner::DrawBackground();
            const platform::Canvas& f = platform::Frame();
            EXPECT_EQ(f.CurrentFont(), Dual11());

            // Rows 15 down, pixel by pixel.
            int wrong = 0;
            // Only y 15 and down; the 15 header rows are compared against a redrawn header further
            // on.
            for (int y = 15; y < s.h; ++y)
                for (int x = 0; x < s.w; ++x) {
                    const uint32_t want = GridPixel(x, y, firstDay, 1000, s.rows, colours);
                    // Every wrong pixel is counted, but only the first five are reported, so a
                    // broken layout does not flood the log.
                    if (f.Pixel(x, y) != want && wrong++ < 5)
                        ADD_FAILURE() << "(" << x << ", " << y << ") " << std::hex << f.Pixel(x, y) << " not " << want;
                }
            EXPECT_EQ(wrong, 0);

            // The header: the bar, each column's right border through it, the
            // white date over it.
            platform::Canvas want = f;
            // Magenta under the bar makes any header pixel that the expected rectangle misses
            // differ from the frame, instead of matching a pixel copied from it.
            want.SetColour(255, 0, 255);
            want.Rect(0, 0, s.w, 15);
            want.SetColour(static_cast<int>(planner::palette.palR[11]), static_cast<int>(planner::palette.palG[11]),
                           static_cast<int>(planner::palette.palB[11]));
            want.Rect(0, 0, s.w, 15);
            want.SetFont(Dual11());
            // For each column, its right border runs at x 100 (i + 1) from y 0 to 14, and its date
            // starts at x 100 i + 5.
            for (int i = 0; i < s.cols; ++i) {
                want.SetColour(static_cast<int>(planner::palette.palR[14]), static_cast<int>(planner::palette.palG[14]),
                               static_cast<int>(planner::palette.palB[14]));
                want.Line(100 * (i + 1), 0, 100 * (i + 1), 14);
                // Fills store::days with the weekday, day of month and month names of that day,
                // which the text below joins with spaces.
                store::SetDateNames(firstDay + i);
                want.SetColour(255, 255, 255);
                want.Text(store::days.weekdayName + u" " + store::IntToText(store::days.dayOfMonth) + u" " +
                              store::days.monthName,
                          100 * i + 5, 0);
            }
            EXPECT_TRUE(SameRegion(f, want, 0, 0, s.w - 1, 14));

            // The named places: today's shade of the 1200 window, the borders.
            if (s.w == 1200) {
                EXPECT_EQ(f.Pixel(601, 16), PaletteRgb(13));
                EXPECT_EQ(f.Pixel(699, 719), PaletteRgb(13));
                EXPECT_EQ(f.Pixel(600, 16), PaletteRgb(14));
                EXPECT_EQ(f.Pixel(700, 16), PaletteRgb(14));
                EXPECT_EQ(f.Pixel(0, 16), clear);  // no line at x 0
                EXPECT_EQ(f.Pixel(701, 16), PaletteRgb(12));  // Sunday
                EXPECT_EQ(f.Pixel(550, 16), clear);           // Friday
                // y 715 is the last row line, drawn over the Friday shade; one pixel lower, the
                // plain shade shows again.
                EXPECT_EQ(f.Pixel(550, 715), PaletteRgb(14));
                EXPECT_EQ(f.Pixel(550, 716), clear);
                EXPECT_EQ(f.Pixel(50, 716), PaletteRgb(12));  // day 994, a Sunday
            }
            // In every size and theme, the header's bottom row shows the bar colour at x 1, just
            // right of x 0.
            EXPECT_EQ(f.Pixel(1, 14), PaletteRgb(11));
        }
    }
}

// In the light theme with viewDay 7 and 6 days before, the first column shows day 1.
TEST_F(Background, HeaderTextOfDayOneAndTheLightColours) {
    Window(1200, 720, 6, 1);
    app.viewDay = 7;  // the first column shows day 1, Monday 1 January 2018
    planner::DrawBackground();
    platform::Canvas want = platform::Frame();
    want.SetColour(31, 162, 220);
    // Only x 1 to 99 is redrawn and compared, the inside of column 0 between the borders at 0 and
    // 100.
    want.Rect(1, 0, 99, 15);
    want.SetFont(Dual11());
    want.SetColour(255, 255, 255);
    want.Text(u"Lunedi 1 gen.", 5, 0);
    EXPECT_TRUE(SameRegion(platform::Frame(), want, 1, 0, 99, 14));
    EXPECT_EQ(Px(50, 100), Rgb(231, 244, 252));   // a weekday's clear colour
    EXPECT_EQ(Px(100, 100), Rgb(84, 177, 223));   // the line colour
    // x 650 lies in column 6, which is day 7, and 7 % 7 is 0.
    EXPECT_EQ(Px(650, 100), Rgb(220, 220, 220));  // day 7, a Sunday
}

// Each overlay is drawn over the same background and checked at its corner pixels and at the first
// pixels outside it.
TEST_F(Background, OverlaysAtTheirPlaces) {
    for (const SizeCase& s : kSizes) {
        SCOPED_TRACE(s.w);
        Window(s.w, s.h, s.daysBefore);
        const int W = s.w, H = s.h;
        planner::DrawBackground();
        // Each case below starts from this copy, so one case's pictures never show in the next.
        const platform::Canvas bg = platform::Frame();

        // Nothing but the settings icon when no flag is set.
        view.showHome = 0;
        store::sheet.noItems = 0;
        store::sheet.fewItems = 0;
        view.sheetLabel.clear();
        planner::DrawOverlays();
        // The settings picture fills x W − 40 to W − 1 and y 0 to 39, a 40 × 40 square in the top
        // right corner.
        EXPECT_EQ(Px(W - 40, 0), kSettingsColour);
        EXPECT_EQ(Px(W - 1, 39), kSettingsColour);
        EXPECT_EQ(Px(W - 41, 0), bg.Pixel(W - 41, 0));
        EXPECT_EQ(Px(W - 40, 40), bg.Pixel(W - 40, 40));
        // Setting white before DrawImage matches the overlay's own drawing, so the whole frame can
        // be compared.
        platform::Canvas settingsOnly = bg;
        settingsOnly.SetColour(255, 255, 255);
        settingsOnly.DrawImage(planner::assets.imgSettings.get(), W - 40, 0);
        EXPECT_TRUE(SameFrame(platform::Frame(), settingsOnly));
        EXPECT_EQ(platform::Frame().CurrentFont(), Dual11());

        // Home button, centred, two free rows below it.
        platform::Frame() = bg;
        view.showHome = 1;
        planner::DrawOverlays();
        // The home button spans 45 × 45 pixels, x W/2 − 22 to W/2 + 22 and y H − 47 to H − 3,
        // leaving rows H − 2 and H − 1 untouched.
        EXPECT_EQ(Px(W / 2 - 22, H - 47), kHomeColour);
        EXPECT_EQ(Px(W / 2 + 22, H - 3), kHomeColour);
        EXPECT_EQ(Px(W / 2 - 23, H - 47), bg.Pixel(W / 2 - 23, H - 47));
        EXPECT_EQ(Px(W / 2, H - 2), bg.Pixel(W / 2, H - 2));
        EXPECT_EQ(Px(W / 2, H - 48), bg.Pixel(W / 2, H - 48));
        // Reset here because the hint case below expects the settings icon and nothing more.
        view.showHome = 0;

        // First-run pictures at fixed places, the face over the example's left end.
        platform::Frame() = bg;
        store::sheet.noItems = 1;
        planner::DrawOverlays();
        // These coordinates are the same for all three widths, unlike the home button and the
        // hint, which follow W and H.
        EXPECT_EQ(Px(320, 170), kByeColour);
        EXPECT_EQ(Px(419, 251), kByeColour);
        EXPECT_EQ(Px(410, 210), kByeColour);
        EXPECT_EQ(Px(420, 210), kExampleColour);
        EXPECT_EQ(Px(534, 243), kExampleColour);
        EXPECT_EQ(Px(535, 243), bg.Pixel(535, 243));
        EXPECT_EQ(Px(450, 244), bg.Pixel(450, 244));
        store::sheet.noItems = 0;

        // The hint in grey, in the monospaced font, then the small font again.
        platform::Frame() = bg;
        store::sheet.fewItems = 1;
        planner::DrawOverlays();
        // The expected frame is the settings icon plus the hint text and nothing else, since every
        // other flag is off.
        platform::Canvas want = settingsOnly;
        want.SetFont(Mono20());
        want.SetColour(70, 70, 70);
        // The text's left end is at W/2 − 300, y H − 45; for 1200 × 720 that is (300, 675).
        want.Text(store::langText[32], W / 2 - 300, H - 45);
        EXPECT_TRUE(SameFrame(platform::Frame(), want));
        EXPECT_EQ(platform::Frame().CurrentFont(), Dual11());
        store::sheet.fewItems = 0;
    }
}

// The numeral starts at x 20 − 5 × letters, i.e. 15, 10 and 5, at y 693, 27 above the bottom of
// the 720 window.
TEST_F(Background, SheetNumeralMovesLeftHalfACharacterPerLetter) {
    Window(1200, 720, 6, 1);
    store::sheet.noItems = 0;
    store::sheet.fewItems = 0;
    planner::DrawBackground();
    const platform::Canvas bg = platform::Frame();
    platform::Canvas settingsOnly = bg;
    settingsOnly.SetColour(255, 255, 255);
    settingsOnly.DrawImage(planner::assets.imgSettings.get(), 1160, 0);
    struct Case {
        const char16_t* label;
        int x;
    };
    // The monospaced font is 10 pixels a character at 20 pixels.
    for (Case c : {Case{u"I", 15}, Case{u"II", 10}, Case{u"III", 5}}) {
        SCOPED_TRACE(platform::ToUtf8(c.label));
        platform::Frame() = bg;
        view.sheetLabel = c.label;
        planner::DrawOverlays();
        platform::Canvas want = settingsOnly;
        want.SetFont(Mono20());
        want.SetColour(31, 162, 220);
        want.Text(c.label, c.x, 693);
        EXPECT_TRUE(SameFrame(platform::Frame(), want));
        // Unlike the hint, the numeral leaves the monospaced font current.
        EXPECT_EQ(platform::Frame().CurrentFont(), Mono20());  // stays current
    }
}

// With move mode off, DrawMoveCursor leaves both the frame and the dirty flag as they were.
TEST_F(Background, MoveCursorFollowsTheMouseAndKeepsTheViewDirty) {
    planner::DrawBackground();
    const platform::Canvas bg = platform::Frame();
    app.frameMouseX = 537;
    app.frameMouseY = 311;
    app.dirty = 0;
    view.moveMode = 0;
    planner::DrawMoveCursor();
    EXPECT_TRUE(SameFrame(platform::Frame(), bg));
    EXPECT_EQ(app.dirty, 0);

    // With move mode on, the picture's corner sits at mouse − (50, 25): it covers (487, 286) to
    // (586, 329), 100 × 44 pixels, and the view is marked dirty so that the next turn draws it
    // again.
    view.moveMode = 1;
    planner::DrawMoveCursor();
    EXPECT_EQ(app.dirty, 1);
    EXPECT_EQ(Px(487, 286), kMoveColour);
    EXPECT_EQ(Px(586, 329), kMoveColour);
    EXPECT_EQ(Px(486, 286), bg.Pixel(486, 286));
    EXPECT_EQ(Px(487, 330), bg.Pixel(487, 330));
}

}  // namespace
