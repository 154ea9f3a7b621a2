// The main view's input once a turn: the animated scroll back to today and
// the forward steps after a link, the mouse wheel, the arrow keys, F1-F3 to
// switch sheets, the left click (info box, drop of a moved item, menu, home
// button), the vertical drag of a bar with the left button held, and the
// right click that opens the menu. A test starts afresh with nav = NavState{}.
#pragma once

#include <cstdint>

namespace planner {

struct NavState {
    int scrollToGo = 0;      // days still to go of the animated scroll, + forward
    int scrollAhead = 0;     // one-day forward steps still to go
    int wheelDelta = 0;      // wheel notches of this turn
    int64_t wheelResetAt = 0;  // next wheel reset; 0, so the first turn resets
    int moveItem = 0;        // the item being moved while view.moveMode is 1
    int dragDy = 0;          // mouse y minus the dragged bar's y at the drag's start
    int dragLastY = 0;       // mouse y at the last drag turn or left click on a bar
    bool dragMoved = false;  // the drag changed the item's y since the last save
    bool heldAcrossSwitch = false;  // the left button was down at a sheet switch and still is
};
extern NavState nav;

// Once a turn while no dialog is open, after the drawing and the hover test.
void HandleMainViewInput();
// Shows sheet n (1 to 3), loaded from its files.
void SwitchSheet(int n);
// Puts the moved item on the clicked day and height and saves the sheet.
void DropMovedItem();
// One turn of the left button held: the hovered bar follows the mouse up and down.
void DragBar();

// Whether slot s is a delay marker, which stands for its item beside the
// item's own bar.
bool SlotIsMarker(int s);
// The slot that shows item i (its delay marker when `marker`) in the current
// layout, -1 when the layout holds none: how a slot is found again after the
// bars were laid out anew.
int SlotOfItem(int item, bool marker);

}  // namespace planner
