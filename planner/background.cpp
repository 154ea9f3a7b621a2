// The timeline's background, its overlays and the move picture.
#include "planner/background.h"

#include "planner/state.h"
#include "planner/palette.h"
#include "planner/view.h"
#include "platform/platform.h"
#include "store/days.h"
#include "store/numbers.h"
#include "store/sheet.h"
#include "store/texts.h"

namespace planner {

// Each column first sets the date names for its own day and then reads them for its shading and
// header label.
void DrawBackground() {
    platform::Canvas& c = platform::Frame();
    c.Clear();
    // The bars' texts are drawn in this font too.
    c.SetFont(assets.fontDual11);

    SetPaletteColour(kPalHeader);
    c.Rect(0, 0, app.screenW, 15);

    store::DaysState& d = store::days;
    for (int i = 0; i < app.colsW; ++i) {
        // With viewDay 100 and daysBefore 6, column 0 shows day 94 and column 6 shows day 100.
        const int32_t day = app.viewDay + i - app.daysBefore;
        store::SetDateNames(day);
        // The shading starts one pixel in and is colW-1 wide, so it stays clear of the column
        // lines at colW*i and colW*(i+1).
        const int left = colW * i + 1;
        // Weekends by the first letter of the name: Domenica and Sabato.
        if (!d.weekdayName.empty() && (d.weekdayName[0] == u'D' || d.weekdayName[0] == u'S')) {
            SetPaletteColour(kPalWeekend);
            c.Rect(left, 16, colW - 1, app.screenH - 16);
        }
        // After the weekend shade, so today wins on a Saturday or Sunday.
        if (day == d.todayIdx) {
            SetPaletteColour(kPalToday);
            c.Rect(left, 16, colW - 1, app.screenH - 16);
        }
        SetPaletteColour(kPalLines);
        c.Line(colW * (i + 1), 0, colW * (i + 1), app.screenH);
        c.SetColour(255, 255, 255);
        c.Text(d.weekdayName + u" " + store::IntToText(d.dayOfMonth) + u" " + d.monthName, colW * i + 5, 0);
    }

    SetPaletteColour(kPalLines);
    // Row lines start below the 15-pixel header, one every rowUnit pixels.
    for (int i = 0; i < app.rowsH; ++i) c.Line(0, 15 + rowUnit * i, app.screenW, 15 + rowUnit * i);
}

void DrawOverlays() {
    platform::Canvas& c = platform::Frame();
    c.SetColour(255, 255, 255);
    if (view.showHome == 1) c.DrawImage(assets.imgHome.get(), app.screenW / 2 - 22, app.screenH - 47);
    if (store::sheet.noItems == 1) {
        c.DrawImage(assets.imgExample.get(), 400, 200);
        c.DrawImage(assets.imgBye.get(), 320, 170);
    }
    c.DrawImage(assets.imgSettings.get(), app.screenW - 40, 0);
    if (store::sheet.fewItems == 1) {
        c.SetColour(70, 70, 70);
        c.SetFont(assets.fontMono20);
        c.Text(store::langText[32], app.screenW / 2 - 300, app.screenH - 45);
        // Restores the usual font, so later text is not drawn in the hint's font.
        c.SetFont(assets.fontDual11);
    }
    if (!view.sheetLabel.empty()) {
        c.SetFont(assets.fontMono20);
        SetPaletteColour(kPalHeader);
        // The width includes two extra digits, so the label sits half their width left of where
        // centring at x 30 would put it.
        const int w = c.TextWidth(view.sheetLabel + u"15");
        c.Text(view.sheetLabel, 30 - w / 2, app.screenH - 27);
    }
}

void DrawMoveCursor() {
    if (view.moveMode != 1) return;
    // Keeping the view dirty redraws every turn, so the picture keeps up with the mouse.
    app.dirty = 1;
    platform::Canvas& c = platform::Frame();
    c.SetColour(255, 255, 255);
    // Offset by half a column and half a row, so the picture is centred on the mouse.
    c.DrawImage(assets.imgMoveCursor.get(), app.frameMouseX - colW / 2, app.frameMouseY - rowUnit / 2);
}

}  // namespace planner
