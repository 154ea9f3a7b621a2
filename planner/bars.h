// The per-slot pass of the main view: on every turn the hover test that
// finds the slot under the mouse, and on dirty turns every slot drawn in
// table order (connector, bar, delay marker, fitted texts, person icon,
// phone label, contact label).
#pragma once

#include <string>

namespace planner {

void DrawSlots();
// Sets view.barH and view.barDy for a slot's kind.
void SetSlotShape(int kind);
// One text line of a slot at row y + barDy + dy: whole when it fits the
// bar, else its first characters scaled to the bar's width.
void DrawFittedText(const std::u16string& text, int slot, int dy, bool alignRight);
// The item's contact at the bar's right end, `inset` pixels further left.
void DrawContactLabel(int slot, int inset);

}  // namespace planner
