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

// How long a check may wait: a host that accepts and stays silent costs at
// most the connection and one read wait.
inline platform::HttpLimits UpdateCheckLimits() { return platform::HttpLimits{}; }

// Click, 200 ms, click, the request, click. The turn waits for it.
void CheckForUpdate();
// An answer of 1-4 characters is shown with a ticked box.
bool UpdateRowTicked();
// Row 6's text (and tick) at (screenW - 340, 249) in fontMono20.
void DrawUpdateRow();

}  // namespace planner
