// Starts Varn on the desktop backend.
#include <cstdio>

#include "planner/app.h"
#include "platform/sdl/sdl_backend.h"

int main() {
    auto backend = platform::sdl::MakeSdlBackend();
    if (!backend) {
        std::fprintf(stderr, "varn: no window can be opened here (no display?)\n");
        return 1;
    }
    platform::SetBackend(backend.get());
    int status = planner::AppMain();
    backend.reset();
    return status;
}
