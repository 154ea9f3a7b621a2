#include "planner/window.h"

#include "planner/state.h"

namespace planner {

void OpenMainWindow() {
    platform::OpenWindow(app.screenW, app.screenH, app.title);
    if (platform::WindowWidth() < app.screenW) {
        // The desktop cannot hold it: the smallest size, marker files kept.
        app.screenW = 1200;
        app.screenH = 720;
        platform::OpenWindow(app.screenW, app.screenH, app.title);
    }
    app.colsW = app.screenW / 100;
    app.rowsH = app.screenH / 48;
}

}  // namespace planner
