// The files built into the program: all 36 registered under their names in
// their order, each loading as what the program takes it for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace {

// Every test that reads the embedded files calls this first; call_once registers the set once per
// process, whatever order the tests run in.
void RegisterOnce() {
    static std::once_flag once;
    std::call_once(once, [] { platform::RegisterEmbeddedResources(); });
}

// The 36 embedded names in the order registration must give them, with the three sounds and the
// two .dll fonts among the pictures.
const char* const kOrder[] = {
    "suono1.wav", "suono2.wav", "suono3.wav", "inseri.png", "annulla.png", "confe.png",   "su.png",
    "giu.png",    "conclu.png", "modif.png",  "colle.png",  "settings.png", "incolla.png", "sposta.png",
    "move.png",   "mono.dll",   "dual.dll",   "home.png",   "copia.png",   "close.png",    "freccina.png",
    "example.png", "rita.png",  "ultimo.png", "f1.png",     "f2.png",      "f3.png",       "f4.png",
    "f5.png",     "f6.png",     "f7.png",     "f8.png",     "f9.png",      "f0.png",       "f10.png",
    "smart.png",
};

// How a picture is stored: its own alpha, opaque colour, or grey levels.
enum class Kind { Alpha, Rgb, Grey };

struct PictureCase {
    const char* name;
    int w, h;
    Kind kind;
};

// Each of the 31 pictures in kOrder, with its expected size and storage; the three sounds and two
// fonts are tested apart.
const PictureCase kPictures[] = {
    {"inseri.png", 135, 32, Kind::Rgb},    {"annulla.png", 130, 32, Kind::Rgb},   {"confe.png", 130, 50, Kind::Rgb},
    {"su.png", 40, 17, Kind::Alpha},       {"giu.png", 40, 17, Kind::Alpha},      {"conclu.png", 135, 32, Kind::Rgb},
    {"modif.png", 135, 32, Kind::Rgb},     {"colle.png", 135, 32, Kind::Rgb},     {"settings.png", 40, 40, Kind::Alpha},
    {"incolla.png", 135, 32, Kind::Rgb},   {"sposta.png", 135, 32, Kind::Rgb},    {"move.png", 100, 44, Kind::Alpha},
    {"home.png", 45, 45, Kind::Alpha},     {"copia.png", 135, 32, Kind::Grey},    {"close.png", 100, 82, Kind::Alpha},
    {"freccina.png", 30, 9, Kind::Alpha},  {"example.png", 135, 44, Kind::Alpha}, {"rita.png", 21, 13, Kind::Alpha},
    {"ultimo.png", 37, 28, Kind::Alpha},   {"f1.png", 50, 50, Kind::Alpha},       {"f2.png", 50, 50, Kind::Alpha},
    {"f3.png", 50, 50, Kind::Alpha},       {"f4.png", 50, 50, Kind::Alpha},       {"f5.png", 50, 50, Kind::Alpha},
    {"f6.png", 50, 50, Kind::Alpha},       {"f7.png", 50, 50, Kind::Alpha},       {"f8.png", 50, 50, Kind::Alpha},
    {"f9.png", 50, 50, Kind::Alpha},       {"f0.png", 50, 50, Kind::Alpha},       {"f10.png", 50, 50, Kind::Alpha},
    {"smart.png", 109, 12, Kind::Alpha},
};

// Address of pixel (x, y) in the row-major RGBA buffer, four bytes a pixel: in a 135-wide image,
// (6, 16) starts at byte (16 * 135 + 6) * 4 = 8664. Callers keep x and y inside the image.
const uint8_t* At(const platform::Image& img, int x, int y) { return &img.rgba[(size_t(y) * img.w + x) * 4]; }

TEST(Resources, AllThirtySixRegisteredByNameInTheirOrder) {
    RegisterOnce();
    std::vector<std::string> names = platform::ResourceNames();
    std::vector<std::string> ours;
    for (const std::string& n : names)
        if (std::find(std::begin(kOrder), std::end(kOrder), n) != std::end(kOrder)) ours.push_back(n);
    ASSERT_EQ(ours.size(), 36u);
    for (size_t i = 0; i < 36; ++i) EXPECT_EQ(ours[i], kOrder[i]) << "at " << i;
    for (const char* n : kOrder) EXPECT_GT(platform::OpenResource(n).size, 0u) << n;
}

TEST(Resources, UnknownNamesOpenEmptyAndLoadNothing) {
    RegisterOnce();
    platform::Resource r = platform::OpenResource("no-such-file.png");
    EXPECT_EQ(r.size, 0u);
    EXPECT_EQ(platform::LoadImage("no-such-file.png"), nullptr);
    EXPECT_EQ(platform::LoadFont("no-such-font.dll", 11), nullptr);
    // Names are matched exactly.
    EXPECT_EQ(platform::OpenResource("SU.PNG").size, 0u);
    EXPECT_EQ(platform::OpenResource("su.png ").size, 0u);
}

