// What joins a follower to its predecessor's bar (a three-segment line in
// the follower's colour) and the badge with the days late on a delay marker.
#pragma once

namespace planner {

// For a slot whose barLink names an item; draws before the slot's bar.
void DrawConnector(int slot);
// For a slot of kind 4 or 5, right after its bar; leaves the colour black.
void DrawDelayMarker(int slot);

}  // namespace planner
