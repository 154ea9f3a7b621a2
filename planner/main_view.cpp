// The drawing half of a main-view turn.
#include "planner/main_view.h"

#include "planner/app.h"
#include "planner/background.h"
#include "planner/bars.h"
#include "planner/view.h"

namespace planner {

void MainViewDraw() {
    const bool redraw = app.dirty == 1;
    if (redraw) DrawBackground();
    // The hover test runs on every turn; the slots are drawn only when dirty.
    DrawSlots();
    if (view.hoverSlot == -1) view.infoShown = -1;
    if (redraw) {
        // Hook for the layers between the bars and the overlays, in this
        // order: DrawInfoBox when a bar is hovered and the box is on,
        // DrawMenu when the menu is open, DrawSettingsPanel when it is shown.
        DrawOverlays();
        app.dirty = 0;
    }
    // In move mode this keeps the view dirty, so every turn redraws.
    DrawMoveCursor();
}

}  // namespace planner
