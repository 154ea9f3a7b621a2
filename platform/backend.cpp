// The free functions of the platform layer that go to the current backend,
// and the one frame every drawing call goes to.
#include <cstdlib>

#include "platform/platform.h"

namespace platform {
namespace {
Backend* current = nullptr;
Canvas frame;
std::u16string windowTitle;
uint64_t presentedGeneration = ~uint64_t{0};
}  // namespace

void SetBackend(Backend* b) {
    current = b;
    presentedGeneration = ~uint64_t{0};
}

Backend& CurrentBackend() {
    if (!current) std::abort();  // a programming error: nothing set a backend
    return *current;
}

Canvas& Frame() { return frame; }

bool OpenWindow(int w, int h, const std::u16string& title) {
    windowTitle = title;
    bool ok = CurrentBackend().OpenWindow(w, h, title);
    int gotW = CurrentBackend().WindowWidth(), gotH = CurrentBackend().WindowHeight();
    // The drawing area is what was obtained; a new window starts with the
    // drawing defaults.
    frame.Resize(gotW > 0 ? gotW : w, gotH > 0 ? gotH : h);
    presentedGeneration = ~uint64_t{0};
    return ok;
}

int WindowWidth() { return CurrentBackend().WindowWidth(); }
int WindowHeight() { return CurrentBackend().WindowHeight(); }

void SetTitle(const std::u16string& title) {
    windowTitle = title;
    CurrentBackend().SetTitle(title);
}

const std::u16string& WindowTitle() { return windowTitle; }

void Present() {
    // An unchanged frame is already on screen.
    if (frame.Generation() == presentedGeneration) return;
    presentedGeneration = frame.Generation();
    CurrentBackend().Present(frame);
}

void PumpMessages() { CurrentBackend().PumpMessages(); }

int KeyHits(int key) { return CurrentBackend().KeyHits(key); }
bool KeyDown(int key) { return CurrentBackend().KeyDown(key); }
int GetChar() { return CurrentBackend().GetChar(); }
int MouseX() { return CurrentBackend().MouseX(); }
int MouseY() { return CurrentBackend().MouseY(); }
int MouseZ() { return CurrentBackend().MouseZ(); }
int MouseHits(int button) { return CurrentBackend().MouseHits(button); }
bool MouseDown(int button) { return CurrentBackend().MouseDown(button); }
void FlushMouse() { CurrentBackend().FlushMouse(); }
bool CloseRequested() { return CurrentBackend().CloseRequested(); }

int64_t Millisecs() { return CurrentBackend().Millisecs(); }
void Delay(int ms) { CurrentBackend().Delay(ms); }

void PlaySound(Sound* s) {
    if (s) CurrentBackend().PlaySound(s);
}

std::u16string GetClipboard() { return CurrentBackend().GetClipboard(); }
void SetClipboard(const std::u16string& text) { CurrentBackend().SetClipboard(text); }
void MessageBox(const std::u16string& text) { CurrentBackend().MessageBox(windowTitle, text); }
void OpenUrl(const std::string& url) { CurrentBackend().OpenUrl(url); }
void EndProgram(int status) {
    CurrentBackend().EndProgram(status);
    std::abort();  // a backend that came back
}

std::string AppDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home && home[0] ? home : "") + "/.local/share";
}

}  // namespace platform
