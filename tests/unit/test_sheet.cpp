// The sheet files: their format both ways, the loader's splitting and
// numbers, the repair of a damaged text file, the count check, the backup
// rotation, files of more than 999 lines, unreadable files and folders, and
// a save that fails at any one of its steps.
#include <algorithm>
#include <chrono>
#include <climits>
#include <map>
#include <memory>
#include <tuple>

#include "fifo_guard.h"
#include "file_modes.h"
#include "store/numbers.h"
#include "store_fixture.h"

namespace {

using platform::headless::ProgramEnded;
using storetest::Exists;
using storetest::ListDir;
using storetest::ReadBytes;
using storetest::WriteBytes;
using store::items;
using store::sheet;

struct Item {
    int32_t start = 0, end = 0, y = 0;
    int kind = 0;
    int32_t link = 0;
    int person = 0;
    std::u16string contact, l1, l2, l3, l4, l5;
    bool operator==(const Item&) const = default;
};

void Put(int i, const Item& it) {
    items->itStart[i] = it.start;
    items->itEnd[i] = it.end;
    items->itY[i] = it.y;
    items->itKind[i] = static_cast<uint8_t>(it.kind);
    items->itLink[i] = it.link;
    items->itPerson[i] = static_cast<uint8_t>(it.person);
    items->itContact[i] = it.contact;
    items->itLine1[i] = it.l1;
    items->itLine2[i] = it.l2;
    items->itLine3[i] = it.l3;
    items->itLine4[i] = it.l4;
    items->itLine5[i] = it.l5;
}

Item Get(int i) {
    return Item{items->itStart[i],   items->itEnd[i],    items->itY[i],      items->itKind[i],
                items->itLink[i],    items->itPerson[i], items->itContact[i], items->itLine1[i],
                items->itLine2[i],   items->itLine3[i],  items->itLine4[i],  items->itLine5[i]};
}

void PutAll(const std::vector<Item>& v) {
    for (size_t i = 0; i < v.size(); ++i) Put(static_cast<int>(i), v[i]);
    items->itemCount = static_cast<int32_t>(v.size());
}

std::vector<Item> GetAll() {
    std::vector<Item> v;
    for (int i = 0; i < items->itemCount; ++i) v.push_back(Get(i));
    return v;
}

std::string Lines(int n, const std::string& line) {
    std::string s;
    for (int i = 0; i < n; ++i) s += line + "\r\n";
    return s;
}

int64_t WallClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

class SheetTest : public storetest::StoreTest {
protected:
    std::string data() const { return Path("data11.sch"); }
    std::string text() const { return Path("datat11.sch"); }

    std::vector<std::string> NamesStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& name : ListDir(dir))
            if (name.rfind(prefix, 0) == 0) out.push_back(name);
        return out;
    }
};

TEST_F(SheetTest, SaveWritesTheFormatAndLoadsItBack) {
    const std::vector<Item> v = {
        {1, 5, 120, 1, -1, 0, u"", u"Riunione", u"sala 2", u"", u"", u""},
        {790, 791, -40, 3, -1, 55, u"ab|cd", u"uno", u"due", u"tre", u"quattro", u"cinque"},
        {-3, 2147483647, 0, 9, 0, 255, u"\u00e9-mail", u"\u0141ista", u"", u"", u"", u"\u00ff"},
    };
    PutAll(v);
    ASSERT_TRUE(store::SaveSheet());
    EXPECT_EQ(ReadBytes(data()),
              "1|5|120|1|-1|0|\r\n"
              "790|791|-40|3|-1|55|ab|cd\r\n"
              "-3|2147483647|0|9|0|255|\xe9-mail\r\n");
    EXPECT_EQ(ReadBytes(text()),
              "Riunione|sala 2|||\r\n"
              "uno|due|tre|quattro|cinque\r\n"
              "Aista||||\xff\r\n");
    EXPECT_EQ(backend.delays, std::vector<int>{300});
    EXPECT_TRUE(Shown().empty());

    Reload();
    std::vector<Item> back = v;
    back[2].l1 = u"Aista";  // 321 is kept as its low 8 bits, 65
    EXPECT_EQ(GetAll(), back);
    EXPECT_EQ(sheet.textCount, 3);
    EXPECT_TRUE(backend.messageBoxes.empty());
}

TEST_F(SheetTest, EmptySheetIsTwoEmptyFiles) {
    ASSERT_TRUE(store::SaveSheet());
    EXPECT_EQ(ListDir(dir), (std::set<std::string>{"data11.sch", "datat11.sch"}));
    EXPECT_EQ(ReadBytes(data()), "");
    EXPECT_EQ(ReadBytes(text()), "");
    sheet.noItems = sheet.fewItems = 0;
    Reload();
    EXPECT_EQ(items->itemCount, 0);
    EXPECT_EQ(sheet.textCount, 0);
    EXPECT_EQ(sheet.noItems, 1);
    EXPECT_EQ(sheet.fewItems, 1);
}

TEST_F(SheetTest, MissingSheetLoadsEmpty) {
    sheet.noItems = sheet.fewItems = 0;
    Reload(3);
    EXPECT_EQ(items->itemCount, 0);
    EXPECT_EQ(sheet.noItems, 1);
    EXPECT_EQ(sheet.fewItems, 1);
    EXPECT_TRUE(Shown().empty());
    sheet.sheetNo = 3;
    ASSERT_TRUE(store::SaveSheet());
    EXPECT_TRUE(Exists(Path("data13.sch")));
    EXPECT_TRUE(Exists(Path("datat13.sch")));
}

TEST_F(SheetTest, FlagsFollowTheNumberOfItems) {
    const std::tuple<int, int, int> kCases[] = {{0, 1, 1}, {1, 0, 1}, {2, 0, 1}, {3, 0, 0}, {5, 0, 0}};
    for (auto [count, noItems, fewItems] : kCases) {
        WriteBytes(data(), Lines(count, "1|1|0|1|-1|0|"));
        WriteBytes(text(), Lines(count, "a||||"));
        Reload();
        EXPECT_EQ(items->itemCount, count);
        EXPECT_EQ(sheet.noItems, noItems) << count;
        EXPECT_EQ(sheet.fewItems, fewItems) << count;
    }
}

TEST_F(SheetTest, DataLinesAreSplitFromTheLeft) {
    struct Case {
        std::string line;
        int32_t start, end, y;
        int kind;
        int32_t link;
        int person;
        std::u16string contact;
    };
    const Case kCases[] = {
        {"1|2|3|4|5|6|contatto", 1, 2, 3, 4, 5, 6, u"contatto"},
        {"1|2|3|4|-1|55|ab|cd", 1, 2, 3, 4, -1, 55, u"ab|cd"},
        {"1|2|3", 1, 2, 0, 0, 0, 0, u"3"},  // fewer separators: the rest is the contact
        {"5", 0, 0, 0, 0, 0, 0, u"5"},
        {"", 0, 0, 0, 0, 0, 0, u""},
        {"||||||", 0, 0, 0, 0, 0, 0, u""},
        {" 12|  -3|+7|$1F|%101|$ff|x", 12, -3, 7, 31, 5, 255, u"x"},
        {"\t8|-$10|%-1|$Ab|-%11|%2|", 8, -16, 0, 171, -3, 0, u""},
        {"1|2|3|300|0|-1|c", 1, 2, 3, 44, 0, 255, u"c"},  // kind and person keep their low 8 bits
        {"1|2|3|262|0|306|c", 1, 2, 3, 6, 0, 50, u"c"},
        {"12abc|x9|-|$|%|4|", 12, 0, 0, 0, 0, 4, u""},
        {"2147483647|-2147483648|4294967297|0|0|0|", INT_MAX, INT_MIN, 1, 0, 0, 0, u""},
        {"7|7|0|1|0|0|\xe9\x05\x7f", 7, 7, 0, 1, 0, 0, u"\u00e9\u0005\u007f"},
    };
    std::string dataBytes;
    for (const Case& c : kCases) dataBytes += c.line + "\r\n";
    WriteBytes(data(), dataBytes);
    WriteBytes(text(), Lines(static_cast<int>(std::size(kCases)), ""));
    Reload();
    ASSERT_EQ(items->itemCount, static_cast<int>(std::size(kCases)));
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const Case& c = kCases[i];
        SCOPED_TRACE(c.line);
        EXPECT_EQ(items->itStart[i], c.start);
        EXPECT_EQ(items->itEnd[i], c.end);
        EXPECT_EQ(items->itY[i], c.y);
        EXPECT_EQ(items->itKind[i], c.kind);
        EXPECT_EQ(items->itLink[i], c.link);
        EXPECT_EQ(items->itPerson[i], c.person);
        EXPECT_EQ(items->itContact[i], c.contact);
    }
    // The data file is not scanned for damage.
    EXPECT_TRUE(backend.messageBoxes.empty());
}

