// The backend the tests drive: a virtual clock that moves only when the
// program sleeps or the test says so, input scripted per pump of the window
// messages, and every outside effect (sounds, clipboard, message boxes,
// addresses opened, windows opened, presents) recorded.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/input_state.h"
#include "platform/platform.h"

namespace platform::headless {

// Thrown by EndProgram so that a test can see the program end and its status.
struct ProgramEnded : std::runtime_error {
    int status;
    explicit ProgramEnded(int s) : std::runtime_error("program ended"), status(s) {}
};

class HeadlessBackend : public PolledInputBackend {
public:
    HeadlessBackend();

    // ---- script: events queued now take effect at the next pump
    void PressKey(int key);    // key goes down (a hit)
    void ReleaseKey(int key);
    void TapKey(int key) { PressKey(key); ReleaseKey(key); }
    void TypeChar(int code);
    void MoveMouse(int x, int y);
    void PressButton(int button);
    void ReleaseButton(int button);
    void Click(int button, int x, int y) { MoveMouse(x, y); PressButton(button); ReleaseButton(button); }
    void Wheel(int notches);  // + away from the user
    void RequestClose();
    // Called at the start of every pump with the pump's number (1, 2, ...),
    // so a test can script input frame by frame while the real loop runs.
    std::function<void(HeadlessBackend&, int pump)> onPump;
    // Called at every present with the present's number.
    std::function<void(HeadlessBackend&, int present)> onPresent;

    // ---- clock
    void SetClock(int64_t ms) { clock_ = ms; }
    void Advance(int64_t ms) { clock_ += ms; }

    // ---- the desktop: a window wider or higher than this is obtained this wide or high
    int maxWindowWidth = 4096;
    int maxWindowHeight = 4096;
    // a desktop that cannot show its own message box
    bool failMessageBox = false;

    // ---- records
    std::vector<std::pair<int, int>> windowsOpened;
    std::u16string title;
    int presents = 0;
    int pumps = 0;
    std::vector<std::string> soundsPlayed;  // resource names, in order
    std::vector<int64_t> soundTimes;        // the clock at each of them
    std::u16string clipboard;
    std::vector<std::pair<std::u16string, std::u16string>> messageBoxes;  // caption, text
    std::vector<std::string> urlsOpened;
    std::vector<int> delays;  // every Delay asked for, in ms
    const Canvas* presenting = nullptr;  // what is being presented, while onPresent runs

    // ---- Backend
    bool OpenWindow(int w, int h, const std::u16string& title) override;
    int WindowWidth() override { return windowW_; }
    int WindowHeight() override { return windowH_; }
    void SetTitle(const std::u16string& t) override { title = t; }
    void Present(const Canvas& c) override;
    bool ShownFrame(Canvas& into) override;
    void PumpMessages() override;
    int64_t Millisecs() override { return clock_; }
    void Delay(int ms) override;
    Sound* LoadSound(const std::string& name, const uint8_t* data, size_t size) override;
    void PlaySound(Sound* s) override;
    std::u16string GetClipboard() override { return clipboard; }
    void SetClipboard(const std::u16string& t) override { clipboard = t; }
    bool MessageBox(const std::u16string& caption, const std::u16string& text) override;
    void OpenUrl(const std::string& url) override { urlsOpened.push_back(url); }
    [[noreturn]] void EndProgram(int status) override { throw ProgramEnded(status); }

private:
    struct Event { enum Kind { KeyDown, KeyUp, Char, Move, BtnDown, BtnUp, Wheel, Close } kind; int a = 0, b = 0; };
    std::vector<Event> queue_;
    int64_t clock_ = 1000;
    int windowW_ = 0, windowH_ = 0;
    Canvas shown_;  // what the last present showed
    std::vector<std::unique_ptr<std::string>> sounds_;
};

}  // namespace platform::headless
