// The counting rules of polled input, as both backends keep them.
#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "platform/input_state.h"

using platform::InputState;

TEST(Input, KeyPressesCountUntilAskedAndAskingClears) {
    InputState in;
    // Two real presses and one repeat give 2 hits. The key is still down after the last press,
    // because no release follows it.
    in.KeyPressed(platform::kKeyF1, false);
    in.KeyReleased(platform::kKeyF1);
    in.KeyPressed(platform::kKeyF1, false);
    in.KeyPressed(platform::kKeyF1, true);  // key repeat is not a new press
    EXPECT_EQ(in.KeyHits(platform::kKeyF1), 2);
    // The first KeyHits call returns the count and resets it, so the second call sees 0.
    EXPECT_EQ(in.KeyHits(platform::kKeyF1), 0);
    EXPECT_TRUE(in.KeyDown(platform::kKeyF1));
    in.KeyReleased(platform::kKeyF1);
    EXPECT_FALSE(in.KeyDown(platform::kKeyF1));
}

TEST(Input, BackspaceAndEnterArriveAsCharactersWithRepeat) {
    InputState in;
    in.Typed(u'a');
    in.KeyPressed(platform::kKeyBackspace, false);
    // Unlike other keys, backspace and enter each put a character in the queue even on repeat, so
    // the two backspace events give 8 twice.
    in.KeyPressed(platform::kKeyBackspace, true);
    in.KeyPressed(platform::kKeyEnter, false);
    in.Typed(0xE8);  // è
    std::vector<int> got;
    // GetChar returns characters in arrival order and returns 0 when the queue is empty, which
    // ends the loop.
    for (int c; (c = in.GetChar()) != 0;) got.push_back(c);
    EXPECT_EQ(got, (std::vector<int>{'a', 8, 8, 13, 0xE8}));
}

TEST(Input, FlushForgetsPressesHeldButtonsAndWheel) {
    InputState in;
    in.ButtonPressed(platform::kMouseLeft);
    in.ButtonPressed(platform::kMouseRight);
    in.WheelTurned(3);
    // FlushMouse clears the hit counts, the held state and the wheel total together.
    in.FlushMouse();
    EXPECT_EQ(in.MouseHits(platform::kMouseLeft), 0);
    EXPECT_EQ(in.MouseHits(platform::kMouseRight), 0);
    EXPECT_FALSE(in.MouseDown(platform::kMouseLeft));
    EXPECT_EQ(in.MouseZ(), 0);
    // A button still held physically counts again from its next press.
    in.ButtonPressed(platform::kMouseLeft);
    EXPECT_TRUE(in.MouseDown(platform::kMouseLeft));
    // The press after the flush counts as one hit and sets the button down again.
    EXPECT_EQ(in.MouseHits(platform::kMouseLeft), 1);
}

TEST(Input, WheelAccumulatesAwayFromUserPositive) {
    InputState in;
    in.WheelTurned(1);
    in.WheelTurned(1);
    in.WheelTurned(-3);
    // Wheel turns add up as signed steps: 1 + 1 - 3 = -1.
    EXPECT_EQ(in.MouseZ(), -1);
}

TEST(Input, CloseRequestIsClearedByReading) {
    InputState in;
    EXPECT_FALSE(in.CloseRequested());
    in.CloseAsked();
    EXPECT_TRUE(in.CloseRequested());
    // CloseRequested reports true once and clears the flag, so a second read is false.
    EXPECT_FALSE(in.CloseRequested());
}

TEST(Input, HeadlessScriptTakesEffectAtThePump) {
    platform::headless::HeadlessBackend b;
    platform::SetBackend(&b);
    b.Click(platform::kMouseRight, 300, 200);
    // The scripted click is only queued; nothing is visible until PumpMessages runs.
    EXPECT_EQ(platform::MouseHits(platform::kMouseRight), 0);
    platform::PumpMessages();
    EXPECT_EQ(platform::MouseX(), 300);
    EXPECT_EQ(platform::MouseY(), 200);
    EXPECT_EQ(platform::MouseHits(platform::kMouseRight), 1);
    // A click is a press followed by a release, so the right button has one hit but is not down.
    EXPECT_FALSE(platform::MouseDown(platform::kMouseRight));
    int seen = 0;
    // Pumps are numbered from the backend's first pump, so the two pumps below are numbers 2 and
    // 3.
    b.onPump = [&](platform::headless::HeadlessBackend& hb, int pump) {
        if (pump == 3) hb.PressKey(platform::kKeyF2);
        seen = pump;
    };
    platform::PumpMessages();
    EXPECT_EQ(platform::KeyHits(platform::kKeyF2), 0);
    platform::PumpMessages();
    EXPECT_EQ(seen, 3);
    // The key pressed in the hook of pump 3 is counted by that same pump and is still down after
    // it.
    EXPECT_EQ(platform::KeyHits(platform::kKeyF2), 1);
    EXPECT_TRUE(platform::KeyDown(platform::kKeyF2));
}
