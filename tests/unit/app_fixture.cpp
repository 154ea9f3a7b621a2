/*
 * Puts every shared program area back to a default-constructed value, so each test starts from the
 * same state as a fresh process.
 */
#include "app_fixture.h"

#include "planner/editor_state.h"
#include "planner/layout.h"
#include "planner/menu.h"
#include "planner/navigation.h"
#include "planner/palette.h"
#include "planner/phone_code.h"
#include "planner/phone_import.h"
#include "planner/update_check.h"
#include "planner/view.h"
#include "store/days.h"
#include "store/items.h"
#include "store/sheet.h"

namespace varn_test {

void ResetProgramState() {
    planner::app = planner::AppState{};
    planner::assets = planner::Assets{};
    planner::phone = planner::SyncState{};
    planner::importLimits = platform::HttpLimits{};
    planner::view = planner::ViewState{};
    planner::menu = planner::MenuState{};
    planner::nav = planner::NavState{};
    planner::editor = planner::EditorState{};
    planner::edText = planner::EditorText{};
    planner::bars = planner::BarTable{};
    planner::palette = planner::PaletteState{};
    planner::update = planner::UpdateState{};
    store::sheet = store::SheetState{};
    store::days = store::DaysState{};
    // The item tables are not assigned a default value like the areas above; they come from this
    // call instead, run after the sheet and days areas are reset.
    store::CreateItemTables();
}

}  // namespace varn_test
