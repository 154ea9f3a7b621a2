// The software canvas at exact pixels: rectangles, lines, the colour clamp,
// pictures tinted, masked, blended and scaled, the frame's generation count,
// and PNG decoding and encoding.
#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

using platform::Canvas;
using platform::Image;

namespace {

// Lit counts any pixel other than kBlack as drawn, so the tests draw in non-black colours; Pixel
// gives 0xRRGGBB with no alpha byte, which is why it compares equal to these constants and to Rgb.
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;

// The 20 x 16 default is the frame every clipping case is written against: columns 0 to 19 and
// rows 0 to 15.
Canvas MakeCanvas(int w = 20, int h = 16) {
    Canvas c;
    c.Resize(w, h);
    return c;
}

// Every pixel that is not black.
std::set<std::pair<int, int>> Lit(const Canvas& c) {
    // Scans every row and column; returning a set makes the comparison ignore drawing order, and a
    // pixel painted black cannot be told from an untouched one.
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
            if (c.Pixel(x, y) != kBlack) out.insert({x, y});
    return out;
}

// Both corners are inclusive, so Block(2, 3, 5, 7) holds 4 columns by 5 rows, 20 pixels; with x1 <
// x0 or y1 < y0 it is empty.
std::set<std::pair<int, int>> Block(int x0, int y0, int x1, int y1) {
    std::set<std::pair<int, int>> out;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) out.insert({x, y});
    return out;
}

// A steep 1-pixel line's pixels with their left and right neighbours.
std::set<std::pair<int, int>> Across(const std::vector<std::pair<int, int>>& line) {
    // Each pixel of the centre line adds x - 1, x and x + 1 on its own row; overlaps merge in the
    // set, and nothing is clipped, so callers keep the line inside the frame.
    std::set<std::pair<int, int>> out;
    for (auto [x, y] : line)
        for (int k = -1; k <= 1; ++k) out.insert({x + k, y});
    return out;
}

// Packs the same 0xRRGGBB layout that Pixel returns, so Rgb(255, 0, 128) is 0xFF0080; components
// are not masked and must stay within 0 to 255.
uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

// The buffer size is taken as given and not checked against w * h * 4, which lets the PNG tests
// build a short one on purpose.
Image Picture(int w, int h, std::vector<uint8_t> rgba) {
    Image img;
    img.w = w;
    img.h = h;
    img.rgba = std::move(rgba);
    return img;
}

// A PNG of any colour type, written with libpng directly, for the decoder's
// cases that EncodePng (always 8-bit RGBA) does not make.
std::vector<uint8_t> WritePng(int w, int h, int colourType, int depth, const std::vector<uint8_t>& rows,
                              const std::vector<png_color>& palette = {}) {
    // Receives every byte libpng produces through the write callback below.
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng jumps back here on any write error; the structs are freed and an empty vector
    // returned, which the decoder then refuses, so the failure shows in the calling case as well.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng could not write the test picture";
        return {};
    }
    // The write callback appends each chunk to the vector passed as the I/O pointer; the flush
    // callback has nothing to do because the output is already in memory.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            v->insert(v->end(), data, data + n);
        },
        [](png_structp) {});
    png_set_IHDR(png, info, w, h, depth, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Only palette pictures need a PLTE chunk, so an empty palette writes none.
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    png_write_info(png, info);
    // Every row is taken to be the same length, rows.size() / h, with no padding; for 3 pixels of
    // 16-bit RGB that is 3 * 3 * 2 = 18 bytes, samples high byte first as PNG stores them.
    size_t stride = rows.size() / h;
    for (int y = 0; y < h; ++y) png_write_row(png, const_cast<png_bytep>(rows.data() + y * stride));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> Pixels(const Image& img) { return img.rgba; }

}  // namespace

// ------------------------------------------------------------- rectangles

