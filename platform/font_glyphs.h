// What the canvas needs of a font to draw text: each glyph's coverage bitmap,
// its placement and advance, and the face's ascender. Rendered by font.cpp on
// first use and kept for the life of the font.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace platform {

struct Glyph {
    bool present = false;  // the font maps this code to a glyph of its own
    int advance = 0;       // whole pixels; a missing glyph has the notdef's
    int left = 0, top = 0; // bitmap offset from the pen, top above the baseline
    int w = 0, h = 0;
    std::vector<uint8_t> coverage;  // w * h bytes, 0..255, row-major
};

// Never null for a valid font; the reference stays valid as long as the font.
const Glyph& FontGlyph(Font* f, char16_t c);
// Pixels from the top of a line to the baseline.
int FontAscender(Font* f);

}  // namespace platform