TEST_F(SheetTest, TextLinesAreSplitFromTheLeft) {
    using L = std::vector<std::u16string>;
    const std::pair<std::string, L> kCases[] = {
        {"uno|due|tre|quattro|cinque", {u"uno", u"due", u"tre", u"quattro", u"cinque"}},
        {"uno|due", {u"uno", u"", u"", u"", u"due"}},
        {"solo", {u"", u"", u"", u"", u"solo"}},
        {"a|b|c|d|e|f", {u"a", u"b", u"c", u"d", u"e|f"}},
        {"", {u"", u"", u"", u"", u""}},
        {"\xe0|\x80", {u"\u00e0", u"", u"", u"", u"\u0080"}},
    };
    std::string textBytes;
    for (const auto& c : kCases) textBytes += c.first + "\r\n";
    WriteBytes(text(), textBytes);
    WriteBytes(data(), Lines(static_cast<int>(std::size(kCases)), "1|1|0|1|-1|0|"));
    Reload();
    ASSERT_EQ(sheet.textCount, static_cast<int>(std::size(kCases)));
    for (size_t i = 0; i < std::size(kCases); ++i) {
        L got = {items->itLine1[i], items->itLine2[i], items->itLine3[i], items->itLine4[i], items->itLine5[i]};
        EXPECT_EQ(got, kCases[i].second) << kCases[i].first;
    }
}

TEST_F(SheetTest, DamagedTextFileIsSetAsideAndRepaired) {
    const std::string damaged = std::string("a\x01" "b|c\r\n", 7) + std::string("d\0e\x09|f\r\n", 9) +
                                std::string("\x02\x03\x04\x05\x06\x07\x08g\r\n", 10);
    WriteBytes(data(), Lines(3, "1|1|0|1|-1|0|x\x05y"));
    const std::string dataBefore = ReadBytes(data());
    WriteBytes(text(), damaged);
    const int64_t wallBefore = WallClockMs();
    Reload();
    const int64_t wallAfter = WallClockMs();

    ASSERT_EQ(backend.messageBoxes.size(), 1u);
    EXPECT_EQ(backend.messageBoxes[0].first, platform::WindowTitle());
    EXPECT_EQ(backend.messageBoxes[0].second, u"ILLEGAL VALUE IN DATABASE, PRESS ''OK'' TO FIX THE ISSUE.");
    // Set aside under the wall-clock milliseconds of the repair.
    const std::vector<std::string> setAside = NamesStartingWith("datat11.damaged.");
    ASSERT_EQ(setAside.size(), 1u);
    const std::string stamp = setAside[0].substr(std::string("datat11.damaged.").size());
    ASSERT_FALSE(stamp.empty());
    ASSERT_TRUE(std::all_of(stamp.begin(), stamp.end(), [](char c) { return c >= '0' && c <= '9'; })) << stamp;
    EXPECT_GE(std::stoll(stamp), wallBefore);
    EXPECT_LE(std::stoll(stamp), wallAfter);
    EXPECT_EQ(ReadBytes(Path(setAside[0])), damaged);
    EXPECT_EQ(ReadBytes(text()), "ab|c\r\nde|f\r\ng\r\n");
    EXPECT_EQ(ReadBytes(data()), dataBefore);
    EXPECT_EQ(ListDir(dir), (std::set<std::string>{"data11.sch", "datat11.sch", setAside[0]}));
    ASSERT_EQ(sheet.textCount, 3);
    EXPECT_EQ(items->itLine1[0], u"ab");
    EXPECT_EQ(items->itLine5[0], u"c");
    EXPECT_EQ(items->itLine1[1], u"de");
    EXPECT_EQ(items->itLine5[2], u"g");
    EXPECT_EQ(items->itContact[0], u"x\u0005y");
    EXPECT_TRUE(Shown().empty());

    // Repaired once: the next load finds nothing to repair.
    Reload();
    EXPECT_EQ(backend.messageBoxes.size(), 1u);
}

TEST_F(SheetTest, ControlCharacterSavedInATextLineIsRemovedAtTheNextLoad) {
    PutAll({{1, 1, 0, 1, -1, 50, u"", std::u16string(u"a") + char16_t(0) + u"b", u"", u"", u"", u"\u0109z"}});
    ASSERT_TRUE(store::SaveSheet());
    EXPECT_EQ(ReadBytes(text()), std::string("a\0b||||\tz\r\n", 11));
    Reload();
    EXPECT_EQ(backend.messageBoxes.size(), 1u);
    EXPECT_EQ(ReadBytes(text()), "ab||||z\r\n");
    EXPECT_EQ(items->itLine1[0], u"ab");
    EXPECT_EQ(items->itLine5[0], u"z");
}

TEST_F(SheetTest, RepairThatCannotBeWrittenStillLoadsTheCleanLines) {
    const std::string damaged = std::string("a\x01|b\r\n", 6);
    for (const char* op : {"create", "write", "sync", "copy", "rename"}) {
        SCOPED_TRACE(op);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directory(dir);
        frames.clear();
        WriteBytes(data(), "1|1|0|1|-1|0|\r\n");
        WriteBytes(text(), damaged);
        platform::SetFileFaultHook([op](const std::string& o, const std::string&) { return o == op; });
        Reload();
        platform::SetFileFaultHook(nullptr);
        EXPECT_EQ(Shown(), std::vector<std::u16string>{store::kErrNotRepaired});
        EXPECT_EQ(ReadBytes(text()), damaged);  // the damaged file is never lost
        EXPECT_EQ(items->itemCount, 1);
        EXPECT_EQ(items->itLine1[0], u"a");
        EXPECT_EQ(items->itLine5[0], u"b");
        for (const std::string& name : ListDir(dir))
            EXPECT_TRUE(name == "data11.sch" || name == "datat11.sch" || name.rfind("datat11.damaged.", 0) == 0)
                << name;
    }
}

TEST_F(SheetTest, DifferentLineCountsEndTheProgram) {
    // The counts are those of the whole files: lines beyond the 999th count.
    const std::pair<std::string, std::string> kCases[] = {
        {Lines(5, "1|1|0|1|-1|0|"), Lines(4, "a||||")},
        {Lines(2, "1|1|0|1|-1|0|"), Lines(3, "a||||")},
        {Lines(1, "1|1|0|1|-1|0|"), ""},
        {Lines(1000, "1|1|0|1|-1|0|"), Lines(999, "a||||")},
        {Lines(999, "1|1|0|1|-1|0|"), Lines(1003, "a||||")},
        {Lines(1200, "1|1|0|1|-1|0|"), Lines(1000, "a||||")},
        // A mismatched pair is not repaired either: nothing is written.
        {Lines(2, "1|1|0|1|-1|0|"), std::string("a\x01||||\r\n", 8)},
    };
    for (const auto& [d, t] : kCases) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directory(dir);
        frames.clear();
        WriteBytes(data(), d);
        WriteBytes(text(), t);
        store::ClearSheet();
        try {
            store::LoadSheet(1);
            ADD_FAILURE() << "the program went on";
        } catch (const ProgramEnded& e) {
            EXPECT_NE(e.status, 0);
        }
        EXPECT_EQ(Shown(), std::vector<std::u16string>{u"ERROR 077"});
        EXPECT_EQ(backend.delays.back(), 2000);
        EXPECT_EQ(ReadBytes(data()), d);
        EXPECT_EQ(ReadBytes(text()), t);
        EXPECT_EQ(ListDir(dir), (std::set<std::string>{"data11.sch", "datat11.sch"}));
    }
    // A missing file yields no lines.
    std::filesystem::remove(data());
    WriteBytes(text(), Lines(2, "a||||"));
    store::ClearSheet();
    EXPECT_THROW(store::LoadSheet(1), ProgramEnded);
}

TEST_F(SheetTest, PreviousSaveAlwaysKeptOlderSaveOneTimeInSix) {
    constexpr int kSaves = 600;
    const int64_t seed = 20261215;
    platform::SeedRnd(seed);
    std::vector<bool> expectedOlder;
    for (int i = 0; i < kSaves; ++i) expectedOlder.push_back(platform::Rand(1, 6) == 1);

    platform::SeedRnd(seed);
    int refreshed = 0;
    std::string prevData, prevText, olderData, olderText;
    for (int i = 0; i < kSaves; ++i) {
        PutAll({{i, i + 1, i * 2, 1, -1, 0, u"", u"giro", u"", u"", u"", u""}, {i, i, 0, 2, 0, 0, u"", u"x", u"", u"", u"", u""}});
        items->itemCount = 1 + i % 2;
        ASSERT_TRUE(store::SaveSheet());
        const std::string d = ReadBytes(data()), t = ReadBytes(text());
        if (i > 0) {
            ASSERT_EQ(ReadBytes(data() + ".backup"), prevData) << i;
            ASSERT_EQ(ReadBytes(text() + ".backup"), prevText) << i;
            if (expectedOlder[i]) {
                ++refreshed;
                olderData = prevData;
                olderText = prevText;
            }
            if (!olderData.empty()) {
                ASSERT_EQ(ReadBytes(data() + ".oldbackup"), olderData) << i;
                ASSERT_EQ(ReadBytes(text() + ".oldbackup"), olderText) << i;
            }
        }
        prevData = d;
        prevText = t;
    }
    EXPECT_GT(refreshed, 60);
    EXPECT_LT(refreshed, 140);
    EXPECT_EQ(ListDir(dir), (std::set<std::string>{"data11.sch", "datat11.sch", "data11.sch.backup",
                                                   "datat11.sch.backup", "data11.sch.oldbackup",
                                                   "datat11.sch.oldbackup"}));
    EXPECT_EQ(static_cast<int>(std::count(backend.delays.begin(), backend.delays.end(), 300)), kSaves);
}

