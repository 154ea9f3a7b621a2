// The real program started on the headless backend with the editor's state
// fresh; helpers that write and read the editor's character grid, open the
// dialog through the menu actions, run loop turns and read the frame.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app_fixture.h"
#include "solid_pictures.h"
#include "planner/actions.h"
#include "planner/app.h"
#include "planner/state.h"
#include "planner/window.h"
#include "planner/editor_state.h"
#include "planner/layout.h"
#include "planner/menu.h"
#include "planner/navigation.h"
#include "planner/view.h"
#include "store/days.h"
#include "store/items.h"
#include "store/sheet.h"
#include "platform/platform.h"
#include "store/texts.h"

namespace editor_test {

class EditorTest : public varn_test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        planner::editor = planner::EditorState{};
        planner::edText = planner::EditorText{};
        planner::menu = planner::MenuState{};
        planner::nav = planner::NavState{};
        planner::StartUp();
    }

    // The cells of row r from column `from`, one character a cell.
    static void SetRow(int r, const std::u16string& s, int from = 0) {
        for (size_t j = 0; j < s.size(); ++j) planner::edText.editGrid[from + j][r] = s[j];
    }
    // Row r's 56 cells, '_' for an empty one, without the trailing empty ones.
    static std::u16string Row(int r) {
        std::u16string s;
        for (int c = 0; c < planner::kGridCols; ++c) {
            const int v = planner::edText.editGrid[c][r];
            s.push_back(v == 0 ? u'_' : static_cast<char16_t>(v));
        }
        while (!s.empty() && s.back() == u'_') s.pop_back();
        return s;
    }
    static void Cursor(int col, int row) {
        planner::edText.curCol = col;
        planner::edText.curRow = row;
    }
    // Where the frame being handled saw the mouse.
    static void MouseAt(int x, int y) {
        planner::app.frameMouseX = x;
        planner::app.frameMouseY = y;
    }
    int Sounds(const std::string& name) const {
        int n = 0;
        for (const auto& s : b.soundsPlayed) n += s == name;
        return n;
    }
};

}  // namespace editor_test

namespace editor_test {

using varn_test::PersonColour;
using varn_test::Rgb;
using varn_test::Solid;

constexpr uint32_t kConfirmColour = Rgb(0, 200, 0);
constexpr uint32_t kCancelColour = Rgb(230, 80, 20);
constexpr uint32_t kUpColour = Rgb(120, 121, 122);
constexpr uint32_t kDownColour = Rgb(130, 131, 132);
constexpr uint32_t kPasteColour = Rgb(0, 0, 240);
constexpr uint32_t kCopyColour = Rgb(140, 140, 141);

// The program with the dialog's pictures replaced by solid blocks, so that
// where each lands can be read from single pixels, and the dialog opened
// through the real menu actions.
class DialogTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        planner::Assets& a = planner::assets;
        a.imgBtnConfirm = Solid(130, 50, kConfirmColour);
        a.imgBtnCancel = Solid(130, 32, kCancelColour);
        a.imgUp = Solid(40, 17, kUpColour);
        a.imgDown = Solid(40, 17, kDownColour);
        a.imgBtnPaste = Solid(135, 32, kPasteColour);
        a.imgBtnCopy = Solid(135, 32, kCopyColour);
        for (int k = 0; k <= 10; ++k) a.imgPerson[k] = Solid(50, 50, PersonColour(k));
        planner::LoopTurn();  // the first main-view frame
    }

    // One loop turn that sees the input queued before it.
    void Turn() {
        platform::PumpMessages();
        planner::LoopTurn();
    }
    void ClickTurn(int x, int y, int button = platform::kMouseLeft) {
        b.Click(button, x, y);
        Turn();
    }
    // Past the hold-off of a dialog just opened.
    void PastHold() { b.Advance(301); }
    // Characters typed, one byte each, for the turns to come.
    void Type(const std::string& s) {
        for (char ch : s) b.TypeChar(static_cast<unsigned char>(ch));
    }
    // The dialog closed with its modes reset, as confirm and cancel both
    // leave it.
    static void ExpectDialogClosed() {
        EXPECT_EQ(planner::app.dialogOpen, 0);
        EXPECT_EQ(planner::editor.newItemMode, 0);
        EXPECT_EQ(planner::editor.editExisting, 0);
        EXPECT_EQ(planner::editor.concludeMode, 0);
        EXPECT_EQ(planner::editor.shortDays, 0);
    }

    // The menu's insert after a right click at (x, y) on empty timeline.
    void OpenInsert(int x = 450, int y = 300) {
        planner::menu.menuX = x;
        planner::menu.menuY = y;
        planner::RunMenuAction(planner::kMenuInsert);
    }
    // An item of the sheet, on visible slot `slot` with the slot's kind.
    int AddItem(int start, int end, int kind, int slot, int slotKind = -1) {
        store::ItemTables& it = *store::items;
        const int i = it.itemCount++;
        it.itStart[i] = start;
        it.itEnd[i] = end;
        it.itKind[i] = static_cast<uint8_t>(kind);
        it.itY[i] = 200;
        it.itLink[i] = -1;
        planner::bars.barItem[slot] = i;
        planner::bars.barKind[slot] = slotKind < 0 ? kind : slotKind;
        if (planner::bars.barCount <= slot) planner::bars.barCount = slot + 1;
        return i;
    }
    // The menu's action `code` on the bar of `slot`.
    void OpenOnSlot(int code, int slot, int menuY = 300) {
        planner::menu.selSlot = slot;
        planner::menu.menuX = 450;
        planner::menu.menuY = menuY;
        planner::RunMenuAction(code);
    }

    static uint32_t Px(int x, int y) { return platform::Frame().Pixel(x, y); }
    // The pixels of a rectangle that are not the colour given.
    static int CountNot(int x0, int y0, int x1, int y1, uint32_t rgb) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) n += Px(x, y) != rgb;
        return n;
    }
    // Whether the frame shows text s at (x, y) in font f and colour rgb over
    // a plain background bg, pixel for pixel, in the rows skipTop to maxH - 1
    // below y.
    static ::testing::AssertionResult TextAt(const std::u16string& s, int x, int y, platform::Font* f, uint32_t rgb,
                                             uint32_t bg, float scale = 1.0f, int maxH = 1000,
                                             int skipTop = 0) {
        const platform::Canvas& frame = platform::Frame();
        platform::Canvas ref = frame;
        ref.SetScale(1.0f, 1.0f);
        ref.SetFont(f);
        const int w = static_cast<int>(static_cast<float>(ref.TextWidth(s)) * scale);
        const int h = std::min(maxH, static_cast<int>(static_cast<float>(platform::FontHeight(f)) * scale));
        ref.SetColour(static_cast<int>(bg >> 16), static_cast<int>((bg >> 8) & 255), static_cast<int>(bg & 255));
        ref.Rect(x, y, w, h);
        ref.SetColour(static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 255), static_cast<int>(rgb & 255));
        ref.SetScale(scale, scale);
        ref.Text(s, x, y);
        int diffs = 0, inked = 0;
        for (int yy = y + skipTop; yy < y + h; ++yy)
            for (int xx = x; xx < x + w; ++xx) {
                diffs += frame.Pixel(xx, yy) != ref.Pixel(xx, yy);
                inked += ref.Pixel(xx, yy) != bg;
            }
        if (inked == 0) return ::testing::AssertionFailure() << "the reference text draws nothing";
        if (diffs == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << diffs << " pixels differ from the text drawn alone";
    }
};

}  // namespace editor_test
