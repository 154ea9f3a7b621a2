// The life of the process: start-up, the frame loop and shut-down. This room
// stands on top of the others and calls them; none of them includes it.
#pragma once

namespace planner {

// The whole life of the process; returns the exit status.
int AppMain();
void StartUp();
void MainLoop();
bool ShutDown();  // false when the last save failed
// One turn of the loop (without reading the close request); tests drive it.
void LoopTurn();

}  // namespace planner
