#include "store/backups.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <set>

#include "platform/platform.h"
#include "store/sheet.h"

namespace store {

namespace {

constexpr int32_t kSheetCount = 3;
// The two backup pairs of a sheet: the previous save and an older one.
constexpr const char* kBackupSuffixes[] = {".backup", ".oldbackup"};

std::string InFolder(const std::string& name) { return sheet.dataDir + "/" + name; }
std::string DataName(int32_t n) { return "data1" + std::to_string(n); }
std::string TextName(int32_t n) { return "datat1" + std::to_string(n); }

// A backup pair's files and the names its replacement is made under. Not
// ".new": that name is the save's own.
struct BackupNames {
    std::string data, text, dataTmp, textTmp;
};
BackupNames BackupPair(int32_t n, const std::string& suffix) {
    const std::string data = DataFilePath(n) + suffix, text = TextFilePath(n) + suffix;
    return {data, text, data + ".tmp", text + ".tmp"};
}

// Whether deleting the name at path could take away a file that a sheet
// file or a backup of any sheet leads to: it is that very file, which a
// user's link leads to or which is a second name of it. Deleting a link
// takes no file away.
bool LedToByAName(const std::string& path) {
    if (platform::LinkTarget(path) != path) return false;
    for (int32_t n = 1; n <= kSheetCount; ++n)
        for (const std::string& file : {DataFilePath(n), TextFilePath(n)})
            for (const char* suffix : {"", ".backup", ".oldbackup"})
                if (platform::SameFile(path, file + suffix)) return true;
    return false;
}

// Whether a copy the clean-up found may be deleted: a file of its own, as
// every copy the program makes is (no link), that no name of the program's
// leads to.
bool MayDeleteCopy(const std::string& path) {
    return platform::LinkTarget(path) == path && platform::FileBytes(path) >= 0 && !LedToByAName(path);
}

// A backup pair replaced whole by copies of the pair on disk, or left as it
// was. Both copies are made under ".tmp" names, the data file's first, and
// then renamed over the backups, the data file's first. CopyFile puts a
// copy under its name only when it is whole and synced, so what is on disk
// always tells how far a cut replacement got (see SettlePair): a text
// ".tmp" is there only once the new pair was whole, a data ".tmp" alone
// only before. A failure before the data backup is replaced drops the
// copies; after it, the old data backup is gone and nothing can be undone:
// the text ".tmp" stays for SettlePair to put in place. A pair with a file
// missing is not copied: a backup, perhaps the only copy left, is never
// deleted for want of something to put in its place.
void KeepPair(int32_t n, const std::string& dataFrom, const std::string& textFrom, const std::string& suffix) {
    if (platform::FileBytes(dataFrom) < 0 || platform::FileBytes(textFrom) < 0) return;
    const BackupNames to = BackupPair(n, suffix);
    if (!platform::CopyFile(dataFrom, to.dataTmp) || !platform::CopyFile(textFrom, to.textTmp) ||
        !platform::RenameFile(to.dataTmp, to.data)) {
        DropHalves(to.dataTmp, to.textTmp);
        return;
    }
    platform::RenameFile(to.textTmp, to.text);
}

// A backup pair whose replacement was cut (see KeepPair) made whole: the new
// pair finished when its text ".tmp" is there, else a lone data ".tmp"
// dropped. The ".prev" name that an earlier build moved the old data backup
// to while it replaced a pair is put back when the data backup is missing,
// and dropped beside a pair made whole. True when nothing of a replacement
// is left, so that the pair may be replaced again.
bool SettlePair(int32_t n, const std::string& suffix) {
    const BackupNames p = BackupPair(n, suffix);
    const std::string dataWas = p.data + ".prev";
    if (!platform::PathTaken(p.data) && platform::PathTaken(dataWas) && !platform::RenameFile(dataWas, p.data))
        return false;
    if (platform::PathTaken(p.textTmp)) {
        if (platform::PathTaken(p.dataTmp) && !platform::RenameFile(p.dataTmp, p.data)) return false;
        if (!platform::RenameFile(p.textTmp, p.text)) return false;
    } else if (platform::PathTaken(p.dataTmp) && (LedToByAName(p.dataTmp) || !platform::DeleteFile(p.dataTmp))) {
        return false;
    }
    return !platform::PathTaken(dataWas) || (!LedToByAName(dataWas) && platform::DeleteFile(dataWas));
}

// ------------------------------------------------ pairs set aside

// A kind of pair set aside for a sheet: the names a stamp follows, in the
// data folder, and the pair it is taken from. The backups of a sheet whose
// files are gone are moved (an earlier build copied them); a pair of more
// than 999 lines is copied.
struct AsideKind {
    std::string dataPrefix, textPrefix;
    std::string dataFrom, textFrom;
    bool moved;
};

AsideKind OverlongKind(int32_t n) {
    return {DataName(n) + ".overlong.", TextName(n) + ".overlong.", DataFilePath(n), TextFilePath(n), false};
}

std::vector<AsideKind> AsideKinds(int32_t n) {
    std::vector<AsideKind> kinds;
    for (const char* suffix : kBackupSuffixes) {
        const BackupNames p = BackupPair(n, suffix);
        kinds.push_back({DataName(n) + ".sch" + suffix + ".", TextName(n) + ".sch" + suffix + ".", p.data, p.text, true});
    }
    kinds.push_back(OverlongKind(n));
    return kinds;
}

// The stamp of a name made of prefix and a number as FreeStamp writes it
// (decimal digits, no leading zero); empty for any other.
std::string StampOf(const std::string& name, const std::string& prefix) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return std::string();
    const std::string stamp = name.substr(prefix.size());
    const bool digits = std::all_of(stamp.begin(), stamp.end(), [](unsigned char c) { return std::isdigit(c); });
    return digits && (stamp[0] != '0' || stamp.size() == 1) ? stamp : std::string();
}

// Stamps (see StampOf) in the order of their numbers.
bool EarlierStamp(const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// The bytes of a file that a load would read as a sheet file; false for
// anything else.
bool SheetBytes(const std::string& path, std::vector<uint8_t>& bytes) {
    return platform::ReadWholeFile(path, kMaxSheetFileBytes, bytes);
}

// The names the program copies a file to: a backup's ".tmp", a damaged text
// file's copy and a pair set aside.
bool IsCopyTarget(const std::string& name) {
    for (int32_t n = 1; n <= kSheetCount; ++n) {
        for (const char* suffix : kBackupSuffixes)
            if (name == DataName(n) + ".sch" + suffix + ".tmp" || name == TextName(n) + ".sch" + suffix + ".tmp")
                return true;
        if (!StampOf(name, TextName(n) + ".damaged.").empty()) return true;
        for (const AsideKind& kind : AsideKinds(n))
            if (!StampOf(name, kind.dataPrefix).empty() || !StampOf(name, kind.textPrefix).empty()) return true;
    }
    return false;
}

bool SameBytes(const std::string& a, const std::string& b) {
    const int64_t size = platform::FileBytes(a);
    if (size < 0 || platform::FileBytes(b) != size) return false;
    std::vector<uint8_t> x, y;
    return platform::ReadWholeFile(a, size, x) && platform::ReadWholeFile(b, size, y) && x == y;
}

// A pair set aside whose data half stands alone, its text half never made:
// a move cut between its two renames is finished (the text file still under
// its old name, the data file's gone), and a copy cut there has its lone
// half dropped while the file it copies still holds the same bytes. The
// move's data half is told by what the move left: the file that pairs with
// the text file left behind, as a load counts their lines, and of several
// the latest stamp; a lone half of any other count, a file a user named
// like one, is neither paired nor renamed. dataNames are the names of the
// folder that may be data halves.
void SettleLoneHalves(const AsideKind& kind, const std::vector<std::string>& dataNames,
                      const std::set<std::string>& names) {
    std::vector<std::string> stamps;
    for (const std::string& name : dataNames) {
        const std::string stamp = StampOf(name, kind.dataPrefix);
        if (!stamp.empty() && !names.count(kind.textPrefix + stamp)) stamps.push_back(stamp);
    }
    if (stamps.empty()) return;
    if (kind.moved && !platform::PathTaken(kind.dataFrom) && platform::PathTaken(kind.textFrom)) {
        std::vector<uint8_t> text, data;
        if (!SheetBytes(kind.textFrom, text)) return;
        std::string moved;
        for (const std::string& stamp : stamps)
            if ((moved.empty() || EarlierStamp(moved, stamp)) && SheetBytes(InFolder(kind.dataPrefix + stamp), data) &&
                LoadPairsUp(data, text))
                moved = stamp;
        if (!moved.empty()) platform::RenameFile(kind.textFrom, InFolder(kind.textPrefix + moved));
        return;
    }
    for (const std::string& stamp : stamps) {
        const std::string lone = InFolder(kind.dataPrefix + stamp);
        if (MayDeleteCopy(lone) && SameBytes(lone, kind.dataFrom)) platform::DeleteFile(lone);
    }
}

// Both files of a pair renamed to names of their own with one stamp, which
// needs no room; the data file first (see SettleLoneHalves). A failure puts
// back what was moved, so that the pair stays whole under one name.
bool MovePairAside(const std::string& data, const std::string& text) {
    const std::string stamp = FreeStamp({data + ".", text + "."});
    const bool hasData = platform::PathTaken(data);
    if (hasData && !platform::RenameFile(data, data + "." + stamp)) return false;
    if (platform::PathTaken(text) && !platform::RenameFile(text, text + "." + stamp)) {
        if (hasData) platform::RenameFile(data + "." + stamp, data);
        return false;
    }
    return true;
}

}  // namespace

std::string FreeStamp(const std::vector<std::string>& prefixes) {
    int64_t stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    for (;; ++stamp) {
        const std::string ending = std::to_string(stamp);
        if (std::none_of(prefixes.begin(), prefixes.end(),
                         [&](const std::string& p) { return platform::PathTaken(p + ending); }))
            return ending;
    }
}

void DropHalves(const std::string& dataHalf, const std::string& textHalf) {
    if (platform::PathTaken(textHalf) && !platform::DeleteFile(textHalf)) return;
    if (platform::PathTaken(dataHalf)) platform::DeleteFile(dataHalf);
}

void SettleDataFolder() {
    for (int32_t n = 1; n <= kSheetCount; ++n)
        for (const char* suffix : kBackupSuffixes) SettlePair(n, suffix);
    // One look at the folder, whatever else it holds: only a crash leaves
    // what is looked for here.
    const std::vector<std::string> listed = platform::FolderEntries(sheet.dataDir);
    std::set<std::string> names(listed.begin(), listed.end());
    for (const std::string& name : listed) {
        const std::string target = platform::CopyTemporaryTarget(name);
        if (!target.empty() && IsCopyTarget(target) && MayDeleteCopy(InFolder(name)) &&
            platform::DeleteFile(InFolder(name)))
            names.erase(name);
    }
    std::vector<std::string> dataNames;
    for (const std::string& name : names)
        if (name.compare(0, 5, "data1") == 0) dataNames.push_back(name);
    for (int32_t n = 1; n <= kSheetCount; ++n)
        for (const AsideKind& kind : AsideKinds(n)) SettleLoneHalves(kind, dataNames, names);
}

void RotateBackups(int32_t n, const std::string& dataFrom, const std::string& textFrom, bool refreshOlder) {
    const bool olderSettled = SettlePair(n, ".oldbackup"), backupSettled = SettlePair(n, ".backup");
    if (refreshOlder && olderSettled) KeepPair(n, dataFrom, textFrom, ".oldbackup");
    if (backupSettled) KeepPair(n, dataFrom, textFrom, ".backup");
}

bool SetAsideLostBackups(int32_t n) {
    for (const char* suffix : kBackupSuffixes) {
        const BackupNames p = BackupPair(n, suffix);
        const bool holdsItems = platform::FileBytes(p.data) > 0 || platform::FileBytes(p.text) > 0;
        if (holdsItems && !MovePairAside(p.data, p.text)) return false;
    }
    return true;
}

bool SetAsideOverlongPair(int32_t n) {
    const AsideKind kind = OverlongKind(n);
    const std::string stamp = FreeStamp({InFolder(kind.dataPrefix), InFolder(kind.textPrefix)});
    const std::string dataTo = InFolder(kind.dataPrefix + stamp), textTo = InFolder(kind.textPrefix + stamp);
    if (platform::FileBytes(kind.dataFrom) >= 0 && !platform::CopyFile(kind.dataFrom, dataTo)) return false;
    if (platform::FileBytes(kind.textFrom) >= 0 && !platform::CopyFile(kind.textFrom, textTo)) {
        platform::DeleteFile(dataTo);
        return false;
    }
    return true;
}

}  // namespace store
