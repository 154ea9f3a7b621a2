// What a load, a save, a repair and the start-up find at the program's own
// names beside the sheet files: a temporary of the program's own is used,
// replaced or deleted, and a link may be removed; anything else there (a
// folder, a FIFO, a link put there as the file is made, a file that one of
// the sheet files or backups leads to, by a link or as a second name) is
// left as it is, and the step is not done, with the error text it has.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "store_fixture.h"

namespace {

namespace fs = std::filesystem;
using storetest::EntriesOf;
using storetest::MakeEntries;
using storetest::ReadBytes;
using storetest::WriteBytes;

const std::string kData3 = "3000|3002|100|1|-1|0|\r\n3001|3003|140|1|-1|0|\r\n3002|3004|180|1|-1|0|\r\n";
const std::string kText3 = "a||||\r\nb||||\r\nc||||\r\n";
const std::string kData2 = "2990|2991|100|2|-1|0|\r\n2991|2992|140|2|-1|0|\r\n";
const std::string kText2 = "x||||\r\ny||||\r\n";
const std::string kMine = "my thesis notes, only copy";

class OwnNames : public storetest::StoreTest {};

struct FoundCase {
    const char* name;
    std::map<std::string, std::string> put;  // beside sheet 1's pair (see storetest::MakeEntries)
    bool damaged = false;              // the text file has a stray byte: the load repairs it
    const char* linkedAsMade = nullptr;  // a link to the user's file put at this name as it is made
    const char16_t* error = nullptr;   // what the save, or the repair, shows
    // For a step that goes through: the names that stay as they were.
    std::vector<std::string> unchanged = {};
};

class FoundAtOwnName : public storetest::StoreTest, public ::testing::WithParamInterface<FoundCase> {};

// The user's file lives outside the data folder's own names, in "fuori".
TEST_P(FoundAtOwnName, IsUsedOnlyWhenItIsTheProgramsOwn) {
    const FoundCase& c = GetParam();
    fs::create_directory(Path("fuori"));
    WriteBytes(Path("fuori/mine"), kMine);
    std::map<std::string, std::string> entries = c.put;
    entries.emplace("data11.sch", kData3);
    entries.emplace("datat11.sch", c.damaged ? std::string("a\x01||||\r\nb||||\r\nc||||\r\n") : kText3);
    MakeEntries(dir, entries);
    if (c.linkedAsMade) {
        const std::string at = Path(c.linkedAsMade);
        platform::SetFileFaultHook([at, this](const std::string& op, const std::string& path) {
            if (op == "create" && path == at && !fs::is_symlink(at)) fs::create_symlink(Path("fuori/mine"), at);
            return false;
        });
    }
    const auto before = EntriesOf(dir);
    store::ClearSheet();
    store::LoadSheet(1);
    ASSERT_EQ(store::items->itemCount, 3);
    EXPECT_EQ(store::items->itLine1[0], u"a");
    EXPECT_EQ(backend.messageBoxes.size(), c.damaged ? 1u : 0u);
    // A repair is the load's; anything else the save's.
    const bool saved = !c.damaged && store::SaveSheet();
    platform::SetFileFaultHook(nullptr);

    EXPECT_EQ(ReadBytes(Path("fuori/mine")), kMine) << "nothing written through a link";
    if (c.error) {
        EXPECT_EQ(Shown(), std::vector<std::u16string>{c.error});
        EXPECT_FALSE(saved);
        // Only a link put there as the file was made may be gone.
        auto after = EntriesOf(dir);
        if (c.linkedAsMade) after.erase(c.linkedAsMade);
        EXPECT_EQ(after, before) << "nothing written, renamed or deleted";
        return;
    }
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(saved, !c.damaged);
    const auto after = EntriesOf(dir);
    for (const std::string& name : c.unchanged) {
        ASSERT_TRUE(before.count(name)) << name;
        EXPECT_EQ(after.count(name) ? after.at(name) : "(gone)", before.at(name)) << name;
    }
    for (const auto& [name, what] : c.put) {
        if (std::find(c.unchanged.begin(), c.unchanged.end(), name) == c.unchanged.end()) {
            EXPECT_FALSE(after.count(name)) << name << " is removed";
        }
    }
    EXPECT_EQ(ReadBytes(Path("data11.sch")), kData3);
    EXPECT_EQ(ReadBytes(Path("datat11.sch")), kText3) << "saved, or repaired";
}

INSTANTIATE_TEST_SUITE_P(
    SheetFiles, FoundAtOwnName,
    ::testing::Values(
        // The save's halves: a link is removed, and the save goes on.
        FoundCase{"NewDataALinkToTheUsersFile", {{"data11.sch.new", "-> fuori/mine"}}},
        FoundCase{"NewTextALinkToNothing", {{"datat11.sch.new", "-> fuori/none"}}},
        FoundCase{"NewDataALinkToTheDataFile", {{"data11.sch.new", "-> data11.sch"}}},
        // Anything else stops it before it writes.
        FoundCase{"NewTextAFolderBesideNewDataALinkToTheUsersFile",
                  {{"datat11.sch.new", "/"}, {"data11.sch.new", "-> fuori/mine"}},
                  false, nullptr, store::kErrNotWritten},
        FoundCase{"NewTextAFolderBesideNewDataALinkToTheDataFile",
                  {{"datat11.sch.new", "/"}, {"data11.sch.new", "-> data11.sch"}},
                  false, nullptr, store::kErrNotWritten},
        FoundCase{"NewTextAFifo", {{"datat11.sch.new", "fifo"}}, false, nullptr, store::kErrNotWritten},
        FoundCase{"NewDataASecondNameOfTheDataBackup",
                  {{"data11.sch.backup", kData2}, {"datat11.sch.backup", kText2}, {"data11.sch.new", "= data11.sch.backup"}},
                  false, nullptr, store::kErrNotWritten},
        FoundCase{"AnotherSheetsFilesLinkedToTheNewPair",
                  {{"data11.sch.new", kData2}, {"datat11.sch.new", kText2}, {"data12.sch", "-> data11.sch.new"},
                   {"datat12.sch", "-> datat11.sch.new"}},
                  false, nullptr, store::kErrNotWritten},
        FoundCase{"NewDataLinkedAsItIsMade", {}, false, "data11.sch.new", store::kErrNotWritten},
        FoundCase{"NewTextLinkedAsItIsMade", {}, false, "datat11.sch.new", store::kErrNotWritten},
        // What the save's rotation settles: anything not the program's own
        // leaves the backup pair as it is, and the save goes on.
        FoundCase{"LoneBackupTemporaryAFifo",
                  {{"data11.sch.backup", kData2}, {"datat11.sch.backup", kText2}, {"data11.sch.backup.tmp", "fifo"}},
                  false, nullptr, nullptr, {"data11.sch.backup", "datat11.sch.backup", "data11.sch.backup.tmp"}},
        FoundCase{"PrevASecondNameOfAnotherSheetsFile",
                  {{"data11.sch.backup", kData2}, {"datat11.sch.backup", kText2}, {"datat13.sch", kText2},
                   {"data11.sch.backup.prev", "= datat13.sch"}},
                  false, nullptr, nullptr,
                  {"data11.sch.backup", "datat11.sch.backup", "datat13.sch", "data11.sch.backup.prev"}},
        FoundCase{"LoneBackupTemporaryALink",
                  {{"data11.sch.backup.tmp", "-> fuori/mine"}}},
        // The repair's own temporary.
        FoundCase{"RepairTemporaryALinkToTheUsersFile", {{"datat11.sch.repair", "-> fuori/mine"}}, true},
        FoundCase{"RepairTemporaryAFolder", {{"datat11.sch.repair", "/"}}, true, nullptr, store::kErrNotRepaired},
        FoundCase{"BackupLinkedToTheRepairTemporary",
                  {{"datat11.sch.repair", kText2}, {"datat11.sch.backup", "-> datat11.sch.repair"},
                   {"data11.sch.backup", kData2}},
                  true, nullptr, store::kErrNotRepaired},
        FoundCase{"RepairTemporaryLinkedAsItIsMade", {}, true, "datat11.sch.repair", store::kErrNotRepaired}),
    [](const auto& info) { return std::string(info.param.name); });

// A save that cannot begin changes nothing: a lost sheet's backups are not
// moved aside for it either.
TEST_F(OwnNames, ASaveThatCannotBeginLeavesALostSheetsBackupsInPlace) {
    MakeEntries(dir, {{"data11.sch.backup", kData2}, {"datat11.sch.backup", kText2}, {"datat11.sch.new", "/"}});
    const auto before = EntriesOf(dir);
    store::ClearSheet();
    store::LoadSheet(1);
    ASSERT_EQ(store::items->itemCount, 0);
    EXPECT_FALSE(store::SaveSheet());
    EXPECT_EQ(Shown(), std::vector<std::u16string>{store::kErrNotWritten});
    EXPECT_EQ(EntriesOf(dir), before);
}

// What the start-up finds where a backup pair's replacement, an earlier
// build's ".prev" or a copy of the program's would be. A link may be
// removed; anything else that is not the program's own is left, and so is
// the pair it would settle.
struct AtStartUp {
    const char* name;
    std::map<std::string, std::string> before, after;  // see storetest::MakeEntries
};

class FoundAtStartUp : public storetest::StoreTest, public ::testing::WithParamInterface<AtStartUp> {};

TEST_P(FoundAtStartUp, IsSettledOnlyWhenItIsTheProgramsOwn) {
    const AtStartUp& c = GetParam();
    MakeEntries(dir, c.before);
    store::SettleDataFolder();
    EXPECT_EQ(EntriesOf(dir), c.after);
}

// A folder that the start-up leaves exactly as it is.
AtStartUp Stays(const char* name, const std::map<std::string, std::string>& entries) {
    return {name, entries, entries};
}

// A whole backup pair, the older one, and the sheet's own pair.
std::map<std::string, std::string> WithPairs(std::map<std::string, std::string> more) {
    more.insert({{"data11.sch", kData3}, {"datat11.sch", kText3}, {"data11.sch.oldbackup", kData2},
                 {"datat11.sch.oldbackup", kText2}});
    return more;
}

INSTANTIATE_TEST_SUITE_P(
    SheetFiles, FoundAtStartUp,
    ::testing::Values(
        Stays("TextTemporaryALinkToNothing", WithPairs({{"datat11.sch.oldbackup.tmp", "-> none"}})),
        AtStartUp{"TextTemporaryASecondNameOfTheTextFile",
                  WithPairs({{"datat11.sch.oldbackup.tmp", "= datat11.sch"}}),
                  WithPairs({{"datat11.sch.oldbackup.tmp", kText3}})},
        // The data half is the program's, the text half not: neither goes in.
        Stays("DataTemporaryBesideATextTemporaryThatIsALink",
              WithPairs({{"data11.sch.oldbackup.tmp", kData3}, {"datat11.sch.oldbackup.tmp", "-> none"}})),
        Stays("TextTemporaryLedToByAnotherSheetsBackup",
              WithPairs({{"data11.sch.oldbackup.tmp", kData3}, {"datat11.sch.oldbackup.tmp", kText3},
                         {"datat12.sch.backup", "-> datat11.sch.oldbackup.tmp"}})),
        Stays("LoneDataTemporaryAFifo", WithPairs({{"data11.sch.oldbackup.tmp", "fifo"}})),
        AtStartUp{"LoneDataTemporaryALink", WithPairs({{"data11.sch.oldbackup.tmp", "-> notes"}, {"notes", "N"}}),
                  WithPairs({{"notes", "N"}})},
        Stays("PrevAFifo", WithPairs({{"data11.sch.oldbackup.prev", "fifo"}})),
        AtStartUp{"PrevALink", WithPairs({{"data11.sch.oldbackup.prev", "-> notes"}, {"notes", "N"}}),
                  WithPairs({{"notes", "N"}})},
        // Sheet 1's data file is the ".prev": it stays, and loads.
        Stays("PrevThatTheDataFileLeadsTo",
              {{"data11.sch", "-> data11.sch.oldbackup.prev"}, {"data11.sch.oldbackup.prev", kData3},
               {"datat11.sch", kText3}, {"data11.sch.oldbackup", kData2}, {"datat11.sch.oldbackup", kText2}}),
        // Nor is what is not the program's own put in a missing backup's place.
        Stays("PrevALinkWhereTheDataBackupIsMissing",
              {{"data11.sch.oldbackup.prev", "-> notes"}, {"notes", kData2}, {"datat11.sch.oldbackup", kText2}}),
        // A copy of the program's is a regular file: not a FIFO, nor a link.
        Stays("CutCopyAFifo", WithPairs({{"data11.sch.backup.tmp.copy-Ab12Cd", "fifo"}})),
        Stays("CutCopyALink", WithPairs({{"datat11.damaged.1765862230123.copy-q1W2e3", "-> notes"}, {"notes", "N"}}))),
    [](const auto& info) { return std::string(info.param.name); });

// Each of the 18 names of the sheet files and their backups, as a link to
// a cut copy's name: the file it leads to is never deleted.
TEST_F(OwnNames, NoFileThatASheetFileOrBackupLeadsToIsDeleted) {
    const char* const kNames[] = {
        "data11.sch",  "data11.sch.backup",  "data11.sch.oldbackup",  "datat11.sch", "datat11.sch.backup",
        "datat11.sch.oldbackup", "data12.sch",  "data12.sch.backup",  "data12.sch.oldbackup", "datat12.sch",
        "datat12.sch.backup", "datat12.sch.oldbackup", "data13.sch", "data13.sch.backup", "data13.sch.oldbackup",
        "datat13.sch", "datat13.sch.backup", "datat13.sch.oldbackup",
    };
    const std::string copy = "data11.sch.backup.tmp.copy-Ab12Cd";
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
        MakeEntries(dir, {{copy, kData3}, {name, "-> " + copy}});
        store::SettleDataFolder();
        EXPECT_EQ(EntriesOf(dir), (std::map<std::string, std::string>{{copy, kData3}, {name, "-> " + copy}}));
    }
    // And without any of them, the copy goes.
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    MakeEntries(dir, {{copy, kData3}, {"notes", "-> " + copy}});
    store::SettleDataFolder();
    EXPECT_EQ(EntriesOf(dir), (std::map<std::string, std::string>{{"notes", "-> " + copy}}));
}

}  // namespace
