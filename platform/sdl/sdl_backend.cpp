#include "platform/sdl/sdl_backend.h"

#include "platform/input_state.h"
#include "platform/sdl/sdl_sound.h"

#include <SDL.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace platform::sdl {
namespace {

// SDL key codes to the desktop virtual-key codes the planner speaks.
int VirtualKey(SDL_Keycode k) {
    switch (k) {
    case SDLK_LEFT: return kKeyLeft;
    case SDLK_UP: return kKeyUp;
    case SDLK_RIGHT: return kKeyRight;
    case SDLK_DOWN: return kKeyDown;
    case SDLK_INSERT: return kKeyInsert;
    case SDLK_DELETE: return kKeyDelete;
    case SDLK_F1: return kKeyF1;
    case SDLK_F2: return kKeyF2;
    case SDLK_F3: return kKeyF3;
    case SDLK_BACKSPACE: return kKeyBackspace;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return kKeyEnter;
    case SDLK_ESCAPE: return kKeyEscape;
    default:
        if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
        if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
        return -1;
    }
}

// Video drivers whose windows nobody sees.
bool ShowsNothing(const char* driver) {
    if (!driver) return true;
    for (const char* d : {"offscreen", "dummy", "evdev"})
        if (!std::strcmp(driver, d)) return true;
    return false;
}

// A display that takes the connection and never answers (a stopped server, a
// dead forwarding) holds SDL_Init for good, and SDL's own handlers already
// turn SIGTERM into a quit event nobody reads. Past this time, the start
// gives up.
constexpr int kDisplayAnswerMs = 2000;

class DisplayWatchdog {
public:
    DisplayWatchdog() : thread_([this] { Watch(); }) {}
    ~DisplayWatchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

private:
    void Watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (wake_.wait_for(lock, std::chrono::milliseconds(kDisplayAnswerMs), [this] { return done_; })) return;
        std::fputs("varn: no window can be opened here (the display does not answer)\n", stderr);
        std::fflush(stderr);
        _exit(1);
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
};

// SDL numbers the right button 3; the planner calls it 2.
int PlannerButton(int sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return kMouseLeft;
    case SDL_BUTTON_RIGHT: return kMouseRight;
    case SDL_BUTTON_MIDDLE: return kMouseMiddle;
    default: return 0;
    }
}

class SdlBackend final : public PolledInputBackend {
public:
    SdlBackend() { SDL_StartTextInput(); }

    ~SdlBackend() override { Shut(); }

    bool OpenWindow(int w, int h, const std::u16string& title) override {
        if (window_) SDL_DestroyWindow(window_);
        // A desktop narrower than asked gives what it can hold.
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
            if (w > usable.w) w = usable.w;
            if (h > usable.h) h = usable.h;
        }
        window_ = SDL_CreateWindow(ToUtf8(title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   w, h, SDL_WINDOW_SHOWN);
        if (!window_ && !everOpened_) NoWindow();
        everOpened_ = true;
        return window_ != nullptr;
    }

    int WindowWidth() override {
        if (!window_) return 0;
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        return w;
    }

    int WindowHeight() override {
        if (!window_) return 0;
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        return h;
    }

    void SetTitle(const std::u16string& title) override {
        if (window_) SDL_SetWindowTitle(window_, ToUtf8(title).c_str());
    }

