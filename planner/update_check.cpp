#include "planner/update_check.h"

#include "planner/hosts.h"
#include "planner/state.h"
#include "store/numbers.h"
#include "store/texts.h"

namespace planner {

UpdateState update;

void CheckForUpdate() {
    platform::PlaySound(assets.sndClick);
    platform::Delay(200);
    platform::PlaySound(assets.sndClick);
    if (auto in = platform::HttpGet(hosts.webHost, hosts.port, kReleasePath, UpdateCheckLimits())) {
        const std::u16string first = in->ReadLine();
        // A first line counts when it ended, or when the answer ended whole
        // after it; Failed() is set only when the read stopped short of that:
        // the host fell silent, broke off, ran past the cap or the deadline,
        // or its body fell short of its declared length. Such a host was not
        // reached: the row keeps what it showed and no browser opens, as for
        // one that refused.
        if (!in->Failed()) {
            update.releaseText = first;
            if (update.releaseText != kBuildNo) platform::OpenUrl("http://" + hosts.webHost);
        }
    }
    platform::PlaySound(assets.sndClick);
}

void DrawUpdateRow() {
    platform::Canvas& c = platform::Frame();
    const int W = app.screenW;
    c.SetFont(assets.fontMono20);
    if (update.releaseText.empty()) {
        c.SetColour(200, 200, 200);
        c.Text(store::langText[33], W - 340, 249);
        return;
    }
    if (update.releaseText.size() > 4) {
        // Not a build number: forgotten, and the row shows no answer from the next redraw on.
        update.releaseText.clear();
        return;
    }
    c.SetColour(240, 240, 240);
    c.Rect(W - 367, 253, 14, 14);
    if (store::TextToInt(update.releaseText) == store::TextToInt(kBuildNo)) {
        c.SetColour(120, 255, 120);
        c.Text(store::langText[35], W - 340, 249);
    } else {
        c.SetColour(255, 120, 120);
        c.Text(store::langText[34], W - 340, 249);
    }
}

}  // namespace planner
