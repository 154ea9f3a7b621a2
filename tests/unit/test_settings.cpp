// The settings panel through the real loop on the headless backend: each of
// the five rows with its marker file, the exact click bounds of the boxes and
// of the icon, the panel's pixels in both themes and at two widths, and the
// window sizes, also on a desktop that cannot hold them.
#include <filesystem>
#include <string>
#include <vector>

#include "settings_fixture.h"
#include "planner/palette.h"
#include "planner/phone_code.h"

using planner::app;
using planner::view;
using settings_test::kBox;
using settings_test::kLabel;
using settings_test::kPanel;
using settings_test::kTick;
using settings_test::RowBlank;
using settings_test::RowText;
using settings_test::RowTop;
using settings_test::SettingsTest;
using varn_test::Rgb;

namespace {

// ------------------------------------------------------------- the five rows

struct RowCase {
    // One click on one row: start lists the markers made before the start, row is the row clicked
    // (1 to 5), and the remaining fields are the app values, window size, grid and marker files
    // expected after the click. Flags are 1 for on and -1 for off, except lightTheme, which is 1
    // or 0.
    const char* name;
    std::vector<std::string> start;  // marker files before the start
    int row;
    // after the click
    int light, sync, big, mid, align;
    // daysBefore is the value read at the start: 6 with no size marker, 7 with extra2 and 8 with
    // extra, as the cases below show.
    int w, h, cols, rows, daysBefore;
    std::vector<std::string> present, absent;
};

class SettingsRow : public SettingsTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(SettingsRow, SwitchesItsSettingAndMarker) {
    const RowCase& c = GetParam();
    StartWith(c.start);
    const int interval = planner::phone.syncInterval;
    // Counts the windows opened so far, so that a new window opened by a size row can be told from
    // the one opened at start.
    const size_t windows = Opened().size();
    OpenPanel();
    // Whatever the row's state at the start, one click must flip its tick.
    const bool tickedBefore = planner::SettingsRowTicked(c.row);
    ClickRow(c.row);

    EXPECT_NE(planner::SettingsRowTicked(c.row), tickedBefore);
    EXPECT_EQ(app.lightTheme, c.light);
    EXPECT_EQ(app.androidSync, c.sync);
    EXPECT_EQ(app.bigSize, c.big);
    EXPECT_EQ(app.midSize, c.mid);
    EXPECT_EQ(app.alignSign, c.align);
    EXPECT_EQ(app.screenW, c.w);
    EXPECT_EQ(app.screenH, c.h);
    EXPECT_EQ(app.colsW, c.cols);
    EXPECT_EQ(app.rowsH, c.rows);
    EXPECT_EQ(app.daysBefore, c.daysBefore) << "kept until the next start";
    for (const std::string& m : c.present) {
        EXPECT_TRUE(Present(m)) << m;
        // Each marker made is an empty file: only its presence carries the setting.
        EXPECT_EQ(varn_test::ReadAll(DataDir() + "/" + m), "") << m << " is an empty file";
    }
    for (const std::string& m : c.absent) EXPECT_FALSE(Present(m)) << m;