TEST(Canvas, RectCoversItsColumnsAndRowsClippedToTheFrame) {
    // Worked cases: {-3, -2, 5, 4} spans columns -3 to 1 and rows -2 to 1, clipped to 0..1 by
    // 0..1; {2.7, 3.2, 2, 2} starts at 2, 3 after flooring and so covers columns 2 to 3 and rows 3
    // to 4.
    struct Case {
        float x, y, w, h;
        int x0, y0, x1, y1;  // the block expected lit, inclusive; x1 < x0 for none
    } cases[] = {
        {2, 3, 4, 5, 2, 3, 5, 7},
        {0, 0, 1, 1, 0, 0, 0, 0},
        {-3, -2, 5, 4, 0, 0, 1, 1},       // negative position: clipped on the left and top
        {17, 13, 10, 10, 17, 13, 19, 15},  // past the right and bottom edges
        {-5, 4, 100, 1, 0, 4, 19, 4},      // wider than the frame
        {2.7f, 3.2f, 2, 2, 2, 3, 3, 4},    // positions floored
        {3, 3, 0, 5, 0, 0, -1, 0},         // no width
        {3, 3, 5, -1, 0, 0, -1, 0},        // negative height
        {20, 0, 5, 5, 0, 0, -1, 0},        // just right of the frame
        {-5, 0, 5, 5, 0, 0, -1, 0},        // just left of it
    };
    // A fresh canvas per case keeps one case's pixels out of the next.
    for (const Case& k : cases) {
        Canvas c = MakeCanvas();
        c.Rect(k.x, k.y, k.w, k.h);
        std::set<std::pair<int, int>> want;
        if (k.x1 >= k.x0) want = Block(k.x0, k.y0, k.x1, k.y1);
        EXPECT_EQ(Lit(c), want) << "rect " << k.x << "," << k.y << " " << k.w << "x" << k.h;
    }
}

TEST(Canvas, ColourIsClampedAndClearUsesTheClearColour) {
    Canvas c = MakeCanvas();
    // Each channel is clamped into 0 to 255: 300 becomes 255 and -5 becomes 0.
    c.SetColour(300, -5, 128);
    c.Rect(0, 0, 2, 2);
    EXPECT_EQ(c.Pixel(1, 1), Rgb(255, 0, 128));
    // Data exposes the frame as 0xAARRGGBB, so the same pixel carries 0xFF above the 0xFF0080 that
    // Pixel reports.
    EXPECT_EQ(c.Data()[0], 0xFFFF0080u);  // opaque on the frame
    // The clear colour is clamped the same way, -1 to 0 and 999 to 255, and Clear fills every
    // pixel, corner to corner.
    c.SetClearColour(-1, 40, 999);
    c.Clear();
    EXPECT_EQ(c.Pixel(0, 0), Rgb(0, 40, 255));
    EXPECT_EQ(c.Pixel(19, 15), Rgb(0, 40, 255));
}

TEST(Canvas, AlphaBlendsOnlyWithBlendingOn) {
    Canvas c = MakeCanvas();
    c.SetColour(200, 100, 0);
    c.Rect(0, 0, 4, 4);
    c.SetColour(0, 0, 255);
    c.SetAlpha(0.5f);  // 128 of 255
    c.Rect(0, 0, 2, 2);
    EXPECT_EQ(c.Pixel(0, 0), Rgb(0, 0, 255)) << "blending is off: the alpha is not applied";
    c.SetBlend(true);
    // Over the earlier (200, 100, 0): red 200 * 127 / 255 = 99.6 gives 100, green 49.8 gives 50,
    // blue 255 * 128 / 255 = 128.
    c.Rect(2, 2, 2, 2);
    // (src * 128 + dst * 127) / 255, rounded
    EXPECT_EQ(c.Pixel(3, 3), Rgb(100, 50, 128));
    // At full alpha the blend keeps none of the frame, so the new colour replaces the blended
    // pixel exactly.
    c.SetAlpha(1.0f);
    c.SetColour(1, 2, 3);
    c.Rect(3, 3, 1, 1);
    EXPECT_EQ(c.Pixel(3, 3), Rgb(1, 2, 3));
}

