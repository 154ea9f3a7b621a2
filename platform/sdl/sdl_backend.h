// The desktop backend: SDL2 for the window, input, clipboard, message box
// and web addresses, SDL's own audio for sound. No SDL header leaks out of here.
#pragma once

#include <memory>

#include "platform/platform.h"

namespace platform::sdl {

// Initialises SDL's video and returns the backend (sound opens at the first
// sound played). Null when no video driver is available.
std::unique_ptr<Backend> MakeSdlBackend();

}  // namespace platform::sdl
