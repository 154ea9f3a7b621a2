// The visible-bar table: one slot per item that meets the days on screen,
// one delay-marker slot per overdue activity or material, and one slot per
// follower of a visible item that lies beyond the right edge. LayoutBars
// rebuilds it whole from the item tables and the view; every main-view action
// names a bar by its slot.
#pragma once

#include <cstdint>

namespace planner {

constexpr int kBarSlots = 70;

struct BarTable {
    int32_t barItem[kBarSlots]{};  // the slot's item
    int32_t barX1[kBarSlots]{};    // left x of the bar
    int32_t barX2[kBarSlots]{};    // reference right x; drawn to barX2 + colW / 2
    int32_t barY[kBarSlots]{};     // top y
    int32_t barKind[kBarSlots]{};  // the item's kind, or 4 / 5 for a delay marker
    int32_t barLink[kBarSlots]{};  // the item the slot's item follows, -1 none
    int32_t barCount = 0;          // slots 0 .. barCount - 1 are the layout
};
extern BarTable bars;

void LayoutBars();

// First and last day of item i as the timeline shows it: an item whose end
// lies before its start covers the days between the two.
void ItemDays(int i, int32_t& first, int32_t& last);
// Whether item index i names an item in use.
bool ItemInUse(int64_t i);
// A day worked out in 64 bits, held to the days an item can store: sums of
// days from a hand-edited or damaged file must not wrap around.
int32_t ClampDay(int64_t day);

}  // namespace planner
