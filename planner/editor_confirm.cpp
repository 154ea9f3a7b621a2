// Confirming the editor dialog.
#include "planner/editor_confirm.h"

#include <algorithm>

#include "planner/state.h"
#include "planner/editor_dialog.h"
#include "planner/editor_grid.h"
#include "planner/editor_state.h"
#include "planner/layout.h"
#include "planner/menu.h"
#include "planner/navigation.h"
#include "planner/phone_code.h"
#include "planner/view.h"
#include "platform/platform.h"
#include "store/days.h"
#include "store/items.h"
#include "store/sheet.h"
#include "store/texts.h"

namespace planner {

namespace {

void StoreLines(int i, const std::u16string (&lines)[kGridRows]) {
    store::ItemTables& it = *store::items;
    it.itLine1[i] = lines[0];
    it.itLine2[i] = lines[1];
    it.itLine3[i] = lines[2];
    it.itLine4[i] = lines[3];
    it.itLine5[i] = lines[4];
}

bool AppendsItem(int K) {
    if (editor.editExisting == 1) return false;
    if (editor.concludeMode == 1) return store::IsDelayMarker(K);
    return editor.newItemMode == 1;
}

}  // namespace

void ConfirmEditor() {
    store::ItemTables& it = *store::items;
    const int P = bars.barItem[menu.selSlot];
    const int K = bars.barKind[menu.selSlot];
    const int32_t T = store::days.todayIdx;

    // A full sheet takes no more items: say so and leave the dialog as it is.
    if (AppendsItem(K) && !store::CanAppendItem()) {
        store::ShowErrorText(store::kErrSheetFull);
        return;
    }

    PostponePhoneImport();
    platform::PlaySound(assets.sndSave);
    editor.shortDays = 0;
    EditorToLines();
    if (edText.edLine1 == store::langText[20]) edText.edLine1 = store::langText[19];
    std::u16string lines[kGridRows] = {edText.edLine1, edText.edLine2, edText.edLine3, edText.edLine4,
                                       edText.edLine5};
    // The sheet files separate fields with "|"; the contact, the last field, keeps its own.
    for (std::u16string& l : lines) std::replace(l.begin(), l.end(), u'|', u'_');

    if (editor.editExisting == 1) {
        it.itEnd[P] = ClampDay(it.itStart[P] + editor.edDays - 1);
        it.itKind[P] = editor.edKind;
        StoreLines(P, lines);
        it.itPerson[P] = editor.edPerson;
        it.itContact[P] = editor.edContact;
    }

    if (editor.concludeMode == 1) {
        if (store::IsDelayMarker(K)) {
            const int N = it.itemCount;
            it.itStart[N] = it.itEnd[P] + 1;
            // A delay period lasts at least one day.
            it.itEnd[N] = std::max(ClampDay(T - editor.edDays), it.itStart[N]);
            it.itY[N] = it.itY[P];
            it.itKind[N] = K == store::kDelayActivity ? store::kDelayPeriodActivity : store::kDelayPeriodMaterial;
            it.itPerson[N] = editor.edPerson;
            it.itLink[N] = P;
            StoreLines(N, lines);
            it.itContact[N].clear();
            ++it.itemCount;
        } else {
            StoreLines(P, lines);
            it.itPerson[P] = editor.edPerson;
            it.itContact[P] = editor.edContact;
        }
        if (it.itKind[P] == store::kActivity) it.itKind[P] = store::kConcludedActivity;
        else if (it.itKind[P] == store::kMaterial) it.itKind[P] = store::kConcludedMaterial;
    }

    if (editor.newItemMode == 1) {
        const int N = it.itemCount;
        int32_t start = editor.edStartDay;
        int32_t y = menu.menuY - rowUnit / 3;
        int32_t link = -1;
        if (editor.linkFrom >= 0) {
            link = editor.linkFrom;
            view.lastChangedUntil = platform::Millisecs() + 10000;
            const int64_t E = it.itEnd[editor.linkFrom];
            // A predecessor ending five to seven days ahead is followed from
            // its end, the view stepping there; any other starts today.
            if (E > T + 4 && E <= T + 7) {
                start = static_cast<int32_t>(E);
                nav.scrollAhead = 5;
            } else {
                start = T;
            }
            // The view scrolls from where the predecessor's bar ends, its
            // last day as the timeline shows it: a file can give an item an
            // end before its start, and an end billions of days back would
            // scroll for ever.
            int32_t first, last;
            ItemDays(editor.linkFrom, first, last);
            const int64_t back = int64_t{start} - last;
            if (back > 10) nav.scrollToGo = static_cast<int>(std::min<int64_t>(back, INT32_MAX));
            y = static_cast<int32_t>(static_cast<float>(menu.menuY) + rowUnit * 0.8333333f);
            if (y > app.screenH - rowUnit) y = app.screenH - 2 * rowUnit;
        }
        it.itStart[N] = start;
        it.itEnd[N] = ClampDay(start + editor.edDays - 1);
        it.itY[N] = y;
        it.itContact[N] = editor.edContact;
        it.itPerson[N] = editor.edPerson;
        it.itLink[N] = link;
        it.itKind[N] = editor.edKind;
        StoreLines(N, lines);
        ++it.itemCount;
    }

    LayoutBars();
    CloseDialog();
    editor.personRowShown = 0;
    editor.linkFrom = -1;
    store::SaveSheet();
    platform::FlushMouse();
}

}  // namespace planner
