// Drawing speed on the largest window the program opens (1800 x 970): a
// clear, a thousand rectangles, texts and pictures, and a whole main-view
// redraw of about seventy bars.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/platform.h"

using platform::Canvas;
using platform::Font;
using platform::Image;

namespace {

constexpr int kW = 1800, kH = 970;

// Cuts __FILE__ at its last "/bench/", so "/src/varn/bench/bench_canvas.cpp" gives "/src/varn"; if
// the path holds no "/bench/", rfind gives npos and the whole path comes back unchanged.
std::string SourceDir() {
    std::string here = __FILE__;
    return here.substr(0, here.rfind("/bench/"));
}

Font* LoadFontFile(const char* name, int px) {
    static std::vector<std::vector<uint8_t>> keep;  // a font reads its bytes for as long as it lives
    std::ifstream in(SourceDir() + "/resources/fonts/" + name, std::ios::binary);
    // Each call adds a new buffer, and moving the inner vectors as the outer one grows keeps their
    // heap blocks in place, so earlier fonts keep pointing at valid bytes; a missing file leaves
    // an empty buffer.
    keep.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return platform::LoadFontFromMemory(keep.back().data(), keep.back().size(), px);
}

Font* Dual11() {
    // Loaded once per process and shared by BM_Texts1000 and BM_MainViewRedraw, which both check
    // for a null font before use.
    static Font* f = LoadFontFile("Cantarell-Regular.otf", 11);
    return f;
}
Font* Mono20() {
    static Font* f = LoadFontFile("Inconsolata.otf", 20);
    return f;
}

// A 50 x 50 round portrait: an opaque disc with a soft edge, transparent corners.
const Image& Portrait() {
    static Image img = [] {
        Image p;
        p.w = p.h = 50;
        p.rgba.resize(50 * 50 * 4);
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x) {
                // Distance from the centre (24.5, 24.5), the midpoint of pixels 0 to 49.
                double d = std::hypot(x - 24.5, y - 24.5);
                // Alpha is full up to a distance of 23 and zero from 24 on, with one pixel of ramp
                // between: d = 23.5 gives 0.5, stored as 127.
                double a = std::clamp(24.0 - d, 0.0, 1.0);
                uint8_t* q = &p.rgba[(y * 50 + x) * 4];
                // A gradient across the disc; x = 49 gives 245, so the byte never wraps.
                q[0] = static_cast<uint8_t>(x * 5);
                q[1] = static_cast<uint8_t>(y * 5);
                q[2] = 160;
                q[3] = static_cast<uint8_t>(a * 255);
            }
        return p;
    }();
    return img;
}

Canvas& Frame() {
    // The canvas is built and sized only once; every benchmark then draws into the same pixels.
    static Canvas c = [] {
        Canvas k;
        k.Resize(kW, kH);
        return k;
    }();
    // Reset on each call, with blending turned on, so a scale, colour or font set by an earlier
    // benchmark is reset before the next one draws.
    c.ResetState();
    c.SetBlend(true);
    return c;
}

void BM_Clear(benchmark::State& state) {
    Canvas& c = Frame();
    c.SetClearColour(30, 30, 36);
    for (auto _ : state) {
        c.Clear();
        // Handing the pixel data to DoNotOptimize keeps the drawing from being dropped as unused
        // work.
        benchmark::DoNotOptimize(c.Data());
    }
}
BENCHMARK(BM_Clear)->Unit(benchmark::kMicrosecond);

void BM_Rects1000(benchmark::State& state) {
    Canvas& c = Frame();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            c.SetColour(i & 255, (i * 7) & 255, 200);
            // Positions stay inside the frame for a 120 x 26 box: i = 100 gives x = 3700 % 1680 =
            // 340 and y = 5300 % 940 = 600.
            c.Rect(static_cast<float>((i * 37) % (kW - 120)), static_cast<float>((i * 53) % (kH - 30)), 120, 26);
        }
        benchmark::DoNotOptimize(c.Data());
    }
    // Counting 1000 items per iteration makes the report a rate per rectangle.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Rects1000)->Unit(benchmark::kMicrosecond);

