// A small program of the real-window tests: it drives the desktop backend
// the way the planner does and says what it saw on standard output.
//   window_probe draw        a 1200 x 720 window with known rectangles and a text
//   window_probe clipboard   puts a text on the clipboard, reads back what another program puts there
//   window_probe sound [NAME...]  plays the named sounds (the save sound when none is
//                            named) all in one frame, and stays until they have
//                            played (run with SDL's disk audio driver)
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

using namespace platform;

namespace {

int Draw() {
    if (!OpenWindow(1200, 720, u"Varn probe \u00e8")) return 2;
    std::printf("width %d\n", WindowWidth());
    Canvas& c = Frame();
    c.SetClearColour(10, 20, 30);
    c.Clear();
    c.SetBlend(true);
    c.SetColour(255, 0, 0);
    c.Rect(100, 100, 50, 40);  // columns 100..149, rows 100..139
    c.SetColour(0, 255, 0);
    c.Rect(1150, 680, 50, 40);  // the bottom-right corner
    c.SetColour(255, 255, 255);
    c.Line(300, 300, 399, 300);
    c.SetFont(LoadFont("mono.dll", 20));
    c.Text(u"Varn", 500, 500);
    Present();
    std::fflush(stdout);
    // Stay until the test closes the window.
    for (int i = 0; i < 2000 && !CloseRequested(); ++i) {
        PumpMessages();
        Delay(10);
    }
    std::printf("closed\n");
    return 0;
}

int Clipboard() {
    if (!OpenWindow(200, 100, u"Varn clipboard probe")) return 2;
    const std::u16string text = u"Citt\u00e0 \u00e8 perch\u00e9 \u20ac";
    SetClipboard(text);
    std::printf("own %s\n", GetClipboard() == text ? "same" : "different");
    std::fflush(stdout);
    // Serve the selection while the test reads it, then read what it put there.
    std::u16string seen;
    for (int i = 0; i < 1000 && !CloseRequested(); ++i) {
        PumpMessages();
        Delay(10);
        std::u16string now = GetClipboard();
        if (now != text && !now.empty()) {
            seen = now;
            break;
        }
    }
    std::printf("read %s\n", ToUtf8(seen).c_str());
    return 0;
}

int PlaySounds(std::vector<std::string> names) {
    if (!OpenWindow(200, 100, u"Varn sound probe")) return 2;
    if (names.empty()) names.push_back("suono2.wav");
    std::vector<platform::Sound*> sounds;
    for (const std::string& n : names) sounds.push_back(LoadSound(n));
    bool all = std::find(sounds.begin(), sounds.end(), nullptr) == sounds.end();
    std::printf("loaded %s\n", all ? "yes" : "no");
    for (platform::Sound* s : sounds) PlaySound(s);
    // The longest sound lasts a quarter of a second.
    for (int i = 0; i < 50; ++i) {
        PumpMessages();
        Delay(10);
    }
    return all ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 64;
    auto backend = sdl::MakeSdlBackend();
    if (!backend) return 2;
    SetBackend(backend.get());
    RegisterEmbeddedResources();
    int r = 64;
    if (!std::strcmp(argv[1], "draw")) r = Draw();
    else if (!std::strcmp(argv[1], "clipboard")) r = Clipboard();
    else if (!std::strcmp(argv[1], "sound")) r = PlaySounds(std::vector<std::string>(argv + 2, argv + argc));
    std::fflush(stdout);
    backend.reset();
    return r;
}
