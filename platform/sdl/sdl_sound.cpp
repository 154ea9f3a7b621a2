#include "platform/sdl/sdl_sound.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace platform::sdl {
namespace {

void NoAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card ALSA writes a dozen lines of its configuration errors
// to standard error on each attempt to open its default device; the one line
// below says all the user needs. ALSA is loaded by SDL only when it is tried,
// so it is loaded here first (never unloaded, so the handler stays set).
void QuietAlsa() {
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(NoAlsaMessage);
}

}  // namespace

SoundMixer::~SoundMixer() { Shut(); }

void* SoundMixer::Load(const uint8_t* data, size_t size) {
    if (!data || size == 0 || size > 0x7fffffff) return nullptr;
    SDL_AudioSpec spec{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1, &spec, &buf, &len)) return nullptr;
    auto clip = std::make_unique<Clip>();
    clip->source = spec;
    clip->wav.assign(buf, buf + len);
    SDL_FreeWAV(buf);
    // The device's format is known once it has been opened.
    if (haveFormat_) Convert(*clip);
    clips_.push_back(std::move(clip));
    return clips_.back().get();
}

bool SoundMixer::Convert(Clip& c) {
    // (SDL 2.26's audio stream loses the last seventh of a sound put in at
    // once; the one-shot conversion keeps all of it.)
    c.converted = true;
    std::vector<Uint8> wav;
    wav.swap(c.wav);
    SDL_AudioCVT cvt;
    int need = SDL_BuildAudioCVT(&cvt, c.source.format, c.source.channels, c.source.freq, device_.format,
                                 device_.channels, device_.freq);
    if (need < 0 || wav.empty()) return false;
    if (need == 0) {
        c.pcm = std::move(wav);
        return true;
    }
    cvt.len = static_cast<int>(wav.size());
    c.pcm.resize(wav.size() * static_cast<size_t>(cvt.len_mult));
    std::copy(wav.begin(), wav.end(), c.pcm.begin());
    cvt.buf = c.pcm.data();
    if (SDL_ConvertAudio(&cvt) != 0) {
        c.pcm.clear();
        return false;
    }
    c.pcm.resize(static_cast<size_t>(cvt.len_cvt));
    return !c.pcm.empty();
}

bool SoundMixer::Open() {
    if (dev_) return true;
    if (failed_) return false;
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "varn: no sound (%s)\n", SDL_GetError());
        failed_ = true;
        return false;
    }
    SDL_AudioSpec want{};
    int changes = 0;
    if (haveFormat_) {
        // The clips are already in this format; SDL converts, should the
        // device now want another.
        want = device_;
    } else {
        want.freq = 48000;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 512;  // about 10 ms: a click is heard with the press
        changes = SDL_AUDIO_ALLOW_ANY_CHANGE;
    }
    want.callback = Fill;
    want.userdata = this;
    SDL_AudioSpec got{};
    dev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, changes);
    if (!dev_) {
        std::fprintf(stderr, "varn: no sound device (%s)\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);  // and with it any thread it started
        failed_ = true;
        return false;
    }
    if (!haveFormat_) {
        device_ = got;
        haveFormat_ = true;
        for (auto& c : clips_)
            if (!c->converted) Convert(*c);
    }
    paused_ = true;
    quietSince_ = 0;
    return true;
}

void SoundMixer::Close() {
    if (!dev_) return;
    SDL_CloseAudioDevice(dev_);
    dev_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    for (Channel& ch : channels_) ch = Channel{};
    playing_ = 0;
    paused_ = true;
}

void SoundMixer::Play(void* sound) {
    Clip* c = static_cast<Clip*>(sound);
    if (!c || !Open() || c->pcm.empty()) return;
    SDL_LockAudioDevice(dev_);
    // The first free channel; with all of them busy the sound is not played.
    for (Channel& ch : channels_) {
        if (!ch.clip) {
            ch.clip = c;
            ch.pos = 0;
            ++playing_;
            break;
        }
    }
    SDL_UnlockAudioDevice(dev_);
    if (paused_) {
        SDL_PauseAudioDevice(dev_, 0);
        paused_ = false;
    }
    quietSince_ = 0;
}

void SoundMixer::Tick() {
    if (!dev_ || playing_ > 0) return;
    // The callback has mixed the last samples; the buffer it filled still
    // plays out, and a paused device is fed silence without calling it.
    if (!paused_) {
        SDL_PauseAudioDevice(dev_, 1);
        paused_ = true;
    }
    // A paused device still wakes its thread for every buffer: a device
    // that stays quiet is closed.
    uint64_t now = SDL_GetTicks64() + 1;  // never 0, which means "not quiet"
    if (quietSince_ == 0) quietSince_ = now;
    else if (now - quietSince_ >= kCloseAfterMs) Close();
}

void SoundMixer::Shut() {
    Close();
    clips_.clear();
}

void SoundMixer::Fill(void* self, Uint8* stream, int len) {
    auto* m = static_cast<SoundMixer*>(self);
    SDL_memset(stream, m->device_.silence, static_cast<size_t>(len));
    for (Channel& ch : m->channels_) {
        if (!ch.clip) continue;
        const std::vector<Uint8>& pcm = ch.clip->pcm;
        size_t n = std::min(static_cast<size_t>(len), pcm.size() - ch.pos);
        SDL_MixAudioFormat(stream, pcm.data() + ch.pos, m->device_.format, static_cast<Uint32>(n),
                           SDL_MIX_MAXVOLUME);
        ch.pos += n;
        if (ch.pos >= pcm.size()) {
            ch = Channel{};
            --m->playing_;
        }
    }
}

}  // namespace platform::sdl
