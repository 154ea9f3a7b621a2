// The real program started on the headless backend, with helpers to put
// items on the timeline, script the mouse and the keys turn by turn, and
// read back what the main view's input did. Menu buttons are plain
// one-colour pictures, so that where they land can be read from pixels.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "sheet_items.h"
#include "planner/app.h"
#include "planner/state.h"
#include "planner/window.h"
#include "planner/editor_state.h"
#include "planner/layout.h"
#include "planner/menu.h"
#include "planner/navigation.h"
#include "planner/view.h"
#include "platform/platform.h"
#include "store/days.h"
#include "store/items.h"
#include "store/sheet.h"
#include "timeline_fixture.h"

namespace input_test {

using timeline_test::Rgb;

// Colours of the menu's test buttons, by menu code.
inline uint32_t ButtonColour(int code) { return Rgb(40 * code, 250 - 30 * code, 60 + 20 * code); }

constexpr const char* kClick = "suono1.wav";
constexpr const char* kSave = "suono2.wav";

class InputTest : public varn_test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        planner::menu = planner::MenuState{};
        planner::nav = planner::NavState{};
        planner::editor = planner::EditorState{};
        planner::edText = planner::EditorText{};
    }
    void TearDown() override {
        platform::SetFileFaultHook(nullptr);
        AppTest::TearDown();
    }

    // Start-up on an empty sheet 1, then the first turns (the first one
    // resets the wheel and forgets the mouse).
    void Start() {
        planner::StartUp();
        T = store::days.todayIdx;
        planner::Assets& a = planner::assets;
        a.imgBtnInsert = timeline_test::Solid(135, 32, ButtonColour(1));
        a.imgBtnEdit = timeline_test::Solid(135, 32, ButtonColour(2));
        a.imgBtnDone = timeline_test::Solid(135, 32, ButtonColour(3));
        a.imgBtnLink = timeline_test::Solid(135, 32, ButtonColour(4));
        a.imgBtnMove = timeline_test::Solid(135, 32, ButtonColour(5));
        a.imgBtnCopy = timeline_test::Solid(135, 32, ButtonColour(6));
        Turns(2);
        platform::SetFileFaultHook([this](const std::string& op, const std::string& path) {
            if (fileFault && fileFault(op, path)) return true;
            // A save ends by putting the new data file in place.
            const std::string tail = path.size() >= 11 ? path.substr(path.size() - 11) : path;
            if (op == "rename" && (tail == "/data11.sch" || tail == "/data12.sch" || tail == "/data13.sch")) ++saves;
            return false;
        });
    }

    // One turn of the main loop.
    void Turn() { planner::LoopTurn(); }
    void Turns(int n) {
        for (int i = 0; i < n; ++i) Turn();
    }
    // Input queued now is pumped at the end of the next turn and handled in
    // the one after.
    void Handle() { Turns(2); }

    void Click(int button, int x, int y) {
        b.Click(button, x, y);
        Handle();
    }
    void RightClick(int x, int y) { Click(platform::kMouseRight, x, y); }
    void LeftClick(int x, int y) { Click(platform::kMouseLeft, x, y); }
    void MoveTo(int x, int y) {
        b.MoveMouse(x, y);
        Handle();
    }
    // The left button goes down with the mouse at (x, y).
    void PressAt(int x, int y) {
        b.MoveMouse(x, y);
        b.PressButton(platform::kMouseLeft);
        Handle();
    }
    void Release() {
        b.ReleaseButton(platform::kMouseLeft);
        Handle();
    }
    void Tap(int key) {
        b.TapKey(key);
        Handle();
    }
    void TurnWheel(int notches) {
        b.Wheel(notches);
        Handle();
    }
    // Turns until the scroll back to today is over, at most 100; returns how many.
    int TurnsUntilScrolled() {
        int turns = 0;
        for (; planner::nav.scrollToGo != 0 && turns < 100; ++turns) Turn();
        return turns;
    }

    // Appends an item to the sheet in memory and lays the bars out again.
    int Add(int32_t start, int32_t end, int32_t y, int kind, const std::vector<std::u16string>& lines = {},
            const std::u16string& contact = u"", int person = 0, int32_t link = -1) {
        store::ItemTables& t = *store::items;
        const int i = varn_test::AppendItem(start, end, y, kind, link, person);
        t.itContact[i] = contact;
        std::u16string* out[5] = {&t.itLine1[i], &t.itLine2[i], &t.itLine3[i], &t.itLine4[i], &t.itLine5[i]};
        for (size_t k = 0; k < 5; ++k) *out[k] = k < lines.size() ? lines[k] : u"";
        store::sheet.noItems = 0;
        store::sheet.fewItems = t.itemCount < 3 ? 1 : 0;
        planner::LayoutBars();
        planner::app.dirty = 1;
        return i;
    }

    // An activity today at height 200, grabbed with the left button 10
    // pixels below its top.
    int GrabTodaysActivity() {
        const int a = Add(T, T + 1, 200, store::kActivity);
        PressAt(650, 210);
        return a;
    }

    // A line of a sheet's data file: no link, no person.
    static std::string DataLine(int32_t start, int32_t end, int y, int kind, const std::string& contact = "") {
        return std::to_string(start) + "|" + std::to_string(end) + "|" + std::to_string(y) + "|" +
               std::to_string(kind) + "|-1|0|" + contact + "\r\n";
    }

    // Left x of day d's column in the view.
    int ColumnX(int32_t d) const { return (d - (planner::app.viewDay - planner::app.daysBefore)) * planner::colW; }

    // The slot of item i (its bar, or its delay marker), -1 when it has none.
    static int SlotOf(int i, bool marker = false) {
        for (int k = 0; k < planner::bars.barCount; ++k) {
            const int kind = planner::bars.barKind[k];
            const bool isMarker = kind == store::kDelayActivity || kind == store::kDelayMaterial;
            if (planner::bars.barItem[k] == i && isMarker == marker) return k;
        }
        return -1;
    }

    std::vector<int> Entries() const {
        std::vector<int> e;
        for (uint8_t c : planner::view.menuCodes) e.push_back(c);
        return e;
    }
    int Count(const char* sound) const {
        return static_cast<int>(std::count(b.soundsPlayed.begin(), b.soundsPlayed.end(), std::string(sound)));
    }
    std::string DataFile(int n) const { return varn_test::ReadAll(DataDir() + "/data1" + std::to_string(n) + ".sch"); }
    void WriteSheet(int n, const std::string& data, const std::string& text) {
        varn_test::WriteAll(DataDir() + "/data1" + std::to_string(n) + ".sch", data);
        varn_test::WriteAll(DataDir() + "/datat1" + std::to_string(n) + ".sch", text);
    }
    static uint32_t Px(int x, int y) { return platform::Frame().Pixel(x, y); }

    int32_t T = 0;  // today
    int saves = 0;  // sheet-1..3 data files put in place since Start
    // File faults (or a stop, thrown) where it says, from Start on; a rename
    // it fails or stops is no save.
    std::function<bool(const std::string& op, const std::string& path)> fileFault;
};

}  // namespace input_test
