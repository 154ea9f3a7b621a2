// The two fonts the program carries, loaded from the source tree: their
// glyph coverage, the monospaced pitch, and text drawn on the canvas at its
// top-left corner, anti-aliased, tinted and scaled.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/platform.h"

using platform::Canvas;
using platform::Font;

namespace {

const std::vector<uint8_t>& FileBytes(const std::string& name) {
    static std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    for (auto& f : files)
        if (f.first == name) return f.second;
    std::ifstream in(std::string(VARN_SOURCE_DIR "/resources/fonts/") + name, std::ios::binary);
    files.emplace_back(name, std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
    return files.back().second;
}

// Load flags an empty or missing font file as a test failure but still hands the bytes on, so
// refusing empty data is left to LoadFontFromMemory.
Font* Load(const std::string& name, int px) {
    const std::vector<uint8_t>& bytes = FileBytes(name);
    EXPECT_FALSE(bytes.empty()) << name;
    return platform::LoadFontFromMemory(bytes.data(), bytes.size(), px);
}

// Mono20 and Dual11 each load their font once per process through a static local, and every test
// that asks for them shares that one Font.
Font* Mono20() {
    static Font* f = Load("Inconsolata.otf", 20);
    return f;
}
Font* Dual11() {
    static Font* f = Load("Cantarell-Regular.otf", 11);
    return f;
}

// The codes the program shows: printable ASCII and Latin-1.
std::vector<char16_t> ShownCodes() {
    std::vector<char16_t> out;
    // Printable ASCII is 32 to 126 (95 codes) and Latin-1 is 160 to 255 (96 codes), 191 in all;
    // 127 to 159 are skipped.
    for (int c = 32; c <= 126; ++c) out.push_back(static_cast<char16_t>(c));
    for (int c = 160; c <= 255; ++c) out.push_back(static_cast<char16_t>(c));
    return out;
}

// Ink is the bounding box of the inked pixels plus a count of the partly inked ones. The starting
// values lose to any real pixel in min and max, and x1 turns non-negative on the first inked
// pixel, which is what any() tests.
struct Ink {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    int partial = 0;  // pixels neither background nor full colour
    bool any() const { return x1 >= 0; }
};

// InkOf treats a pixel value of 0 as background and anything else as ink. A pixel that is inked
// but not equal to full, such as an anti-aliased edge, counts as partial.
Ink InkOf(const Canvas& c, uint32_t full) {
    Ink k;
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) {
            uint32_t p = c.Pixel(x, y);
            if (p == 0) continue;
            k.x0 = std::min(k.x0, x);
            k.y0 = std::min(k.y0, y);
            k.x1 = std::max(k.x1, x);
            k.y1 = std::max(k.y1, y);
            if (p != full) ++k.partial;
        }
    return k;
}

// Every drawing test starts from one of these 200 by 80 blended canvases, so two canvases differ
// only in what was drawn on them.
Canvas TextCanvas(Font* f) {
    Canvas c;
    c.Resize(200, 80);
    c.SetBlend(true);
    c.SetFont(f);
    return c;
}

}  // namespace

TEST(Font, BothFontsLoadAndHaveEveryShownCharacter) {
    struct Case {
        const char* file;
        int px;
    } cases[] = {{"Inconsolata.otf", 20}, {"Cantarell-Regular.otf", 11}, {"Cantarell-Regular.otf", 14}};
    for (const Case& k : cases) {
        Font* f = Load(k.file, k.px);
        ASSERT_NE(f, nullptr) << k.file;
        // FontHeight must lie between px and px*3/2+1: for 20 px that is 20 to 31, for 11 px 11 to
        // 17, and for 14 px 14 to 22.
        EXPECT_GE(platform::FontHeight(f), k.px) << k.file;
        EXPECT_LE(platform::FontHeight(f), k.px * 3 / 2 + 1) << k.file;
        for (char16_t c : ShownCodes()) {
            // Each of the 191 shown codes must have a glyph and a positive advance at every size.
            EXPECT_TRUE(platform::FontHasGlyph(f, c)) << k.file << " at " << k.px << " lacks " << int(c);
            EXPECT_GT(platform::FontAdvance(f, c), 0) << k.file << " code " << int(c);
        }
    }
}