// Seeds whose first draw refreshes the older save, and one whose does not.
std::pair<int64_t, int64_t> SeedsOfBothDraws() {
    int64_t older = -1, plain = -1;
    for (int64_t s = 1; older < 0 || plain < 0; ++s) {
        platform::SeedRnd(s);
        (platform::Rand(1, 6) == 1 ? older : plain) = s;
    }
    return {older, plain};
}

// A backup pair is replaced whole or not at all: a save failing at any one
// operation on the backups (a copy, its sync, a rename) leaves each backup
// pair, once the next start has settled it, as it was or as the pair before
// this save, never one file of each, and still puts the new pair in place.
TEST_F(SheetTest, BackupPairIsReplacedWholeOrNotAtAll) {
    const auto [seedOlder, seedPlain] = SeedsOfBothDraws();
    using Pair = std::pair<std::string, std::string>;
    const auto backupPair = [&](const std::string& suffix) {
        return Pair{ReadBytes(data() + suffix), ReadBytes(text() + suffix)};
    };
    std::set<std::string> opsFailed;
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directory(dir);
        // Three saves, so that the pair and each backup pair all differ.
        for (int i = 1; i <= 3; ++i) {
            PutAll({{i, i, 0, 1, -1, 0, u"", u"giro " + store::IntToText(i), u"", u"", u"", u""}});
            platform::SeedRnd(i < 3 ? seedOlder : seedPlain);
            ASSERT_TRUE(store::SaveSheet());
        }
        const Pair pairBefore{ReadBytes(data()), ReadBytes(text())};
        const Pair backupBefore = backupPair(".backup"), olderBefore = backupPair(".oldbackup");
        ASSERT_NE(pairBefore, backupBefore);
        ASSERT_NE(backupBefore, olderBefore);
        const std::set<std::string> namesBefore = ListDir(dir);

        PutAll({{4, 4, 0, 1, -1, 0, u"", u"giro 4", u"", u"", u"", u""}});
        frames.clear();
        platform::SeedRnd(seedOlder);
        int calls = 0;
        std::string failedOp, failedPath;
        platform::SetFileFaultHook([&](const std::string& op, const std::string& path) {
            if (path.find("backup") == std::string::npos || ++calls != k) return false;
            failedOp = op;
            failedPath = path;
            return true;
        });
        EXPECT_TRUE(store::SaveSheet());
        platform::SetFileFaultHook(nullptr);
        if (failedOp.empty()) {
            ASSERT_GT(k, 8);
            break;  // every operation on the backups has failed once
        }
        SCOPED_TRACE(failedOp + " " + failedPath);
        opsFailed.insert(failedOp);
        EXPECT_TRUE(Shown().empty());
        Restart();
        EXPECT_EQ(items->itLine1[0], u"giro 4");
        // The pair whose copy or data backup's rename failed is as it was;
        // the other one holds the pair before this save, and so does one
        // whose text backup's rename failed: its data backup was replaced
        // already, and the next start put the text file's copy in place.
        const bool finished = failedOp == "rename" && failedPath.find("datat11.") != std::string::npos;
        const bool backupFailed = !finished && failedPath.find(".backup") != std::string::npos;
        const bool olderFailed = !finished && failedPath.find(".oldbackup") != std::string::npos;
        EXPECT_EQ(backupPair(".backup"), backupFailed ? backupBefore : pairBefore);
        EXPECT_EQ(backupPair(".oldbackup"), olderFailed ? olderBefore : pairBefore);
        EXPECT_EQ(ListDir(dir), namesBefore) << "no temporary left";
    }
    EXPECT_EQ(opsFailed, (std::set<std::string>{"copy", "sync", "rename"}));
}

// Backup renames that fail, with what would tidy or finish after them. No
// failure deletes a backup, the old data backup above all (an earlier build
// moved it aside, and its cleanup deleted it when putting it back failed):
// the backup pair is always its old one, the new one, or, while its
// replacement waits to be finished, the new data backup beside the old text
// one with the new text one's copy whole beside it; and a start and a save
// without failures leave the pair whole and nothing else behind.
struct BackupFaults {
    const char* name;
    std::set<std::string> failing;  // "op name", the name without its folder
    bool failingAtLoad;             // the faults stay for the next start
    const char* afterSave;          // "old", "new" or "waiting", as below
    const char* afterLoad;          // after the next start
};

class BackupFaultsTest : public SheetTest, public ::testing::WithParamInterface<BackupFaults> {};

TEST_P(BackupFaultsTest, NeverDeleteABackup) {
    const BackupFaults& c = GetParam();
    // No save here refreshes the older pair.
    const int64_t seedPlain = SeedsOfBothDraws().second;
    using Pair = std::pair<std::string, std::string>;
    for (int i = 1; i <= 2; ++i) {
        PutAll({{i, i, 0, 1, -1, 0, u"", u"giro " + store::IntToText(i), u"", u"", u"", u""}});
        platform::SeedRnd(seedPlain);
        ASSERT_TRUE(store::SaveSheet());
    }
    const Pair pairBefore{ReadBytes(data()), ReadBytes(text())};
    const Pair backupBefore{ReadBytes(data() + ".backup"), ReadBytes(text() + ".backup")};
    ASSERT_NE(pairBefore, backupBefore);
    const auto backupState = [&] {
        const Pair now{ReadBytes(data() + ".backup"), ReadBytes(text() + ".backup")};
        if (now == backupBefore) return "old";
        if (now == pairBefore) return "new";
        if (now == Pair{pairBefore.first, backupBefore.second} && ReadBytes(text() + ".backup.tmp") == pairBefore.second)
            return "waiting";
        return "lost";
    };

    PutAll({{3, 3, 0, 1, -1, 0, u"", u"giro 3", u"", u"", u"", u""}});
    platform::SeedRnd(seedPlain);
    std::set<std::string> met;
    platform::SetFileFaultHook([&](const std::string& op, const std::string& path) {
        const std::string what = op + " " + path.substr(dir.size() + 1);
        if (!c.failing.count(what)) return false;
        met.insert(what);
        return true;
    });
    EXPECT_TRUE(store::SaveSheet()) << "a backup never stops the save";
    EXPECT_FALSE(met.empty());
    if (!c.failingAtLoad) platform::SetFileFaultHook(nullptr);
    EXPECT_STREQ(backupState(), c.afterSave);
    Restart();
    platform::SetFileFaultHook(nullptr);
    EXPECT_EQ(items->itLine1[0], u"giro 3");
    EXPECT_STREQ(backupState(), c.afterLoad);

    const char* const whole = std::string(c.afterLoad) == "old" ? "old" : "new";
    Restart();
    EXPECT_STREQ(backupState(), whole);
    platform::SeedRnd(seedPlain);
    ASSERT_TRUE(store::SaveSheet());
    EXPECT_EQ(ListDir(dir), (std::set<std::string>{"data11.sch", "datat11.sch", "data11.sch.backup",
                                                   "datat11.sch.backup"}))
        << "nothing left behind";
}

INSTANTIATE_TEST_SUITE_P(
    SheetFiles, BackupFaultsTest,
    ::testing::Values(
        // The text backup's rename is not tried once the data backup's failed.
        BackupFaults{"BothRenames", {"rename data11.sch.backup", "rename datat11.sch.backup"}, false, "old", "old"},
        // Both copies stay whole: the load finishes the pair.
        BackupFaults{"DataRenameAndDroppingTheTextCopy",
                     {"rename data11.sch.backup", "delete datat11.sch.backup.tmp"}, false, "old", "new"},
        // The data copy stays alone: the load drops it.
        BackupFaults{"DataRenameAndDroppingTheDataCopy",
                     {"rename data11.sch.backup", "delete data11.sch.backup.tmp"}, false, "old", "old"},
        BackupFaults{"TextRename", {"rename datat11.sch.backup"}, false, "waiting", "new"},
        BackupFaults{"TextRenameAlsoAtTheNextLoad", {"rename datat11.sch.backup"}, true, "waiting", "waiting"}),
    [](const auto& info) { return std::string(info.param.name); });

