// Confirming the editor on the real loop: each branch and what it stores,
// the text rules of the stored lines, the dialog closed, both sheet files
// rewritten, and a full sheet refusing a new item.
#include <vector>

#include "editor_fixture.h"
#include "timeline_fixture.h"
#include "planner/editor_confirm.h"
#include "planner/editor_grid.h"
#include "planner/phone_code.h"
#include "store/numbers.h"

using editor_test::DialogTest;
using planner::editor;
using planner::edText;
using varn_test::ReadAll;

namespace {

class ConfirmTest : public DialogTest {
protected:
    int32_t T() const { return store::days.todayIdx; }
    // Runs PastHold, then clicks inside the confirm button. The bounds cases give that button as x
    // 661 to 784 and y 401 to 449.
    void ConfirmClick() {
        PastHold();
        ClickTurn(700, 425);
    }
    // The two sheet files for the data directory: data11.sch holds the numbers and the contact,
    // and datat11.sch holds the text lines.
    std::string DataFile() const { return ReadAll(DataDir() + "/data11.sch"); }
    std::string TextFile() const { return ReadAll(DataDir() + "/datat11.sch"); }
    // Builds the line the data file is expected to hold for item i: start, end, Y, kind, link,
    // person and contact, joined by bars. The contact is written as UTF-8 and nothing is escaped.
    static std::string DataLine(int i) {
        const store::ItemTables& it = *store::items;
        return std::to_string(it.itStart[i]) + "|" + std::to_string(it.itEnd[i]) + "|" + std::to_string(it.itY[i]) +
               "|" + std::to_string(it.itKind[i]) + "|" + std::to_string(it.itLink[i]) + "|" +
               std::to_string(it.itPerson[i]) + "|" + platform::ToUtf8(it.itContact[i]);
    }
    // Unlike a cancel, a confirmation also closes the person row and
    // forgets the predecessor.
    void ExpectClosed() {
        ExpectDialogClosed();
        EXPECT_EQ(editor.personRowShown, 0);
        EXPECT_EQ(editor.linkFrom, -1);
    }
};

// Edits an activity that lasts from T+10 to T+12, so the counter opens at 3 (end minus start plus
// one). With 5 days the end becomes T+10+5-1 = T+14 and the start stays put. Y and link are not
// touched by an edit. The contact keeps its bar in the table.
TEST_F(ConfirmTest, EditSetsDurationKindTextPersonContact) {
    const int p = AddItem(T() + 10, T() + 12, store::kActivity, 2);
    store::ItemTables& it = *store::items;
    it.itY[p] = 333;
    it.itLink[p] = 7;
    it.itPerson[p] = 53;  // from the phone
    it.itLine1[p] = u"old";
    OpenOnSlot(planner::kMenuEdit, 2);
    Turn();
    EXPECT_EQ(editor.edDays, 3);
    editor.edDays = 5;
    editor.edKind = store::kMaterial;
    editor.edContact = u"a|b";
    // Row 0 already holds "old", and the typed character is appended after it, giving "old!".
    b.TypeChar('!');
    Turn();
    ConfirmClick();
    ExpectClosed();
    EXPECT_EQ(it.itStart[p], T() + 10);
    EXPECT_EQ(it.itEnd[p], T() + 14);
    EXPECT_EQ(it.itY[p], 333);
    EXPECT_EQ(it.itLink[p], 7);
    EXPECT_EQ(it.itKind[p], store::kMaterial);
    EXPECT_EQ(it.itLine1[p], u"old!");
    // As in the person-row test, where 57 turns into 7, the imported code 53 is stored as 3.
    EXPECT_EQ(it.itPerson[p], 3);  // the plain icon: no longer counted as imported
    EXPECT_EQ(it.itContact[p], u"a|b");
    EXPECT_EQ(it.itemCount, 1);
    EXPECT_EQ(DataFile(), DataLine(p) + "\r\n");
    EXPECT_EQ(TextFile(), "old!||||\r\n");
}

TEST_F(ConfirmTest, ConcludeActivityThroughItsBar) {
    const int p = AddItem(T() + 1, T() + 3, store::kActivity, 1);
    store::ItemTables& it = *store::items;
    it.itPerson[p] = 2;
    it.itContact[p] = u"x@y";
    it.itLine1[p] = u"task";
    OpenOnSlot(planner::kMenuConclude, 1);
    Turn();
    editor.edPerson = 6;
    editor.edContact = u"new";
    ConfirmClick();
    ExpectClosed();
    EXPECT_EQ(it.itKind[p], store::kConcludedActivity);
    EXPECT_EQ(it.itStart[p], T() + 1);
    EXPECT_EQ(it.itEnd[p], T() + 3);
    EXPECT_EQ(it.itLine1[p], u"task");
    // Fills store::days with today's day of month and month name, which the expected stamp is
    // built from.
    store::SetDateNames(T());
    EXPECT_EQ(it.itLine5[p], u"Concluso, " + store::IntToText(store::days.dayOfMonth) + u" " + store::days.monthName);
    EXPECT_EQ(it.itPerson[p], 6);
    EXPECT_EQ(it.itContact[p], u"new");
    EXPECT_EQ(it.itemCount, 1);
    EXPECT_EQ(DataFile(), DataLine(p) + "\r\n");
}

// The material branch of a plain conclusion is the same, but it leads to the concluded-material
// kind.
TEST_F(ConfirmTest, ConcludeMaterialThroughItsBar) {
    const int p = AddItem(T() + 1, T() + 3, store::kMaterial, 1);
    OpenOnSlot(planner::kMenuConclude, 1);
    Turn();
    ConfirmClick();
    EXPECT_EQ(store::items->itKind[p], store::kConcludedMaterial);
    EXPECT_EQ(store::items->itemCount, 1);
}

// One conclusion of a late item reached through its delay marker. kind and slotKind go to AddItem,
// and periodKind and doneKind are the kinds expected on the new period and on the late item.
struct MarkerCase {
    const char* name;
    int kind, slotKind;
    int endFromToday;  // E - T
    int days;          // the quick value chosen
    int periodKind, doneKind;
    int periodStart, periodEnd;  // from today
    const char16_t* line1;       // the prefilled first row as stored
};

void PrintTo(const MarkerCase& c, std::ostream* os) { *os << c.name; }

class ConfirmDelayMarker : public ConfirmTest, public ::testing::WithParamInterface<MarkerCase> {};

// The late item started 20 days ago and ends at E = T + endFromToday. Confirming appends a delay
// period linked to it and changes the late item's kind. The cases fit start = E + 1 and end = the
// later of that start and T minus the chosen days. For example, with E = T-10 and 2 days the
// period runs from T-9 to T-2, and with E = T-2 and 2 days both ends are T-1.
TEST_P(ConfirmDelayMarker, AppendsTheDelayPeriodAndConcludesTheLateItem) {
    const MarkerCase& c = GetParam();
    const int p = AddItem(T() - 20, T() + c.endFromToday, c.kind, 5, c.slotKind);
    store::ItemTables& it = *store::items;
    it.itY[p] = 412;
    it.itContact[p] = u"kept";
    OpenOnSlot(planner::kMenuConclude, 5);
    Turn();
    editor.edDays = c.days;
    editor.edPerson = 4;
    editor.edContact = u"not stored";
    ConfirmClick();
    ExpectClosed();
    ASSERT_EQ(it.itemCount, 2);
    // The new period is appended right after the only existing item.
    const int n = 1;
    EXPECT_EQ(it.itStart[n], T() + c.periodStart);
    EXPECT_EQ(it.itEnd[n], T() + c.periodEnd);
    EXPECT_EQ(it.itY[n], 412);
    EXPECT_EQ(it.itKind[n], c.periodKind);
    EXPECT_EQ(it.itLink[n], p);
    EXPECT_EQ(it.itPerson[n], 4);
    // The dialog's contact is not copied to the period, while its person is.
    EXPECT_EQ(it.itContact[n], u"");
    EXPECT_EQ(it.itLine1[n], c.line1);
    EXPECT_EQ(it.itKind[p], c.doneKind);
    EXPECT_EQ(it.itContact[p], u"kept");
    EXPECT_EQ(it.itEnd[p], T() + c.endFromToday);
    // Both items are written, in index order, each ending in CRLF.
    EXPECT_EQ(DataFile(), DataLine(0) + "\r\n" + DataLine(1) + "\r\n");
}

// Each case is named by its name field. For the material cases, the prefilled row "Materiale " is
// stored as "Concluso" by the rule that ConfirmStoredLines checks.
INSTANTIATE_TEST_SUITE_P(
    ConfirmTest, ConfirmDelayMarker,
    ::testing::Values(MarkerCase{"activityLateTenDaysQuick2", 1, 4, -10, 2, 7, 6, -9, -2, u"Concluso "},
                      MarkerCase{"activityLateTwoDaysQuick2", 1, 4, -2, 2, 7, 6, -1, -1, u"Concluso "},
                      MarkerCase{"activityZeroDays", 1, 4, -6, 0, 7, 6, -5, 0, u"Concluso "},
                      MarkerCase{"materialLateTenDaysQuick3", 3, 5, -10, 3, 8, 9, -9, -3, u"Concluso"},
                      MarkerCase{"materialAtLeastOneDay", 3, 5, -1, 3, 8, 9, 0, 0, u"Concluso"}),
    [](const ::testing::TestParamInfo<MarkerCase>& i) { return std::string(i.param.name); });

// The click at (450, 300) gives the start day from x / 100, and Y = 300 - 16 = 284. A note of 3
// days ends at start + 2. An insert has no predecessor, so its link is -1.
TEST_F(ConfirmTest, InsertAppendsBelowTheClick) {
    OpenInsert(450, 300);
    const int32_t start = editor.edStartDay;
    Turn();
    Type("Caff\xe8 ok");
    // Gives the loop eight turns to take the typed characters before the values are set.
    for (int i = 0; i < 8; ++i) Turn();
    editor.edDays = 3;
    editor.edKind = store::kNote;
    editor.edPerson = 8;
    editor.edContact = u"055 1234";
    ConfirmClick();
    ExpectClosed();
    const store::ItemTables& it = *store::items;
    ASSERT_EQ(it.itemCount, 1);
    EXPECT_EQ(it.itStart[0], start);
    EXPECT_EQ(it.itEnd[0], start + 2);
    EXPECT_EQ(it.itY[0], 284);
    EXPECT_EQ(it.itKind[0], store::kNote);
    EXPECT_EQ(it.itLink[0], -1);
    EXPECT_EQ(it.itPerson[0], 8);
    EXPECT_EQ(it.itContact[0], u"055 1234");
    EXPECT_EQ(it.itLine1[0], u"Caff\u00e8 ok");
    // The kind field shows the note as 2 in the file.
    EXPECT_EQ(DataFile(), std::to_string(start) + "|" + std::to_string(start + 2) + "|284|2|-1|8|055 1234\r\n");
    EXPECT_EQ(TextFile(), "Caff\xe8 ok||||\r\n");  // one byte a character
    // The new bar is laid out at once.
    bool shown = false;
    // Scans the bars laid out after the confirmation for one that shows item 0.
    for (int s = 0; s < planner::bars.barCount; ++s) shown |= planner::bars.barItem[s] == 0;
    EXPECT_TRUE(shown);
}

// A right button pressed before the click is flushed, and only suono2.wav sounds. The next sync is
// put off to the click time plus the phone's sync interval, and the paste popup is closed.
TEST_F(ConfirmTest, ClosesPostponesSoundsAndFlushes) {
    OpenInsert();
    editor.personRowShown = 1;
    Turn();
    PastHold();
    b.soundsPlayed.clear();
    const int64_t at = b.Millisecs();
    b.PressButton(platform::kMouseRight);
    ClickTurn(700, 425);
    ExpectClosed();
    EXPECT_EQ(b.soundsPlayed, (std::vector<std::string>{"suono2.wav"}));
    EXPECT_EQ(planner::app.syncDue, at + planner::phone.syncInterval);
    EXPECT_EQ(platform::MouseHits(platform::kMouseRight), 0);
    EXPECT_EQ(edText.pastePopup, 0);
    // After a confirmation the next dialog opens without the person row
    // (over the main view, redrawn as after the menu's click).
    planner::app.dirty = 1;
    Turn();
    ASSERT_NE(Px(210, 520), editor_test::PersonColour(0));
    OpenInsert();
    Turn();
    EXPECT_NE(Px(210, 520), editor_test::PersonColour(0));
}

// Where a linked item starts and how the view scrolls, for a predecessor ending endFromToday days
// from today.
struct LinkCase {
    const char* name;
    int endFromToday;  // E - T
    int startFromToday;
    int scrollAhead, scrollToGo;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class ConfirmLinkStart : public ConfirmTest, public ::testing::WithParamInterface<LinkCase> {};

// In the table, predecessors that are late or end within four days start the new item today. Those
// ending 5 to 7 days ahead start it on their end day and set scrollAhead to 5. Those ending 8 or 9
// days ahead start it today. A predecessor 15 or 11 days late sets scrollToGo to that count, while
// one 10 days late leaves it 0.
TEST_P(ConfirmLinkStart, FromThePredecessorsEnd) {
    const LinkCase& c = GetParam();
    AddItem(T() - 30, T() - 29, store::kNote, 0);  // item 0, so the predecessor is not item 0
    const int p = AddItem(T() - 30, T() + c.endFromToday, store::kActivity, 3);
    // The menu was opened at Y 300, and the new item gets 300 + 41 = 341, as ConfirmLinkHeight
    // states.
    OpenOnSlot(planner::kMenuLink, 3, 300);
    // What the dialog shows is what is stored.
    EXPECT_EQ(editor.edStartDay, T() + c.startFromToday);
    Turn();
    // This is the clock when the confirm is handled, 301 ms after this line. The new item counts
    // as just changed for 10 seconds from then.
    const int64_t at = b.Millisecs() + 301;
    ConfirmClick();
    ExpectClosed();
    const store::ItemTables& it = *store::items;
    ASSERT_EQ(it.itemCount, 3);
    EXPECT_EQ(it.itStart[2], T() + c.startFromToday);
    // A linked item is two days long, from its start to start + 1.
    EXPECT_EQ(it.itEnd[2], T() + c.startFromToday + 1);
    EXPECT_EQ(it.itLink[2], p);
    EXPECT_EQ(it.itY[2], 341);
    EXPECT_EQ(it.itKind[2], store::kActivity);
    EXPECT_EQ(planner::nav.scrollAhead, c.scrollAhead);
    EXPECT_EQ(planner::nav.scrollToGo, c.scrollToGo);
    EXPECT_EQ(planner::view.lastChangedUntil, at + 10000);
}

INSTANTIATE_TEST_SUITE_P(ConfirmTest, ConfirmLinkStart,
                         ::testing::Values(LinkCase{"lateFifteenDays", -15, 0, 0, 15},
                                           LinkCase{"lateElevenDays", -11, 0, 0, 11},
                                           LinkCase{"lateTenDays", -10, 0, 0, 0},
                                           LinkCase{"lateThreeDays", -3, 0, 0, 0},
                                           LinkCase{"endsToday", 0, 0, 0, 0},
                                           LinkCase{"endsInFour", 4, 0, 0, 0},
                                           LinkCase{"endsInFive", 5, 5, 5, 0},
                                           LinkCase{"endsInSix", 6, 6, 5, 0},
                                           LinkCase{"endsInSeven", 7, 7, 5, 0},
                                           LinkCase{"endsInEight", 8, 0, 0, 0},
                                           LinkCase{"endsInNine", 9, 0, 0, 0}),
                         [](const ::testing::TestParamInfo<LinkCase>& i) { return std::string(i.param.name); });

struct LinkYCase {
    int menuY;
    int y;
};

class ConfirmLinkHeight : public ConfirmTest, public ::testing::WithParamInterface<LinkYCase> {};

// The linked item goes 41 below the menu's Y unless that passes 670, in which case it goes to 620.
// So 629 gives 670, but 630 gives 620 instead of 671.
TEST_P(ConfirmLinkHeight, BelowTheClickOrLiftedFromTheBottom) {
    const int p = AddItem(T(), T() + 1, store::kActivity, 0);
    OpenOnSlot(planner::kMenuLink, 0, GetParam().menuY);
    Turn();
    ConfirmClick();
    EXPECT_EQ(store::items->itLink[1], p);  // item 0 is a predecessor too
    EXPECT_EQ(store::items->itY[1], GetParam().y);
}

INSTANTIATE_TEST_SUITE_P(ConfirmTest, ConfirmLinkHeight,
                         ::testing::Values(LinkYCase{300, 341}, LinkYCase{700, 620}, LinkYCase{629, 670},
                                           LinkYCase{630, 620}, LinkYCase{0, 41}),
                         [](const ::testing::TestParamInfo<LinkYCase>& i) {
                             return "clickAt" + std::to_string(i.param.menuY) + "_itemAt" + std::to_string(i.param.y);
                         });

struct InsertYCase {
    int menuY;
    int y;
};

class ConfirmInsertHeight : public ConfirmTest, public ::testing::WithParamInterface<InsertYCase> {};

// An inserted item goes 16 above the click with no clamp: 10 gives -6 and 719 gives 703. The
// click's x of 150 falls in day column 1, so the start is 1 + viewDay - daysBefore.
TEST_P(ConfirmInsertHeight, SixteenAboveTheClickUnclamped) {
    OpenInsert(150, GetParam().menuY);
    Turn();
    ConfirmClick();
    EXPECT_EQ(store::items->itY[0], GetParam().y);
    EXPECT_EQ(store::items->itStart[0], 1 + planner::app.viewDay - planner::app.daysBefore);
}

INSTANTIATE_TEST_SUITE_P(ConfirmTest, ConfirmInsertHeight,
                         ::testing::Values(InsertYCase{300, 284}, InsertYCase{10, -6}, InsertYCase{719, 703}),
                         [](const ::testing::TestParamInfo<InsertYCase>& i) {
                             const int y = i.param.y;
                             return "clickAt" + std::to_string(i.param.menuY) + "_itemAt" +
                                    (y < 0 ? "Minus" + std::to_string(-y) : std::to_string(y));
                         });

struct LineCase {
    const char* name;
    std::u16string row0;
    std::u16string line1;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class ConfirmStoredLines : public ConfirmTest, public ::testing::WithParamInterface<LineCase> {};

// Bars typed in the lines are stored as underscores, as "x|y" becomes "x_y". The contact keeps its
// bars and appears as "c|d" at the end of the data line. A row 0 that is exactly "Materiale " is
// stored as "Concluso", while "Materiale" without the blank, or with more text after it, is kept
// as typed.
TEST_P(ConfirmStoredLines, MaterialNoteAndBars) {
    const LineCase& c = GetParam();
    OpenInsert();
    SetRow(0, c.row0);
    SetRow(1, u"x|y");
    editor.edContact = u"c|d";
    Turn();
    ConfirmClick();
    const store::ItemTables& it = *store::items;
    EXPECT_EQ(it.itLine1[0], c.line1);
    EXPECT_EQ(it.itLine2[0], u"x_y");
    EXPECT_EQ(it.itContact[0], u"c|d");
    EXPECT_EQ(TextFile(), platform::ToUtf8(c.line1) + "|x_y|||\r\n");
    EXPECT_NE(DataFile().find("|c|d\r\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(ConfirmTest, ConfirmStoredLines,
                         ::testing::Values(LineCase{"materialeWithBlank", u"Materiale ", u"Concluso"},
                                           LineCase{"materialeWithoutBlank", u"Materiale", u"Materiale"},
                                           LineCase{"materialeAndMore", u"Materiale x", u"Materiale x"},
                                           LineCase{"barsReplaced", u"|a|", u"_a_"}),
                         [](const ::testing::TestParamInfo<LineCase>& i) { return std::string(i.param.name); });

// Concluding a late material opens with "Materiale " and the cursor after the blank, at column 10.
// Typing "ok" makes the row differ from the bare prefill, so "Materiale ok" is stored on the
// appended period, item 1.
TEST_F(ConfirmTest, ConcludingALateMaterialKeepsTypedRemark) {
    AddItem(T() - 9, T() - 4, store::kMaterial, 1, store::kDelayMaterial);
    OpenOnSlot(planner::kMenuConclude, 1);
    EXPECT_EQ(Row(0), u"Materiale ");
    EXPECT_EQ(edText.curCol, 10);
    Turn();
    Type("ok");
    Turn();
    Turn();
    ConfirmClick();
    EXPECT_EQ(store::items->itLine1[1], u"Materiale ok");
}

// The first insert writes "one". The edit then changes only the duration, so the data file differs
// and the text file is the same. Each file's .backup copy holds what it held before the edit.
TEST_F(ConfirmTest, EveryConfirmationRewritesBothFiles) {
    OpenInsert();
    SetRow(0, u"one");
    Turn();
    ConfirmClick();
    const std::string data1 = DataFile(), text1 = TextFile();
    EXPECT_EQ(text1, "one||||\r\n");
    // Then an edit of it: both files written again.
    planner::bars.barItem[0] = 0;
    planner::bars.barKind[0] = store::items->itKind[0];
    OpenOnSlot(planner::kMenuEdit, 0);
    Turn();
    editor.edDays = 4;
    ConfirmClick();
    EXPECT_NE(DataFile(), data1);
    EXPECT_EQ(TextFile(), text1);
    EXPECT_EQ(platform::FileType(DataDir() + "/data11.sch.backup"), platform::PathKind::File);
    EXPECT_EQ(ReadAll(DataDir() + "/data11.sch.backup"), data1);
    EXPECT_EQ(ReadAll(DataDir() + "/datat11.sch.backup"), text1);
}

// ---- a full sheet

class ConfirmFullSheet : public ConfirmTest {
protected:
    // Fills every one of the kMaxItems entries with a note 400 days back and sets the count to the
    // cap, so no item can be appended.
    void Fill() {
        store::ItemTables& it = *store::items;
        for (int i = 0; i < store::kMaxItems; ++i) {
            it.itStart[i] = T() - 400;
            it.itEnd[i] = T() - 399;
            it.itKind[i] = store::kNote;
        }
        it.itemCount = store::kMaxItems;
    }
    // The click on confirm: refused, the error text shown for two seconds.
    void ExpectRefused() {
        const platform::Canvas before = platform::Frame();  // the frame last shown
        std::vector<platform::Canvas> shown;
        // Keeps a copy of every canvas presented during the click.
        b.onPresent = [&](platform::headless::HeadlessBackend& hb, int) { shown.push_back(*hb.presenting); };
        b.delays.clear();
        b.soundsPlayed.clear();
        ConfirmClick();
        b.onPresent = nullptr;
        EXPECT_EQ(planner::app.dialogOpen, 1);
        EXPECT_EQ(store::items->itemCount, store::kMaxItems);
        // The first delay is the 2000 ms the error stays up. No confirm sound plays.
        EXPECT_EQ(b.delays.front(), 2000);
        EXPECT_TRUE(b.soundsPlayed.empty());
        // "ERRORE 008" in the error texts' look at (20, 20), over the frame
        // last shown, the dialog's text included.
        platform::Canvas ref = before;
        // The reference is the last shown frame with the error text drawn at (20, 20) in the
        // 11-point dual font.
        platform::DrawErrorText(ref, store::kErrSheetFull, 20, 20, planner::assets.fontDual11);
        ASSERT_FALSE(shown.empty());
        EXPECT_TRUE(timeline_test::SameFrame(ref, shown.front()));
        // The top-left 200 by 100 pixels must change, so the text is really drawn. No data file is
        // written.
        EXPECT_FALSE(timeline_test::SameRegion(before, shown.front(), 0, 0, 199, 99));
        EXPECT_EQ(platform::FileType(DataDir() + "/data11.sch"), platform::PathKind::None);
    }
};

// A refused insert leaves the dialog open with its row, contact, days and insert mode unchanged,
// and cancel at (700, 475) still closes it.
TEST_F(ConfirmFullSheet, InsertIsRefusedAndTheDialogKeepsItsContent) {
    Fill();
    OpenInsert();
    SetRow(0, u"keep me");
    editor.edContact = u"tel";
    editor.edDays = 4;
    Turn();
    ExpectRefused();
    EXPECT_EQ(Row(0), u"keep me");
    EXPECT_EQ(editor.edContact, u"tel");
    EXPECT_EQ(editor.edDays, 4);
    EXPECT_EQ(editor.newItemMode, 1);
    // The dialog still works: cancel closes it.
    ClickTurn(700, 475);
    EXPECT_EQ(planner::app.dialogOpen, 0);
}

// A conclusion through a delay marker needs a free entry for its period. On a full sheet it is
// refused as a whole, so the late item is not concluded either. An edit adds no entry and still
// goes through: 9 days from T-400 end at T-400+8, and the data file is written.
TEST_F(ConfirmFullSheet, DelayPeriodIsRefusedEditStillWorks) {
    Fill();
    store::items->itKind[5] = store::kActivity;
    // Slot 1 shows item 5 as a delay marker, so the conclusion takes the branch that appends a
    // period.
    planner::bars.barItem[1] = 5;
    planner::bars.barKind[1] = store::kDelayActivity;
    OpenOnSlot(planner::kMenuConclude, 1);
    Turn();
    ExpectRefused();
    EXPECT_EQ(store::items->itKind[5], store::kActivity);  // not concluded either
    ClickTurn(700, 475);
    planner::bars.barKind[1] = store::kActivity;
    OpenOnSlot(planner::kMenuEdit, 1);
    Turn();
    editor.edDays = 9;
    ConfirmClick();
    EXPECT_EQ(planner::app.dialogOpen, 0);
    EXPECT_EQ(store::items->itEnd[5], T() - 400 + 8);
    EXPECT_EQ(platform::FileType(DataDir() + "/data11.sch"), platform::PathKind::File);
}

// With one entry free, an insert fills it and the count reaches the cap exactly.
TEST_F(ConfirmFullSheet, OneBelowTheCapTakesTheLastItem) {
    Fill();
    store::items->itemCount = store::kMaxItems - 1;
    OpenInsert();
    Turn();
    ConfirmClick();
    EXPECT_EQ(planner::app.dialogOpen, 0);
    EXPECT_EQ(store::items->itemCount, store::kMaxItems);
}

}  // namespace
