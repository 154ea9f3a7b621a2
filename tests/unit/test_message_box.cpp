// The message box the program draws itself when the desktop cannot show one:
// over the window until a click or a key, the frame kept as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "planner/menu.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace {

using platform::headless::HeadlessBackend;

constexpr uint32_t kPanel = 0xF0F0F0;  // the box's light panel
constexpr uint32_t kFrameColour = 0x3C6496;
constexpr uint32_t kDimmed = 0x1E324B;  // the frame colour under half-black

// What a present showed: the corner pixel, and where the panel lies and
// how much dark text is on it.
struct Shown {
    uint32_t corner = 0;
    int panelPixels = 0, left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    int darkInPanel = 0;
};

Shown Look(const platform::Canvas& c) {
    Shown s;
    s.corner = c.Pixel(2, 2);
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) {
            if (c.Pixel(x, y) != kPanel) continue;
            ++s.panelPixels;
            s.left = std::min(s.left, x);
            s.right = std::max(s.right, x);
            s.top = std::min(s.top, y);
            s.bottom = std::max(s.bottom, y);
        }
    for (int y = s.top; y <= s.bottom; ++y)
        for (int x = s.left; x <= s.right; ++x)
            if ((c.Pixel(x, y) & 0x808080) == 0) ++s.darkInPanel;
    return s;
}

// A panel of at least this size, centred in the window, with text on it.
void ExpectBoxShown(const Shown& s, int w, int h) {
    EXPECT_GT(s.right - s.left, 200);
    EXPECT_GT(s.bottom - s.top, 60);
    EXPECT_NEAR(s.left + s.right, w - 1, 2) << "centred across";
    EXPECT_NEAR(s.top + s.bottom, h - 1, 2) << "centred down";
    EXPECT_GT(s.darkInPanel, 100) << "the text on it";
}

class OwnMessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetBackend(&b);
        platform::RegisterEmbeddedResources();
        ASSERT_TRUE(platform::OpenWindow(600, 400, u"Varn"));
        platform::Canvas& f = platform::Frame();
        f.SetClearColour(0x3C, 0x64, 0x96);
        f.Clear();
        f.SetFont(platform::LoadFont("dual.dll", 11));
        f.SetColour(200, 10, 10);
        f.SetAlpha(0.25f);
        platform::Present();
        b.presents = 0;
        b.failMessageBox = true;
        b.onPresent = [this](HeadlessBackend& hb, int) { shown.push_back(Look(*hb.presenting)); };
    }

    HeadlessBackend b;
    std::vector<Shown> shown;
};

TEST_F(OwnMessageBoxTest, ADesktopThatShowsTheBoxLeavesTheWindowAlone) {
    b.failMessageBox = false;
    platform::MessageBox(u"Hello");
    ASSERT_EQ(b.messageBoxes.size(), 1u);
    EXPECT_EQ(b.messageBoxes[0].first, u"Varn");
    EXPECT_EQ(b.messageBoxes[0].second, u"Hello");
    EXPECT_EQ(b.presents, 0);
    EXPECT_EQ(b.pumps, 0);
}

struct Dismissal {
    const char* name;
    void (*act)(HeadlessBackend&);
};

void PrintTo(const Dismissal& d, std::ostream* os) { *os << d.name; }

class OwnMessageBoxDismissTest : public OwnMessageBoxTest, public ::testing::WithParamInterface<Dismissal> {};

