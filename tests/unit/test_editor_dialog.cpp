// The editor dialog on the real loop: its three looks at exact pixels, the
// light width and the kind stripe, the person row and icon, every widget's
// click bounds, the duration floors, the kind toggles, the hold-offs, the
// focus and typing, the popup, characters above U+FFFF typed and pasted,
// and cancel.
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "planner/editor_dialog.h"
#include "planner/editor_grid.h"
#include "planner/palette.h"
#include "planner/phone_code.h"
#include "store/numbers.h"

using editor_test::DialogTest;
using editor_test::Rgb;
using planner::editor;
using planner::edText;

namespace {

// The dialog's fixed colours as the probes expect them: the box, widget fill, the light and dark
// parts of the text area, quick buttons, white text and the grey labels.
constexpr uint32_t kBox = Rgb(50, 50, 50);
constexpr uint32_t kWidget = Rgb(70, 70, 70);
constexpr uint32_t kLight = Rgb(68, 68, 68);
constexpr uint32_t kDark = Rgb(60, 60, 60);
constexpr uint32_t kQuick = Rgb(190, 190, 190);
constexpr uint32_t kWhite = Rgb(255, 255, 255);
constexpr uint32_t kLabel = Rgb(170, 170, 170);

// Packs palette entry e into the same 0xRRGGBB form as Rgb, for checking the kind stripe.
uint32_t Pal(int e) {
    const planner::PaletteState& p = planner::palette;
    return Rgb(static_cast<int>(p.palR[e]), static_cast<int>(p.palG[e]), static_cast<int>(p.palB[e]));
}

// Sets store::days for the given day and builds the date as the dialog writes it: weekday, day of
// month, month name.
std::u16string Date(int32_t day) {
    store::SetDateNames(day);
    return store::days.weekdayName + u" " + store::IntToText(store::days.dayOfMonth) + u" " + store::days.monthName;
}

struct Probe {
    int x, y;
    uint32_t rgb;
};

// Checks each probe against the last presented frame and names the position of any mismatch.
void ExpectProbes(const std::vector<Probe>& probes) {
    for (const Probe& p : probes)
        EXPECT_EQ(platform::Frame().Pixel(p.x, p.y), p.rgb) << "at (" << p.x << ", " << p.y << ")";
}

// What every look shares: box, buttons, stripe at the left of the text area.
std::vector<Probe> Common() {
    // Box corners at (200, 100) and (799, 499). Confirm spans x 660 to 789 and y 400 to 449, and
    // cancel spans y 460 to 491. The stripe is at x 216 to 219 in palette entry 1 down to row 202,
    // 63 rows in all. The person icon spans 530 to 579 in the "no person" colour.
    return {{200, 100, kBox},
            {799, 499, kBox},
            {660, 400, editor_test::kConfirmColour},
            {789, 449, editor_test::kConfirmColour},
            {660, 460, editor_test::kCancelColour},
            {789, 491, editor_test::kCancelColour},
            {216, 140, Pal(1)},
            {219, 202, Pal(1)},
            {219, 203, kBox},
            {530, 400, editor_test::PersonColour(0)},
            {579, 449, editor_test::PersonColour(0)}};
}

// A new item opens at 2 days. The light part covers x 220 to 559 (340 pixels) in the grid's upper
// 63 rows and in the contact box. The start date comes from the click's x / 100 and is drawn at
// the top, with the end date (start + 1) beside the counter.
TEST_F(DialogTest, InsertLook) {
    OpenInsert(450, 300);
    Turn();
    ExpectProbes(Common());
    ExpectProbes({// kind boxes without ticks, counter box
                  {575, 115, kWidget}, {594, 134, kWidget}, {585, 125, kWidget}, {665, 115, kWidget},
                  {684, 134, kWidget}, {675, 125, kWidget}, {320, 405, kWidget}, {359, 444, kWidget},
                  // two days: light over the first 340 pixels of the upper 63 rows and the contact box
                  {300, 150, kLight}, {559, 202, kLight}, {560, 150, kDark}, {779, 202, kDark}, {300, 203, kDark},
                  {779, 249, kDark}, {779, 250, kBox}, {220, 340, kLight}, {559, 374, kLight}, {560, 374, kDark},
                  {779, 374, kDark}, {780, 374, kBox}, {220, 375, kBox},
                  // quick buttons, arrows
                  {376, 440, kQuick}, {405, 459, kQuick}, {411, 440, kQuick}, {446, 440, kQuick},
                  {475, 459, kQuick}, {406, 450, kBox}, {476, 450, kBox}, {320, 385, editor_test::kUpColour},
                  {359, 401, editor_test::kUpColour}, {320, 449, editor_test::kDownColour},
                  {359, 465, editor_test::kDownColour}});
    platform::Font* mono = planner::assets.fontMono20;
    platform::Font* dual = planner::assets.fontDual14;
    EXPECT_TRUE(TextAt(u"Descrizione:", 220, 114, mono, kLabel, kBox, 1.0f, 26));
    EXPECT_TRUE(TextAt(u"materiale", 690, 114, mono, kLabel, kBox));
    EXPECT_TRUE(TextAt(u"nota", 600, 114, mono, kLabel, kBox));
    EXPECT_TRUE(TextAt(u"telefono/e-mail:", 220, 315, mono, kLabel, kBox, 1.0f, 25));
    EXPECT_TRUE(TextAt(u"2", 328, 410, mono, kWhite, kWidget, 1.2f));
    const int32_t start = 450 / 100 + planner::app.viewDay - planner::app.daysBefore;
    EXPECT_TRUE(TextAt(u"numero giorni", 220, 407, dual, kLabel, kBox, 1.0f, 14));
    EXPECT_TRUE(TextAt(u"preventivati", 220, 421, dual, kLabel, kBox, 1.0f, 18, 5));
    EXPECT_TRUE(TextAt(Date(start + 1), 376, 416, dual, kLabel, kBox, 1.0f, 20));
    EXPECT_TRUE(TextAt(Date(start), 440, 100, dual, Rgb(150, 150, 150), kBox));
    // The person row is closed: what lies below the dialog is the main view's.
    EXPECT_NE(Px(210, 520), editor_test::PersonColour(0));
    EXPECT_NE(Px(201, 506), kWidget);
}

// Builds a reference by painting the quick buttons and their labels over the presented frame: 7,
// 15 and 30 for long days, 1, 2 and 3 for short days. The 100 by 24 block must match exactly. The
// inked count checks that the reference's labels really cover some pixels.
TEST_F(DialogTest, QuickLabelsFollowShortDays) {
    for (int s = 0; s <= 1; ++s) {
        OpenInsert();
        editor.shortDays = s;
        Turn();
        platform::Canvas ref = platform::Frame();
        ref.SetColour(50, 50, 50);
        ref.Rect(376, 436, 110, 4);
        ref.SetColour(190, 190, 190);
        for (int x : {376, 411, 446}) ref.Rect(x, 440, 30, 20);
        ref.SetColour(50, 50, 50);
        ref.SetFont(planner::assets.fontMono20);
        ref.Text(s ? u"1" : u"7", 387, 438);
        ref.Text(s ? u"2" : u"15", 415, 438);
        ref.Text(s ? u"3" : u"30", 450, 438);
        int diffs = 0, inked = 0;
        for (int y = 436; y < 460; ++y)
            for (int x = 376; x < 476; ++x) {
                diffs += Px(x, y) != ref.Pixel(x, y);
                inked += ref.Pixel(x, y) != kBox && ref.Pixel(x, y) != kQuick;
            }
        EXPECT_EQ(diffs, 0) << "shortDays " << s;
        EXPECT_GT(inked, 0);
        // Closes the dialog so that the second pass opens a fresh one.
        planner::CancelEditor();
    }
}

// Concluding through an activity's own bar sets noDaysField and shortDays. It hides the kind
// boxes, counter, arrows, quick buttons and start date. With zero days the light covers the full
// width down to row 202.
TEST_F(DialogTest, ConcludeActivityLookHidesKindAndDuration) {
    const int p = AddItem(planner::app.viewDay, planner::app.viewDay + 2, store::kActivity, 4);
    store::items->itLine1[p] = u"job";
    OpenOnSlot(planner::kMenuConclude, 4);
    Turn();
    EXPECT_EQ(editor.noDaysField, 1);
    EXPECT_EQ(editor.shortDays, 1);
    ExpectProbes(Common());
    // No kind boxes, counter, quick buttons, arrows; everything around is the box.
    EXPECT_EQ(CountNot(560, 105, 799, 139, kBox), 0);
    EXPECT_EQ(CountNot(220, 290, 655, 339, kBox), 0);
    EXPECT_EQ(CountNot(220, 380, 525, 499, kBox), 0);
    EXPECT_EQ(CountNot(430, 100, 655, 113, kBox), 0);  // no start date
    // Zero days: the whole text area's upper rows are light.
    ExpectProbes({{779, 202, kLight}, {779, 203, kDark}, {779, 374, kLight}});
    EXPECT_TRUE(TextAt(u"Descrizione:", 220, 114, planner::assets.fontMono20, kLabel, kBox, 1.0f, 26));
    // Clicks where the kind boxes would be change nothing.
    const uint8_t kind = editor.edKind;
    // Clicks where the kind boxes would be are handled past the hold-off and still change nothing
    // or sound anything.
    PastHold();
    b.soundsPlayed.clear();
    ClickTurn(580, 120);
    ClickTurn(670, 120);
    EXPECT_EQ(editor.edKind, kind);
    EXPECT_EQ(Sounds("suono1.wav"), 0);
}

// Concluding through a delay marker shows the counter at 0, the short quick values and the delay
// labels, and prefills "Concluso ". Because hoverSlot points at the marker's slot, the stripe
// takes palette entry 4 and 43 rows, from 140 to 182.
TEST_F(DialogTest, ConcludeMarkerLookShowsShortDurationAndDelayLabels) {
    const int p = AddItem(planner::app.viewDay - 9, planner::app.viewDay - 5, store::kActivity, 6, store::kDelayActivity);
    (void)p;
    planner::view.hoverSlot = 6;
    OpenOnSlot(planner::kMenuConclude, 6);
    Turn();
    EXPECT_EQ(editor.noDaysField, 0);
    EXPECT_EQ(editor.shortDays, 1);
    // Kind boxes hidden, counter and quick buttons shown; the stripe is the
    // marker's colour, 43 rows high.
    ExpectProbes({{585, 125, kBox}, {675, 125, kBox}, {320, 405, kWidget}, {376, 440, kQuick},
                  {216, 140, Pal(4)}, {219, 182, Pal(4)}, {219, 183, kBox}, {779, 182, kLight},
                  {779, 183, kDark}});
    platform::Font* dual = planner::assets.fontDual14;
    EXPECT_TRUE(TextAt(u"ritardo", 220, 407, dual, kLabel, kBox, 1.0f, 14));
    EXPECT_TRUE(TextAt(u"segnalazione", 220, 421, dual, kLabel, kBox, 1.0f, 18, 5));
    EXPECT_TRUE(TextAt(u"0", 328, 410, planner::assets.fontMono20, kWhite, kWidget, 1.2f));
    EXPECT_EQ(CountNot(430, 100, 655, 113, kBox), 0);  // no start date
    EXPECT_EQ(CountNot(376, 414, 525, 435, kBox), 0);  // no end date
    EXPECT_TRUE(TextAt(u"Concluso ", 224, 140, planner::assets.fontMono20, kWhite, kLight, 1.0f, 22));
}

// edStartDay is overwritten after opening, yet both dates and the counter of 3 (s to s+2) still
// come from the item.
TEST_F(DialogTest, EditShowsTheItemsOwnDays) {
    const int32_t s = planner::app.viewDay + 10;
    const int p = AddItem(s, s + 2, store::kNote, 3);
    store::items->itLine1[p] = u"memo";
    OpenOnSlot(planner::kMenuEdit, 3);
    editor.edStartDay = s - 40;  // not what an edit shows
    Turn();
    platform::Font* dual = planner::assets.fontDual14;
    EXPECT_TRUE(TextAt(Date(s), 440, 100, dual, Rgb(150, 150, 150), kBox));
    EXPECT_TRUE(TextAt(Date(s + 2), 376, 416, dual, kLabel, kBox, 1.0f, 20));
    EXPECT_TRUE(TextAt(u"3", 328, 410, planner::assets.fontMono20, kWhite, kWidget, 1.2f));
    // A note: its tick, the stripe in the note's colour.
    ExpectProbes({{578, 118, kWhite}, {591, 131, kWhite}, {577, 117, kWidget}, {675, 125, kWidget},
                  {217, 150, Pal(2)}});
    EXPECT_TRUE(TextAt(u"memo", 224, 140, planner::assets.fontMono20, kWhite, kLight, 1.0f, 22));
}

class DialogKindTicks : public DialogTest, public ::testing::WithParamInterface<int> {};

// Each kind box is 20 by 20 at x 575 (note) or 665 (material), and y 115. Only the box of the
// chosen kind gets the white tick, and an activity ticks neither box.
TEST_P(DialogKindTicks, WhiteTickInTheChosenKindsBox) {
    const int kind = GetParam();
    OpenInsert();
    editor.edKind = static_cast<uint8_t>(kind);
    Turn();
    const uint32_t note = kind == store::kNote ? kWhite : kWidget;
    const uint32_t material = kind == store::kMaterial ? kWhite : kWidget;
    // Each tick 14 x 14 inside its 20 x 20 box, leaving a 3-pixel rim.
    ExpectProbes({{578, 118, note}, {591, 131, note}, {577, 117, kWidget}, {592, 132, kWidget},
                  {668, 118, material}, {681, 131, material}, {667, 117, kWidget}, {682, 132, kWidget}});
}

INSTANTIATE_TEST_SUITE_P(Dialog, DialogKindTicks,
                         ::testing::Values(store::kActivity, store::kNote, store::kMaterial),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::string(i.param == store::kActivity ? "activity"
                                                : i.param == store::kNote ? "note"
                                                                          : "material");
                         });

