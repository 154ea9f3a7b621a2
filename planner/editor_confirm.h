// The editor's confirm button: the dialog's content into the item tables
// (an edit, a conclusion, which for a delay marker appends the delay
// period, or a new item, linked or not), then the layout rebuilt, the
// dialog closed and the sheet saved.
#pragma once

namespace planner {

// A sheet that is full refuses an append with its error text; the dialog
// then stays open with its content.
void ConfirmEditor();

}  // namespace planner