    // Only the size rows open the window again, at the size they name.
    if (c.row == 3 || c.row == 4) {
        ASSERT_EQ(Opened().size(), windows + 1);
        EXPECT_EQ(Opened().back(), std::make_pair(c.w, c.h));
    } else {
        EXPECT_EQ(Opened().size(), windows);
    }
    EXPECT_EQ(platform::Frame().Width(), c.w);
    EXPECT_EQ(platform::Frame().Height(), c.h);
    // The import interval changes only at the next import.
    EXPECT_EQ(planner::phone.syncInterval, interval);
    // The panel is still shown, at the right edge of the window now open.
    EXPECT_EQ(view.settingsShown, 1);
    // x = w - 375 lies inside the panel, which spans w - 380 .. w - 11; at 1800 wide that is x
    // 1425.
    EXPECT_EQ(Px(c.w - 375, 25), kPanel);
    // (w - 360, top + 10) falls inside the 14 x 14 tick area (w - 367 .. w - 354, top + 3 .. top +
    // 16), so it shows kTick when the row is ticked and the bare box otherwise.
    EXPECT_EQ(Px(c.w - 360, RowTop(c.row) + 10), planner::SettingsRowTicked(c.row) ? kTick : kBox);
}

// The two size rows exclude each other: turning one on removes the other's marker, so bigOn
// removes extra2 and midOn removes extra. Sizes are 1200 x 720 with 12 columns and 15 rows, 1800 x
// 970 with 18 and 20, and 1400 x 840 with 14 and 17. daysBefore stays what the start read: 7 in
// bigOnAfterMid and 8 in midOnAfterBig.
INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsRow,
    ::testing::Values(
        RowCase{"lightOn", {}, 1, 1, -1, -1, -1, 1, 1200, 720, 12, 15, 6, {"light"}, {}},
        RowCase{"lightOff", {"light"}, 1, 0, -1, -1, -1, 1, 1200, 720, 12, 15, 6, {}, {"light"}},
        RowCase{"syncOn", {}, 2, 0, 1, -1, -1, 1, 1200, 720, 12, 15, 6, {"androidsync"}, {}},
        RowCase{"syncOff", {"androidsync"}, 2, 0, -1, -1, -1, 1, 1200, 720, 12, 15, 6, {}, {"androidsync"}},
        RowCase{"bigOn", {}, 3, 0, -1, 1, -1, 1, 1800, 970, 18, 20, 6, {"extra"}, {"extra2"}},
        RowCase{"bigOnAfterMid", {"extra2"}, 3, 0, -1, 1, -1, 1, 1800, 970, 18, 20, 7, {"extra"}, {"extra2"}},
        RowCase{"bigOff", {"extra"}, 3, 0, -1, -1, -1, 1, 1200, 720, 12, 15, 8, {}, {"extra", "extra2"}},
        RowCase{"midOn", {}, 4, 0, -1, -1, 1, 1, 1400, 840, 14, 17, 6, {"extra2"}, {"extra"}},
        RowCase{"midOnAfterBig", {"extra"}, 4, 0, -1, -1, 1, 1, 1400, 840, 14, 17, 8, {"extra2"}, {"extra"}},
        RowCase{"midOff", {"extra2"}, 4, 0, -1, -1, -1, 1, 1200, 720, 12, 15, 7, {}, {"extra", "extra2"}},
        RowCase{"leftOn", {}, 5, 0, -1, -1, -1, -1, 1200, 720, 12, 15, 6, {"left"}, {}},
        RowCase{"leftOff", {"left"}, 5, 0, -1, -1, -1, 1, 1200, 720, 12, 15, 6, {}, {"left"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, ThemeRowRepaintsTheTimelineOnTheNextRedraw) {
    StartWith({});
    OpenPanel();
    // The header pixel at (1, 2) tells the theme: (50, 70, 50) before the click and (31, 162, 220)
    // after it, with the palette's lines entry becoming 84.
    EXPECT_EQ(Px(1, 2), Rgb(50, 70, 50)) << "the dark header";
    ClickRow(1);
    EXPECT_EQ(Px(1, 2), Rgb(31, 162, 220)) << "the light header";
    EXPECT_EQ(planner::palette.palR[planner::kPalLines], 84);
}

// The leftmost dark (text) pixel in a band of rows, -1 when none.
int FirstTextColumn(int x0, int x1, int y0, int y1) {
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y) {
            const uint32_t p = platform::Frame().Pixel(x, y);
            if ((p >> 16) < 80 && ((p >> 8) & 255) < 80 && (p & 255) < 80) return x;
        }
    return -1;
}

TEST_F(SettingsTest, AlignmentRowMovesDelayTextsLeftOnTheNextRedraw) {
    StartWith({});
    // A delay period over four columns with a short first line, below the panel.
    Add(T - 3, T, 400, store::kDelayPeriodActivity, {u"ritardo"});
    Turn();
    const int right = FirstTextColumn(ColumnX(T - 3), ColumnX(T) + 99, 398, 440);
    ASSERT_GT(right, 0);
    OpenPanel();
    // Clicks row 5's box: the alignment switches, but the text is measured again only after Turn.
    LeftClick(W() - 360, RowTop(5) + 10);
    EXPECT_EQ(FirstTextColumn(ColumnX(T - 3), ColumnX(T) + 99, 398, 440), right) << "not before the redraw";
    Turn();
    const int left = FirstTextColumn(ColumnX(T - 3), ColumnX(T) + 99, 398, 440);
    ASSERT_GT(left, 0);
    EXPECT_LT(left, right - 100);
}

TEST_F(SettingsTest, ThemeSwitchedTwiceIsAsBefore) {
    // Runs once from each theme: two clicks on row 1 must restore the flag, every palette entry
    // from 1 up, the header pixel and the presence of the light marker.
    for (bool light : {false, true}) {
        Restart();
        StartWith(light ? std::vector<std::string>{"light"} : std::vector<std::string>{});
        OpenPanel();
        const planner::PaletteState before = planner::palette;
        const uint32_t header = Px(1, 2);
        ClickRow(1);
        ClickRow(1);
        EXPECT_EQ(app.lightTheme, light ? 1 : 0);
        for (int e = 1; e < planner::kPaletteSize; ++e) {
            EXPECT_EQ(planner::palette.palR[e], before.palR[e]) << e;
            EXPECT_EQ(planner::palette.palG[e], before.palG[e]) << e;
            EXPECT_EQ(planner::palette.palB[e], before.palB[e]) << e;
        }
        EXPECT_EQ(Px(1, 2), header);
        EXPECT_EQ(Present("light"), light);
    }
}

TEST_F(SettingsTest, AMarkerThatIsAFolderCountsAsPresent) {
    // Makes folders, not files, under four marker names; row 4's extra2 is not made, so rows 1, 2,
    // 3 and 5 read as on.
    for (const char* m : {"light", "androidsync", "extra", "left"})
        std::filesystem::create_directory(DataDir() + "/" + m);
    StartWith({});
    EXPECT_EQ(app.lightTheme, 1);
    EXPECT_EQ(app.androidSync, 1);
    EXPECT_EQ(app.bigSize, 1);
    EXPECT_EQ(app.alignSign, -1);
    EXPECT_TRUE(planner::MarkerPresent("light"));
    OpenPanel();
    for (int r : {1, 2, 3, 5}) EXPECT_EQ(Px(W() - 360, RowTop(r) + 10), kTick) << "row " << r;
    // Switching on over a folder leaves it there, still present.
    ClickRow(2);
    ClickRow(2);
    EXPECT_EQ(app.androidSync, 1);
    EXPECT_EQ(platform::FileType(DataDir() + "/androidsync"), platform::PathKind::Folder);
}

TEST_F(SettingsTest, MarkerThatCannotBeWrittenLeavesTheSettingForThisRun) {
    StartWith({"left"});
    // Fails create and delete for any path ending in /light or /left, such as DataDir() + "/left";
    // the size check keeps both substr calls in range.
    platform::SetFileFaultHook([](const std::string& op, const std::string& path) {
        const bool marker = path.size() >= 6 && (path.substr(path.size() - 6) == "/light" ||
                                                 path.substr(path.size() - 5) == "/left");
        return marker && (op == "create" || op == "delete");
    });
    OpenPanel();
    ClickRow(1);
    ClickRow(5);
    // The settings still change for this run, light on and left off, with no message shown; the
    // ticks follow the settings, not the files.
    EXPECT_EQ(app.lightTheme, 1);
    EXPECT_EQ(app.alignSign, 1);
    EXPECT_FALSE(Present("light"));
    EXPECT_TRUE(Present("left")) << "it comes back at the next start";
    EXPECT_TRUE(b.messageBoxes.empty());
    EXPECT_EQ(Px(W() - 360, RowTop(1) + 10), kTick);
    EXPECT_EQ(Px(W() - 360, RowTop(5) + 10), kBox);
}

// A marker's name may hold what the user put there. Switching the setting
// off removes a link there, which removes no file, and leaves a second
// name of a sheet file; switching it on makes the marker new, never
// through a link.
TEST_F(SettingsTest, AMarkerIsNeverWrittenOrDeletedThroughWhatItsNameLeadsTo) {
    // light is a symbolic link to a file outside the data folder, and left is a second hard link
    // to the sheet file data11.sch; both read as present at the start.
    const std::string mine = DataDir() + "/../mine", light = DataDir() + "/light", left = DataDir() + "/left";
    varn_test::WriteAll(mine, "miei");
    std::filesystem::create_symlink(mine, light);
    varn_test::WriteAll(DataDir() + "/data11.sch", "");
    std::filesystem::create_hard_link(DataDir() + "/data11.sch", left);
    StartWith({});
    ASSERT_EQ(app.lightTheme, 1);
    ASSERT_EQ(app.alignSign, -1);
    OpenPanel();
    ClickRow(1);
    EXPECT_EQ(app.lightTheme, 0);
    // Switching light off removes the link itself; mine is checked later and must still hold miei.
    EXPECT_FALSE(platform::PathTaken(light));
    ClickRow(1);
    EXPECT_EQ(app.lightTheme, 1);
    // Switching light on makes a new empty file, not a link, and writes nothing into mine.
    EXPECT_FALSE(std::filesystem::is_symlink(light));
    EXPECT_EQ(varn_test::ReadAll(light), "");
    EXPECT_EQ(varn_test::ReadAll(mine), "miei");
    ClickRow(5);
    EXPECT_EQ(app.alignSign, 1);
    EXPECT_TRUE(std::filesystem::exists(left)) << "left as it is: it comes back at the next start";
    // Switching left off leaves the hard link in place, so data11.sch keeps both of its names.
    EXPECT_EQ(std::filesystem::hard_link_count(left), 2u);
}

TEST_F(SettingsTest, SettingsSurviveARestart) {
    StartWith({});
    OpenPanel();
    // Rows 2, 5 and 1 turn sync on, set the alignment to left and switch to the light theme; after
    // a restart with no markers given, the markers made by these clicks bring the settings back.
    ClickRow(2);
    ClickRow(5);
    ClickRow(1);
    Restart();
    StartWith({});
    EXPECT_EQ(app.androidSync, 1);
    EXPECT_EQ(app.alignSign, -1);
    EXPECT_EQ(app.lightTheme, 1);
}

// --------------------------------------------------------- the click bounds

struct BoundsCase {
    const char* name;
    int dx, y;  // x = W - dx
    bool acts;
};

class SettingsClickBounds : public SettingsTest, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(SettingsClickBounds, OnlyTheBoxLessItsLeftColumnAndTopRowActs) {
    const BoundsCase& c = GetParam();
    StartWith({});
    OpenPanel();
    LeftClick(W() - c.dx, c.y);
    // Row 1 and row 5 are the probes: neither opens a window or a browser.
    const bool acted = app.lightTheme == 1 || app.alignSign == -1;
    EXPECT_EQ(acted, c.acts);
    EXPECT_EQ(Present("light") || Present("left"), c.acts);
    EXPECT_EQ(view.settingsShown, 1);
}

// Row 1's box spans x W - 370 .. W - 351 and y 50 .. 69, but only x W - 369 .. W - 351 and y 51 ..
// 69 act. Rows are 40 apart, so row 5's box spans y 210 .. 229 and acts from y 211.
INSTANTIATE_TEST_SUITE_P(Settings, SettingsClickBounds,
                         ::testing::Values(BoundsCase{"boxLeftColumn", 370, 60, false},
                                           BoundsCase{"firstSensitiveColumn", 369, 60, true},
                                           BoundsCase{"lastSensitiveColumn", 351, 60, true},
                                           BoundsCase{"rightOfTheBox", 350, 60, false},
                                           BoundsCase{"boxTopRow", 360, 50, false},
                                           BoundsCase{"firstSensitiveRow", 360, 51, true},
                                           BoundsCase{"lastSensitiveRow", 360, 69, true},
                                           BoundsCase{"boxBottomRow", 360, 70, false},
                                           BoundsCase{"betweenRows", 360, 75, false},
                                           BoundsCase{"label", 300, 60, false},
                                           BoundsCase{"row5Top", 360, 211, true},
                                           BoundsCase{"row5Bottom", 360, 229, true},
                                           BoundsCase{"belowRow5", 360, 230, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, RowsDoNothingWhileThePanelIsHidden) {
    StartWith({});
    // (W - 360, 60) lies inside row 1's box, yet with the panel hidden nothing switches.
    LeftClick(W() - 360, 60);
    EXPECT_EQ(app.lightTheme, 0);
    EXPECT_FALSE(Present("light"));
}

struct IconCase {
    const char* name;
    int dx, y;  // x = W - dx
    bool toggles;
};

class SettingsIcon : public SettingsTest, public ::testing::WithParamInterface<IconCase> {};

TEST_P(SettingsIcon, TogglesThePanelWithAClick) {
    const IconCase& c = GetParam();
    StartWith({});
    // The click count before the test's own click; each toggle must add exactly one, and a miss
    // must add none.
    const int clicks = Count(input_test::kClick);
    LeftClick(W() - c.dx, c.y);
    EXPECT_EQ(view.settingsShown, c.toggles ? 1 : -1);
    EXPECT_EQ(Count(input_test::kClick), clicks + (c.toggles ? 1 : 0));
    if (!c.toggles) return;
    LeftClick(W() - c.dx, c.y);
    EXPECT_EQ(view.settingsShown, -1) << "a second click hides it";
    EXPECT_EQ(Count(input_test::kClick), clicks + 2);
}

// The icon acts over x W - 39 .. W - 1 and y 0 .. 39; a click at x W - 40 or at y 40 misses it.
INSTANTIATE_TEST_SUITE_P(Settings, SettingsIcon,
                         ::testing::Values(IconCase{"topRightCorner", 1, 0, true},
                                           IconCase{"innerBottomLeft", 39, 39, true},
                                           IconCase{"iconLeftColumn", 40, 10, false},
                                           IconCase{"belowTheIcon", 1, 40, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, RightClickClosesThePanel) {
    StartWith({});
    OpenPanel();
    ASSERT_EQ(Px(W() - 200, 150), kPanel);
    // A right click at (600, 400), away from the panel, hides it; the panel's pixels are gone
    // after the next Turn.
    RightClick(600, 400);
    Turn();
    EXPECT_EQ(view.settingsShown, -1);
    EXPECT_NE(Px(W() - 200, 150), kPanel) << "gone with the next redraw";
}

TEST_F(SettingsTest, HiddenPanelDisappearsWithTheRedrawOfTheSameClick) {
    StartWith({});
    OpenPanel();
    // (W - 1, 0) is the icon's top-right pixel: the click hides the panel, and after one Turn its
    // area is drawn without it.
    LeftClick(W() - 1, 0);
    Turn();
    EXPECT_NE(Px(W() - 200, 150), kPanel);
}

// ---------------------------------------------------------- the panel's pixels

struct PanelCase {
    const char* name;
    bool light;
    int width;
};

class SettingsPanelPixels : public SettingsTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(SettingsPanelPixels, BoxTicksLabelsAndPhoneCode) {
    const PanelCase& c = GetParam();
    std::vector<std::string> markers = {"left"};
    if (c.light) markers.push_back("light");
    if (c.width == 1800) markers.push_back("extra");
    StartWith(markers);
    ASSERT_EQ(W(), c.width);
    OpenPanel();
    const int w = W();

    // The panel: x W - 380 .. W - 11, y 20 .. 299.
    EXPECT_EQ(Px(w - 380, 20), kPanel);
    EXPECT_EQ(Px(w - 380, 299), kPanel);
    EXPECT_EQ(Px(w - 11, 299), kPanel);
    EXPECT_EQ(Px(w - 11, 45), kPanel);
    EXPECT_NE(Px(w - 381, 100), kPanel);
    EXPECT_NE(Px(w - 10, 100), kPanel);
    EXPECT_NE(Px(w - 200, 300), kPanel);
    EXPECT_NE(Px(w - 200, 19), kPanel);

    // Indexed by row, with entry 0 unused: row 1 is ticked with light, row 3 with the extra marker
    // that the 1800 width adds, and row 5 always, since left is always given.
    const bool ticked[7] = {false, c.light, false, c.width == 1800, false, true, false};
    for (int r = 1; r <= 6; ++r) {
        const int y = RowTop(r);
        SCOPED_TRACE("row " + std::to_string(r));
        // The 20 x 20 box with the panel around it.
        EXPECT_EQ(Px(w - 370, y), kBox);
        EXPECT_EQ(Px(w - 351, y + 19), kBox);
        EXPECT_EQ(Px(w - 371, y), kPanel);
        EXPECT_EQ(Px(w - 350, y + 19), kPanel);
        EXPECT_EQ(Px(w - 370, y + 20), kPanel);
        // The 14 x 14 tick, three pixels in.
        EXPECT_EQ(Px(w - 367, y + 3), ticked[r] ? kTick : kBox);
        EXPECT_EQ(Px(w - 354, y + 16), ticked[r] ? kTick : kBox);
        EXPECT_EQ(Px(w - 368, y + 3), kBox);
        EXPECT_EQ(Px(w - 353, y + 16), kBox);
    }
    const std::u16string* t = store::langText;
    EXPECT_TRUE(RowText(1, t[29], kLabel));
    EXPECT_TRUE(RowText(2, t[30], kLabel));
    EXPECT_TRUE(RowText(3, t[31] + u" (1920)", kLabel));
    EXPECT_TRUE(RowText(4, t[31] + u" (1440)", kLabel));
    EXPECT_TRUE(RowText(5, t[36], kLabel));
    EXPECT_TRUE(RowText(6, t[33], kLabel));

    // "Android key: " and the code in the small font, under the icon at its end.
    platform::Canvas ref = settings_test::TextOnPanel(u"Android key: 123456789", planner::assets.fontDual11,
                                                      kBox, w - 135, 24);
    // More than 50 inked pixels in the text's area show that the reference holds the text at all,
    // so the comparison cannot pass on bare ground.
    EXPECT_GT(settings_test::InkPixels(ref, w - 135, 24, w - 41, 45), 50);
    EXPECT_TRUE(timeline_test::SameRegion(platform::Frame(), ref, w - 380, 20, w - 41, 49));
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsPanelPixels,
                         ::testing::Values(PanelCase{"dark1200", false, 1200}, PanelCase{"light1200", true, 1200},
                                           PanelCase{"dark1800", false, 1800}, PanelCase{"light1800", true, 1800}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, SettingsIconIsDrawnOverThePanel) {
    StartWith({});
    OpenPanel();
    // The icon's own pixels show at the corner the panel covers.
    platform::Canvas& f = platform::Frame();
    int iconPixels = 0;
    // Any pixel that is not panel colour in x W - 40 .. W - 11, y 20 .. 39, where the panel and
    // the icon overlap, shows the icon was drawn last.
    for (int y = 20; y < 40; ++y)
        for (int x = W() - 40; x < W() - 10; ++x) iconPixels += f.Pixel(x, y) != kPanel;
    EXPECT_GT(iconPixels, 0);
}

// ------------------------------------------------------------------- sizes

TEST_F(SettingsTest, FromTheMidSizeToTheBigOneAndTheNextStart) {
    StartWith({"extra2"});
    ASSERT_EQ(std::make_pair(W(), app.screenH), std::make_pair(1400, 860));
    OpenPanel();
    ClickRow(3);
    EXPECT_EQ(app.midSize, -1);
    EXPECT_EQ(Px(W() - 360, RowTop(4) + 10), kBox) << "row 4 unticked";
    EXPECT_EQ(Px(W() - 360, RowTop(3) + 10), kTick);
    EXPECT_EQ(platform::Frame().Width(), 1800);
    EXPECT_EQ(platform::Frame().Height(), 970);
    // Still the 7 that extra2 gave at the start; the next start, with extra, reads 8.
    EXPECT_EQ(app.daysBefore, 7);
    // 18 columns: the last border at x 1800 lies outside; 20 row lines, the last at 965.
    const uint32_t lines = Rgb(160, 160, 160);
    // 18 columns in 1800 pixels are 100 wide each, so x 1700 is a border; the 20 row lines end at
    // y 965.
    EXPECT_EQ(Px(1700, 500), lines);
    EXPECT_EQ(Px(50, 965), lines);
    EXPECT_NE(Px(50, 966), lines);
    // Today's column is still the eighth (seven days before it).
    EXPECT_EQ(Px(750, 500), Rgb(170, 170, 140));

    Restart();
    // The restart finds the extra marker that the click made, so the width is 1800 and daysBefore
    // is 8.
    Start();
    EXPECT_EQ(app.daysBefore, 8);
    EXPECT_EQ(W(), 1800);
}

struct DesktopCase {
    const char* name;
    int maxW, maxH;
};

class SettingsSmallDesktop : public SettingsTest, public ::testing::WithParamInterface<DesktopCase> {};

TEST_P(SettingsSmallDesktop, BigSizeComesBackSmallWithoutMarkers) {
    const DesktopCase& c = GetParam();
    // A desktop that cannot hold 1800 x 970, because it is either narrower (1600) or shorter
    // (900).
    b.maxWindowWidth = c.maxW;
    b.maxWindowHeight = c.maxH;
    StartWith({"extra2"});
    ASSERT_EQ(W(), 1400);
    OpenPanel();
    const size_t windows = Opened().size();
    ClickRow(3);
    // Row 3 tries 1800 x 970 and then opens 1200 x 720: two windows for a single click.
    ASSERT_EQ(Opened().size(), windows + 2);
    EXPECT_EQ(Opened()[windows], std::make_pair(1800, 970));
    EXPECT_EQ(Opened()[windows + 1], std::make_pair(1200, 720));
    EXPECT_EQ(W(), 1200);
    EXPECT_EQ(app.screenH, 720);
    EXPECT_EQ(app.colsW, 12);
    EXPECT_EQ(app.rowsH, 15);
    EXPECT_EQ(platform::Frame().Width(), 1200);
    EXPECT_EQ(platform::Frame().Height(), 720);
    // The fallback leaves no size marker at all, yet bigSize stays 1 and row 3 shows ticked for
    // this run.
    EXPECT_FALSE(Present("extra"));
    EXPECT_FALSE(Present("extra2"));
    EXPECT_EQ(app.bigSize, 1);
    EXPECT_EQ(Px(1200 - 360, RowTop(3) + 10), kTick) << "the box shows ticked";
    EXPECT_EQ(Px(1200 - 360, RowTop(4) + 10), kBox);
    // The theme and blending are in force in the window opened last.
    EXPECT_EQ(Px(1, 2), Rgb(50, 70, 50));

    // Clicked again: unticked, 1200 x 720 asked for and obtained.
    ClickRow(3);
    // A second click turns the big size off and asks for 1200 x 720 directly, which adds one more
    // window.
    EXPECT_EQ(app.bigSize, -1);
    EXPECT_EQ(Opened().back(), std::make_pair(1200, 720));
    EXPECT_EQ(Opened().size(), windows + 3);
    EXPECT_EQ(Px(1200 - 360, RowTop(3) + 10), kBox);
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsSmallDesktop,
                         ::testing::Values(DesktopCase{"narrower", 1600, 1200}, DesktopCase{"shorter", 1920, 900}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, BarsAreLaidOutForTheNewColumns) {
    StartWith({});
    // With 6 days before today, T + 9 is column 15, beyond the 12 columns of the 1200-wide window;
    // SlotOf gives -1 for a bar that has no place.
    const int far = Add(T + 9, T + 9, 300, store::kActivity);  // beyond the twelfth column
    ASSERT_EQ(SlotOf(far), -1);
    OpenPanel();
    ClickRow(3);
    EXPECT_GE(SlotOf(far), 0) << "visible among 18 columns";
}

// ------------------------------------------------ a desktop shorter than asked

TEST_F(SettingsTest, StartOnAShortDesktopFallsBackLikeANarrowOne) {
    b.maxWindowHeight = 900;
    StartWith({"extra"});
    // At the start, 1800 x 970 is tried first and 1200 x 720 is opened after it; unlike the click,
    // the start keeps the marker.
    ASSERT_EQ(Opened().size(), 2u);
    EXPECT_EQ(Opened()[0], std::make_pair(1800, 970));
    EXPECT_EQ(Opened()[1], std::make_pair(1200, 720));
    EXPECT_EQ(W(), 1200);
    EXPECT_EQ(app.screenH, 720);
    EXPECT_EQ(app.rowsH, 15);
    EXPECT_EQ(platform::Frame().Height(), 720);
    EXPECT_TRUE(Present("extra")) << "the start leaves the markers";
    EXPECT_EQ(app.bigSize, 1);
}

TEST_F(SettingsTest, DrawingAreaIsAsHighAsTheWindowObtained) {
    b.maxWindowHeight = 900;
    // Asks straight for 1800 x 970 on a 900-high desktop: the frame takes the height obtained, not
    // the height asked for.
    platform::OpenWindow(1800, 970, u"t");
    EXPECT_EQ(platform::WindowHeight(), 900);
    EXPECT_EQ(platform::Frame().Width(), 1800);
    EXPECT_EQ(platform::Frame().Height(), 900);
}

}  // namespace
