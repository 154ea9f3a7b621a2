// Polled input as both backends keep it: events go in as they arrive, the
// planner asks between them. A press is counted until it is asked for, also
// while nobody asks; asking clears the count.
#pragma once

#include <deque>

#include "platform/platform.h"

namespace platform {

class InputState {
public:
    // ---- events
    void KeyPressed(int key, bool repeat);
    void KeyReleased(int key);
    void Typed(int code) { chars_.push_back(code); }
    void MouseMoved(int x, int y) { x_ = x; y_ = y; }
    void ButtonPressed(int button);
    void ButtonReleased(int button);
    void WheelTurned(int notches) { wheel_ += notches; }
    void CloseAsked() { close_ = true; }

    // ---- questions
    int KeyHits(int key);
    bool KeyDown(int key) const { return key >= 0 && key < kKeyCount && keyDown_[key]; }
    int GetChar();
    int MouseX() const { return x_; }
    int MouseY() const { return y_; }
    int MouseZ() const { return wheel_; }
    int MouseHits(int button);
    bool MouseDown(int button) const { return button >= 1 && button <= 3 && btnDown_[button]; }
    // Forgets pending presses, held buttons and the wheel, which then reads 0;
    // a button still held counts again from its next press.
    void FlushMouse();
    bool CloseRequested();

private:
    int keyHits_[kKeyCount]{};
    bool keyDown_[kKeyCount]{};
    std::deque<int> chars_;
    int x_ = 0, y_ = 0, wheel_ = 0;
    int btnHits_[4]{};
    bool btnDown_[4]{};
    bool close_ = false;
};

// A backend whose input questions are answered by the InputState that its
// own pump of the window messages feeds.
class PolledInputBackend : public Backend {
public:
    int KeyHits(int key) override { return input_.KeyHits(key); }
    bool KeyDown(int key) override { return input_.KeyDown(key); }
    int GetChar() override { return input_.GetChar(); }
    int MouseX() override { return input_.MouseX(); }
    int MouseY() override { return input_.MouseY(); }
    int MouseZ() override { return input_.MouseZ(); }
    int MouseHits(int button) override { return input_.MouseHits(button); }
    bool MouseDown(int button) override { return input_.MouseDown(button); }
    void FlushMouse() override { input_.FlushMouse(); }
    bool CloseRequested() override { return input_.CloseRequested(); }

protected:
    InputState input_;
};

}  // namespace platform