// The backup pairs of a sheet whose files are gone (deleted or moved by
// hand), perhaps all that is left of its items.
class LostSheetTest : public SheetTest {
protected:
    const std::map<std::string, std::string> backups = {
        {"data11.sch.backup", "1|2|0|1|-1|0|\r\n"},    {"datat11.sch.backup", "ultimo||||\r\n"},
        {"data11.sch.oldbackup", "5|6|0|1|-1|0|\r\n"}, {"datat11.sch.oldbackup", "vecchio||||\r\n"},
    };
    void PutBackups() {
        for (const auto& [name, bytes] : backups) WriteBytes(Path(name), bytes);
    }
    // The names other than the sheet's own, with what they hold.
    std::map<std::string, std::string> OtherFiles() const {
        std::map<std::string, std::string> files;
        for (const std::string& name : ListDir(dir))
            if (name != "data11.sch" && name != "datat11.sch") files[name] = ReadBytes(Path(name));
        return files;
    }
    // Each backup pair under its own names and one stamp for both files, as
    // the first save moved it: nothing else beside the sheet's files but, from
    // a second save on, the backups that took the sheet's new files.
    void ExpectMovedAside() const {
        std::map<std::string, std::string> stamps;
        for (const auto& [name, bytes] : OtherFiles()) {
            if (backups.count(name)) {
                EXPECT_EQ(bytes, ReadBytes(Path(name.substr(0, name.find(".sch") + 4)))) << name;
                continue;
            }
            const size_t dot = name.rfind('.');
            const std::string of = name.substr(0, dot), stamp = name.substr(dot + 1);
            ASSERT_TRUE(backups.count(of)) << name;
            EXPECT_FALSE(stamp.empty() || stamp.find_first_not_of("0123456789") != std::string::npos) << name;
            EXPECT_EQ(bytes, backups.at(of)) << name;
            stamps[of] = stamp;
        }
        ASSERT_EQ(stamps.size(), backups.size());
        EXPECT_EQ(stamps["data11.sch.backup"], stamps["datat11.sch.backup"]);
        EXPECT_EQ(stamps["data11.sch.oldbackup"], stamps["datat11.sch.oldbackup"]);
    }
};

// The load changes nothing; the first save moves each pair aside whole
// under a stamp of its own, which needs no room (no copy can be made here),
// before it makes the sheet's files; later saves rotate as ever. So when
// one file of the sheet is still there.
TEST_F(LostSheetTest, BackupsAreMovedAsideByTheFirstSaveWithoutRoomForACopy) {
    const auto [seedOlder, seedPlain] = SeedsOfBothDraws();
    for (const char* left : {"", "data11.sch", "datat11.sch"}) {
        for (const int64_t seed : {seedOlder, seedPlain}) {
            SCOPED_TRACE(testing::Message() << "left " << left << " seed " << seed);
            std::filesystem::remove_all(dir);
            std::filesystem::create_directory(dir);
            PutBackups();
            if (*left) WriteBytes(Path(left), "");
            platform::SetFileFaultHook([](const std::string& op, const std::string&) { return op == "copy"; });
            Restart();
            EXPECT_EQ(items->itemCount, 0);
            EXPECT_EQ(OtherFiles(), backups) << "a load moves nothing";
            platform::SeedRnd(seed);
            EXPECT_TRUE(store::SaveSheet());
            EXPECT_EQ(ReadBytes(data()), "");
            EXPECT_EQ(ReadBytes(text()), "");
            ExpectMovedAside();
            platform::SetFileFaultHook(nullptr);
            // Three more runs of loads and saves: no second setting aside.
            for (int run = 0; run < 3; ++run) {
                Restart();
                platform::SeedRnd(seed);
                EXPECT_TRUE(store::SaveSheet());
            }
            EXPECT_EQ(ReadBytes(data() + ".backup"), "") << "the empty pair rotated in";
            ExpectMovedAside();
        }
    }
}

// The first save of a lost sheet stopped at any one of its file
// operations, as by a crash: the next start and save leave each backup pair
// whole under one stamp, once, and the sheet saved.
TEST_F(LostSheetTest, StoppedAtAnyStepTheFirstSaveIsFinishedByTheNextStart) {
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directory(dir);
        PutBackups();
        Restart();
        PutAll({{1, 1, 0, 1, -1, 0, u"", u"nuovo", u"", u"", u"", u""}});
        if (!storetest::SaveStoppedAt(k)) break;
        Restart();
        PutAll({{1, 1, 0, 1, -1, 0, u"", u"nuovo", u"", u"", u"", u""}});
        EXPECT_TRUE(store::SaveSheet());
        EXPECT_EQ(ReadBytes(text()), "nuovo||||\r\n");
        ExpectMovedAside();
    }
}

// Backups that cannot be moved aside stop the save before it writes
// anything, so that the sheet's files stay gone and keep saying the backups
// are still to be moved; each save tries again. A move cut between its two
// files by a failure puts the first one back.
TEST_F(LostSheetTest, BackupsThatCannotBeMovedStopTheSave) {
    PutBackups();
    const auto stamped = [](const std::string& path) {
        return path.find("backup.") != std::string::npos && path.find(".tmp") == std::string::npos;
    };
    for (const char* failing : {"data11.sch.backup.", "datat11.sch.backup."}) {
        SCOPED_TRACE(failing);
        platform::SetFileFaultHook([&](const std::string& op, const std::string& path) {
            return op == "rename" && stamped(path) && path.find("/" + std::string(failing)) != std::string::npos;
        });
        Restart();
        for (int save = 0; save < 2; ++save) {
            PutAll({{save, save, 0, 1, -1, 0, u"", u"giro", u"", u"", u"", u""}});
            frames.clear();
            backend.delays.clear();
            EXPECT_FALSE(store::SaveSheet());
            EXPECT_EQ(Shown(), std::vector<std::u16string>{store::kErrNotWritten});
            EXPECT_EQ(backend.delays, (std::vector<int>{300, 2000}));
            EXPECT_EQ(ListDir(dir).count("data11.sch"), 0u);
            EXPECT_EQ(ListDir(dir).count("datat11.sch"), 0u);
            EXPECT_EQ(OtherFiles(), backups) << "every backup under its own name";
        }
    }
    platform::SetFileFaultHook(nullptr);
    EXPECT_TRUE(store::SaveSheet());
    EXPECT_EQ(ReadBytes(text()), "giro||||\r\n");
    ExpectMovedAside();
}

// The files a save writes keep the permission bits of those they replace,
// and a copy those of its source: a private sheet stays private, its
// backups, its repaired text file, the copy of its damaged one and the
// pairs set aside with it. A sheet file reached through a link is the file
// the link leads to.
struct ModeCase {
    const char* name;
    mode_t mode;
    bool linked;
};

class SheetFileModes : public SheetTest, public ::testing::WithParamInterface<ModeCase> {
protected:
    std::string away;
    void SetUp() override {
        SheetTest::SetUp();
        away = dir + "-away";
        std::filesystem::create_directory(away);
    }
    void TearDown() override {
        std::filesystem::remove_all(away);
        SheetTest::TearDown();
    }
};

TEST_P(SheetFileModes, AreKeptBySavesRepairsAndCopies) {
    using varn_test::ModeOf;
    const ModeCase& c = GetParam();
    const std::string dataAt = c.linked ? away + "/agenda.sch" : data();
    const std::string textAt = c.linked ? away + "/agenda-testi.sch" : text();
    WriteBytes(dataAt, "3000|3002|100|1|-1|0|\r\n");
    WriteBytes(textAt, "vecchio||||\r\n");
    if (c.linked) {
        std::filesystem::create_symlink(dataAt, data());
        std::filesystem::create_symlink(textAt, text());
    }
    for (const std::string& path : {dataAt, textAt}) ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    const auto [seedOlder, seedPlain] = SeedsOfBothDraws();

    Reload();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        PutAll({{i, i + 1, 0, 1, -1, 0, u"", u"giro " + store::IntToText(i), u"", u"", u"", u""}});
        platform::SeedRnd(i % 2 ? seedPlain : seedOlder);
        ASSERT_TRUE(store::SaveSheet());
        for (const std::string& path : {dataAt, textAt}) EXPECT_EQ(ModeOf(path), c.mode) << path;
        for (const char* suffix : {".backup", ".oldbackup"})
            for (const std::string& path : {data() + suffix, text() + suffix}) EXPECT_EQ(ModeOf(path), c.mode) << path;
    }
    EXPECT_TRUE(std::filesystem::is_symlink(data()) == c.linked);

    // A damaged text file: the clean one and the damaged copy.
    WriteBytes(textAt, std::string("rotto\x01||||\r\n"));
    ASSERT_EQ(::chmod(textAt.c_str(), c.mode), 0);
    Reload();
    ASSERT_EQ(backend.messageBoxes.size(), 1u);
    EXPECT_EQ(ReadBytes(textAt), "rotto||||\r\n");
    EXPECT_EQ(ModeOf(textAt), c.mode);
    const auto damaged = NamesStartingWith("datat11.damaged.");
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_EQ(ModeOf(Path(damaged[0])), c.mode);

    // The sheet's files gone: its backups are moved aside as they are.
    std::filesystem::remove(data());
    std::filesystem::remove(text());
    Reload();
    ASSERT_TRUE(store::SaveSheet());
    const auto aside = NamesStartingWith("data11.sch.backup."), textAside = NamesStartingWith("datat11.sch.backup.");
    ASSERT_EQ(aside.size(), 1u);
    ASSERT_EQ(textAside.size(), 1u);
    EXPECT_EQ(ModeOf(Path(aside[0])), c.mode);
    EXPECT_EQ(ModeOf(Path(textAside[0])), c.mode);
}

