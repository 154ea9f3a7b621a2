// The six entries of the right-click menu: insert, edit, conclude and link
// fill the editor dialog's state and open it (the item tables change only
// when it is confirmed), move starts move mode, copy puts the item's text on
// the clipboard at once.
#pragma once

namespace planner {

// Runs the action of menu code 1-6 on the slot of the last right click
// (menu.selSlot) or, for insert, on the day of the click; closes the menu first.
void RunMenuAction(int code);

}  // namespace planner
