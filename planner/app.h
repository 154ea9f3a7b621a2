// The life of the process: start-up, the frame loop and shut-down. This room
// stands on top of the others and calls them; none of them includes it.
#pragma once

#include <span>

namespace planner {

// A named step of start-up; StartUp runs them all in this order, a
// benchmark times them one by one.
struct StartUpStep {
    const char* name;
    void (*run)();
};
std::span<const StartUpStep> StartUpSteps();

// The whole life of the process; returns the exit status.
int AppMain();
void StartUp();
void MainLoop();
bool ShutDown();  // false when the last save failed
// One turn of the loop (without reading the close request); tests drive it.
void LoopTurn();

}  // namespace planner
