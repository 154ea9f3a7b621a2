// The right-click menu and the info box: the entries by the bar under the
// mouse, where the buttons are drawn and which pixels of them answer a
// click, and the info box's size, place and texts.
#include <string>
#include <vector>

#include "main_view_input_fixture.h"
#include "planner/palette.h"

using input_test::ButtonColour;
using input_test::InputTest;
using planner::app;
using planner::menu;
using planner::view;

namespace {

// Returns the shared navigation state, read below as nav().scrollToGo and nav().scrollAhead.
planner::NavState& nav() { return planner::nav; }

// ---------------------------------------------------------------- entries

struct EntryCase {
    const char* name;
    int kind;      // 0: empty timeline
    // The item always starts one day before this end, so -1 means it ran from two days ago to
    // yesterday.
    int endDay;    // of the item, from today
    bool marker;   // the click is on the item's delay marker
    // The four entry codes in menu order, padded with 0; by the row actions tested further down, 1
    // is insert, 2 edit, 3 conclude, 4 link and 5 move.
    std::vector<int> entries;
};

class MenuEntries : public InputTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(MenuEntries, FollowTheKindAndLatenessOfTheBarUnderTheMouse) {
    const EntryCase& c = GetParam();
    Start();
    int x = 300, y = 400;
    if (c.kind != 0) {
        const int32_t end = T + c.endDay;
        // The bar is at y 200, so y 220 below lies 20 rows into it.
        const int item = Add(end - 1, end, 200, c.kind);
        // A delay marker reaches into today's column, the bar ends before it.
        x = c.marker ? ColumnX(T) + 10 : ColumnX(end - 1) + 40;
        y = 220;
        // Makes sure the layout gave the item the slot being aimed at, bar or marker, so an empty
        // entry list cannot come from a click on nothing.
        ASSERT_GE(SlotOf(item, c.marker), 0);
    }
    // Sentinel values: whether they survive the right-click shows whether it selected a slot and
    // left new-item mode.
    menu.selSlot = 7;
    planner::editor.newItemMode = 1;
    // Kept to check that every right-click moves the sync deadline later, with or without a bar
    // under it.
    const int64_t syncDue = app.syncDue;
    RightClick(x, y);
    EXPECT_EQ(Entries(), c.entries);
    EXPECT_EQ(menu.menuX, x);
    EXPECT_EQ(menu.menuY, y);
    EXPECT_GT(app.syncDue, syncDue);
    if (c.kind == 0) {
        EXPECT_EQ(menu.selSlot, 7) << "empty timeline leaves the selected slot";
        EXPECT_EQ(planner::editor.newItemMode, 1);
    } else {
        EXPECT_EQ(menu.selSlot, view.hoverSlot);
        EXPECT_EQ(planner::editor.newItemMode, 0);
    }
}

// Read together: an activity or material not yet late gets edit, conclude, link, move; once its
// end is before today, conclude leaves its bar and is the only entry on its delay marker; a note
// never offers conclude; concluded and delay-period kinds get 4 and 6 whatever their dates.
INSTANTIATE_TEST_SUITE_P(
    Menu, MenuEntries,
    ::testing::Values(EntryCase{"emptyTimeline", 0, 0, false, {1, 0, 0, 0}},
                      EntryCase{"activityEndingToday", store::kActivity, 0, false, {2, 3, 4, 5}},
                      EntryCase{"activityEndedYesterday", store::kActivity, -1, false, {2, 4, 5, 0}},
                      EntryCase{"materialAhead", store::kMaterial, 3, false, {2, 3, 4, 5}},
                      EntryCase{"materialLate", store::kMaterial, -2, false, {2, 4, 5, 0}},
                      EntryCase{"note", store::kNote, 1, false, {2, 4, 5, 0}},
                      EntryCase{"notePast", store::kNote, -2, false, {2, 4, 5, 0}},
                      EntryCase{"activityDelayMarker", store::kActivity, -3, true, {3, 0, 0, 0}},
                      EntryCase{"materialDelayMarker", store::kMaterial, -3, true, {3, 0, 0, 0}},
                      EntryCase{"concludedActivity", store::kConcludedActivity, 1, false, {4, 6, 0, 0}},
                      EntryCase{"delayPeriodActivity", store::kDelayPeriodActivity, 1, false, {4, 6, 0, 0}},
                      EntryCase{"delayPeriodMaterial", store::kDelayPeriodMaterial, -1, false, {4, 6, 0, 0}},
                      EntryCase{"concludedMaterial", store::kConcludedMaterial, -5, false, {4, 6, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

class DamagedKind : public InputTest, public ::testing::WithParamInterface<int> {};

// The first right-click opens an empty-timeline menu; the one on the bar of kind 0, 10, 11 or 200
// must then leave no entries, draw no button at either place and let a left click open no dialog.
TEST_P(DamagedKind, ABarOfAnUnknownKindOpensNoMenu) {
    Start();
    Add(T, T + 1, 200, GetParam());
    RightClick(300, 400);
    ASSERT_TRUE(planner::MenuOpen());
    RightClick(650, 210);
    EXPECT_EQ(Entries(), (std::vector<int>{0, 0, 0, 0}));
    platform::Frame().Clear();
    const uint32_t bg = Px(0, 0);
    planner::DrawMenu();
    // Rows 395 and 205 lie 5 rows into where each menu's first button would start, at the click's
    // y less the usual lift of 10.
    EXPECT_EQ(Px(300, 395), bg);
    EXPECT_EQ(Px(650, 205), bg);
    LeftClick(660, 215);
    EXPECT_EQ(app.dialogOpen, 0);
}

INSTANTIATE_TEST_SUITE_P(Menu, DamagedKind, ::testing::Values(0, 10, 11, 200),
                         [](const ::testing::TestParamInfo<int>& i) { return "kind" + std::to_string(i.param); });

TEST_F(InputTest, ASecondRightClickReplacesTheMenu) {
    Start();
    const int a = Add(T, T + 1, 200, store::kActivity);
    const int n = Add(T - 3, T - 2, 400, store::kNote);
    RightClick(650, 210);
    EXPECT_EQ(Entries(), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(menu.selSlot, SlotOf(a));
    RightClick(300, 500);
    EXPECT_EQ(Entries(), (std::vector<int>{1, 0, 0, 0}));
    EXPECT_EQ(menu.menuX, 300);
    EXPECT_EQ(menu.menuY, 500);
    // A right-click on empty timeline keeps the slot chosen by the previous menu.
    EXPECT_EQ(menu.selSlot, SlotOf(a));
    // The note spans T - 3 to T - 2 at y 400; the click is 60 columns into its first day and 20
    // rows into the bar.
    RightClick(ColumnX(T - 3) + 60, 420);
    EXPECT_EQ(Entries(), (std::vector<int>{2, 4, 5, 0}));
    EXPECT_EQ(menu.selSlot, SlotOf(n));
}

TEST_F(InputTest, ARightClickCancelsAMoveAndClosesThePanelAndTheInfoBox) {
    Start();
    const int a = Add(T, T + 1, 200, store::kActivity);
    RightClick(650, 210);
    LeftClick(700, 310);  // SPOSTA
    ASSERT_EQ(view.moveMode, 1);
    view.infoShown = 1;
    view.settingsShown = 1;
    // Set so that the check below shows the right-click clears it along with the move and both
    // panels.
    store::sheet.noItems = 1;
    RightClick(700, 230);
    EXPECT_EQ(view.moveMode, 0);
    EXPECT_EQ(planner::nav.moveItem, 0);
    EXPECT_EQ(view.infoShown, -1);
    EXPECT_EQ(view.settingsShown, -1);
    EXPECT_EQ(store::sheet.noItems, 0);
    EXPECT_EQ(app.dirty, 1);
    EXPECT_EQ(Entries(), (std::vector<int>{2, 3, 4, 5}));
    // Closing the menu with a click on empty space must not drop the cancelled move there: the
    // item keeps its start and y, and nothing is saved.
    LeftClick(300, 500);
    EXPECT_EQ(store::items->itStart[a], T);
    EXPECT_EQ(store::items->itY[a], 200);
    EXPECT_EQ(saves, 0);
}

TEST_F(InputTest, AMenuOpenedDuringTheScrollAnimationStaysOnItsItem) {
    Start();
    const int h = Add(T + 1, T + 1, 400, store::kNote, {u"H"});
    const int a = Add(T + 5, T + 6, 200, store::kNote, {u"A"});
    app.viewDay = T + 10;
    planner::LayoutBars();
    // A pending scroll of ten days back, stepped through by the turns below.
    nav().scrollToGo = -10;
    // Aimed at the note as the turn that reads the click shows it (the view
    // on T + 9); the same turn's step moves the view on before the click.
    b.Click(platform::kMouseRight, 300, 210);
    Turns(2);
    ASSERT_EQ(Entries(), (std::vector<int>{2, 4, 5, 0}));
    // At the click the earlier note h is still outside the view, so the aimed note holds slot 0.
    ASSERT_EQ(menu.selSlot, 0);
    ASSERT_EQ(SlotOf(h), -1);
    b.Click(platform::kMouseLeft, 320, 215);  // MODIFICA
    Turns(2);  // meanwhile the other note comes in ahead of it
    ASSERT_EQ(SlotOf(h), 0);
    // The menu follows the item, not the slot number: once h takes slot 0, the selection moves
    // with note a, and the edit opens a's text and its two days, T + 5 to T + 6.
    EXPECT_EQ(menu.selSlot, SlotOf(a));
    EXPECT_EQ(app.dialogOpen, 1);
    EXPECT_EQ(planner::edText.edLine1, u"A");
    EXPECT_EQ(planner::editor.edDays, 2);
}

TEST_F(InputTest, AMenuWhoseItemLeavesTheViewCloses) {
    Start();
    Add(T + 4, T + 5, 200, store::kNote);
    app.viewDay = T + 9;
    planner::LayoutBars();
    // Scrolls ahead so that the note leaves the view one turn after its menu opens.
    nav().scrollAhead = 5;
    b.Click(platform::kMouseRight, 60, 210);
    Turns(2);
    ASSERT_EQ(Entries(), (std::vector<int>{2, 4, 5, 0}));
    Turn();  // the note leaves the view
    EXPECT_FALSE(planner::MenuOpen());
    // Where the menu's first button was, a left click now opens nothing.
    LeftClick(80, 215);
    EXPECT_EQ(app.dialogOpen, 0);
}

// ------------------------------------------------------------------ lifts

struct LiftCase {
    const char* name;
    int kind;  // 0: empty timeline
    int barY;
    int clickY;
    // Rows between the click and the menu's top: 10 normally, 34n - 10 for n entries once lifted.
    int lift;
};

class MenuLift : public InputTest, public ::testing::WithParamInterface<LiftCase> {};

TEST_P(MenuLift, LiftsTheMenuNearTheBottomEdgeSoThatEveryButtonStaysInTheWindow) {
    const LiftCase& c = GetParam();
    Start();
    if (c.kind != 0) Add(T, T + 1, c.barY, c.kind);
    const int x = c.kind != 0 ? 650 : 300;
    RightClick(x, c.clickY);
    const std::vector<int> e = Entries();
    const int n = planner::MenuEntryCount();
    ASSERT_GT(n, 0);
    platform::Frame().Clear();
    const uint32_t bg = Px(0, 0);
    planner::DrawMenu();
    EXPECT_EQ(menu.menuLift, c.lift);
    // With one entry and a click at 697, lift 24 puts the top at 673 and the button on rows 673 to
    // 704.
    const int top = c.clickY - c.lift;
    for (int k = 0; k < n; ++k) {
        const uint32_t colour = ButtonColour(e[k]);
        // Each button is 135 columns by 32 rows from menuX and its top, and buttons lie 34 rows
        // apart, leaving two background rows between them.
        EXPECT_EQ(Px(x, top + 34 * k), colour) << "top row of button " << k;
        EXPECT_EQ(Px(x + 134, top + 34 * k + 31), colour) << "last pixel of button " << k;
        EXPECT_EQ(Px(x - 1, top + 34 * k + 10), bg);
        EXPECT_EQ(Px(x + 135, top + 34 * k + 10), bg);
        if (k + 1 < n) { EXPECT_EQ(Px(x + 10, top + 34 * k + 32), bg) << "the lines between buttons"; }
    }
    EXPECT_EQ(Px(x + 10, top - 1), bg);
    // The last row of the last button; for one unlifted entry clicked at 696 it is 686 + 34 - 3 =
    // 717.
    const int last = top + 34 * n - 3;
    if (last + 1 < app.screenH) { EXPECT_EQ(Px(x + 10, last + 1), bg); }
    EXPECT_LT(last, app.screenH) << "the last button ends inside the window";
}

// At lift 10 the last button ends on row clickY + 34n - 13; the menu stays there while that is at
// most 717 (696, 662, 628, 594 for one to four entries), and one row lower it lifts by 34n - 10,
// ending the last button at clickY + 7.
INSTANTIATE_TEST_SUITE_P(Menu, MenuLift,
                         ::testing::Values(LiftCase{"oneTenAboveTheEdge", 0, 0, 710, 24},
                                           LiftCase{"oneThirtyAboveTheEdge", 0, 0, 690, 10},
                                           LiftCase{"oneAtTheThreshold", 0, 0, 696, 10},
                                           LiftCase{"oneBelowTheThreshold", 0, 0, 697, 24},
                                           LiftCase{"twoAtTheThreshold", store::kConcludedActivity, 640, 662, 10},
                                           LiftCase{"twoBelowTheThreshold", store::kConcludedActivity, 640, 663, 58},
                                           LiftCase{"threeAtTheThreshold", store::kNote, 600, 628, 10},
                                           LiftCase{"threeBelowTheThreshold", store::kNote, 600, 629, 92},
                                           LiftCase{"fourAtTheThreshold", store::kActivity, 560, 594, 10},
                                           LiftCase{"fourBelowTheThreshold", store::kActivity, 560, 595, 126},
                                           LiftCase{"fourOnTheLowestBar", store::kActivity, 701, 712, 126}),
                         [](const auto& info) { return std::string(info.param.name); });

// --------------------------------------------------------------- hit rows

struct HitCase {
    const char* name;
    int dx, dy;  // from menuX and from the menu's top
    int row;     // -1 none
};

class MenuHit : public InputTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(MenuHit, RowsAnswerInsideTheButtonsLessTheirFirstLine) {
    const HitCase& c = GetParam();
    Start();
    const int a = Add(T, T + 1, 200, store::kActivity);
    RightClick(650, 210);  // edit, conclude, link, move; top at 200
    // DrawMenu sets menuLift, checked as 10, so the click below lands on the buttons as drawn.
    Turn();                // the redraw that shows it
    planner::DrawMenu();
    ASSERT_EQ(menu.menuLift, 10);
    // Cleared so that the check below sees only the sound of this click.
    b.soundsPlayed.clear();
    LeftClick(650 + c.dx, 200 + c.dy);
    EXPECT_FALSE(planner::MenuOpen());
    // A miss still closes the menu, but it records no row, opens nothing and plays no sound.
    if (c.row < 0) {
        EXPECT_EQ(menu.menuHit, planner::kNoMenuRow);
        EXPECT_EQ(app.dialogOpen, 0);
        EXPECT_EQ(view.moveMode, 0);
        EXPECT_TRUE(b.soundsPlayed.empty());
        return;
    }
    EXPECT_EQ(menu.menuHit, c.row);
    EXPECT_EQ(b.soundsPlayed, std::vector<std::string>{input_test::kClick});
    switch (c.row) {
        case 0: EXPECT_EQ(planner::editor.editExisting, 1); break;
        case 1: EXPECT_EQ(planner::editor.concludeMode, 1); break;
        case 2: EXPECT_EQ(planner::editor.linkFrom, a); break;
        case 3: EXPECT_EQ(view.moveMode, 1); break;
    }
    // The first three rows open a dialog; move only enters move mode.
    EXPECT_EQ(app.dialogOpen, c.row < 3 ? 1 : 0);
}

// A button answers from menuX + 1 to menuX + 134 and on rows 1 to 31 of its 34-row band, so its
// painted first column and first row are dead, and rows 32 and 33 are a gap.
INSTANTIATE_TEST_SUITE_P(Menu, MenuHit,
                         ::testing::Values(HitCase{"atMenuX", 0, 10, -1}, HitCase{"rightOfMenuX", 1, 10, 0},
                                           HitCase{"lastColumn", 134, 10, 0}, HitCase{"pastIt", 135, 10, -1},
                                           HitCase{"firstLineOfRow0", 50, 0, -1},
                                           HitCase{"secondLineOfRow0", 50, 1, 0},
                                           HitCase{"lastLineOfRow0", 50, 31, 0}, HitCase{"gap1", 50, 32, -1},
                                           HitCase{"gap2", 50, 33, -1}, HitCase{"firstLineOfRow1", 50, 34, -1},
                                           HitCase{"row1", 50, 35, 1}, HitCase{"row2", 50, 80, 2},
                                           HitCase{"lastLineOfRow3", 50, 133, 3}, HitCase{"belowRow3", 50, 134, -1},
                                           HitCase{"above", 50, -5, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, ALiftedMenuAnswersWhereItIsDrawn) {
    Start();
    RightClick(300, 710);
    Turn();
    planner::DrawMenu();
    ASSERT_EQ(menu.menuLift, 24);
    // 710 - 24 = 686 is the lifted button's top row, which does not answer; 687 does and opens the
    // insert dialog.
    LeftClick(310, 686);  // the top line of the lifted button
    EXPECT_EQ(app.dialogOpen, 0);
    RightClick(300, 710);
    Turn();
    planner::DrawMenu();
    LeftClick(310, 687);
    EXPECT_EQ(app.dialogOpen, 1);
    EXPECT_EQ(planner::editor.newItemMode, 1);
}

TEST_F(InputTest, TheLastButtonOfAFourEntryMenuAtTheBottomCanBeClicked) {
    Start();
    Add(T, T + 1, 701, store::kActivity);
    RightClick(650, 719);
    Turn();
    planner::DrawMenu();
    // The top is 719 - 126 = 593; the fourth button starts 102 rows lower at 695, and 15 rows into
    // it is 710.
    LeftClick(700, 719 - 126 + 102 + 15);  // SPOSTA
    EXPECT_EQ(view.moveMode, 1);
}

TEST_F(InputTest, TheTurnDrawsTheMenuOverTheBars) {
    Start();
    RightClick(300, 400);
    Turn();
    // The top is 400 - 10 = 390; (434, 421) is the button's last column and row, 134 and 31 from
    // its corner.
    EXPECT_EQ(Px(300, 390), ButtonColour(planner::kMenuInsert));
    EXPECT_EQ(Px(434, 421), ButtonColour(planner::kMenuInsert));
}

// --------------------------------------------------------------- info box

TEST_F(InputTest, ALeftClickOnABarTogglesTheInfoBoxAndLeavingTheBarResetsIt) {
    Start();
    Add(T, T + 1, 200, store::kActivity);
    LeftClick(650, 210);
    EXPECT_EQ(view.infoShown, 1);
    // A second click on the same bar hides the box and a third shows it again; moving off every
    // bar resets it to -1.
    LeftClick(660, 220);
    EXPECT_EQ(view.infoShown, -1);
    LeftClick(660, 220);
    EXPECT_EQ(view.infoShown, 1);
    MoveTo(300, 500);
    EXPECT_EQ(view.infoShown, -1);
    LeftClick(300, 500);
    EXPECT_EQ(view.infoShown, -1) << "a click away from bars does not toggle";
}

// One placement of the box for a note with two lines, hovered as slot 0, with menuX standing for
// the mouse column.
struct BoxCase {
    const char* name;
    std::u16string contact;
    int barY;
    int menuX;
    int x, y;  // expected top-left corner
    int w, h;  // expected painted size
};

class InfoBox : public InputTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(InfoBox, SizeAndPlaceFollowTheLinesTheContactAndTheEdges) {
    const BoxCase& c = GetParam();
    Start();
    Add(T, T + 1, c.barY, store::kNote, {u"uno", u"due"}, c.contact);
    view.hoverSlot = 0;
    menu.menuX = c.menuX;
    platform::Canvas& f = platform::Frame();
    f.SetFont(planner::assets.fontDual11);
    f.Clear();
    const uint32_t bg = Px(0, 0);
    planner::DrawInfoBox();
    const int x = c.x, y = c.y, w = c.w, h = c.h;
    // Each side is checked just inside and just outside, so a box one pixel too large or too small
    // on any side fails.
    EXPECT_NE(Px(x, y + 10), bg) << "left column";
    EXPECT_NE(Px(x + w - 1, y + 10), bg) << "right column";
    EXPECT_NE(Px(x + 5, y), bg) << "top row";
    EXPECT_NE(Px(x + 5, y + h - 1), bg) << "bottom row";
    if (x > 0) { EXPECT_EQ(Px(x - 1, y + 10), bg); }
    if (x + w < app.screenW) { EXPECT_EQ(Px(x + w, y + 10), bg); }
    EXPECT_EQ(Px(x + 5, y - 1), bg);
    EXPECT_EQ(Px(x + 5, y + h), bg);
}

// The left edge is menuX - 50, kept between 0 and 1030, and the top is 5 rows below the bar, so
// bar y 620 opens down on rows 625 to 698, while at 621 the box opens up with its top at 581; a
// contact adds 13 rows to the height of 74.
INSTANTIATE_TEST_SUITE_P(
    Menu, InfoBox,
    ::testing::Values(BoxCase{"noContact", u"", 200, 650, 600, 205, 170, 74},
                      BoxCase{"withContact", u"mario", 200, 650, 600, 205, 170, 87},
                      BoxCase{"lastRowOpeningDown", u"", 620, 650, 600, 625, 170, 74},
                      BoxCase{"nearTheBottomOpensUp", u"", 621, 650, 600, 581, 170, 74},
                      BoxCase{"leftEdge", u"", 200, 30, 0, 205, 170, 74},
                      BoxCase{"lastPlaceBeforeTheRightEdge", u"", 200, 1079, 1029, 205, 170, 74},
                      BoxCase{"firstPushedLeft", u"", 200, 1081, 1030, 205, 170, 74},
                      BoxCase{"pushedLeftAtTheRightEdge", u"x", 200, 1150, 1030, 205, 170, 87}),
    [](const auto& info) { return std::string(info.param.name); });

// The columns of dark (text) pixels in a band of rows.
std::vector<int> DarkColumns(int x0, int x1, int y0, int y1) {
    std::vector<int> cols;
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y) {
            const uint32_t p = platform::Frame().Pixel(x, y);
            if (((p >> 16) & 255) < 60 && ((p >> 8) & 255) < 60 && (p & 255) < 60) {
                cols.push_back(x);
                break;
            }
        }
    return cols;
}

TEST_F(InputTest, TheInfoBoxShowsTheFiveLinesAndTheContactRightAligned) {
    Start();
    const std::u16string long1 = u"MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM";
    const std::vector<std::u16string> lines = {long1, u"MM", u"", u"MMMMMM", u"MMMMMMMMMM"};
    Add(T, T + 1, 200, store::kActivity, lines, u"3331234567");
    view.hoverSlot = 0;
    menu.menuX = 300;
    platform::Canvas& f = platform::Frame();
    f.SetFont(planner::assets.fontDual11);
    // The widest line sets the width of the box, W + 20, and the box starts at menuX - 50 = 250.
    const int W = f.TextWidth(long1);
    ASSERT_GT(W, 150);
    f.Clear();
    planner::DrawInfoBox();
    const int x = 250, y = 205;
    EXPECT_NE(Px(x + W + 19, y + 10), Px(0, 0)) << "the box is 20 wider than the widest line";
    EXPECT_EQ(Px(x + W + 20, y + 10), Px(0, 0));
    for (int k = 0; k < 5; ++k) {
        // Line k's text starts at row y + 3 + 12k, and the band checked is rows 2 to 9 of that
        // 12-row step.
        const std::vector<int> cols = DarkColumns(x, x + W + 19, y + 3 + 12 * k + 2, y + 3 + 12 * k + 9);
        if (lines[k].empty()) {
            EXPECT_TRUE(cols.empty()) << "line " << k + 1;
            continue;
        }
        ASSERT_FALSE(cols.empty()) << "line " << k + 1;
        const int width = f.TextWidth(lines[k]);
        // The text starts 10 columns in from the box's edge, allowing up to 3 blank leading
        // columns in a glyph, and ends within 6 columns of its measured width.
        EXPECT_GE(cols.front(), x + 10);
        EXPECT_LE(cols.front(), x + 13);
        EXPECT_LE(cols.back(), x + 10 + width);
        EXPECT_GE(cols.back(), x + 10 + width - 6) << "line " << k + 1;
    }
    // The contact sits below the five lines and ends on the same right margin, x + 10 + W, so it
    // lines up on the right with the widest line.
    const std::vector<int> contact = DarkColumns(x, x + W + 19, y + 72, y + 80);
    ASSERT_FALSE(contact.empty());
    EXPECT_LE(contact.back(), x + 10 + W);
    EXPECT_GE(contact.back(), x + 10 + W - 8);
    EXPECT_GE(contact.front(), x + 10 + W - f.TextWidth(u"3331234567"));
}

}  // namespace