struct WidthCase {
    int days;
    int W;
};

class DialogLightWidth : public DialogTest, public ::testing::WithParamInterface<WidthCase> {};

// The light width covers 250 pixels for 1 day and 340 for 2. From 3 days up, and for 0 or negative
// values, it takes the full 560 pixels, x 220 to 779. The rows from 203 to 249 stay dark in every
// case.
TEST_P(DialogLightWidth, FollowsTheDuration) {
    OpenInsert();
    editor.edDays = GetParam().days;
    Turn();
    const int W = GetParam().W;
    ExpectProbes({{220 + W - 1, 141, kLight}, {220 + W - 1, 202, kLight}, {220 + W - 1, 374, kLight}});
    // Only a narrower light part has a dark pixel just to its right.
    if (W < 560) ExpectProbes({{220 + W, 141, kDark}, {220 + W, 374, kDark}});
    ExpectProbes({{779, 203, kDark}, {779, 249, kDark}});
}

INSTANTIATE_TEST_SUITE_P(Dialog, DialogLightWidth,
                         ::testing::Values(WidthCase{1, 250}, WidthCase{2, 340}, WidthCase{3, 560},
                                           WidthCase{30, 560}, WidthCase{0, 560}, WidthCase{-4, 560}),
                         [](const ::testing::TestParamInfo<WidthCase>& i) {
                             const int d = i.param.days;
                             return (d < 0 ? "daysMinus" + std::to_string(-d) : "days" + std::to_string(d)) +
                                    "_width" + std::to_string(i.param.W);
                         });

