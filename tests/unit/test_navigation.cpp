// The main view's navigation and dragging, turn by turn through the real
// loop on the headless backend: the scroll animation, the forward steps, the
// wheel, the arrow keys, F1-F3, the left click with the drop and the home
// button, and the vertical drag.
#include <cstdlib>
#include <vector>

#include "main_view_input_fixture.h"
#include "planner/phone_code.h"

using input_test::InputTest;
using planner::app;
using planner::nav;
using planner::view;

namespace {

// ------------------------------------------------------- scroll animation

struct ScrollCase {
    const char* name;
    int toGo;
    std::vector<int> steps;  // viewDay change of each turn
};

std::vector<int> Repeat(std::vector<int> head, int value, int times) {
    head.insert(head.end(), times, value);
    return head;
}

class ScrollAnimation : public InputTest, public ::testing::WithParamInterface<ScrollCase> {};

// T minus toGo is where the view starts, so an animation that covers exactly toGo days lands on T;
// the loop then records how far each turn moved viewDay.
TEST_P(ScrollAnimation, StepsTwoThenOneAndEndsOnToday) {
    const ScrollCase& c = GetParam();
    Start();
    app.viewDay = T - c.toGo;
    planner::LayoutBars();
    view.showHome = 1;
    view.menuCodes[0] = planner::kMenuInsert;  // an open menu stays open
    const int64_t syncDue = app.syncDue;
    nav.scrollToGo = c.toGo;
    std::vector<int> steps;
    // The guard caps the loop at 100 turns, so an animation that never reaches zero fails the
    // comparison instead of hanging the test.
    for (int guard = 0; nav.scrollToGo != 0 && guard < 100; ++guard) {
        const int before = app.viewDay;
        Turn();
        EXPECT_EQ(app.dirty, 1);
        steps.push_back(app.viewDay - before);
    }
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(app.viewDay, T);
    EXPECT_EQ(app.syncDue, syncDue) << "the animation does not postpone the import";
    EXPECT_EQ(view.showHome, 1);
    EXPECT_EQ(view.menuCodes[0], planner::kMenuInsert);
}

// The step is 2 while more than 10 days remain and 1 after that. For 16 the remainder goes 16, 14,
// 12, 10 and then takes ten single steps. For 11, one step of 2 leaves 9. For 40, fifteen steps of
// 2 leave 10. A start of 10 takes single steps from the first turn.
INSTANTIATE_TEST_SUITE_P(Navigation, ScrollAnimation,
                         ::testing::Values(ScrollCase{"forward16", 16, Repeat({2, 2, 2}, 1, 10)},
                                           ScrollCase{"forward11", 11, Repeat({2}, 1, 9)},
                                           ScrollCase{"forward10", 10, Repeat({}, 1, 10)},
                                           ScrollCase{"back16", -16, Repeat({-2, -2, -2}, -1, 10)},
                                           ScrollCase{"back11", -11, Repeat({-2}, -1, 9)},
                                           ScrollCase{"forward40", 40, Repeat(std::vector<int>(15, 2), 1, 10)}),
                         [](const auto& info) { return std::string(info.param.name); });

// Three turns of 2 leave 10 days to go before the wheel steps of 2 and -1 arrive. Whatever they do
// to the view, scrollToGo must still reach 0 with viewDay on T.
TEST_F(InputTest, WheelStepsDuringTheAnimationDoNotStopItAndItEndsOnToday) {
    Start();
    app.viewDay = T - 16;
    nav.scrollToGo = 16;
    Turns(3);
    b.Wheel(2);
    Turns(2);
    b.Wheel(-1);
    TurnsUntilScrolled();
    EXPECT_EQ(nav.scrollToGo, 0);
    EXPECT_EQ(app.viewDay, T);
}

// Five forward steps take the view from T-2 to T+3, one day per turn, passing T without stopping.
// The three extra turns show that nothing moves once scrollAhead is used up.
TEST_F(InputTest, ForwardStepsMoveOneDayATurnWithoutLandingOnToday) {
    Start();
    app.viewDay = T - 2;
    const int64_t syncDue = app.syncDue;
    nav.scrollAhead = 5;
    for (int k = 1; k <= 5; ++k) {
        Turn();
        EXPECT_EQ(app.viewDay, T - 2 + k);
    }
    Turns(3);
    EXPECT_EQ(app.viewDay, T + 3);
    EXPECT_EQ(nav.scrollAhead, 0);
    EXPECT_EQ(app.syncDue, syncDue);
}

// ------------------------------------------------------------------ wheel

struct WheelCase {
    const char* name;
    // Count handed to b.Wheel. A positive count moves the view back, since shift is -notches in
    // every case below.
    int notches;
    int shift;  // of viewDay
    // Expected view.showHome after the move.
    int home;
};

// Moving the view turns off the info box, closes the menu and clears the
// first-run pictures.
class ViewChange : public InputTest {
protected:
    // An activity today with its info box on, a menu open and the first-run
    // pictures shown; returns the activity.
    int ShowWhatAViewChangeClears() {
        // Adds today's one-day activity at height 200 and keeps its index for the slot checks; the
        // click at 650, 210 falls on its bar.
        const int a = Add(T, T + 1, 200, store::kActivity);
        LeftClick(650, 210);  // the info box on
        view.menuCodes[0] = planner::kMenuInsert;
        // noItems at 1 stands for the first-run pictures being shown; a view change must bring it
        // back to 0.
        store::sheet.noItems = 1;
        return a;
    }
};

class WheelStep : public ViewChange, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(WheelStep, MovesTheViewInOneStepAndTouchesTheTableOfTheAction) {
    const WheelCase& c = GetParam();
    Start();
    const int a = ShowWhatAViewChangeClears();
    ASSERT_EQ(view.infoShown, 1);
    // The first Turn pumps the wheel event and the second handles it. The expectations count both
    // the import deadline and the wheel reset, 300 ms later, from now, which is read between the
    // two turns.
    b.Wheel(c.notches);
    Turn();
    const int64_t now = platform::Millisecs();
    Turn();
    EXPECT_EQ(app.viewDay, T + c.shift);
    EXPECT_EQ(view.showHome, c.home);
    EXPECT_EQ(view.infoShown, -1);
    EXPECT_FALSE(planner::MenuOpen());
    EXPECT_EQ(store::sheet.noItems, 0);
    EXPECT_EQ(app.dirty, 1);
    EXPECT_EQ(app.syncDue, now + planner::phone.syncInterval);
    EXPECT_EQ(nav.wheelResetAt, now + 300);
    // The bars follow the view.
    if (std::abs(c.shift) <= 3) {
        ASSERT_GE(SlotOf(a), 0);
        EXPECT_EQ(planner::bars.barX1[SlotOf(a)], ColumnX(T) + 25);
    } else {
        EXPECT_EQ(SlotOf(a), -1);
    }
}

// Fifteen days from T still hides the home button and sixteen shows it, in either direction.
INSTANTIATE_TEST_SUITE_P(Navigation, WheelStep,
                         ::testing::Values(WheelCase{"threeAway", 3, -3, 0}, WheelCase{"threeTowards", -3, 3, 0},
                                           WheelCase{"fifteenAway", 15, -15, 0},
                                           WheelCase{"sixteenAway", 16, -16, 1},
                                           WheelCase{"sixteenTowards", -16, 16, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, AClickInTheTurnOfAWheelResetIsLost) {
    Start();
    Add(T, T + 1, 200, store::kActivity);
    TurnWheel(1);
    ASSERT_EQ(app.viewDay, T - 1);
    // The next turn comes exactly at the deadline: no reset yet. The click
    // it pumps is read by the turn after, which resets first.
    b.SetClock(nav.wheelResetAt);
    b.Click(platform::kMouseLeft, 750, 210);
    Turn();
    Turn();
    EXPECT_EQ(view.infoShown, -1) << "the click was forgotten";
    // Each Turn advances the clock by 30 ms, so Millisecs() - 30 is the clock of the turn that did
    // the reset, and the next reset is due 60000 ms after it.
    EXPECT_EQ(nav.wheelResetAt, platform::Millisecs() - 30 + 60000);
    // Once the reset has run, the same click is read normally and turns the info box on.
    LeftClick(750, 210);
    EXPECT_EQ(view.infoShown, 1);
}

TEST_F(InputTest, AWheelResetStopsADragUntilTheButtonIsPressedAgain) {
    Start();
    const int a = GrabTodaysActivity();
    b.Wheel(1);  // the view moves one day: the bar is now at 725..875
    MoveTo(750, 230);
    // The grab leaves an offset of 10 (nav.dragDy, checked in the drag tests), so the mouse at 230
    // puts the bar's top at 220.
    ASSERT_EQ(store::items->itY[a], 220);
    // The button stays down through the turns up to the reset, 300 ms after
    // the wheel step, which lets go of it.
    const int64_t resetAt = nav.wheelResetAt;
    while (platform::Millisecs() <= resetAt) Turn();
    Turn();
    MoveTo(750, 260);
    EXPECT_EQ(store::items->itY[a], 220) << "the drag stopped there";
    EXPECT_EQ(saves, 0) << "its hold is still running";
    // A new press within the hold goes on with the same offset.
    b.PressButton(platform::kMouseLeft);
    Handle();
    // 260 less the kept offset of 10.
    EXPECT_EQ(store::items->itY[a], 250);
    MoveTo(750, 280);
    EXPECT_EQ(store::items->itY[a], 270);
}

TEST_F(InputTest, APressAfterTheHoldOfAStoppedDragGrabsTheBarAnew) {
    Start();
    const int a = GrabTodaysActivity();
    b.Wheel(1);  // the view moves one day: the bar is now at 725..875
    MoveTo(750, 230);
    ASSERT_EQ(store::items->itY[a], 220);
    const int64_t resetAt = nav.wheelResetAt;
    while (platform::Millisecs() <= resetAt) Turn();
    Turns(12);  // the hold after the reset passes
    // The end of the hold writes the stopped drag once.
    EXPECT_EQ(saves, 1);
    b.MoveMouse(750, 260);
    b.PressButton(platform::kMouseLeft);
    Handle();
    // The new press takes 260 as its grab point, so the offset becomes 40 and the mouse at 280
    // leaves the bar at 240.
    EXPECT_EQ(store::items->itY[a], 220) << "grabbed where the mouse is";
    MoveTo(750, 280);
    EXPECT_EQ(store::items->itY[a], 240);
}

// ------------------------------------------------------------- arrow keys

struct ArrowCase {
    const char* name;
    // Keys pressed together and released together. perTurn is the number of days moved per held
    // turn, 0 when left and right cancel out.
    std::vector<int> keys;
    int perTurn;
};

class ArrowKeys : public ViewChange, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(ArrowKeys, MoveTheViewEveryTurnTheyAreHeld) {
    const ArrowCase& c = GetParam();
    Start();
    ShowWhatAViewChangeClears();
    ASSERT_EQ(view.infoShown, 1);
    for (int k : c.keys) b.PressKey(k);
    Turn();  // pumps the presses
    const int64_t now = platform::Millisecs();
    Turns(3);
    for (int k : c.keys) b.ReleaseKey(k);
    Turn();  // still held during this one
    Turns(2);
    // Four turns move the view: the three after now and the one that pumps the release.
    EXPECT_EQ(app.viewDay, T + 4 * c.perTurn);
    EXPECT_EQ(view.infoShown, -1);
    EXPECT_FALSE(planner::MenuOpen());
    EXPECT_EQ(store::sheet.noItems, 0);
    // The last moving turn starts three turns, 90 ms, after now, and the import deadline is
    // counted from it.
    EXPECT_EQ(app.syncDue, now + 3 * 30 + planner::phone.syncInterval);
}

INSTANTIATE_TEST_SUITE_P(Navigation, ArrowKeys,
                         ::testing::Values(ArrowCase{"left", {platform::kKeyLeft}, -1},
                                           ArrowCase{"right", {platform::kKeyRight}, 1},
                                           ArrowCase{"both", {platform::kKeyLeft, platform::kKeyRight}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, TheHomeButtonShowsBeyondFifteenDaysFromToday) {
    Start();
    b.PressKey(platform::kKeyLeft);
    Turn();
    // The first Turn only pumps the press, so sixteen turns move the view fifteen days; at T-15
    // the button is still hidden.
    Turns(15);
    EXPECT_EQ(app.viewDay, T - 15);
    EXPECT_EQ(view.showHome, 0);
    Turn();
    EXPECT_EQ(app.viewDay, T - 16);
    EXPECT_EQ(view.showHome, 1);
    b.ReleaseKey(platform::kKeyLeft);
    b.PressKey(platform::kKeyRight);
    Turn();  // the last left turn
    // The release turn still stepped left, to T-17, and this first right step brings the view back
    // to T-16, where the button still shows.
    Turn();
    EXPECT_EQ(app.viewDay, T - 16);
    EXPECT_EQ(view.showHome, 1);
    Turn();
    EXPECT_EQ(app.viewDay, T - 15);
    EXPECT_EQ(view.showHome, 0);
}

// ------------------------------------------------------------------ F1-F3

class SheetSwitch : public InputTest {
protected:
    // Writes three sheets, the third empty, then taps F1 so that sheet one is loaded. Clearing the
    // sounds afterwards means each test counts only its own clicks.
    void StartWithSheets() {
        Start();
        WriteSheet(2, DataLine(T, T + 2, 300, store::kNote, "due"), "sheet two||||\r\n");
        WriteSheet(3, "", "");
        WriteSheet(1, DataLine(T, T + 1, 200, store::kActivity), "sheet one||||\r\n");
        Tap(platform::kKeyF1);
        b.soundsPlayed.clear();
    }
};

// Both taps arrive before a single Handle, yet they produce one switch and one click sound.
TEST_F(SheetSwitch, TwoPressesOfF2BetweenTurnsSwitchOnce) {
    StartWithSheets();
    b.TapKey(platform::kKeyF2);
    b.TapKey(platform::kKeyF2);
    Handle();
    Turns(2);
    EXPECT_EQ(Count(input_test::kClick), 1);
    EXPECT_EQ(store::sheet.sheetNo, 2);
    EXPECT_EQ(view.sheetLabel, u"II");
    ASSERT_EQ(store::items->itemCount, 1);
    EXPECT_EQ(store::items->itLine1[0], u"sheet two");
    EXPECT_EQ(store::items->itY[0], 300);
    EXPECT_EQ(saves, 0) << "the sheet left is not saved";
}

// Both taps sound a click, but the view ends on sheet three even though F1 was tapped last. The
// empty sheet sets noItems.
TEST_F(SheetSwitch, F1AndF3InOneTurnEndOnSheetThree) {
    StartWithSheets();
    const int64_t syncDue = app.syncDue;
    b.TapKey(platform::kKeyF3);
    b.TapKey(platform::kKeyF1);
    Handle();
    EXPECT_EQ(app.syncDue, syncDue) << "a switch does not postpone the import";
    EXPECT_EQ(app.dirty, 1);
    EXPECT_EQ(Count(input_test::kClick), 2);
    EXPECT_EQ(store::sheet.sheetNo, 3);
    EXPECT_EQ(view.sheetLabel, u"III");
    EXPECT_EQ(store::items->itemCount, 0);
    EXPECT_EQ(store::sheet.noItems, 1);
}

// F1 on the sheet already shown reloads it: the in-memory 444 is replaced by 200 from its file,
// while viewDay keeps the two-day shift from the wheel.
TEST_F(SheetSwitch, TheSheetShownIsReloadedFromItsFilesAndTheViewStays) {
    StartWithSheets();
    TurnWheel(2);
    store::items->itY[0] = 444;  // in memory only
    Tap(platform::kKeyF1);
    EXPECT_EQ(store::items->itY[0], 200);
    EXPECT_EQ(view.sheetLabel, u"I");
    EXPECT_EQ(app.viewDay, T - 2);
}

// While dialogOpen is set, the F2 press waits through four turns; it acts on the first turn after
// the dialog closes.
TEST_F(SheetSwitch, PressesMadeWhileTheDialogIsOpenActWhenItCloses) {
    StartWithSheets();
    app.dialogOpen = 1;
    b.TapKey(platform::kKeyF2);
    Turns(4);
    EXPECT_EQ(store::sheet.sheetNo, 1);
    app.dialogOpen = 0;
    Turn();
    EXPECT_EQ(store::sheet.sheetNo, 2);
}

TEST_F(SheetSwitch, ASwitchEndsMoveMode) {
    StartWithSheets();
    RightClick(650, 210);
    LeftClick(700, 310);  // SPOSTA, the fourth entry
    ASSERT_EQ(view.moveMode, 1);
    Tap(platform::kKeyF2);
    EXPECT_EQ(view.moveMode, 0);
    // The next click does not drop the old sheet's item number on this sheet.
    LeftClick(310, 505);
    // Sheet two's note keeps its start and height, and nothing is written.
    EXPECT_EQ(store::items->itStart[0], T);
    EXPECT_EQ(store::items->itY[0], 300);
    EXPECT_EQ(saves, 0);
}

TEST_F(SheetSwitch, ASwitchClosesTheMenu) {
    StartWithSheets();
    RightClick(650, 210);
    ASSERT_TRUE(planner::MenuOpen());
    Tap(platform::kKeyF2);
    EXPECT_FALSE(planner::MenuOpen());
    // A click where the old sheet's entry was chooses nothing.
    LeftClick(700, 240);
    // That click starts neither a dialog nor move mode.
    EXPECT_EQ(app.dialogOpen, 0);
    EXPECT_EQ(view.moveMode, 0);
}

// ------------------------------------------------------------- left click

struct DropCase {
    const char* name;
    // Where the drop click lands.
    int x, y;
    int column;  // of the first visible day
    // Expected itY, which is 25 above the click's y in every case.
    int itY;
};

class Drop : public InputTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(Drop, PutsTheItemOnTheClickedDayAndHeightAndSaves) {
    const DropCase& c = GetParam();
    Start();
    // A two-day activity from T-1 at height 200, with "moved" as its text.
    Add(T - 1, T + 1, 200, store::kActivity, {u"moved"});
    TurnWheel(1);  // the view starts a day earlier
    RightClick(650, 210);
    LeftClick(700, 310);
    ASSERT_EQ(view.moveMode, 1);
    // Move mode holds the index of the item chosen from the menu, here the only item, 0.
    ASSERT_EQ(nav.moveItem, 0);
    const int before = Count(input_test::kSave);
    LeftClick(c.x, c.y);
    EXPECT_EQ(view.moveMode, 0);
    // The first visible day is viewDay - 6, here T-7, so a drop in column c starts on T-7+c. For
    // example, farRight at x 1234 is column 12 and starts on T+5. The item keeps its two-day
    // length.
    const int32_t start = T - 1 - 6 + c.column;
    EXPECT_EQ(store::items->itStart[0], start);
    EXPECT_EQ(store::items->itEnd[0], start + 2);
    EXPECT_EQ(store::items->itY[0], c.itY);
    EXPECT_EQ(Count(input_test::kSave), before + 1);
    // saves counts the data writes; the drop makes exactly one.
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(DataFile(1), DataLine(start, start + 2, c.itY, store::kActivity));
}

// Each itY is the click's y minus 25, with no clamp at the top: y 10 gives -15.
INSTANTIATE_TEST_SUITE_P(Navigation, Drop,
                         ::testing::Values(DropCase{"farRight", 1234, 300, 12, 275},
                                           DropCase{"nearTheTop", 150, 10, 1, -15},
                                           DropCase{"firstColumn", 0, 400, 0, 375}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, ALeftClickAnywherePostponesTheImportAndClearsTheFirstRunPictures) {
    Start();
    ASSERT_EQ(store::sheet.noItems, 1);
    b.Click(platform::kMouseLeft, 300, 400);
    Turn();
    const int64_t now = platform::Millisecs();
    Turn();
    EXPECT_EQ(store::sheet.noItems, 0);
    EXPECT_EQ(app.dirty, 1);
    // The deadline is counted from the turn that handles the click, the second one.
    EXPECT_EQ(app.syncDue, now + planner::phone.syncInterval);
}

struct HomeCase {
    const char* name;
    int x, y;
    // Whether the point lies on the button.
    bool hit;
};

class HomeButton : public InputTest, public ::testing::WithParamInterface<HomeCase> {};

TEST_P(HomeButton, StartsTheScrollBackToTodayOnlyInsideItsBounds) {
    const HomeCase& c = GetParam();
    Start();
    // Sixteen days back shows the button; clearing the sounds leaves only the button's own click
    // to be counted.
    TurnWheel(16);
    ASSERT_EQ(view.showHome, 1);
    b.soundsPlayed.clear();
    LeftClick(c.x, c.y);
    if (!c.hit) {
        EXPECT_EQ(view.showHome, 1);
        EXPECT_EQ(nav.scrollToGo, 0);
        EXPECT_TRUE(b.soundsPlayed.empty());
        return;
    }
    EXPECT_EQ(view.showHome, 0);
    EXPECT_EQ(b.soundsPlayed, std::vector<std::string>{input_test::kClick});
    EXPECT_EQ(nav.scrollToGo, 16);
    // Covering 16 days takes 13 turns: three steps of 2 down to 10, then ten steps of 1.
    EXPECT_EQ(TurnsUntilScrolled(), 13);
    EXPECT_EQ(app.viewDay, T);
}

// The pairs of cases pin the button's hit area at x 579 to 621 and y from 674 down; row 719 is
// still a hit.
INSTANTIATE_TEST_SUITE_P(Navigation, HomeButton,
                         ::testing::Values(HomeCase{"leftEdge", 579, 700, true}, HomeCase{"leftOf", 578, 700, false},
                                           HomeCase{"rightEdge", 621, 719, true},
                                           HomeCase{"rightOf", 622, 700, false}, HomeCase{"top", 600, 674, true},
                                           HomeCase{"above", 600, 673, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, TheHomeButtonDoesNothingWhileHidden) {
    Start();
    TurnWheel(15);
    ASSERT_EQ(view.showHome, 0);
    LeftClick(600, 700);
    // At fifteen days away the button is hidden, and a click where it would be starts no scroll.
    EXPECT_EQ(nav.scrollToGo, 0);
}

// ------------------------------------------------------------------- drag

TEST_F(InputTest, ADragKeepsTheOffsetWhereTheBarWasGrabbedAndFreezesTheHover) {
    Start();
    const int a = GrabTodaysActivity();
    // The grab point lies 10 pixels below the bar's top at 200.
    EXPECT_EQ(nav.dragDy, 10);
    EXPECT_EQ(store::items->itY[a], 200);
    MoveTo(650, 240);
    EXPECT_EQ(store::items->itY[a], 230);
    // The bar of the item's slot follows itY in the same turn.
    EXPECT_EQ(planner::bars.barY[SlotOf(a)], 230);
    // Away from the bar the drag keeps it, also upwards without limit.
    MoveTo(900, -100);
    EXPECT_EQ(store::items->itY[a], -110);
    EXPECT_EQ(view.hoverSlot, SlotOf(a));
    EXPECT_EQ(planner::menu.menuX, 900) << "the info box follows the drag";
}

TEST_F(InputTest, TheHoverStaysFrozenFor300MsAfterTheLastDragTurn) {
    Start();
    const int a = GrabTodaysActivity();
    b.ReleaseButton(platform::kMouseLeft);
    b.MoveMouse(300, 500);
    Turn();  // the last drag turn; pumps the release and the move
    const int64_t holdUntil = view.dragHoldUntil;
    int frozen = 0;
    // Twenty turns of 30 ms each. A turn that starts at or before dragHoldUntil still shows the
    // dragged slot; a later one shows none (-1).
    for (int guard = 0; guard < 20; ++guard) {
        const int64_t now = platform::Millisecs();
        Turn();
        if (now <= holdUntil) {
            EXPECT_EQ(view.hoverSlot, SlotOf(a)) << "at " << now - holdUntil;
            ++frozen;
        } else {
            EXPECT_EQ(view.hoverSlot, -1);
        }
    }
    // Ten turns fall within the hold, which spans about 300 ms.
    EXPECT_EQ(frozen, 10);
}

struct ContinueCase {
    const char* name;
    int64_t pause;  // between the release and the new press
    // Expected bar top after the press at 230.
    int itY;
};

class DragContinue : public InputTest, public ::testing::WithParamInterface<ContinueCase> {};

TEST_P(DragContinue, ANewPressWithin300MsContinuesWithTheSameOffset) {
    const ContinueCase& c = GetParam();
    Start();
    const int a = GrabTodaysActivity();
    Release();
    b.Advance(c.pause);
    PressAt(650, 230);
    EXPECT_EQ(store::items->itY[a], c.itY);
}

// With no pause the offset of 10 is kept, so the press at 230 gives 220. After 400 ms, past the
// hold, the press grabs the bar where it is, and the bar stays at 200.
INSTANTIATE_TEST_SUITE_P(Navigation, DragContinue,
                         ::testing::Values(ContinueCase{"within", 0, 220}, ContinueCase{"after", 400, 200}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BottomCase {
    const char* name;
    int itY, pressY;
    // Expected bar height and info box after the press.
    int itYAfter, info;
};

class DragBottomEdge : public InputTest, public ::testing::WithParamInterface<BottomCase> {};

TEST_P(DragBottomEdge, TheMouseCountsAs20PixelsAboveTheBottomEdge) {
    const BottomCase& c = GetParam();
    Start();
    const int a = Add(T, T + 1, c.itY, store::kActivity);
    PressAt(650, c.pressY);
    EXPECT_EQ(store::items->itY[a], c.itYAfter);
    EXPECT_EQ(view.infoShown, c.info);
}

// Only the press at 610 turns the info box on. The two presses at 705 do not: the bar shown from
// 710 ends at 701, and the bar at 690 does not move.
INSTANTIATE_TEST_SUITE_P(Navigation, DragBottomEdge,
                         ::testing::Values(BottomCase{"barShownAtTheEdge", 710, 705, 701, -1},
                                           BottomCase{"pressInTheBottomRows", 690, 705, 690, -1},
                                           BottomCase{"pressAboveThem", 600, 610, 600, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct InfoMoveCase {
    const char* name;
    // Vertical move from the grab point at 210, with the info box state expected after it.
    int dy;
    int info;
};

class DragInfoBox : public InputTest, public ::testing::WithParamInterface<InfoMoveCase> {};

TEST_P(DragInfoBox, AMoveOfMoreThanTwoPixelsTurnsTheBoxOff) {
    const InfoMoveCase& c = GetParam();
    Start();
    GrabTodaysActivity();
    ASSERT_EQ(view.infoShown, 1);
    MoveTo(650, 210 + c.dy);
    EXPECT_EQ(view.infoShown, c.info);
}

// A move of two pixels up or down keeps the info box on, and three turns it off.
INSTANTIATE_TEST_SUITE_P(Navigation, DragInfoBox,
                         ::testing::Values(InfoMoveCase{"two", 2, 1}, InfoMoveCase{"three", 3, -1},
                                           InfoMoveCase{"twoUp", -2, 1}, InfoMoveCase{"threeUp", -3, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, SlidingOntoABarWithTheButtonHeldStartsTheDragThere) {
    Start();
    const int a = Add(T, T + 1, 200, store::kActivity);
    // The press at 100 hits no bar, and the button stays held through the moves that follow.
    PressAt(650, 100);
    const int64_t syncDue = app.syncDue;
    MoveTo(650, 230);
    EXPECT_GT(app.syncDue, syncDue) << "each held turn postpones the import";
    EXPECT_EQ(store::items->itY[a], 200);
    // The offset is taken where the mouse meets the bar, 230 - 200 = 30, and the bar does not move
    // in that turn.
    EXPECT_EQ(nav.dragDy, 30);
    MoveTo(650, 250);
    EXPECT_EQ(store::items->itY[a], 220);
}

TEST_F(InputTest, ADragKeepsItsItemWhenTheViewMovesUnderIt) {
    Start();
    const int hidden = Add(T - 8, T - 7, 400, store::kNote);  // just left of the view
    const int a = Add(T, T + 1, 200, store::kNote);
    ASSERT_EQ(SlotOf(a), 0);
    PressAt(650, 210);
    MoveTo(650, 240);
    ASSERT_EQ(store::items->itY[a], 230);
    TurnWheel(1);  // the hidden note comes into view, ahead of the dragged one
    // After the view moves back a day, the hidden note takes slot 0. The drag still moves item a,
    // and the note stays at 400.
    ASSERT_EQ(SlotOf(hidden), 0);
    EXPECT_EQ(view.hoverSlot, SlotOf(a));
    MoveTo(650, 280);
    EXPECT_EQ(store::items->itY[a], 270);
    EXPECT_EQ(store::items->itY[hidden], 400);
    // Holding the right arrow moves the view again during the drag, and the item still follows the
    // mouse.
    b.PressKey(platform::kKeyRight);
    MoveTo(650, 300);
    EXPECT_EQ(store::items->itY[a], 290);
    EXPECT_EQ(store::items->itY[hidden], 400);
}

TEST_F(InputTest, ADragIsSavedOnceWhenItsHoldEnds) {
    Start();
    const int a = GrabTodaysActivity();
    MoveTo(650, 240);
    MoveTo(650, 260);
    EXPECT_EQ(saves, 0) << "nothing is written while the button is held";
    Release();
    EXPECT_EQ(saves, 0) << "nothing is written at the release";
    const int64_t holdUntil = view.dragHoldUntil;
    ASSERT_LE(platform::Millisecs(), holdUntil);
    while (platform::Millisecs() <= holdUntil) {
        EXPECT_EQ(saves, 0) << "nothing is written during the hold";
        Turn();
    }
    Turn();
    EXPECT_EQ(saves, 1);
    // 260 less the offset of 10 gives 250 in the file.
    EXPECT_EQ(DataFile(1), DataLine(T, T + 1, 250, store::kActivity));
    Turns(3);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(store::items->itY[a], 250);
}

TEST_F(InputTest, ASecondPressWithinTheHoldContinuesAMovedDragWithItsOffset) {
    Start();
    const int a = GrabTodaysActivity();
    MoveTo(650, 240);
    ASSERT_EQ(store::items->itY[a], 230);
    Release();
    PressAt(650, 250);
    // The press within the hold keeps dragDy at 10 instead of taking 250 - 230 = 20, so the bar
    // goes to 240.
    EXPECT_EQ(nav.dragDy, 10);
    EXPECT_EQ(store::items->itY[a], 240);
    MoveTo(650, 290);
    EXPECT_EQ(store::items->itY[a], 280);
    Release();
    Turns(15);  // well past the hold
    EXPECT_EQ(saves, 1);
    // Both presses together produce one save, holding the last height.
    EXPECT_EQ(DataFile(1), DataLine(T, T + 1, 280, store::kActivity));
}

TEST_F(InputTest, ADragInItsHoldIsSavedAtTheExit) {
    Start();
    GrabTodaysActivity();
    MoveTo(650, 240);
    Release();
    ASSERT_LE(platform::Millisecs(), view.dragHoldUntil);
    // ShutDown writes a drag that is still in its hold.
    EXPECT_TRUE(planner::ShutDown());
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(DataFile(1), DataLine(T, T + 1, 230, store::kActivity));
}

TEST_F(InputTest, APressAndReleaseThatMovedNothingSavesNothing) {
    Start();
    const int a = GrabTodaysActivity();
    Turns(2);
    Release();
    Turns(2);
    EXPECT_EQ(view.infoShown, 1);
    EXPECT_EQ(store::items->itY[a], 200);
    EXPECT_EQ(saves, 0);
    // Sheet one's data file was never created, since nothing was written.
    EXPECT_EQ(platform::FileType(DataDir() + "/data11.sch"), platform::PathKind::None);
}

TEST_F(SheetSwitch, ADragSurvivesASwitchToF2AndBack) {
    StartWithSheets();
    PressAt(650, 210);
    MoveTo(650, 240);
    Release();
    Tap(platform::kKeyF2);
    Tap(platform::kKeyF1);
    ASSERT_EQ(store::items->itemCount, 1);
    // The drag's height was written at the switch, so reloading sheet one shows 230.
    EXPECT_EQ(store::items->itY[0], 230);
}

TEST_F(SheetSwitch, ASwitchInTheHoldSavesTheDragFirstAndOnlyThen) {
    StartWithSheets();
    PressAt(650, 210);
    MoveTo(650, 240);
    Release();
    ASSERT_LE(platform::Millisecs(), view.dragHoldUntil);
    ASSERT_EQ(saves, 0);
    Tap(platform::kKeyF2);
    // The switch writes the drag before sheet two is loaded.
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(DataFile(1), DataLine(T, T + 1, 230, store::kActivity));
    Turns(15);
    EXPECT_EQ(saves, 1) << "the hold that ends on sheet two saves nothing more";
}

TEST_F(SheetSwitch, ASwitchWhileTheButtonIsHeldSavesTheDragAndEndsIt) {
    StartWithSheets();
    PressAt(650, 210);
    MoveTo(650, 240);
    Tap(platform::kKeyF2);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(DataFile(1), DataLine(T, T + 1, 230, store::kActivity));
    // Sheet two's note lies under the mouse's path: the button still held
    // from sheet one neither grabs it nor moves it.
    const int64_t due = app.syncDue;
    MoveTo(650, 320);
    MoveTo(650, 380);
    // Sheet two's note at 300 stays where it was.
    EXPECT_EQ(store::items->itY[0], 300);
    EXPECT_GT(app.syncDue, due) << "a held button still holds the import off";
    Release();
    Turns(15);
    EXPECT_EQ(saves, 1);
    Tap(platform::kKeyF1);
    // Sheet one's file holds the height written at the switch.
    EXPECT_EQ(store::items->itY[0], 230);
}

TEST_F(SheetSwitch, AfterTheReleaseThatFollowsASwitchAPressDragsAgain) {
    StartWithSheets();
    PressAt(650, 20);  // on no bar
    Tap(platform::kKeyF2);
    // After this release, a fresh press at 310 grabs sheet two's note at 300 with an offset of 10,
    // so the mouse at 350 moves it to 340.
    Release();
    PressAt(650, 310);
    MoveTo(650, 350);
    EXPECT_EQ(store::items->itY[0], 340);
}

}  // namespace
