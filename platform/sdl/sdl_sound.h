// The program's sounds through SDL's own audio: WAVs decoded from memory,
// converted once to the device's format and mixed in SDL's callback, each on
// the first free channel and never stopped. The audio device, and SDL's audio
// with its threads, is opened at the first sound and closed a moment after
// the last one ends, so an idle program wakes no audio thread.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::sdl {

class SoundMixer {
public:
    SoundMixer() = default;
    ~SoundMixer();
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    // A sound from the bytes of a WAV file; null when SDL cannot read it.
    void* Load(const uint8_t* data, size_t size);
    void Play(void* sound);
    // Called once a frame: pauses the device when nothing plays, and closes it
    // when nothing has played for a while.
    void Tick();
    // Closes the device and SDL's audio.
    void Shut();

    static constexpr int kChannels = 16;
    // How long an idle device stays open, so that a burst of clicks does not
    // open it for each one.
    static constexpr uint64_t kCloseAfterMs = 2000;

private:
    struct Clip {
        SDL_AudioSpec source{};  // as the file holds it
        std::vector<Uint8> wav;  // the file's samples, until converted
        std::vector<Uint8> pcm;  // in the device's format
        bool converted = false;
    };
    struct Channel {
        const Clip* clip = nullptr;
        size_t pos = 0;
    };

    bool Open();
    void Close();
    bool Convert(Clip& c);
    static void Fill(void* self, Uint8* stream, int len);

    std::vector<std::unique_ptr<Clip>> clips_;
    Channel channels_[kChannels];
    std::atomic<int> playing_{0};
    SDL_AudioSpec device_{};     // the format the clips are converted to
    bool haveFormat_ = false;    // device_ holds the format of the first opening
    bool failed_ = false;        // no sound for this run; said once
    SDL_AudioDeviceID dev_ = 0;  // 0 while closed
    bool paused_ = true;
    uint64_t quietSince_ = 0;    // when the device was seen with nothing playing
};

}  // namespace platform::sdl
