// Theme palette, slot colours and the bevelled bar.
#include "planner/palette.h"

#include "planner/state.h"
#include "planner/layout.h"
#include "planner/view.h"
#include "platform/platform.h"

namespace planner {

PaletteState palette;

namespace {

struct Rgb {
    float r, g, b;
};

// Entries 1-14 of each theme; entry 0 is never used.
constexpr Rgb kLight[kPaletteSize] = {
    {0, 0, 0},       {190, 190, 100}, {160, 160, 220}, {190, 190, 190}, {220, 120, 120},
    {200, 200, 200}, {90, 180, 90},   {200, 100, 60},  {180, 195, 180}, {200, 215, 200},
    {255, 255, 255}, {31, 162, 220},  {220, 220, 220}, {200, 200, 240}, {84, 177, 223},
};
constexpr Rgb kDark[kPaletteSize] = {
    {0, 0, 0},       {220, 210, 50},  {130, 130, 200}, {140, 140, 140}, {200, 70, 70},
    {120, 120, 120}, {70, 160, 70},   {200, 120, 70},  {100, 115, 100}, {120, 135, 120},
    {255, 255, 255}, {50, 70, 50},    {140, 140, 140}, {170, 170, 140}, {160, 160, 160},
};

// How much each channel grows per step of the slot's shade (slot mod 7), by kind.
struct Variation {
    int r, g, b;
};
constexpr Variation kVariation[11] = {
    {0, 0, 0},                                          // unused
    {7, 7, 0},    {0, 0, 7},    {-3, -3, -3}, {7, 0, 0},  // 1 activity, 2 note, 3 material, 4 delay
    {-3, -3, -3}, {0, 7, 0},    {5, 5, 5},    {-3, -3, -3},  // 5 delay, 6 concluded, 7 period, 8 period
    {-3, -3, -3}, {0, 0, 0},                             // 9 concluded material, 10 preset
};

}  // namespace

void ApplyTheme() {
    platform::Canvas& c = platform::Frame();
    const Rgb* table = kDark;
    if (app.lightTheme != 0) {
        c.SetClearColour(231, 244, 252);
        table = kLight;
    } else {
        c.SetClearColour(150, 150, 150);
    }
    for (int k = 1; k < kPaletteSize; ++k) {
        palette.palR[k] = table[k].r;
        palette.palG[k] = table[k].g;
        palette.palB[k] = table[k].b;
    }
}

void SetPaletteColour(int entry) {
    if (entry < 0 || entry >= kPaletteSize) return;
    platform::Frame().SetColour(static_cast<int>(palette.palR[entry]), static_cast<int>(palette.palG[entry]),
                                static_cast<int>(palette.palB[entry]));
}

void SetBarColour(int slot) {
    if (slot < 0 || slot >= kBarSlots) return;
    int k = bars.barKind[slot];
    if (k < 1 || k > 10) return;  // the colour stays as it was
    int v = slot % 7;
    float b = palette.brightness;
    int r = static_cast<int>(palette.palR[k] * b);
    int g = static_cast<int>(palette.palG[k] * b);
    int bl = static_cast<int>(palette.palB[k] * b);
    const Variation& d = kVariation[k];
    // Added after the scaling and handed over unclamped: the canvas clamps.
    platform::Frame().SetColour(r + d.r * v, g + d.g * v, bl + d.b * v);
}

void DrawBar(int x, int y, int w, int h, int slot, float b, int hasNotes, int isNewest) {
    platform::Canvas& c = platform::Frame();
    // A bar at the bottom edge or below it shows its top rows under a red mark,
    // also one that starts left of the first column, so that none is lost.
    if (y >= app.screenH - 19) {
        c.SetColour(255, 0, 0);
        c.DrawImage(assets.imgDown.get(), static_cast<float>(x + 20), static_cast<float>(app.screenH - 42));
        y = app.screenH - 20;
    }
    const float edge = 0.9f * b;

    palette.brightness = edge;
    SetBarColour(slot);
    c.Line(x + 3, y, x + w - 4, y);

    palette.brightness = b;
    SetBarColour(slot);
    c.Rect(x + 1, y + 1, w - 2, 2);
    c.Rect(x, y + 3, w, h - 2);
    c.Rect(x + 1, y + h + 1, w - 2, 2);

    palette.brightness = edge;
    SetBarColour(slot);
    c.Line(x + 3, y + h + 3, x + w - 4, y + h + 3);
    c.Line(x, y + 3, x, y + h);
    c.Line(x + w - 1, y + 3, x + w - 1, y + h);

    palette.brightness = b;
    SetBarColour(slot);
    if (x + w > 0 && hasNotes == 1) c.DrawImage(assets.imgArrow.get(), x + 15, y + h + 3);

    c.SetColour(255, 255, 255);
    if (isNewest == 1 && platform::Millisecs() < view.lastChangedUntil)
        c.DrawImage(assets.imgLast.get(), x - 32, y + h - 6);
}

}  // namespace planner
