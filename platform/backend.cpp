// The free functions of the platform layer that go to the current backend,
// the one frame every drawing call goes to, and the message box the program
// draws itself where the desktop cannot show one.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

namespace platform {
namespace {
Backend* current = nullptr;
Canvas frame;
std::u16string windowTitle;
uint64_t presentedGeneration = ~uint64_t{0};
// The program's frames shown since the window opened, and the last of them
// as read back for the error texts drawn over it (read once for all the
// error texts shown before the next one).
uint64_t framesShown = 0;
uint64_t errorBaseOf = 0;
Canvas errorBase;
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
    framesShown = errorBaseOf = 0;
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
    ++framesShown;
    CurrentBackend().Present(frame);
}

void DrawErrorText(Canvas& c, const std::u16string& text, float x, float y, Font* font) {
    c.ResetState();
    c.SetFont(font);
    const int padX = 5, padY = 3;
    const float w = static_cast<float>(c.TextWidth(text) + 2 * padX);
    const float h = static_cast<float>((font ? FontHeight(font) : 12) + 2 * padY);
    // A red edge, a plate near black, the text in white.
    c.SetColour(220, 60, 50);
    c.Rect(x - padX - 1, y - padY - 1, w + 2, h + 2);
    c.SetColour(20, 20, 20);
    c.Rect(x - padX, y - padY, w, h);
    c.SetBlend(true);
    c.SetColour(255, 255, 255);
    c.Text(text, x, y);
}

void ShowErrorText(const std::u16string& text, float x, float y, Font* font, int ms) {
    if (errorBaseOf != framesShown || framesShown == 0) {
        errorBaseOf = framesShown;
        // Before the first frame of a window, or where the screen cannot be
        // read, what has been drawn so far stands in for it.
        if (framesShown == 0 || !CurrentBackend().ShownFrame(errorBase) || errorBase.Width() != frame.Width() ||
            errorBase.Height() != frame.Height())
            errorBase = frame;
    }
    Canvas shown = errorBase;
    DrawErrorText(shown, text, x, y, font ? font : frame.CurrentFont());
    CurrentBackend().Present(shown);
    CurrentBackend().Delay(ms);
    presentedGeneration = ~uint64_t{0};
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
namespace {

// Breaks a text at its spaces into lines no wider than maxW (a longer word
// stands alone on its line).
std::vector<std::u16string> WrapText(const Canvas& c, const std::u16string& text, int maxW) {
    std::vector<std::u16string> lines;
    std::u16string line;
    size_t i = 0;
    while (i < text.size()) {
        size_t end = text.find(u' ', i);
        if (end == std::u16string::npos) end = text.size();
        std::u16string word = text.substr(i, end - i);
        std::u16string wider = line.empty() ? word : line + u' ' + word;
        if (!line.empty() && c.TextWidth(wider) > maxW) {
            lines.push_back(line);
            line = word;
        } else {
            line = wider;
        }
        i = end + 1;
    }
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}

// The box over a copy of the frame: the frame is dimmed, the text in dark
// lines on a light panel with an OK button below, as a desktop's box looks.
Canvas DrawOwnMessageBox(const std::u16string& text) {
    Canvas box = frame;
    box.ResetState();
    box.SetFont(frame.CurrentFont());
    const int pad = 20, lineH = FontHeight(frame.CurrentFont()) + 4;
    std::vector<std::u16string> lines = WrapText(box, text, std::max(100, std::min(box.Width() - 4 * pad, 460)));
    int textW = box.TextWidth(u"OK") + 40;
    for (const auto& l : lines) textW = std::max(textW, box.TextWidth(l));
    const int btnW = box.TextWidth(u"OK") + 40, btnH = lineH + 8;
    const int w = textW + 2 * pad, h = pad + static_cast<int>(lines.size()) * lineH + pad + btnH + pad;
    const int x = (box.Width() - w) / 2, y = (box.Height() - h) / 2;

    box.SetBlend(true);
    box.SetColour(0, 0, 0);
    box.SetAlpha(0.5f);
    box.Rect(0, 0, box.Width(), box.Height());
    box.SetAlpha(1.0f);
    box.SetColour(96, 96, 96);
    box.Rect(x - 1, y - 1, w + 2, h + 2);
    box.SetColour(240, 240, 240);
    box.Rect(x, y, w, h);
    box.SetColour(0, 0, 0);
    for (size_t i = 0; i < lines.size(); ++i) box.Text(lines[i], x + pad, y + pad + static_cast<int>(i) * lineH);
    const int bx = x + (w - btnW) / 2, by = y + h - pad - btnH;
    box.SetColour(96, 96, 96);
    box.Rect(bx - 1, by - 1, btnW + 2, btnH + 2);
    box.SetColour(225, 225, 225);
    box.Rect(bx, by, btnW, btnH);
    box.SetColour(0, 0, 0);
    box.Text(u"OK", bx + (btnW - box.TextWidth(u"OK")) / 2, by + 6);
    return box;
}

// A click or a key ends the box; asking clears what was pressed, so none of
// it reaches the program after.
bool Dismissed() {
    bool any = false;
    for (int b = 1; b <= 3; ++b) any = CurrentBackend().MouseHits(b) > 0 || any;
    for (int k = 0; k < kKeyCount; ++k) any = CurrentBackend().KeyHits(k) > 0 || any;
    while (CurrentBackend().GetChar() != 0) any = true;
    return any;
}

}  // namespace

void MessageBox(const std::u16string& text) {
    if (CurrentBackend().MessageBox(windowTitle, text)) return;
    // With no window or no font to show it, the text at least reaches the
    // terminal.
    if (CurrentBackend().WindowWidth() <= 0 || frame.Width() <= 0 || !frame.CurrentFont()) {
        std::fprintf(stderr, "%s\n", ToUtf8(text).c_str());
        return;
    }
    // Shown from a copy, so that the frame and its drawing state are as the
    // program left them. A close request waits, as behind a desktop's box.
    Canvas box = DrawOwnMessageBox(text);
    Dismissed();  // presses from before the box do not end it
    CurrentBackend().Present(box);
    for (;;) {
        CurrentBackend().PumpMessages();
        if (Dismissed()) break;
        CurrentBackend().Delay(30);
    }
    CurrentBackend().FlushMouse();
    presentedGeneration = ~uint64_t{0};
    Present();
}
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
