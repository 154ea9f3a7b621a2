// Opening the main window at the size the settings chose.
#pragma once

#include "planner/state.h"

namespace planner {

// Whether the window open now has the drawing area screenW x screenH asked
// for: a desktop smaller than that, either way, gives less.
bool WindowHoldsScreen();
// Sets screenW x screenH to the size given.
void SetScreenSize(WindowSize size);
// Opens the window at screenW x screenH with the title, or at the small size
// when the desktop cannot hold that; then sets colsW and rowsH. False when
// it fell back. Used at start-up and by every size change of the settings.
bool OpenMainWindow();

}  // namespace planner