TEST(Resources, RegisteringANameAgainReplacesItInPlace) {
    static const uint8_t first[] = {1, 2, 3}, second[] = {9, 8};
    // Registers a first name, then a second name after it, then the first name again with other
    // bytes: the replacement must keep the first slot, ahead of test-after.bin, and add no second
    // entry.
    platform::RegisterResource("test-replaced.bin", first, sizeof first);
    platform::RegisterResource("test-after.bin", first, sizeof first);
    platform::RegisterResource("test-replaced.bin", second, sizeof second);
    platform::Resource r = platform::OpenResource("test-replaced.bin");
    // Compares pointers: the resource must point at the array passed in, second, and not at a
    // copy.
    EXPECT_EQ(r.data, second);
    EXPECT_EQ(r.size, sizeof second);
    std::vector<std::string> names = platform::ResourceNames();
    auto a = std::find(names.begin(), names.end(), "test-replaced.bin");
    auto b = std::find(names.begin(), names.end(), "test-after.bin");
    ASSERT_NE(a, names.end());
    ASSERT_NE(b, names.end());
    EXPECT_LT(a, b);
    EXPECT_EQ(std::count(names.begin(), names.end(), "test-replaced.bin"), 1);

    // The embedded set registered twice stays one set in the same order.
    RegisterOnce();
    // Counts the names once the set is surely registered, then registers it again: the count must
    // not grow, each name being replaced in place.
    size_t before = platform::ResourceNames().size();
    platform::RegisterEmbeddedResources();
    EXPECT_EQ(platform::ResourceNames().size(), before);
}

class Picture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(Picture, LoadsAtItsSizeWithItsTransparency) {
    RegisterOnce();
    const PictureCase& c = GetParam();
    platform::Resource res = platform::OpenResource(c.name);
    // More than 33 bytes means the 8-byte signature and the whole IHDR chunk (4 length, 4 type, 13
    // data, 4 CRC) are present, so bytes 24 and 25 can be read.
    ASSERT_GT(res.size, 33u);
    // The PNG header: 8 bits a channel, and the colour type the picture is stored as.
    EXPECT_EQ(0, std::memcmp(res.data, "\x89PNG\r\n\x1a\n", 8));
    // After the signature and IHDR's length and type come width and height of four bytes each, so
    // byte 24 is the bit depth and byte 25 the colour type.
    EXPECT_EQ(res.data[24], 8);
    // PNG colour types: 6 is RGB with alpha, 2 is RGB, 0 is grey.
    const int colourType = c.kind == Kind::Alpha ? 6 : c.kind == Kind::Rgb ? 2 : 0;
    EXPECT_EQ(res.data[25], colourType);

    auto img = platform::LoadImage(c.name);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->w, c.w);
    EXPECT_EQ(img->h, c.h);
    // Four bytes a pixel whatever the stored kind: a 135 x 32 button gives 17280 bytes.
    ASSERT_EQ(img->rgba.size(), size_t(c.w) * c.h * 4);

    // Counts fully clear and fully opaque pixels; for the Rgb and Grey pictures, which store no
    // alpha, clear pixels can come only from the loader.
    int clear = 0, solid = 0;
    for (int i = 0; i < c.w * c.h; ++i) {
        clear += img->rgba[i * 4 + 3] == 0;
        solid += img->rgba[i * 4 + 3] == 255;
    }
    EXPECT_GT(clear, 0) << "every picture has ground that shows through";
    EXPECT_GT(solid, 0);
}

INSTANTIATE_TEST_SUITE_P(Resources, Picture, ::testing::ValuesIn(kPictures),
                         [](const ::testing::TestParamInfo<PictureCase>& i) {
                             std::string n = i.param.name;
                             // Test names take the part before the dot, so inseri.png gives
                             // inseri, because a dot is not allowed in a parameterised test's
                             // name.
                             return n.substr(0, n.find('.'));
                         });

// A button stored without alpha: its black surround is masked, so the rounded
// corners are clear and the face is opaque, in the colour of its kind.
struct ButtonCase {
    const char* name;
    enum Ground { Blue, RedOrange, Green, Grey } ground;
};

