// Where the update check and the phone import connect: settings of the build.
// A test points them at a server of its own with hosts = Hosts{...}.
#pragma once

#include <string>

namespace planner {

struct Hosts {
    std::string webHost;      // the release file, and the site opened in the browser
    std::string syncHost;     // the phone records
    std::string syncSegment;  // 13 letters and digits, the same for every user
    int port = 80;            // of both hosts
};
extern Hosts hosts;

}  // namespace planner
