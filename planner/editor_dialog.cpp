// The editor dialog: its drawing, its widgets and cancel.
#include "planner/editor_dialog.h"

#include "planner/state.h"
#include "planner/editor_confirm.h"
#include "planner/editor_grid.h"
#include "planner/editor_state.h"
#include "planner/layout.h"
#include "planner/menu.h"
#include "planner/palette.h"
#include "planner/phone_code.h"
#include "planner/view.h"
#include "platform/platform.h"
#include "store/days.h"
#include "store/items.h"
#include "store/numbers.h"
#include "store/texts.h"

namespace planner {

namespace {

// Both ends count: In(5, 5, 9) and In(9, 5, 9) are true.
bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

bool Concluding() { return editor.concludeMode == 1; }
bool DaysShown() { return editor.noDaysField == 0; }

void Click() { platform::PlaySound(assets.sndClick); }

// SetDateNames fills the shared store::days names for the day before they are read, and each call
// overwrites what the previous call left.
std::u16string DateText(int32_t day) {
    store::SetDateNames(day);
    return store::days.weekdayName + u" " + store::IntToText(store::days.dayOfMonth) + u" " + store::days.monthName;
}

// Left edges of the eleven person icons; icon 10 overlaps icon 9.
constexpr int kPersonX[11] = {205, 261, 317, 373, 429, 485, 541, 597, 653, 706, 750};

// The icon a click in the person row chooses, -1 left of the first.
int PersonAt(int x) {
    // Each icon's click range ends where the next icon starts: x 206..261 chooses icon 0, x 700
    // chooses icon 9 (653 < 700 <= 706), and anything past 750 chooses icon 10.
    if (x <= 205) return -1;
    constexpr int kLast[10] = {261, 317, 373, 429, 485, 541, 597, 653, 706, 750};
    for (int i = 0; i < 10; ++i)
        if (x <= kLast[i]) return i;
    return 10;
}

const platform::Image* PersonIcon(int person) {
    // A person code without an icon of its own shows "no person".
    return assets.imgPerson[person >= 0 && person <= 10 ? person : 0].get();
}

}  // namespace

void EditorModeFlags() {
    // Recomputed every turn, so the widgets stay hidden only while conclude mode and the selected
    // slot's kind both hold; shortDays, once set here, stays set until CancelEditor clears it.
    editor.noDaysField = 0;
    const int k = bars.barKind[menu.selSlot];
    if (editor.concludeMode == 1 && (k == store::kActivity || k == store::kMaterial)) {
        editor.noDaysField = 1;
        editor.shortDays = 1;
    }
}

void DrawEditorDialog() {
    platform::Canvas& cv = platform::Frame();

    cv.SetColour(50, 50, 50);
    cv.Rect(200, 100, 600, 400);

    cv.SetColour(255, 255, 255);
    cv.DrawImage(assets.imgBtnConfirm.get(), 660, 400);
    cv.DrawImage(assets.imgBtnCancel.get(), 660, 460);

    cv.SetColour(70, 70, 70);
    if (!Concluding()) {
        cv.Rect(575, 115, 20, 20);
        cv.Rect(665, 115, 20, 20);
    }
    if (DaysShown()) cv.Rect(320, 405, 40, 40);

    // The kind stripe: the hovered bar's colour, the kind chosen winning.
    int entry = 1, H = 63;
    // hoverSlot 0 counts as no hover. A delay marker under the mouse shortens the stripe and the
    // lighter area to 43 px, a link start restores the defaults, and a note or material kind then
    // overrides only the colour.
    if (view.hoverSlot > 0) {
        entry = bars.barKind[view.hoverSlot];
        H = store::IsDelayMarker(entry) ? 43 : 63;
    }
    if (editor.linkFrom > 0) {
        entry = 1;
        H = 63;
    }
    if (editor.edKind == store::kNote) entry = 2;
    if (editor.edKind == store::kMaterial) entry = 3;
    SetPaletteColour(entry);
    cv.Rect(216, 140, 4, H);

    // The lighter part of the text area and contact box shows the duration.
    const int W = editor.edDays == 1 ? 250 : editor.edDays == 2 ? 340 : 560;
    // W follows edDays: 1 day gives 250 px, 2 days give 340, and any other value, 0 included,
    // gives the full 560 px with no darker part.
    if (W < 560) {
        cv.SetColour(60, 60, 60);
        cv.Rect(220 + W, 140, 560 - W, H);
        cv.Rect(220 + W, 340, 560 - W, 35);
    }
    cv.SetColour(68, 68, 68);
    cv.Rect(220, 340, W, 35);
    cv.Rect(220, 140, W, H);
    cv.SetColour(60, 60, 60);
    // Below height H the 110-px text area is always darker; with H 43 that band is 67 px tall.
    cv.Rect(220, 140 + H, 560, 110 - H);

    if (DaysShown()) {
        cv.SetColour(190, 190, 190);
        cv.Rect(376, 440, 30, 20);
        cv.Rect(411, 440, 30, 20);
        cv.Rect(446, 440, 30, 20);
    }

    if (!Concluding()) {
        cv.SetColour(255, 255, 255);
        if (editor.edKind == store::kNote) cv.Rect(578, 118, 14, 14);
        if (editor.edKind == store::kMaterial) cv.Rect(668, 118, 14, 14);
    }

    cv.SetFont(assets.fontMono20);
    cv.SetColour(170, 170, 170);
    cv.Text(store::langText[21], 220, 114);
    if (!Concluding()) {
        cv.Text(store::langText[22], 690, 114);
        cv.Text(store::langText[23], 600, 114);
    }
    if (DaysShown()) {
        cv.Text(store::langText[24], 220, 315);
        cv.SetColour(255, 255, 255);
        cv.DrawImage(assets.imgUp.get(), 320, 385);
        cv.DrawImage(assets.imgDown.get(), 320, 449);
        cv.SetColour(50, 50, 50);
        const bool s = editor.shortDays != 0;
        // These labels match the values EditorClick assigns: 1, 2, 3 in short mode, otherwise 7,
        // 15, 30.
        cv.Text(s ? u"1" : u"7", 387, 438);
        cv.Text(s ? u"2" : u"15", 415, 438);
        cv.Text(s ? u"3" : u"30", 450, 438);
    }

    // The caret shows at the end of the text while blink is 1, the half-cycle in which
    // DrawEditorText hides the grid cursor.
    if (edText.focus == 2) {
        cv.SetColour(255, 255, 255);
        if (edText.blink == 1) cv.Rect(224 + cv.TextWidth(editor.edContact), 349, 4, 16);
    } else {
        cv.SetColour(220, 220, 220);
    }
    cv.Text(editor.edContact, 222, 345);

    if (editor.personRowShown == 1) {
        cv.SetColour(70, 70, 70);
        cv.Rect(200, 505, 600, 60);
        cv.SetColour(255, 255, 255);
        for (int i = 0; i <= 10; ++i) cv.DrawImage(assets.imgPerson[i].get(), kPersonX[i], 510);
    }

    // An item from the phone shows, and from now on holds, its plain icon.
    if (editor.edPerson > 49) editor.edPerson = static_cast<uint8_t>(editor.edPerson - 50);
    cv.SetColour(255, 255, 255);
    cv.DrawImage(PersonIcon(editor.edPerson), 530, 400);

    if (DaysShown()) {
        cv.SetColour(255, 255, 255);
        // The scale must return to 1.0 before any other text, or the labels below would be
        // enlarged too.
        cv.SetScale(1.2f, 1.2f);
        cv.Text(store::IntToText(editor.edDays), 328, 410);
        cv.SetScale(1.0f, 1.0f);
        cv.SetFont(assets.fontDual14);
        cv.SetColour(170, 170, 170);
        if (editor.shortDays != 0) {
            cv.Text(store::langText[27], 220, 407);
            cv.Text(store::langText[28], 220, 421);
        } else {
            // An edited item shows its own days.
            const int32_t S = editor.editExisting == 1 ? store::items->itStart[bars.barItem[menu.selSlot]]
                                                       : editor.edStartDay;
            // The end day is the start plus the duration minus one, clamped to int32: start 100
            // with edDays 7 shows day 106, and edDays 0 shows the day before the start.
            cv.Text(DateText(ClampDay(S + editor.edDays - 1)), 376, 416);
            cv.Text(store::langText[25], 220, 407);
            cv.Text(store::langText[26], 220, 421);
            cv.SetColour(150, 150, 150);
            cv.Text(DateText(S), 440, 100);
        }
    }
}

void ToggleNote() {
    Click();
    // Leaving note makes an activity of at least two days, so edDays 1 or less becomes 2; entering
    // note keeps the duration.
    if (editor.edKind == store::kNote) {
        editor.edKind = store::kActivity;
        if (editor.edDays <= 1) editor.edDays = 2;
    } else {
        editor.edKind = store::kNote;
    }
}

void ToggleMaterial() {
    Click();
    // Entering material lifts a one-day duration to 2, while 0 and larger values stay; leaving
    // material keeps the duration.
    if (editor.edKind == store::kMaterial) {
        editor.edKind = store::kActivity;
    } else {
        editor.edKind = store::kMaterial;
        if (editor.edDays == 1) editor.edDays = 2;
    }
}

void EditorClick() {
    const int x = app.frameMouseX, y = app.frameMouseY;

    // The popup check runs before the hold-off and closes both entries on any left click, so a
    // paste or copy click ends here.
    EditorPopupClick();
    // The hold-off keeps a double click or a paste's click from going further.
    if (!(platform::Millisecs() > edText.inputHoldUntil)) return;
    // This uses the focus from before the click, because focus is recomputed at the end; the click
    // that first focuses the grid does not move the cursor.
    if (edText.focus == 1) EditorPlaceCursor();

    if (DaysShown()) {
        const bool s = editor.shortDays == 1;
        // The up arrow has no upper bound; edDays is 64-bit, and the drawn end date is clamped.
        if (In(x, 321, 359) && In(y, 386, 404)) {
            Click();
            ++editor.edDays;
        }
        if (In(x, 377, 405) && In(y, 441, 459)) {
            Click();
            editor.edDays = s ? 1 : 7;
        }
        if (In(x, 412, 440) && In(y, 441, 459)) {
            Click();
            editor.edDays = s ? 2 : 15;
        }
        if (In(x, 447, 475) && In(y, 441, 459)) {
            Click();
            editor.edDays = s ? 3 : 30;
        }
        // The floor of the down arrow depends on the mode: short durations stop at 0, notes at 1,
        // and other kinds at 2.
        if (In(x, 321, 359) && In(y, 450, 468)) {
            Click();
            --editor.edDays;
            if (editor.shortDays != 0) {
                if (editor.edDays < 0) editor.edDays = 0;
            } else if (editor.edKind == store::kNote) {
                if (editor.edDays <= 0) editor.edDays = 1;
            } else if (editor.edDays <= 1) {
                editor.edDays = 2;
            }
        }
    }

    // The right column holds cancel (y 461..491), the material box and confirm (y 401..449); the
    // note box lies to the left of it.
    if (In(x, 661, 784)) {
        if (In(y, 461, 491))
            CancelEditor();
        else if (In(y, 116, 134) && In(x, 666, 684)) {
            if (!Concluding()) ToggleMaterial();
        } else if (In(y, 401, 449))
            ConfirmEditor();
    } else if (In(y, 116, 134) && In(x, 576, 594)) {
        if (!Concluding()) ToggleNote();
    }

    if (In(x, 531, 593) && In(y, 401, 463)) {
        editor.personRowShown = 1;
        Click();
    }
    if (editor.personRowShown == 1 && In(y, 511, 569)) {
        Click();
        const int p = PersonAt(x);
        if (p >= 0) editor.edPerson = static_cast<uint8_t>(p);
    }

    // Any click outside the two text areas, including a click on a button, takes the focus away.
    edText.focus = 0;
    if (In(x, 221, 787) && In(y, 141, 289)) edText.focus = 1;
    if (In(x, 221, 779) && In(y, 341, 379)) edText.focus = 2;
}

void CloseDialog() {
    app.dialogOpen = 0;
    editor.newItemMode = 0;
    editor.concludeMode = 0;
    editor.editExisting = 0;
}

void CancelEditor() {
    // shortDays is reset here because EditorModeFlags sets it but never clears it.
    CloseDialog();
    PostponePhoneImport();
    platform::PlaySound(assets.sndCancel);
    editor.shortDays = 0;
    platform::FlushMouse();
}

void EditorDialogFrame() {
    // EditorModeFlags must run before both the drawing and the click, since both read noDaysField.
    // The font reset follows because DrawEditorDialog can leave fontMono20 or fontDual14 current.
    EditorBlink();
    EditorModeFlags();
    DrawEditorDialog();
    platform::Frame().SetFont(assets.fontDual11);
    if (platform::MouseHits(platform::kMouseLeft) > 0) EditorClick();
    // lastChar is taken once per turn and read by whichever of the contact and grid handlers has
    // focus; the two never have focus at once.
    EditorTakeChar();
    if (edText.focus == 2) EditorContactKeys();
    // The right click is handled after the left, so a turn with both leaves the popup open.
    if (platform::MouseHits(platform::kMouseRight) > 0) EditorOpenPopup();
    if (edText.focus == 1) EditorGridKeys();
    // The text is drawn last so that the lines, rebuilt from the grid inside, show this turn's
    // keys.
    DrawEditorText();
}

}  // namespace planner
