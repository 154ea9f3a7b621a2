// The per-slot pass: hover test on every turn, the slots drawn on dirty ones.
#include "planner/bars.h"

#include <algorithm>

#include "planner/state.h"
#include "planner/connectors.h"
#include "planner/layout.h"
#include "planner/palette.h"
#include "planner/view.h"
#include "platform/platform.h"
#include "store/days.h"
#include "store/items.h"

namespace planner {

namespace {

// The first k characters, padded with blanks to k; empty for k of 0 or less.
std::u16string FirstPadded(const std::u16string& s, int k) {
    if (k <= 0) return std::u16string();
    std::u16string out = s.substr(0, static_cast<size_t>(k));
    out.resize(static_cast<size_t>(k), u' ');
    return out;
}

using store::IsDelayMarker;
using store::IsDelayPeriod;

// The person icon over the bar's top right corner, and the ribbon of an item
// that came from the phone.
void DrawPersonIcon(int slot, int n) {
    platform::Canvas& c = platform::Frame();
    const int p = store::items->itPerson[n];
    c.SetScale(0.6f, 0.6f);
    c.SetColour(255, 255, 255);
    if (p == 0) return;
    const int kind = bars.barKind[slot];
    float scale = 0.6f;
    int ax = 0, ay = 0;
    if (IsDelayPeriod(kind)) {
        scale = 0.4f;
        ax = 2;
        ay = 10;
    } else if (IsDelayMarker(kind)) {
        scale = 0.4f;
        ax = 1;
        ay = 7;
    }
    const int x1 = bars.barX1[slot], x2 = bars.barX2[slot], y = bars.barY[slot];
    int icon = -1;
    if (p >= 1 && p <= 10) icon = p;
    else if (p >= 51 && p <= 60) icon = p - 50;
    if (icon >= 0) {
        c.SetScale(scale, scale);
        c.DrawImage(assets.imgPerson[icon].get(), x2 + colW / 2 - 10 + ax, y - 10 + ay);
    }
    if (p >= 50) {
        c.SetScale(1, 1);
        if (int64_t{x2} - x1 > 100) {
            if (ay == 0) c.DrawImage(assets.imgSmart.get(), x1 + 10, y - 12);
            else c.DrawImage(assets.imgSmart.get(), x1 + 20, y + ay - 9);
        }
    }
}

}  // namespace

void SetSlotShape(int kind) {
    if (IsDelayMarker(kind)) {
        view.barH = 30;
        view.barDy = 10;
    } else if (IsDelayPeriod(kind)) {
        view.barH = 25;
        view.barDy = 13;
    } else {
        view.barH = 40;
        view.barDy = 0;
    }
}

void DrawFittedText(const std::u16string& text, int slot, int dy, bool alignRight) {
    platform::Canvas& c = platform::Frame();
    const int x1 = bars.barX1[slot], x2 = bars.barX2[slot];
    const float W = static_cast<float>(x2 - x1);
    const int w = c.TextWidth(text);
    const float y = static_cast<float>(bars.barY[slot] + view.barDy + dy);
    constexpr float kFit = 0.7692308f;  // 10/13
    if (static_cast<float>(w) * kFit <= W) {
        const int x = alignRight ? x2 + colW / 2 - w - 4 : x1 + 3;
        c.Text(text, static_cast<float>(x), y);
        return;
    }
    // Too wide: as many characters as the bar has room for, stretched or
    // squeezed to span the bar less a few pixels.
    int k = static_cast<int>(0.25f * W + 8.0f);
    if (static_cast<float>(colW) * kFit > W) k = static_cast<int>(static_cast<float>(k) * 1.2f);
    const std::u16string cut = FirstPadded(text, k);
    const int wc = c.TextWidth(cut);
    if (wc <= 0) return;  // nothing that has a width to fit
    const float s = (0.45454544f * static_cast<float>(colW) + W) / static_cast<float>(wc);
    const float x = alignRight ? static_cast<float>(x2) - s * static_cast<float>(wc) + static_cast<float>(colW / 2 - 4)
                               : static_cast<float>(x1 + 3);
    c.SetScale(s, 1);
    c.Text(cut, x, y);
    c.SetScale(1, 1);
}

void DrawContactLabel(int slot, int inset) {
    platform::Canvas& c = platform::Frame();
    const int n = bars.barItem[slot];
    const std::u16string& t = store::items->itContact[n];
    const int w = c.TextWidth(t);
    const int R = bars.barX2[slot] + colW / 2;
    const int y = bars.barY[slot];
    SetBarColour(slot);
    if (t.size() > 3) c.Rect(R - w - 5 - inset, y + 30, w + 3, 13);
    c.SetColour(0, 0, 0);
    // The text stays inside the window when the bar runs past its right edge.
    c.Text(t, std::min(R, app.screenW) - w - 4 - inset, y + 28);
}

void DrawSlots() {
    const store::ItemTables& it = *store::items;
    platform::Canvas& c = platform::Frame();
    const int mx = app.frameMouseX, my = app.frameMouseY;
    const int half = colW / 2;
    // A drag holds on to its slot for a while, wherever the mouse goes.
    const bool testing = platform::Millisecs() > view.dragHoldUntil;
    if (testing) view.hoverSlot = -1;
    const bool draw = app.dirty == 1;
    const int count = std::clamp<int32_t>(bars.barCount, 0, kBarSlots);

    for (int i = 0; i < count; ++i) {
        const int kind = bars.barKind[i];
        const int x1 = bars.barX1[i], x2 = bars.barX2[i], y = bars.barY[i];
        SetSlotShape(kind);
        if (testing && x1 < mx && mx < x2 + half && y + view.barDy < my && my <= y + view.barDy + view.barH + 6)
            view.hoverSlot = i;
        if (!draw) continue;

        if (bars.barLink[i] >= 0) DrawConnector(i);
        if (x1 >= app.screenW - 10) continue;  // beyond the right edge: its connector only
        // A bar with no columns: the delay marker of an item seen from days
        // after today, which lies wholly left of the window. Its edge lines and
        // marks would otherwise leave stray pixels at the left edge.
        if (int64_t{x2} - x1 + half <= 0) continue;

        const int n = bars.barItem[i];
        if (!ItemInUse(n)) continue;
        const int hasNotes = it.itLine4[n].size() > 1 || it.itLine5[n].size() > 1 ? 1 : 0;
        const int isNewest = n == it.itemCount - 1 ? 1 : 0;
        DrawBar(x1, y + view.barDy, x2 - x1 + half, view.barH, i, 1.0f, hasNotes, isNewest);

        c.SetColour(0, 0, 0);
        if (IsDelayMarker(kind)) DrawDelayMarker(i);

        c.SetColour(0, 0, 0);
        const bool right = app.alignSign == 1 && (IsDelayMarker(kind) || IsDelayPeriod(kind));
        DrawFittedText(it.itLine1[n], i, 0, right);
        DrawFittedText(it.itLine2[n], i, 12, right);
        if (view.barDy == 0) DrawFittedText(it.itLine3[n], i, 24, false);

        DrawPersonIcon(i, n);
        c.SetScale(1, 1);

        if (!IsDelayMarker(kind)) {
            DrawContactLabel(i, 0);
        } else {
            int32_t first, last;
            ItemDays(n, first, last);
            const int64_t late = int64_t{store::days.todayIdx} - last;
            if (late >= 4 && (app.alignSign != 1 || it.itLine2[n].size() <= 20)) DrawContactLabel(i, 15);
        }
    }
}

}  // namespace planner
