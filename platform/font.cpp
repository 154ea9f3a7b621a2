// Fonts from memory through FreeType: one face at one pixel size, rendered
// anti-aliased, with its glyphs rendered on first use and cached. A deferred
// font opens its face only when it is first measured or drawn.
#include <array>
#include <memory>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/font_glyphs.h"
#include "platform/platform.h"

namespace platform {

namespace {
constexpr int kPageBits = 8;
constexpr int kPageSize = 1 << kPageBits;

struct GlyphPage {
    std::array<Glyph, kPageSize> glyphs;
    std::array<bool, kPageSize> loaded{};
};
}  // namespace

struct Font {
    FT_Face face = nullptr;
    int ascender = 0;
    int height = 0;
    // A deferred font's bytes and size, until its face is opened.
    const uint8_t* data = nullptr;
    size_t size = 0;
    int pixelSize = 0;
    bool pending = false;
    // Pages of 256 codes, made when a code of theirs is first asked for.
    std::array<std::unique_ptr<GlyphPage>, 65536 / kPageSize> pages;
    ~Font() {
        if (face) FT_Done_Face(face);
    }
};

namespace {

// Fonts live until the program ends; faces go before the library.
struct FontLibrary {
    FT_Library lib = nullptr;
    bool tried = false;
    std::vector<std::unique_ptr<Font>> fonts;
    ~FontLibrary() {
        fonts.clear();
        if (lib) FT_Done_FreeType(lib);
    }
};

FontLibrary& Library() {
    static FontLibrary l;
    return l;
}

// FreeType itself starts with the first face opened.
FT_Library FreeType() {
    FontLibrary& l = Library();
    if (!l.tried) {
        l.tried = true;
        if (FT_Init_FreeType(&l.lib) != 0) l.lib = nullptr;
    }
    return l.lib;
}

// 26.6 fixed point to whole pixels, rounded.
int RoundPixels(FT_Pos v) { return static_cast<int>((v + 32) >> 6); }

void RenderGlyph(Font* f, char16_t c, Glyph& g) {
    if (!f->face) return;  // a deferred font whose bytes were no font
    FT_UInt index = FT_Get_Char_Index(f->face, c);
    g.present = index != 0;
    // A missing glyph is not drawn but moves the pen as the notdef glyph does.
    if (FT_Load_Glyph(f->face, index, g.present ? FT_LOAD_RENDER : FT_LOAD_DEFAULT) != 0) {
        g.present = false;
        return;
    }
    FT_GlyphSlot slot = f->face->glyph;
    g.advance = RoundPixels(slot->advance.x);
    if (!g.present) return;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.width == 0 || bm.rows == 0 || bm.buffer == nullptr) return;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.pixel_mode != FT_PIXEL_MODE_MONO) return;
    g.w = static_cast<int>(bm.width);
    g.h = static_cast<int>(bm.rows);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.coverage.resize(static_cast<size_t>(g.w) * g.h);
    int levels = bm.num_grays > 1 ? bm.num_grays - 1 : 255;
    for (int y = 0; y < g.h; ++y) {
        const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        uint8_t* out = &g.coverage[static_cast<size_t>(y) * g.w];
        for (int x = 0; x < g.w; ++x) {
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
                out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            } else {
                out[x] = levels == 255 ? row[x] : static_cast<uint8_t>(row[x] * 255 / levels);
            }
        }
    }
}

// Opens the face and reads its metrics; false when the bytes are no font.
bool OpenFace(Font* font, const uint8_t* data, size_t size, int pixelSize) {
    FT_Library lib = FreeType();
    if (!lib) return false;
    if (FT_New_Memory_Face(lib, data, static_cast<FT_Long>(size), 0, &font->face) != 0) {
        font->face = nullptr;
        return false;
    }
    FT_Select_Charmap(font->face, FT_ENCODING_UNICODE);
    if (FT_Set_Pixel_Sizes(font->face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        FT_Done_Face(font->face);
        font->face = nullptr;
        return false;
    }
    const FT_Size_Metrics& m = font->face->size->metrics;
    // FreeType rounds these outward to whole pixels for scalable faces.
    font->ascender = static_cast<int>((m.ascender + 63) >> 6);
    int descender = static_cast<int>(m.descender >> 6);
    font->height = font->ascender - descender;
    if (font->height <= 0) font->height = RoundPixels(m.height);
    return true;
}

// A deferred font's face, opened on its first use; one that cannot be opened
// stays a font without glyphs.
Font* Ready(Font* f) {
    if (f && f->pending) {
        f->pending = false;
        OpenFace(f, f->data, f->size, f->pixelSize);
    }
    return f;
}

}  // namespace

Font* LoadFontFromMemory(const uint8_t* data, size_t size, int pixelSize) {
    if (!data || size == 0 || pixelSize <= 0) return nullptr;
    auto font = std::make_unique<Font>();
    if (!OpenFace(font.get(), data, size, pixelSize)) return nullptr;
    FontLibrary& l = Library();
    l.fonts.push_back(std::move(font));
    return l.fonts.back().get();
}

Font* DeferFontFromMemory(const uint8_t* data, size_t size, int pixelSize) {
    if (!data || size == 0 || pixelSize <= 0) return nullptr;
    auto font = std::make_unique<Font>();
    font->data = data;
    font->size = size;
    font->pixelSize = pixelSize;
    font->pending = true;
    FontLibrary& l = Library();
    l.fonts.push_back(std::move(font));
    return l.fonts.back().get();
}

const Glyph& FontGlyph(Font* f, char16_t c) {
    Ready(f);
    auto& page = f->pages[c >> kPageBits];
    if (!page) page = std::make_unique<GlyphPage>();
    int i = c & (kPageSize - 1);
    if (!page->loaded[i]) {
        page->loaded[i] = true;
        RenderGlyph(f, c, page->glyphs[i]);
    }
    return page->glyphs[i];
}

int FontAscender(Font* f) { return f ? Ready(f)->ascender : 0; }

bool FontHasGlyph(Font* f, char16_t c) { return f && FontGlyph(f, c).present; }

int FontAdvance(Font* f, char16_t c) { return f ? FontGlyph(f, c).advance : 0; }

int FontHeight(Font* f) { return f ? Ready(f)->height : 0; }

}  // namespace platform