    void Present(const Canvas& c) override {
        if (!window_) return;
        SDL_Surface* s = SDL_GetWindowSurface(window_);
        if (!s) return;
        int w = std::min(c.Width(), s->w), h = std::min(c.Height(), s->h);
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ARGB8888, c.Data(), c.Width() * 4, s->format->format,
                          s->pixels, s->pitch);
        SDL_UpdateWindowSurface(window_);
    }

    // The window surface keeps what the last present put there.
    bool ShownFrame(Canvas& into) override {
        if (!window_) return false;
        SDL_Surface* s = SDL_GetWindowSurface(window_);
        if (!s || s->w <= 0 || s->h <= 0) return false;
        into.Resize(s->w, s->h);
        return SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_ARGB8888,
                                 into.WritablePixels(), s->w * 4) == 0;
    }

    void PumpMessages() override {
        sound_.Tick();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT: input_.CloseAsked(); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) input_.CloseAsked();
                // An exposed window shows the kept frame again.
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED && window_) SDL_UpdateWindowSurface(window_);
                break;
            case SDL_KEYDOWN: input_.KeyPressed(VirtualKey(e.key.keysym.sym), e.key.repeat != 0); break;
            case SDL_KEYUP: input_.KeyReleased(VirtualKey(e.key.keysym.sym)); break;
            case SDL_TEXTINPUT:
                for (char16_t ch : FromUtf8(e.text.text)) input_.Typed(ch);
                break;
            case SDL_MOUSEMOTION: input_.MouseMoved(e.motion.x, e.motion.y); break;
            case SDL_MOUSEBUTTONDOWN:
                input_.MouseMoved(e.button.x, e.button.y);
                input_.ButtonPressed(PlannerButton(e.button.button));
                break;
            case SDL_MOUSEBUTTONUP: input_.ButtonReleased(PlannerButton(e.button.button)); break;
            case SDL_MOUSEWHEEL:
                input_.WheelTurned(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
                break;
            default: break;
            }
        }
    }

    int64_t Millisecs() override { return static_cast<int64_t>(SDL_GetTicks64()); }
    void Delay(int ms) override {
        if (ms > 0) SDL_Delay(static_cast<Uint32>(ms));
    }

    Sound* LoadSound(const std::string&, const uint8_t* data, size_t size) override {
        return static_cast<Sound*>(sound_.Load(data, size));
    }
    void PlaySound(Sound* s) override { sound_.Play(s); }

    std::u16string GetClipboard() override {
        char* t = SDL_GetClipboardText();
        std::u16string r = t ? FromUtf8(t) : std::u16string();
        SDL_free(t);
        return r;
    }
    void SetClipboard(const std::u16string& text) override { SDL_SetClipboardText(ToUtf8(text).c_str()); }

    // SDL's X11 box needs the core fonts, which a desktop may lack.
    bool MessageBox(const std::u16string& caption, const std::u16string& text) override {
        return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, ToUtf8(caption).c_str(),
                                        ToUtf8(text).c_str(), window_) == 0;
    }

    void OpenUrl(const std::string& url) override { SDL_OpenURL(url.c_str()); }

    [[noreturn]] void EndProgram(int status) override {
        Shut();
        std::exit(status);
    }

private:
    // A start that gets no window ends before the sheet is loaded or saved.
    [[noreturn]] void NoWindow() {
        std::fprintf(stderr, "varn: no window can be opened here (%s)\n", SDL_GetError());
        Shut();
        std::exit(1);
    }

    void Shut() {
        sound_.Shut();
        if (window_) {
            SDL_DestroyWindow(window_);
            window_ = nullptr;
        }
        SDL_Quit();
    }

    SDL_Window* window_ = nullptr;
    bool everOpened_ = false;
    SoundMixer sound_;
};

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend(std::string* why) {
    // Without the GL driver a window costs a tenth of the memory and maps faster;
    // the frame is drawn in software anyway.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    bool up = false;
    {
        DisplayWatchdog watchdog;
        up = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    }
    if (!up) {
        if (why) *why = SDL_GetError();
        return nullptr;
    }
    // Without a display SDL falls back to a driver that shows nothing; the
    // program would then run unseen until killed. Only a user who names such
    // a driver gets it.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* named = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (ShowsNothing(driver) && !(named && named[0])) {
        if (why) *why = std::string("no display, only SDL's ") + driver + " video driver";
        SDL_Quit();
        return nullptr;
    }
    return std::make_unique<SdlBackend>();
}

}  // namespace platform::sdl
