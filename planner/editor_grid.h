// The editor's text: loading an item's five lines into the character grid
// and turning the grid back into lines, typing and the editing keys in the
// grid, the contact line's typing, the blink, the cursor placed by a click,
// the paste/copy popup over the clipboard, and the drawing of the lines,
// the cursor and the popup. Everything works on edText and editor.
#pragma once

namespace planner {

// The item of the selected slot into edLine1..5 (each cut to 54) and the
// grid; the cursor behind the last text cell. In conclude mode an empty
// fifth line becomes the conclusion note with today's date.
void EditorFromItem();
// edLine1..5 from the grid: cells above 20 of columns 0..54, gaps closed.
void EditorToLines();
// Empties columns 0..54 of every row (the spare column is left alone).
void ClearEditorGrid();

// Flips blink every 400 ms.
void EditorBlink();
// A left click: the popup's paste and copy entries, then both close.
void EditorPopupClick();
void EditorPaste();
void EditorCopy();
// A left click with the grid focused: the cursor to the clicked cell by
// the column rule and the empty-line climb.
void EditorPlaceCursor();
// lastChar from the typed-character queue (low 8 bits, 0 when none); a
// character above U+FFFF (a surrogate pair) is taken whole and dropped.
void EditorTakeChar();
// The contact line's typing by lastChar.
void EditorContactKeys();
// A right click in the text area opens the popup.
void EditorOpenPopup();
// lastChar into the grid, then Right, Left, Up, Down, Insert and Delete.
void EditorGridKeys();
// The single grid rules EditorGridKeys applies.
void GridTypeChar(int ch);   // lastChar: printable, Backspace (8), Enter (13)
void GridRight();
void GridLeft();
void GridUp();
void GridDown();
void GridDelete();
// The five lines, the grid cursor and the popup; leaves fontDual11 current.
void DrawEditorText();

}  // namespace planner
