// When the phone import runs, on the virtual clock through the real loop: 10 s
// after start-up, then one interval after each run or after the last user
// action that pushes it back; never on sheets 2 and 3 or with the dialog
// open. What a run shows: the syncing text and its blink, then the view
// redrawn with the new bars.
#include <functional>

#include "phone_import_fixture.h"
#include "planner/editor_state.h"
#include "planner/layout.h"
#include "planner/menu.h"
#include "planner/navigation.h"
#include "store/days.h"
#include "store/sheet.h"
#include "store/texts.h"

using import_test::ImportTest;
using planner::app;

namespace {

class Deadline : public ImportTest {
protected:
    // The import runs so far: each run asks for record 0 first.
    int Runs() const {
        const auto asked = Asked();
        // Each run asks for record 0 first, so counting the zeros in Asked() counts runs: a run
        // that asks for records 0, 1 and 2 adds one.
        return static_cast<int>(std::count(asked.begin(), asked.end(), 0));
    }
    // Turns until a run happens or the clock passes `until`; the clock at
    // the head of the turn that ran it, -1 when none did.
    int64_t TurnsUntilImport(int64_t until) {
        const int before = Runs();
        // The loop ends only because each Turn moves b.Millisecs() forward; a turn that ran the
        // import is still checked after the clock passes `until`.
        while (b.Millisecs() <= until) {
            // Taken before the turn, so the value returned is the clock at the head of the turn
            // that ran the import, which the tests compare against deadlines.
            const int64_t at = b.Millisecs();
            Turn();
            // Compared with the count on entry, so runs from before the call are ignored.
            if (Runs() > before) return at;
        }
        return -1;
    }
    // Start-up with the clock at `at`: the first deadline is at + 10000.
    void StartAt(int64_t at) {
        // The clock is set before Start so that the first deadline is fixed at `at` + 10000.
        b.SetClock(at);
        Start();
    }
    // Right click on empty timeline, then INSERISCI: the dialog opens.
    void OpenDialog() {
        RightClick(450, 300);
        Turn();
        // The y offset follows planner::menu.menuLift, so the click still lands on the menu item
        // if that value changes.
        b.Click(platform::kMouseLeft, 470, 300 - planner::menu.menuLift + 15);
        Handle();
        // An ASSERT in a void helper returns only from the helper, so the calling test goes on
        // after a failure here.
        ASSERT_EQ(app.dialogOpen, 1);
    }
};

// ------------------------------------------------------------ the rhythm

struct IntervalCase {
    const char* name;
    bool androidSync;
    int64_t interval;
};

class Interval : public Deadline, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(Interval, FirstRunTenSecondsAfterStartThenOneIntervalAfterEachRun) {
    const IntervalCase& c = GetParam();
    if (c.androidSync) Marker("androidsync");
    // The first deadline is 15000. The run must come on the first turn whose head is past it, and
    // a turn is at most 30 ms, so the head falls in (15000, 15030].
    StartAt(5000);
    const int64_t first = TurnsUntilImport(20000);
    EXPECT_GT(first, 15000);
    EXPECT_LE(first, 15000 + 30) << "on the first turn past the deadline";
    EXPECT_EQ(Runs(), 1);
    // A hundred more turns at the normal pace stay well short of even the one-minute interval, so
    // the count must stay at 1.
    Turns(100);
    EXPECT_EQ(Runs(), 1);
    // The clock jumps straight to the next deadline. For example, with tenMinutes and first =
    // 15010, the clock is set to 615010.
    b.SetClock(first + c.interval);
    Turn();
    // A deadline that the clock only equals does not run the import: the run needs the clock
    // strictly past it.
    EXPECT_EQ(Runs(), 1) << "the deadline itself has not passed yet";
    // The turn above moved the clock by 30 ms, to first + interval + 30, and the next turn must be
    // the one that runs.
    EXPECT_EQ(TurnsUntilImport(first + c.interval + 30), first + c.interval + 30);
}

// The name generator gives each case its own name, so the tests are reported as tenMinutes and
// continuousOneMinute.
INSTANTIATE_TEST_SUITE_P(Import, Interval,
                         ::testing::Values(IntervalCase{"tenMinutes", false, 600000},
                                           IntervalCase{"continuousOneMinute", true, 60000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Deadline, TheSettingIsReadWhenTheNextRunStartsNotForTheDeadlineSet) {
    // The first deadline is 11000, so the run is found within 12000.
    StartAt(1000);
    const int64_t first = TurnsUntilImport(12000);
    ASSERT_GT(first, 0);
    // The setting is changed only after the first run has already set the next deadline at 600 s.
    app.androidSync = 1;  // ticked in the panel after the first run
    // If the new one-minute setting were applied to the deadline already set, a run would come
    // near first + 60000. This check goes 3 s beyond that.
    EXPECT_EQ(TurnsUntilImport(first + 60000 + 3000), -1) << "the 600 s deadline already set stands";
    b.SetClock(first + 600000);
    // The clock sits on the 600 s deadline exactly, so the run comes within the next couple of
    // turns.
    const int64_t second = TurnsUntilImport(first + 600000 + 60);
    ASSERT_GT(second, 0);
    b.SetClock(second + 60000);
    // The second run read the setting, so the third comes one minute later, on the turn after the
    // clock is set.
    EXPECT_EQ(TurnsUntilImport(second + 60000 + 30), second + 60000 + 30);
}

// ------------------------------------------------------------ pushed back

struct ActionCase {
    const char* name;
    // This takes the base fixture because the cases are built before any fixture exists. Each
    // lambda downcasts to the fixture class of its suite, which is the real type of the test
    // object.
    std::function<void(Deadline&)> act;
};

// The helpers are public and forward to protected fixture members, so the case lambdas, written
// outside the class, can call them.
class PushedBack : public Deadline, public ::testing::WithParamInterface<ActionCase> {
public:
    // Lets the cases reach the fixture's helpers.
    void RightClickAt(int x, int y) { RightClick(x, y); }
    void LeftClickAt(int x, int y) { LeftClick(x, y); }
    void HoldLeft(int turns) {
        // The press and the release are separated by `turns` turns of holding, so the action lasts
        // several hundred ms of clock.
        PressAt(300, 400);
        Turns(turns);
        Release();
    }
    void WheelStep() { TurnWheel(1); }
    void HoldArrow(int key, int turns) {
        b.PressKey(key);
        Turns(turns);
        b.ReleaseKey(key);
        // After the release, one Handle processes the key-up before the action counts as over.
        Handle();
    }
    // Opens the dialog, waits a second, then clicks the button at (x, y).
    void CloseDialogAt(int x, int y) {
        OpenDialog();
        // A second passes with the dialog open before it is closed, so the deadline set by the
        // close is distinct from the one set by the open.
        b.Advance(1000);
        LeftClick(x, y);
        ASSERT_EQ(app.dialogOpen, 0);
    }
};

TEST_P(PushedBack, TheRunComesOneIntervalAfterTheActionNotAtTheFirstDeadline) {
    // The first deadline is 11000. The action starts at 6000, so an action that pushes the
    // deadline back moves the run well beyond 11000.
    StartAt(1000);
    b.SetClock(6000);
    GetParam().act(*this);
    const int64_t end = b.Millisecs();
    // For example, if the action ends at 7000, the run must fall in (26600, 27030], not near
    // 11000.
    const int64_t at = TurnsUntilImport(end + 20000 + 60);
    // 20 s before the first run, from the action's last turn (a save of the
    // confirm and the turns that hand the input on come after it).
    EXPECT_GT(at, end + 20000 - 400);
    EXPECT_LE(at, end + 20000 + 30);
}

INSTANTIATE_TEST_SUITE_P(
    Import, PushedBack,
    ::testing::Values(ActionCase{"rightClick", [](Deadline& t) { static_cast<PushedBack&>(t).RightClickAt(300, 400); }},
                      ActionCase{"leftClick", [](Deadline& t) { static_cast<PushedBack&>(t).LeftClickAt(300, 400); }},
                      ActionCase{"leftButtonHeld", [](Deadline& t) { static_cast<PushedBack&>(t).HoldLeft(60); }},
                      ActionCase{"wheel", [](Deadline& t) { static_cast<PushedBack&>(t).WheelStep(); }},
                      ActionCase{"rightArrowHeld",
                                 [](Deadline& t) { static_cast<PushedBack&>(t).HoldArrow(platform::kKeyRight, 40); }},
                      ActionCase{"leftArrowHeld",
                                 [](Deadline& t) { static_cast<PushedBack&>(t).HoldArrow(platform::kKeyLeft, 40); }},
                      ActionCase{"confirm", [](Deadline& t) { static_cast<PushedBack&>(t).CloseDialogAt(700, 420); }},
                      ActionCase{"cancel", [](Deadline& t) { static_cast<PushedBack&>(t).CloseDialogAt(700, 475); }}),
    [](const auto& info) { return std::string(info.param.name); });

class NotPushedBack : public Deadline, public ::testing::WithParamInterface<ActionCase> {
public:
    void TapKey(int key) { Tap(key); }
    void ScrollBack(int days) {
        app.viewDay = T - days;
        planner::LayoutBars();
        planner::nav.scrollToGo = days;
    }
    void MoveMouse() {
        // Five moves along a diagonal, from (100, 200) to (460, 360), with no button or key
        // involved.
        for (int k = 0; k < 5; ++k) MoveTo(100 + 90 * k, 200 + 40 * k);
    }
};

TEST_P(NotPushedBack, TheRunComesOnTheFirstTurnPastTheFirstDeadline) {
    // The actions start at 10700, 300 ms before the 11000 deadline, so a push back would move the
    // run to about 30700 and fail the bound of 11030.
    StartAt(1000);
    b.SetClock(10700);
    GetParam().act(*this);
    ASSERT_LE(b.Millisecs(), 11000) << "the action is over before the deadline";
    const int64_t at = TurnsUntilImport(12000);
    EXPECT_GT(at, 11000);
    EXPECT_LE(at, 11030);
}

INSTANTIATE_TEST_SUITE_P(
    Import, NotPushedBack,
    ::testing::Values(ActionCase{"f1", [](Deadline& t) { static_cast<NotPushedBack&>(t).TapKey(platform::kKeyF1); }},
                      ActionCase{"f2ThenF1",
                                 [](Deadline& t) {
                                     static_cast<NotPushedBack&>(t).TapKey(platform::kKeyF2);
                                     static_cast<NotPushedBack&>(t).TapKey(platform::kKeyF1);
                                 }},
                      ActionCase{"f3ThenF1",
                                 [](Deadline& t) {
                                     static_cast<NotPushedBack&>(t).TapKey(platform::kKeyF3);
                                     static_cast<NotPushedBack&>(t).TapKey(platform::kKeyF1);
                                 }},
                      ActionCase{"mouseMoves", [](Deadline& t) { static_cast<NotPushedBack&>(t).MoveMouse(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Deadline, TheScrollAnimationRunningOverTheDeadlineDoesNotPushItBack) {
    StartAt(1000);
    b.SetClock(10500);
    // The view is put 40 days before T and the bars are laid out for it, then a 40-day scroll is
    // requested, so the scroll is still running when the deadline passes.
    app.viewDay = T - 40;
    planner::LayoutBars();
    planner::nav.scrollToGo = 40;
    const int64_t at = TurnsUntilImport(12000);
    EXPECT_GT(at, 11000);
    EXPECT_LE(at, 11030);
    // The nonzero scrollToGo shows that the run did not wait for the scroll to finish.
    EXPECT_NE(planner::nav.scrollToGo, 0) << "the run came while the view was still moving";
}

TEST_F(Deadline, TypingInTheDialogDoesNotPushItBack) {
    StartAt(1000);
    OpenDialog();
    // The due time is read after the dialog has opened, so only the typing is under test.
    const int64_t due = app.syncDue;
    b.Advance(400);
    for (char ch : std::string("dentist at ten")) b.TypeChar(ch);
    Turns(20);
    // The grid check shows that the keys were handled, so the unchanged syncDue is not just input
    // that never arrived.
    EXPECT_NE(planner::edText.editGrid[0][0], 0) << "the typing reached the grid";
    EXPECT_EQ(app.syncDue, due);
}

// ------------------------------------------------------------ where it never runs

class OtherSheet : public Deadline, public ::testing::WithParamInterface<int> {};

TEST_P(OtherSheet, NeverRunsThereAndRunsWithinOneTurnOfComingBackToSheetOne) {
    StartAt(1000);
    b.SetClock(6000);
    // The sheet is changed at 6000, before the 11000 deadline, which then passes while the other
    // sheet is shown.
    Tap(GetParam());
    ASSERT_NE(store::sheet.sheetNo, 1);
    // Nothing runs there up to 40000, although the deadline is 29 s overdue.
    EXPECT_EQ(TurnsUntilImport(40000), -1);
    b.TapKey(platform::kKeyF1);
    Handle();  // pumped, then handled: sheet 1 is shown again
    ASSERT_EQ(store::sheet.sheetNo, 1);
    // Handle alone does not run the import; the run waits for the next full turn.
    EXPECT_EQ(Runs(), 0);
    Turn();
    EXPECT_EQ(Runs(), 1);
}

INSTANTIATE_TEST_SUITE_P(Import, OtherSheet, ::testing::Values(platform::kKeyF2, platform::kKeyF3),
                         [](const auto& info) { return info.param == platform::kKeyF2 ? "sheet2" : "sheet3"; });

TEST_F(Deadline, NeverRunsWhileTheDialogIsOpen) {
    StartAt(1000);
    b.SetClock(6000);
    OpenDialog();
    // The dialog opened at about 6000. Even at 60000 no run has come, with the 11000 deadline long
    // past.
    EXPECT_EQ(TurnsUntilImport(60000), -1);
    // cancelAt is read before the click, so the click's own turns make the run come strictly after
    // cancelAt + 20000, within 90 ms.
    const int64_t cancelAt = b.Millisecs();
    LeftClick(700, 475);
    ASSERT_EQ(app.dialogOpen, 0);
    const int64_t at = TurnsUntilImport(cancelAt + 20000 + 100);
    EXPECT_GT(at, cancelAt + 20000);
    EXPECT_LE(at, cancelAt + 20000 + 90);
}

// ------------------------------------------------------------ what a run shows

struct LookCase {
    const char* name;
    const char* marker;
    int w, h;
};

class SyncingText : public Deadline, public ::testing::WithParamInterface<LookCase> {};

TEST_P(SyncingText, ShowsOverTheLastFrameBlinksBetweenRecordsAndGoesWithTheRedraw) {
    const LookCase& c = GetParam();
    // A case without a marker string makes no Marker call.
    if (*c.marker) Marker(c.marker);
    PutRecords(0, 2);
    Start();
    ASSERT_EQ(app.screenW, c.w);
    const platform::Canvas before = platform::Frame();
    std::vector<platform::Canvas> shown;
    // Each present copies the frame, so every intermediate picture of the import turn can be
    // checked.
    b.onPresent = [&](platform::headless::HeadlessBackend&, int) { shown.push_back(platform::Frame()); };
    ImportTurn();
    b.onPresent = nullptr;
    ASSERT_EQ(Items(), 3);
    // The text first, then one flip after each of the three records, then the redraw.
    ASSERT_EQ(shown.size(), 5u);

    platform::Canvas ref = before;
    ref.SetFont(planner::assets.fontDual14);
    const std::u16string& text = store::langText[38];
    ASSERT_EQ(text, u"sincronizzazione...");
    // The text is right-aligned 20 px from the edge. It is drawn once in black at h - 19 and once
    // in white at h - 20, a one-pixel shadow. At 1200 wide, x is 1180 minus the text width.
    const int x = c.w - ref.TextWidth(text) - 20;
    ref.SetColour(0, 0, 0);
    ref.Text(text, x, c.h - 19);
    ref.SetColour(255, 255, 255);
    ref.Text(text, x, c.h - 20);
    // The checked region runs from 5 px left of the text and 30 px above the bottom to the corner.
    const int x0 = x - 5, y0 = c.h - 30;
    EXPECT_FALSE(timeline_test::SameRegion(before, ref, x0, y0, c.w - 1, c.h - 1)) << "the text leaves ink";
    EXPECT_TRUE(timeline_test::SameRegion(ref, shown[0], 0, 0, c.w - 1, c.h - 1)) << "the text over the last frame";
    const int phase[3] = {255, 0, 255};  // white, black, white
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        ref.SetColour(phase[k], phase[k], phase[k]);
        // Each flip redraws only the upper copy in the phase colour over the shadow, so the
        // reference gains one layer per record.
        ref.Text(text, x, c.h - 20);
        EXPECT_TRUE(timeline_test::SameRegion(ref, shown[k + 1], x0, y0, c.w - 1, c.h - 1));
    }
    EXPECT_FALSE(timeline_test::SameRegion(shown[1], shown[2], x0, y0, c.w - 1, c.h - 1)) << "black, then white";
    // blink starts at 1 and each of the three records flips its sign: 1, -1, 1, -1.
    EXPECT_EQ(planner::edText.blink, -1);
    // The redraw of the same turn takes the text away.
    EXPECT_TRUE(timeline_test::SameRegion(before, shown[4], x0, y0, c.w - 1, c.h - 1));
    EXPECT_EQ(app.dirty, 0);
}

INSTANTIATE_TEST_SUITE_P(Import, SyncingText,
                         ::testing::Values(LookCase{"at1200", "", 1200, 720}, LookCase{"at1800", "extra", 1800, 970},
                                           LookCase{"light", "light", 1200, 720}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Deadline, WithNoHostTheTextShowsAndIsGoneInTheSameTurn) {
    // The port is one that refuses connections, so the import gets no records.
    planner::hosts.port = varn_test::RefusedPort();
    Start();
    const platform::Canvas before = platform::Frame();
    int presents = 0;
    b.onPresent = [&](platform::headless::HeadlessBackend&, int) { ++presents; };
    ImportTurn();
    b.onPresent = nullptr;
    EXPECT_EQ(presents, 2) << "the text, then the redraw";
    EXPECT_EQ(planner::edText.blink, 1) << "no record, no flip";
    // Across the whole screen, the final frame is the same as before the import.
    EXPECT_TRUE(timeline_test::SameRegion(before, platform::Frame(), 0, 0, app.screenW - 1, app.screenH - 1));
}

TEST_F(Deadline, TheViewIsLaidOutAndRedrawnWithTheNewBarsAndTheirPhoneRibbon) {
    Put(0, Record("1", "3", "Dentist|at ten|"));
    Start();
    constexpr uint32_t kRibbon = varn_test::Rgb(10, 200, 240);
    // A solid 109 by 12 image in a single colour makes a one-pixel check enough to find the
    // ribbon.
    planner::assets.imgSmart = varn_test::Solid(109, 12, kRibbon);
    ASSERT_EQ(planner::bars.barCount, 0);
    ImportTurn();
    ASSERT_EQ(Items(), 1);
    // SlotOf gives a negative value when item 0 has no bar.
    const int slot = SlotOf(0);
    ASSERT_GE(slot, 0) << "the new item has its bar";
    const int x1 = planner::bars.barX1[slot], y = planner::bars.barY[slot];
    EXPECT_GE(x1, ColumnX(T));
    EXPECT_LT(x1, ColumnX(T + 1)) << "the bar begins in today's column";
    // The bar is drawn at the row stored on the item.
    EXPECT_EQ(y, store::items->itY[0]);
    EXPECT_EQ(app.dirty, 0);
    // The ribbon of an item from the phone, over the bar's top left.
    EXPECT_EQ(Px(x1 + 15, y - 8), kRibbon);
    EXPECT_EQ(store::items->itPerson[0], 53);
}

}  // namespace
