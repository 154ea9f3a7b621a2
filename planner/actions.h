// The six entries of the right-click menu: insert, edit, conclude and link
// fill the editor dialog's state and open it (the item tables change only
// when it is confirmed), move starts move mode, copy puts the item's text on
// the clipboard at once.
#pragma once

#include <string>

namespace planner {

// Runs the action of menu code 1-6 on the slot of the last right click
// (menu.selSlot) or, for insert, on the day of the click; closes the menu first.
void RunMenuAction(int code);
// What copy puts on the clipboard for item p: its five lines, each followed
// by CR LF, then its contact.
std::u16string ItemCopyText(int p);

}  // namespace planner
