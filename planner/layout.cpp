// Rebuilds the visible-bar table from the item tables and the view.
#include "planner/layout.h"

#include <algorithm>

#include "planner/state.h"
#include "planner/view.h"
#include "store/days.h"
#include "store/items.h"

namespace planner {

BarTable bars;

namespace {

// Positions far outside any window are pinned here, so that the sums the
// drawing makes from them (a bar's bottom, a connector's stub) cannot
// overflow whatever a sheet file holds.
constexpr int64_t kCoordLimit = int64_t{1} << 26;

int32_t Pin(int64_t v) { return static_cast<int32_t>(std::clamp(v, -kCoordLimit, kCoordLimit)); }

// The whole layout before the 70-slot limit: each item yields at most two
// slots (its bar and its delay marker, or one follower slot).
struct Slot {
    int32_t item, x1, x2, y, kind, link;
};
Slot pending[2 * store::kItemCapacity];
bool hasSlot[store::kItemCapacity];

// A slot that shows nothing in the window: no connector, and its bar with
// its marks lies wholly left, right or above the window. The delay badge and
// the person icon reach up to a column right of x2; below the bar the note
// tab reaches y + 51 and the newest-item pointer y + 61. Bars below the
// window are lifted into it, so none counts as unseen for lying low.
bool Unseen(const Slot& s) {
    if (s.link >= 0) return false;
    return int64_t{s.x2} + colW <= 0 || s.x1 >= app.screenW - 10 || int64_t{s.y} + 62 <= 0;
}

}  // namespace

int32_t ClampDay(int64_t day) {
    return static_cast<int32_t>(std::clamp<int64_t>(day, INT32_MIN, INT32_MAX));
}

bool ItemInUse(int64_t i) { return i >= 0 && i < store::items->itemCount && i < store::kItemCapacity; }

void ItemDays(int i, int32_t& first, int32_t& last) {
    int32_t s = store::items->itStart[i], e = store::items->itEnd[i];
    first = std::min(s, e);
    last = std::max(s, e);
}

void LayoutBars() {
    const store::ItemTables& it = *store::items;
    const int count = std::clamp<int32_t>(it.itemCount, 0, store::kItemCapacity);
    const int64_t c = colW;
    const int64_t F = int64_t{app.viewDay} - app.daysBefore;
    const int64_t R = F + app.colsW;
    const int64_t today = store::days.todayIdx;
    const int32_t lowest = app.screenH - 19;
    int n = 0;

    std::fill(hasSlot, hasSlot + count, false);
    auto visible = [&](int i) {
        int32_t s, e;
        ItemDays(i, s, e);
        return s <= R && e >= F;
    };

    // Bars of the items that meet days F to R, each followed by its delay marker.
    for (int i = 0; i < count; ++i) {
        int32_t s, e;
        ItemDays(i, s, e);
        const int kind = it.itKind[i];
        if (s <= R && e >= F) {
            int64_t x1, x2;
            if (s <= F && e >= R) {
                x1 = 0;
                x2 = app.screenW;
            } else if (s == e) {
                x1 = (s - F) * c;
                x2 = x1 + c / 2;
            } else {
                x1 = s < F ? 0 : (s - F) * c + c / 4;
                x2 = e > R ? app.screenW : (e - F) * c + c / 4;
            }
            const int32_t link = ItemInUse(it.itLink[i]) ? it.itLink[i] : -1;
            pending[n++] = Slot{i, Pin(x1), Pin(x2), Pin(std::min(it.itY[i], lowest)), kind, link};
            hasSlot[i] = true;
        }
        if ((kind == store::kActivity || kind == store::kMaterial) && e < today) {
            int64_t x1 = (e - F) * c + c - c / 4;
            if (x1 < c / 2) x1 = 0;
            const int64_t x2 = (today - F) * c + c / 4;
            const int32_t markKind = kind == store::kActivity ? store::kDelayActivity : store::kDelayMaterial;
            pending[n++] = Slot{i, Pin(x1), Pin(x2), Pin(it.itY[i]), markKind, -1};
            hasSlot[i] = true;
        }
    }

    // Followers of visible items that have no slot yet, for their connectors.
    // Links to item 0 are not followed here.
    for (int j = 0; j < count; ++j) {
        const int32_t L = it.itLink[j];
        if (L < 1 || !ItemInUse(L) || !visible(L)) continue;
        int32_t s, e;
        ItemDays(j, s, e);
        if (e < F || hasSlot[j]) continue;
        const int32_t x = Pin(int64_t{app.screenW} + 1);
        pending[n++] = Slot{j, x, x, Pin(it.itY[j]), it.itKind[j], L};
        hasSlot[j] = true;
    }

    // Over the limit, slots that show nothing give way first; then the
    // layout keeps the first 70 in table order.
    int unseenToDrop = 0;
    if (n > kBarSlots) {
        int unseen = 0;
        for (int k = 0; k < n; ++k) unseen += Unseen(pending[k]) ? 1 : 0;
        unseenToDrop = std::min(unseen, n - kBarSlots);
    }
    int out = 0;
    for (int k = 0; k < n && out < kBarSlots; ++k) {
        const Slot& s = pending[k];
        if (unseenToDrop > 0 && Unseen(s)) {
            --unseenToDrop;
            continue;
        }
        bars.barItem[out] = s.item;
        bars.barX1[out] = s.x1;
        bars.barX2[out] = s.x2;
        bars.barY[out] = s.y;
        bars.barKind[out] = s.kind;
        bars.barLink[out] = s.link;
        ++out;
    }
    bars.barCount = out;
}

}  // namespace planner
