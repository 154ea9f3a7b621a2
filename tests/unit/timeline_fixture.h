// A headless window with the program's fonts and plain test pictures, for
// the tests of the timeline's drawing: palette, layout, background, bars,
// connectors. Pictures are solid blocks of known colours, so that where a
// picture lands can be read from single pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app_fixture.h"
#include "sheet_items.h"
#include "solid_pictures.h"
#include "planner/app.h"
#include "planner/state.h"
#include "planner/window.h"
#include "planner/layout.h"
#include "planner/palette.h"
#include "planner/view.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "store/days.h"
#include "store/items.h"
#include "store/sheet.h"
#include "store/texts.h"

namespace timeline_test {

using varn_test::PersonColour;
using varn_test::Rgb;
using varn_test::Solid;

// Colours of the test pictures.
constexpr uint32_t kDownGrey = Rgb(128, 128, 128);
// Each test picture has its own colour, so reading one pixel tells which picture was drawn there.
constexpr uint32_t kHomeColour = Rgb(10, 200, 30);
constexpr uint32_t kExampleColour = Rgb(200, 150, 250);
constexpr uint32_t kByeColour = Rgb(250, 220, 0);
constexpr uint32_t kSettingsColour = Rgb(90, 90, 90);
constexpr uint32_t kMoveColour = Rgb(0, 100, 0);
constexpr uint32_t kLastColour = Rgb(211, 211, 211);
constexpr uint32_t kSmartColour = Rgb(20, 60, 240);

// Counts the pixels of a rectangle that differ between two frames and names
// the first.
inline ::testing::AssertionResult SameRegion(const platform::Canvas& a, const platform::Canvas& b, int x0, int y0,
                                             int x1, int y1) {
    // Both corners are inclusive, so a whole 1200 x 720 frame is checked as x 0..1199 and y
    // 0..719.
    int diffs = 0;
    std::string first;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y)) {
                // The post-increment makes this true only on the first mismatch, so the message
                // always names the first differing pixel in row order.
                if (diffs++ == 0) {
                    char buf[96];
                    // %06X prints the pixel as six hex digits, enough for a 24-bit colour, and the
                    // buffer leaves room for two of them and the coordinates.
                    std::snprintf(buf, sizeof buf, "first at (%d, %d): %06X vs %06X", x, y, a.Pixel(x, y),
                                  b.Pixel(x, y));
                    first = buf;
                }
            }
    if (diffs == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << diffs << " pixels differ, " << first;
}

inline ::testing::AssertionResult SameFrame(const platform::Canvas& a, const platform::Canvas& b) {
    // Sizes are checked first because SameRegion reads b at a's coordinates.
    if (a.Width() != b.Width() || a.Height() != b.Height()) return ::testing::AssertionFailure() << "sizes differ";
    return SameRegion(a, b, 0, 0, a.Width() - 1, a.Height() - 1);
}

class TimelineTest : public ::testing::Test {
protected:
    // A function-local static builds the backend on first use and keeps it for the whole test
    // program, so every test shares one backend.
    static platform::headless::HeadlessBackend& Backend() {
        static platform::headless::HeadlessBackend b;
        return b;
    }
    static platform::Font* Dual11() { return Fonts().dual11; }
    static platform::Font* Mono20() { return Fonts().mono20; }

    void SetUp() override {
        // Program state is reset before anything else, and the backend is set before Fonts() and
        // before the window is opened.
        varn_test::ResetProgramState();
        platform::SetBackend(&Backend());
        Fonts();
        store::FillLangText();
        planner::Assets& a = planner::assets;
        a.fontDual11 = Dual11();
        a.fontMono20 = Mono20();
        // The picture sizes are fixed, so tests can predict the pixels each picture covers.
        a.imgDown = Solid(40, 17, kDownGrey);
        a.imgArrow = Solid(30, 9, Rgb(255, 255, 255));
        a.imgLast = Solid(37, 28, kLastColour);
        a.imgHome = Solid(45, 45, kHomeColour);
        a.imgExample = Solid(135, 44, kExampleColour);
        a.imgBye = Solid(100, 82, kByeColour);
        a.imgSettings = Solid(40, 40, kSettingsColour);
        a.imgMoveCursor = Solid(100, 44, kMoveColour);
        a.imgDelay = Solid(21, 13, Rgb(255, 255, 255));
        a.imgSmart = Solid(109, 12, kSmartColour);
        // k runs from 0 to 10 inclusive, giving eleven person pictures, each in the colour
        // PersonColour gives that index.
        for (int k = 0; k <= 10; ++k) a.imgPerson[k] = Solid(50, 50, PersonColour(k));
        // By default every test gets a 1200 x 720 window with 6 days before, and today and the
        // viewed day are both 1000.
        Window(1200, 720, 6);
        SetToday(1000);
        planner::app.viewDay = 1000;
    }

