// A save stopped at any point, by a crash or by failures: the next load
// reads the old pair or the new one, whether the save changed the number of
// items or only the texts. A save stopped between its two renames is
// finished from the new text file it left under ".new", by the next load or
// the next save, and only that; any other ".new" file is never taken, and a
// pair that still does not match ends the program with nothing touched.
// Each backup pair the save was replacing is, after the next start, its old
// pair or its new one, whatever the stop left of the replacement.
#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

#include "fifo_guard.h"
#include "sheet_snapshot.h"
#include "store/numbers.h"
#include "store_fixture.h"

namespace {

namespace fs = std::filesystem;
using platform::headless::ProgramEnded;
using storetest::Exists;
using storetest::ListDir;
using storetest::ReadBytes;
using storetest::WriteBytes;
using varn_test::PairOnDisk;
using varn_test::SheetSnapshot;
using varn_test::TakeSnapshot;

void PutItems(int count, const std::u16string& word, int shift = 0) {
    for (int i = 0; i < count; ++i) {
        store::items->itStart[i] = 3000 + i + shift;
        store::items->itEnd[i] = 3002 + i + shift;
        store::items->itY[i] = 100 + 40 * i;
        store::items->itKind[i] = 1;
        store::items->itLink[i] = i - 1;
        store::items->itContact[i] = u"tel|" + store::IntToText(i);
        store::items->itLine1[i] = word + store::IntToText(i);
        store::items->itLine5[i] = u"nota";
    }
    store::items->itemCount = count;
}

// What the save that is cut changes in the old sheet of 2 items.
struct Change {
    const char* name;
    int newItems;
    bool newNumbers;  // the numbers of the items change too, else only their texts
};
const Change kChanges[] = {
    {"OneItemMore", 3, true},
    {"SameCountOtherNumbers", 2, true},
    {"OnlyTheTexts", 2, false},  // the data file stays byte for byte the same
};
std::string ChangeName(const Change& c) { return c.name; }

// Seeds whose first draw refreshes the older save, and one whose does not.
std::vector<int64_t> BothKindsOfSeed() {
    int64_t older = -1, plain = -1;
    for (int64_t s = 1; older < 0 || plain < 0; ++s) {
        platform::SeedRnd(s);
        (platform::Rand(1, 6) == 1 ? older : plain) = s;
    }
    return {older, plain};
}

// What is left of a replacement of files: names no whole file of the
// sheet has. A stale ".new" may stay after a load, never after a save.
bool IsLeftover(const std::string& name, bool afterSave) {
    for (const char* mark : {".tmp", ".prev", ".copy-", ".new"})
        if (name.find(mark) != std::string::npos && (afterSave || std::string(mark) != ".new")) return true;
    return false;
}

class CutSaveBase : public storetest::MemoryFolderStoreTest {
protected:
    Change change = kChanges[0];

    std::string data() const { return Path("data11.sch"); }
    std::string text() const { return Path("datat11.sch"); }

    // The sheet as a new start of the program finds it; fails the test when
    // that start ends with a mismatched pair.
    SheetSnapshot NextStart() {
        platform::SetFileFaultHook(nullptr);
        const std::string dataDir = store::sheet.dataDir;
        store::sheet = store::SheetState{};
        store::sheet.dataDir = dataDir;
        store::CreateItemTables();
        try {
            store::SettleDataFolder();
            store::LoadSheet(1);
        } catch (const ProgramEnded&) {
            ADD_FAILURE() << "the next start ended with ERROR 077";
        }
        return TakeSnapshot();
    }

    void FreshFolder() {
        fs::remove_all(dir);
        fs::create_directory(dir);
        frames.clear();
    }

    void PutNewItems() { PutItems(change.newItems, u"nuovo ", change.newNumbers ? 50 : 0); }

    // The old sheet (2 items, after the given number of saves) and the new
    // one (the change made), as loads find them. When the count stays, a
    // mixed pair matches and only the texts tell it. The saves before differ
    // from it and from each other, and the second refreshes the older
    // backup, so that after three the pair and its two backup pairs differ.
    void Prepare(int savesBefore) {
        platform::SetFileFaultHook(nullptr);
        FreshFolder();
        const std::vector<int64_t> seeds = BothKindsOfSeed();
        for (int i = 0; i < savesBefore; ++i) {
            if (i < savesBefore - 1) {
                PutItems(i + 1, u"giro " + store::IntToText(i) + u" ", 100 * (i + 1));
            } else {
                PutItems(2, u"vecchio ");
            }
            platform::SeedRnd(seeds[i == 1 ? 0 : 1]);
            ASSERT_TRUE(store::SaveSheet());
        }
        PutItems(2, u"vecchio ");
        oldSheet = NextStart();
        PutNewItems();
    }
    SheetSnapshot NewSheet() {
        const std::string keep = dir;
        dir = keep + "-new";
        store::sheet.dataDir = dir;
        FreshFolder();
        PutNewItems();
        EXPECT_TRUE(store::SaveSheet());
        SheetSnapshot s = NextStart();
        fs::remove_all(dir);
        dir = keep;
        store::sheet.dataDir = dir;
        return s;
    }

