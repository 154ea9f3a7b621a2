// Start-up and shut-down of the real program on the headless backend.
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "app_fixture.h"
#include "planner/actions.h"
#include "planner/editor_state.h"
#include "planner/menu.h"
#include "planner/layout.h"
#include "planner/phone_code.h"
#include "store/days.h"
#include "store/items.h"
#include "store/sheet.h"

using varn_test::AppTest;
using varn_test::ReadAll;
using varn_test::WriteAll;

namespace {

// Uses the wall clock rather than the backend's virtual clock, converting to local calendar fields
// and correcting tm_year (years since 1900) and tm_mon (counted from 0) before store::DayNumber,
// so the tests compare against the same day number the program computes for today.
int TodayNumber() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return store::DayNumber(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

}  // namespace

// The clock is set to 5000 before start-up and syncDue is expected at 15000, so the first deadline
// falls 10000 ticks after the start. With no sheet files present, sheet 1 opens with itemCount 0
// while noItems is 1.
TEST_F(AppTest, TitleDataFolderTodayAndFirstDeadline) {
    b.SetClock(5000);
    planner::StartUp();
    // The title must match character for character, including the 45 spaces between the build text
    // and the sheet-switch hint; it is checked both on the backend and through
    // platform::WindowTitle.
    const std::u16string title = u"Varn! (build:341)" + std::u16string(45, u' ') +
                                 u"premere F1-F2-F3 per cambiare foglio";
    EXPECT_EQ(b.title, title);
    EXPECT_EQ(platform::WindowTitle(), title);
    EXPECT_EQ(store::sheet.dataDir, DataDir());
    EXPECT_EQ(store::days.todayIdx, TodayNumber());
    EXPECT_EQ(planner::app.viewDay, TodayNumber());
    EXPECT_EQ(planner::app.syncDue, 15000);
    EXPECT_EQ(store::sheet.sheetNo, 1);
    EXPECT_EQ(store::items->itemCount, 0);
    EXPECT_EQ(store::sheet.noItems, 1);
}

// One row of the parameter table: markers are the marker files created before start-up, and the
// other fields are the window size and settings expected from them, with -1 and 1 serving as off
// and on for the size and sync flags.
struct MarkerCase {
    const char* name;
    std::vector<std::string> markers;
    int w, h, daysBefore, bigSize, midSize, alignSign, light, androidSync;
};

class MarkerFiles : public AppTest, public ::testing::WithParamInterface<MarkerCase> {};

// Exactly one window opened means the requested size fitted. The grid follows from it by integer
// division: 1800 / 100 = 18 columns and 970 / 48 = 20 rows (20.2 truncated).
TEST_P(MarkerFiles, ChooseSizeDaysAndSettings) {
    const MarkerCase& c = GetParam();
    for (const auto& m : c.markers) Marker(m);
    planner::StartUp();
    ASSERT_EQ(b.windowsOpened.size(), 1u);
    EXPECT_EQ(b.windowsOpened[0], std::make_pair(c.w, c.h));
    EXPECT_EQ(platform::Frame().Width(), c.w);
    EXPECT_EQ(platform::Frame().Height(), c.h);
    const planner::AppState& a = planner::app;
    EXPECT_EQ(a.screenW, c.w);
    EXPECT_EQ(a.screenH, c.h);
    EXPECT_EQ(a.colsW, c.w / 100);
    EXPECT_EQ(a.rowsH, c.h / 48);
    EXPECT_EQ(a.daysBefore, c.daysBefore);
    EXPECT_EQ(a.bigSize, c.bigSize);
    EXPECT_EQ(a.midSize, c.midSize);
    EXPECT_EQ(a.alignSign, c.alignSign);
    EXPECT_EQ(a.lightTheme, c.light);
    EXPECT_EQ(a.androidSync, c.androidSync);
}

// The "both" row shows extra2 prevailing when extra is also present (1400x860, 7 days, midSize on,
// bigSize off); "all" shows left, light and androidsync each combining with extra independently.
INSTANTIATE_TEST_SUITE_P(
    Startup, MarkerFiles,
    ::testing::Values(MarkerCase{"none", {}, 1200, 720, 6, -1, -1, 1, 0, -1},
                      MarkerCase{"extra", {"extra"}, 1800, 970, 8, 1, -1, 1, 0, -1},
                      MarkerCase{"extra2", {"extra2"}, 1400, 860, 7, -1, 1, 1, 0, -1},
                      MarkerCase{"both", {"extra", "extra2"}, 1400, 860, 7, -1, 1, 1, 0, -1},
                      MarkerCase{"left", {"left"}, 1200, 720, 6, -1, -1, -1, 0, -1},
                      MarkerCase{"light", {"light"}, 1200, 720, 6, -1, -1, 1, 1, -1},
                      MarkerCase{"androidsync", {"androidsync"}, 1200, 720, 6, -1, -1, 1, 0, 1},
                      MarkerCase{"all", {"extra", "left", "light", "androidsync"}, 1800, 970, 8, 1, -1, -1, 1,
                                 1}),
    [](const auto& info) { return std::string(info.param.name); });

// With maxWindowWidth at 1600, the 1800x970 window asked for by extra cannot open, so a second
// window at 1200x720 follows.
TEST_F(AppTest, DesktopTooSmallFallsBackToTheSmallestSize) {
    Marker("extra");
    b.maxWindowWidth = 1600;
    planner::StartUp();
    ASSERT_EQ(b.windowsOpened.size(), 2u);
    EXPECT_EQ(b.windowsOpened[0], std::make_pair(1800, 970));
    EXPECT_EQ(b.windowsOpened[1], std::make_pair(1200, 720));
    EXPECT_EQ(platform::Frame().Width(), 1200);
    // The grid is derived from the window actually opened, 1200 / 100 = 12 and 720 / 48 = 15,
    // while daysBefore and bigSize keep extra's values.
    EXPECT_EQ(planner::app.colsW, 12);
    EXPECT_EQ(planner::app.rowsH, 15);
    EXPECT_EQ(planner::app.daysBefore, 8);  // kept, as the settings row shows
    EXPECT_EQ(planner::app.bigSize, 1);
    // The marker is left as a regular file after the fallback; nothing deletes or rewrites it.
    EXPECT_EQ(platform::FileType(DataDir() + "/extra"), platform::PathKind::File);
}

// The first start reopens its window because of the 1300 cap and samples the clear colour. The
// second start has the light marker removed and the cap lifted, and its clear colour must differ;
// this shows the first sample really carried the light theme and not the defaults of the reopened
// window.
TEST_F(AppTest, ThemeIsAppliedToTheWindowOpenedLast) {
    // The window reopened by the fallback starts with the drawing defaults;
    // the theme's clear colour must still be in force afterwards.
    Marker("extra");
    Marker("light");
    b.maxWindowWidth = 1300;
    planner::StartUp();
    platform::Canvas& c = platform::Frame();
    c.Clear();
    const uint32_t light = c.Pixel(5, 5);
    // Clears program state between the two starts within one test; b stays the backend for both.
    varn_test::ResetProgramState();
    b.maxWindowWidth = 4096;
    std::filesystem::remove(DataDir() + "/light");
    planner::StartUp();
    platform::Frame().Clear();
    EXPECT_NE(platform::Frame().Pixel(5, 5), light);
    EXPECT_NE(light, 0x000000u) << "the light theme's clear colour is not the default black";
}

// The code file holds nine digits followed by CRLF, 11 bytes in all, with a value between
// 100000001 and 999999999. phone.onlineCode holds the same digits as UTF-16, and a temp folder is
// made under ProgDir.
TEST_F(AppTest, PhoneCodeIsMadeOnceWithNineDigits) {
    planner::StartUp();
    const std::string file = ReadAll(ProgDir() + "/onlinecode.txt");
    ASSERT_EQ(file.size(), 11u);
    EXPECT_EQ(file.substr(9), "\r\n");
    const long code = std::stol(file.substr(0, 9));
    EXPECT_GE(code, 100000001);
    EXPECT_LE(code, 999999999);
    EXPECT_EQ(planner::phone.onlineCode, platform::FromAscii(file.substr(0, 9)));
    EXPECT_EQ(platform::FileType(ProgDir() + "/temp"), platform::PathKind::Folder);

    // The next start reads it and does not change it.
    varn_test::ResetProgramState();
    planner::StartUp();
    EXPECT_EQ(ReadAll(ProgDir() + "/onlinecode.txt"), file);
    EXPECT_EQ(planner::phone.onlineCode, platform::FromAscii(file.substr(0, 9)));
}

// What a first start cut by a crash left under the code file's temporary
// name, or what is put there just as it is made: the program's own cut code
// is dropped and a link removed, and the code is written whole, never
// through anything at that name; anything else there is left as it is, and
// the code is kept for this run only, as in a folder without write access.
struct StaleCodeCase {
    // name selects the setup branch the test runs; written says whether onlinecode.txt must exist
    // after start-up.
    const char* name;
    bool written;  // the code file is written
};

class StaleCodeTemporary : public AppTest, public ::testing::WithParamInterface<StaleCodeCase> {};

// mine is a user file that must keep its contents whatever stands at the temporary name. before
// records the entry type without following links, so it can be checked afterwards that the entry
// was left as it is.
TEST_P(StaleCodeTemporary, IsDroppedWhenItIsTheProgramsAndNothingIsWrittenThroughIt) {
    const StaleCodeCase& c = GetParam();
    const std::string kind = c.name;
    const std::string tmp = ProgDir() + "/onlinecode.txt.new", mine = DataDir() + "/appunti";
    WriteAll(mine, "miei");
    if (kind == "cutCode") {
        // Five digits stand for a code cut off partway through its writing.
        WriteAll(tmp, "48291");
    } else if (kind == "fifo") {
        ASSERT_EQ(::mkfifo(tmp.c_str(), 0644), 0);
    } else if (kind == "secondNameOfASheetFile") {
        WriteAll(DataDir() + "/data11.sch", "");
        // A hard link makes tmp a second name of data11.sch, so anything written through tmp would
        // change the sheet file.
        std::filesystem::create_hard_link(DataDir() + "/data11.sch", tmp);
    } else if (kind == "linkElsewhere") {
        std::filesystem::create_symlink(mine, tmp);
    } else {
        // Put there between the look at the name and the file's making.
        platform::SetFileFaultHook([&](const std::string& op, const std::string& path) {
            // The hook sees each file operation by name; at the creation of the temporary file it
            // puts a link there, and it returns false so the operation itself goes ahead.
            if (op == "create" && path == "onlinecode.txt.new") std::filesystem::create_symlink(mine, tmp);
            return false;
        });
    }
    // symlink_status reports a link or a FIFO as itself rather than as what it points to, or
    // not_found when nothing is there yet.
    const auto before = std::filesystem::symlink_status(tmp).type();
    planner::StartUp();
    // The hook is removed right after start-up so it cannot act on later file operations.
    platform::SetFileFaultHook(nullptr);
    EXPECT_EQ(ReadAll(mine), "miei");
    // A nine-character code is in effect for this run in every case, even when nothing was written
    // to disk.
    EXPECT_EQ(planner::phone.onlineCode.size(), 9u);
    const std::string file = ReadAll(ProgDir() + "/onlinecode.txt");
    if (!c.written) {
        EXPECT_FALSE(platform::PathTaken(ProgDir() + "/onlinecode.txt"));
        // This case is skipped because before was recorded while nothing existed at tmp; the link
        // appeared only during start-up.
        if (kind != "linkPutThereAsItIsMade") {
            EXPECT_EQ(std::filesystem::symlink_status(tmp).type(), before) << "left as it is";
        }
        return;
    }
    ASSERT_EQ(file.size(), 11u);
    EXPECT_EQ(planner::phone.onlineCode, platform::FromAscii(file.substr(0, 9)));
    // In the written cases the temporary name is gone afterwards: the cut code was dropped or the
    // link removed.
    EXPECT_FALSE(platform::PathTaken(tmp));

    varn_test::ResetProgramState();
    planner::StartUp();
    EXPECT_EQ(planner::phone.onlineCode, platform::FromAscii(file.substr(0, 9))) << "kept for the next start";
}

// Only cutCode and linkElsewhere lead to a written code file; the FIFO, the hard link and the link
// made during creation leave none.
INSTANTIATE_TEST_SUITE_P(Startup, StaleCodeTemporary,
                         ::testing::Values(StaleCodeCase{"cutCode", true}, StaleCodeCase{"linkElsewhere", true},
                                           StaleCodeCase{"fifo", false},
                                           StaleCodeCase{"secondNameOfASheetFile", false},
                                           StaleCodeCase{"linkPutThereAsItIsMade", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Removing the code file forces a second code to be made. A fresh backend starts at the same
// virtual tick as the first, so the two codes differ even though the ticks are equal.
TEST_F(AppTest, TwoStartsMakeDifferentCodesEvenAtTheSameTick) {
    planner::StartUp();
    const std::string first = ReadAll(ProgDir() + "/onlinecode.txt");
    std::filesystem::remove(ProgDir() + "/onlinecode.txt");
    varn_test::ResetProgramState();
    platform::headless::HeadlessBackend again;  // same virtual tick as the first
    platform::SetBackend(&again);
    planner::StartUp();
    EXPECT_NE(ReadAll(ProgDir() + "/onlinecode.txt"), first);
    // Restores the fixture's backend, since again is a local that is destroyed when the test ends.
    platform::SetBackend(&b);
}

// Closing a sheet with no items plays no sound and still writes both files empty; the last delay
// recorded by the close is 200.
TEST_F(AppTest, ClosingAnEmptySheetSavesEmptyFilesWithoutFarewell) {
    EXPECT_EQ(RunUntilPump(3), 0);
    EXPECT_TRUE(b.soundsPlayed.empty());
    EXPECT_EQ(platform::FileType(DataDir() + "/data11.sch"), platform::PathKind::File);
    EXPECT_EQ(ReadAll(DataDir() + "/data11.sch"), "");
    EXPECT_EQ(ReadAll(DataDir() + "/datat11.sch"), "");
    ASSERT_FALSE(b.delays.empty());
    EXPECT_EQ(b.delays.back(), 200);
}

TEST_F(AppTest, ClosingWithItemsShowsTheFarewellPlaysTheClickAndSaves) {
    const std::string data = "3000|3002|200|1|-1|0|\r\n";
    const std::string text = "Riunione||||\r\n";
    WriteAll(DataDir() + "/data11.sch", data);
    WriteAll(DataDir() + "/datat11.sch", text);
    int presentsAtLoopEnd = -1;
    // presents is captured at the closing pump, so exactly one present after it is the farewell
    // frame.
    b.onPump = [&](platform::headless::HeadlessBackend& hb, int pump) {
        if (pump == 3) presentsAtLoopEnd = hb.presents;
    };
    EXPECT_EQ(RunUntilPump(3), 0);
    ASSERT_EQ(b.soundsPlayed, std::vector<std::string>{"suono1.wav"});
    EXPECT_EQ(b.presents, presentsAtLoopEnd + 1) << "the farewell is presented";
    // The farewell picture's face is yellow in the middle of the window.
    const uint32_t mid = platform::Frame().Pixel(1200 / 2 - 70 + 50, 720 / 2 - 70 + 41);
    EXPECT_GT((mid >> 16) & 0xFF, 150u);
    EXPECT_GT((mid >> 8) & 0xFF, 120u);
    EXPECT_LT(mid & 0xFF, 120u);
    EXPECT_EQ(ReadAll(DataDir() + "/data11.sch"), data);
    EXPECT_EQ(ReadAll(DataDir() + "/datat11.sch"), text);
    // The backup matching data shows the save copied the previous contents aside before writing
    // the same contents again.
    EXPECT_EQ(ReadAll(DataDir() + "/data11.sch.backup"), data);
}

TEST_F(AppTest, ClosingWithTheDialogOpenSavesTheSheetAsItWas) {
    const std::string data = std::to_string(TodayNumber()) + "|" + std::to_string(TodayNumber() + 1) +
                             "|200|1|-1|0|\r\n";
    const std::string text = "Riunione||||\r\n";
    WriteAll(DataDir() + "/data11.sch", data);
    WriteAll(DataDir() + "/datat11.sch", text);
    int openAtClose = -1, typed = 0;
    // Pump 2 opens an insert at menu position 450,300, pump 3 types "nuovo", and pump 6 records
    // the dialog state just before the close at that pump.
    b.onPump = [&](platform::headless::HeadlessBackend& hb, int pump) {
        if (pump == 2) {
            // A new item begun in the dialog and typed into, never confirmed.
            planner::menu.menuX = 450;
            planner::menu.menuY = 300;
            planner::RunMenuAction(planner::kMenuInsert);
        }
        if (pump == 3)
            for (char16_t c : std::u16string(u"nuovo")) hb.TypeChar(c);
        if (pump == 6) {
            openAtClose = planner::app.dialogOpen;
            typed = planner::edText.editGrid[0][0];
        }
    };
    EXPECT_EQ(RunUntilPump(6), 0);
    EXPECT_EQ(openAtClose, 1);
    EXPECT_EQ(typed, u'n') << "the dialog held what was typed";
    // The unconfirmed item never joins the sheet: one item remains, and the saved files equal what
    // was loaded.
    EXPECT_EQ(store::items->itemCount, 1);
    EXPECT_EQ(ReadAll(DataDir() + "/data11.sch"), data);
    EXPECT_EQ(ReadAll(DataDir() + "/datat11.sch"), text);
    EXPECT_EQ(ReadAll(DataDir() + "/data11.sch.backup"), data) << "the sheet was saved";
}

TEST_F(AppTest, AFirstStartSeedsTheGeneratorFromTheTick) {
    // Twenty draws from Rand(1, 1000000) act as a fingerprint of the generator's state.
    const auto draws = [] {
        std::vector<int> v;
        for (int i = 0; i < 20; ++i) v.push_back(platform::Rand(1, 1000000));
        return v;
    };
    platform::SeedRnd(4242);
    const std::vector<int> fromTick = draws();

    // No code file: the generator goes on from the tick of that moment.
    b.SetClock(4242);
    platform::SeedRnd(1);
    planner::LoadOnlineCode();
    EXPECT_EQ(draws(), fromTick);

    // A code file already there: the generator is left as it was.
    platform::SeedRnd(9);
    const std::vector<int> kept = draws();
    platform::SeedRnd(9);
    planner::LoadOnlineCode();
    EXPECT_EQ(draws(), kept);
}

// Five data lines against four text lines. The headless backend reports the program's end through
// ProgramEnded, and the status must be nonzero; both files stay untouched, no backup exists, and
// the single window shows the error.
TEST_F(AppTest, UnequalSheetFilesEndTheProgramWithAFailureAndTouchNothing) {
    const std::string data = "1|1|1|1|-1|0|\r\n2|2|2|1|-1|0|\r\n3|3|3|1|-1|0|\r\n4|4|4|1|-1|0|\r\n5|5|5|1|-1|0|\r\n";
    const std::string text = "a||||\r\nb||||\r\nc||||\r\nd||||\r\n";
    WriteAll(DataDir() + "/data11.sch", data);
    WriteAll(DataDir() + "/datat11.sch", text);
    try {
        RunUntilPump(3);
        FAIL() << "the program went on";
    } catch (const platform::headless::ProgramEnded& e) {
        EXPECT_NE(e.status, 0);
    }
    EXPECT_EQ(ReadAll(DataDir() + "/data11.sch"), data);
    EXPECT_EQ(ReadAll(DataDir() + "/datat11.sch"), text);
    EXPECT_FALSE(std::filesystem::exists(DataDir() + "/data11.sch.backup"));
    EXPECT_EQ(b.windowsOpened.size(), 1u) << "the window was open to show the error";
}

TEST_F(AppTest, LoopSleepsThirtyMillisecondsATurnAndPresentsOnlyChangedFrames) {
    EXPECT_EQ(RunUntilPump(20), 0);
    int turns = 0;
    // Only delays equal to 30 are counted, one for each of the 20 loop turns, apart from other
    // pauses such as the close's.
    for (int d : b.delays) turns += d == 30;
    EXPECT_EQ(turns, 20);
    // Nothing changes on screen after the first turns: the later presents
    // were skipped, the frame is kept.
    EXPECT_LT(b.presents, 5);
}

// A regular file sits at the data folder's path. Start-up waits 2000 on the error text after the
// window opens, and a later SaveSheet returns false, leaving that file's contents unchanged.
TEST_F(AppTest, ADataFolderThatCannotBeMadeIsSaidInTheWindowAndNothingIsOverwritten) {
    // A file where the data folder should be.
    std::filesystem::remove_all(DataDir());
    WriteAll(DataDir(), "not a folder");
    planner::StartUp();
    // Start-up waited two seconds on the error text after the window opened.
    ASSERT_FALSE(b.windowsOpened.empty());
    EXPECT_NE(std::find(b.delays.begin(), b.delays.end(), 2000), b.delays.end());
    EXPECT_FALSE(store::SaveSheet());
    EXPECT_EQ(ReadAll(DataDir()), "not a folder");
}

TEST_F(AppTest, TodayIsKnownBeforeTheFirstSheetIsLaidOut) {
    // An activity that ended three days ago: only a layout that knows today
    // gives it its delay marker.
    const int today = TodayNumber();
    // An item running from five days ago to three days ago. Some bar of kind 4 must appear, and
    // that happens only if today is known when the first sheet is laid out.
    WriteAll(DataDir() + "/data11.sch", std::to_string(today - 5) + "|" + std::to_string(today - 3) +
                                            "|200|1|-1|0|\r\n");
    WriteAll(DataDir() + "/datat11.sch", "In ritardo||||\r\n");
    planner::StartUp();
    bool marker = false;
    for (int s = 0; s < planner::bars.barCount; ++s) marker |= planner::bars.barKind[s] == 4;
    EXPECT_TRUE(marker);
}