    // Opens the window as start-up does, with the theme applied.
    void Window(int w, int h, int daysBefore, uint8_t light = 0) {
        planner::AppState& app = planner::app;
        app.screenW = w;
        app.screenH = h;
        app.daysBefore = daysBefore;
        app.lightTheme = light;
        // The theme is applied after the main window is opened, then the frame is set to blend and
        // to the Dual11 font.
        planner::OpenMainWindow();
        planner::ApplyTheme();
        platform::Canvas& c = platform::Frame();
        c.SetBlend(true);
        c.SetFont(Dual11());
    }
    void SetToday(int32_t day) { store::days.todayIdx = day; }

    // Appends an item and returns its index.
    int AddItem(int32_t start, int32_t end, int32_t y, int kind, int32_t link = -1, int person = 0) {
        // By default link is -1 and person is 0; the returned index is whatever AppendItem gives.
        return varn_test::AppendItem(start, end, y, kind, link, person);
    }

    // Puts a slot into the visible-bar table by hand.
    static void SetSlot(int k, int item, int x1, int x2, int y, int kind, int link = -1) {
        planner::BarTable& b = planner::bars;
        b.barItem[k] = item;
        b.barX1[k] = x1;
        b.barX2[k] = x2;
        b.barY[k] = y;
        b.barKind[k] = kind;
        b.barLink[k] = link;
        // barCount only grows. For example, SetSlot(3, ...) on an empty table makes the count 4,
        // and slots 0 to 2 keep whatever they already held.
        if (b.barCount < k + 1) b.barCount = k + 1;
    }

    static uint32_t Px(int x, int y) { return platform::Frame().Pixel(x, y); }
    // The colour the canvas is drawing in, read back through a 1-pixel mark.
    static uint32_t CurrentColour() {
        // Blend is turned off on a Canvas copied from the frame, so the 1-pixel mark takes the
        // drawing colour as it is, without mixing with the pixel underneath.
        platform::Canvas probe = platform::Frame();
        probe.SetBlend(false);
        probe.Rect(0, 0, 1, 1);
        return probe.Pixel(0, 0);
    }
    static uint32_t ClearColour() {
        platform::Canvas probe = platform::Frame();
        // After Clear, any pixel holds the clear colour, so pixel (0, 0) is read.
        probe.Clear();
        return probe.Pixel(0, 0);
    }
    static uint32_t PaletteRgb(int entry) {
        const planner::PaletteState& p = planner::palette;
        // The palette channels are cast to int so they can be passed to Rgb.
        return Rgb(static_cast<int>(p.palR[entry]), static_cast<int>(p.palG[entry]), static_cast<int>(p.palB[entry]));
    }
    static void Clear() { platform::Frame().Clear(); }

private:
    struct FontSet {
        platform::Font* dual11 = nullptr;
        platform::Font* mono20 = nullptr;
    };
    static FontSet& Fonts() {
        // The lambda runs once, on the first call. If the resource dual.dll opens with size 0, the
        // embedded resources are registered before both fonts are loaded.
        static FontSet f = [] {
            if (platform::OpenResource("dual.dll").size == 0) platform::RegisterEmbeddedResources();
            FontSet s;
            s.dual11 = platform::LoadFont("dual.dll", 11);
            s.mono20 = platform::LoadFont("mono.dll", 20);
            return s;
        }();
        return f;
    }
};

}  // namespace timeline_test