    SheetSnapshot oldSheet;
};

class CutSave : public CutSaveBase, public ::testing::WithParamInterface<Change> {
protected:
    void SetUp() override {
        CutSaveBase::SetUp();
        change = GetParam();
    }
};

TEST_P(CutSave, StoppedAtAnyFileOperationTheNextStartLoadsTheOldOrTheNewPair) {
    const SheetSnapshot newSheet = NewSheet();
    const std::string kSuffixes[] = {".backup", ".oldbackup"};
    int stopsAfterDataRename = 0;
    std::map<std::string, int> backupsReplaced;
    for (const int savesBefore : {0, 1, 2, 3}) {
        for (const int64_t seed : BothKindsOfSeed()) {
            for (int k = 1;; ++k) {
                SCOPED_TRACE(testing::Message() << "saves before " << savesBefore << " seed " << seed << " stop at "
                                                << k);
                Prepare(savesBefore);
                // Each backup pair before the save, and what the save copies
                // into it: the pair on disk.
                std::map<std::string, std::optional<SheetSnapshot>> backupBefore;
                for (const std::string& suffix : kSuffixes)
                    backupBefore[suffix] = PairOnDisk(data() + suffix, text() + suffix);
                const std::optional<SheetSnapshot> backupNew =
                    savesBefore > 0 ? std::optional<SheetSnapshot>(oldSheet) : std::nullopt;
                platform::SeedRnd(seed);
                bool dataRenamed = false;
                // A backup's text copy is whole once its sync went through:
                // from then on the new backup pair was whole on disk.
                std::map<std::string, bool> backupCopied;
                const bool stopped = storetest::SaveStoppedAt(k, [&](const std::string& op, const std::string& path) {
                    if (op == "rename" && path == data()) dataRenamed = true;
                    for (const std::string& suffix : kSuffixes)
                        if (op == "sync" && path == text() + suffix + ".tmp") backupCopied[suffix] = true;
                });
                if (!stopped) {
                    ASSERT_GT(k, 8);
                    break;  // stopped at every operation once
                }
                stopsAfterDataRename += dataRenamed;
                // The new pair exactly when its data file was in place.
                EXPECT_EQ(NextStart(), dataRenamed ? newSheet : oldSheet);
                EXPECT_FALSE(Exists(text() + ".new") && dataRenamed) << "the save was finished";
                // Each backup pair the new one exactly when it was whole.
                const SheetSnapshot loaded = TakeSnapshot();
                for (const std::string& suffix : kSuffixes) {
                    SCOPED_TRACE(suffix);
                    const bool replaced = backupCopied[suffix];
                    EXPECT_EQ(PairOnDisk(data() + suffix, text() + suffix), replaced ? backupNew : backupBefore[suffix]);
                    backupsReplaced[suffix] += replaced;
                }
                for (const std::string& name : ListDir(dir)) EXPECT_FALSE(IsLeftover(name, false)) << name;
                // And the sheet goes on as usual: saved and loaded again.
                ASSERT_TRUE(store::SaveSheet());
                EXPECT_EQ(NextStart(), loaded);
                for (const std::string& name : ListDir(dir)) EXPECT_FALSE(IsLeftover(name, true)) << name;
            }
        }
    }
    EXPECT_EQ(stopsAfterDataRename, 8) << "one stop between the renames for each kind of save";
    // Stops after each backup pair was whole, the older one's too.
    for (const std::string& suffix : kSuffixes) EXPECT_GT(backupsReplaced[suffix], 0) << suffix;
}

// A failed save whose error the run goes on from: the exit (or the next
// edit) saves the same tables again, and that save puts the new pair in
// place, finishing first a save cut between its renames.
TEST_P(CutSave, AfterAFailedSaveTheNextSaveOfTheRunPutsTheNewPairInPlace) {
    const SheetSnapshot newSheet = NewSheet();
    int cut = 0;
    for (const int savesBefore : {0, 2}) {
        for (const int64_t seed : BothKindsOfSeed()) {
            for (int k = 1;; ++k) {
                SCOPED_TRACE(testing::Message() << "saves before " << savesBefore << " seed " << seed << " failing "
                                                << k);
                Prepare(savesBefore);
                platform::SeedRnd(seed);
                int calls = 0;
                platform::SetFileFaultHook([&](const std::string&, const std::string&) { return ++calls == k; });
                frames.clear();
                const bool saved = store::SaveSheet();
                platform::SetFileFaultHook(nullptr);
                if (calls < k) break;
                if (saved) continue;
                cut += Shown() == std::vector<std::u16string>{store::kErrTextNotReplaced};
                frames.clear();
                EXPECT_TRUE(store::SaveSheet());
                EXPECT_TRUE(Shown().empty());
                EXPECT_EQ(NextStart(), newSheet);
                for (const std::string& name : ListDir(dir)) EXPECT_EQ(name.find(".new"), std::string::npos) << name;
            }
        }
    }
    EXPECT_EQ(cut, 4) << "the text file's rename, once for each kind of save";
}

// A save cut between its renames that cannot be finished stops the next
// save before it writes anything: nothing else is touched, and the pair on
// disk still reads as the cut save's new one.
TEST_P(CutSave, ACutSaveThatCannotBeFinishedStopsTheNextSave) {
    const SheetSnapshot newSheet = NewSheet();
    Prepare(2);
    const std::string newText = text() + ".new";
    const auto failTextRename = [&](const std::string& op, const std::string& path) {
        return op == "rename" && path == text();
    };
    platform::SetFileFaultHook(failTextRename);
    EXPECT_FALSE(store::SaveSheet());
    ASSERT_TRUE(Exists(newText));
    std::map<std::string, std::string> before;
    for (const std::string& name : ListDir(dir)) before[name] = ReadBytes(Path(name));

    frames.clear();
    backend.delays.clear();
    PutItems(1, u"altro ");
    EXPECT_FALSE(store::SaveSheet());
    EXPECT_EQ(Shown(), std::vector<std::u16string>{store::kErrTextNotReplaced});
    EXPECT_EQ(backend.delays, (std::vector<int>{300, 2000})) << "no save went on";
    std::map<std::string, std::string> after;
    for (const std::string& name : ListDir(dir)) after[name] = ReadBytes(Path(name));
    EXPECT_EQ(after, before) << "nothing touched";

    platform::SetFileFaultHook(nullptr);
    EXPECT_EQ(NextStart(), newSheet);
    EXPECT_FALSE(Exists(newText));
}

// Two failures in one save, each pair of its file operations: the save is
// reported saved only with the new pair in place, the next start reads the
// old or the new pair, and the sheet saves and loads on from there.
class CutSaveTwoFailures : public CutSaveBase, public ::testing::WithParamInterface<std::tuple<Change, int>> {
protected:
    void SetUp() override {
        CutSaveBase::SetUp();
        change = std::get<0>(GetParam());
    }
};

TEST_P(CutSaveTwoFailures, LeaveTheOldOrTheNewPair) {
    const int savesBefore = std::get<1>(GetParam());
    const SheetSnapshot newSheet = NewSheet();
    int finishedAtLoad = 0;
    for (const int64_t seed : BothKindsOfSeed()) {
        for (int first = 1;; ++first) {
            bool firstReached = false;
            for (int second = first + 1;; ++second) {
                SCOPED_TRACE(testing::Message() << "seed " << seed << " failing " << first << " and " << second);
                Prepare(savesBefore);
                platform::SeedRnd(seed);
                int calls = 0;
                bool secondReached = false;
                platform::SetFileFaultHook([&](const std::string&, const std::string&) {
                    ++calls;
                    firstReached |= calls == first;
                    secondReached |= calls == second;
                    return calls == first || calls == second;
                });
                const bool saved = store::SaveSheet();
                platform::SetFileFaultHook(nullptr);
                if (!firstReached) break;
                const bool newTextLeft = Exists(text() + ".new");
                const SheetSnapshot next = NextStart();
                if (saved) {
                    EXPECT_EQ(next, newSheet);
                } else {
                    EXPECT_TRUE(next == oldSheet || next == newSheet);
                    finishedAtLoad += newTextLeft && next == newSheet;
                }
                ASSERT_TRUE(store::SaveSheet());
                EXPECT_EQ(NextStart(), next);
                if (!secondReached) break;
            }
            if (!firstReached) break;
        }
    }
    // The text file's rename failed after the data file's.
    EXPECT_GT(finishedAtLoad, 0);
}

INSTANTIATE_TEST_SUITE_P(SheetFiles, CutSave, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return ChangeName(info.param); });
INSTANTIATE_TEST_SUITE_P(SheetFiles, CutSaveTwoFailures,
                         ::testing::Combine(::testing::ValuesIn(kChanges), ::testing::Values(0, 2)),
                         [](const auto& info) {
                             return ChangeName(std::get<0>(info.param)) + "SavesBefore" +
                                    std::to_string(std::get<1>(info.param));
                         });

