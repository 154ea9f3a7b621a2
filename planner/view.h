// The main view's shared state: the geometry of a day column and a grid
// row, the slot under the mouse and the flags the timeline's drawing reads
// (home button, sheet numeral, move mode, info box, drag hold, newest-item
// pointer, settings panel, menu). A test starts afresh with view = ViewState{}.
#pragma once

#include <cstdint>
#include <string>

namespace planner {

constexpr int colW = 100;    // width of a day column in pixels
constexpr int rowUnit = 50;  // height of a grid row in pixels

struct ViewState {
    int hoverSlot = -1;   // the slot under the mouse, -1 none
    int barH = 40;        // height of the bar of the slot being drawn
    int barDy = 0;        // its offset below the slot's y
    uint8_t showHome = 0;         // the home button is shown
    std::u16string sheetLabel;    // "", "I", "II" or "III"
    int moveMode = 0;             // 1 while a moved item waits for its drop
    int infoShown = -1;           // 1 info box on, -1 off
    int64_t dragHoldUntil = 0;    // the hover slot stays frozen until then
    int64_t lastChangedUntil = 0; // the newest item carries its pointer until then
    int settingsShown = -1;       // 1 while the settings panel is shown
    uint8_t menuCodes[4]{};       // the right-click menu's entries; open while entry 0 is not 0
};
extern ViewState view;

}  // namespace planner