INSTANTIATE_TEST_SUITE_P(SheetFiles, SheetFileModes,
                         ::testing::Values(ModeCase{"Private", 0600, false}, ModeCase{"GroupReadable", 0640, false},
                                           ModeCase{"PrivateThroughLinks", 0600, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A sheet's first save has no files to take bits from: its files are made as
// any new file, and its first backups are copies of them.
TEST_F(SheetTest, FirstSaveMakesFilesAsAnyNewFile) {
    using varn_test::ModeOf;
    PutAll({{1, 2, 0, 1, -1, 0, u"", u"primo", u"", u"", u"", u""}});
    ASSERT_TRUE(store::SaveSheet());
    EXPECT_EQ(ModeOf(data()), varn_test::NewFileMode());
    EXPECT_EQ(ModeOf(text()), varn_test::NewFileMode());
    ASSERT_TRUE(store::SaveSheet());
    EXPECT_EQ(ModeOf(data() + ".backup"), varn_test::NewFileMode());
    EXPECT_EQ(ModeOf(text() + ".backup"), varn_test::NewFileMode());
}

TEST_F(SheetTest, FilesOfMoreThan999LinesLoadTheirFirst999) {
    for (const int lines : {1000, 1005, 2000}) {
        SCOPED_TRACE(lines);
        frames.clear();
        std::string d, t;
        for (int i = 0; i < lines; ++i) d += std::to_string(i) + "|" + std::to_string(i) + "|0|1|-1|0|\r\n";
        for (int i = 0; i < lines; ++i) t += "riga " + std::to_string(i) + "||||\r\n";
        WriteBytes(data(), d);
        WriteBytes(text(), t);
        Reload();
        EXPECT_EQ(items->itemCount, 999);
        EXPECT_EQ(sheet.textCount, 999);
        EXPECT_EQ(items->itStart[998], 998);
        EXPECT_EQ(items->itLine1[998], u"riga 998");
        EXPECT_EQ(items->itStart[999], 0);  // nothing beyond the 999th entry
        EXPECT_EQ(items->itLine1[999], u"");
        EXPECT_FALSE(store::CanAppendItem());
        EXPECT_EQ(Shown(), std::vector<std::u16string>{store::kErrTooManyLines});
    }
    // Exactly 999 lines is a full sheet, not an overlong one.
    frames.clear();
    WriteBytes(data(), Lines(999, "1|1|0|1|-1|0|"));
    WriteBytes(text(), Lines(999, "a||||"));
    Reload();
    EXPECT_EQ(items->itemCount, 999);
    EXPECT_TRUE(Shown().empty());
}

// A pair of more than 999 lines is copied whole under names of its own by
// the first save, which writes its first 999; when the copy cannot be made
// the save writes nothing.
TEST_F(SheetTest, OverlongPairIsSetAsideWholeBeforeTheFirstSaveOverIt) {
    std::string d, t;
    for (int i = 0; i < 1001; ++i) d += std::to_string(i) + "|" + std::to_string(i) + "|0|1|-1|0|\r\n";
    for (int i = 0; i < 1001; ++i) t += "riga " + std::to_string(i) + "||||\r\n";
    WriteBytes(data(), d);
    WriteBytes(text(), t);
    Reload();
    EXPECT_EQ(Shown(), std::vector<std::u16string>{store::kErrTooManyLines});
    EXPECT_EQ(ListDir(dir), (std::set<std::string>{"data11.sch", "datat11.sch"})) << "the load writes nothing";

    frames.clear();
    platform::SetFileFaultHook([](const std::string& op, const std::string& path) {
        return op == "copy" && path.find(".overlong.") != std::string::npos;
    });
    EXPECT_FALSE(store::SaveSheet());
    platform::SetFileFaultHook(nullptr);
    EXPECT_EQ(Shown(), std::vector<std::u16string>{store::kErrNotWritten});
    EXPECT_EQ(ReadBytes(data()), d);
    EXPECT_EQ(ReadBytes(text()), t);
    for (const std::string& name : ListDir(dir)) EXPECT_EQ(name.find(".new"), std::string::npos) << name;

    frames.clear();
    EXPECT_TRUE(store::SaveSheet());
    EXPECT_TRUE(store::SaveSheet());  // set aside once
    EXPECT_TRUE(Shown().empty());
    const auto dataAside = NamesStartingWith("data11.overlong."), textAside = NamesStartingWith("datat11.overlong.");
    ASSERT_EQ(dataAside.size(), 1u);
    ASSERT_EQ(textAside.size(), 1u);
    EXPECT_EQ(ReadBytes(Path(dataAside[0])), d);
    EXPECT_EQ(ReadBytes(Path(textAside[0])), t);
    Reload();
    EXPECT_EQ(items->itemCount, 999);
    EXPECT_EQ(items->itLine1[998], u"riga 998");
    EXPECT_TRUE(Shown().empty());
}

// A set-aside name already taken, by this run or an earlier one, is never
// replaced: the ending counts on past it.
TEST_F(SheetTest, SetAsideNamesNeverReplaceAFileAlreadyThere) {
    // Every ending of the next five seconds already taken.
    const int64_t now = WallClockMs();
    for (int64_t ms = now; ms < now + 5000; ++ms) WriteBytes(Path("datat11.damaged." + std::to_string(ms)), "prima");
    const auto takenBefore = NamesStartingWith("datat11.damaged.");
    WriteBytes(data(), Lines(2, "1|1|0|1|-1|0|"));
    for (int run = 0; run < 3; ++run) {
        WriteBytes(text(), std::string("x\x01||||\r\n", 9) + std::to_string(run));
        Reload();
    }
    const auto taken = NamesStartingWith("datat11.damaged.");
    ASSERT_EQ(taken.size(), takenBefore.size() + 3);
    for (const std::string& name : takenBefore) ASSERT_EQ(ReadBytes(Path(name)), "prima") << name;
    std::set<std::string> kept;
    for (const std::string& name : taken)
        if (ReadBytes(Path(name)) != "prima") kept.insert(ReadBytes(Path(name)));
    EXPECT_EQ(kept.size(), 3u);
}

// No sheet file larger than the size bound is read; one of that size is.
// The bound is lowered here, so that the test reads a megabyte rather than
// tens of them; its value in the program is pinned beside.
TEST_F(SheetTest, FileLargerThanTheSizeBoundIsUnreadable) {
    static_assert(store::kMaxSheetFileBytes == 65536000);
    EXPECT_EQ(store::SheetState{}.maxFileBytes, store::kMaxSheetFileBytes);
    sheet.maxFileBytes = 1 << 20;
    // One data line of exactly the bound: the numbers, a long contact, CR LF.
    const std::string head = "1|1|0|1|-1|0|";
    const std::string contact((1 << 20) - head.size() - 2, 'x');
    WriteBytes(data(), head + contact + "\r\n");
    WriteBytes(text(), "a||||\r\n");
    Reload();
    EXPECT_TRUE(Shown().empty());
    ASSERT_EQ(items->itemCount, 1);
    EXPECT_EQ(items->itContact[0], platform::FromAscii(contact));

    // One byte more, in either file's place.
    for (const bool bigData : {true, false}) {
        SCOPED_TRACE(bigData);
        frames.clear();
        WriteBytes(data(), bigData ? head + contact + "y\r\n" : "1|1|0|1|-1|0|\r\n");
        WriteBytes(text(), bigData ? "a||||\r\n" : "a|" + std::string((1 << 20) - 1, 'y'));
        const auto before = ListDir(dir);
        const std::string dataBefore = ReadBytes(data()), textBefore = ReadBytes(text());
        Reload();
        EXPECT_EQ(Shown(), std::vector<std::u16string>{store::kErrUnreadable});
        EXPECT_EQ(items->itemCount, 0);
        EXPECT_FALSE(store::SaveSheet()) << "not saved over";
        EXPECT_EQ(ListDir(dir), before);
        EXPECT_EQ(ReadBytes(data()), dataBefore);
        EXPECT_EQ(ReadBytes(text()), textBefore);
    }
}

// The bytes this process has read through read() and its kin, -1 where
// the system does not say.
int64_t BytesReadByThisProcess() {
    std::ifstream io("/proc/self/io");
    for (std::string key; io >> key;) {
        int64_t value = 0;
        io >> value;
        if (key == "rchar:") return value;
    }
    return -1;
}

// A sheet file far larger than any sheet is refused from its size, before
// any of it is read: at once (a read of 70 MB would keep the window black
// for seconds).
TEST_F(SheetTest, FileOfSeventyMegabytesIsRefusedWithoutBeingRead) {
    constexpr int64_t kSize = 70 * 1000 * 1000;
    static_assert(kSize > store::kMaxSheetFileBytes);
    for (const bool bigData : {true, false}) {
        SCOPED_TRACE(bigData);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directory(dir);
        frames.clear();
        const std::string big = bigData ? data() : text();
        WriteBytes(bigData ? text() : data(), "");
        WriteBytes(big, "");
        std::filesystem::resize_file(big, kSize);  // sparse: no disk needed
        const int64_t readBefore = BytesReadByThisProcess();
        const auto start = std::chrono::steady_clock::now();
        Reload();
        const auto took = std::chrono::steady_clock::now() - start;
        const int64_t read = BytesReadByThisProcess() - readBefore;
        if (readBefore >= 0) {
            EXPECT_LT(read, 1 << 20) << "the file was read";
        }
        // Loose: the read is gone, not merely quick.
        EXPECT_LT(took, std::chrono::seconds(1));
        EXPECT_EQ(Shown(), std::vector<std::u16string>{store::kErrUnreadable});
        EXPECT_EQ(items->itemCount, 0);
        EXPECT_FALSE(store::SaveSheet());
        EXPECT_EQ(static_cast<int64_t>(std::filesystem::file_size(big)), kSize);
    }
}

TEST_F(SheetTest, UnreadableSheetIsShownEmptyAndNeverSavedOver) {
    namespace fs = std::filesystem;
    const std::string good = "1|1|0|1|-1|0|\r\n";
    // What is in a file's place: something there that is no file to read.
    enum class Odd { Folder, LinkToNothing, LinkLoop };
    // Every name of the folder with what it holds, links unfollowed.
    const auto folder = [&] {
        std::map<std::string, std::string> all;
        for (const auto& e : fs::directory_iterator(dir))
            all[e.path().filename().string()] = e.is_symlink()     ? "link to " + fs::read_symlink(e.path()).string()
                                                : e.is_directory() ? "folder"
                                                                   : ReadBytes(e.path().string());
        return all;
    };
    for (const Odd odd : {Odd::Folder, Odd::LinkToNothing, Odd::LinkLoop}) {
        // In the data file's place, the text file's, or both.
        for (const auto& [dataOdd, textOdd] : {std::pair{true, false}, {false, true}, {true, true}}) {
            SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(odd) << " data " << dataOdd << " text "
                                            << textOdd);
            fs::remove_all(dir);
            fs::create_directory(dir);
            frames.clear();
            for (const auto& [path, isOdd, bytes] :
                 {std::tuple{data(), dataOdd, good}, std::tuple{text(), textOdd, std::string("a||||\r\n")}}) {
                if (!isOdd) {
                    WriteBytes(path, bytes);
                } else if (odd == Odd::Folder) {
                    fs::create_directory(path);
                } else {
                    fs::create_symlink(odd == Odd::LinkLoop ? fs::path(path).filename() : fs::path(path + ".gone"),
                                       path);
                }
                WriteBytes(path + ".backup", "prima " + bytes);
                WriteBytes(path + ".oldbackup", "ancora prima " + bytes);
            }
            const auto before = folder();
            Reload();
            EXPECT_EQ(items->itemCount, 0);
            EXPECT_EQ(sheet.textCount, 0);
            EXPECT_EQ(sheet.noItems, 1);
            EXPECT_EQ(items->itStart[0], 0);
            EXPECT_EQ(Shown(), std::vector<std::u16string>{store::kErrUnreadable});

            // Items added meanwhile are not saved over the files that could
            // not be read, whatever the draw of the save.
            PutAll({{2, 3, 0, 1, -1, 0, u"", u"nuovo", u"", u"", u"", u""}});
            for (int64_t seed = 1; seed <= 6; ++seed) {
                platform::SeedRnd(seed);
                frames.clear();
                EXPECT_FALSE(store::SaveSheet());
                EXPECT_EQ(Shown(), std::vector<std::u16string>{store::kErrUnreadable});
            }
            EXPECT_EQ(folder(), before) << "links, backups and all as they were";

            // Once the sheet loads, it saves again.
            for (const std::string& path : {data(), text()}) fs::remove_all(path);
            WriteBytes(data(), good);
            WriteBytes(text(), "a||||\r\n");
            Reload();
            EXPECT_EQ(items->itemCount, 1);
            EXPECT_TRUE(store::SaveSheet());
        }
    }
}

// ------------------------------------------------ sheet files that are links

struct LinkCase {
    const char* name;
    bool dataLinked, textLinked;
    int links;      // links in a chain to the file
    bool relative;  // each link read from its own folder
};

// The sheet's files kept in another folder (another drive, a synced
// folder), with links to them in the data folder.
class LinkedSheet : public SheetTest, public ::testing::WithParamInterface<LinkCase> {
protected:
    std::string other;
    void SetUp() override {
        SheetTest::SetUp();
        char tmpl[] = "/tmp/varn-other-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        other = tmpl;
    }
    void TearDown() override {
        std::filesystem::remove_all(other);
        std::filesystem::remove_all(other + "-away");
        SheetTest::TearDown();
    }
    std::string dataAt() const { return GetParam().dataLinked ? other + "/agenda.sch" : data(); }
    std::string textAt() const { return GetParam().textLinked ? other + "/agenda-testi.sch" : text(); }

    // A chain of links from `at` to `target`, the first one at `at`.
    static void Link(const std::string& at, const std::string& target, int links, bool relative) {
        namespace fs = std::filesystem;
        std::string next = target;
        for (int i = links - 1; i >= 0; --i) {
            const std::string from = i == 0 ? at : at + ".link" + std::to_string(i);
            fs::create_symlink(relative ? fs::relative(next, fs::path(from).parent_path()) : fs::path(next), from);
            next = from;
        }
    }
    void MakeLinks() {
        const LinkCase& c = GetParam();
        if (c.dataLinked) Link(data(), dataAt(), c.links, c.relative);
        if (c.textLinked) Link(text(), textAt(), c.links, c.relative);
    }

    // Every name of both folders with what it holds: where a link leads, or
    // the bytes of a file.
    std::map<std::string, std::string> Folders() const {
        namespace fs = std::filesystem;
        std::map<std::string, std::string> all;
        for (const std::string& folder : {dir, other}) {
            if (!fs::exists(folder)) continue;
            for (const auto& e : fs::directory_iterator(folder)) {
                const std::string path = e.path().string();
                all[path] = e.is_symlink() ? "link to " + fs::read_symlink(path).string() : ReadBytes(path);
            }
        }
        return all;
    }
};

TEST_P(LinkedSheet, IsReadAndWrittenThroughItsLinks) {
    WriteBytes(dataAt(), "3000|3002|100|1|-1|0|tel\r\n3001|3003|140|1|0|0|\r\n");
    WriteBytes(textAt(), "vecchio 0||||\r\nvecchio\x01 1||||\r\n");
    MakeLinks();
    std::map<std::string, std::string> links;
    for (const auto& [path, what] : Folders())
        if (what.rfind("link to ", 0) == 0) links[path] = what;
    const auto linksNow = [&] {
        std::map<std::string, std::string> now;
        for (const auto& [path, what] : Folders())
            if (links.count(path)) now[path] = what;
        return now;
    };

    // The damaged text file is repaired where it is; the damaged one is set
    // aside in the data folder.
    Reload();
    ASSERT_EQ(items->itemCount, 2);
    EXPECT_EQ(items->itContact[0], u"tel");
    EXPECT_EQ(items->itLine1[1], u"vecchio 1");
    EXPECT_EQ(backend.messageBoxes.size(), 1u);
    EXPECT_EQ(ReadBytes(textAt()), "vecchio 0||||\r\nvecchio 1||||\r\n");
    EXPECT_EQ(NamesStartingWith("datat11.damaged.").size(), 1u);
    EXPECT_EQ(linksNow(), links);
    const std::string oldData = ReadBytes(dataAt()), oldText = ReadBytes(textAt());

    // A save replaces the files the links lead to; the backups are files of
    // the data folder under the sheet's own names.
    std::vector<Item> newItems = GetAll();
    newItems[1].l1 = u"nuovo 1";
    newItems.push_back({3005, 3006, 200, 2, 1, 0, u"", u"nuovo 2", u"", u"", u"", u""});
    PutAll(newItems);
    frames.clear();
    ASSERT_TRUE(store::SaveSheet());
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(linksNow(), links) << "the links stay links";
    EXPECT_EQ(ReadBytes(dataAt()), oldData + "3005|3006|200|2|1|0|\r\n");
    EXPECT_EQ(ReadBytes(textAt()), "vecchio 0||||\r\nnuovo 1||||\r\nnuovo 2||||\r\n");
    EXPECT_EQ(ReadBytes(data() + ".backup"), oldData);
    EXPECT_EQ(ReadBytes(text() + ".backup"), oldText);
    EXPECT_FALSE(std::filesystem::is_symlink(data() + ".backup"));
    for (const auto& [path, what] : Folders()) EXPECT_EQ(path.find(".new"), std::string::npos) << path;
    Reload();
    EXPECT_EQ(GetAll(), newItems);

    // A save cut between its renames leaves the text file's ".new" beside the
    // file it replaces, and the next load finishes it there.
    newItems[2].l1 = u"terzo";
    PutAll(newItems);
    // The path the save renames to may be spelt through the links' own
    // relative paths; it is the same file.
    platform::SetFileFaultHook([&](const std::string& op, const std::string& path) {
        return op == "rename" && std::filesystem::exists(path) && std::filesystem::equivalent(path, textAt());
    });
    EXPECT_FALSE(store::SaveSheet());
    platform::SetFileFaultHook(nullptr);
    EXPECT_TRUE(Exists(textAt() + ".new"));
    Reload();
    EXPECT_EQ(GetAll(), newItems);
    EXPECT_FALSE(Exists(textAt() + ".new"));
    EXPECT_EQ(linksNow(), links);
}

// A link whose file is gone after the load (its drive unmounted while the
// program runs) is not replaced by a file: the save is refused and nothing
// is touched, until the file is back.
TEST_P(LinkedSheet, LinkThatComesToLeadNowhereIsNotSavedOver) {
    WriteBytes(dataAt(), "3000|3002|100|1|-1|0|\r\n");
    WriteBytes(textAt(), "vecchio||||\r\n");
    MakeLinks();
    ASSERT_TRUE(store::SaveSheet());  // the backups made
    Reload();
    std::filesystem::rename(other, other + "-away");
    const auto before = Folders();
    PutAll({{3001, 3002, 100, 1, -1, 0, u"", u"nuovo", u"", u"", u"", u""}});
    for (int64_t seed = 1; seed <= 6; ++seed) {
        platform::SeedRnd(seed);
        frames.clear();
        EXPECT_FALSE(store::SaveSheet());
        EXPECT_EQ(Shown(), std::vector<std::u16string>{store::kErrUnreadable});
        EXPECT_EQ(Folders(), before);
    }
    std::filesystem::rename(other + "-away", other);
    EXPECT_TRUE(store::SaveSheet());
    Reload();
    EXPECT_EQ(items->itLine1[0], u"nuovo");
}

INSTANTIATE_TEST_SUITE_P(SheetFiles, LinkedSheet,
                         ::testing::Values(LinkCase{"BothToAnotherFolder", true, true, 1, false},
                                           LinkCase{"BothRelative", true, true, 1, true},
                                           LinkCase{"ChainsOfThreeLinks", true, true, 3, true},
                                           LinkCase{"OnlyTheTextFile", false, true, 1, false},
                                           LinkCase{"OnlyTheDataFileByTwoLinks", true, false, 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SheetTest, UnreadSheetDoesNotStopOtherSheets) {
    std::filesystem::create_directory(Path("data12.sch"));
    Reload(2);
    EXPECT_EQ(sheet.unreadSheets, std::set<int32_t>{2});
    sheet.sheetNo = 1;
    Reload(1);
    EXPECT_TRUE(store::SaveSheet());
    sheet.sheetNo = 2;
    EXPECT_FALSE(store::SaveSheet());
}

TEST_F(SheetTest, DataFolderIsMadeWhenNothingIsThere) {
    sheet.dataDir = Path("Varn-data");
    EXPECT_TRUE(store::EnsureDataDir());
    EXPECT_EQ(platform::FileType(sheet.dataDir), platform::PathKind::Folder);
    WriteBytes(sheet.dataDir + "/data11.sch", "keep");
    EXPECT_TRUE(store::EnsureDataDir());  // an existing folder is kept as it is
    EXPECT_EQ(ReadBytes(sheet.dataDir + "/data11.sch"), "keep");
    // The folders above are made too when they are missing.
    sheet.dataDir = Path("home/.local/share/Varn-data");
    EXPECT_TRUE(store::EnsureDataDir());
    EXPECT_EQ(platform::FileType(sheet.dataDir), platform::PathKind::Folder);
    EXPECT_TRUE(Shown().empty());

    // A file in the folder's place or above it: the folder cannot be made.
    WriteBytes(Path("afile"), "mine");
    for (const std::string& where : {Path("afile"), Path("afile/Varn-data")}) {
        frames.clear();
        sheet.dataDir = where;
        EXPECT_FALSE(store::EnsureDataDir());
        EXPECT_TRUE(Shown().empty()) << "start-up says it once the window is open";
        // A save then fails without touching anything.
        frames.clear();
        PutAll({{1, 1, 0, 1, -1, 0, u"", u"a", u"", u"", u"", u""}});
        EXPECT_FALSE(store::SaveSheet());
        EXPECT_EQ(Shown(), std::vector<std::u16string>{store::kErrNotWritten});
    }
    EXPECT_EQ(ReadBytes(Path("afile")), "mine");
}

// What a load would refuse, put in a sheet file's place after the load:
// the save refuses it too, with ERRORE 005, and leaves it and everything
// else as it was; once the place is mended the save goes through.
struct RefusedCase {
    const char* name;
    const char* what;  // "fifo", "folder" or "large"
    bool textPlace;
};

class PutThereSinceTheLoad : public SheetTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(PutThereSinceTheLoad, IsNotSavedOver) {
    const RefusedCase& c = GetParam();
    PutAll({{3000, 3002, 100, 1, -1, 0, u"", u"vecchio", u"", u"", u"", u""}});
    ASSERT_TRUE(store::SaveSheet());
    ASSERT_TRUE(store::SaveSheet());
    Reload();
    const std::string place = c.textPlace ? text() : data();
    const std::string was = ReadBytes(place);
    std::filesystem::remove(place);
    std::unique_ptr<varn_test::FifoGuard> fifo;
    if (std::string(c.what) == "fifo") {
        fifo = std::make_unique<varn_test::FifoGuard>(place);
        ASSERT_TRUE(fifo->Made());
    } else if (std::string(c.what) == "folder") {
        std::filesystem::create_directory(place);
    } else {
        WriteBytes(place, was + was);
        sheet.maxFileBytes = static_cast<int64_t>(was.size());
    }
    const std::set<std::string> names = ListDir(dir);
    std::map<std::string, std::string> files;
    for (const std::string& name : names)
        if (std::filesystem::is_regular_file(Path(name))) files[name] = ReadBytes(Path(name));

    PutAll({{3001, 3002, 100, 1, -1, 0, u"", u"nuovo", u"", u"", u"", u""}});
    frames.clear();
    EXPECT_FALSE(store::SaveSheet());
    EXPECT_EQ(Shown(), std::vector<std::u16string>{store::kErrUnreadable});
    if (fifo) {
        EXPECT_FALSE(fifo->Stop()) << "the save waited on the FIFO";
    }
    EXPECT_EQ(ListDir(dir), names) << "nothing made, nothing replaced";
    for (const auto& [name, bytes] : files) EXPECT_EQ(ReadBytes(Path(name)), bytes) << name;
    EXPECT_EQ(std::filesystem::is_fifo(place), fifo != nullptr);

    std::filesystem::remove(place);
    sheet.maxFileBytes = store::kMaxSheetFileBytes;
    WriteBytes(place, was);
    EXPECT_TRUE(store::SaveSheet());
    Reload();
    EXPECT_EQ(items->itLine1[0], u"nuovo");
}

INSTANTIATE_TEST_SUITE_P(SheetFiles, PutThereSinceTheLoad,
                         ::testing::Values(RefusedCase{"FifoAsDataFile", "fifo", false},
                                           RefusedCase{"FifoAsTextFile", "fifo", true},
                                           RefusedCase{"FolderAsDataFile", "folder", false},
                                           RefusedCase{"TooLargeATextFile", "large", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Temporaries a crash left under the names a save or a repair writes, read
// only (as a sheet of mode 0444 makes its save's files): they never make a
// save or a repair fail, and nothing of them is left. A user who is not
// root cannot open such a file for writing; the hook does as the system
// would for such a user, so that the test holds for root too.
TEST_F(SheetTest, ReadOnlyTemporariesOfACrashNeverStopASaveOrARepair) {
    platform::SetFileFaultHook([](const std::string& op, const std::string& path) {
        return op == "create" && std::filesystem::exists(path) && (varn_test::ModeOf(path) & 0222) == 0;
    });
    PutAll({{3000, 3002, 100, 1, -1, 0, u"", u"vecchio", u"", u"", u"", u""}});
    ASSERT_TRUE(store::SaveSheet());
    const auto readOnly = [&](const std::string& path, const std::string& bytes) {
        WriteBytes(path, bytes);
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    };
    // Each of the save's own halves alone, and both: a save cut before its
    // renames, of a sheet with other texts than the pair on disk.
    for (const std::vector<std::string>& left :
         {std::vector<std::string>{"data11.sch.new"}, {"datat11.sch.new"}, {"data11.sch.new", "datat11.sch.new"}}) {
        SCOPED_TRACE(left.back());
        for (const std::string& name : left)
            readOnly(Path(name), name[4] == 't' ? "altro||||\r\naltro||||\r\n" : "1|2|0|1|-1|0|\r\n");
        Restart();
        ASSERT_EQ(items->itLine1[0], u"vecchio") << "no half of a save was taken";
        items->itLine1[0] = u"nuovo";
        frames.clear();
        EXPECT_TRUE(store::SaveSheet());
        EXPECT_TRUE(Shown().empty());
        for (const std::string& name : left) EXPECT_FALSE(Exists(Path(name))) << name;
        Restart();
        EXPECT_EQ(items->itLine1[0], u"nuovo");
        items->itLine1[0] = u"vecchio";
        ASSERT_TRUE(store::SaveSheet());
    }
    // A repair cut after it wrote its clean copy.
    readOnly(text() + ".repair", "stantio||||\r\n");
    WriteBytes(text(), std::string("rotto\x01||||\r\n"));
    frames.clear();
    Restart();
    EXPECT_EQ(backend.messageBoxes.size(), 1u);
    EXPECT_TRUE(Shown().empty()) << "repaired on disk";
    EXPECT_EQ(ReadBytes(text()), "rotto||||\r\n");
    EXPECT_FALSE(Exists(text() + ".repair"));
}

// Every save blocks for 300 ms, failed or not, and for 2 s more for each
// error text it shows: one that fails before it writes anything too.
struct PauseCase {
    const char* name;
    const char* failing;  // "op name" that fails, the name without its folder; "" for none
    const char16_t* shown;  // null for none
};

class SavePause : public SheetTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(SavePause, IsThreeHundredMillisecondsAndTwoSecondsAnErrorText) {
    const PauseCase& c = GetParam();
    PutAll({{3000, 3002, 100, 1, -1, 0, u"", u"vecchio", u"", u"", u"", u""}});
    ASSERT_TRUE(store::SaveSheet());
    Reload();
    const std::string failing = c.failing;
    if (failing == "unread") {
        sheet.unreadSheets.insert(1);
    } else if (failing == "link") {
        std::filesystem::remove(data());
        std::filesystem::create_symlink(dir + "/nowhere/data11.sch", data());
    } else if (!failing.empty()) {
        platform::SetFileFaultHook([&](const std::string& op, const std::string& path) {
            return op + " " + path.substr(dir.size() + 1) == failing;
        });
    }
    frames.clear();
    backend.delays.clear();
    EXPECT_EQ(store::SaveSheet(), c.shown == nullptr);
    std::vector<int> expected = {300};
    if (c.shown) expected.push_back(2000);
    EXPECT_EQ(backend.delays, expected);
    EXPECT_EQ(Shown(), c.shown ? std::vector<std::u16string>{c.shown} : std::vector<std::u16string>{});
}

INSTANTIATE_TEST_SUITE_P(
    SheetFiles, SavePause,
    ::testing::Values(PauseCase{"Saved", "", nullptr}, PauseCase{"BackupNotMade", "copy data11.sch.backup.tmp", nullptr},
                      PauseCase{"SheetNotRead", "unread", store::kErrUnreadable},
                      PauseCase{"LinkToNothing", "link", store::kErrUnreadable},
                      PauseCase{"DiskFull", "write data11.sch.new", store::kErrNotWritten},
                      PauseCase{"DataFileNotReplaced", "rename data11.sch", store::kErrDataNotReplaced},
                      PauseCase{"TextFileNotReplaced", "rename datat11.sch", store::kErrTextNotReplaced}),
    [](const auto& info) { return std::string(info.param.name); });

// A save made to fail at each of its file operations in turn, with and
// without the older-save refresh: whatever step fails, the next start reads a
// complete pair, the old one or the new one, no temporary is left but the
// new text file of a save cut between its renames (or a text backup's copy
// whose rename failed, put in place by the next start too), and the tables
// keep what they held.
TEST_F(SheetTest, SaveFailingAtAnyStepLeavesACompletePair) {
    const std::vector<Item> oldItems = {
        {10, 12, 100, 1, -1, 0, u"", u"vecchio", u"", u"", u"", u""},
        {13, 14, 150, 3, 0, 2, u"tel", u"materiale", u"", u"", u"", u""},
    };
    std::vector<Item> newItems = oldItems;
    newItems[0].end = 20;
    newItems.push_back({21, 22, 200, 2, 1, 0, u"x|y", u"nota", u"", u"", u"riga 4", u""});

    const auto [seedOlder, seedPlain] = SeedsOfBothDraws();

    std::set<std::string> opsFailed;
    // Saves made before: none (the first save of a sheet), one (a pair and no
    // backups), two (a pair and its backups).
    for (const int savesBefore : {0, 1, 2}) {
        for (const int64_t seed : {seedOlder, seedPlain}) {
            for (int k = 1;; ++k) {
                SCOPED_TRACE(testing::Message() << "saves before " << savesBefore << " seed " << seed << " step " << k);
                std::filesystem::remove_all(dir);
                std::filesystem::create_directory(dir);
                PutAll(oldItems);
                for (int i = 0; i < savesBefore; ++i) ASSERT_TRUE(store::SaveSheet());
                const std::vector<Item> before = savesBefore ? oldItems : std::vector<Item>{};
                const std::string oldData = ReadBytes(data()), oldText = ReadBytes(text());

                PutAll(newItems);
                frames.clear();
                platform::SeedRnd(seed);
                int calls = 0;
                std::string failedOp;
                platform::SetFileFaultHook([&](const std::string& op, const std::string&) {
                    if (++calls != k) return false;
                    failedOp = op;
                    return true;
                });
                const bool saved = store::SaveSheet();
                platform::SetFileFaultHook(nullptr);
                if (failedOp.empty()) {
                    ASSERT_TRUE(saved);
                    ASSERT_GT(k, 10);
                    break;  // every step has been failed once
                }
                opsFailed.insert(failedOp);
                EXPECT_EQ(GetAll(), newItems) << "the tables keep the change";

                const std::vector<std::u16string> shown = Shown();
                // The text file's rename failing after the data file's is a
                // save cut between its renames: the new data file stays in
                // place and the new text file waits under ".new" for the
                // next load (or save) to put it in place.
                const bool cut = shown == std::vector<std::u16string>{store::kErrTextNotReplaced};
                for (const std::string& name : ListDir(dir))
                    EXPECT_TRUE(name.rfind("data11.sch", 0) == 0 || name.rfind("datat11.sch", 0) == 0) << name;
                for (const std::string& name : ListDir(dir))
                    EXPECT_TRUE((name.find(".new") == std::string::npos || (cut && name == "datat11.sch.new")) &&
                                name.find(".copy-") == std::string::npos)
                        << name;

                if (saved) {
                    EXPECT_TRUE(shown.empty());
                    // A backup that cannot be made does not stop the save.
                    EXPECT_TRUE(failedOp == "copy" || failedOp == "sync" || failedOp == "rename") << failedOp;
                } else if (failedOp == "rename") {
                    EXPECT_TRUE(shown == std::vector<std::u16string>{store::kErrDataNotReplaced} || cut);
                } else {
                    EXPECT_EQ(shown, std::vector<std::u16string>{store::kErrNotWritten}) << failedOp;
                }
                if (!saved) {
                    EXPECT_EQ(Exists(data()), savesBefore > 0 || cut);
                    EXPECT_EQ(Exists(text()), savesBefore > 0);
                    if (!cut) {
                        EXPECT_EQ(ReadBytes(data()), oldData);
                    }
                    EXPECT_EQ(ReadBytes(text()), oldText);
                }

                frames.clear();
                Restart();  // a mixed or half pair would end the program here
                EXPECT_EQ(GetAll(), saved || cut ? newItems : before);
                EXPECT_TRUE(Shown().empty());
                EXPECT_FALSE(Exists(text() + ".new")) << "a cut save is finished by the load";
                for (const std::string& name : ListDir(dir)) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
            }
        }
    }
    EXPECT_EQ(opsFailed, (std::set<std::string>{"create", "write", "sync", "copy", "rename"}));
}

}  // namespace
