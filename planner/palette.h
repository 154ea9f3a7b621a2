// The two colour themes and the painting of bars: the palette (entries 1-10
// colour the slots by kind, 11-14 the header, weekends, today and the grid
// lines), the brightness factor bar colours are scaled by, the drawing colour
// of a visible slot, and one bevelled bar with its marks.
#pragma once

namespace planner {

constexpr int kPaletteSize = 15;
constexpr int kPalHeader = 11;   // header bar and sheet numeral
constexpr int kPalWeekend = 12;  // Saturday and Sunday columns
constexpr int kPalToday = 13;    // today's column
constexpr int kPalLines = 14;    // column and row lines

struct PaletteState {
    float palR[kPaletteSize]{};
    float palG[kPaletteSize]{};
    float palB[kPaletteSize]{};
    float brightness = 0.0f;  // what SetBarColour scales the palette by
};
extern PaletteState palette;

// Palette and clear colour of the theme lightTheme names; run after the
// window is opened.
void ApplyTheme();
// Drawing colour of an unscaled palette entry, each channel truncated.
void SetPaletteColour(int entry);
// Drawing colour of visible slot `slot` from its kind, the palette and
// brightness, varied by the slot number; a kind outside 1-10 sets nothing.
void SetBarColour(int slot);
// One bar with its top-left corner at (x, y), w x (h + 4) pixels with cut
// corners and a darker outline, in slot's colour times b. hasNotes == 1 adds
// the note tab, isNewest == 1 the newest-item pointer while it lasts. A bar
// at or below screenH - 19 is lifted to show its top 20 rows under a red
// mark. Leaves the colour white and brightness at b.
void DrawBar(int x, int y, int w, int h, int slot, float b, int hasNotes, int isNewest);

}  // namespace planner
