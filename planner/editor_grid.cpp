// The editor's character grid and its conversions to and from line texts.
#include "planner/editor_grid.h"

#include <algorithm>

#include "planner/state.h"
#include "planner/editor_state.h"
#include "planner/layout.h"
#include "planner/menu.h"
#include "platform/platform.h"
#include "store/days.h"
#include "store/items.h"
#include "store/numbers.h"
#include "store/texts.h"

namespace planner {

EditorState editor;
EditorText edText;

namespace {

// Lines loaded from an item or pasted keep at most this many characters.
constexpr size_t kLoadedLineMax = 54;

std::u16string* Line(int k) {
    std::u16string* lines[kGridRows] = {&edText.edLine1, &edText.edLine2, &edText.edLine3, &edText.edLine4,
                                        &edText.edLine5};
    return lines[k];
}

void CutLine(std::u16string& s) {
    if (s.size() > kLoadedLineMax) s.resize(kLoadedLineMax);
}

}  // namespace

void ClearEditorGrid() {
    for (int c = 0; c <= kGridLastText; ++c)
        for (int r = 0; r < kGridRows; ++r) edText.editGrid[c][r] = 0;
}

// Rows fill top to bottom, so the cursor ends behind the last cell above 31 in the lowest row that
// has one: lines "ab", "", "x" leave it at column 1 of row 2. With no such cell the cursor keeps
// its old place.
void EditorFromItem() {
    const int n = bars.barItem[menu.selSlot];
    const store::ItemTables& it = *store::items;
    edText.edLine1 = it.itLine1[n];
    edText.edLine2 = it.itLine2[n];
    edText.edLine3 = it.itLine3[n];
    edText.edLine4 = it.itLine4[n];
    edText.edLine5 = it.itLine5[n];
    for (int k = 0; k < kGridRows; ++k) CutLine(*Line(k));
    if (edText.edLine5.empty() && editor.concludeMode == 1) {
        store::SetDateNames(store::days.todayIdx);
        edText.edLine5 = store::langText[19] + u", " + store::IntToText(store::days.dayOfMonth) + u" " +
                         store::days.monthName;
    }
    ClearEditorGrid();
    for (int k = 0; k < kGridRows; ++k) {
        const std::u16string& line = *Line(k);
        for (size_t j = 0; j < line.size(); ++j) {
            edText.editGrid[j][k] = line[j];
            if (line[j] > 31) {
                edText.curCol = static_cast<int>(j) + 1;
                edText.curRow = k;
            }
        }
    }
}

void EditorToLines() {
    for (int k = 0; k < kGridRows; ++k) {
        std::u16string& line = *Line(k);
        line.clear();
        for (int c = 0; c <= kGridLastText; ++c)
            if (edText.editGrid[c][k] > 20) line.push_back(static_cast<char16_t>(edText.editGrid[c][k]));
    }
}

namespace {

int& Cell(int c, int r) { return edText.editGrid[c][r]; }

bool Printable(int code) { return code >= 32 && code <= 254; }
bool TextCell(int code) { return code > 31; }
bool HighSurrogate(int code) { return code >= 0xD800 && code <= 0xDBFF; }
bool LowSurrogate(int code) { return code >= 0xDC00 && code <= 0xDFFF; }

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The leftmost empty cell of row r among columns 0..c, or c when none is.
int ColumnRule(int c, int r) {
    // For example, row "abc" with c 10 gives 3, and a row filled through column c gives c.
    for (int k = 0; k <= c; ++k)
        if (Cell(k, r) == 0) return k;
    return c;
}

void ClearRow(int r) {
    for (int c = 0; c <= kGridLastText; ++c) Cell(c, r) = 0;
}

void TypePrintable(int ch) {
    // Insert shifts cells curCol..53 one to the right and drops the cell in column 54; at column
    // 54 the character simply replaces what is there.
    if (edText.insertMode == 1 && edText.curCol <= kGridLastText - 1)
        for (int c = kGridLastText; c > edText.curCol; --c) Cell(c, edText.curRow) = Cell(c - 1, edText.curRow);
    // A cursor at 55, left there by typing into column 54, wraps to column 0 of the next row, or
    // of row 4 itself on the last row, and writes over that cell.
    if (edText.curCol > kGridLastText) {
        edText.curCol = 0;
        edText.curRow = std::min(edText.curRow + 1, kGridRows - 1);
    }
    Cell(edText.curCol, edText.curRow) = ch;
    ++edText.curCol;
}

void Backspace() {
    const int r = edText.curRow;
    // Within a row the cell before the cursor is cleared and each later text cell moves one left,
    // so "abc" with the cursor at 2 becomes "ac" with the cursor at 1.
    if (edText.curCol > 0) {
        Cell(--edText.curCol, r) = 0;
        if (edText.curCol <= kGridLastText - 1)
            for (int e = edText.curCol + 1; e <= kGridLastText; ++e)
                if (TextCell(Cell(e, r))) {
                    Cell(e - 1, r) = Cell(e, r);
                    Cell(e, r) = 0;
                }
        return;
    }
    if (r == 0) return;
    // Join with the row above at the point behind its last printable cell.
    int L = 0;
    for (int c = 0; c <= kGridLastText; ++c)
        if (Printable(Cell(c, r - 1))) L = c + 1;
    // If the row above is empty, the whole row moves up. Otherwise 55 - L cells go up behind its
    // text and the rest slide left: with L 50, columns 0..4 move up to 50..54 and columns 5..54
    // move to 0..49.
    if (L == 0) {
        for (int c = 0; c <= kGridLastText; ++c) Cell(c, r - 1) = Cell(c, r);
        ClearRow(r);
    } else {
        for (int c = 0; c <= kGridLastText - L; ++c)
            if (TextCell(Cell(c, r))) Cell(L + c, r - 1) = Cell(c, r);
        for (int c = 0; c < L; ++c) Cell(c, r) = Cell(kGridLastText + 1 - L + c, r);
        for (int c = L; c <= kGridLastText; ++c) Cell(c, r) = 0;
    }
    edText.curRow = r - 1;
    edText.curCol = L;
}

void Enter() {
    // Enter does nothing when the last row holds printable text, since there is no room, or when
    // the cursor is on row 4, which has no row below.
    for (int c = 0; c <= kGridLastText; ++c)
        if (Printable(Cell(c, kGridRows - 1))) return;
    const int r = edText.curRow;
    if (r > 3) return;
    // Rows r+1..3 move down one, onto row 4, which holds no printable cell; from row 3 the split
    // goes straight into row 4.
    if (r <= 2) {
        for (int row = 3; row >= r + 1; --row)
            for (int c = 0; c <= kGridLastText; ++c) Cell(c, row + 1) = Cell(c, row);
        ClearRow(r + 1);
    }
    // The tail from the cursor starts the new row: "hello" on row 1 with the cursor at 2 leaves
    // "he" and puts "llo" on row 2, with the cursor at its start.
    if (edText.curCol <= kGridLastText) {
        for (int c = edText.curCol; c <= kGridLastText; ++c) {
            Cell(c - edText.curCol, r + 1) = Cell(c, r);
            Cell(c, r) = 0;
        }
    }
    edText.curCol = 0;
    edText.curRow = r + 1;
}

}  // namespace

void EditorBlink() {
    const int64_t now = platform::Millisecs();
    if (now > edText.blinkAt) {
        edText.blink = -edText.blink;
        edText.blinkAt = now + 400;
    }
}

void EditorPopupClick() {
    const int x = app.frameMouseX, y = app.frameMouseY;
    // Each hit band spans about 30 px around where DrawEditorText draws the entry (popupY - 10 and
    // popupY + 24), with x taken from menu.menuX, which the main menu shares.
    const bool inX = x >= menu.menuX + 1 && x <= menu.menuX + 134;
    if (edText.pastePopup == 1 && inX && y >= edText.popupY - 9 && y <= edText.popupY + 21) EditorPaste();
    if (edText.copyPopup == 1 && inX && y >= edText.popupY + 25 && y <= edText.popupY + 55) EditorCopy();
    edText.pastePopup = 0;
    edText.copyPopup = 0;
}

void EditorPaste() {
    platform::PlaySound(assets.sndClick);
    edText.clipText = platform::GetClipboard();
    std::u16string lines[kGridRows];
    int i = 0;
    for (char16_t c : edText.clipText) {
        // Codes below 11, LF and Tab among them, and codes above 254 are dropped. Each CR starts a
        // new line, so CRLF and CR text split into lines while LF-only text stays one line; lines
        // past the fifth join the fifth.
        if (c < 11 || c > 254) continue;
        if (c == 13)
            i = std::min(i + 1, kGridRows - 1);
        else
            lines[i].push_back(c);
    }
    ClearEditorGrid();
    edText.curCol = 0;
    // Empty lines still keep their row. The cursor ends at column 0 below the last nonempty line,
    // or behind that line when it is the fifth: "ab\r\ncd" leaves it at row 2, column 0.
    for (int k = 0; k < kGridRows; ++k) {
        if (lines[k].empty()) continue;
        CutLine(lines[k]);
        for (size_t j = 0; j < lines[k].size(); ++j) Cell(static_cast<int>(j), k) = lines[k][j];
        edText.curRow = std::min(k + 1, kGridRows - 1);
        if (k == kGridRows - 1) edText.curCol = static_cast<int>(lines[k].size());
    }
    // The click that pasted goes no further.
    edText.inputHoldUntil = platform::Millisecs() + 200;
}

void EditorCopy() {
    platform::PlaySound(assets.sndClick);
    const std::u16string crlf = u"\r\n";
    // The six texts are joined by CRLF with none at the end; the lines are those DrawEditorText
    // last rebuilt from the grid.
    platform::SetClipboard(edText.edLine1 + crlf + edText.edLine2 + crlf + edText.edLine3 + crlf + edText.edLine4 +
                           crlf + edText.edLine5 + crlf + editor.edContact);
}

void EditorPlaceCursor() {
    edText.blink = -1;
    // Cells are 10 by 20 px starting at (220, 140): a click at (265, 185) gives column 4, row 2,
    // and clicks outside are clamped to the grid.
    const int c = std::clamp(FloorDiv(app.frameMouseX - 220, 10), 0, kGridCols - 1);
    const int r = std::clamp(FloorDiv(app.frameMouseY - 140, 20), 0, kGridRows - 1);
    edText.curCol = ColumnRule(c, r);
    edText.curRow = r;
    // A click below the text lands on the first empty row after it.
    while (edText.curRow > 0 && Line(edText.curRow)->empty() && Line(edText.curRow - 1)->empty()) --edText.curRow;
}

void EditorTakeChar() {
    int code = platform::GetChar();
    // A character above U+FFFF comes as a surrogate pair, which no cell can
    // hold: it is dropped whole rather than typed as the low bits of its
    // halves. A half without its partner is dropped too.
    if (HighSurrogate(code)) {
        code = platform::GetChar();
        if (LowSurrogate(code)) code = 0;
    }
    if (HighSurrogate(code) || LowSurrogate(code)) code = 0;
    edText.lastChar = static_cast<uint8_t>(code & 0xFF);
}

void EditorContactKeys() {
    const int ch = edText.lastChar;
    if (Printable(ch)) {
        if (editor.edContact.size() <= 53) editor.edContact.push_back(static_cast<char16_t>(ch));
    } else if (ch == 8) {
        if (!editor.edContact.empty()) editor.edContact.pop_back();
    } else if (ch == 13) {
        edText.focus = 0;
    }
}

void EditorOpenPopup() {
    const int x = app.frameMouseX, y = app.frameMouseY;
    // Only clicks in the grid's area open the popup. Copy is offered only when the first line, as
    // last rebuilt, is longer than four characters.
    if (x < 221 || x > 684 || y < 141 || y > 259) return;
    edText.pastePopup = 1;
    if (edText.edLine1.size() > 4) edText.copyPopup = 1;
    menu.menuX = x;
    edText.popupY = y;
}

void GridTypeChar(int ch) {
    if (Printable(ch))
        TypePrintable(ch);
    else if (ch == 8)
        Backspace();
    else if (ch == 13)
        Enter();
}

void GridRight() {
    // Right, Left and Delete are read every turn while held, and this pause spaces out the steps a
    // held key makes.
    platform::Delay(60);
    edText.blink = -1;
    // The cursor moves only over a filled cell, so it stops at the first empty one; past column 54
    // it wraps to the next row.
    if (Cell(edText.curCol, edText.curRow) != 0) ++edText.curCol;
    if (edText.curCol > kGridLastText) {
        edText.curCol = 0;
        edText.curRow = std::min(edText.curRow + 1, kGridRows - 1);
    }
}

void GridLeft() {
    platform::Delay(60);
    edText.blink = -1;
    edText.curCol = std::max(edText.curCol - 1, 0);
}

void GridUp() {
    edText.blink = -1;
    edText.curRow = std::max(edText.curRow - 1, 0);
    // The column is pulled back to the new row's first gap: a cursor at 10 moving onto "ab" lands
    // at 2.
    edText.curCol = ColumnRule(edText.curCol, edText.curRow);
}

void GridDown() {
    edText.blink = -1;
    edText.curRow = std::min(edText.curRow + 1, kGridRows - 1);
    edText.curCol = ColumnRule(edText.curCol, edText.curRow);
}

void GridDelete() {
    // Cells right of the cursor, the spare column included, move one left; the cursor stays put,
    // and at 55 nothing moves.
    if (edText.curCol <= kGridLastText)
        for (int k = edText.curCol + 1; k < kGridCols; ++k) {
            Cell(k - 1, edText.curRow) = Cell(k, edText.curRow);
            Cell(k, edText.curRow) = 0;
        }
    platform::Delay(40);
    edText.blink = -1;
}

void EditorGridKeys() {
    GridTypeChar(edText.lastChar);
    if (platform::KeyDown(platform::kKeyRight)) GridRight();
    if (platform::KeyDown(platform::kKeyLeft)) GridLeft();
    if (platform::KeyHits(platform::kKeyUp) > 0) GridUp();
    if (platform::KeyHits(platform::kKeyDown) > 0) GridDown();
    if (platform::KeyHits(platform::kKeyInsert) > 0) edText.insertMode = -edText.insertMode;
    if (platform::KeyDown(platform::kKeyDelete)) GridDelete();
}

void DrawEditorText() {
    platform::Canvas& cv = platform::Frame();
    cv.SetFont(assets.fontMono20);
    // edLine1..5 are rebuilt from the grid here every turn; copy, the click climb and the popup
    // read them.
    EditorToLines();
    if (edText.focus == 1)
        cv.SetColour(255, 255, 255);
    else
        cv.SetColour(200, 200, 200);
    for (int k = 0; k < kGridRows; ++k) cv.Text(*Line(k), 224, 140 + 20 * k);
    if (edText.focus == 1 && edText.blink == -1) {
        cv.SetColour(255, 255, 255);
        // The cursor is 3 - insertMode px wide: 2 in insert mode, 4 in overwrite.
        cv.Rect(224 + 10 * edText.curCol, 145 + 20 * edText.curRow, 3 - edText.insertMode, 16);
    }
    if (edText.pastePopup == 1) {
        cv.SetColour(255, 255, 255);
        cv.DrawImage(assets.imgBtnPaste.get(), menu.menuX, edText.popupY - 10);
    }
    if (edText.copyPopup == 1) {
        cv.SetColour(255, 255, 255);
        cv.DrawImage(assets.imgBtnCopy.get(), menu.menuX, edText.popupY + 24);
    }
    cv.SetFont(assets.fontDual11);
}

}  // namespace planner