TEST(Font, MonospacedFontAdvancesTenPixelsAtTwenty) {
    Font* f = Mono20();
    ASSERT_NE(f, nullptr);
    // At 20 px every shown code, space included, advances exactly 10 pixels.
    for (char16_t c : ShownCodes()) EXPECT_EQ(platform::FontAdvance(f, c), 10) << "code " << int(c);
    Canvas c = TextCanvas(f);
    // The string has 10 digits, a space and 10 letters, so 21 times 10 gives 210.
    EXPECT_EQ(c.TextWidth(u"0123456789 abcdefghij"), 210);
}

TEST(Font, LoadingRefusesWhatIsNotAFont) {
    // There are three refusals: 64 bytes of 0x41 that are not a font, a null pointer with size 0,
    // and real font bytes asked for at size 0.
    std::vector<uint8_t> junk(64, 0x41);
    EXPECT_EQ(platform::LoadFontFromMemory(junk.data(), junk.size(), 20), nullptr);
    EXPECT_EQ(platform::LoadFontFromMemory(nullptr, 0, 20), nullptr);
    const std::vector<uint8_t>& bytes = FileBytes("Inconsolata.otf");
    EXPECT_EQ(platform::LoadFontFromMemory(bytes.data(), bytes.size(), 0), nullptr);
}

TEST(Font, TextWidthIsTheSumOfAdvancesWhateverTheScale) {
    Font* f = Dual11();
    ASSERT_NE(f, nullptr);
    std::u16string s = u"Riunione con Müller, 14:30";
    int sum = 0;
    // The expected width is built independently as the sum of FontAdvance over each character.
    for (char16_t ch : s) sum += platform::FontAdvance(f, ch);
    Canvas c = TextCanvas(f);
    EXPECT_EQ(c.TextWidth(s), sum);
    // After SetScale the width is unchanged, so TextWidth measures unscaled text.
    c.SetScale(0.5f, 2.0f);
    EXPECT_EQ(c.TextWidth(s), sum);
    EXPECT_EQ(c.TextWidth(u""), 0);
}

TEST(Font, TextIsDrawnFromItsTopLeftCornerAntiAliased) {
    Font* f = Dual11();
    ASSERT_NE(f, nullptr);
    // The g gives a descender and the H a tall left stem for the bounds checks.
    const std::u16string s = u"Hello Wg";
    Canvas a = TextCanvas(f);
    a.Text(s, 10, 20);
    Ink ink = InkOf(a, 0xFFFFFF);
    ASSERT_TRUE(ink.any());
    EXPECT_GT(ink.partial, 0) << "anti-aliased edges";
    EXPECT_GE(ink.x0, 10);
    // The left edge may sit one pixel right of x, which allows a glyph's left side bearing.
    EXPECT_LE(ink.x0, 11);
    EXPECT_GE(ink.y0, 20);
    EXPECT_LE(ink.x1, 10 + a.TextWidth(s));
    // The ink must stay above y plus the font height, yet reach below half of it, which only the
    // g's descender does.
    EXPECT_LT(ink.y1, 20 + platform::FontHeight(f));
    EXPECT_GT(ink.y1, 20 + platform::FontHeight(f) / 2) << "the descender of g";

    // The same text elsewhere is the same pixels moved.
    Canvas b = TextCanvas(f);
    // This is 27 pixels right and 15 up from a. The compared window of a, x 10 to 159 and y 20 to
    // 59, maps to x 37 to 186 and y 5 to 44 on b, so both windows stay inside the 200 by 80
    // canvas.
    b.Text(s, 37, 5);
    for (int y = 20; y < 60; ++y)
        for (int x = 10; x < 160; ++x) ASSERT_EQ(a.Pixel(x, y), b.Pixel(x + 27, y - 15)) << x << "," << y;
}

