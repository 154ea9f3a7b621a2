// The state every room of the planner shares: the window and view settings,
// and the fonts, pictures and sounds that start-up makes. It sits beneath
// every other planner header; a test starts afresh with app = AppState{}.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/platform.h"

namespace planner {

constexpr const char16_t* kBuildNo = u"341";

// The sizes of the window's drawing area that the settings choose between.
struct WindowSize {
    int w, h;
};
constexpr WindowSize kSmallWindow{1200, 720};    // no size marker, and every fallback
constexpr WindowSize kBigWindow{1800, 970};      // "extra"
constexpr WindowSize kMidWindow{1400, 860};      // "extra2" at a start
constexpr WindowSize kMidWindowSwitched{1400, 840};  // "extra2" switched on in the panel

// Window and view state, as start-up leaves it.
struct AppState {
    int screenW = kSmallWindow.w, screenH = kSmallWindow.h;
    int bigSize = -1, midSize = -1;  // the two size rows of the settings panel
    int daysBefore = 6;              // day columns left of the reference column
    int colsW = 12;                  // day columns drawn
    int rowsH = 15;                  // grid row lines drawn
    int alignSign = 1;               // -1: texts of delay bars left-aligned
    uint8_t lightTheme = 0;
    int androidSync = -1;            // 1: import every 60 s
    int64_t syncDue = 0;             // time of the next phone import
    int frameDelay = 30;             // milliseconds slept per loop turn
    int wheelBase = 0;               // reference of the mouse wheel
    int viewDay = 0;                 // reference day of the view
    uint8_t dirty = 1;               // redraw the main view on this turn
    uint8_t dialogOpen = 0;          // the editor dialog is open
    int frameMouseX = 0, frameMouseY = 0;  // the mouse, read once a turn
    std::u16string title;            // the window caption
};
extern AppState app;

// A picture decoded from its embedded file when it is first drawn: most
// pictures are not on the first frame, and some never show in a run. A
// picture handed over already decoded (a test's stand-in) is used as it is.
class Picture {
public:
    Picture() = default;
    // Implicit, so that a decoded picture is assigned as it stands.
    Picture(std::unique_ptr<platform::Image> img) : img_(std::move(img)) {}
    static Picture FromResource(std::string name) {
        Picture p;
        p.resource_ = std::move(name);
        return p;
    }
    // Null when there is no picture or its file cannot be decoded.
    platform::Image* get() {
        if (!resource_.empty()) {
            img_ = platform::LoadImage(resource_);
            resource_.clear();  // a file that failed is not tried again
        }
        return img_.get();
    }

private:
    std::unique_ptr<platform::Image> img_;
    std::string resource_;  // still to be decoded when not empty
};

// What start-up loads from the embedded resources.
struct Assets {
    platform::Font* fontDual11 = nullptr;
    platform::Font* fontMono20 = nullptr;
    platform::Font* fontDual14 = nullptr;
    platform::Sound* sndClick = nullptr;
    platform::Sound* sndSave = nullptr;
    platform::Sound* sndCancel = nullptr;
    Picture imgBtnInsert, imgBtnCancel, imgBtnConfirm, imgUp, imgDown, imgBtnDone, imgBtnEdit, imgBtnLink,
        imgSettings, imgBtnPaste, imgBtnMove, imgMoveCursor, imgHome, imgBtnCopy, imgBye, imgArrow, imgExample,
        imgDelay, imgLast, imgSmart;
    Picture imgPerson[11];
};
extern Assets assets;

}  // namespace planner
