// The real program on the headless backend with the settings panel in
// reach: opening it with the icon, clicking a row's box, the marker files,
// and the panel's texts painted on a canvas of their own, for comparing
// the frame's pixels with what a label must look like.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main_view_input_fixture.h"
#include "planner/settings.h"
#include "planner/update_check.h"
#include "planner/view.h"
#include "platform/platform.h"
#include "store/texts.h"

namespace settings_test {

using varn_test::Rgb;

constexpr uint32_t kPanel = Rgb(100, 100, 100);
constexpr uint32_t kBox = Rgb(70, 70, 70);
constexpr uint32_t kTick = Rgb(240, 240, 240);
constexpr uint32_t kLabel = Rgb(200, 200, 200);
constexpr uint32_t kGreen = Rgb(120, 255, 120);
constexpr uint32_t kRed = Rgb(255, 120, 120);
constexpr const char* kCode = "123456789";

// Top y of row r's box.
constexpr int RowTop(int r) { return 50 + 40 * (r - 1); }

class SettingsTest : public input_test::InputTest {
protected:
    // Starts on a fresh sheet with these marker files and a known phone code.
    void StartWith(const std::vector<std::string>& markers) {
        for (const std::string& m : markers) Marker(m);
        varn_test::WriteAll(ProgDir() + "/onlinecode.txt", std::string(kCode) + "\r\n");
        Start();
    }
    // As if the program had ended: every area back to its start values, the
    // folders and the backend's records kept, ready for the next start.
    void Restart() { varn_test::ResetProgramState(); }
    int W() const { return planner::app.screenW; }
    // The icon at the top right corner, then the redraw that shows the panel.
    void OpenPanel() {
        LeftClick(W() - 1, 0);
        ASSERT_EQ(planner::view.settingsShown, 1);
        Turn();
    }
    // The middle of row r's box, then the redraw that shows its result.
    void ClickRow(int r) {
        LeftClick(W() - 360, RowTop(r) + 10);
        Turn();
    }
    bool Present(const std::string& marker) const {
        return platform::FileType(DataDir() + "/" + marker) != platform::PathKind::None;
    }
    std::vector<std::pair<int, int>> Opened() const { return b.windowsOpened; }
};

// What a text must look like: drawn on the panel's grey in a canvas the size
// of the frame, blended as the program blends.
inline platform::Canvas TextOnPanel(const std::u16string& text, platform::Font* font, uint32_t colour, int x, int y) {
    const platform::Canvas& frame = platform::Frame();
    platform::Canvas ref;
    ref.Resize(frame.Width(), frame.Height());
    ref.SetClearColour(100, 100, 100);
    ref.Clear();
    ref.SetBlend(true);
    ref.SetFont(font);
    ref.SetColour(colour >> 16, (colour >> 8) & 255, colour & 255);
    ref.Text(text, x, y);
    return ref;
}

// Pixels of the reference that the text painted: a text that drew nothing
// would compare equal to an empty panel.
inline int InkPixels(const platform::Canvas& c, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += c.Pixel(x, y) != kPanel;
    return n;
}

// Row r's label area, from the label's x to the panel's right edge, checked
// against the text drawn alone.
inline ::testing::AssertionResult RowText(int r, const std::u16string& text, uint32_t colour) {
    const int W = platform::Frame().Width();
    const int x = W - 340, y = RowTop(r) - 1;
    platform::Canvas ref = TextOnPanel(text, planner::assets.fontMono20, colour, x, y);
    if (InkPixels(ref, x, y, W - 12, y + 21) < 50)
        return ::testing::AssertionFailure() << "the reference text drew almost nothing";
    return timeline_test::SameRegion(platform::Frame(), ref, W - 345, y, W - 12, y + 21);
}

// Row r's label area holds nothing but the panel's grey.
inline ::testing::AssertionResult RowBlank(int r) {
    const int W = platform::Frame().Width();
    const int y = RowTop(r) - 1;
    int other = 0;
    for (int yy = y; yy <= y + 21; ++yy)
        for (int x = W - 345; x <= W - 12; ++x) other += platform::Frame().Pixel(x, yy) != kPanel;
    if (other == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << other << " pixels are not the panel's grey";
}

}  // namespace settings_test
