// The drawing half of a main-view turn: the background when dirty, the
// slots (hover test every turn), the info-box reset, the layers on top and
// the move picture.
#pragma once

namespace planner {

void MainViewDraw();

}  // namespace planner