TEST_P(OwnMessageBoxDismissTest, TheTextStaysOverTheWindowUntilAClickOrAKey) {
    const uint64_t generation = platform::Frame().Generation();
    b.onPump = [](HeadlessBackend& hb, int pump) {
        if (pump == 5) GetParam().act(hb);
    };
    platform::MessageBox(u"ILLEGAL VALUE IN DATABASE, PRESS ''OK'' TO FIX THE ISSUE.");

    EXPECT_EQ(b.messageBoxes.size(), 1u) << "the desktop was asked first";
    EXPECT_EQ(b.pumps, 5) << "it waited for the input, and no longer";
    EXPECT_EQ(b.delays, std::vector<int>(4, 30)) << "waiting sleeps between looks at the input";
    ASSERT_EQ(shown.size(), 2u);
    // The box: a light panel in the middle with dark text, the window dimmed around it.
    ExpectBoxShown(shown[0], 600, 400);
    EXPECT_EQ(shown[0].corner, kDimmed);
    // Then the window shows the frame again, which the box never touched.
    EXPECT_EQ(shown[1].panelPixels, 0);
    EXPECT_EQ(shown[1].corner, kFrameColour);
    EXPECT_EQ(platform::Frame().Generation(), generation);
    // Nothing of what ended it reaches the program.
    EXPECT_EQ(platform::MouseHits(platform::kMouseLeft) + platform::MouseHits(platform::kMouseRight), 0);
    EXPECT_EQ(platform::KeyHits(platform::kKeyEnter) + platform::KeyHits('A'), 0);
    EXPECT_EQ(platform::GetChar(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, OwnMessageBoxDismissTest,
    ::testing::Values(Dismissal{"LeftClick", [](HeadlessBackend& hb) { hb.Click(platform::kMouseLeft, 300, 200); }},
                      Dismissal{"RightClick", [](HeadlessBackend& hb) { hb.Click(platform::kMouseRight, 5, 5); }},
                      Dismissal{"EnterKey", [](HeadlessBackend& hb) { hb.TapKey(platform::kKeyEnter); }},
                      Dismissal{"TypedLetter",
                                [](HeadlessBackend& hb) {
                                    hb.TapKey('A');
                                    hb.TypeChar('a');
                                }}),
    [](const ::testing::TestParamInfo<Dismissal>& info) { return std::string(info.param.name); });

TEST_F(OwnMessageBoxTest, APressFromBeforeTheBoxDoesNotEndIt) {
    b.PressButton(platform::kMouseLeft);
    b.ReleaseButton(platform::kMouseLeft);
    platform::PumpMessages();
    b.onPump = [](HeadlessBackend& hb, int pump) {
        if (pump == 4) hb.TapKey(platform::kKeyEscape);
    };
    platform::MessageBox(u"Hello");
    EXPECT_EQ(b.pumps, 4);
}

TEST_F(OwnMessageBoxTest, AMouseMoveOrACloseRequestDoesNotEndItAndTheCloseWaits) {
    b.onPump = [](HeadlessBackend& hb, int pump) {
        if (pump == 2) hb.MoveMouse(100, 100);
        if (pump == 3) hb.RequestClose();
        if (pump == 6) hb.Click(platform::kMouseLeft, 100, 100);
    };
    platform::MessageBox(u"Hello");
    EXPECT_EQ(b.pumps, 6);
    EXPECT_TRUE(platform::CloseRequested()) << "the program still ends after the box";
}

TEST_F(OwnMessageBoxTest, WithoutAWindowTheTextGoesToTheTerminal) {
    HeadlessBackend windowless;
    windowless.failMessageBox = true;
    platform::SetBackend(&windowless);
    ::testing::internal::CaptureStderr();
    platform::MessageBox(u"Perch\u00e9 no");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Perch\xc3\xa9 no\n");
    EXPECT_EQ(windowless.pumps, 0);
}

// The real start-up: a damaged text file is repaired only once the user has
// seen the message and clicked, and the click is not taken as a click on the
// timeline.
using OwnMessageBoxAppTest = varn_test::AppTest;

TEST_F(OwnMessageBoxAppTest, TheRepairWaitsForTheUserWhenTheDesktopCannotShowTheMessage) {
    const std::string data = "3000|3002|200|1|-1|0|\r\n";
    varn_test::WriteAll(DataDir() + "/data11.sch", data);
    varn_test::WriteAll(DataDir() + "/datat11.sch", std::string("Riu\x01nione||||\r\n"));
    b.failMessageBox = true;
    std::string textWhileShown;
    std::vector<Shown> whileShown;
    bool menuAfter = true;
    b.onPump = [&](platform::headless::HeadlessBackend& hb, int pump) {
        if (pump == 3) {
            textWhileShown = varn_test::ReadAll(DataDir() + "/datat11.sch");
            hb.Click(platform::kMouseRight, 450, 300);
        }
        if (pump == 5) menuAfter = planner::MenuOpen();
    };
    b.onPresent = [&](platform::headless::HeadlessBackend& hb, int) {
        if (hb.pumps < 3) whileShown.push_back(Look(*hb.presenting));
    };
    EXPECT_EQ(RunUntilPump(6), 0);
    EXPECT_EQ(textWhileShown, "Riu\x01nione||||\r\n") << "nothing repaired before the message was seen";
    ASSERT_EQ(whileShown.size(), 1u);
    ExpectBoxShown(whileShown[0], 1200, 720);
    EXPECT_FALSE(menuAfter) << "the right click only ended the box";
    EXPECT_EQ(varn_test::ReadAll(DataDir() + "/datat11.sch"), "Riunione||||\r\n");
    EXPECT_EQ(varn_test::ReadAll(DataDir() + "/data11.sch"), data);
}

}  // namespace