TEST(Canvas, ResetStateAndResizeRestoreTheWindowDefaults) {
    Canvas c = MakeCanvas();
    c.SetClearColour(10, 20, 30);
    c.SetColour(1, 2, 3);
    c.SetAlpha(0.25f);
    c.SetBlend(true);
    c.SetLineWidth(3);
    c.SetScale(2, 2);
    // ResetState must undo every setter above; each check below shows one default: black clear
    // colour, white opaque unblended colour, 1-pixel lines and no font.
    c.ResetState();
    c.Clear();
    EXPECT_EQ(c.Pixel(5, 5), kBlack);
    c.Rect(1, 1, 1, 1);  // white, opaque, unblended
    EXPECT_EQ(c.Pixel(1, 1), kWhite);
    c.Line(5, 5, 9, 5);  // 1 pixel wide
    EXPECT_EQ(c.Pixel(7, 4), kBlack);
    EXPECT_EQ(c.Pixel(7, 6), kBlack);
    EXPECT_EQ(c.CurrentFont(), nullptr);

    // Non-default colour and width again, to show Resize restores the same defaults as ResetState:
    // the line drawn after it is white and one pixel wide.
    c.SetColour(1, 2, 3);
    c.SetLineWidth(3);
    c.Resize(8, 6);
    EXPECT_EQ(c.Width(), 8);
    EXPECT_EQ(c.Height(), 6);
    EXPECT_EQ(Lit(c), (std::set<std::pair<int, int>>{}));  // a new frame is black
    c.Line(0, 3, 7, 3);
    EXPECT_EQ(Lit(c), Block(0, 3, 7, 3));
    EXPECT_EQ(c.Pixel(0, 3), kWhite);
}

// ------------------------------------------------------------------ lines

TEST(Canvas, LinesIncludeBothEndPointsWhicheverWayRound) {
    // Each case lists the exact pixels; {0, 0, 6, 2} steps one row for about every three columns,
    // and swapping the end points must give the same set.
    struct Case {
        float x1, y1, x2, y2;
        std::set<std::pair<int, int>> want;
    } cases[] = {
        {2, 5, 8, 5, Block(2, 5, 8, 5)},
        {8, 5, 2, 5, Block(2, 5, 8, 5)},
        {4, 1, 4, 9, Block(4, 1, 4, 9)},
        {4, 9, 4, 1, Block(4, 1, 4, 9)},
        {1, 1, 5, 5, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}},
        {5, 5, 1, 1, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}},
        {1, 5, 5, 1, {{1, 5}, {2, 4}, {3, 3}, {4, 2}, {5, 1}}},
        {0, 0, 6, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}}},
        {6, 2, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}}},
        {3, 3, 3, 3, {{3, 3}}},
        {-4, 2, 3, 2, Block(0, 2, 3, 2)},  // clipped at the left edge
        {15, 14, 25, 14, Block(15, 14, 19, 14)},
    };
    // The last two cases run off the frame: x -4 is clipped to column 0 and x 25 to column 19.
    for (const Case& k : cases) {
        Canvas c = MakeCanvas();
        c.Line(k.x1, k.y1, k.x2, k.y2);
        EXPECT_EQ(Lit(c), k.want) << "line " << k.x1 << "," << k.y1 << " to " << k.x2 << "," << k.y2;
    }
}

// A width of 3 adds a pixel on each side across the major axis: rows above and below for a line at
// least as wide as it is tall, as the 45-degree case {1, 2, 4, 5} shows, columns left and right
// for a steep one.
TEST(Canvas, WidthThreeLinesAddTheNeighboursAcrossTheMajorAxis) {
    struct Case {
        float x1, y1, x2, y2;
        std::set<std::pair<int, int>> want;
    } cases[] = {
        {2, 5, 8, 5, Block(2, 4, 8, 6)},
        {4, 9, 4, 1, Block(3, 1, 5, 9)},
        {1, 2, 4, 5, {{1, 1}, {1, 2}, {1, 3}, {2, 2}, {2, 3}, {2, 4}, {3, 3}, {3, 4}, {3, 5}, {4, 4}, {4, 5}, {4, 6}}},
        {0, 0, 5, 0, Block(0, 0, 5, 1)},  // the band clipped at the top edge
        {4, 7, 2, 1, Across({{2, 1}, {2, 2}, {3, 3}, {3, 4}, {3, 5}, {4, 6}, {4, 7}})},  // steep: sideways
    };
    for (const Case& k : cases) {
        Canvas c = MakeCanvas();
        c.SetLineWidth(3);
        c.Line(k.x1, k.y1, k.x2, k.y2);
        EXPECT_EQ(Lit(c), k.want) << "line " << k.x1 << "," << k.y1 << " to " << k.x2 << "," << k.y2;
    }
}