TEST(Font, TextIsTintedByTheDrawingColour) {
    Font* f = Mono20();
    ASSERT_NE(f, nullptr);
    Canvas c = TextCanvas(f);
    // Pixels are packed as 0xRRGGBB, with blue in the low byte as the checks below read it, so
    // this colour is 0xFF8000 when fully covered.
    c.SetColour(255, 128, 0);
    c.Text(u"MMMM", 0, 0);
    Ink ink = InkOf(c, 0xFF8000);
    ASSERT_TRUE(ink.any());
    int full = 0;
    // The 40 by 30 window covers the four Ms, which are 4 times 10 pixels wide. Every partly
    // covered pixel must keep the tint's shape: no blue, and green never above red.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            uint32_t p = c.Pixel(x, y);
            if (p == 0xFF8000) ++full;
            EXPECT_EQ(p & 0xFF, 0u) << "no blue in orange text";
            EXPECT_LE((p >> 8) & 0xFF, (p >> 16) & 0xFF) << "green never above red";
        }
    // Beyond the smoothed edges, more than 20 pixels must carry the exact full colour.
    EXPECT_GT(full, 20);
}

TEST(Font, ScaledTextIsStretchedAboutItsCorner) {
    Font* f = Mono20();
    ASSERT_NE(f, nullptr);
    const std::u16string s = u"MMMM";
    Canvas one = TextCanvas(f);
    one.Text(s, 10, 10);
    Ink a = InkOf(one, 0xFFFFFF);
    Canvas two = TextCanvas(f);
    // The scale is 2 across and 1 down, so only the horizontal span should change.
    two.SetScale(2.0f, 1.0f);
    two.Text(s, 10, 10);
    Ink b = InkOf(two, 0xFFFFFF);
    ASSERT_TRUE(a.any());
    ASSERT_TRUE(b.any());
    // The pen moves 20 pixels a character: four Ms span about twice as far.
    EXPECT_NEAR(b.x0 - 10, 2 * (a.x0 - 10), 1);
    EXPECT_NEAR(b.x1 - b.x0 + 1, 2 * (a.x1 - a.x0 + 1), 2);
    // TextWidth is unscaled (40 here), so the stretched ink must end by 10 + 80 = 90.
    EXPECT_LE(b.x1, 10 + 2 * one.TextWidth(s));
    EXPECT_EQ(b.y0, a.y0);
    EXPECT_EQ(b.y1, a.y1);
    EXPECT_GT(b.partial, a.partial) << "smoothed when stretched";
}

TEST(Font, CharactersWithoutAGlyphDrawNothingButAdvance) {
    Font* f = Dual11();
    ASSERT_NE(f, nullptr);
    const char16_t missing = 0xE000;  // private use: in neither font
    ASSERT_FALSE(platform::FontHasGlyph(f, missing));
    // A missing code may advance by zero or more, but never by a negative amount.
    int notdef = platform::FontAdvance(f, missing);
    EXPECT_GE(notdef, 0);
    Canvas c = TextCanvas(f);
    // The test reads an unchanged Generation as nothing having been drawn. Both missing glyphs and
    // spaces must leave it as it was.
    uint64_t g = c.Generation();
    c.Text(std::u16string(3, missing), 5, 5);
    c.Text(u"   ", 5, 5);
    EXPECT_EQ(c.Generation(), g) << "nothing drawn";
    EXPECT_EQ(c.TextWidth(std::u16string(3, missing)), 3 * notdef);

    // The glyph after a missing one stands where the advances put it.
    Canvas x = TextCanvas(f);
    x.Text(u"I", 20 + notdef, 5);
    Canvas y = TextCanvas(f);
    std::u16string s = u"?I";
    s[0] = missing;
    y.Text(s, 20, 5);
    EXPECT_GT(y.Generation(), g);
    for (int yy = 0; yy < 40; ++yy)
        for (int xx = 0; xx < 80; ++xx) ASSERT_EQ(x.Pixel(xx, yy), y.Pixel(xx, yy)) << xx << "," << yy;
}

// name becomes the suffix of each instantiated test, through the naming lambda below.
struct DeferredCase {
    const char* name;
    const char* file;
    int px;
};

