#include "planner/settings.h"

#include "planner/layout.h"
#include "planner/palette.h"
#include "planner/phone_code.h"
#include "planner/state.h"
#include "planner/update_check.h"
#include "planner/view.h"
#include "planner/window.h"
#include "platform/platform.h"
#include "store/backups.h"
#include "store/sheet.h"
#include "store/texts.h"

namespace planner {

namespace {

constexpr int kRows = 6;

// Row r's box is at y = RowTop(r), 20 x 20, with its label one pixel higher.
int RowTop(int r) { return 50 + 40 * (r - 1); }

void ToggleTheme() {
    app.lightTheme = app.lightTheme ? 0 : 1;
    ApplyTheme();
    if (app.lightTheme == 1) CreateMarker(kMarkerLight);
    else DeleteMarker(kMarkerLight);
}

void ToggleAndroidSync() {
    // The interval itself follows at the next import.
    app.androidSync = -app.androidSync;
    if (app.androidSync == 1) CreateMarker(kMarkerAndroidSync);
    else DeleteMarker(kMarkerAndroidSync);
}

// Rows 3 and 4: the two larger sizes exclude each other, and both off is
// 1200 x 720; the window is opened anew at once.
void ToggleSize(int& chosen, int& other, WindowSize size, const char* marker, const char* otherMarker) {
    other = -1;
    chosen = -chosen;
    if (chosen == 1) {
        SetScreenSize(size);
        CreateMarker(marker);
    } else {
        SetScreenSize(kSmallWindow);
        DeleteMarker(marker);
    }
    DeleteMarker(otherMarker);
    ReopenWindow();
}

void ToggleAlignment() {
    app.alignSign = -app.alignSign;
    if (app.alignSign == -1) CreateMarker(kMarkerLeft);
    else DeleteMarker(kMarkerLeft);
}

}  // namespace

std::string MarkerPath(const std::string& name) { return store::sheet.dataDir + "/" + name; }

bool MarkerPresent(const std::string& name) {
    return platform::FileType(MarkerPath(name)) != platform::PathKind::None;
}

void CreateMarker(const std::string& name) {
    // Made new, never through what is at the name: a link there is removed
    // first, and one of the program's own markers too.
    const std::string path = MarkerPath(name);
    platform::ClearOwnName(path, store::SheetAndBackupNames());
    platform::CreateNewFile(path);  // empty; closed as the stream goes
}

void DeleteMarker(const std::string& name) { platform::ClearOwnName(MarkerPath(name), store::SheetAndBackupNames()); }

bool SettingsRowTicked(int r) {
    switch (r) {
    case 1: return app.lightTheme == 1;
    case 2: return app.androidSync == 1;
    case 3: return app.bigSize == 1;
    case 4: return app.midSize == 1;
    case 5: return app.alignSign == -1;
    default: return false;
    }
}

void DrawSettingsPanel() {
    platform::Canvas& c = platform::Frame();
    const int W = app.screenW;
    c.SetColour(100, 100, 100);
    c.Rect(W - 380, 20, 370, 280);
    c.SetColour(70, 70, 70);
    c.SetFont(assets.fontDual11);
    c.Text(u"Android key: " + phone.onlineCode, W - 135, 24);
    for (int r = 1; r <= 5; ++r) {
        c.Rect(W - 370, RowTop(r), 20, 20);
        if (SettingsRowTicked(r)) {
            c.SetColour(240, 240, 240);
            c.Rect(W - 367, RowTop(r) + 3, 14, 14);
            c.SetColour(70, 70, 70);
        }
    }
    c.Rect(W - 370, RowTop(6), 20, 20);  // its tick and text are the update check's
    c.SetColour(200, 200, 200);
    c.SetFont(assets.fontMono20);
    const std::u16string labels[5] = {store::langText[29], store::langText[30], store::langText[31] + u" (1920)",
                                      store::langText[31] + u" (1440)", store::langText[36]};
    for (int r = 1; r <= 5; ++r) c.Text(labels[r - 1], W - 340, RowTop(r) - 1);
    DrawUpdateRow();
}

void SettingsClick() {
    const int W = app.screenW, x = app.frameMouseX, y = app.frameMouseY;
    if (x < W - 369 || x >= W - 350 || y <= 50) return;
    int row = 0;
    for (int r = 1; r <= kRows; ++r)
        if (y >= RowTop(r) + 1 && y <= RowTop(r) + 19) row = r;
    switch (row) {
    case 1: ToggleTheme(); break;
    case 2: ToggleAndroidSync(); break;
    case 3: ToggleSize(app.bigSize, app.midSize, kBigWindow, kMarkerExtra, kMarkerExtra2); break;
    // 840 high here, 860 at a start with the marker.
    case 4: ToggleSize(app.midSize, app.bigSize, kMidWindowSwitched, kMarkerExtra2, kMarkerExtra); break;
    case 5: ToggleAlignment(); break;
    case 6: CheckForUpdate(); break;
    default: break;  // between rows
    }
}

void SettingsIconClick() {
    if (app.frameMouseX < app.screenW - 39 || app.frameMouseY > 39) return;
    view.settingsShown = -view.settingsShown;
    platform::PlaySound(assets.sndClick);
}

void ReopenWindow() {
    if (!OpenMainWindow()) {
        // The row stays ticked for this run; no marker asks for the size again.
        DeleteMarker(kMarkerExtra);
        DeleteMarker(kMarkerExtra2);
    }
    // The new window starts with the drawing defaults.
    platform::Canvas& c = platform::Frame();
    c.SetBlend(true);
    c.SetFont(assets.fontDual11);
    ApplyTheme();
    LayoutBars();
}

}  // namespace planner
