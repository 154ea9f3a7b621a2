// The menu actions chosen through the real menu: the dialog state each of
// insert, edit, conclude and link leaves for the editor, move mode, and the
// text copy puts on the clipboard; and edit, move and link carried through
// on items whose days lie at the ends of the Int range.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "main_view_input_fixture.h"
#include "planner/editor_grid.h"
#include "planner/editor_state.h"
#include "store/texts.h"

using input_test::InputTest;
using planner::app;
using planner::editor;
using planner::edText;
using planner::menu;
using planner::view;

namespace {

// Adds the steps every test below is built on: choosing a menu entry by pixel position, and
// reading the editor's character grid as text.
class ActionTest : public InputTest {
protected:
    // Right click at (x, y), then a left click on entry `row` of the menu
    // it opened; returns the clock of the turn that ran the action. The
    // sounds played before are forgotten.
    int64_t Choose(int x, int y, int row) {
        // Cleared first so that the list holds only what the chosen action plays; the move and
        // copy tests compare the whole list.
        b.soundsPlayed.clear();
        RightClick(x, y);
        Turn();
        // menuLift is read after this draw. Entries are 34 pixels apart and the click lands 15
        // pixels into one, 20 to the right of the right click: row 2 from y 210 with no lift is
        // clicked at y 210 + 68 + 15 = 293.
        planner::DrawMenu();  // as the redraw does: the lift of the menu
        b.Click(platform::kMouseLeft, x + 20, y - menu.menuLift + 34 * row + 15);
        Turn();
        // Read between the click's turn and the next, so that ExpectDialogOpened can check
        // inputHoldUntil against exactly this clock plus 300.
        const int64_t now = platform::Millisecs();
        Turn();
        return now;
    }
    // Something in every cell, column 55 too, so that emptying shows.
    static void FillGrid() {
        // Runs over all kGridCols columns, past kGridLastText, so that one spare cell stays filled
        // and a test can see whether an action clears beyond the text columns.
        for (int c = 0; c < planner::kGridCols; ++c)
            for (int r = 0; r < planner::kGridRows; ++r) edText.editGrid[c][r] = 'q';
    }
    // Row r of the grid as text, up to its first empty cell.
    static std::u16string GridRow(int r) {
        std::u16string s;
        // Also stops at kGridLastText, so a row filled to the last text column is read whole
        // without going into the spare column.
        for (int c = 0; c <= planner::kGridLastText && edText.editGrid[c][r] != 0; ++c)
            s.push_back(static_cast<char16_t>(edText.editGrid[c][r]));
        return s;
    }
    static bool GridEmpty() {
        // Only the text columns count; the spare column keeps the 'q' that FillGrid put there, and
        // one test checks it on its own.
        for (int c = 0; c <= planner::kGridLastText; ++c)
            for (int r = 0; r < planner::kGridRows; ++r)
                if (edText.editGrid[c][r] != 0) return false;
        return true;
    }
    // The modes exclude one another: the matching flag must be 1 and the other two 0.
    enum class Mode { NewItem, EditExisting, Conclude };
    // The dialog just opened by the menu's click, in one of its modes.
    void ExpectDialogOpened(int64_t now, Mode mode) {
        EXPECT_EQ(app.dialogOpen, 1);
        EXPECT_EQ(editor.newItemMode, mode == Mode::NewItem ? 1 : 0);
        EXPECT_EQ(editor.editExisting, mode == Mode::EditExisting ? 1 : 0);
        EXPECT_EQ(editor.concludeMode, mode == Mode::Conclude ? 1 : 0);
        EXPECT_EQ(edText.focus, 1);
        // The dialog ignores input for 300 ms after the turn that opened it; DialogClick below
        // advances 301 ms to get past this.
        EXPECT_EQ(edText.inputHoldUntil, now + 300);
        EXPECT_EQ(store::sheet.fewItems, 0);
        EXPECT_FALSE(planner::MenuOpen());
        // Every dialog-opening action also clears fewItems, closes the menu and counts exactly one
        // click sound.
        EXPECT_EQ(Count(input_test::kClick), 1);
    }
};

// ----------------------------------------------------------------- insert

struct InsertCase {
    const char* name;
    int wheel;  // notches turned before
    // The cases place column borders at multiples of 100: x 0 and 99 give day 0, 150 gives day 1,
    // 1150 gives day 11.
    int x;
    int dayFromFirst;  // of the first visible day
};

class Insert : public ActionTest, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(Insert, OpensAnEmptyTwoDayActivityOnTheClickedDay) {
    const InsertCase& c = GetParam();
    Start();
    if (c.wheel != 0) TurnWheel(c.wheel);
    FillGrid();
    // Cursor, contact and person are set away from their reset values so that the insert visibly
    // resets each of them.
    edText.curCol = 7;
    edText.curRow = 3;
    editor.edContact = u"old";
    editor.edPerson = 4;
    // y 400 is below the items, so row 0 of the menu there is the insert.
    const int64_t now = Choose(c.x, 400, 0);
    ExpectDialogOpened(now, Mode::NewItem);
    EXPECT_EQ(editor.edStartDay, app.viewDay - app.daysBefore + c.dayFromFirst);
    // Together with the check above, this requires viewDay minus daysBefore to fall back by one
    // day per wheel notch: with 3 notches and x 650, the new item starts six columns into a view
    // that begins three days earlier.
    EXPECT_EQ(editor.edStartDay, T - c.wheel - 6 + c.dayFromFirst);
    EXPECT_EQ(editor.edDays, 2);
    EXPECT_EQ(editor.edKind, store::kActivity);
    EXPECT_EQ(editor.edPerson, 0);
    EXPECT_EQ(editor.edContact, u"");
    EXPECT_EQ(editor.linkFrom, -1);
    EXPECT_TRUE(GridEmpty());
    EXPECT_EQ(edText.editGrid[55][0], 'q') << "the spare column is not touched";
    EXPECT_EQ(edText.curCol, 0);
    EXPECT_EQ(edText.curRow, 0);
}

// The lambda turns each case's name into the test name, so a failure names its case.
INSTANTIATE_TEST_SUITE_P(Actions, Insert,
                         ::testing::Values(InsertCase{"firstColumnLeft", 0, 0, 0},
                                           InsertCase{"firstColumnRight", 0, 99, 0},
                                           InsertCase{"secondColumn", 0, 150, 1},
                                           InsertCase{"lastColumn", 0, 1150, 11},
                                           InsertCase{"afterTheWheel", 3, 650, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------- edit

struct EditCase {
    const char* name;
    int kind;
    int days;
    int person;
    std::u16string contact;
    std::vector<std::u16string> lines;
    // The cursor expected after the last line that holds text: "ab","xyz" gives column 3 of row 1,
    // and a fifth line "ultima" gives column 6 of row 4.
    int curCol, curRow;
};

class Edit : public ActionTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(Edit, OpensTheItemsDaysKindPersonContactAndText) {
    const EditCase& c = GetParam();
    Start();
    const int i = Add(T, T + c.days - 1, 200, c.kind, c.lines, c.contact, c.person);
    // Clicked 10 pixels below the item's y of 200 and 30 pixels into its first column, so the
    // right click falls on the item's bar.
    const int64_t now = Choose(ColumnX(T) + 30, 210, 0);
    ExpectDialogOpened(now, Mode::EditExisting);
    EXPECT_EQ(menu.selSlot, SlotOf(i));
    EXPECT_EQ(editor.edDays, c.days);
    EXPECT_EQ(editor.edKind, c.kind);
    EXPECT_EQ(editor.edPerson, c.person);
    EXPECT_EQ(editor.edContact, c.contact);
    const std::u16string* got[5] = {&edText.edLine1, &edText.edLine2, &edText.edLine3, &edText.edLine4,
                                    &edText.edLine5};
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(*got[k], k < c.lines.size() ? c.lines[k] : u"");
        // The grid rows must mirror edLine1 to edLine5, with unused lines left empty in both.
        EXPECT_EQ(GridRow(static_cast<int>(k)), k < c.lines.size() ? c.lines[k] : u"");
    }
    EXPECT_EQ(edText.curCol, c.curCol);
    EXPECT_EQ(edText.curRow, c.curRow);
    EXPECT_EQ(store::items->itStart[i], T) << "nothing changes before the confirmation";
}

INSTANTIATE_TEST_SUITE_P(
    Actions, Edit,
    ::testing::Values(EditCase{"threeDayActivity", store::kActivity, 3, 3, u"studio", {u"ab", u"xyz"}, 3, 1},
                      EditCase{"oneDayNote", store::kNote, 1, 0, u"", {u"nota"}, 4, 0},
                      EditCase{"phoneMaterial", store::kMaterial, 2, 55, u"tel", {u"", u"", u"", u"", u"ultima"}, 6,
                               4},
                      EditCase{"noText", store::kActivity, 2, 0, u"", {}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// --------------------------------------------------------------- conclude

TEST_F(ActionTest, ConcludingAnActivityAddsTheConclusionNoteOnAnEmptyFifthLine) {
    Start();
    const int i = Add(T, T + 1, 200, store::kActivity, {u"lavoro"}, u"rossi", 6);
    // Row 1 does different things by kind: it concludes an activity here, links a note in the link
    // tests, and copies the concluded kinds in the copy tests.
    const int64_t now = Choose(ColumnX(T) + 30, 210, 1);
    ExpectDialogOpened(now, Mode::Conclude);
    // Both day counts are zeroed, while person 6 and contact "rossi" are kept; the late-item
    // conclusion below resets them instead.
    EXPECT_EQ(editor.edDays, 0);
    EXPECT_EQ(editor.shortDays, 0);
    EXPECT_EQ(editor.edPerson, 6);
    EXPECT_EQ(editor.edContact, u"rossi");
    // Sets the day and month names for the expected note, "Concluso, " followed by the day of the
    // month and the month name.
    store::SetDateNames(T);
    const std::u16string note =
        u"Concluso, " + platform::FromAscii(std::to_string(store::days.dayOfMonth)) + u" " + store::days.monthName;
    EXPECT_EQ(edText.edLine1, u"lavoro");
    EXPECT_EQ(edText.edLine5, note);
    EXPECT_EQ(GridRow(4), note);
    EXPECT_EQ(edText.curRow, 4);
    // The cursor ends just after the note, on row 4.
    EXPECT_EQ(edText.curCol, static_cast<int>(note.size()));
    EXPECT_EQ(menu.selSlot, SlotOf(i));
}

TEST_F(ActionTest, ConcludingAnActivityKeepsAFifthLineThatHoldsText) {
    Start();
    // A material running up to today whose fifth line already holds "fatto", which the conclusion
    // must not overwrite.
    Add(T - 1, T, 200, store::kMaterial, {u"a", u"", u"", u"", u"fatto"});
    Choose(ColumnX(T - 1) + 30, 210, 1);
    EXPECT_EQ(editor.concludeMode, 1);
    EXPECT_EQ(edText.edLine5, u"fatto");
    EXPECT_EQ(GridRow(4), u"fatto");
}

struct MarkerCase {
    const char* name;
    int kind;
    std::u16string head;
};

class ConcludeMarker : public ActionTest, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(ConcludeMarker, StartsTheRemarkAfterTheConclusionWord) {
    const MarkerCase& c = GetParam();
    Start();
    const int i = Add(T - 5, T - 3, 200, c.kind, {u"in ritardo"}, u"bianchi", 7);
    FillGrid();
    // Set beforehand so the check below can show that this conclusion leaves edKind alone.
    editor.edKind = 2;
    const int64_t now = Choose(ColumnX(T) + 10, 220, 0);
    // The click falls on today's column, three days past the item's end, yet selects the item
    // through SlotOf(i, true).
    ASSERT_EQ(menu.selSlot, SlotOf(i, true));
    ExpectDialogOpened(now, Mode::Conclude);
    EXPECT_EQ(editor.shortDays, 1);
    EXPECT_EQ(editor.edDays, 0);
    // Unlike the plain conclusion, person and contact are reset here, and shortDays is 1.
    EXPECT_EQ(editor.edPerson, 0);
    EXPECT_EQ(editor.edContact, u"");
    EXPECT_EQ(editor.edKind, 2) << "the kind is not written";
    EXPECT_EQ(GridRow(0), c.head);
    for (int r = 1; r < planner::kGridRows; ++r) EXPECT_EQ(GridRow(r), u"");
    // FillGrid put a 'q' in the cell after the head word; it must be cleared, so row 0 ends right
    // after the trailing space.
    EXPECT_EQ(edText.editGrid[c.head.size()][0], 0);
    EXPECT_EQ(edText.curCol, static_cast<int>(c.head.size()));
    EXPECT_EQ(edText.curRow, 0);
}

INSTANTIATE_TEST_SUITE_P(Actions, ConcludeMarker,
                         ::testing::Values(MarkerCase{"lateActivity", store::kActivity, u"Concluso "},
                                           MarkerCase{"lateMaterial", store::kMaterial, u"Materiale "}),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------- link

struct LinkCase {
    const char* name;
    int end;    // of the predecessor, from today
    int start;  // shown, from today
};

class Link : public ActionTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(Link, OpensAnEmptyFollowerStartingOnTodayOrOnTheEndFiveToSevenDaysAhead) {
    const LinkCase& c = GetParam();
    Start();
    const int32_t end = T + c.end;
    // Makes the predecessor start before both today and its own end, so its column holds its bar.
    // An end of -3 gives a start of -4, and an end of 5 gives -1, both counted from today.
    const int32_t start = std::min(T - 1, end - 1);
    const int p = Add(start, end, 200, store::kNote, {u"prima"}, u"verdi", 5);
    FillGrid();
    const int64_t now = Choose(ColumnX(start) + 40, 210, 1);
    ExpectDialogOpened(now, Mode::NewItem);
    EXPECT_EQ(editor.linkFrom, p);
    // The cases show the rule: an end 5, 6 or 7 days ahead becomes the follower's start, while 4,
    // 8, 10 or any end not ahead gives today.
    EXPECT_EQ(editor.edStartDay, T + c.start);
    EXPECT_EQ(editor.edKind, store::kActivity);
    EXPECT_EQ(editor.edDays, 2);
    EXPECT_EQ(editor.edPerson, 0);
    EXPECT_EQ(editor.edContact, u"");
    EXPECT_TRUE(GridEmpty());
    EXPECT_EQ(edText.curCol, 0);
    EXPECT_EQ(edText.curRow, 0);
}

INSTANTIATE_TEST_SUITE_P(Actions, Link,
                         ::testing::Values(LinkCase{"endedThreeDaysAgo", -3, 0}, LinkCase{"endsToday", 0, 0},
                                           LinkCase{"endsInFour", 4, 0}, LinkCase{"endsInFive", 5, 5},
                                           LinkCase{"endsInSix", 6, 6}, LinkCase{"endsInSeven", 7, 7},
                                           LinkCase{"endsInEight", 8, 0}, LinkCase{"endsInTen", 10, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------- move

TEST_F(ActionTest, MoveWaitsForTheNextClickAndARightClickCancelsIt) {
    Start();
    // An earlier item, which makes the moved one index 1, so moveItem is checked against an index
    // other than 0.
    Add(T - 3, T - 2, 400, store::kNote);
    const int i = Add(T, T + 1, 200, store::kNote);
    // On a note, row 2 is the move. It opens no dialog and plays only the menu's click.
    Choose(ColumnX(T) + 30, 210, 2);
    EXPECT_EQ(view.moveMode, 1);
    EXPECT_EQ(planner::nav.moveItem, i);
    EXPECT_EQ(app.dialogOpen, 0);
    EXPECT_FALSE(planner::MenuOpen());
    EXPECT_EQ(b.soundsPlayed, std::vector<std::string>{input_test::kClick});
    // Move mode keeps the view redrawn every turn.
    Turns(3);
    EXPECT_EQ(app.dirty, 1);
    // The right click only cancels: the later left click at (300, 300) leaves the item in place,
    // and nothing is saved.
    RightClick(900, 600);
    EXPECT_EQ(view.moveMode, 0);
    LeftClick(300, 300);
    EXPECT_EQ(store::items->itStart[i], T);
    EXPECT_EQ(store::items->itY[i], 200);
    EXPECT_EQ(saves, 0);
}

TEST_F(ActionTest, MoveCarriesTheItemAcrossAScrolledView) {
    Start();
    const int i = Add(T, T + 1, 200, store::kActivity);
    // On an activity the move is row 3.
    Choose(ColumnX(T) + 30, 210, 3);
    ASSERT_EQ(view.moveMode, 1);
    // Scrolling by the wheel keeps move mode on; the view's first day moves 10 days later.
    TurnWheel(-10);
    EXPECT_EQ(view.moveMode, 1);
    LeftClick(250, 125);
    // x 250 is column 2 of the scrolled view, so the start is its first day plus 2. The two-day
    // length is kept, and y 125 is stored as 100.
    EXPECT_EQ(store::items->itStart[i], T + 10 - 6 + 2);
    EXPECT_EQ(store::items->itEnd[i], T + 10 - 6 + 3);
    EXPECT_EQ(store::items->itY[i], 100);
}

// ------------------------------------------------------------------- copy

struct CopyCase {
    const char* name;
    int kind;
    std::vector<std::u16string> lines;
    std::u16string contact;
    std::u16string text;
};

class Copy : public ActionTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(Copy, PutsTheFiveLinesAndTheContactOnTheClipboard) {
    const CopyCase& c = GetParam();
    Start();
    Add(T, T + 1, 200, c.kind, c.lines, c.contact);
    // A value that no copy can produce, so a copy that wrote nothing would fail the check.
    b.clipboard = u"before";
    Choose(ColumnX(T) + 30, 220, 1);  // also inside the lower bar of a delay period
    // The cases show the layout: each of the five lines is followed by CRLF and the contact comes
    // last, so an empty item gives five CRLFs.
    EXPECT_EQ(b.clipboard, c.text);
    // Copy leaves two click sounds and no dialog, where the dialog actions count exactly one
    // click.
    EXPECT_EQ(b.soundsPlayed, (std::vector<std::string>{input_test::kClick, input_test::kClick}));
    EXPECT_EQ(app.dialogOpen, 0);
    EXPECT_FALSE(planner::MenuOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Actions, Copy,
    ::testing::Values(CopyCase{"empty", store::kConcludedActivity, {}, u"", u"\r\n\r\n\r\n\r\n\r\n"},
                      CopyCase{"linesAndContact",
                               store::kConcludedMaterial,
                               {u"uno", u"", u"tre", u"", u"cinque"},
                               u"tel 123",
                               u"uno\r\n\r\ntre\r\n\r\ncinque\r\ntel 123"},
                      CopyCase{"delayPeriod", store::kDelayPeriodActivity, {u"x"}, u"", u"x\r\n\r\n\r\n\r\n\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionTest, EveryActionClosesTheMenuBeforeItActs) {
    Start();
    Add(T, T + 1, 200, store::kNote);
    // The link opens a dialog, yet the menu has already closed when the action has run.
    Choose(ColumnX(T) + 30, 210, 1);  // link
    EXPECT_FALSE(planner::MenuOpen());
    EXPECT_EQ(Entries(), (std::vector<int>{0, 0, 0, 0}));
}

// Characters typed while the main view was shown belong to no dialog: the
// one opened next starts with nothing typed, and takes what is typed in it.
struct TypedBeforeCase {
    const char* name;
    int dayFromToday, y;  // the right click: empty timeline or today's bar
    std::u16string before, after;  // row 0 when the dialog has opened, and after an "x"
};

class TypedBefore : public ActionTest, public ::testing::WithParamInterface<TypedBeforeCase> {};

TEST_P(TypedBefore, CharactersTypedInTheMainViewDoNotReachTheDialog) {
    const TypedBeforeCase& c = GetParam();
    Start();
    Add(T, T + 1, 200, store::kActivity, {u"ab"});
    // Typed while the main view is shown, and given four turns to be handled there before the menu
    // is used.
    for (const char ch : std::string("r2abcd")) b.TypeChar(ch);
    Turns(4);
    Choose(ColumnX(T + c.dayFromToday) + 30, c.y, 0);
    ASSERT_EQ(app.dialogOpen, 1);
    // Five further turns, so any characters still queued would have reached the dialog before row
    // 0 is read.
    Turns(5);
    EXPECT_EQ(GridRow(0), c.before);
    b.TypeChar('x');
    Turns(2);
    // The new "x" goes after whatever the dialog loaded: "x" for a new item, "abx" for the edited
    // one.
    EXPECT_EQ(GridRow(0), c.after);
}

INSTANTIATE_TEST_SUITE_P(Actions, TypedBefore,
                         ::testing::Values(TypedBeforeCase{"insert", 3, 400, u"", u"x"},
                                           TypedBeforeCase{"edit", 0, 210, u"ab", u"abx"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------- days at the ends of the range

constexpr int32_t kFirstDay = INT32_MIN;
// Together these span 2^32 days, one more than an int32 difference can hold, so any length between
// them needs 64 bits.
constexpr int32_t kLastDay = INT32_MAX;

// A sheet file, hand-edited or damaged, that holds one note of the days
// given, loaded by F1.
class FarDays : public ActionTest {
protected:
    void StartWithNote(int32_t start, int32_t end) {
        Start();
        LoadNote(start, end);
    }
    void LoadNote(int32_t start, int32_t end) {
        // Sheet 1 is written with a single note and its text line, and F1 loads it.
        WriteSheet(1, DataLine(start, end, 200, store::kNote), "far||||\r\n");
        Tap(platform::kKeyF1);
        // The load must keep the far days exactly as written, a reversed pair included.
        ASSERT_EQ(store::items->itemCount, 1);
        ASSERT_EQ(store::items->itStart[0], start);
        ASSERT_EQ(store::items->itEnd[0], end);
    }
    // A dialog click once its hold-off has passed.
    void DialogClick(int x, int y) {
        // One millisecond past the 300 ms hold-off that opening a dialog sets.
        b.Advance(301);
        LeftClick(x, y);
    }
    void Confirm() { DialogClick(700, 425); }
};

struct FarEditCase {
    const char* name;
    int32_t start, end;
    int ups;  // clicks on the up arrow
    int64_t days;  // the duration the dialog opens with
    int32_t endAfter;
};

class FarEdit : public FarDays, public ::testing::WithParamInterface<FarEditCase> {};

TEST_P(FarEdit, OpensWithTheWholeLengthAndStoresAnEndThatFits) {
    const FarEditCase& c = GetParam();
    StartWithNote(c.start, c.end);
    Choose(ColumnX(T) + 30, 210, 0);
    ASSERT_EQ(app.dialogOpen, 1);
    // The length is end minus start plus 1 in 64 bits: INT32_MAX - INT32_MIN + 1 = 2^32; reversed,
    // INT32_MIN - INT32_MAX + 1 = 2 - 2^32; and from -5, INT32_MAX + 6.
    EXPECT_EQ(editor.edDays, c.days);
    for (int i = 0; i < c.ups; ++i) DialogClick(340, 395);
    // The length grows past 2^32 in edDays, but the stored end stays kLastDay. Reversed, start +
    // length - 1 = INT32_MAX + 1 - 2^32 lands exactly on kFirstDay.
    EXPECT_EQ(editor.edDays, c.days + c.ups);
    Confirm();
    ASSERT_EQ(app.dialogOpen, 0);
    EXPECT_EQ(store::items->itStart[0], c.start);
    EXPECT_EQ(store::items->itEnd[0], c.endAfter);
    // The file must hold the stored end too, not the one the dialog counted.
    EXPECT_EQ(DataFile(1), DataLine(c.start, c.endAfter, 200, store::kNote));
}

INSTANTIATE_TEST_SUITE_P(
    Actions, FarEdit,
    ::testing::Values(FarEditCase{"wholeRange", kFirstDay, kLastDay, 0, int64_t{1} << 32, kLastDay},
                      FarEditCase{"wholeRangeReversed", kLastDay, kFirstDay, 0, 2 - (int64_t{1} << 32), kFirstDay},
                      FarEditCase{"wholeRangeOneDayLonger", kFirstDay, kLastDay, 1, int64_t{1} << 32, kLastDay},
                      FarEditCase{"toTheLastDayOneDayLonger", -5, kLastDay, 1, int64_t{kLastDay} + 6, kLastDay}),
    [](const auto& info) { return std::string(info.param.name); });

struct FarMoveCase {
    const char* name;
    int32_t start, end;
};

class FarMove : public FarDays, public ::testing::WithParamInterface<FarMoveCase> {};

TEST_P(FarMove, StartsOnTheClickedDayAndEndsOnTheLastDayThereIs) {
    const FarMoveCase& c = GetParam();
    StartWithNote(c.start, c.end);
    Choose(ColumnX(T) + 30, 210, 2);
    ASSERT_EQ(view.moveMode, 1);
    // Two columns after today, at y 325, which is stored as 300.
    LeftClick(ColumnX(T + 2) + 10, 325);
    EXPECT_EQ(store::items->itStart[0], T + 2);
    // The test requires the end to be held at kLastDay rather than wrapped when the whole length
    // no longer fits after the new start.
    EXPECT_EQ(store::items->itEnd[0], kLastDay);
    EXPECT_EQ(DataFile(1), DataLine(T + 2, kLastDay, 300, store::kNote));
}

INSTANTIATE_TEST_SUITE_P(Actions, FarMove,
                         ::testing::Values(FarMoveCase{"wholeRange", kFirstDay, kLastDay},
                                           FarMoveCase{"wholeRangeReversed", kLastDay, kFirstDay},
                                           FarMoveCase{"fromDayZero", 0, kLastDay}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FarDays, AMovedItemWhoseEndLayBeforeItsStartIsStoredTheRightWayRound) {
    Start();
    LoadNote(T + 3, T);
    Choose(ColumnX(T) + 30, 210, 2);
    ASSERT_EQ(view.moveMode, 1);
    // The end lay three days before the start; after the move it lies three days after the new
    // start.
    LeftClick(ColumnX(T + 5) + 10, 325);
    EXPECT_EQ(store::items->itStart[0], T + 5);
    EXPECT_EQ(store::items->itEnd[0], T + 8);
}

struct FarLinkCase {
    const char* name;
    int32_t start, end;
};

class FarLink : public FarDays, public ::testing::WithParamInterface<FarLinkCase> {};

TEST_P(FarLink, StartsTheFollowerTodayWithoutAScroll) {
    const FarLinkCase& c = GetParam();
    StartWithNote(c.start, c.end);
    Choose(ColumnX(T) + 30, 210, 1);
    ASSERT_EQ(app.dialogOpen, 1);
    // Neither far end counts as 5 to 7 days ahead, so the follower starts today.
    EXPECT_EQ(editor.edStartDay, T);
    Confirm();
    ASSERT_EQ(app.dialogOpen, 0);
    const store::ItemTables& it = *store::items;
    ASSERT_EQ(it.itemCount, 2);
    EXPECT_EQ(it.itStart[1], T);
    EXPECT_EQ(it.itEnd[1], T + 1);
    EXPECT_EQ(it.itLink[1], 0);
    // The view stays where it was, with no scroll toward either end of the range.
    EXPECT_EQ(planner::nav.scrollToGo, 0);
    EXPECT_EQ(planner::nav.scrollAhead, 0);
    EXPECT_EQ(app.viewDay, T);
}

INSTANTIATE_TEST_SUITE_P(Actions, FarLink,
                         ::testing::Values(FarLinkCase{"wholeRange", kFirstDay, kLastDay},
                                           // Its bar ends on the last day; its end field names the first.
                                           FarLinkCase{"wholeRangeReversed", kLastDay, kFirstDay}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
