// The editor dialog, run once a loop turn instead of the main view while
// app.dialogOpen is set: drawn whole over the last main-view frame at fixed
// window pixels (x 200..799, y 100..499, the person row below), its left
// clicks on the duration, kind, person, contact, confirm and cancel widgets,
// and the text grid's typing, popup and drawing.
#pragma once

namespace planner {

// One dialog turn: blink, the turn's mode flags, the drawing, a left click,
// the typed character, a right click, the grid keys, the text.
void EditorDialogFrame();
// The turn's mode flags: concluding an activity or material hides the
// duration widgets.
void EditorModeFlags();
void DrawEditorDialog();
// One left click at the turn's mouse position.
void EditorClick();
// The kind boxes, each with the click sound.
void ToggleNote();
void ToggleMaterial();
// Closes the dialog without touching the item tables.
void CancelEditor();
// Ends the dialog's modes: no dialog, no new item, no conclusion, no edit.
// What the dialog holds beyond that stays for the next one.
void CloseDialog();

}  // namespace planner
