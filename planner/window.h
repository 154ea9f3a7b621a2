// Opening the main window at the size the settings chose.
#pragma once

namespace planner {

// Opens the window at screenW x screenH with the title; falls back to
// 1200 x 720 when the desktop cannot hold it. Sets colsW and rowsH.
void OpenMainWindow();

}  // namespace planner