// What a load does with the ".new" files beside a pair.
struct LeftOver {
    const char* name;
    int dataLines, textLines;  // the pair under the ".sch" names (-1 none)
    int newDataLines;          // the data file's ".new" (-1 none)
    // The text file's ".new": lines of its own, or -1 none, -2 a folder, -3 a
    // FIFO, -4 a link to a file of the user's of three lines, -5 a second
    // name of sheet 2's text file of three lines.
    int newTextLines;
    bool damagedNewText;       // a byte 1 in the text ".new"
    bool renameFails;
    int loads;                 // the items loaded, -1 for ERROR 077 with nothing touched
    bool takesNewText;         // the texts loaded are those of the ".new" file
};

std::string DataLines(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += std::to_string(3000 + i) + "|3001|200|1|-1|0|\r\n";
    return s;
}
std::string TextLines(int n, const std::string& word) {
    std::string s;
    for (int i = 0; i < n; ++i) s += word + std::to_string(i) + "||||\r\n";
    return s;
}

class LeftOverNewFiles : public storetest::StoreTest, public ::testing::WithParamInterface<LeftOver> {
protected:
    std::string data() const { return Path("data11.sch"); }
    std::string text() const { return Path("datat11.sch"); }
};

TEST_P(LeftOverNewFiles, OnlyTheSecondHalfOfACutSaveIsTaken) {
    const LeftOver& c = GetParam();
    if (c.dataLines >= 0) WriteBytes(data(), DataLines(c.dataLines));
    if (c.textLines >= 0) WriteBytes(text(), TextLines(c.textLines, "vecchio "));
    if (c.newDataLines >= 0) WriteBytes(data() + ".new", DataLines(c.newDataLines));
    std::unique_ptr<varn_test::FifoGuard> fifo;
    if (c.newTextLines >= 0) {
        std::string bytes = TextLines(c.newTextLines, "nuovo ");
        if (c.damagedNewText) bytes.insert(0, 1, '\x01');
        WriteBytes(text() + ".new", bytes);
    } else if (c.newTextLines == -2) {
        fs::create_directory(text() + ".new");
    } else if (c.newTextLines == -3) {
        fifo = std::make_unique<varn_test::FifoGuard>(text() + ".new");
    } else if (c.newTextLines == -4) {
        WriteBytes(Path("mine"), TextLines(3, "nuovo "));
        fs::create_symlink(Path("mine"), text() + ".new");
    } else if (c.newTextLines == -5) {
        WriteBytes(Path("datat12.sch"), TextLines(3, "nuovo "));
        fs::create_hard_link(Path("datat12.sch"), text() + ".new");
    }
    std::map<std::string, std::string> before;
    for (const std::string& name : ListDir(dir))
        if (fs::is_regular_file(Path(name))) before[name] = ReadBytes(Path(name));
    if (c.renameFails)
        platform::SetFileFaultHook([](const std::string& op, const std::string&) { return op == "rename"; });

    store::ClearSheet();
    bool ended = false;
    try {
        store::LoadSheet(1);
    } catch (const ProgramEnded& e) {
        ended = true;
        EXPECT_EQ(e.status, 1);
    }
    if (fifo) {
        EXPECT_FALSE(fifo->Stop()) << "the load waited on a FIFO";
    }
    std::map<std::string, std::string> after;
    for (const std::string& name : ListDir(dir))
        if (fs::is_regular_file(Path(name))) after[name] = ReadBytes(Path(name));

    if (c.loads < 0) {
        EXPECT_TRUE(ended);
        EXPECT_EQ(Shown(), std::vector<std::u16string>{store::kErrCountMismatch});
        EXPECT_EQ(after, before) << "nothing touched";
        EXPECT_TRUE(backend.messageBoxes.empty());
        return;
    }
    ASSERT_FALSE(ended);
    EXPECT_EQ(store::items->itemCount, c.loads);
    EXPECT_EQ(store::sheet.textCount, c.loads);
    const std::string word = c.takesNewText ? "nuovo " : "vecchio ";
    for (int i = 0; i < c.loads; ++i) EXPECT_EQ(store::items->itLine1[i], platform::FromAscii(word + std::to_string(i)));
    EXPECT_EQ(backend.messageBoxes.size(), c.takesNewText && c.damagedNewText ? 1u : 0u);
    if (c.takesNewText && !c.renameFails) {
        EXPECT_FALSE(Exists(text() + ".new")) << "renamed into place";
        EXPECT_EQ(ReadBytes(text()), TextLines(c.loads, "nuovo ")) << "and repaired when damaged";
        EXPECT_TRUE(Shown().empty());
    } else {
        // A stale ".new" file is left alone; one that could not be put in
        // place waits for the next save, and the text file on disk is not
        // repaired beside it.
        EXPECT_EQ(after, before);
        if (c.newTextLines == -4) {
            EXPECT_TRUE(fs::is_symlink(text() + ".new"));
        }
        EXPECT_EQ(Shown(), c.takesNewText && c.damagedNewText ? std::vector<std::u16string>{store::kErrNotRepaired}
                                                              : std::vector<std::u16string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(
    SheetFiles, LeftOverNewFiles,
    ::testing::Values(
        LeftOver{"StoppedBetweenTheRenames", 3, 2, -1, 3, false, false, 3, true},
        LeftOver{"FirstSaveStoppedBetweenTheRenames", 3, -1, -1, 3, false, false, 3, true},
        LeftOver{"BetweenTheRenamesWithADamagedNewText", 3, 2, -1, 3, true, false, 3, true},
        // The counts match before the ".new" file is put in place as after.
        LeftOver{"TextsAloneChangedStoppedBetweenTheRenames", 3, 3, -1, 3, false, false, 3, true},
        LeftOver{"NewTextOfAnotherCount", 3, 2, -1, 4, false, false, -1, false},
        LeftOver{"DataHalfNotYetRenamed", 3, 2, 3, 3, false, false, -1, false},
        LeftOver{"TextsAloneChangedDataHalfNotYetRenamed", 3, 3, 3, 3, false, false, 3, false},
        LeftOver{"OnlyTheDataHalfIsNew", 3, 2, 3, -1, false, false, -1, false},
        LeftOver{"NewTextIsAFolder", 3, 2, -1, -2, false, false, -1, false},
        LeftOver{"NewTextIsAFifo", 3, 2, -1, -3, false, false, -1, false},
        // No half of a save is a link or a file that another name leads to.
        LeftOver{"NewTextIsALinkToAFileOfTheUsers", 3, 3, -1, -4, false, false, 3, false},
        LeftOver{"NewTextIsASecondNameOfAnotherSheetsFile", 3, 3, -1, -5, false, false, 3, false},
        // Loaded from the ".new" file all the same: the pair in memory is the new one.
        LeftOver{"NewTextCannotBeRenamed", 3, 2, -1, 3, false, true, 3, true},
        LeftOver{"DamagedNewTextCannotBeRenamed", 3, 3, -1, 3, true, true, 3, true},
        LeftOver{"StaleNewTextBesideAMatchingPair", 2, 2, -1, 3, false, false, 2, false},
        LeftOver{"StaleNewPairBesideAMatchingPair", 2, 2, 3, 3, false, false, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

// What the next start makes of a backup pair's replacement left cut, by
// this build or by an earlier one, which moved the old data backup aside to
// ".prev" while it renamed the copies in; and of CopyFile's temporaries left
// by a cut copy, which go, while names a user could have given stay. Every
// sheet's pairs are settled, not only the loaded sheet's.
struct CutBackup {
    const char* name;
    int sheetNo;
    const char* suffix;
    // Under each name: 'o' the old backup's half, 'n' the new one's, '-' nothing.
    char dataBackup, textBackup, dataTmp, textTmp, dataPrev;
    std::vector<std::string> cutCopies;  // CopyFile's temporaries: dropped
    std::vector<std::string> kept;       // names that only look like them
    char after;                          // the pair after the load: 'o', 'n' or '-'
};

class CutBackupOnDisk : public storetest::StoreTest, public ::testing::WithParamInterface<CutBackup> {
protected:
    std::string refDir;
    void SetUp() override {
        StoreTest::SetUp();
        refDir = dir + "-ref";
        fs::create_directory(refDir);
    }
    void TearDown() override {
        fs::remove_all(refDir);
        StoreTest::TearDown();
    }
};

TEST_P(CutBackupOnDisk, IsSettledByTheNextStartToAWholePair) {
    const CutBackup& c = GetParam();
    const std::string num = std::to_string(c.sheetNo);
    const std::string dataBackup = Path("data1" + num + ".sch" + c.suffix);
    const std::string textBackup = Path("datat1" + num + ".sch" + c.suffix);
    // The old and the new backup pair differ in count, so that a mixed pair
    // ends the load that reads it.
    const auto half = [](char which, bool dataHalf) {
        const int n = which == 'o' ? 1 : 2;
        return dataHalf ? DataLines(n) : TextLines(n, which == 'o' ? "vecchio " : "nuovo ");
    };
    const auto put = [&](const std::string& path, char which, bool dataHalf) {
        if (which != '-') WriteBytes(path, half(which, dataHalf));
    };
    put(dataBackup, c.dataBackup, true);
    put(textBackup, c.textBackup, false);
    put(dataBackup + ".tmp", c.dataTmp, true);
    put(textBackup + ".tmp", c.textTmp, false);
    put(dataBackup + ".prev", c.dataPrev, true);
    for (const std::string& name : c.cutCopies) WriteBytes(Path(name), "3000|30");
    for (const std::string& name : c.kept) WriteBytes(Path(name), "mine");
    // The sheet loaded: a pair of its own.
    WriteBytes(Path("data11.sch"), DataLines(3));
    WriteBytes(Path("datat11.sch"), TextLines(3, "attuale "));

    store::SettleDataFolder();
    store::ClearSheet();
    store::LoadSheet(1);
    EXPECT_EQ(store::items->itemCount, 3);
    EXPECT_TRUE(Shown().empty());

    std::optional<SheetSnapshot> expected;
    if (c.after != '-') {
        WriteBytes(refDir + "/d", half(c.after, true));
        WriteBytes(refDir + "/t", half(c.after, false));
        expected = PairOnDisk(refDir + "/d", refDir + "/t");
    }
    EXPECT_EQ(PairOnDisk(dataBackup, textBackup), expected);
    std::set<std::string> names = {"data11.sch", "datat11.sch"};
    if (c.after != '-') names.insert({fs::path(dataBackup).filename(), fs::path(textBackup).filename()});
    names.insert(c.kept.begin(), c.kept.end());
    EXPECT_EQ(ListDir(dir), names) << "nothing else left";
    for (const std::string& name : c.kept) EXPECT_EQ(ReadBytes(Path(name)), "mine") << name;
}

INSTANTIATE_TEST_SUITE_P(
    SheetFiles, CutBackupOnDisk,
    ::testing::Values(
        // An earlier build, cut before its data backup's rename: the data
        // backup only under ".prev", both copies whole.
        CutBackup{"EarlierBuildCutBeforeTheDataBackupsRename", 1, ".backup", '-', 'o', 'n', 'n', 'o', {}, {}, 'n'},
        // Or failing there: ".prev" and nothing to finish.
        CutBackup{"EarlierBuildLeftTheDataBackupAside", 1, ".backup", '-', 'o', '-', '-', 'o', {}, {}, 'o'},
        // Cut before its text backup's rename: a mixed pair on disk.
        CutBackup{"EarlierBuildCutBeforeTheTextBackupsRename", 1, ".backup", 'n', 'o', '-', 'n', 'o', {}, {}, 'n'},
        CutBackup{"EarlierBuildLeftAsideBesideAWholePair", 1, ".backup", 'o', 'o', '-', '-', 'o', {}, {}, 'o'},
        CutBackup{"CutAfterTheDataCopy", 1, ".backup", 'o', 'o', 'n', '-', '-', {}, {}, 'o'},
        CutBackup{"CutAfterBothCopies", 1, ".backup", 'o', 'o', 'n', 'n', '-', {}, {}, 'n'},
        CutBackup{"CutBetweenTheRenames", 1, ".backup", 'n', 'o', '-', 'n', '-', {}, {}, 'n'},
        CutBackup{"FirstBackupCutAfterTheDataCopy", 1, ".backup", '-', '-', 'n', '-', '-', {}, {}, '-'},
        CutBackup{"FirstBackupCutBetweenTheRenames", 1, ".backup", 'n', '-', '-', 'n', '-', {}, {}, 'n'},
        CutBackup{"OlderPairCutBetweenTheRenames", 1, ".oldbackup", 'n', 'o', '-', 'n', '-', {}, {}, 'n'},
        CutBackup{"OtherSheetsPairCutBetweenTheRenames", 3, ".backup", 'n', 'o', '-', 'n', '-', {}, {}, 'n'},
        CutBackup{"CutCopies",
                  1,
                  ".backup",
                  'o',
                  'o',
                  '-',
                  '-',
                  '-',
                  {"data11.sch.backup.tmp.copy-Ab12Cd", "datat11.sch.backup.tmp.copy-x9Y8z7",
                   "datat11.damaged.1765862230123.copy-q1W2e3", "data11.overlong.1765862230123.copy-AAAAAA",
                   "data12.sch.oldbackup.tmp.copy-000000", "datat11.sch.backup.1765862230123.copy-zzzzzz"},
                  {"data11.sch.backup.tmp.copy-abc", "notes.copy-Ab12Cd", "data14.sch.backup.tmp.copy-Ab12Cd",
                   "data11.sch.backup.tmp.copy-Ab-2Cd", "data11.sch.copy-backup", "datat11.sch.copy-201612",
                   "data13.old.copy-sheet3", "data11.sch.backup.copy-Ab12Cd", "datat11.damaged.x1.copy-q1W2e3",
                   "data11.sch.tmp.copy-Ab12Cd"},
                  'o'}),
    [](const auto& info) { return std::string(info.param.name); });

// What the next start makes of a pair set aside that was cut between its two
// files: a move (of a lost sheet's backups) is finished, its data half told
// by its count and its stamp; a copy (of an overlong pair, or an earlier
// build's copy of backups) has its lone half dropped while the file it
// copies still holds the same bytes, and is a file of its own that no name
// of the program's leads to; anything else is left as it is.
struct CutAside {
    const char* name;
    // Every name of the folder (see storetest::MakeEntries).
    std::map<std::string, std::string> before, after;
};

class CutAsideOnDisk : public storetest::StoreTest, public ::testing::WithParamInterface<CutAside> {};

TEST_P(CutAsideOnDisk, IsCompletedOrDroppedByTheNextStart) {
    const CutAside& c = GetParam();
    storetest::MakeEntries(dir, c.before);
    store::SettleDataFolder();
    EXPECT_EQ(storetest::EntriesOf(dir), c.after);
}

const std::string kStamp = "1765862230123", kLater = "1765862230999";
// Pairs of three lines, and a user's note of one.
const std::string kData3 = "3000|3002|100|1|-1|0|\r\n3001|3003|140|1|-1|0|\r\n3002|3004|180|1|-1|0|\r\n";
const std::string kText3 = "a||||\r\nb||||\r\nc||||\r\n", kMine = "appunti miei\r\n";

INSTANTIATE_TEST_SUITE_P(
    SheetFiles, CutAsideOnDisk,
    ::testing::Values(
        CutAside{"MoveCutBetweenItsFiles",
                 {{"data11.sch.backup." + kStamp, "D"}, {"datat11.sch.backup", "T"}},
                 {{"data11.sch.backup." + kStamp, "D"}, {"datat11.sch.backup." + kStamp, "T"}}},
        CutAside{"MoveOfTheOlderPairCut",
                 {{"data11.sch.oldbackup." + kStamp, "D"}, {"datat11.sch.oldbackup", "T"}},
                 {{"data11.sch.oldbackup." + kStamp, "D"}, {"datat11.sch.oldbackup." + kStamp, "T"}}},
        CutAside{"MoveOfAnotherSheetCut",
                 {{"data13.sch.backup." + kStamp, "D"}, {"datat13.sch.backup", "T"}, {"data11.sch", ""}},
                 {{"data13.sch.backup." + kStamp, "D"}, {"datat13.sch.backup." + kStamp, "T"}, {"data11.sch", ""}}},
        // Two lone halves: the newer one is the move's.
        CutAside{"MoveCutBesideAnOlderLoneHalf",
                 {{"data11.sch.backup." + kStamp, "O"}, {"data11.sch.backup." + kLater, "D"}, {"datat11.sch.backup", "T"}},
                 {{"data11.sch.backup." + kStamp, "O"},
                  {"data11.sch.backup." + kLater, "D"},
                  {"datat11.sch.backup." + kLater, "T"}}},
        CutAside{"EarlierBuildsCopyOfBackupsCut",
                 {{"data11.sch.backup." + kStamp, "D"}, {"data11.sch.backup", "D"}, {"datat11.sch.backup", "T"}},
                 {{"data11.sch.backup", "D"}, {"datat11.sch.backup", "T"}}},
        CutAside{"OverlongCopyCut",
                 {{"data11.overlong." + kStamp, "D"}, {"data11.sch", "D"}, {"datat11.sch", "T"}},
                 {{"data11.sch", "D"}, {"datat11.sch", "T"}}},
        CutAside{"LoneHalfOfOtherBytes",
                 {{"data11.overlong." + kStamp, "X"}, {"data11.sch", "D"}, {"datat11.sch", "T"}},
                 {{"data11.overlong." + kStamp, "X"}, {"data11.sch", "D"}, {"datat11.sch", "T"}}},
        CutAside{"BackupWithOnlyADataFileMovedWhole",
                 {{"data11.sch.backup." + kStamp, "D"}},
                 {{"data11.sch.backup." + kStamp, "D"}}},
        CutAside{"WholePairsSetAside",
                 {{"data11.sch.backup." + kStamp, "D"}, {"datat11.sch.backup." + kStamp, "T"},
                  {"data11.overlong." + kStamp, "D"}, {"datat11.overlong." + kStamp, "T"},
                  {"data11.sch", "D"}, {"datat11.sch", "T"}, {"data11.sch.backup", "D"}, {"datat11.sch.backup", "T"}},
                 {{"data11.sch.backup." + kStamp, "D"}, {"datat11.sch.backup." + kStamp, "T"},
                  {"data11.overlong." + kStamp, "D"}, {"datat11.overlong." + kStamp, "T"},
                  {"data11.sch", "D"}, {"datat11.sch", "T"}, {"data11.sch.backup", "D"}, {"datat11.sch.backup", "T"}}},
        // A user's file named like a lone half beside a cut move: of
        // another count, or of its count with a smaller number, or with a
        // number no stamp is written as.
        CutAside{"MoveCutBesideAUsersFileOfAnotherCount",
                 {{"data11.sch.backup." + kStamp, kData3}, {"datat11.sch.backup", kText3},
                  {"data11.sch.backup.20261216", kMine}},
                 {{"data11.sch.backup." + kStamp, kData3}, {"datat11.sch.backup." + kStamp, kText3},
                  {"data11.sch.backup.20261216", kMine}}},
        CutAside{"MoveCutBesideAUsersFileOfItsCount",
                 {{"data11.sch.backup." + kStamp, kData3}, {"datat11.sch.backup", kText3},
                  {"data11.sch.backup.20261216", kData3}, {"data11.sch.backup.00000000000000000000001", kData3}},
                 {{"data11.sch.backup." + kStamp, kData3}, {"datat11.sch.backup." + kStamp, kText3},
                  {"data11.sch.backup.20261216", kData3}, {"data11.sch.backup.00000000000000000000001", kData3}}},
        CutAside{"TextBackupLeftBesideOnlyAUsersFile",
                 {{"datat11.sch.backup", kText3}, {"data11.sch.backup.20261216", kMine}},
                 {{"datat11.sch.backup", kText3}, {"data11.sch.backup.20261216", kMine}}},
        // What a sheet file or backup leads to stays, however it is named
        // and whatever bytes it holds.
        CutAside{"SheetFileLinkedToAnOverlongName",
                 {{"data11.sch", "-> data11.overlong.42"}, {"data11.overlong.42", "D"}, {"datat11.sch", "T"}},
                 {{"data11.sch", "-> data11.overlong.42"}, {"data11.overlong.42", "D"}, {"datat11.sch", "T"}}},
        CutAside{"SheetFileASecondNameOfAnOverlongName",
                 {{"data11.sch", "= data11.overlong.42"}, {"data11.overlong.42", "D"}, {"datat11.sch", "T"}},
                 {{"data11.sch", "D"}, {"data11.overlong.42", "D"}, {"datat11.sch", "T"}}},
        CutAside{"BackupLinkedToAStampedName",
                 {{"data11.sch.backup", "-> data11.sch.backup.7"}, {"data11.sch.backup.7", "D"},
                  {"datat11.sch.backup", "T"}},
                 {{"data11.sch.backup", "-> data11.sch.backup.7"}, {"data11.sch.backup.7", "D"},
                  {"datat11.sch.backup", "T"}}},
        CutAside{"OtherSheetLinkedToAnOverlongName",
                 {{"data12.sch.oldbackup", "-> data11.overlong.42"}, {"data11.overlong.42", "D"}, {"data11.sch", "D"},
                  {"datat11.sch", "T"}},
                 {{"data12.sch.oldbackup", "-> data11.overlong.42"}, {"data11.overlong.42", "D"}, {"data11.sch", "D"},
                  {"datat11.sch", "T"}}},
        CutAside{"SheetFileLinkedToACutCopysName",
                 {{"data11.sch", "-> data11.sch.backup.tmp.copy-Ab12Cd"}, {"data11.sch.backup.tmp.copy-Ab12Cd", "D"},
                  {"datat11.sch", "T"}},
                 {{"data11.sch", "-> data11.sch.backup.tmp.copy-Ab12Cd"}, {"data11.sch.backup.tmp.copy-Ab12Cd", "D"},
                  {"datat11.sch", "T"}}},
        CutAside{"SheetFileLinkedToABackupsTemporary",
                 {{"data11.sch", "-> data11.sch.backup.tmp"}, {"data11.sch.backup.tmp", "D"}, {"datat11.sch", "T"}},
                 {{"data11.sch", "-> data11.sch.backup.tmp"}, {"data11.sch.backup.tmp", "D"}, {"datat11.sch", "T"}}},
        // A lone half that is a link is no copy of the program's.
        CutAside{"LoneHalfThatIsALink",
                 {{"data11.overlong." + kStamp, "-> notes"}, {"notes", "D"}, {"data11.sch", "D"}, {"datat11.sch", "T"}},
                 {{"data11.overlong." + kStamp, "-> notes"}, {"notes", "D"}, {"data11.sch", "D"},
                  {"datat11.sch", "T"}}},
        // Names that only look like a pair set aside.
        CutAside{"NotStamped",
                 {{"data11.sch.backup.old", "D"}, {"datat11.sch.backup", "T"}, {"data11.overlong.1a", "D"},
                  {"data11.sch", "D"}},
                 {{"data11.sch.backup.old", "D"}, {"datat11.sch.backup", "T"}, {"data11.overlong.1a", "D"},
                  {"data11.sch", "D"}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