// Clipping must not change the steps a line takes: each line is also drawn whole on an 800 x 1500
// frame and the matching window compared pixel for pixel.
TEST(Canvas, LineFromFarOutsideShowsTheSamePixelsAsOnALargerFrame) {
    struct Case {
        int x1, y1, x2, y2;
        float width;
    } cases[] = {
        {-600, -301, 30, 14, 1}, {30, 14, -600, -301, 3}, {-200, -700, 12, 14, 1},
        {-500, 40, 25, 5, 3},    {5, -400, 9, 40, 1},     {-333, 700, 15, -2, 1},
    };
    for (const Case& k : cases) {
        // The same line on a frame that holds all of it, shifted into view.
        const int ox = 700, oy = 710;
        Canvas big = MakeCanvas(800, 1500);
        big.SetLineWidth(k.width);
        big.Line(static_cast<float>(k.x1 + ox), static_cast<float>(k.y1 + oy), static_cast<float>(k.x2 + ox),
                 static_cast<float>(k.y2 + oy));
        Canvas c = MakeCanvas();
        c.SetLineWidth(k.width);
        c.Line(static_cast<float>(k.x1), static_cast<float>(k.y1), static_cast<float>(k.x2), static_cast<float>(k.y2));
        // Counting lit pixels makes sure the line really crosses the small frame, so an all-black
        // comparison cannot pass.
        int lit = 0;
        for (int y = 0; y < c.Height(); ++y)
            for (int x = 0; x < c.Width(); ++x) {
                // ASSERT stops at the first mismatch instead of reporting hundreds of pixels.
                ASSERT_EQ(c.Pixel(x, y), big.Pixel(x + ox, y + oy)) << "line " << k.x1 << "," << k.y1 << " at " << x << "," << y;
                lit += c.Pixel(x, y) != kBlack;
            }
        EXPECT_GT(lit, 0) << "line " << k.x1 << "," << k.y1;
    }
}

// From (2, 8) to (12, 3) the line runs mostly across, so the wide band adds the rows above and
// below; the 1-pixel redraw at alpha 1 replaces only the centre and leaves those rows in the wide
// line's colour.
TEST(Canvas, NarrowLineOverAWideOneLeavesItsEdgesInTheWideColour) {
    Canvas c = MakeCanvas();
    c.SetBlend(true);
    c.SetColour(100, 0, 0);
    c.SetLineWidth(3);
    c.Line(2, 8, 12, 3);
    c.SetColour(90, 0, 0);
    c.SetLineWidth(1);
    c.Line(2, 8, 12, 3);
    EXPECT_EQ(c.Pixel(2, 8), Rgb(90, 0, 0));
    EXPECT_EQ(c.Pixel(2, 7), Rgb(100, 0, 0));
    EXPECT_EQ(c.Pixel(2, 9), Rgb(100, 0, 0));
    EXPECT_EQ(c.Pixel(12, 3), Rgb(90, 0, 0));
}

// --------------------------------------------------------------- pictures

TEST(Canvas, PictureIsPlacedByItsCornerAndTintedByTheColour) {
    // The last texel has alpha 0; the colour is still white, so the tint leaves the other three as
    // they are.
    Image img = Picture(2, 2, {255, 255, 255, 255, 200, 200, 200, 255,  //
                               10, 20, 30, 255, 0, 0, 0, 0});
    Canvas c = MakeCanvas();
    c.SetBlend(true);
    c.DrawImage(&img, 3, 4);
    EXPECT_EQ(c.Pixel(3, 4), kWhite);
    EXPECT_EQ(c.Pixel(4, 4), Rgb(200, 200, 200));
    EXPECT_EQ(c.Pixel(3, 5), Rgb(10, 20, 30));
    EXPECT_EQ(c.Pixel(4, 5), kBlack) << "a transparent pixel leaves the frame";
    EXPECT_EQ(Lit(c).size(), 3u);

    c.Clear();
    c.SetColour(255, 128, 0);
    // The picture is tinted channel by channel, texel * colour / 255: its (200, 200, 200) texel,
    // now at column 0, becomes 200, 200 * 128 / 255 = 100 and 0.
    c.DrawImage(&img, -1, 0);  // the left column falls outside
    EXPECT_EQ(c.Pixel(0, 0), Rgb(200, 100, 0));
    EXPECT_EQ(c.Pixel(1, 0), kBlack);
}

