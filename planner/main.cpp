// Starts Varn on the desktop backend.
#include <cstdio>
#include <string>

#include "planner/app.h"
#include "planner/hosts.h"
#include "platform/sdl/sdl_backend.h"

int main() {
#ifdef VARN_LOOPBACK_PORT
    // The build the real-window tests start: both hosts on this machine.
    planner::hosts.webHost = planner::hosts.syncHost = "127.0.0.1";
    planner::hosts.port = VARN_LOOPBACK_PORT;
#endif
    // Before anything is read or written: a start without a window saves nothing.
    std::string why;
    auto backend = platform::sdl::MakeSdlBackend(&why);
    if (!backend) {
        std::fprintf(stderr, "varn: no window can be opened here (%s)\n", why.c_str());
        return 1;
    }
    platform::SetBackend(backend.get());
    int status = planner::AppMain();
    backend.reset();
    return status;
}
