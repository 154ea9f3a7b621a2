/*
 * Scripted calls become queued events that PumpMessages replays into the polled input state after
 * the onPump hook runs. Presents keep a copy of the canvas for ShownFrame, delays move the virtual
 * clock, and sound handles point at stored resource names that PlaySound reads back along with the
 * clock.
 */
#include "platform/headless/headless.h"

namespace platform::headless {


HeadlessBackend::HeadlessBackend() = default;

void HeadlessBackend::PressKey(int key) { queue_.push_back({Event::KeyDown, key}); }
void HeadlessBackend::ReleaseKey(int key) { queue_.push_back({Event::KeyUp, key}); }
void HeadlessBackend::TypeChar(int code) { queue_.push_back({Event::Char, code}); }
void HeadlessBackend::MoveMouse(int x, int y) { queue_.push_back({Event::Move, x, y}); }
void HeadlessBackend::PressButton(int button) { queue_.push_back({Event::BtnDown, button}); }
void HeadlessBackend::ReleaseButton(int button) { queue_.push_back({Event::BtnUp, button}); }
void HeadlessBackend::Wheel(int notches) { queue_.push_back({Event::Wheel, notches}); }
void HeadlessBackend::RequestClose() { queue_.push_back({Event::Close}); }

bool HeadlessBackend::OpenWindow(int w, int h, const std::u16string& t) {
    windowsOpened.emplace_back(w, h);
    title = t;
    // Each side is capped on its own: asking for 5000 by 300 with a 4096 cap gives 4096 by 300,
    // while windowsOpened keeps the size asked for.
    windowW_ = w > maxWindowWidth ? maxWindowWidth : w;
    windowH_ = h > maxWindowHeight ? maxWindowHeight : h;
    return true;
}

void HeadlessBackend::Present(const Canvas& c) {
    ++presents;
    shown_ = c;
    presenting = &c;
    if (onPresent) onPresent(*this, presents);
    // Cleared once the hook returns, so presenting points at c only while onPresent runs.
    presenting = nullptr;
}

bool HeadlessBackend::ShownFrame(Canvas& into) {
    if (presents == 0) return false;
    into = shown_;
    return true;
}

void HeadlessBackend::PumpMessages() {
    ++pumps;
    // The hook runs before the queue is replayed, so input it scripts takes effect in this same
    // pump.
    if (onPump) onPump(*this, pumps);
    for (const Event& e : queue_) {
        switch (e.kind) {
        case Event::KeyDown: input_.KeyPressed(e.a, false); break;
        case Event::KeyUp: input_.KeyReleased(e.a); break;
        case Event::Char: input_.Typed(e.a); break;
        case Event::Move: input_.MouseMoved(e.a, e.b); break;
        case Event::BtnDown: input_.ButtonPressed(e.a); break;
        case Event::BtnUp: input_.ButtonReleased(e.a); break;
        case Event::Wheel: input_.WheelTurned(e.a); break;
        case Event::Close: input_.CloseAsked(); break;
        }
    }
    queue_.clear();
}

void HeadlessBackend::Delay(int ms) {
    delays.push_back(ms);
    // Zero or negative delays are recorded but leave the clock where it is.
    if (ms > 0) clock_ += ms;
}

Sound* HeadlessBackend::LoadSound(const std::string& name, const uint8_t*, size_t) {
    sounds_.push_back(std::make_unique<std::string>(name));
    // The handle is the address of the stored name, kept alive by sounds_ for the backend's
    // lifetime; PlaySound casts it back.
    return reinterpret_cast<Sound*>(sounds_.back().get());
}

void HeadlessBackend::PlaySound(Sound* s) {
    soundsPlayed.push_back(*reinterpret_cast<std::string*>(s));
    soundTimes.push_back(clock_);
}

bool HeadlessBackend::MessageBox(const std::u16string& caption, const std::u16string& text) {
    messageBoxes.emplace_back(caption, text);
    return !failMessageBox;
}

}  // namespace platform::headless
