// Opening the main window at the size the settings chose.
#pragma once

namespace planner {

// Whether the window open now has the drawing area screenW x screenH asked
// for: a desktop smaller than that, either way, gives less.
bool WindowHoldsScreen();
// Opens the window at screenW x screenH with the title; falls back to
// 1200 x 720 when the desktop cannot hold it. Sets colsW and rowsH.
void OpenMainWindow();

}  // namespace planner
