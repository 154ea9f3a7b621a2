/*
 * Turns backend events into counters and a character queue that the question methods read back. A
 * press adds to a per-key or per-button hit count and sets a held flag; a release only clears the
 * flag. KeyHits, MouseHits, GetChar and CloseRequested consume what they return. Keys outside
 * 0..kKeyCount-1 and buttons outside 1..3 are ignored as events and answer 0 or false.
 */
#include "platform/input_state.h"

namespace platform {

void InputState::KeyPressed(int key, bool repeat) {
    // Backspace and Enter also arrive as typed characters, with key repeat.
    if (key == kKeyBackspace || key == kKeyEnter) chars_.push_back(key);
    if (key < 0 || key >= kKeyCount) return;
    // A repeat keeps the key held but adds no hit.
    if (!repeat) ++keyHits_[key];
    keyDown_[key] = true;
}

void InputState::KeyReleased(int key) {
    if (key >= 0 && key < kKeyCount) keyDown_[key] = false;
}

void InputState::ButtonPressed(int button) {
    // Buttons index the arrays directly, which leaves slot 0 unused.
    if (button < 1 || button > 3) return;
    ++btnHits_[button];
    btnDown_[button] = true;
}

void InputState::ButtonReleased(int button) {
    if (button >= 1 && button <= 3) btnDown_[button] = false;
}

// Two presses before the call give 2; the next call gives 0.
int InputState::KeyHits(int key) {
    if (key < 0 || key >= kKeyCount) return 0;
    int n = keyHits_[key];
    keyHits_[key] = 0;
    return n;
}

int InputState::GetChar() {
    if (chars_.empty()) return 0;
    int c = chars_.front();
    chars_.pop_front();
    return c;
}

int InputState::MouseHits(int button) {
    if (button < 1 || button > 3) return 0;
    int n = btnHits_[button];
    btnHits_[button] = 0;
    return n;
}

void InputState::FlushMouse() {
    for (int i = 0; i < 4; ++i) {
        btnHits_[i] = 0;
        btnDown_[i] = false;
    }
    wheel_ = 0;
}

bool InputState::CloseRequested() {
    bool c = close_;
    close_ = false;
    return c;
}

}  // namespace platform