TEST(Canvas, PictureCoverageBlendsOverTheFrame) {
    // Coverage 128 blends like SetAlpha(0.5) does for rectangles, over the same (200, 100, 0), so
    // the result matches that test's (100, 50, 128).
    Image img = Picture(1, 1, {0, 0, 255, 128});
    Canvas c = MakeCanvas();
    c.SetColour(200, 100, 0);
    c.Rect(0, 0, 4, 4);
    c.SetColour(255, 255, 255);
    c.SetBlend(true);
    c.DrawImage(&img, 1, 1);
    EXPECT_EQ(c.Pixel(1, 1), Rgb(100, 50, 128));
}

TEST(Canvas, ScaledPictureIsSmoothedAboutItsCorner) {
    // 10 x 10: the left four columns red, the rest blue.
    std::vector<uint8_t> px;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            uint8_t r = x < 4 ? 255 : 0;
            px.insert(px.end(), {r, 0, static_cast<uint8_t>(255 - r), 255});
        }
    Image img = Picture(10, 10, px);
    Canvas c = MakeCanvas();
    c.SetBlend(true);
    // At 0.6 the 10 texels cover 6 pixels each way, placed from the picture's corner at (4, 2), so
    // columns 4 to 9 and rows 2 to 7.
    c.SetScale(0.6f, 0.6f);
    c.DrawImage(&img, 4, 2);
    EXPECT_EQ(Lit(c), Block(4, 2, 9, 7)) << "10 pixels at 0.6 cover 6";
    EXPECT_EQ(c.Pixel(4, 2), Rgb(255, 0, 0));
    EXPECT_EQ(c.Pixel(9, 7), Rgb(0, 0, 255));
    // Column 6 samples two thirds of the way from texel 3 (red) to 4 (blue).
    EXPECT_EQ(c.Pixel(6, 4), Rgb(85, 0, 170));
    EXPECT_EQ(c.Pixel(5, 4), Rgb(255, 0, 0));
    EXPECT_EQ(c.Pixel(7, 4), Rgb(0, 0, 255));

    c.Clear();
    // Scaling only across doubles the width to 20 columns, the whole frame, while the height stays
    // 10 rows.
    c.SetScale(2, 1);
    c.DrawImage(&img, 0, 0);
    EXPECT_EQ(Lit(c), Block(0, 0, 19, 9));
}

TEST(Canvas, ScaledTransparentTexelsDoNotDarkenTheEdges) {
    // Opaque white beside transparent black, stretched over white: the edge
    // fades towards the background instead of through grey.
    Image img = Picture(2, 1, {255, 255, 255, 255, 0, 0, 0, 0});
    // Default white fills rows 0 to 3 as the background; at 4 x 2 the picture covers columns 2 to
    // 9 of rows 1 and 2.
    Canvas c = MakeCanvas();
    c.Rect(0, 0, 20, 4);
    c.SetBlend(true);
    c.SetScale(4, 2);
    c.DrawImage(&img, 2, 1);
    // Every pixel of row 1 must stay white, including where the white texel meets the transparent
    // one, so a transparent texel's black must not enter the smoothing.
    for (int x = 0; x < 20; ++x) EXPECT_EQ(c.Pixel(x, 1), kWhite) << x;
    EXPECT_EQ(c.Pixel(0, 2), kWhite);
}

