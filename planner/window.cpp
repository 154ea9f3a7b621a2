#include "planner/window.h"

#include "planner/state.h"

namespace planner {

bool WindowHoldsScreen() {
    // A short desktop would hide the bottom rows (bars, home button, sheet
    // numeral) as surely as a narrow one hides columns.
    return platform::WindowWidth() >= app.screenW && platform::WindowHeight() >= app.screenH;
}

void OpenMainWindow() {
    platform::OpenWindow(app.screenW, app.screenH, app.title);
    if (!WindowHoldsScreen()) {
        // The desktop cannot hold it: the smallest size, marker files kept.
        app.screenW = 1200;
        app.screenH = 720;
        platform::OpenWindow(app.screenW, app.screenH, app.title);
    }
    app.colsW = app.screenW / 100;
    app.rowsH = app.screenH / 48;
}

}  // namespace planner
