// One phone import run of ten records from the tests' HTTP server on this
// machine: ten new records (ten requests, ten items, ten saves) and ten
// records already imported (eleven requests, nothing saved). The headless
// backend's Delay only records the wait, so the 300 ms of each save are not
// in the numbers; the saves' own file work and syncs are.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "planner/hosts.h"
#include "planner/phone_code.h"
#include "planner/phone_import.h"
#include "planner/state.h"
#include "planner/window.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "store/days.h"
#include "store/items.h"
#include "store/sheet.h"
#include "store/texts.h"
#include "tests/unit/test_server.h"

namespace {

namespace fs = std::filesystem;
using planner::app;
using planner::assets;

// Used both as the phone code the import sends and as the prefix of every record's file name on
// the server.
constexpr const char* kCode = "123456789";
constexpr const char* kSegment = "BenchSegment1";

// Each benchmark owns one rig: a headless backend, the local test server and a fresh temporary
// folder that the process works in until the rig is destroyed.
struct ImportRig {
    platform::headless::HeadlessBackend backend;
    varn_test::TestHttpServer server;
    std::string dir;
    // Taken when the member is initialised, before the constructor body moves into the temporary
    // folder, so the destructor can step back out before removing it.
    fs::path oldCwd = fs::current_path();

    ImportRig() {
        platform::SetBackend(&backend);
        char tmpl[] = "/tmp/varn-bench-XXXXXX";
        dir = mkdtemp(tmpl);
        fs::create_directories(dir + "/data");
        fs::create_directories(dir + "/prog/temp");
        fs::current_path(dir + "/prog");
        // The embedded resources and fonts are loaded once per process, while the app, sheet and
        // item tables are made new for each rig.
        static bool loaded = false;
        if (!loaded) {
            loaded = true;
            platform::RegisterEmbeddedResources();
            store::FillLangText();
            assets.fontDual11 = platform::LoadFont("dual.dll", 11);
            assets.fontDual14 = platform::LoadFont("dual.dll", 14);
        }
        app = planner::AppState{};
        planner::OpenMainWindow();
        platform::Frame().SetBlend(true);
        store::sheet = store::SheetState{};
        store::sheet.dataDir = dir + "/data";
        store::CreateItemTables();
        planner::phone.onlineCode = platform::FromAscii(kCode);
        planner::hosts = planner::Hosts{"127.0.0.1", "127.0.0.1", kSegment, server.Port()};
        // Ten records, one per file, e.g. r = 3 is served at "/BenchSegment1/1234567893.atom" with
        // 5003 and 3 on its second and third lines.
        for (int r = 0; r < 10; ++r)
            server.Put("/" + std::string(kSegment) + "/" + kCode + std::to_string(r) + ".atom",
                       "16-Dec-2026\r\n" + std::to_string(5000 + r) + "\r\n" + std::to_string(r) +
                           "\r\nChiamare il fornitore|per il preventivo|entro venerdì|\r\n");
    }
    ~ImportRig() {
        fs::current_path(oldCwd);
        fs::remove_all(dir);
        platform::SetBackend(nullptr);
    }
    // Relative to the "prog" folder the constructor moved into; emptying "temp" and the item count
    // makes the next run meet all ten records as new.
    void Forget() {
        for (const auto& e : fs::directory_iterator("temp")) fs::remove(e.path());
        store::items->itemCount = 0;
    }
};

void BM_ImportTenNewRecords(benchmark::State& state) {
    ImportRig rig;
    if (!rig.server.Ok()) return state.SkipWithError("the tests' HTTP server did not start");
    for (auto _ : state) {
        // The clean-up between runs is kept out of the timed part.
        state.PauseTiming();
        rig.Forget();
        state.ResumeTiming();
        planner::ImportPhoneRecords();
    }
    // Checked once after the loop, on the last run's result.
    if (store::items->itemCount != 10) state.SkipWithError("the run did not make ten items");
}
BENCHMARK(BM_ImportTenNewRecords)->Unit(benchmark::kMillisecond);

void BM_ImportTenKnownRecords(benchmark::State& state) {
    ImportRig rig;
    if (!rig.server.Ok()) return state.SkipWithError("the tests' HTTP server did not start");
    // One untimed import first, so every timed run finds all ten records already imported.
    planner::ImportPhoneRecords();
    for (auto _ : state) planner::ImportPhoneRecords();
    if (store::items->itemCount != 10) state.SkipWithError("a known record was imported again");
}
BENCHMARK(BM_ImportTenKnownRecords)->Unit(benchmark::kMillisecond);

}  // namespace