class DeferredFont : public ::testing::TestWithParam<DeferredCase> {};

// A font whose face is opened on first use draws and measures exactly as one
// opened at once, whether it is first drawn or first measured.
TEST_P(DeferredFont, DrawsAndMeasuresAsAFontOpenedAtOnce) {
    const DeferredCase& k = GetParam();
    const std::vector<uint8_t>& bytes = FileBytes(k.file);
    Font* eager = platform::LoadFontFromMemory(bytes.data(), bytes.size(), k.px);
    ASSERT_NE(eager, nullptr);
    std::u16string text;
    // text holds all 191 shown codes in order.
    for (char16_t c : ShownCodes()) text += c;

    // When drawnFirst is true the deferred font is first used by drawing; otherwise FontHeight
    // opens it first.
    for (bool drawnFirst : {true, false}) {
        // A fresh deferred font is made on each pass, so each pass starts with its face unopened.
        Font* deferred = platform::DeferFontFromMemory(bytes.data(), bytes.size(), k.px);
        ASSERT_NE(deferred, nullptr);
        if (!drawnFirst) {
            EXPECT_EQ(platform::FontHeight(deferred), platform::FontHeight(eager));
        }
        // The text is drawn in chunks of 16 codes: 191 codes give 11 full chunks and a last one of
        // 15. At 20 px, 16 codes are 160 pixels, which fits the 200-pixel canvas from x 4.
        for (size_t from = 0; from < text.size(); from += 16) {
            Canvas want = TextCanvas(eager), got = TextCanvas(deferred);
            want.Text(text.substr(from, 16), 4, 10);
            got.Text(text.substr(from, 16), 4, 10);
            // Each chunk must leave ink on the eager canvas, so that two blank canvases cannot
            // pass as equal.
            ASSERT_TRUE(InkOf(want, 0xFFFFFF).any()) << "codes from " << from;
            for (int y = 0; y < want.Height(); ++y) {
                for (int x = 0; x < want.Width(); ++x) {
                    ASSERT_EQ(got.Pixel(x, y), want.Pixel(x, y))
                        << "codes from " << from << " at " << x << "," << y << (drawnFirst ? "" : ", measured first");
                }
            }
        }
        // After drawing, the height and every advance must still match the eager font.
        EXPECT_EQ(platform::FontHeight(deferred), platform::FontHeight(eager));
        for (char16_t c : ShownCodes()) {
            ASSERT_EQ(platform::FontAdvance(deferred, c), platform::FontAdvance(eager, c)) << int(c);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Font, DeferredFont,
                         ::testing::Values(DeferredCase{"Mono20", "Inconsolata.otf", 20},
                                           DeferredCase{"Dual11", "Cantarell-Regular.otf", 11},
                                           DeferredCase{"Dual14", "Cantarell-Regular.otf", 14}),
                         [](const ::testing::TestParamInfo<DeferredCase>& i) { return std::string(i.param.name); });

// Null or zero-size bytes, and a size of 0, are refused at once. Junk bytes of the right kind are
// accepted, but the font then acts as an empty one: zero height, no glyphs, zero advance, no ink
// and zero width.
TEST(Font, ADeferredFontOfBytesThatAreNoFontDrawsNothing) {
    std::vector<uint8_t> junk(64, 0x41);
    EXPECT_EQ(platform::DeferFontFromMemory(nullptr, 0, 20), nullptr);
    EXPECT_EQ(platform::DeferFontFromMemory(junk.data(), junk.size(), 0), nullptr);
    Font* f = platform::DeferFontFromMemory(junk.data(), junk.size(), 20);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(platform::FontHeight(f), 0);
    EXPECT_FALSE(platform::FontHasGlyph(f, u'A'));
    EXPECT_EQ(platform::FontAdvance(f, u'A'), 0);
    Canvas c = TextCanvas(f);
    c.Text(u"Varn", 0, 0);
    EXPECT_FALSE(InkOf(c, 0xFFFFFF).any());
    EXPECT_EQ(c.TextWidth(u"Varn"), 0);
}
