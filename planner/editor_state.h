// The editor dialog's state: the mode the menu action opened it in, the
// duration, start day, kind, person and contact being edited (EditorState),
// and its text: the 56 x 5 character grid with its cursor, the five line
// texts, the focus, the blink, the click hold-off and the paste/copy popup
// (EditorText). dialogOpen itself lives in app. A test starts afresh with
// editor = EditorState{} and edText = EditorText{}.
#pragma once

#include <cstdint>
#include <string>

namespace planner {

constexpr int kGridCols = 56;  // columns 0..54 hold text, 55 is the spare behind a full row
constexpr int kGridRows = 5;
constexpr int kGridLastText = 54;  // last column any rule fills

struct EditorState {
    uint8_t newItemMode = 0;   // confirming appends a new item (insert or link)
    uint8_t editExisting = 0;  // confirming changes the selected slot's item
    uint8_t concludeMode = 0;  // confirming concludes the selected slot's item
    int32_t linkFrom = 0;      // item the new item follows, -1 none
    int shortDays = 0;         // quick values 1, 2, 3, floor 0, delay labels
    int noDaysField = 0;       // duration widgets, dates and contact label hidden; set each frame
    int64_t edDays = 0;        // the duration shown in the counter; wide enough for any item's days
    int32_t edStartDay = 0;    // start day of a new item
    uint8_t edKind = 0;        // 1 activity, 2 note, 3 material
    uint8_t edPerson = 0;      // icon 0..10; 50..60 an item from the phone (icon + 50)
    int personRowShown = 0;    // the row of eleven person icons is shown
    std::u16string edContact;  // the contact line
};
extern EditorState editor;

struct EditorText {
    int32_t editGrid[kGridCols][kGridRows]{};  // [column][row], 0 an empty cell
    int curCol = 0;        // 0..55, the cursor stands before cell [curCol, curRow]
    int curRow = 0;        // 0..4
    int insertMode = 1;    // 1 insert, -1 overwrite; only the Insert key changes it
    int blink = -1;        // -1 grid cursor shown, 1 contact caret shown
    int64_t blinkAt = 0;   // next blink flip
    uint8_t lastChar = 0;  // low 8 bits of this turn's typed character, 0 none
    int focus = 0;         // 0 nowhere, 1 the grid, 2 the contact line
    std::u16string edLine1, edLine2, edLine3, edLine4, edLine5;
    int pastePopup = 0;    // the popup's paste entry is shown
    int copyPopup = 0;     // the popup's copy entry is shown
    int popupY = 0;        // y of the right click that opened the popup (x is menu.menuX)
    std::u16string clipText;     // what the last paste took from the clipboard
    int64_t inputHoldUntil = 0;  // clicks other than on the popup are ignored until then
};
extern EditorText edText;

}  // namespace planner
