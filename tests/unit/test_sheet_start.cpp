// The sheet files at the limits, as the whole program meets them over its
// starts and closes: files that are not regular files (links to nothing and
// link loops among them) beside the backups, sheets of more than 999 lines,
// mismatched pairs beyond 999 lines, damaged text files in one run after
// another, a sheet whose files are gone and whose backups are all that is
// left of it.
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "app_fixture.h"
#include "fifo_guard.h"
#include "sheet_snapshot.h"
#include "store_fixture.h"
#include "store/items.h"
#include "store/sheet.h"

using platform::headless::HeadlessBackend;
using platform::headless::ProgramEnded;
using varn_test::ReadAll;
using varn_test::WriteAll;

namespace {

namespace fs = std::filesystem;

class SheetStart : public varn_test::AppTest {
protected:
    // One start of the program, closed at its third pump (or the given one,
    // after what the script does at each pump before), each on a backend of
    // its own (its clock starting where every run's does). The status the
    // program ends with.
    int StartAndClose(int closeAt = 3, std::function<void(HeadlessBackend&, int)> script = nullptr) {
        varn_test::ResetProgramState();
        runs_.push_back(std::make_unique<HeadlessBackend>());
        HeadlessBackend& run = *runs_.back();
        platform::SetBackend(&run);
        run.onPump = [closeAt, script](HeadlessBackend& hb, int pump) {
            if (script) script(hb, pump);
            if (pump == closeAt) hb.RequestClose();
        };
        try {
            return planner::AppMain();
        } catch (const ProgramEnded& e) {
            return e.status;
        }
    }
    HeadlessBackend& LastRun() { return *runs_.back(); }
    int ErrorTextsShown() {
        const auto& d = LastRun().delays;
        return static_cast<int>(std::count(d.begin(), d.end(), 2000));
    }

    std::string Data() const { return DataDir() + "/data11.sch"; }
    std::string Text() const { return DataDir() + "/datat11.sch"; }

    // Every line of every file in the data folder.
    std::set<std::string> LinesInDataFolder() const {
        std::set<std::string> lines;
        for (const auto& e : fs::directory_iterator(DataDir())) {
            if (!e.is_regular_file()) continue;
            std::istringstream in(ReadAll(e.path().string()));
            for (std::string line; std::getline(in, line);) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                lines.insert(line);
            }
        }
        return lines;
    }
    std::vector<std::string> NamesStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(DataDir())) {
            const std::string name = e.path().filename().string();
            if (name.rfind(prefix, 0) == 0) out.push_back(name);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    std::vector<std::unique_ptr<HeadlessBackend>> runs_;
};

// ------------------------------------------------ not a regular file

// What stands in a sheet file's place.
enum class Odd {
    Fifo,
    DevZero,        // a link to a device that never ends
    LinkToNothing,  // its drive not mounted
    LinkLoop,
};

struct OddFileCase {
    const char* name;
    Odd odd;
    bool inDataPlace, inTextPlace;
};

class OddSheetFile : public SheetStart, public ::testing::WithParamInterface<OddFileCase> {};

