// The main view's cost: a whole redraw at 1800 x 970 with 70 slots of bars,
// texts, icons and connectors (also with the settings panel shown) beside a
// bare clear of the same frame, a turn that is not dirty, and the layout of
// a full sheet of 999 items.
#include <benchmark/benchmark.h>

#include <string>

#include "planner/app.h"
#include "planner/state.h"
#include "planner/window.h"
#include "planner/layout.h"
#include "planner/main_view.h"
#include "planner/palette.h"
#include "planner/phone_code.h"
#include "planner/update_check.h"
#include "planner/view.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "store/days.h"
#include "store/items.h"
#include "store/sheet.h"
#include "store/texts.h"
#include "tests/unit/sheet_items.h"

namespace {

using planner::app;
using planner::assets;

// The program's own fonts and pictures in a headless 1800 x 970 window.
void OpenView() {
    static platform::headless::HeadlessBackend backend;
    static bool ready = false;
    platform::SetBackend(&backend);
    if (!ready) {
        ready = true;
        platform::RegisterEmbeddedResources();
        store::FillLangText();
        assets.fontDual11 = platform::LoadFont("dual.dll", 11);
        assets.fontMono20 = platform::LoadFont("mono.dll", 20);
        assets.imgDown = platform::LoadImage("giu.png");
        assets.imgArrow = platform::LoadImage("freccina.png");
        assets.imgLast = platform::LoadImage("ultimo.png");
        assets.imgHome = platform::LoadImage("home.png");
        assets.imgExample = platform::LoadImage("example.png");
        assets.imgBye = platform::LoadImage("close.png");
        assets.imgSettings = platform::LoadImage("settings.png");
        assets.imgMoveCursor = platform::LoadImage("move.png");
        assets.imgDelay = platform::LoadImage("rita.png");
        assets.imgSmart = platform::LoadImage("smart.png");
        for (int i = 0; i <= 10; ++i) {
            // Appended rather than "f" + ...: GCC 12 at -O3 warns falsely (-Wrestrict) about the insert.
            std::string name = "f";
            name += std::to_string(i);
            name += ".png";
            assets.imgPerson[i] = platform::LoadImage(name);
        }
    }
    planner::SetScreenSize(planner::kBigWindow);
    app.daysBefore = 8;
    planner::OpenMainWindow();
    planner::ApplyTheme();
    platform::Frame().SetBlend(true);
    platform::Frame().SetFont(assets.fontDual11);
    store::days.todayIdx = 1000;
    app.viewDay = 1000;
    store::sheet.noItems = 0;
    store::sheet.fewItems = 0;
    planner::view = planner::ViewState{};
    planner::view.showHome = 1;
    planner::view.sheetLabel = u"II";
}

// A busy sheet: late activities and materials with their markers, chains
// of linked items, followers past the right edge, people, phone items,
// contacts and titles too long for their bars. Fills all 70 slots.
void BusySheet() {
    store::CreateItemTables();
    store::ItemTables& t = *store::items;
    auto add = [&](int32_t s, int32_t e, int32_t y, int kind, int32_t link, int person) {
        const int i = varn_test::AppendItem(s, e, y, kind, link, person);
        t.itLine1[i] = u"Sopralluogo cantiere n. " + std::u16string(1, char16_t(u'A' + i % 26)) + u" con il committente";
        t.itLine2[i] = u"portare planimetrie e campioni";
        t.itLine3[i] = u"terza riga di descrizione";
        t.itLine4[i] = i % 3 == 0 ? u"nota interna" : u"";
        t.itContact[i] = i % 2 == 0 ? u"339 1234567" : u"info@example.it";
        return i;
    };
    // 20 late items (a bar and a marker each): 40 slots.
    for (int k = 0; k < 20; ++k) add(993 + k % 5, 996 + k % 3, 30 + 45 * k, k % 2 == 0 ? 1 : 3, -1, 1 + k % 10);
    // 20 items each following the one before: 20 slots with connectors.
    int prev = 0;
    for (int k = 0; k < 20; ++k)
        prev = add(1000 + k % 8, 1002 + k % 8, 60 + 44 * k, k % 4 == 3 ? 2 : 6 + (k % 2) * 3, prev, 51 + k % 10);
    // 10 followers past the right edge: connectors only.
    for (int k = 0; k < 10; ++k) add(1015 + k, 1017 + k, 100 + 80 * k, 1, 20 + k, 0);
    planner::LayoutBars();
}

void BM_MainViewFullRedraw(benchmark::State& state) {
    OpenView();
    BusySheet();
    for (auto _ : state) {
        app.dirty = 1;
        planner::MainViewDraw();
        benchmark::DoNotOptimize(platform::Frame().Data());
    }
    state.counters["slots"] = planner::bars.barCount;
}
BENCHMARK(BM_MainViewFullRedraw)->Unit(benchmark::kMicrosecond);

// The panel over the same busy view: its box, five ticked rows, six labels
// in the 20-pixel font, the phone code and an answered update row.
void BM_MainViewFullRedrawWithSettingsPanel(benchmark::State& state) {
    OpenView();
    BusySheet();
    planner::view.settingsShown = 1;
    planner::phone.onlineCode = u"123456789";
    planner::update.releaseText = u"342";
    app.lightTheme = 1;
    app.androidSync = 1;
    app.bigSize = 1;
    app.alignSign = -1;
    for (auto _ : state) {
        app.dirty = 1;
        planner::MainViewDraw();
        benchmark::DoNotOptimize(platform::Frame().Data());
    }
    planner::view.settingsShown = -1;
    planner::update = planner::UpdateState{};
    app = planner::AppState{};
}
BENCHMARK(BM_MainViewFullRedrawWithSettingsPanel)->Unit(benchmark::kMicrosecond);

void BM_ClearOnly(benchmark::State& state) {
    OpenView();
    for (auto _ : state) {
        platform::Frame().Clear();
        benchmark::DoNotOptimize(platform::Frame().Data());
    }
}
BENCHMARK(BM_ClearOnly)->Unit(benchmark::kMicrosecond);

void BM_TurnNotDirty(benchmark::State& state) {
    OpenView();
    BusySheet();
    app.frameMouseX = 700;
    app.frameMouseY = 400;
    for (auto _ : state) {
        app.dirty = 0;
        planner::MainViewDraw();
        benchmark::DoNotOptimize(planner::view.hoverSlot);
    }
}
BENCHMARK(BM_TurnNotDirty)->Unit(benchmark::kMicrosecond);

void BM_LayoutBars999(benchmark::State& state) {
    OpenView();
    store::CreateItemTables();
    store::ItemTables& t = *store::items;
    for (int i = 0; i < store::kMaxItems; ++i) {
        t.itStart[i] = 900 + (i * 7) % 200;
        t.itEnd[i] = t.itStart[i] + i % 6;
        t.itY[i] = 20 + (i * 37) % 900;
        static const uint8_t kinds[] = {1, 2, 3, 6, 7, 8, 9};
        t.itKind[i] = kinds[i % 7];
        t.itLink[i] = i % 4 == 0 ? -1 : i - 1;
    }
    t.itemCount = store::kMaxItems;
    for (auto _ : state) {
        planner::LayoutBars();
        benchmark::DoNotOptimize(planner::bars.barCount);
    }
    state.counters["slots"] = planner::bars.barCount;
}
BENCHMARK(BM_LayoutBars999)->Unit(benchmark::kMicrosecond);

}  // namespace
