// The right-click menu and the info box.
#include "planner/menu.h"

#include <algorithm>
#include <memory>

#include "planner/actions.h"
#include "planner/state.h"
#include "planner/editor_state.h"
#include "planner/layout.h"
#include "planner/navigation.h"
#include "planner/palette.h"
#include "planner/phone_code.h"
#include "planner/view.h"
#include "platform/platform.h"
#include "store/days.h"
#include "store/items.h"
#include "store/sheet.h"

namespace planner {

MenuState menu;

namespace {

void SetEntries(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    view.menuCodes[0] = a;
    view.menuCodes[1] = b;
    view.menuCodes[2] = c;
    view.menuCodes[3] = d;
}

// The entries for the bar in slot s, top to bottom.
void EntriesForSlot(int s) {
    const int kind = bars.barKind[s];
    switch (kind) {
        case store::kActivity:
        case store::kMaterial: {
            // A late one is concluded from its delay marker, not from its bar.
            const bool late = store::items->itEnd[bars.barItem[s]] < store::days.todayIdx;
            if (late) SetEntries(kMenuEdit, kMenuLink, kMenuMove, 0);
            else SetEntries(kMenuEdit, kMenuConclude, kMenuLink, kMenuMove);
            break;
        }
        case store::kNote: SetEntries(kMenuEdit, kMenuLink, kMenuMove, 0); break;
        case store::kDelayActivity:
        case store::kDelayMaterial: SetEntries(kMenuConclude, 0, 0, 0); break;
        case store::kConcludedActivity:
        case store::kDelayPeriodActivity:
        case store::kDelayPeriodMaterial:
        case store::kConcludedMaterial: SetEntries(kMenuLink, kMenuCopy, 0, 0); break;
        // Only a damaged sheet file holds another kind: nothing to offer.
        default: CloseMenu(); break;
    }
}

const platform::Image* ButtonPicture(uint8_t code) {
    switch (code) {
        case kMenuInsert: return assets.imgBtnInsert.get();
        case kMenuEdit: return assets.imgBtnEdit.get();
        case kMenuConclude: return assets.imgBtnDone.get();
        case kMenuLink: return assets.imgBtnLink.get();
        case kMenuMove: return assets.imgBtnMove.get();
        case kMenuCopy: return assets.imgBtnCopy.get();
        default: return nullptr;
    }
}

}  // namespace

bool MenuOpen() { return view.menuCodes[0] != 0; }

void CloseMenu() { SetEntries(0, 0, 0, 0); }

int MenuEntryCount() {
    int n = 0;
    while (n < 4 && view.menuCodes[n] != 0) ++n;
    return n;
}

void OpenMenu() {
    PostponePhoneImport();
    app.dirty = 1;
    store::sheet.noItems = 0;
    view.infoShown = -1;
    view.settingsShown = -1;
    view.moveMode = 0;
    nav.moveItem = 0;
    if (view.hoverSlot == -1) {
        SetEntries(kMenuInsert, 0, 0, 0);
    } else {
        menu.selSlot = view.hoverSlot;
        menu.selItem = bars.barItem[menu.selSlot];
        menu.selOnMarker = SlotIsMarker(menu.selSlot);
        editor.newItemMode = 0;
        EntriesForSlot(menu.selSlot);
    }
    menu.menuX = app.frameMouseX;
    menu.menuY = app.frameMouseY;
}

void KeepMenuSlot() {
    // The insert menu names a column, not a bar.
    if (!MenuOpen() || view.menuCodes[0] == kMenuInsert) return;
    const int s = SlotOfItem(menu.selItem, menu.selOnMarker);
    if (s >= 0) menu.selSlot = s;
    else CloseMenu();
}

void DrawMenu() {
    platform::Canvas& c = platform::Frame();
    c.SetColour(255, 255, 255);
    menu.menuLift = 10;
    // Near the bottom edge the menu is lifted so that its last button ends
    // just below the click; four entries alike, so every button stays in the
    // window.
    const int n = MenuEntryCount();
    const int lift = n == 0 ? 0 : 34 * n - 10;
    if (menu.menuY > app.screenH - lift) menu.menuLift = lift;
    for (int k = 0; k < 4; ++k) {
        if (view.menuCodes[k] == 0) continue;
        c.DrawImage(ButtonPicture(view.menuCodes[k]), menu.menuX, menu.menuY - menu.menuLift + 34 * k);
    }
}

void MenuHitTest() {
    const int x = app.frameMouseX, y = app.frameMouseY;
    menu.menuHit = kNoMenuRow;
    if (!(menu.menuX < x && x <= menu.menuX + 134)) {
        CloseMenu();
        return;
    }
    // The first pixel line of each button and the two lines between buttons
    // belong to no row.
    const int top = menu.menuY - menu.menuLift;
    for (int k = 0; k < 4; ++k) {
        if (top + 34 * k < y && y < top + 34 * k + 32) menu.menuHit = static_cast<uint8_t>(k);
    }
    if (menu.menuHit == kNoMenuRow) CloseMenu();
}

void RunChosenMenuEntry() {
    if (menu.menuHit > 3) return;
    const uint8_t code = view.menuCodes[menu.menuHit];
    if (code == 0) {
        CloseMenu();
        return;
    }
    platform::PlaySound(assets.sndClick);
    RunMenuAction(code);
}

void DrawInfoBox() {
    platform::Canvas& c = platform::Frame();
    const store::ItemTables& it = *store::items;
    const int s = view.hoverSlot;
    const int i = bars.barItem[s];
    const std::u16string* lines[5] = {&it.itLine1[i], &it.itLine2[i], &it.itLine3[i], &it.itLine4[i], &it.itLine5[i]};
    int W = 0;
    for (const std::u16string* l : lines) W = std::max(W, c.TextWidth(*l));
    if (1.5f * static_cast<float>(colW) > static_cast<float>(W)) W = static_cast<int>(1.5f * static_cast<float>(colW));
    // Near the bottom edge the box opens upwards.
    const int d = bars.barY[s] + 99 < app.screenH ? 5 : -40;
    int x = menu.menuX - colW / 2;
    if (x < 0) x = 0;
    if (x >= app.screenW - W - 19) x = app.screenW - W - 20;
    const int y = bars.barY[s] + d;
    const std::u16string& contact = it.itContact[i];
    DrawBar(x, y, W + 20, contact.empty() ? 70 : 83, s, 0.87f, 0, 0);
    c.SetColour(0, 0, 0);
    for (int k = 0; k < 5; ++k) c.Text(*lines[k], static_cast<float>(x + 10), static_cast<float>(y + 3 + 12 * k));
    c.Text(contact, static_cast<float>(x + 10 + W - c.TextWidth(contact)), static_cast<float>(y + 70));
}

}  // namespace planner
