// Loading and saving a full sheet of 999 items, and a sheet switch and the
// start-up's look through the folder beside 20,000 files of other kinds.
// The headless backend's Delay only records the wait, so what is measured
// is the files' own work (the syncs of a save included).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "store/backups.h"
#include "store/items.h"
#include "store/sheet.h"

namespace {

struct FullSheet {
    platform::headless::HeadlessBackend backend;
    std::string dir;

    FullSheet() {
        platform::SetBackend(&backend);
        char tmpl[] = "/tmp/varn-bench-XXXXXX";
        dir = mkdtemp(tmpl);
        store::sheet = store::SheetState{};
        store::sheet.dataDir = dir;
        store::CreateItemTables();
        for (int i = 0; i < store::kMaxItems; ++i) {
            store::items->itStart[i] = 100 + i;
            store::items->itEnd[i] = 105 + i;
            store::items->itY[i] = 80 + (i * 37) % 600;
            store::items->itKind[i] = static_cast<uint8_t>(1 + i % 3);
            store::items->itLink[i] = i ? i - 1 : -1;
            store::items->itPerson[i] = static_cast<uint8_t>(i % 11);
            store::items->itContact[i] = u"+39 0123 456789 | nome@esempio.it";
            store::items->itLine1[i] = u"Consegna materiale";
            store::items->itLine2[i] = u"cantiere via Roma";
            store::items->itLine3[i] = u"secondo piano";
            store::items->itLine4[i] = u"chiamare prima di partire";
            store::items->itLine5[i] = u"Concluso, 12 mar.";
        }
        store::items->itemCount = store::kMaxItems;
        store::SaveSheet();
    }
    ~FullSheet() {
        std::filesystem::remove_all(dir);
        platform::SetBackend(nullptr);
    }
};

// Sheet 1 loaded into fresh tables, as at a switch to it.
void LoadEachTime(benchmark::State& state) {
    for (auto _ : state) {
        store::ClearSheet();
        store::LoadSheet(1);
        benchmark::DoNotOptimize(store::items->itemCount);
    }
    if (store::items->itemCount != store::kMaxItems) state.SkipWithError("the sheet did not load whole");
}

void BM_LoadSheet(benchmark::State& state) {
    FullSheet s;
    LoadEachTime(state);
}
BENCHMARK(BM_LoadSheet)->Unit(benchmark::kMillisecond);

void BM_SaveSheet(benchmark::State& state) {
    FullSheet s;
    for (auto _ : state) {
        if (!store::SaveSheet()) state.SkipWithError("the save failed");
    }
}
BENCHMARK(BM_SaveSheet)->Unit(benchmark::kMillisecond);

// The same sheet in a folder that also holds 20,000 files of the user's,
// named as the clean-up never looks at, or as it does: like a backup set
// aside, each of them a file the clean-up must leave.
struct CrowdedFolder : FullSheet {
    explicit CrowdedFolder(const std::string& prefix = "note-", const std::string& suffix = ".txt") {
        for (int i = 0; i < 20000; ++i) std::ofstream(dir + "/" + prefix + std::to_string(i + 1) + suffix).put('x');
    }
};

// A switch to the sheet (F1 to F3): the folder is not looked through.
void BM_SheetSwitchInACrowdedFolder(benchmark::State& state) {
    CrowdedFolder s;
    LoadEachTime(state);
}
BENCHMARK(BM_SheetSwitchInACrowdedFolder)->Unit(benchmark::kMillisecond);

// What start-up does once a run before the first load.
void BM_StartUpSettleInACrowdedFolder(benchmark::State& state) {
    CrowdedFolder s;
    for (auto _ : state) store::SettleDataFolder();
}
BENCHMARK(BM_StartUpSettleInACrowdedFolder)->Unit(benchmark::kMillisecond);

// The same beside 20,000 names a pair set aside could have, each a file
// of its own, with the sheet's backup pair there as after any second save.
void BM_StartUpSettleBesideStampedNames(benchmark::State& state) {
    CrowdedFolder s("data11.sch.backup.", "");
    store::SaveSheet();
    for (auto _ : state) store::SettleDataFolder();
}
BENCHMARK(BM_StartUpSettleBesideStampedNames)->Unit(benchmark::kMillisecond);

}  // namespace