// hoverSlot and slotKind set which bar is hovered and its kind. linkFrom and edKind are the
// dialog's, and entry and H are the expected palette entry and stripe height.
struct StripeCase {
    const char* name;
    int hoverSlot, slotKind, linkFrom, edKind;
    int entry, H;
};

void PrintTo(const StripeCase& c, std::ostream* os) { *os << c.name; }

class DialogKindStripe : public DialogTest, public ::testing::WithParamInterface<StripeCase> {};

// Slot 0 gets kind 4, so the slot0IsNotLooked case shows that hovering slot 0 is ignored. Five
// days make the light full width, so the light at x 779 ends where the stripe does.
TEST_P(DialogKindStripe, ColourAndHeight) {
    const StripeCase& c = GetParam();
    OpenInsert();
    planner::bars.barKind[0] = 4;
    planner::bars.barKind[2] = c.slotKind;
    planner::view.hoverSlot = c.hoverSlot;
    editor.linkFrom = c.linkFrom;
    editor.edKind = static_cast<uint8_t>(c.edKind);
    editor.edDays = 5;
    Turn();
    ExpectProbes({{216, 140, Pal(c.entry)}, {219, 140 + c.H - 1, Pal(c.entry)}, {219, 140 + c.H, kBox},
                  {779, 140 + c.H - 1, kLight}, {779, 140 + c.H, kDark}});
}

// In the table, a hovered material or concluded activity gives its own palette entry at 63 rows,
// and a hovered marker gives entry 5 at 43 rows. A set linkFrom puts back entry 1 at 63 rows. A
// note with a hovered kind-4 bar gives entry 2 at 43 rows.
INSTANTIATE_TEST_SUITE_P(
    Dialog, DialogKindStripe,
    ::testing::Values(StripeCase{"nothingHovered", -1, 3, -1, 1, 1, 63},
                      StripeCase{"slot0IsNotLooked", 0, 3, -1, 1, 1, 63},
                      StripeCase{"hoveredMaterial", 2, 3, -1, 1, 3, 63},
                      StripeCase{"hoveredDoneActivity", 2, 6, -1, 1, 6, 63},
                      StripeCase{"hoveredMarker", 2, 5, -1, 1, 5, 43},
                      StripeCase{"linkResets", 2, 5, 3, 1, 1, 63},
                      StripeCase{"noteKindColoursOnly", 2, 4, -1, 2, 2, 43},
                      StripeCase{"materialKind", -1, 0, -1, 3, 3, 63}),
    [](const ::testing::TestParamInfo<StripeCase>& i) { return std::string(i.param.name); });

