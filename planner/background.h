// The timeline's first and last layers: the background (clear, header bar
// with the dates, weekend and today shading, column and row lines), the
// overlays on top of the bars (home button, first-run pictures, settings
// icon, hint, sheet numeral), and the picture that follows the mouse while
// an item is being moved.
#pragma once

namespace planner {

void DrawBackground();
void DrawOverlays();
// In move mode: the move picture at the mouse, and the view stays dirty.
void DrawMoveCursor();

}  // namespace planner