class Button : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(Button, CornersMaskedFaceOpaqueInItsColourWithAWhiteLabel) {
    RegisterOnce();
    const ButtonCase& c = GetParam();
    auto img = platform::LoadImage(c.name);
    ASSERT_NE(img, nullptr);
    const int w = img->w, h = img->h;
    for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}})
        EXPECT_EQ(At(*img, x, y)[3], 0) << "corner " << x << "," << y;
    // Every pixel is either masked or fully there: no alpha but the mask.
    for (int i = 0; i < w * h; ++i) {
        uint8_t a = img->rgba[i * 4 + 3];
        // Masking gives only alpha 0 or 255, and a masked pixel is also black in all three colour
        // channels.
        ASSERT_TRUE(a == 0 || a == 255);
        if (a == 0) {
            ASSERT_EQ(img->rgba[i * 4], 0);
            ASSERT_EQ(img->rgba[i * 4 + 1], 0);
            ASSERT_EQ(img->rgba[i * 4 + 2], 0);
        }
    }
    // The ground, left of the label, half-way down.
    const uint8_t* g = At(*img, 6, h / 2);
    EXPECT_EQ(g[3], 255);
    const int r = g[0], gr = g[1], b = g[2];
    switch (c.ground) {
    // Colours are tested by channel margins: a blue face such as (40, 90, 200) passes, since 200
    // is above 40 + 60 and above 90 + 30; a grey face needs its three channels within 10 of each
    // other.
    case ButtonCase::Blue: EXPECT_TRUE(b > r + 60 && b > gr + 30) << r << " " << gr << " " << b; break;
    case ButtonCase::RedOrange: EXPECT_TRUE(r > gr + 60 && gr > b) << r << " " << gr << " " << b; break;
    case ButtonCase::Green: EXPECT_TRUE(gr > r + 50 && gr > b + 30) << r << " " << gr << " " << b; break;
    case ButtonCase::Grey: EXPECT_TRUE(std::max({r, gr, b}) - std::min({r, gr, b}) <= 10) << r << " " << gr << " " << b; break;
    }
    // The label: white pixels in the middle band.
    int white = 0;
    // Scans the middle half in each direction: in a 135 x 32 button, that is x 33..100 and y
    // 8..23, counting pixels above 235 in every channel.
    for (int y = h / 4; y < h * 3 / 4; ++y)
        for (int x = w / 4; x < w * 3 / 4; ++x) {
            const uint8_t* p = At(*img, x, y);
            white += p[0] > 235 && p[1] > 235 && p[2] > 235;
        }
    EXPECT_GT(white, 20);
}

// The nine pictures that kPictures stores as Rgb or Grey, each with its face colour.
INSTANTIATE_TEST_SUITE_P(Resources, Button,
                         ::testing::Values(ButtonCase{"inseri.png", ButtonCase::Blue},
                                           ButtonCase{"annulla.png", ButtonCase::RedOrange},
                                           ButtonCase{"confe.png", ButtonCase::Green},
                                           ButtonCase{"conclu.png", ButtonCase::Green},
                                           ButtonCase{"modif.png", ButtonCase::Grey},
                                           ButtonCase{"colle.png", ButtonCase::Grey},
                                           ButtonCase{"incolla.png", ButtonCase::Blue},
                                           ButtonCase{"sposta.png", ButtonCase::Grey},
                                           ButtonCase{"copia.png", ButtonCase::Grey}),
                         [](const ::testing::TestParamInfo<ButtonCase>& i) {
                             std::string n = i.param.name;
                             return n.substr(0, n.find('.'));
                         });

// ------------------------------------------------------------------ sounds
struct SoundCase {
    const char* name;
    size_t bytes;
    uint32_t samples;
};

// Little-endian read; the top byte is made unsigned before its shift of 24. The bytes 0x36 0x02 0
// 0 give 566.
uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

class Sound : public ::testing::TestWithParam<SoundCase> {};