// A turn brings an imported code down by 50, so 57 becomes 7. The row spans y 505 to 564 over the
// whole box width. Each icon starts at its xs column and is 50 pixels wide, except icon 9, which
// is 44.
TEST_F(DialogTest, PersonRowAndIcon) {
    OpenInsert();
    editor.personRowShown = 1;
    editor.edPerson = 57;  // an item from the phone
    Turn();
    EXPECT_EQ(editor.edPerson, 7);
    ExpectProbes({{200, 505, kWidget}, {799, 564, kWidget}, {204, 510, kWidget}, {530, 400, editor_test::PersonColour(7)},
                  {579, 449, editor_test::PersonColour(7)}});
    const int xs[11] = {205, 261, 317, 373, 429, 485, 541, 597, 653, 706, 750};
    for (int k = 0; k <= 10; ++k) {
        EXPECT_EQ(Px(xs[k], 510), editor_test::PersonColour(k)) << "icon " << k;
        EXPECT_EQ(Px(xs[k] + (k == 9 ? 43 : 49), 559), editor_test::PersonColour(k)) << "icon " << k;
    }
    // A code without an icon shows "no person" and is kept.
    editor.edPerson = 12;
    Turn();
    EXPECT_EQ(Px(530, 400), editor_test::PersonColour(0));
    EXPECT_EQ(editor.edPerson, 12);
    // 62 comes down to 12, which has no icon.
    editor.edPerson = 62;
    Turn();
    EXPECT_EQ(editor.edPerson, 12);
}

// ---- the widgets' click bounds

