// The update check of the settings panel's last row: the first line of the
// release file on the web host against this build's number, the maker's
// site opened in the browser when they differ, and the row's three looks.
#pragma once

#include <string>

#include "platform/platform.h"

namespace planner {

constexpr const char* kReleasePath = "/varnrelease.txt";

struct UpdateState {
    std::u16string releaseText;  // first line of the last answer; "" none yet
};
extern UpdateState update;

// How long a check may wait: the click comes back within the request's
// deadline, however slowly the host or the resolver answers.
inline platform::HttpLimits UpdateCheckLimits() { return platform::HttpLimits{}; }

// Click, 200 ms, click, the request, click. The turn waits for it.
void CheckForUpdate();
// Row 6's text at (screenW - 340, 249) in fontMono20, and its tick when
// the answer is a text of 1-4 characters; a longer one is forgotten here.
void DrawUpdateRow();

}  // namespace planner
