// Connectors from a predecessor's bar to its follower, and delay badges.
#include "planner/connectors.h"

#include <algorithm>

#include "planner/state.h"
#include "planner/layout.h"
#include "planner/palette.h"
#include "planner/view.h"
#include "platform/platform.h"
#include "store/days.h"
#include "store/items.h"
#include "store/numbers.h"

namespace planner {

namespace {

struct Segment {
    int64_t x1, y1, x2, y2;
};

}  // namespace

void DrawConnector(int slot) {
    if (slot < 0 || slot >= kBarSlots) return;
    const int32_t L = bars.barLink[slot];
    if (!ItemInUse(L)) return;  // a link to no item in use joins nothing
    const store::ItemTables& it = *store::items;
    int32_t S, E;
    ItemDays(L, S, E);
    const int64_t P = it.itY[L];
    const int64_t x1 = bars.barX1[slot], x2 = bars.barX2[slot], y = bars.barY[slot];
    const int64_t c = colW, r = rowUnit, W = app.screenW;
    const int64_t F = int64_t{app.viewDay} - app.daysBefore;

    // Where the connector leaves the predecessor: about three quarters into
    // its last column, a quarter more for a one-day bar, 0 left of the window.
    const int64_t endX = std::clamp<int64_t>((E - F) * c, -(int64_t{1} << 24), int64_t{1} << 24);
    int64_t X = static_cast<int64_t>(static_cast<float>(endX) + static_cast<float>(c) * 0.7692308f);
    if (X < 0) X = 0;
    if (S == E) X += c / 4;
    if (X < c / 3) X = 0;

    int64_t D = (int64_t{E} - S) * c / 3;
    if (X - D > W) D = X - W;  // the leaving point stays inside the window

    if (x2 >= W - c && X > x2) return;

    const int64_t H = r / 2, Q = (P - y) / 10, XS = x2 - c / 2, XA = X - c / 2 - D;
    const int64_t XAr = XA <= 9 ? 10 : XA;
    Segment seg[3];
    if (X <= x1) {  // forward
        seg[0] = {x1 - 15, y + H + Q, x1, y + H};
        seg[1] = {x1 - 15, y + H + Q, X + 15, P + H - Q};
        seg[2] = {X + 15, P + H - Q, X - 1, P + H};
    } else if (P < y) {  // from above
        seg[0] = {XAr, P + r - 7, XAr, P + r + 2};
        seg[1] = {XAr, P + r + 2, XS + 10, y - 10};
        seg[2] = {XS + 10, y - 10, XS + 10, y + 1};
    } else if (store::IsDelayPeriod(it.itKind[L])) {
        seg[0] = {XAr, P + r / 4, XAr, P + r / 4 - 12};
        seg[1] = {XAr, P + r / 4 - 12, XS, y + r + 5};
        seg[2] = {XS, y + r + 5, XS, y + r - 6};
    } else {  // from below
        seg[0] = {XA, P, XA, P - 12};
        seg[1] = {XA, P - 12, XS + 10, y + r + 6};
        seg[2] = {XS + 10, y + r + 6, XS + 10, y + r - 6};
    }

    platform::Canvas& cv = platform::Frame();
    auto draw = [&] {
        for (const Segment& s : seg)
            cv.Line(static_cast<float>(s.x1), static_cast<float>(s.y1), static_cast<float>(s.x2),
                    static_cast<float>(s.y2));
    };
    // A 3-pixel line with a darker 1-pixel line along its middle.
    palette.brightness = 1.0f;
    SetBarColour(slot);
    cv.SetLineWidth(3);
    draw();
    palette.brightness = 0.9f;
    SetBarColour(slot);
    cv.SetLineWidth(1);
    draw();
    cv.SetLineWidth(1);
}

void DrawDelayMarker(int slot) {
    if (slot < 0 || slot >= kBarSlots) return;
    const int32_t n = bars.barItem[slot];
    if (!ItemInUse(n)) return;
    int32_t first, last;
    ItemDays(n, first, last);
    const int64_t today = store::days.todayIdx;
    const int64_t late = today - last;
    if (late <= 2) return;
    platform::Canvas& c = platform::Frame();
    const int64_t x = int64_t{bars.barX2[slot]} + colW / 3;
    const int64_t y = int64_t{bars.barY[slot]} + view.barDy;
    palette.brightness = 1.0f;
    SetBarColour(slot);
    c.DrawImage(assets.imgDelay.get(), static_cast<float>(x), static_cast<float>(y + 25));
    c.SetColour(0, 0, 0);
    // Old delays of activities blink between black and white from redraw to redraw.
    if (bars.barKind[slot] == store::kDelayActivity && today - first > 10 && platform::Rand(1, 2) == 1)
        c.SetColour(255, 255, 255);
    c.Text(store::IntToText(late), static_cast<float>(x + 5), static_cast<float>(y + 24));
    c.SetColour(0, 0, 0);
}

}  // namespace planner