void BM_Texts1000(benchmark::State& state) {
    Canvas& c = Frame();
    if (!Dual11()) {
        state.SkipWithError("font file not found");
        return;
    }
    c.SetFont(Dual11());
    const std::u16string text = u"Riunione 14:30";
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            c.Text(text, static_cast<float>((i * 37) % (kW - 100)), static_cast<float>((i * 53) % (kH - 14)));
        benchmark::DoNotOptimize(c.Data());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Texts1000)->Unit(benchmark::kMicrosecond);

void BM_Pictures1000(benchmark::State& state) {
    Canvas& c = Frame();
    const Image& img = Portrait();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            c.DrawImage(&img, static_cast<float>((i * 37) % (kW - 50)), static_cast<float>((i * 53) % (kH - 50)));
        benchmark::DoNotOptimize(c.Data());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Pictures1000)->Unit(benchmark::kMicrosecond);

void BM_PicturesScaled1000(benchmark::State& state) {
    Canvas& c = Frame();
    const Image& img = Portrait();
    // Set once before the loop, so all 1000 pictures go through the scaled drawing path.
    c.SetScale(0.6f, 0.6f);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            c.DrawImage(&img, static_cast<float>((i * 37) % (kW - 50)), static_cast<float>((i * 53) % (kH - 50)));
        benchmark::DoNotOptimize(c.Data());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PicturesScaled1000)->Unit(benchmark::kMicrosecond);

// Roughly what one redraw of the main view asks for: background and grid,
// 70 bevelled bars with a title, a second line, an icon and a connector,
// header texts.
void BM_MainViewRedraw(benchmark::State& state) {
    Canvas& c = Frame();
    const Image& img = Portrait();
    Font* small = Dual11();
    Font* mono = Mono20();
    if (!small || !mono) {
        state.SkipWithError("font file not found");
        return;
    }
    c.SetClearColour(40, 40, 48);
    for (auto _ : state) {
        c.Clear();
        c.SetColour(60, 60, 70);
        // Eighteen 1-pixel columns every 100 pixels, then horizontal lines every 48 pixels from y
        // = 0 to 960, 21 in all.
        for (int x = 0; x < kW; x += 100) c.Rect(static_cast<float>(x), 0, 1, kH);
        for (int y = 0; y < kH; y += 48) c.Line(0, static_cast<float>(y), kW - 1, static_cast<float>(y));
        c.SetFont(small);
        c.SetColour(220, 220, 220);
        for (int x = 0; x < kW; x += 100) c.Text(u"lun 14 ott", static_cast<float>(x + 5), 4);
        for (int i = 0; i < 70; ++i) {
            // Bar position and width from i: i = 5 gives x = 1055, y = 40 + 65 = 105, w = 100 +
            // 155 = 255.
            int x = (i * 211) % (kW - 300), y = 40 + (i * 13) % (kH - 80), w = 100 + (i * 31) % 200;
            c.SetColour(80 + i, 120, 200 - i);
            // The connector is drawn 3 pixels wide, and the width goes back to 1 before the bar's
            // outline.
            c.SetLineWidth(3);
            c.Line(static_cast<float>(x - 40), static_cast<float>(y - 20), static_cast<float>(x), static_cast<float>(y + 13));
            c.SetLineWidth(1);
            c.Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), 26);
            c.SetColour(110 + i, 150, 230 - i);
            c.Line(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + w - 1), static_cast<float>(y));
            c.SetColour(255, 255, 255);
            c.Text(u"Consegna progetto Rossi", static_cast<float>(x + 3), static_cast<float>(y + 1));
            c.SetScale(0.9f, 1.0f);
            c.Text(u"chiamare entro venerdi", static_cast<float>(x + 3), static_cast<float>(y + 13));
            c.SetScale(0.6f, 0.6f);
            c.DrawImage(&img, static_cast<float>(x + w - 32), static_cast<float>(y - 2));
            // Back to 1:1 so the next bar's connector, box and top line are drawn unscaled.
            c.SetScale(1, 1);
        }
        c.SetFont(mono);
        c.Text(u"1", 1750, 920);
        benchmark::DoNotOptimize(c.Data());
    }
}
BENCHMARK(BM_MainViewRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace
