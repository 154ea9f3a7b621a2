#include "planner/window.h"

namespace planner {

bool WindowHoldsScreen() {
    // A short desktop would hide the bottom rows (bars, home button, sheet
    // numeral) as surely as a narrow one hides columns.
    return platform::WindowWidth() >= app.screenW && platform::WindowHeight() >= app.screenH;
}

void SetScreenSize(WindowSize size) {
    app.screenW = size.w;
    app.screenH = size.h;
}

bool OpenMainWindow() {
    platform::OpenWindow(app.screenW, app.screenH, app.title);
    const bool held = WindowHoldsScreen();
    if (!held) {
        SetScreenSize(kSmallWindow);
        platform::OpenWindow(app.screenW, app.screenH, app.title);
    }
    app.colsW = app.screenW / 100;
    app.rowsH = app.screenH / 48;
    return held;
}

}  // namespace planner
