// Main-view navigation and dragging.
#include "planner/navigation.h"

#include <cstdlib>

#include "planner/state.h"
#include "planner/layout.h"
#include "planner/menu.h"
#include "planner/phone_code.h"
#include "planner/settings.h"
#include "planner/view.h"
#include "platform/platform.h"
#include "store/days.h"
#include "store/items.h"
#include "store/sheet.h"

namespace planner {

NavState nav;

namespace {

// The turn's hover test ran on the layout the user saw. When the view moves
// under it (the animation, the forward steps, the wheel, the arrows, a drop),
// the hovered slot is pointed at the same item's slot in the new layout, or
// at none when that item has left it, so that this turn's clicks and a drag
// in progress stay on the bar they were aimed at, and an open menu on its item.
void Relayout() {
    const int s = view.hoverSlot;
    const bool hovered = s >= 0 && s < bars.barCount;
    const int item = hovered ? bars.barItem[s] : -1;
    const bool marker = hovered && SlotIsMarker(s);
    LayoutBars();
    if (view.hoverSlot >= 0) view.hoverSlot = hovered ? SlotOfItem(item, marker) : -1;
    KeepMenuSlot();
}

void UpdateHomeButton() {
    view.showHome = std::llabs(int64_t{app.viewDay} - store::days.todayIdx) > 15 ? 1 : 0;
}

// What a wheel step and an arrow turn share besides moving the view. The
// menu closes before the relayout, which then has no menu to keep.
void ViewMovedByUser() {
    PostponePhoneImport();
    app.dirty = 1;
    view.infoShown = -1;
    store::sheet.noItems = 0;
    CloseMenu();
}

void ScrollAnimationStep() {
    if (nav.scrollToGo == 0) return;
    app.dirty = 1;
    int& go = nav.scrollToGo;
    if (go > 0) {
        const int step = go > 10 ? 2 : 1;
        go -= step;
        app.viewDay += step;
    } else {
        const int step = go < -10 ? 2 : 1;
        go += step;
        app.viewDay -= step;
    }
    // The animation always ends on today, whatever moved the view meanwhile.
    if (go == 0) app.viewDay = store::days.todayIdx;
    Relayout();
}

void ForwardStep() {
    if (nav.scrollAhead <= 0) return;
    app.dirty = 1;
    ++app.viewDay;
    --nav.scrollAhead;
    Relayout();
}

void Wheel() {
    nav.wheelDelta = platform::MouseZ() - app.wheelBase;
    app.wheelBase = platform::MouseZ();
    const int64_t now = platform::Millisecs();
    if (now > nav.wheelResetAt) {
        // Also forgets this turn's clicks and any held button.
        app.wheelBase = 0;
        platform::FlushMouse();
        nav.wheelResetAt = now + 60000;
    }
    if (nav.wheelDelta == 0) return;
    ViewMovedByUser();
    app.viewDay -= nav.wheelDelta;
    Relayout();
    nav.wheelResetAt = now + 300;
    UpdateHomeButton();
}

void ArrowHeld(int key, int step) {
    if (!platform::KeyDown(key)) return;
    ViewMovedByUser();
    app.viewDay += step;
    Relayout();
    UpdateHomeButton();
}

void HomeButton() {
    const int mx = app.frameMouseX, my = app.frameMouseY;
    if (view.showHome != 1 || mx < app.screenW / 2 - 21 || mx > app.screenW / 2 + 21 || my < app.screenH - 46) return;
    platform::PlaySound(assets.sndClick);
    view.showHome = 0;
    nav.scrollToGo = store::days.todayIdx - app.viewDay;
}

void LeftClick() {
    PostponePhoneImport();
    if (view.hoverSlot >= 0) {
        view.infoShown = -view.infoShown;
        nav.dragLastY = app.frameMouseY;
    }
    app.dirty = 1;
    store::sheet.noItems = 0;
    if (view.moveMode == 1) DropMovedItem();
    if (view.settingsShown == 1) SettingsClick();
    MenuHitTest();
    SettingsIconClick();
    HomeButton();
    RunChosenMenuEntry();
}

// A drag that changed the item's y is kept on disk once it is over, so a
// sheet switch or a crash does not lose what the user just placed. It is
// over when its hold has passed with the button up: saving at the release
// would spend the hold in the save's pause, and a quick second press would
// start a new drag instead of continuing this one.
void SaveFinishedDrag() {
    if (!nav.dragMoved) return;
    nav.dragMoved = false;
    store::SaveSheet();
}

void SaveDragWhenHoldEnds() {
    if (platform::Millisecs() > view.dragHoldUntil) SaveFinishedDrag();
}

}  // namespace

bool SlotIsMarker(int s) {
    return store::IsDelayMarker(bars.barKind[s]);
}

int SlotOfItem(int item, bool marker) {
    for (int k = 0; k < bars.barCount; ++k)
        if (bars.barItem[k] == item && SlotIsMarker(k) == marker) return k;
    return -1;
}

void SwitchSheet(int n) {
    // A drag that was not saved yet belongs to the sheet being left.
    SaveFinishedDrag();
    app.dirty = 1;
    store::sheet.sheetNo = n;
    store::ClearSheet();
    store::LoadSheet(n);
    LayoutBars();
    platform::PlaySound(assets.sndClick);
    static const char16_t* const kLabels[] = {u"I", u"II", u"III"};
    view.sheetLabel = kLabels[n - 1];
    // The previous sheet's items and slots mean nothing on this one: no
    // move, menu entry or drag carries over.
    view.moveMode = 0;
    nav.moveItem = 0;
    CloseMenu();
    view.dragHoldUntil = 0;
    view.hoverSlot = -1;
    // A button still down from the old sheet would grab whatever bar of this
    // one lies under the mouse: it drags nothing until it has been released.
    nav.heldAcrossSwitch = platform::MouseDown(platform::kMouseLeft);
}

void DropMovedItem() {
    const int m = nav.moveItem;
    store::ItemTables& it = *store::items;
    view.moveMode = 0;
    // The item keeps its length and starts on the clicked day. One that a
    // file gave an end before its start is stored the right way round, and
    // one too long to fit after that day ends on the last day there is.
    int32_t first, last;
    ItemDays(m, first, last);
    const int64_t d = int64_t{last} - first;
    it.itStart[m] = ClampDay(app.frameMouseX / colW + int64_t{app.viewDay} - app.daysBefore);
    it.itEnd[m] = ClampDay(it.itStart[m] + d);
    it.itY[m] = app.frameMouseY - rowUnit / 2;
    platform::PlaySound(assets.sndSave);
    store::SaveSheet();
    Relayout();
}

void DragBar() {
    PostponePhoneImport();
    app.dirty = 1;
    if (view.hoverSlot < 0 || nav.heldAcrossSwitch) return;
    const int s = view.hoverSlot;
    menu.menuX = app.frameMouseX;
    if (app.frameMouseY >= app.screenH - 19) app.frameMouseY = app.screenH - 20;
    const int64_t now = platform::Millisecs();
    if (now > view.dragHoldUntil) nav.dragDy = app.frameMouseY - bars.barY[s];
    view.dragHoldUntil = now + 300;
    if (std::abs(app.frameMouseY - nav.dragLastY) > 2) view.infoShown = -1;
    nav.dragLastY = app.frameMouseY;
    const int32_t y = app.frameMouseY - nav.dragDy;
    int32_t& itY = store::items->itY[bars.barItem[s]];
    if (itY != y) nav.dragMoved = true;
    itY = y;
    bars.barY[s] = y;
    Relayout();
}

void HandleMainViewInput() {
    ScrollAnimationStep();
    ForwardStep();
    Wheel();
    ArrowHeld(platform::kKeyLeft, -1);
    ArrowHeld(platform::kKeyRight, +1);
    if (platform::KeyHits(platform::kKeyF1) > 0) SwitchSheet(1);
    if (platform::KeyHits(platform::kKeyF2) > 0) SwitchSheet(2);
    if (platform::KeyHits(platform::kKeyF3) > 0) SwitchSheet(3);
    if (platform::MouseHits(platform::kMouseLeft) > 0) LeftClick();
    if (platform::MouseDown(platform::kMouseLeft)) {
        DragBar();
    } else {
        nav.heldAcrossSwitch = false;
        SaveDragWhenHoldEnds();
    }
    if (platform::MouseHits(platform::kMouseRight) > 0) OpenMenu();
}

}  // namespace planner