TEST(Canvas, WithoutBlendingPictureTransparencyIsAMask) {
    // Alphas 127 and 128 sit either side of half: without blending a texel is either skipped or
    // drawn fully opaque, and the split falls between these two values.
    Image img = Picture(3, 1, {10, 20, 30, 127, 40, 50, 60, 128, 70, 80, 90, 255});
    Canvas c = MakeCanvas();
    c.DrawImage(&img, 0, 0);
    EXPECT_EQ(c.Pixel(0, 0), kBlack);
    EXPECT_EQ(c.Pixel(1, 0), Rgb(40, 50, 60));
    EXPECT_EQ(c.Pixel(2, 0), Rgb(70, 80, 90));
}

TEST(Canvas, DecodedPicturesMaskPureBlackOnlyWithoutAnAlphaChannel) {
    // Pure black, nearly black, white.
    std::vector<uint8_t> rgb = {0, 0, 0, 1, 0, 0, 255, 255, 255};
    std::vector<uint8_t> grey = {0, 1, 255};
    std::vector<uint8_t> greyAlpha = {0, 255, 1, 255, 255, 255};
    std::vector<uint8_t> rgba = {0, 0, 0, 255, 1, 0, 0, 255, 255, 255, 255, 255};
    // 16-bit samples, high byte first: the second pixel's red bytes 1, 0 make 256 of 65535, which
    // the case expects back as 1 at 8 bits.
    std::vector<uint8_t> rgb16 = {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255};
    std::vector<uint8_t> indexed = {0, 1, 2};
    std::vector<png_color> palette = {{0, 0, 0}, {1, 0, 0}, {255, 255, 255}};
    struct Case {
        const char* what;
        std::vector<uint8_t> png;
        // What the pure black pixel decodes to: alpha 0 for formats without an alpha channel, 255
        // where the file's own alpha says opaque.
        uint8_t blackAlpha;
        uint8_t nearRed;  // the red of the second pixel
    } cases[] = {
        {"rgb", WritePng(3, 1, PNG_COLOR_TYPE_RGB, 8, rgb), 0, 1},
        {"grey", WritePng(3, 1, PNG_COLOR_TYPE_GRAY, 8, grey), 0, 1},
        {"rgb 16-bit", WritePng(3, 1, PNG_COLOR_TYPE_RGB, 16, rgb16), 0, 1},
        {"palette", WritePng(3, 1, PNG_COLOR_TYPE_PALETTE, 8, indexed, palette), 0, 1},
        {"grey+alpha", WritePng(3, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, greyAlpha), 255, 1},
        {"rgba", WritePng(3, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, rgba), 255, 1},
    };
    for (const Case& k : cases) {
        // DecodePng hands back an owning pointer, null on failure.
        auto img = platform::DecodePng(k.png.data(), k.png.size());
        ASSERT_NE(img, nullptr) << k.what;
        ASSERT_EQ(img->w, 3) << k.what;
        ASSERT_EQ(img->h, 1) << k.what;
        std::vector<uint8_t> want = {0, 0, 0, k.blackAlpha, k.nearRed, 0, 0, 255, 255, 255, 255, 255};
        // A grey value of 1 expands to 1 in all three channels, so the second pixel's green and
        // blue are 1 rather than 0.
        if (std::string(k.what) == "grey" || std::string(k.what) == "grey+alpha") want[5] = want[6] = 1;
        EXPECT_EQ(Pixels(*img), want) << k.what;
    }

    // Drawn over red, the masked black lets the red through.
    auto img = platform::DecodePng(cases[0].png.data(), cases[0].png.size());
    Canvas c = MakeCanvas();
    c.SetColour(255, 0, 0);
    c.Rect(0, 0, 5, 5);
    c.SetColour(255, 255, 255);
    c.SetBlend(true);
    // The first case is the RGB picture: its masked black has alpha 0 and leaves the red
    // underneath, the near-black keeps its red of 1, and the white tint changes none of it.
    c.DrawImage(img.get(), 0, 0);
    EXPECT_EQ(c.Pixel(0, 0), Rgb(255, 0, 0));
    EXPECT_EQ(c.Pixel(1, 0), Rgb(1, 0, 0));
    EXPECT_EQ(c.Pixel(2, 0), kWhite);
}

