// The drawing half of a main-view turn.
#include "planner/main_view.h"

#include "planner/state.h"
#include "planner/background.h"
#include "planner/bars.h"
#include "planner/menu.h"
#include "planner/settings.h"
#include "planner/view.h"

namespace planner {

void MainViewDraw() {
    const bool redraw = app.dirty == 1;
    if (redraw) DrawBackground();
    // The hover test runs on every turn; the slots are drawn only when dirty.
    DrawSlots();
    if (view.hoverSlot == -1) view.infoShown = -1;
    if (redraw) {
        if (view.hoverSlot >= 0 && view.infoShown == 1) DrawInfoBox();
        if (MenuOpen()) DrawMenu();
        if (view.settingsShown == 1) DrawSettingsPanel();
        DrawOverlays();
        app.dirty = 0;
    }
    // In move mode this keeps the view dirty, so every turn redraws.
    DrawMoveCursor();
}

}  // namespace planner
