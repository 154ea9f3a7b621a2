// The editor's character grid: typing, Backspace, Enter, the cursor keys,
// Insert and Delete, the low-8-bit reduction, the contact line, paste and
// copy with their popup, the cursor placed by a click, and the conversions
// between items, grid and line texts.
#include <vector>

#include "editor_fixture.h"
#include "planner/editor_grid.h"
#include "platform/platform.h"

using editor_test::EditorTest;
using planner::edText;
using planner::editor;

namespace {

using Rows = std::vector<std::u16string>;  // rows 0.. as Row() shows them; missing rows empty

// The grid written and read a whole table of rows at a time.
class GridTest : public EditorTest {
protected:
    // Writes only the rows given, each through SetRow from column 0; rows past the end of the
    // vector keep whatever they already hold.
    static void SetRows(const Rows& rows) {
        for (size_t r = 0; r < rows.size(); ++r) SetRow(static_cast<int>(r), rows[r]);
    }
    // Checks every grid row, so any row missing from `want` must read empty; a failure names the
    // row's index.
    static void ExpectRows(const Rows& want) {
        for (int r = 0; r < planner::kGridRows; ++r)
            EXPECT_EQ(Row(r), r < static_cast<int>(want.size()) ? want[r] : u"") << "row " << r;
    }
};

// One typing scenario: insertMode is 1 for insert and -1 for overwrite, the cursor starts at (col,
// row), and after the typed codes the grid must read `after` with the cursor at (endCol, endRow).
struct GridCase {
    const char* name;
    int insertMode;
    Rows before;
    int col, row;
    std::u16string typed;  // codes handed to GridTypeChar: printable, '\b', '\r'
    Rows after;
    int endCol, endRow;
};

// Lets gtest print a failing parameter by its name instead of dumping the struct's bytes.
void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

class EditorGridTyping : public GridTest, public ::testing::WithParamInterface<GridCase> {};

// n characters "a".."z", "A".."Z", "0".."9" and on, all different for n <= 62.
std::u16string R(int n, int first = 0) {
    // Holds 62 distinct characters, and the index wraps modulo 62, so R(1, 55) is "3", R(2, 50) is
    // "YZ" and R(2, 61) is "9a".
    static const std::u16string abc = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::u16string s;
    for (int i = 0; i < n; ++i) s.push_back(abc[(first + i) % abc.size()]);
    return s;
}

// Each code goes straight to GridTypeChar without the key reading of EditorGridKeys, so only the
// grid logic is exercised.
TEST_P(EditorGridTyping, ChangesCellsAndCursor) {
    const GridCase& c = GetParam();
    edText.insertMode = c.insertMode;
    SetRows(c.before);
    Cursor(c.col, c.row);
    for (char16_t ch : c.typed) planner::GridTypeChar(ch);
    ExpectRows(c.after);
    EXPECT_EQ(edText.curCol, c.endCol);
    EXPECT_EQ(edText.curRow, c.endRow);
}

// A row holds 55 text cells, columns 0 to 54, and column 55 is the cursor position behind a full
// row. Typing there wraps to column 1 of the next row, overwriting its first cell even in insert
// mode; on row 4 it wraps onto row 4 itself. Inserting into a full row drops its last cell, so at
// column 10 the tail keeps characters 10 to 53. Backspace at column 0 pulls up only what fits: 50
// + 10 becomes 55 + 5, and rows below never move. Enter is refused on row 4 or while row 4 holds
// text.
INSTANTIATE_TEST_SUITE_P(
    Editor, EditorGridTyping,
    ::testing::Values(
        // typing
        GridCase{"fiftyFiveFillRowInsert", 1, {}, 0, 0, R(55), {R(55)}, 55, 0},
        GridCase{"fiftyFiveFillRowOverwrite", -1, {}, 0, 0, R(55), {R(55)}, 55, 0},
        GridCase{"fiftySixthWrapsInsert", 1, {}, 0, 0, R(56), {R(55), R(1, 55)}, 1, 1},
        GridCase{"fiftySixthWrapsOverwrite", -1, {}, 0, 0, R(56), {R(55), R(1, 55)}, 1, 1},
        GridCase{"insertAtColumn10OfFullRow", 1, {R(55)}, 10, 0, u"#", {R(10) + u"#" + R(44, 10)}, 11, 0},
        GridCase{"insertAtColumn54OfFullRow", 1, {R(55)}, 54, 0, u"#", {R(54) + u"#"}, 55, 0},
        GridCase{"overwriteAtColumn10", -1, {R(55)}, 10, 0, u"#", {R(10) + u"#" + R(44, 11)}, 11, 0},
        GridCase{"insertInShortRow", 1, {u"abc"}, 1, 0, u"#", {u"a#bc"}, 2, 0},
        GridCase{"column55OfRow4Insert", 1, {u"", u"", u"", u"", R(55)}, 55, 4, u"#",
                 {u"", u"", u"", u"", u"#" + R(54, 1)}, 1, 4},
        GridCase{"column55OfRow4Overwrite", -1, {u"", u"", u"", u"", R(55)}, 55, 4, u"#",
                 {u"", u"", u"", u"", u"#" + R(54, 1)}, 1, 4},
        GridCase{"wrapReplacesNextRowInInsertMode", 1, {R(55), u"pqr"}, 55, 0, u"#", {R(55), u"#qr"}, 1, 1},
        GridCase{"controlCodesTypeNothing", 1, {u"ab"}, 1, 0, std::u16string{u'\x1f', u'\xff', u'\0'}, {u"ab"}, 1,
                 0},
        // Backspace
        GridCase{"backspaceInsideRow", 1, {u"abcdef"}, 3, 0, u"\b", {u"abdef"}, 2, 0},
        GridCase{"backspaceAtGridStart", 1, {u"abc"}, 0, 0, u"\b", {u"abc"}, 0, 0},
        GridCase{"backspaceBehindFullRow", 1, {R(55)}, 55, 0, u"\b", {R(54)}, 54, 0},
        GridCase{"joinShortRows", 1, {u"a", u"bcd"}, 0, 1, u"\b", {u"abcd", u""}, 1, 0},
        GridCase{"joinSplitsRow", 1, {R(50), R(10, 50)}, 0, 1, u"\b", {R(55), R(5, 55)}, 50, 0},
        GridCase{"joinOntoEmptyRow", 1, {u"", u"xyz", u"q"}, 0, 1, u"\b", {u"xyz", u"", u"q"}, 0, 0},
        GridCase{"joinOntoFullRowMovesNothing", 1, {R(55), u"xyz"}, 0, 1, u"\b", {R(55), u"xyz"}, 55, 0},
        // Enter
        GridCase{"enterMidRowMovesRowsDown", 1, {u"abcdef", u"r1", u"r2", u"r3"}, 3, 0, u"\r",
                 {u"abc", u"def", u"r1", u"r2", u"r3"}, 0, 1},
        GridCase{"enterRefusedWithTextInRow4", 1, {u"abcdef", u"", u"", u"", u"z"}, 3, 0, u"\r",
                 {u"abcdef", u"", u"", u"", u"z"}, 3, 0},
        GridCase{"enterRefusedOnRow4", 1, {u"", u"", u"", u"abc"}, 2, 4, u"\r", {u"", u"", u"", u"abc"}, 2, 4},
        GridCase{"enterOnRow3", 1, {u"", u"", u"", u"abcd"}, 2, 3, u"\r", {u"", u"", u"", u"ab", u"cd"}, 0, 4},
        GridCase{"enterOnRow2", 1, {u"", u"", u"abc", u"def"}, 1, 2, u"\r", {u"", u"", u"a", u"bc", u"def"}, 0, 3},
        GridCase{"enterBehindFullRow", 1, {R(55), u"x"}, 55, 0, u"\r", {R(55), u"", u"x"}, 0, 1},
        GridCase{"typeEnterType", 1, {}, 0, 0, u"ab\rcd", {u"ab", u"cd"}, 2, 1}),
    [](const ::testing::TestParamInfo<GridCase>& i) { return std::string(i.param.name); });

// ---- cursor keys, called as EditorGridKeys calls them

enum class Op { Right, Left, Up, Down, Delete };

// One key scenario: `op` runs `times` times from the start cursor, and an empty `after` means the
// grid must still read `before`.
struct KeyCase {
    const char* name;
    Rows before;
    int col, row;
    Op op;
    int times;
    Rows after;  // empty: unchanged
    int endCol, endRow;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class EditorGridKeys : public GridTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(EditorGridKeys, MoveCursorOrCells) {
    const KeyCase& c = GetParam();
    SetRows(c.before);
    Cursor(c.col, c.row);
    // Starting from a blink of 1 and a recognisable deadline shows that each key sets blink to -1
    // and leaves blinkAt alone.
    edText.blink = 1;
    edText.blinkAt = 777;
    for (int i = 0; i < c.times; ++i) {
        switch (c.op) {
            case Op::Right: planner::GridRight(); break;
            case Op::Left: planner::GridLeft(); break;
            case Op::Up: planner::GridUp(); break;
            case Op::Down: planner::GridDown(); break;
            case Op::Delete: planner::GridDelete(); break;
        }
    }
    // Cases whose keys only move the cursor leave `after` empty and are checked against `before`.
    ExpectRows(c.after.empty() ? c.before : c.after);
    EXPECT_EQ(edText.curCol, c.endCol);
    EXPECT_EQ(edText.curRow, c.endRow);
    // Each of these shows the cursor at once and keeps the blink's deadline.
    EXPECT_EQ(edText.blink, -1);
    EXPECT_EQ(edText.blinkAt, 777);
}

// Right stops at the first empty cell and wraps from column 54 or 55 of a full row to column 0 of
// the next row, or of row 4 itself on the last row. Up and Down apply the column rule: the cursor
// takes the first empty column of the target row, so 30 on "ab" becomes 2, except that a full row
// keeps the column. On row 0 or row 4 the row stays but the rule still applies. Delete pulls the
// rest of the row left and does nothing behind a full row.
INSTANTIATE_TEST_SUITE_P(
    Editor, EditorGridKeys,
    ::testing::Values(
        KeyCase{"rightStopsAtFirstEmptyCell", {u"abc"}, 0, 0, Op::Right, 6, {}, 3, 0},
        KeyCase{"rightFrom54OfFullRowWraps", {R(55)}, 54, 0, Op::Right, 1, {}, 0, 1},
        KeyCase{"rightBehindFullRowWraps", {R(55)}, 55, 0, Op::Right, 1, {}, 0, 1},
        KeyCase{"rightAtEndOfRow4StaysOnRow4", {u"", u"", u"", u"", R(55)}, 54, 4, Op::Right, 1, {}, 0, 4},
        KeyCase{"leftStopsAtColumn0", {u"abc"}, 2, 1, Op::Left, 4, {}, 0, 1},
        KeyCase{"upTakesFirstEmptyColumn", {u"ab", R(40)}, 30, 1, Op::Up, 1, {}, 2, 0},
        KeyCase{"upOnRow0AppliesColumnRule", {u"abc"}, 30, 0, Op::Up, 1, {}, 3, 0},
        KeyCase{"upOntoFullRowKeepsColumn", {R(55), u"x"}, 30, 1, Op::Up, 1, {}, 30, 0},
        KeyCase{"downOnRow4AppliesColumnRule", {u"", u"", u"", u"", u"ab"}, 30, 4, Op::Down, 1, {}, 2, 4},
        KeyCase{"downOntoEmptyRow", {u"abc"}, 3, 0, Op::Down, 1, {}, 0, 1},
        KeyCase{"deletePullsRowLeft", {u"abcdef"}, 2, 0, Op::Delete, 1, {u"abdef"}, 2, 0},
        KeyCase{"deleteHeldTwice", {u"abcdef"}, 0, 0, Op::Delete, 2, {u"cdef"}, 0, 0},
        KeyCase{"deleteAtColumn0OfFullRow", {R(55)}, 0, 0, Op::Delete, 1, {R(54, 1)}, 0, 0},
        KeyCase{"deleteBehindFullRowDoesNothing", {R(55)}, 55, 0, Op::Delete, 1, {}, 55, 0}),
    [](const ::testing::TestParamInfo<KeyCase>& i) { return std::string(i.param.name); });

// ---- the keys as the backend reports them

TEST_F(EditorTest, HeldKeysRepeatEachTurnPressedKeysActOnce) {
    SetRow(0, u"abcdef");
    Cursor(0, 0);
    // Right stays down while Down is pressed and released before the pump, so Down counts as
    // pressed once and Right as held.
    b.PressKey(platform::kKeyRight);
    b.PressKey(platform::kKeyDown);
    b.ReleaseKey(platform::kKeyDown);
    platform::PumpMessages();
    // Drops delays recorded before the key handling, so the check below sees only those from
    // EditorGridKeys.
    b.delays.clear();
    planner::EditorGridKeys();  // Right held: one step; Down went down once: row 1, column rule
    EXPECT_EQ(edText.curRow, 1);
    EXPECT_EQ(edText.curCol, 0);
    Cursor(0, 0);
    planner::EditorGridKeys();  // Right still held, Down not pressed again
    planner::EditorGridKeys();
    EXPECT_EQ(edText.curCol, 2);
    EXPECT_EQ(edText.curRow, 0);
    // Each of the three calls that handles a held cursor key records a delay of 60; the Delete
    // call below records 40 instead.
    EXPECT_EQ(b.delays, (std::vector<int>{60, 60, 60}));
    b.ReleaseKey(platform::kKeyRight);
    // Right is released first so the cursor stays at column 2 and Delete removes the 'c' of
    // "abcdef".
    b.PressKey(platform::kKeyDelete);
    platform::PumpMessages();
    planner::EditorGridKeys();
    EXPECT_EQ(Row(0), u"abdef");
    EXPECT_EQ(b.delays.back(), 40);
}

TEST_F(EditorTest, InsertKeyTogglesModeForEachPress) {
    SetRow(0, u"abc");
    Cursor(1, 0);
    // The fixture starts in insert mode.
    EXPECT_EQ(edText.insertMode, 1);
    b.TapKey(platform::kKeyInsert);
    platform::PumpMessages();
    // Setting lastChar directly gives EditorGridKeys a character to type this turn.
    edText.lastChar = 'X';
    planner::EditorGridKeys();  // the character goes in before the key is read
    EXPECT_EQ(Row(0), u"aXbc");
    // X was inserted, shifting "bc" right, even though this same call toggled the mode for the
    // Insert press.
    EXPECT_EQ(edText.insertMode, -1);
    edText.lastChar = 'Y';
    // Now in overwrite mode, Y replaces the 'b' at column 2.
    planner::EditorGridKeys();
    EXPECT_EQ(Row(0), u"aXYc");
    b.TapKey(platform::kKeyInsert);
    platform::PumpMessages();
    // A zero lastChar types nothing, so only the toggle back to insert mode is checked.
    edText.lastChar = 0;
    planner::EditorGridKeys();
    EXPECT_EQ(edText.insertMode, 1);
}

// ---- the low-8-bit reduction of typed characters

struct CharCase {
    // The code the backend reports, and lastChar, the value EditorTakeChar must leave after
    // keeping only the low 8 bits.
    int code;
    int lastChar;
    std::u16string row0;  // after typing into "ab" with the cursor at column 2
    std::u16string contact;  // after typing into the contact "ab"
};

class EditorTypedChars : public EditorTest, public ::testing::WithParamInterface<CharCase> {};

TEST_P(EditorTypedChars, AreReducedToTheirLow8Bits) {
    const CharCase& c = GetParam();
    b.TypeChar(c.code);
    platform::PumpMessages();
    // EditorTakeChar moves the backend's character into lastChar, reduced to its low 8 bits.
    planner::EditorTakeChar();
    EXPECT_EQ(edText.lastChar, c.lastChar);
    SetRow(0, u"ab");
    SetRow(1, u"cd");
    Cursor(2, 0);
    // The same reduced code then goes through grid typing and, with focus 2 on the contact,
    // through the contact keys.
    planner::GridTypeChar(edText.lastChar);
    EXPECT_EQ(Row(0), c.row0);
    editor.edContact = u"ab";
    edText.focus = 2;
    planner::EditorContactKeys();
    EXPECT_EQ(editor.edContact, c.contact);
}

// 0x20AC keeps 0xAC and types it; 0x0100 becomes 0 and types nothing; 0xFF survives the reduction
// but types nowhere; 0x0108 becomes 8 and acts as Backspace; 0x010D becomes 13, Enter, which
// leaves both row 0 and the contact reading "ab".
INSTANTIATE_TEST_SUITE_P(Editor, EditorTypedChars,
                         ::testing::Values(CharCase{'a', 'a', u"aba", u"aba"},
                                           CharCase{0x20AC, 0xAC, u"ab\u00ac", u"ab\u00ac"},
                                           CharCase{0x00E8, 0xE8, u"ab\u00e8", u"ab\u00e8"},
                                           CharCase{0x0100, 0, u"ab", u"ab"},
                                           CharCase{0x00FF, 0xFF, u"ab", u"ab"},
                                           CharCase{0x0108, 8, u"a", u"a"},
                                           CharCase{0x010D, 13, u"ab", u"ab"}),
                         [](const ::testing::TestParamInfo<CharCase>& i) {
                             // Builds the name from the code's four hex digits, highest first, so
                             // 0x20AC gives "u20AC".
                             std::string n = "u";  // the typed code in hex
                             for (int shift = 12; shift >= 0; shift -= 4)
                                 n += "0123456789ABCDEF"[(i.param.code >> shift) & 15];
                             return n;
                         });

TEST_F(EditorTest, OneTypedCharacterATurnAndNoneLeft) {
    b.TypeChar('x');
    b.TypeChar('y');
    platform::PumpMessages();
    // Two characters wait; each EditorTakeChar takes one in order, and with none left lastChar
    // becomes 0.
    planner::EditorTakeChar();
    EXPECT_EQ(edText.lastChar, 'x');
    planner::EditorTakeChar();
    EXPECT_EQ(edText.lastChar, 'y');
    planner::EditorTakeChar();
    EXPECT_EQ(edText.lastChar, 0);
}

// ---- the contact line

TEST_F(EditorTest, ContactTakesFiftyFourCharactersBackspaceAndEnter) {
    // Focus 2 directs EditorContactKeys at the contact line.
    edText.focus = 2;
    // Fifty-five digits are offered; the 55th, '4' from i = 54, is refused, leaving '3' from i =
    // 53 as the last of 54.
    for (int i = 0; i < 55; ++i) {
        edText.lastChar = static_cast<uint8_t>('0' + i % 10);
        planner::EditorContactKeys();
    }
    EXPECT_EQ(editor.edContact.size(), 54u);
    EXPECT_EQ(editor.edContact.back(), u'3');
    // Code 8 removes the last character, and code 13 ends editing by setting focus to 0.
    edText.lastChar = 8;
    planner::EditorContactKeys();
    EXPECT_EQ(editor.edContact.size(), 53u);
    edText.lastChar = 13;
    planner::EditorContactKeys();
    EXPECT_EQ(edText.focus, 0);
    // A longer contact from an item takes nothing more but can be shortened.
    editor.edContact = std::u16string(60, u'c');
    edText.lastChar = 'x';
    planner::EditorContactKeys();
    EXPECT_EQ(editor.edContact.size(), 60u);
    edText.lastChar = 8;
    planner::EditorContactKeys();
    EXPECT_EQ(editor.edContact.size(), 59u);
    // lastChar is still 8 here, so Backspace on an empty contact must leave it empty.
    editor.edContact.clear();
    planner::EditorContactKeys();
    EXPECT_EQ(editor.edContact, u"");
}

// ---- paste

struct PasteCase {
    const char* name;
    std::u16string clip;
    Rows after;
    int endCol, endRow;
};

void PrintTo(const PasteCase& c, std::ostream* os) { *os << c.name; }

class EditorPaste : public EditorTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(EditorPaste, ReplacesTheWholeGrid) {
    const PasteCase& c = GetParam();
    // A full row 3 and a letter in spare column 55 of row 2 show that paste rewrites the 55 text
    // columns of each row and leaves column 55 alone; editGrid is indexed [column][row].
    SetRow(0, u"old text");
    SetRow(3, R(55));
    edText.editGrid[55][2] = 'q';  // the spare column is no text
    Cursor(7, 3);
    b.clipboard = c.clip;
    // With the clock at 50000, paste must hold input until 50200, 200 later.
    b.SetClock(50000);
    b.soundsPlayed.clear();
    edText.focus = 1;
    planner::EditorPaste();
    for (int r = 0; r < planner::kGridRows; ++r) {
        std::u16string row = Row(r);
        // Because of the spare letter, Row(2) reads 56 characters with its empty text cells shown
        // as '_'; cutting and trimming leaves only the pasted text to compare.
        if (r == 2 && row.size() == 56) row = row.substr(0, 55);
        while (r == 2 && !row.empty() && row.back() == u'_') row.pop_back();
        EXPECT_EQ(row, r < static_cast<int>(c.after.size()) ? c.after[r] : u"") << "row " << r;
    }
    EXPECT_EQ(edText.editGrid[55][2], 'q');
    EXPECT_EQ(edText.curCol, c.endCol);
    EXPECT_EQ(edText.curRow, c.endRow);
    // The pasted text is also kept in clipText.
    EXPECT_EQ(edText.clipText, c.clip);
    EXPECT_EQ(edText.inputHoldUntil, 50200);
    EXPECT_EQ(edText.focus, 1);
    EXPECT_EQ(b.soundsPlayed, (std::vector<std::string>{"suono1.wav"}));
}

INSTANTIATE_TEST_SUITE_P(
    Editor, EditorPaste,
    ::testing::Values(
        PasteCase{"crLfEndsLine", u"one\r\ntwo", {u"one", u"two"}, 0, 2},
        PasteCase{"loneCrEndsLine", u"one\rtwo", {u"one", u"two"}, 0, 2},
        PasteCase{"lfAloneJoins", u"one\ntwo", {u"onetwo"}, 0, 1},
        PasteCase{"tabDropped", u"a\tb", {u"ab"}, 0, 1},
        PasteCase{"aboveFeDropped", u"a\u00ffb\u20acc\u00fed\u00e8", {u"abc\u00fed\u00e8"}, 0, 1},
        PasteCase{"trailingCrLf", u"one\r\n", {u"one"}, 0, 1},
        PasteCase{"sevenLinesRunTogetherOnLine5",
                  u"l1\r\nl2\r\nl3\r\nl4\r\n" + R(20) + u"\r\n" + R(20, 20) + u"\r\n" + R(20, 40),
                  {u"l1", u"l2", u"l3", u"l4", R(54)}, 54, 4},
        PasteCase{"fiveShortLines", u"a\r\nb\r\nc\r\nd\r\neee", {u"a", u"b", u"c", u"d", u"eee"}, 3, 4},
        PasteCase{"longLineCut", R(60), {R(54)}, 0, 1},
        PasteCase{"gapLine", u"a\r\n\r\nc", {u"a", u"", u"c"}, 0, 3},
        PasteCase{"emptyClipboardEmptiesGrid", u"", {}, 0, 3}),
    [](const ::testing::TestParamInfo<PasteCase>& i) { return std::string(i.param.name); });

TEST_F(EditorTest, CopyPutsFiveLinesAndTheContact) {
    edText.edLine1 = u"a";
    editor.edContact = u"c";
    planner::EditorCopy();
    // The five lines are joined by CR LF and the contact follows a fifth CR LF, so empty lines
    // still appear.
    EXPECT_EQ(b.clipboard, u"a\r\n\r\n\r\n\r\n\r\nc");
    EXPECT_EQ(b.soundsPlayed.back(), "suono1.wav");
    edText.edLine1 = u"one";
    edText.edLine2 = u"two";
    edText.edLine5 = u"five";
    editor.edContact = u"";
    planner::EditorCopy();
    // An empty contact leaves the text ending in CR LF.
    EXPECT_EQ(b.clipboard, u"one\r\ntwo\r\n\r\n\r\nfive\r\n");
}

// ---- the popup

// The popup open at (300, 200) with its paste entry, and its copy entry
// when `copy` is 1.
void PopupShown(int copy) {
    // The popup's x is kept in menu.menuX and its y in edText.popupY.
    planner::menu.menuX = 300;
    edText.popupY = 200;
    edText.pastePopup = 1;
    edText.copyPopup = copy;
}

struct OpenCase {
    int x, y;
    std::u16string line1;
    int paste, copy;
};

class EditorPopupOpens : public EditorTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(EditorPopupOpens, InTheTextAreaWithCopyForFiveCharacters) {
    const OpenCase& c = GetParam();
    MouseAt(c.x, c.y);
    // menuX starts at 5, so a popup that stays closed can be seen not to have moved it.
    planner::menu.menuX = 5;
    edText.edLine1 = c.line1;
    edText.focus = 0;
    planner::EditorOpenPopup();
    EXPECT_EQ(edText.pastePopup, c.paste);
    EXPECT_EQ(edText.copyPopup, c.copy);
    EXPECT_EQ(planner::menu.menuX, c.paste ? c.x : 5);
    EXPECT_EQ(edText.popupY, c.paste ? c.y : 0);
}

INSTANTIATE_TEST_SUITE_P(Editor, EditorPopupOpens,
                         ::testing::Values(OpenCase{221, 141, u"abcde", 1, 1}, OpenCase{684, 259, u"abcde", 1, 1},
                                           OpenCase{400, 200, u"abcd", 1, 0}, OpenCase{220, 200, u"abcde", 0, 0},
                                           OpenCase{685, 200, u"abcde", 0, 0}, OpenCase{400, 140, u"abcde", 0, 0},
                                           OpenCase{400, 260, u"abcde", 0, 0}),
                         [](const ::testing::TestParamInfo<OpenCase>& i) {
                             const OpenCase& c = i.param;
                             return "at" + std::to_string(c.x) + "x" + std::to_string(c.y) + "_" +
                                    (!c.paste ? "closed" : c.copy ? "withCopy" : "withoutCopy");
                         });

TEST_F(EditorTest, SecondRightClickKeepsCopyEntry) {
    MouseAt(300, 200);
    edText.edLine1 = u"abcdef";
    planner::EditorOpenPopup();
    edText.edLine1 = u"ab";
    planner::app.frameMouseX = 310;
    planner::EditorOpenPopup();
    EXPECT_EQ(edText.copyPopup, 1);
    EXPECT_EQ(planner::menu.menuX, 310);
}

struct HitCase {
    int x, y;
    bool pasted, copied;
};

class EditorPopupHits : public EditorTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(EditorPopupHits, EntrySpansAndBothClose) {
    const HitCase& c = GetParam();
    PopupShown(1);
    edText.edLine1 = u"shown";
    SetRow(0, u"grid");
    b.clipboard = u"pasted";
    MouseAt(c.x, c.y);
    planner::EditorPopupClick();
    EXPECT_EQ(Row(0), c.pasted ? u"pasted" : u"grid");
    EXPECT_EQ(b.clipboard, c.copied ? u"shown\r\n\r\n\r\n\r\n\r\n" : u"pasted");
    // Any click, on an entry or beside it, closes both entries.
    EXPECT_EQ(edText.pastePopup, 0);
    EXPECT_EQ(edText.copyPopup, 0);
}

// With the popup at (300, 200), the paste entry answers from 301 to 434 across and 191 to 221
// down, and the copy entry over that width from 225 to 255 down; each case one pixel outside these
// spans does nothing.
INSTANTIATE_TEST_SUITE_P(Editor, EditorPopupHits,
                         ::testing::Values(HitCase{301, 191, true, false}, HitCase{434, 221, true, false},
                                           HitCase{300, 200, false, false}, HitCase{435, 200, false, false},
                                           HitCase{350, 190, false, false}, HitCase{350, 222, false, false},
                                           HitCase{350, 225, false, true}, HitCase{434, 255, false, true},
                                           HitCase{350, 224, false, false}, HitCase{350, 256, false, false}),
                         [](const ::testing::TestParamInfo<HitCase>& i) {
                             const HitCase& c = i.param;
                             return "at" + std::to_string(c.x) + "x" + std::to_string(c.y) + "_" +
                                    (c.pasted ? "pastes" : c.copied ? "copies" : "nothing");
                         });

TEST_F(EditorTest, ClosedEntriesDoNotAnswer) {
    // Only the paste entry is shown, so a click in the copy entry's span copies nothing.
    PopupShown(0);
    b.clipboard = u"before";
    MouseAt(350, 240);
    planner::EditorPopupClick();
    EXPECT_EQ(b.clipboard, u"before");
    // With the paste entry also closed, a click in its span at y 200 pastes nothing.
    edText.pastePopup = 0;
    planner::app.frameMouseY = 200;
    SetRow(0, u"keep");
    planner::EditorPopupClick();
    EXPECT_EQ(Row(0), u"keep");
}

// ---- the cursor placed by a click

struct PlaceCase {
    int x, y;
    int col, row;
};

class EditorPlaceCursorAt : public EditorTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(EditorPlaceCursorAt, ColumnRuleAndEmptyLineClimb) {
    const PlaceCase& c = GetParam();
    SetRow(0, u"hello world");
    SetRow(2, u"x");
    // The third argument is the start column: "y" goes in column 5 of row 2, leaving columns 1 to
    // 4 empty after the "x".
    SetRow(2, u"y", 5);
    planner::EditorToLines();  // line 2 empty, line 3 "xy", lines 4 and 5 empty
    // A blink of 1 going to -1 shows that placing the cursor also shows it.
    edText.blink = 1;
    MouseAt(c.x, c.y);
    planner::EditorPlaceCursor();
    EXPECT_EQ(edText.curCol, c.col);
    EXPECT_EQ(edText.curRow, c.row);
    EXPECT_EQ(edText.blink, -1);
}

// The cursor keys' column rule applies: a click right of the text lands on the first empty column,
// so the gap at column 1 of row 2 wins over the later "y", after the click is clamped into the
// grid. A click on an empty row climbs while the row above is also empty, stopping on the first
// empty row under text.
INSTANTIATE_TEST_SUITE_P(Editor, EditorPlaceCursorAt,
                         ::testing::Values(PlaceCase{700, 140, 11, 0},   // right of line 1's text
                                           PlaceCase{255, 150, 3, 0},    // inside line 1
                                           PlaceCase{100, 50, 0, 0},     // clamped up and left
                                           PlaceCase{229, 159, 0, 0},    // last pixel of the first cell
                                           PlaceCase{230, 160, 0, 1},    // row 1 is empty
                                           PlaceCase{275, 185, 1, 2},    // the gap in row 2
                                           PlaceCase{900, 185, 1, 2},    // clamped to column 55, gap first
                                           PlaceCase{300, 210, 0, 3},    // row 3 empty, row 2 not
                                           PlaceCase{300, 600, 0, 3}),   // below: climbs to row 3
                         [](const ::testing::TestParamInfo<PlaceCase>& i) {
                             const PlaceCase& c = i.param;
                             return "at" + std::to_string(c.x) + "x" + std::to_string(c.y) + "_col" +
                                    std::to_string(c.col) + "row" + std::to_string(c.row);
                         });

TEST_F(EditorTest, ClickBelowSingleLineLandsOnRow1) {
    SetRow(0, u"only");
    planner::EditorToLines();
    // With only row 0 holding text, a click far below climbs to row 1, the first empty row under
    // it.
    MouseAt(700, 280);
    planner::EditorPlaceCursor();
    EXPECT_EQ(edText.curCol, 0);
    EXPECT_EQ(edText.curRow, 1);
}

TEST_F(EditorTest, ClickOnFullRowKeepsClickedColumn) {
    SetRow(1, R(55));
    planner::EditorToLines();
    // x 900 is clamped to column 55, and a full row keeps that column instead of taking a first
    // empty one.
    MouseAt(900, 165);
    planner::EditorPlaceCursor();
    EXPECT_EQ(edText.curCol, 55);
    EXPECT_EQ(edText.curRow, 1);
}

// ---- item to grid, grid to lines

// The menu's selection on slot `slot`, the bar of item `item`.
void SelectItem(int slot, int item) {
    planner::menu.selSlot = slot;
    planner::bars.barItem[slot] = item;
}

TEST_F(EditorTest, FromItemCutsLinesAndPlacesCursorBehindLastText) {
    store::ItemTables& it = *store::items;
    SelectItem(3, 7);
    it.itLine1[7] = R(60);
    it.itLine2[7] = u"";
    it.itLine3[7] = u"abc";
    it.itLine4[7] = u"";
    it.itLine5[7] = u"";
    // Loading an item must clear this leftover row 4.
    SetRow(4, u"stale");
    // The 'z' in spare column 55 survives, so Row(0) shows the empty column 54 as '_' before it.
    edText.editGrid[55][0] = 'z';
    planner::EditorFromItem();
    EXPECT_EQ(edText.edLine1, R(54));
    EXPECT_EQ(edText.edLine3, u"abc");
    EXPECT_EQ(edText.edLine5, u"");
    EXPECT_EQ(Row(0), R(54) + u"_z");  // the spare column is not cleared
    EXPECT_EQ(Row(2), u"abc");
    EXPECT_EQ(Row(4), u"");
    EXPECT_EQ(edText.curCol, 3);
    EXPECT_EQ(edText.curRow, 2);
}

TEST_F(EditorTest, FromItemWithoutTextLeavesCursor) {
    SelectItem(0, 0);
    store::items->itLine2[0] = std::u16string(3, u' ') + u"\x05";
    // Setting the cursor first shows whether the load moves it; with no text cell at all it must
    // stay at (9, 4).
    Cursor(9, 4);
    planner::EditorFromItem();
    // Blanks are text cells; code 5 is kept in the grid but is not.
    EXPECT_EQ(edText.curCol, 3);
    EXPECT_EQ(edText.curRow, 1);
    store::items->itLine2[0] = u"\x05";
    Cursor(9, 4);
    planner::EditorFromItem();
    EXPECT_EQ(edText.curCol, 9);
    EXPECT_EQ(edText.curRow, 4);
    EXPECT_EQ(edText.editGrid[0][1], 5);
}

struct NoteCase {
    int concludeMode;
    std::u16string line5;
    std::u16string want5;
};

class EditorConclusionNote : public EditorTest, public ::testing::WithParamInterface<NoteCase> {};

TEST_P(EditorConclusionNote, FillsAnEmptyFifthLineWhenConcluding) {
    const NoteCase& c = GetParam();
    // A fixed today makes the note's text predictable.
    store::days.todayIdx = store::DayNumber(2024, 3, 5);
    SelectItem(1, 2);
    store::items->itLine1[2] = u"job";
    store::items->itLine5[2] = c.line5;
    editor.concludeMode = static_cast<uint8_t>(c.concludeMode);
    planner::EditorFromItem();
    EXPECT_EQ(edText.edLine5, c.want5);
    EXPECT_EQ(Row(4), c.want5);
    // With a note the cursor goes behind it on row 4, otherwise behind "job" at column 3 of row 0.
    EXPECT_EQ(edText.curRow, c.want5.empty() ? 0 : 4);
    EXPECT_EQ(edText.curCol, c.want5.empty() ? 3 : static_cast<int>(c.want5.size()));
}

INSTANTIATE_TEST_SUITE_P(Editor, EditorConclusionNote,
                         ::testing::Values(NoteCase{1, u"", u"Concluso, 5 mar."}, NoteCase{1, u"kept", u"kept"},
                                           NoteCase{0, u"", u""}),
                         [](const ::testing::TestParamInfo<NoteCase>& i) {
                             return std::string(i.param.concludeMode ? "concluding" : "editing") +
                                    (i.param.line5.empty() ? "EmptyLine5" : "FilledLine5");
                         });

TEST_F(EditorTest, ToLinesKeepsCodesAbove20AndClosesGaps) {
    SetRow(0, u"a");
    SetRow(0, u"b", 3);
    // Codes 20 and 21 sit in columns 5 and 6, and only 21 reaches the line.
    edText.editGrid[5][0] = 20;
    edText.editGrid[6][0] = 21;
    // 'c' goes in the last text column, 54, far past the other cells.
    SetRow(0, u"c", 54);
    edText.editGrid[55][0] = 'z';  // never read
    SetRow(4, u"last");
    // A stale line must be overwritten by the empty row 1.
    edText.edLine2 = u"stale";
    planner::EditorToLines();
    // Empty cells are skipped, closing the gaps: a, b, code 21, c.
    EXPECT_EQ(edText.edLine1, u"ab\x15" u"c");
    EXPECT_EQ(edText.edLine2, u"");
    EXPECT_EQ(edText.edLine5, u"last");
}

TEST_F(EditorTest, BlinkFlipsOncePast400msDeadline) {
    b.SetClock(1000);
    edText.blinkAt = 1000;
    planner::EditorBlink();  // not past yet
    EXPECT_EQ(edText.blink, -1);
    b.Advance(1);
    // One millisecond past the deadline flips blink and sets the next deadline 400 after now, 1001
    // + 400.
    planner::EditorBlink();
    EXPECT_EQ(edText.blink, 1);
    EXPECT_EQ(edText.blinkAt, 1401);
    // At exactly the new deadline nothing flips; one more millisecond flips it back.
    b.Advance(400);
    planner::EditorBlink();
    EXPECT_EQ(edText.blink, 1);
    b.Advance(1);
    planner::EditorBlink();
    EXPECT_EQ(edText.blink, -1);
}

}  // namespace