TEST(Png, EncodedRgbaDecodesToTheSamePixels) {
    // Alphas of 0, 4, 40 and 253, and black at 255, must all survive the round trip unchanged; the
    // black mask applies only to files without an alpha channel.
    Image img = Picture(3, 2, {0, 0, 0, 255, 10, 20, 30, 40, 255, 0, 0, 0,  //
                               1, 2, 3, 4, 250, 251, 252, 253, 0, 0, 0, 0});
    std::vector<uint8_t> png;
    ASSERT_TRUE(platform::EncodePng(img, png));
    auto back = platform::DecodePng(png.data(), png.size());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->w, 3);
    EXPECT_EQ(back->h, 2);
    EXPECT_EQ(back->rgba, img.rgba) << "an alpha channel keeps opaque black";
}

TEST(Png, BadInputIsRefused) {
    Image img = Picture(4, 4, std::vector<uint8_t>(64, 200));
    std::vector<uint8_t> png;
    ASSERT_TRUE(platform::EncodePng(img, png));
    std::vector<uint8_t> garbage(100, 7);
    EXPECT_EQ(platform::DecodePng(garbage.data(), garbage.size()), nullptr);
    // Half a valid file, an empty length and a null pointer are each refused with null rather than
    // a partial picture.
    EXPECT_EQ(platform::DecodePng(png.data(), png.size() / 2), nullptr) << "truncated";
    EXPECT_EQ(platform::DecodePng(png.data(), 0), nullptr);
    EXPECT_EQ(platform::DecodePng(nullptr, 10), nullptr);

    // The single 9 shows that a refused encode leaves the output vector as it was.
    std::vector<uint8_t> untouched = {9};
    // One byte short of 4 * 4 * 4.
    Image wrong = Picture(4, 4, std::vector<uint8_t>(63, 0));
    EXPECT_FALSE(platform::EncodePng(wrong, untouched));
    // A width of zero is refused even though the empty buffer matches its zero size.
    EXPECT_FALSE(platform::EncodePng(Picture(0, 3, {}), untouched));
    EXPECT_EQ(untouched, std::vector<uint8_t>{9});
}

// -------------------------------------------------------------- generation

TEST(Canvas, GenerationGrowsOnlyWhenSomethingIsDrawn) {
    Canvas c = MakeCanvas();
    Image img = Picture(1, 1, {255, 255, 255, 255});
    // Generation is compared against itself, not a fixed value; it starts wherever MakeCanvas's
    // Resize left it.
    uint64_t g = c.Generation();
    // State changes and draws that touch no pixel.
    c.SetColour(1, 2, 3);
    c.SetClearColour(4, 5, 6);
    c.SetAlpha(0.5f);
    c.SetBlend(true);
    c.SetLineWidth(3);
    c.SetScale(1, 1);
    // Each of these touches no pixel: a zero-width rectangle, one starting at column 30, a line
    // wholly above and left of the frame, a null picture, a picture at column 20 just past the
    // right edge, and text with no font set.
    c.Rect(2, 2, 0, 4);
    c.Rect(30, 2, 4, 4);
    c.Line(-10, -10, -5, -5);
    c.DrawImage(nullptr, 0, 0);
    c.DrawImage(&img, 20, 0);
    c.Text(u"abc", 0, 0);  // no font
    EXPECT_EQ(c.Generation(), g);
    // With no font the text width is 0 as well.
    EXPECT_EQ(c.TextWidth(u"abc"), 0);

    struct Step {
        const char* what;
        // A plain function pointer is enough because none of the lambdas captures anything; the
        // picture comes in as the second argument.
        void (*draw)(Canvas&, const Image&);
    } steps[] = {
        {"clear", [](Canvas& k, const Image&) { k.Clear(); }},
        {"rect", [](Canvas& k, const Image&) { k.Rect(0, 0, 1, 1); }},
        {"line", [](Canvas& k, const Image&) { k.Line(0, 0, 3, 0); }},
        {"picture", [](Canvas& k, const Image& i) { k.DrawImage(&i, 0, 0); }},
        {"resize", [](Canvas& k, const Image&) { k.Resize(10, 10); }},
    };
    // Each step, a clear or a resize included, must raise the counter.
    for (const Step& s : steps) {
        uint64_t before = c.Generation();
        s.draw(c, img);
        EXPECT_GT(c.Generation(), before) << s.what;
    }
}