TEST_P(Sound, IsMonoSixteenBitPcmOfItsLength) {
    RegisterOnce();
    const SoundCase& c = GetParam();
    platform::Resource res = platform::OpenResource(c.name);
    ASSERT_EQ(res.size, c.bytes);
    const uint8_t* p = res.data;
    ASSERT_EQ(0, std::memcmp(p, "RIFF", 4));
    // The RIFF size leaves out its own 8-byte header, so 566 bytes give 558.
    EXPECT_EQ(Le32(p + 4), c.bytes - 8);
    ASSERT_EQ(0, std::memcmp(p + 8, "WAVE", 4));
    // Walk the chunks: a format chunk, then the samples.
    size_t at = 12;
    bool sawFormat = false, sawData = false;
    // Each chunk is an 8-byte header (a four-letter id and a little-endian length) followed by its
    // body; the loop stops when no full header is left.
    while (at + 8 <= res.size) {
        uint32_t len = Le32(p + at + 4);
        // A length that runs past the end of the file stops the test before the body is read.
        ASSERT_LE(at + 8 + len, res.size);
        const uint8_t* body = p + at + 8;
        if (std::memcmp(p + at, "fmt ", 4) == 0) {
            sawFormat = true;
            ASSERT_GE(len, 16u);
            EXPECT_EQ(Le16(body), 1);            // PCM
            EXPECT_EQ(Le16(body + 2), 1);        // mono
            EXPECT_EQ(Le32(body + 4), 22050u);   // samples a second
            EXPECT_EQ(Le32(body + 8), 44100u);   // bytes a second
            EXPECT_EQ(Le16(body + 12), 2);       // bytes a frame
            EXPECT_EQ(Le16(body + 14), 16);      // bits a sample
        } else if (std::memcmp(p + at, "data", 4) == 0) {
            sawData = true;
            // Two bytes a sample: 261 samples are 522 bytes, which with the 12-byte RIFF header, a
            // format chunk of 8 + 16 bytes and the data chunk's 8-byte header makes the 566 bytes
            // of suono1.wav.
            EXPECT_EQ(len, c.samples * 2);
            // Starts and ends at rest, and never touches full scale.
            int first = int16_t(Le16(body)), last = int16_t(Le16(body + len - 2));
            EXPECT_LT(std::abs(first), 200);
            EXPECT_LT(std::abs(last), 200);
            int peak = 0;
            for (uint32_t i = 0; i < len / 2; ++i) peak = std::max(peak, std::abs(int(int16_t(Le16(body + 2 * i)))));
            EXPECT_GT(peak, 3000);
            // A peak below 32767 means no sample reached full scale; a peak above 3000 means the
            // sound is not near silence.
            EXPECT_LT(peak, 32767);
        }
        // A body of odd length is followed by one pad byte, so the next header starts at an even
        // offset.
        at += 8 + len + (len & 1);
    }
    EXPECT_TRUE(sawFormat);
    EXPECT_TRUE(sawData);
}

INSTANTIATE_TEST_SUITE_P(Resources, Sound,
                         ::testing::Values(SoundCase{"suono1.wav", 566, 261}, SoundCase{"suono2.wav", 7402, 3679},
                                           SoundCase{"suono3.wav", 11070, 5513}),
                         [](const ::testing::TestParamInfo<SoundCase>& i) {
                             std::string n = i.param.name;
                             return n.substr(0, n.find('.'));
                         });

TEST(Resources, SoundsLoadThroughTheBackendByName) {
    RegisterOnce();
    platform::headless::HeadlessBackend b;
    // LoadSound and PlaySound go through the backend set here; it is reset to null before the
    // local backend goes out of scope.
    platform::SetBackend(&b);
    platform::Sound* save = platform::LoadSound("suono2.wav");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(platform::LoadSound("no-such.wav"), nullptr);
    platform::PlaySound(save);
    // The headless backend must record the play under the name the sound was loaded by.
    EXPECT_EQ(b.soundsPlayed, std::vector<std::string>{"suono2.wav"});
    platform::SetBackend(nullptr);
}

// ------------------------------------------------------------------- fonts
TEST(Resources, BothFontsCoverLatin1AtEverySizeUsed) {
    RegisterOnce();
    // Both fonts, at 11, 14 and 20 pixels, must hold codes 32..126 and 160..255; codes 127..159
    // (DEL and the C1 controls) are skipped.
    for (const char* name : {"mono.dll", "dual.dll"})
        for (int px : {11, 14, 20}) {
            platform::Font* f = platform::LoadFont(name, px);
            ASSERT_NE(f, nullptr) << name << " " << px;
            EXPECT_GE(platform::FontHeight(f), px) << name << " " << px;
            for (int c = 32; c <= 255; ++c) {
                if (c > 126 && c < 160) continue;
                EXPECT_TRUE(platform::FontHasGlyph(f, char16_t(c))) << name << " " << px << " code " << c;
            }
        }
}

TEST(Resources, MonoFontAdvancesTenPixelsAtTwenty) {
    RegisterOnce();
    platform::Font* f = platform::LoadFont("mono.dll", 20);
    ASSERT_NE(f, nullptr);
    for (int c = 32; c <= 255; ++c) {
        if (c > 126 && c < 160) continue;
        // At 20 pixels the mono font must give every tested code the same 10-pixel advance.
        EXPECT_EQ(platform::FontAdvance(f, char16_t(c)), 10) << "code " << c;
    }
}

TEST(Resources, DualFontIsProportional) {
    RegisterOnce();
    platform::Font* f = platform::LoadFont("dual.dll", 14);
    ASSERT_NE(f, nullptr);
    EXPECT_GT(platform::FontAdvance(f, u'M'), platform::FontAdvance(f, u'i'));
}

TEST(Resources, AFontAskedForTwiceIsTheSameFont) {
    RegisterOnce();
    // The same name and size must give the same Font pointer; another size must give another one.
    EXPECT_EQ(platform::LoadFont("dual.dll", 11), platform::LoadFont("dual.dll", 11));
    EXPECT_NE(platform::LoadFont("dual.dll", 11), platform::LoadFont("dual.dll", 14));
}

}  // namespace