TEST_P(OddSheetFile, IsAnUnreadableFileFoundWithoutWaiting) {
    const OddFileCase& c = GetParam();
    std::vector<std::unique_ptr<varn_test::FifoGuard>> guards;
    const auto place = [&](const std::string& path, const std::string& bytes) {
        const bool odd = path == Data() ? c.inDataPlace : c.inTextPlace;
        if (!odd) {
            WriteAll(path, bytes);
            return;
        }
        switch (c.odd) {
            case Odd::Fifo:
                guards.push_back(std::make_unique<varn_test::FifoGuard>(path));
                ASSERT_TRUE(guards.back()->Made());
                break;
            case Odd::DevZero: fs::create_symlink("/dev/zero", path); break;
            case Odd::LinkToNothing:
                fs::create_symlink("/media/varn-unmounted/Varn-data/" + fs::path(path).filename().string(), path);
                break;
            case Odd::LinkLoop: fs::create_symlink(fs::path(path).filename(), path); break;
        }
    };
    place(Data(), "3000|3002|200|1|-1|0|\r\n");
    place(Text(), "Riunione||||\r\n");
    // The backups of earlier saves, perhaps the only copies left.
    for (const char* suffix : {".backup", ".oldbackup"}) {
        WriteAll(Data() + suffix, std::string("3001|3004|220|2|-1|0|") + suffix + "\r\n");
        WriteAll(Text() + suffix, std::string("Riunione") + suffix + "||||\r\n");
    }
    const auto before = storetest::EntriesOf(DataDir());

    const int status = StartAndClose();
    for (auto& guard : guards) EXPECT_FALSE(guard->Stop()) << "start-up waited on the FIFO";

    EXPECT_EQ(LastRun().windowsOpened.size(), 1u) << "the window opened";
    EXPECT_EQ(store::items->itemCount, 0) << "the sheet is shown empty";
    EXPECT_EQ(store::sheet.unreadSheets, std::set<int32_t>{1});
    // ERRORE 005 at the load, and again when the close refuses to save over it.
    EXPECT_EQ(ErrorTextsShown(), 2);
    EXPECT_EQ(status, 1) << "the last save did not happen";
    EXPECT_EQ(storetest::EntriesOf(DataDir()), before) << "links, backups and all as they were";
}