struct ClickCase {
    const char* name;
    int x, y;
    int days, kind, personRow, open, focus, clicks;
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class DialogWidgetBounds : public DialogTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(DialogWidgetBounds, HitOrMiss) {
    const ClickCase& c = GetParam();
    OpenInsert();
    editor.edDays = 5;
    Turn();
    PastHold();
    b.soundsPlayed.clear();
    ClickTurn(c.x, c.y);
    EXPECT_EQ(editor.edDays, c.days);
    EXPECT_EQ(editor.edKind, c.kind);
    EXPECT_EQ(editor.personRowShown, c.personRow);
    EXPECT_EQ(planner::app.dialogOpen, c.open);
    // A closed dialog holds a new item only when the click was confirm's, whose area ends at y
    // 449. Cancel starts at y 461.
    EXPECT_EQ(store::items->itemCount, c.open ? 0 : (c.x <= 784 && c.y <= 449 ? 1 : 0));
    if (c.open) {
        EXPECT_EQ(edText.focus, c.focus);
    }
    EXPECT_EQ(Sounds("suono1.wav"), c.clicks);
}

// The hit boxes start one pixel inside their drawn edges. Up covers x 321 to 359 and y 386 to 404,
// and down covers y 450 to 468. The quick buttons cover y 441 to 459, and each sounds once. The
// person icon reaches x 593 and y 463, past its drawn edge. The grid covers x 221 to 787 and y 141
// to 289 and gives focus 1. The contact box covers x 221 to 779 and y 341 to 379 and gives focus
// 2.
INSTANTIATE_TEST_SUITE_P(
    Dialog, DialogWidgetBounds,
    ::testing::Values(
        ClickCase{"upTopLeft", 321, 386, 6, 1, 0, 1, 0, 1}, ClickCase{"upBottomRight", 359, 404, 6, 1, 0, 1, 0, 1},
        ClickCase{"upLeftOf", 320, 390, 5, 1, 0, 1, 0, 0}, ClickCase{"upRightOf", 360, 390, 5, 1, 0, 1, 0, 0},
        ClickCase{"upAbove", 330, 385, 5, 1, 0, 1, 0, 0}, ClickCase{"upBelow", 330, 405, 5, 1, 0, 1, 0, 0},
        ClickCase{"quick1TopLeft", 377, 441, 7, 1, 0, 1, 0, 1}, ClickCase{"quick1BottomRight", 405, 459, 7, 1, 0, 1, 0, 1},
        ClickCase{"quick1Left", 376, 450, 5, 1, 0, 1, 0, 0}, ClickCase{"quick1Above", 390, 440, 5, 1, 0, 1, 0, 0},
        ClickCase{"quick2", 412, 441, 15, 1, 0, 1, 0, 1}, ClickCase{"quick2Right", 440, 459, 15, 1, 0, 1, 0, 1},
        ClickCase{"betweenQuick", 406, 450, 5, 1, 0, 1, 0, 0}, ClickCase{"quick3", 447, 441, 30, 1, 0, 1, 0, 1},
        ClickCase{"quick3Right", 475, 459, 30, 1, 0, 1, 0, 1}, ClickCase{"quick3Out", 476, 459, 5, 1, 0, 1, 0, 0},
        ClickCase{"quickBelow", 450, 460, 5, 1, 0, 1, 0, 0},
        ClickCase{"downTopLeft", 321, 450, 4, 1, 0, 1, 0, 1}, ClickCase{"downBottomRight", 359, 468, 4, 1, 0, 1, 0, 1},
        ClickCase{"downAbove", 330, 449, 5, 1, 0, 1, 0, 0}, ClickCase{"downBelow", 330, 469, 5, 1, 0, 1, 0, 0},
        ClickCase{"cancelTopLeft", 661, 461, 5, 1, 0, 0, 0, 0}, ClickCase{"cancelBottomRight", 784, 491, 5, 1, 0, 0, 0, 0},
        ClickCase{"cancelLeft", 660, 470, 5, 1, 0, 1, 0, 0}, ClickCase{"cancelRight", 785, 470, 5, 1, 0, 1, 0, 0},
        ClickCase{"cancelBelow", 700, 492, 5, 1, 0, 1, 0, 0}, ClickCase{"gapAboveCancel", 700, 460, 5, 1, 0, 1, 0, 0},
        ClickCase{"confirmTopLeft", 661, 401, 5, 1, 0, 0, 0, 0}, ClickCase{"confirmBottomRight", 784, 449, 5, 1, 0, 0, 0, 0},
        ClickCase{"confirmAbove", 700, 400, 5, 1, 0, 1, 0, 0}, ClickCase{"confirmBelow", 700, 450, 5, 1, 0, 1, 0, 0},
        ClickCase{"materialTopLeft", 666, 116, 5, 3, 0, 1, 0, 1}, ClickCase{"materialBottomRight", 684, 134, 5, 3, 0, 1, 0, 1},
        ClickCase{"materialLeft", 665, 120, 5, 1, 0, 1, 0, 0}, ClickCase{"materialRight", 685, 120, 5, 1, 0, 1, 0, 0},
        ClickCase{"materialAbove", 670, 115, 5, 1, 0, 1, 0, 0}, ClickCase{"materialBelow", 670, 135, 5, 1, 0, 1, 0, 0},
        ClickCase{"noteTopLeft", 576, 116, 5, 2, 0, 1, 0, 1}, ClickCase{"noteBottomRight", 594, 134, 5, 2, 0, 1, 0, 1},
        ClickCase{"noteLeft", 575, 120, 5, 1, 0, 1, 0, 0}, ClickCase{"noteRight", 595, 120, 5, 1, 0, 1, 0, 0},
        ClickCase{"personTopLeft", 531, 401, 5, 1, 1, 1, 0, 1}, ClickCase{"personBottomRight", 593, 463, 5, 1, 1, 1, 0, 1},
        ClickCase{"personLeft", 530, 430, 5, 1, 0, 1, 0, 0}, ClickCase{"personBelow", 560, 464, 5, 1, 0, 1, 0, 0},
        ClickCase{"gridTopLeft", 221, 141, 5, 1, 0, 1, 1, 0}, ClickCase{"gridBottomRight", 787, 289, 5, 1, 0, 1, 1, 0},
        ClickCase{"gridLeft", 220, 200, 5, 1, 0, 1, 0, 0}, ClickCase{"gridBelow", 500, 290, 5, 1, 0, 1, 0, 0},
        ClickCase{"contactTopLeft", 221, 341, 5, 1, 0, 1, 2, 0}, ClickCase{"contactBottomRight", 779, 379, 5, 1, 0, 1, 2, 0},
        ClickCase{"contactRight", 780, 360, 5, 1, 0, 1, 0, 0}, ClickCase{"contactAbove", 500, 340, 5, 1, 0, 1, 0, 0}),
    [](const ::testing::TestParamInfo<ClickCase>& i) { return std::string(i.param.name); });

struct FloorCase {
    int shortDays, kind, before, after;
};

class DialogDownFloors : public DialogTest, public ::testing::WithParamInterface<FloorCase> {};

// The down arrow at (340, 460) stops at each kind's floor. With long days, activity and material
// stop at 2 and a note at 1. With short days every kind stops at 0. A value below the floor, such
// as -5, jumps up to it.
TEST_P(DialogDownFloors, StopAtTheKindsFloor) {
    const FloorCase& c = GetParam();
    OpenInsert();
    editor.shortDays = c.shortDays;
    editor.edKind = static_cast<uint8_t>(c.kind);
    editor.edDays = c.before;
    Turn();
    PastHold();
    ClickTurn(340, 460);
    EXPECT_EQ(editor.edDays, c.after);
}

INSTANTIATE_TEST_SUITE_P(Dialog, DialogDownFloors,
                         ::testing::Values(FloorCase{0, 1, 5, 4}, FloorCase{0, 1, 3, 2}, FloorCase{0, 1, 2, 2},
                                           FloorCase{0, 3, 2, 2}, FloorCase{0, 1, -5, 2}, FloorCase{0, 2, 2, 1},
                                           FloorCase{0, 2, 1, 1}, FloorCase{0, 2, -3, 1}, FloorCase{1, 1, 2, 1},
                                           FloorCase{1, 1, 1, 0}, FloorCase{1, 3, 0, 0}, FloorCase{1, 2, -2, 0}),
                         [](const ::testing::TestParamInfo<FloorCase>& i) {
                             const FloorCase& c = i.param;
                             const std::string kind = c.kind == store::kActivity ? "activity"
                                                      : c.kind == store::kNote   ? "note"
                                                                                 : "material";
                             const std::string from =
                                 c.before < 0 ? "Minus" + std::to_string(-c.before) : std::to_string(c.before);
                             return std::string(c.shortDays ? "short_" : "long_") + kind + "_from" + from + "to" +
                                    std::to_string(c.after);
                         });

// Up has no upper limit, so 2000 becomes 2001. With short days the three quick buttons set 1, 2
// and 3.
TEST_F(DialogTest, UpHasNoCeilingAndShortQuickValues) {
    OpenInsert();
    editor.edDays = 2000;
    Turn();
    PastHold();
    ClickTurn(340, 395);
    EXPECT_EQ(editor.edDays, 2001);
    editor.shortDays = 1;
    ClickTurn(390, 450);
    EXPECT_EQ(editor.edDays, 1);
    ClickTurn(425, 450);
    EXPECT_EQ(editor.edDays, 2);
    ClickTurn(460, 450);
    EXPECT_EQ(editor.edDays, 3);
}

struct PersonCase {
    int x, y;
    int person;  // -1: unchanged
};

class DialogPersonRow : public DialogTest, public ::testing::WithParamInterface<PersonCase> {};

// Columns 206 to 261 pick person 0, and each following 56-pixel column picks the next person up to
// 8, which ends at 706. Columns 707 to 750 pick 9, and anything from 751 picks 10. The band is y
// 511 to 569. A click in it sounds even where, as at x 205, it picks no person. The row stays
// open.
TEST_P(DialogPersonRow, ChooseByColumn) {
    const PersonCase& c = GetParam();
    OpenInsert();
    editor.edPerson = 4;
    editor.personRowShown = 1;
    Turn();
    PastHold();
    b.soundsPlayed.clear();
    ClickTurn(c.x, c.y);
    EXPECT_EQ(editor.edPerson, c.person < 0 ? 4 : c.person);
    EXPECT_EQ(editor.personRowShown, 1);
    const bool inBand = c.y >= 511 && c.y <= 569;
    EXPECT_EQ(Sounds("suono1.wav"), inBand ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Dialog, DialogPersonRow,
    ::testing::Values(PersonCase{205, 530, -1}, PersonCase{206, 530, 0}, PersonCase{261, 530, 0},
                      PersonCase{262, 530, 1}, PersonCase{317, 530, 1}, PersonCase{318, 530, 2},
                      PersonCase{429, 530, 3}, PersonCase{430, 530, 4}, PersonCase{541, 530, 5},
                      PersonCase{542, 530, 6}, PersonCase{653, 530, 7}, PersonCase{654, 530, 8},
                      PersonCase{706, 530, 8}, PersonCase{707, 530, 9}, PersonCase{750, 530, 9},
                      PersonCase{751, 530, 10}, PersonCase{1150, 530, 10}, PersonCase{300, 511, 1},
                      PersonCase{300, 569, 1}, PersonCase{300, 510, -1}, PersonCase{300, 570, -1}),
    [](const ::testing::TestParamInfo<PersonCase>& i) {
        const PersonCase& c = i.param;
        return "at" + std::to_string(c.x) + "x" + std::to_string(c.y) + "_" +
               (c.person < 0 ? std::string("unchanged") : "person" + std::to_string(c.person));
    });

// While the row is hidden, a click where it would be picks nothing. The icon opens the row, and a
// second click on it does not close it.
TEST_F(DialogTest, PersonRowStaysClosedWithoutTheIcon) {
    OpenInsert();
    Turn();
    PastHold();
    ClickTurn(300, 530);
    EXPECT_EQ(editor.edPerson, 0);
    ClickTurn(560, 430);
    EXPECT_EQ(editor.personRowShown, 1);
    ClickTurn(560, 430);  // a second click does not close it
    EXPECT_EQ(editor.personRowShown, 1);
}

struct ToggleCase {
    const char* name;
    int box;  // 2 nota, 3 materiale
    int kind, days, wantKind, wantDays;
};

void PrintTo(const ToggleCase& c, std::ostream* os) { *os << c.name; }

class DialogKindToggles : public DialogTest, public ::testing::WithParamInterface<ToggleCase> {};

// Clicking a ticked box goes back to activity: from note, days under 2 are raised to 2, while from
// material they are kept. Turning material on raises 1 to 2 but keeps 0 and 5. Turning note on
// keeps the days, even when coming straight from material.
TEST_P(DialogKindToggles, KindAndDuration) {
    const ToggleCase& c = GetParam();
    OpenInsert();
    editor.edKind = static_cast<uint8_t>(c.kind);
    editor.edDays = c.days;
    Turn();
    PastHold();
    ClickTurn(c.box == 2 ? 585 : 675, 125);
    EXPECT_EQ(editor.edKind, c.wantKind);
    EXPECT_EQ(editor.edDays, c.wantDays);
}

INSTANTIATE_TEST_SUITE_P(
    Dialog, DialogKindToggles,
    ::testing::Values(ToggleCase{"noteOffOneDayBecomesTwoDayActivity", 2, 2, 1, 1, 2},
                      ToggleCase{"noteOffKeepsLongerDuration", 2, 2, 5, 1, 5},
                      ToggleCase{"noteOffRaisesZero", 2, 2, 0, 1, 2},
                      ToggleCase{"noteOnKeepsDuration", 2, 1, 1, 2, 1},
                      ToggleCase{"materialToNoteDirectly", 2, 3, 4, 2, 4},
                      ToggleCase{"materialOff", 3, 3, 1, 1, 1},
                      ToggleCase{"materialOnOneDayBecomesTwo", 3, 1, 1, 3, 2},
                      ToggleCase{"materialOnKeepsZero", 3, 1, 0, 3, 0},
                      ToggleCase{"noteToMaterial", 3, 2, 1, 3, 2},
                      ToggleCase{"materialOnKeepsFive", 3, 1, 5, 3, 5}),
    [](const ::testing::TestParamInfo<ToggleCase>& i) { return std::string(i.param.name); });

// ---- hold-offs, focus and typing

TEST_F(DialogTest, ClicksWithinTheHoldOffOnlyClosePopup) {
    b.SetClock(100000);
    OpenInsert();
    // Clears row 0 before the right click, which opens the paste popup.
    edText.edLine1 = u"";
    Turn();
    ClickTurn(300, 200, platform::kMouseRight);  // the popup opens at 100030
    EXPECT_EQ(edText.pastePopup, 1);
    b.Advance(200);  // the click comes at 100260
    ClickTurn(340, 395);  // the up arrow
    // Inside the hold-off, which here lasts up to 100300, the click only closes the popup: the
    // days stay at 2 and the grid keeps the focus. The assertion makes sure that click really fell
    // inside it.
    EXPECT_EQ(editor.edDays, 2);
    EXPECT_EQ(edText.focus, 1);
    EXPECT_EQ(edText.pastePopup, 0);
    ASSERT_LE(b.Millisecs(), 100300);
    b.SetClock(100301);
    ClickTurn(340, 395);
    EXPECT_EQ(editor.edDays, 3);
    EXPECT_EQ(edText.focus, 0);
}

// The pasted CRLF text splits into rows 0 and 1 and leaves the cursor on row 2, and the left click
// that chose paste does not move it. Input is then held off for 200 ms from the paste.
TEST_F(DialogTest, PasteHoldsOffTheSameAndNextClicks) {
    OpenInsert();
    Turn();
    PastHold();
    edText.focus = 1;
    Cursor(0, 0);
    b.clipboard = u"one\r\ntwo";
    ClickTurn(300, 200, platform::kMouseRight);
    ASSERT_EQ(edText.pastePopup, 1);
    ClickTurn(350, 200);  // inside the text area too
    EXPECT_EQ(edText.edLine1, u"one");
    EXPECT_EQ(edText.edLine2, u"two");
    EXPECT_EQ(edText.curCol, 0);
    EXPECT_EQ(edText.curRow, 2);  // not moved by the click
    EXPECT_EQ(edText.focus, 1);
    // The paste was handled 30 ms before the clock now reads, which matches the 30 ms each click
    // turn adds, as in the popup opening at 100030.
    EXPECT_EQ(edText.inputHoldUntil, b.Millisecs() - 30 + 200);
    ClickTurn(340, 395);  // within 200 ms: nothing
    EXPECT_EQ(editor.edDays, 2);
    b.Advance(200);
    ClickTurn(340, 395);
    EXPECT_EQ(editor.edDays, 3);
}

// Typing only reaches the part that has the focus. 'c' typed after the arrow took the focus is
// dropped, and Enter in the contact box gives the focus up. Back on the grid, the first click only
// takes the focus, and the second places the cursor behind "ab".
TEST_F(DialogTest, TypingGoesWhereTheFocusIs) {
    OpenInsert();
    Type("ab");
    Turn();
    Turn();
    EXPECT_EQ(Row(0), u"ab");
    PastHold();
    ClickTurn(340, 395);  // an arrow takes the focus away from the grid
    EXPECT_EQ(edText.focus, 0);
    // The click moved the cursor first: row 4 clamped, climbed to the row after the text.
    EXPECT_EQ(edText.curCol, 0);
    EXPECT_EQ(edText.curRow, 1);
    b.TypeChar('c');
    Turn();
    EXPECT_EQ(Row(0), u"ab");
    ClickTurn(300, 360);  // the contact box
    EXPECT_EQ(edText.focus, 2);
    Type("xy");
    Turn();
    Turn();
    EXPECT_EQ(editor.edContact, u"xy");
    b.TypeChar('\r');
    Turn();
    EXPECT_EQ(edText.focus, 0);
    ClickTurn(240, 145);  // the grid takes the focus without moving the cursor
    EXPECT_EQ(edText.focus, 1);
    EXPECT_EQ(edText.curCol, 0);
    EXPECT_EQ(edText.curRow, 1);
    ClickTurn(240, 145);  // now the click places it, behind "ab"
    EXPECT_EQ(edText.curCol, 2);
    EXPECT_EQ(edText.curRow, 0);
    b.TypeChar('z');
    Turn();
    EXPECT_EQ(edText.edLine1, u"abz");
}

// ---- characters above U+FFFF, as the system hands them over in UTF-8

struct WideCase {
    const char* name;
    std::string utf8;      // what the system types or puts on the clipboard
    std::u16string kept;   // what the grid and the contact take of it
};

class DialogWideCharacters : public DialogTest, public ::testing::WithParamInterface<WideCase> {
protected:
    // Each 16-bit code of the text, queued as the window's text input queues it.
    void TypeUtf8(const std::string& s) {
        for (char16_t ch : platform::FromUtf8(s)) b.TypeChar(ch);
    }
    // Gives the loop twelve turns to take the queued codes before checking.
    void TurnsUntilTyped() {
        for (int i = 0; i < 12; ++i) Turn();
    }
};

// A character outside the 16-bit range arrives as a surrogate pair, and both the grid and the
// contact box drop the pair while keeping the characters around it.
TEST_P(DialogWideCharacters, AreDroppedWhenTyped) {
    const WideCase& c = GetParam();
    OpenInsert();
    TypeUtf8(c.utf8);
    TurnsUntilTyped();
    EXPECT_EQ(Row(0), c.kept);
    PastHold();
    ClickTurn(300, 360);  // the contact box
    ASSERT_EQ(edText.focus, 2);
    TypeUtf8(c.utf8);
    TurnsUntilTyped();
    EXPECT_EQ(editor.edContact, c.kept);
}

// A pasted text loses the same pairs on each of its CRLF-separated lines.
TEST_P(DialogWideCharacters, AreDroppedWhenPasted) {
    const WideCase& c = GetParam();
    OpenInsert();
    Turn();
    PastHold();
    b.clipboard = platform::FromUtf8(c.utf8 + "\r\n" + c.utf8);
    ClickTurn(300, 200, platform::kMouseRight);
    ASSERT_EQ(edText.pastePopup, 1);
    ClickTurn(350, 200);
    EXPECT_EQ(Row(0), c.kept);
    EXPECT_EQ(Row(1), c.kept);
}

INSTANTIATE_TEST_SUITE_P(
    Dialog, DialogWideCharacters,
    ::testing::Values(WideCase{"emojiBetweenLetters", "a\xF0\x9F\x98\x80" "b", u"ab"},
                      WideCase{"twoEmojiFirst", "\xF0\x9F\x98\x80\xF0\x9F\x8E\x89" "xy", u"xy"},
                      WideCase{"emojiLast", "caff\xC3\xA8\xF0\x9F\x8D\xB5", u"caff\u00e8"},
                      WideCase{"highestCharacter", "1\xF4\x8F\xBF\xBF" "2", u"12"}),
    [](const auto& info) { return std::string(info.param.name); });

// A high half followed by a letter loses only the half. A low half alone is dropped. A high half
// followed by a full pair drops all three codes, so only a, b and c remain.
TEST_F(DialogTest, HalfASurrogatePairTypedIsDroppedAndTheNextCharacterKept) {
    OpenInsert();
    for (int code : {0xD83D, int{'a'}, 0xDE00, int{'b'}, 0xD83D, 0xD83D, 0xDE00, int{'c'}}) b.TypeChar(code);
    for (int i = 0; i < 12; ++i) Turn();
    EXPECT_EQ(Row(0), u"abc");
}

// Rows are 20 pixels apart, so row 2 is drawn at y 180. Column 5 puts the cursor at x 274, 10
// pixels a column from x 224. Insert mode draws it 2 pixels wide and 16 high, and insertMode -1
// widens it to x 277. Without focus the lines turn grey and no cursor is drawn.
TEST_F(DialogTest, TextLinesCursorAndPopupDrawn) {
    OpenInsert();
    SetRow(0, u"first");
    SetRow(2, u"third");
    Cursor(5, 0);
    // Holds the blink phase for ten seconds, so the cursor is drawn in every turn of this test.
    edText.blink = -1;
    edText.blinkAt = b.Millisecs() + 10000;
    editor.edDays = 7;
    Turn();
    platform::Font* mono = planner::assets.fontMono20;
    EXPECT_TRUE(TextAt(u"first", 224, 140, mono, kWhite, kLight, 1.0f, 20));
    EXPECT_TRUE(TextAt(u"third", 224, 180, mono, kWhite, kLight, 1.0f, 20));
    // Insert mode: 2 pixels wide, 16 high.
    ExpectProbes({{274, 145, kWhite}, {275, 160, kWhite}, {276, 150, kLight}, {274, 161, kLight}});
    edText.insertMode = -1;
    Turn();
    ExpectProbes({{277, 160, kWhite}, {278, 150, kLight}});
    // Without the focus: grey lines, no cursor.
    edText.focus = 0;
    Turn();
    EXPECT_TRUE(TextAt(u"first", 224, 140, mono, Rgb(200, 200, 200), kLight, 1.0f, 20));
    EXPECT_EQ(Px(274, 150), kLight);
    // The popup over the lines.
    edText.focus = 1;
    ClickTurn(300, 150, platform::kMouseRight);
    // The popup shows paste at x 300 to 434, y 140 to 171, and copy just below, y 174 to 205.
    ExpectProbes({{300, 140, editor_test::kPasteColour}, {434, 171, editor_test::kPasteColour},
                  {300, 174, editor_test::kCopyColour}, {434, 205, editor_test::kCopyColour}});
}

// The contact caret is drawn when blink is +1, the phase in which the grid cursor is hidden. It is
// 4 pixels wide and 16 high, right after the contact text. 500 ms later blink is back to -1 and
// the caret is gone. Without focus the contact text turns grey.
TEST_F(DialogTest, ContactCaretBlinksOppositeTheGridCursor) {
    OpenInsert();
    editor.edContact = u"a@b";
    edText.focus = 2;
    edText.blink = -1;
    edText.blinkAt = 0;  // flips to +1 in the next turn
    Turn();
    EXPECT_EQ(edText.blink, 1);
    platform::Font* mono = planner::assets.fontMono20;
    platform::Canvas probe = platform::Frame();
    probe.SetFont(mono);
    const int cx = 224 + probe.TextWidth(u"a@b");
    ExpectProbes({{cx, 349, kWhite}, {cx + 3, 364, kWhite}, {cx + 4, 355, kLight}, {cx, 365, kLight}});
    EXPECT_TRUE(TextAt(u"a@b", 222, 345, mono, kWhite, kLight, 1.0f, 24));
    b.Advance(500);
    Turn();
    EXPECT_EQ(edText.blink, -1);
    EXPECT_EQ(Px(cx, 350), kLight);
    edText.focus = 0;
    Turn();
    EXPECT_TRUE(TextAt(u"a@b", 222, 345, mono, Rgb(220, 220, 220), kLight, 1.0f, 24));
}

// Copy joins the five grid lines and the contact with CRLF. So "hello" and four empty lines come
// before "c", and both popups close.
TEST_F(DialogTest, CopyEntryThroughTheLoop) {
    OpenInsert();
    SetRow(0, u"hello");
    editor.edContact = u"c";
    Turn();
    PastHold();
    ClickTurn(400, 220, platform::kMouseRight);
    EXPECT_EQ(edText.copyPopup, 1);
    ClickTurn(450, 260);
    EXPECT_EQ(b.clipboard, u"hello\r\n\r\n\r\n\r\n\r\nc");
    EXPECT_EQ(edText.copyPopup, 0);
    EXPECT_EQ(edText.pastePopup, 0);
}

// ---- cancel

TEST_F(DialogTest, CancelKeepsTheDialogsValuesAndTheTables) {
    OpenInsert();
    editor.personRowShown = 1;
    editor.edPerson = 3;
    editor.edContact = u"tel";
    SetRow(0, u"draft");
    Turn();
    PastHold();
    b.soundsPlayed.clear();
    const int64_t clickAt = b.Millisecs();
    b.PressButton(platform::kMouseRight);  // pending: forgotten by the flush
    ClickTurn(700, 475);
    ExpectDialogClosed();
    EXPECT_EQ(editor.personRowShown, 1);
    EXPECT_EQ(editor.edPerson, 3);
    EXPECT_EQ(editor.edContact, u"tel");
    EXPECT_EQ(editor.linkFrom, -1);
    EXPECT_EQ(Row(0), u"draft");
    EXPECT_EQ(store::items->itemCount, 0);
    EXPECT_EQ(b.soundsPlayed, (std::vector<std::string>{"suono3.wav"}));
    EXPECT_EQ(planner::app.syncDue, clickAt + planner::phone.syncInterval);
    EXPECT_EQ(platform::MouseHits(platform::kMouseRight), 0);
    // The next dialog opens with the person row shown (over the main view,
    // redrawn as after the menu's click).
    planner::app.dirty = 1;
    Turn();
    ASSERT_NE(Px(210, 520), editor_test::PersonColour(0));
    OpenInsert();
    Turn();
    EXPECT_EQ(Px(210, 520), editor_test::PersonColour(0));
}

// Cancelling a conclusion reached through a material's delay marker closes the dialog and leaves
// the item a material.
TEST_F(DialogTest, CancelOfConclusionResetsShortDays) {
    AddItem(planner::app.viewDay - 9, planner::app.viewDay - 5, store::kMaterial, 2, store::kDelayMaterial);
    OpenOnSlot(planner::kMenuConclude, 2);
    Turn();
    PastHold();
    ClickTurn(700, 475);
    ExpectDialogClosed();
    EXPECT_EQ(store::items->itKind[0], store::kMaterial);
}

// After cancel, the click turn and one more turn present twice between them. The dirty flag is
// cleared, so the main view drew again.
TEST_F(DialogTest, MainViewRunsAgainAfterTheDialogCloses) {
    OpenInsert();
    Turn();
    const int presentsBefore = b.presents;
    PastHold();
    ClickTurn(700, 475);
    planner::app.dirty = 1;
    Turn();
    EXPECT_EQ(b.presents, presentsBefore + 2);
    EXPECT_EQ(planner::app.dirty, 0);  // the main view drew
}

}  // namespace
