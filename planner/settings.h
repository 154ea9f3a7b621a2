// The settings panel at the top right of the main view: five settings kept
// as empty marker files in the data folder (theme, continuous phone import,
// two window sizes, left alignment of delay texts), the phone code and the
// update check. Also the settings icon's click and the re-opening of the
// window after a size change.
#pragma once

#include <string>

namespace planner {

// Marker file names in the data folder.
constexpr const char* kMarkerLight = "light";
constexpr const char* kMarkerAndroidSync = "androidsync";
constexpr const char* kMarkerExtra = "extra";    // 1800 x 970
constexpr const char* kMarkerExtra2 = "extra2";  // 1400 wide
constexpr const char* kMarkerLeft = "left";

std::string MarkerPath(const std::string& name);
// Anything at the marker's path, a file or a folder, counts as present.
bool MarkerPresent(const std::string& name);
// An empty file in place of whatever file had the name; failures are silent
// (the setting then holds for this run only).
void CreateMarker(const std::string& name);
void DeleteMarker(const std::string& name);

// Whether row r (1-5) shows its box ticked; row 6 is the update check's.
bool SettingsRowTicked(int r);

// Drawn on a redraw while the panel is shown, after the menu and before the
// overlays; leaves fontMono20 current.
void DrawSettingsPanel();
// A left click on the shown panel: the box of one row, less its left column
// and top row, switches that row.
void SettingsClick();
// A left click on the settings icon (less its left column) shows or hides the panel.
void SettingsIconClick();
// Opens the window again at screenW x screenH, or at 1200 x 720 without size
// markers when the desktop cannot hold that; then columns, rows, drawing
// state, theme and layout follow the new window.
void ReopenWindow();

}  // namespace planner
