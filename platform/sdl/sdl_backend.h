// The desktop backend: SDL2 for the window, input, clipboard, message box
// and web addresses, SDL's own audio for sound. No SDL header leaks out of here.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace platform::sdl {

// Initialises SDL's video and returns the backend (sound opens at the first
// sound played). Null, with the reason in *why, when no window can be shown:
// no video driver, or only one that shows nothing and that the user did not
// name (SDL_VIDEODRIVER). A display that does not answer within two seconds
// ends the process with status 1.
std::unique_ptr<Backend> MakeSdlBackend(std::string* why = nullptr);

}  // namespace platform::sdl
