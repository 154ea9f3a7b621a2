// The main view's two pop-ups tied to the bar under the mouse: the
// right-click menu (up to four picture buttons whose entries depend on the
// bar's kind) and the info box (all five lines and the contact of the hovered
// bar). The menu's entries live in view.menuCodes; the info box's switch in
// view.infoShown. A test starts afresh with menu = MenuState{}.
#pragma once

#include <cstdint>

namespace planner {

// Menu codes, one per button.
enum MenuCode : uint8_t {
    kMenuInsert = 1, kMenuEdit = 2, kMenuConclude = 3, kMenuLink = 4, kMenuMove = 5, kMenuCopy = 6
};
constexpr uint8_t kNoMenuRow = 99;

struct MenuState {
    int selSlot = 0;   // the slot the last right click on a bar was on
    int selItem = -1;  // that slot's item, and whether it was its delay marker
    bool selOnMarker = false;
    int menuX = 0;     // left edge of the buttons: x of the last right click (or drag)
    int menuY = 0;     // reference height: y of the last right click
    int menuLift = 10; // upward shift of the whole menu, set when it is drawn
    uint8_t menuHit = kNoMenuRow;  // row hit by the current left click, 0-3
};
extern MenuState menu;

bool MenuOpen();
void CloseMenu();
// Number of entries in view.menuCodes (they are filled without gaps).
int MenuEntryCount();

// A new right-button press in the main view: entries by the hovered bar.
void OpenMenu();
// After the bars were laid out again under an open menu (the scroll
// animation moves the view without closing it): the menu stays on the item
// it was opened for, or closes when that item has left the view.
void KeepMenuSlot();
// Every redrawn frame: the buttons of an open menu at the last right click,
// lifted near the bottom edge.
void DrawMenu();
// A new left-button press: which row it hit; any other click closes the menu.
void MenuHitTest();
// The end of the same left click (after the settings icon and home button):
// runs the entry of the row hit, or closes the menu on an empty row.
void RunChosenMenuEntry();
// A redrawn frame with a hovered bar and the info box on: the box in the
// bar's colours with the item's five lines and its contact.
void DrawInfoBox();

}  // namespace planner