INSTANTIATE_TEST_SUITE_P(
    SheetFiles, OddSheetFile,
    ::testing::Values(OddFileCase{"FifoAsDataFile", Odd::Fifo, true, false},
                      OddFileCase{"FifoAsTextFile", Odd::Fifo, false, true},
                      OddFileCase{"DevZeroAsDataFile", Odd::DevZero, true, false},
                      OddFileCase{"DevZeroAsTextFile", Odd::DevZero, false, true},
                      OddFileCase{"LinkToNothingAsDataFile", Odd::LinkToNothing, true, false},
                      OddFileCase{"LinkToNothingAsTextFile", Odd::LinkToNothing, false, true},
                      OddFileCase{"LinksToNothingAsBothFiles", Odd::LinkToNothing, true, true},
                      OddFileCase{"LinkLoopAsDataFile", Odd::LinkLoop, true, false},
                      OddFileCase{"LinkLoopAsTextFile", Odd::LinkLoop, false, true},
                      OddFileCase{"LinkLoopsAsBothFiles", Odd::LinkLoop, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------ more than 999 lines

class OverlongSheet : public SheetStart, public ::testing::WithParamInterface<int> {};

TEST_P(OverlongSheet, EveryLineIsStillInTheDataFolderAfterTwoStartsAndCloses) {
    const int lines = GetParam();
    std::string data, text;
    std::vector<std::string> original;
    for (int i = 0; i < lines; ++i) {
        original.push_back(std::to_string(3000 + i) + "|" + std::to_string(3001 + i) + "|" +
                           std::to_string(100 + i % 500) + "|1|-1|0|tel " + std::to_string(i));
        data += original.back() + "\r\n";
        original.push_back("voce " + std::to_string(i) + "|||nota|");
        text += original.back() + "\r\n";
    }
    WriteAll(Data(), data);
    WriteAll(Text(), text);

    EXPECT_EQ(StartAndClose(), 0);
    EXPECT_EQ(ErrorTextsShown(), 1) << "ERRORE 004, once";
    EXPECT_EQ(StartAndClose(), 0);
    EXPECT_EQ(ErrorTextsShown(), 0) << "the second start finds a sheet of 999";
    EXPECT_EQ(store::items->itemCount, 999);

    const std::set<std::string> kept = LinesInDataFolder();
    for (const std::string& line : original) ASSERT_TRUE(kept.count(line)) << "lost: " << line;
    // The pair set aside whole, both files under one ending.
    const auto dataAside = NamesStartingWith("data11.overlong.");
    const auto textAside = NamesStartingWith("datat11.overlong.");
    ASSERT_EQ(dataAside.size(), 1u);
    ASSERT_EQ(textAside.size(), 1u);
    EXPECT_EQ(dataAside[0].substr(5), textAside[0].substr(6));
    EXPECT_EQ(ReadAll(DataDir() + "/" + dataAside[0]), data);
    EXPECT_EQ(ReadAll(DataDir() + "/" + textAside[0]), text);
    // The sheet itself holds its first 999.
    const std::string now = ReadAll(Data());
    EXPECT_EQ(std::count(now.begin(), now.end(), '\n'), 999);
}

INSTANTIATE_TEST_SUITE_P(SheetFiles, OverlongSheet, ::testing::Values(1000, 2000),
                         [](const auto& info) { return std::to_string(info.param) + "Lines"; });

TEST_F(SheetStart, ThousandDataLinesBesideNineHundredNinetyNineTextLinesEndTheProgram) {
    std::string data, text;
    for (int i = 0; i < 1000; ++i) data += std::to_string(3000 + i) + "|3001|200|1|-1|0|\r\n";
    for (int i = 0; i < 999; ++i) text += "voce " + std::to_string(i) + "||||\r\n";
    WriteAll(Data(), data);
    WriteAll(Text(), text);
    EXPECT_EQ(StartAndClose(), 1);
    EXPECT_EQ(ReadAll(Data()), data);
    EXPECT_EQ(ReadAll(Text()), text);
    EXPECT_EQ(NamesStartingWith("d"), (std::vector<std::string>{"data11.sch", "datat11.sch"})) << "nothing written";
}

// ------------------------------------------------ damaged text files

TEST_F(SheetStart, DamagedTextFilesOfTwoRunsAreBothKept) {
    const std::string first = std::string("prima\x01||||\r\n", 12);
    const std::string second = std::string("seconda\x02||||\r\n", 14);
    WriteAll(Data(), "3000|3002|200|1|-1|0|\r\n");
    WriteAll(Text(), first);
    EXPECT_EQ(StartAndClose(), 0);
    EXPECT_EQ(LastRun().messageBoxes.size(), 1u);
    WriteAll(Text(), second);
    EXPECT_EQ(StartAndClose(), 0);
    EXPECT_EQ(LastRun().messageBoxes.size(), 1u);

    const auto aside = NamesStartingWith("datat11.damaged.");
    ASSERT_EQ(aside.size(), 2u);
    std::set<std::string> contents;
    for (const std::string& name : aside) contents.insert(ReadAll(DataDir() + "/" + name));
    EXPECT_EQ(contents, (std::set<std::string>{first, second}));
}

// ------------------------------------------------ only the backups left

// A sheet whose files are gone (deleted or moved by hand) with its backups
// still there: it opens empty, and the first save of it, here a close,
// moves each backup pair that holds items aside whole under a stamped name,
// before it makes the sheet's files again; later closes rotate the empty
// pair into the backups. A move needs no room: so on a disk with no room
// left for a copy.
class BackupsLeft : public SheetStart, public ::testing::WithParamInterface<bool> {
protected:
    void PutBackups(const std::string& suffix, const std::string& data, const std::string& text) {
        WriteAll(Data() + suffix, data);
        WriteAll(Text() + suffix, text);
    }
    // The pairs set aside: each ending both files of a pair share.
    std::vector<std::string> EndingsSetAside(const std::string& suffix) const {
        const std::string dataPrefix = "data11.sch" + suffix + ".", textPrefix = "datat11.sch" + suffix + ".";
        std::vector<std::string> endings, textEndings;
        for (const std::string& name : NamesStartingWith(dataPrefix)) endings.push_back(name.substr(dataPrefix.size()));
        for (const std::string& name : NamesStartingWith(textPrefix))
            textEndings.push_back(name.substr(textPrefix.size()));
        EXPECT_EQ(endings, textEndings) << "each pair whole";
        return endings;
    }
    void TearDown() override {
        platform::SetFileFaultHook(nullptr);
        SheetStart::TearDown();
    }
};

TEST_P(BackupsLeft, TheirItemsAreStillInAWholePairAfterThreeStartsAndCloses) {
    const bool diskFull = GetParam();
    const std::string data = "3000|3004|220|1|-1|0|tel 1\r\n3002|3003|300|3|0|7|\r\n";
    const std::string text = "Riunione|sala 2|||\r\nMateriale||||nota\r\n";
    const std::string olderData = "2990|2991|100|2|-1|0|\r\n", olderText = "Prima||||\r\n";
    PutBackups(".backup", data, text);
    PutBackups(".oldbackup", olderData, olderText);
    // What a load of the pair reads, field by field.
    const std::string ref = DataDir() + "/../ref";
    fs::create_directory(ref);
    WriteAll(ref + "/d", data);
    WriteAll(ref + "/t", text);
    WriteAll(ref + "/od", olderData);
    WriteAll(ref + "/ot", olderText);
    const auto items = varn_test::PairOnDisk(ref + "/d", ref + "/t");
    const auto olderItems = varn_test::PairOnDisk(ref + "/od", ref + "/ot");
    ASSERT_TRUE(items.has_value());
    ASSERT_EQ(items->itemCount, 2);
    EXPECT_EQ(items->l1[1], u"Materiale");
    EXPECT_EQ(items->person[1], 7);
    // No copy of anything fits; the closes' empty files still do.
    if (diskFull) platform::SetFileFaultHook([](const std::string& op, const std::string&) { return op == "copy"; });

    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(StartAndClose(), 0);
        EXPECT_EQ(store::items->itemCount, 0) << "the sheet opens empty";
        EXPECT_EQ(ErrorTextsShown(), 0);
    }
    for (const auto& [suffix, pair] : {std::pair{".backup", items}, std::pair{".oldbackup", olderItems}}) {
        SCOPED_TRACE(suffix);
        const std::vector<std::string> endings = EndingsSetAside(suffix);
        ASSERT_EQ(endings.size(), 1u) << "set aside once, by the first close";
        EXPECT_EQ(varn_test::PairOnDisk(Data() + suffix + "." + endings[0], Text() + suffix + "." + endings[0]), pair);
    }
    EXPECT_EQ(ReadAll(Data()), "");
    if (!diskFull) {
        EXPECT_EQ(ReadAll(Data() + ".backup"), "") << "the closes rotated the empty pair in";
    }
}

INSTANTIATE_TEST_SUITE_P(SheetFiles, BackupsLeft, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OnADiskWithNoRoomForACopy" : "WithRoom"; });

TEST_F(SheetStart, AnEmptyBackupPairOfALostSheetIsNotSetAside) {
    WriteAll(Data() + ".backup", "");
    WriteAll(Text() + ".backup", "");
    EXPECT_EQ(StartAndClose(), 0);
    EXPECT_EQ(StartAndClose(), 0);
    EXPECT_EQ(NamesStartingWith("d"),
              (std::vector<std::string>{"data11.sch", "data11.sch.backup", "datat11.sch", "datat11.sch.backup"}));
}

// Runs that load the lost sheet again and again (at the start and at sheet
// switches) but never save it leave its backups as they are, and make no
// copy of them; the first run that saves it sets them aside, once.
TEST_F(SheetStart, RunsThatNeverSaveALostSheetLeaveItsBackupsAsTheyAre) {
    const std::string data = "3000|3004|220|1|-1|0|\r\n", text = "Riunione||||\r\n";
    WriteAll(Data() + ".backup", data);
    WriteAll(Text() + ".backup", text);
    // Sheet 1 loaded three times, at the start and at two switches; the
    // close saves sheet 2.
    const int keys[] = {platform::kKeyF2, platform::kKeyF1, platform::kKeyF2, platform::kKeyF1, platform::kKeyF2};
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(StartAndClose(7,
                                [&](HeadlessBackend& hb, int pump) {
                                    if (pump <= 5) hb.TapKey(keys[pump - 1]);
                                }),
                  0);
        EXPECT_EQ(store::sheet.sheetNo, 2) << "every switch made";
        EXPECT_EQ(NamesStartingWith("data11"), std::vector<std::string>{"data11.sch.backup"});
        EXPECT_EQ(NamesStartingWith("datat11"), std::vector<std::string>{"datat11.sch.backup"});
        EXPECT_EQ(ReadAll(Data() + ".backup"), data);
        EXPECT_EQ(ReadAll(Text() + ".backup"), text);
    }
    EXPECT_EQ(StartAndClose(), 0);
    const auto dataAside = NamesStartingWith("data11.sch.backup."), textAside = NamesStartingWith("datat11.sch.backup.");
    ASSERT_EQ(dataAside.size(), 1u);
    ASSERT_EQ(textAside.size(), 1u);
    EXPECT_EQ(dataAside[0].substr(5), textAside[0].substr(6));
    EXPECT_EQ(ReadAll(DataDir() + "/" + dataAside[0]), data);
    EXPECT_EQ(ReadAll(DataDir() + "/" + textAside[0]), text);
}

// ------------------------------------------------ what a crash left

// Only the program's own temporaries go, and only at start-up: files a user
// named much like them stay through a start, three sheet switches and a
// close, while a real cut copy is removed. One that turns up during the run
// is left for the next start: the folder is looked through once a run.
TEST_F(SheetStart, OnlyTheProgramsOwnCutCopiesAreRemovedOnceARun) {
    const std::vector<std::string> users = {"data11.sch.copy-backup", "datat11.sch.copy-201612", "data13.old.copy-sheet3"};
    for (const std::string& name : users) WriteAll(DataDir() + "/" + name, "mine " + name);
    const std::string cut = DataDir() + "/data11.sch.backup.tmp.copy-Ab12Cd";
    const std::string laterCut = DataDir() + "/datat12.damaged.1765862230123.copy-q1W2e3";
    WriteAll(cut, "3000|30");
    const int keys[] = {platform::kKeyF2, platform::kKeyF3, platform::kKeyF1};
    EXPECT_EQ(StartAndClose(6,
                            [&](HeadlessBackend& hb, int pump) {
                                if (pump == 1) WriteAll(laterCut, "3000|30");
                                if (pump <= 3) hb.TapKey(keys[pump - 1]);
                            }),
              0);
    EXPECT_EQ(store::sheet.sheetNo, 1) << "every switch made";
    for (const std::string& name : users) EXPECT_EQ(ReadAll(DataDir() + "/" + name), "mine " + name) << name;
    EXPECT_FALSE(fs::exists(cut));
    EXPECT_TRUE(fs::exists(laterCut)) << "looked for at start-up only";
    EXPECT_EQ(StartAndClose(), 0);
    EXPECT_FALSE(fs::exists(laterCut));
    for (const std::string& name : users) EXPECT_EQ(ReadAll(DataDir() + "/" + name), "mine " + name) << name;
}

// A sheet file or a backup may be a link to a file named like one the
// start-up looks for; that file is the sheet's own and stays, through
// starts and closes: the sheet loads from it and is saved through the link.
TEST_F(SheetStart, AFileThatASheetFileOrBackupLeadsToIsNeverRemoved) {
    const std::string data = "3000|3004|220|1|-1|0|\r\n3001|3002|300|2|-1|0|\r\n";
    const std::string text = "Riunione||||\r\nNota||||\r\n";
    const std::string overlong = DataDir() + "/data11.overlong.42", stamped = Data() + ".backup.7";
    WriteAll(overlong, data);
    fs::create_symlink("data11.overlong.42", Data());
    WriteAll(Text(), text);
    const std::string older = "3000|3001|100|1|-1|0|\r\n";
    WriteAll(stamped, older);
    fs::create_symlink("data11.sch.backup.7", Data() + ".backup");
    WriteAll(Text() + ".backup", "Vecchio||||\r\n");
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(StartAndClose(), 0);
        EXPECT_EQ(ErrorTextsShown(), 0);
        EXPECT_EQ(store::items->itemCount, 2);
        EXPECT_EQ(fs::read_symlink(Data()), "data11.overlong.42") << "saved through the link";
        EXPECT_EQ(ReadAll(overlong), data);
        EXPECT_EQ(ReadAll(Text()), text);
        EXPECT_EQ(ReadAll(stamped), older);
    }
}

}  // namespace
