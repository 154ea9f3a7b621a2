// The menu actions.
#include "planner/actions.h"

#include <string>

#include "planner/state.h"
#include "planner/editor_grid.h"
#include "planner/editor_state.h"
#include "planner/layout.h"
#include "planner/menu.h"
#include "planner/navigation.h"
#include "planner/view.h"
#include "platform/platform.h"
#include "store/days.h"
#include "store/items.h"
#include "store/sheet.h"
#include "store/texts.h"

namespace planner {

namespace {

// What every dialog action starts with. The hold-off keeps the second click
// of a double click from pressing a dialog button. The main view takes no
// typed characters, so whatever was typed there is dropped here rather than
// landing in the dialog as if typed into it.
void OpenDialog() {
    while (platform::GetChar() != 0) {
    }
    app.dialogOpen = 1;
    store::sheet.fewItems = 0;
    edText.focus = 1;
    edText.inputHoldUntil = platform::Millisecs() + 300;
}

// A new item's dialog: two days of activity, no person, no contact, no text.
void NewItemDefaults() {
    editor.newItemMode = 1;
    editor.edDays = 2;
    editor.edKind = store::kActivity;
    editor.edPerson = 0;
    editor.edContact.clear();
    ClearEditorGrid();
    edText.curCol = 0;
    edText.curRow = 0;
}

void Insert() {
    OpenDialog();
    NewItemDefaults();
    editor.linkFrom = -1;
    // The day of the column under the right click.
    editor.edStartDay = menu.menuX / colW + app.viewDay - app.daysBefore;
}

void Edit(int p) {
    const store::ItemTables& it = *store::items;
    OpenDialog();
    editor.concludeMode = 0;
    editor.editExisting = 1;
    editor.newItemMode = 0;
    edText.curCol = 0;
    edText.curRow = 0;
    editor.edContact = it.itContact[p];
    // A phone item's person value (50 and more) goes to the dialog as it is.
    editor.edPerson = it.itPerson[p];
    editor.edDays = int64_t{it.itEnd[p]} - it.itStart[p] + 1;
    editor.edKind = it.itKind[p];
    EditorFromItem();
}

void Conclude(int p, int s) {
    const int kind = bars.barKind[s];
    const store::ItemTables& it = *store::items;
    editor.concludeMode = 1;
    editor.edDays = 0;
    editor.editExisting = 0;
    OpenDialog();
    if (SlotIsMarker(s)) editor.shortDays = 1;
    editor.newItemMode = 0;
    if (kind <= store::kMaterial) {
        editor.edContact = it.itContact[p];
        editor.edPerson = it.itPerson[p];
        // In conclude mode this also writes the conclusion note on an empty fifth line.
        EditorFromItem();
        return;
    }
    // A delay marker: the first row starts the remark, cursor right after it.
    ClearEditorGrid();
    edText.curRow = 0;
    const std::u16string head =
        kind == store::kDelayMaterial ? store::langText[20] : store::langText[19] + u" ";
    for (size_t j = 0; j < head.size(); ++j) edText.editGrid[j][0] = head[j];
    edText.curCol = static_cast<int>(head.size());
    editor.edPerson = 0;
    editor.edContact.clear();
}

void Link(int p) {
    OpenDialog();
    NewItemDefaults();
    // The follower starts on its predecessor's end only when that lies 5 to
    // 7 days ahead; otherwise on today, which is also what confirming stores.
    const int64_t E = store::items->itEnd[p];
    const int64_t T = store::days.todayIdx;
    editor.edStartDay = static_cast<int32_t>(T + 4 < E && E <= T + 7 ? E : T);
    editor.linkFrom = p;
}

void Move(int p) {
    view.moveMode = 1;
    nav.moveItem = p;
}

// Its five lines, each followed by CR LF, then its contact: an empty item
// still gives five line breaks.
std::u16string ItemCopyText(int p) {
    const store::ItemTables& it = *store::items;
    std::u16string text;
    for (const std::u16string* l : {&it.itLine1[p], &it.itLine2[p], &it.itLine3[p], &it.itLine4[p], &it.itLine5[p]})
        text += *l + u"\r\n";
    return text + it.itContact[p];
}

void Copy(int p) {
    platform::PlaySound(assets.sndClick);
    platform::SetClipboard(ItemCopyText(p));
}

}  // namespace

void RunMenuAction(int code) {
    CloseMenu();
    const int s = menu.selSlot;
    const int p = bars.barItem[s];
    switch (code) {
        case kMenuInsert: Insert(); break;
        case kMenuEdit: Edit(p); break;
        case kMenuConclude: Conclude(p, s); break;
        case kMenuLink: Link(p); break;
        case kMenuMove: Move(p); break;
        case kMenuCopy: Copy(p); break;
        default: break;
    }
}

}  // namespace planner
