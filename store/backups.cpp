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
void KeepPair(int32_t n, const std::string& dataFrom, const std::string& textFrom, const std::string& suffix,
              const std::vector<std::string>& kept) {
    if (platform::FileBytes(dataFrom) < 0 || platform::FileBytes(textFrom) < 0) return;
    const BackupNames to = BackupPair(n, suffix);
    if (!platform::CopyFile(dataFrom, to.dataTmp) || !platform::CopyFile(textFrom, to.textTmp) ||
        !platform::RenameOwnFile(to.dataTmp, to.data, kept)) {
        DropHalves(to.dataTmp, to.textTmp);
        return;
    }
    platform::RenameOwnFile(to.textTmp, to.text, kept);
}

// A backup pair whose replacement was cut (see KeepPair) made whole: the new
// pair finished when its text ".tmp" is there, else a lone data ".tmp"
// dropped. The ".prev" name that an earlier build moved the old data backup
// to while it replaced a pair is put back when the data backup is missing,
// and dropped beside a pair made whole. Only the program's own files are
// put in place or deleted: anything else at those names (a link, a FIFO, a
// file a sheet file or backup leads to) leaves the pair as it is. True when
// nothing of a replacement is left, so that the pair may be replaced again.
bool SettlePair(int32_t n, const std::string& suffix, const std::vector<std::string>& kept) {
    const BackupNames p = BackupPair(n, suffix);
    const std::string dataWas = p.data + ".prev";
    if (!platform::PathTaken(p.data) && platform::PathTaken(dataWas) &&
        !platform::RenameOwnFile(dataWas, p.data, kept))
        return false;
    if (platform::PathTaken(p.textTmp)) {
        // Both halves are looked at before either goes in, so that a half
        // that is not the program's never leaves the other put in alone.
        const bool dataLeft = platform::PathTaken(p.dataTmp);
        if (!platform::OwnFileAt(p.textTmp, kept) || (dataLeft && !platform::OwnFileAt(p.dataTmp, kept))) return false;
        if (dataLeft && !platform::RenameOwnFile(p.dataTmp, p.data, kept)) return false;
        if (!platform::RenameOwnFile(p.textTmp, p.text, kept)) return false;
    } else if (!platform::ClearOwnName(p.dataTmp, kept)) {
        return false;
    }
    return platform::ClearOwnName(dataWas, kept);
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
                      const std::set<std::string>& names, const std::vector<std::string>& kept) {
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
    // Sizes first: a folder of many such names costs a look at each, and
    // only a half that would be deleted is read, or asked whether it is
    // the program's own.
    const int64_t size = platform::FileBytes(kind.dataFrom);
    if (size < 0) return;
    std::vector<uint8_t> source, lone;
    bool sourceRead = false;
    for (const std::string& stamp : stamps) {
        const std::string path = InFolder(kind.dataPrefix + stamp);
        if (platform::FileBytes(path) != size) continue;
        if (!sourceRead) {
            if (!platform::ReadWholeFile(kind.dataFrom, size, source)) return;
            sourceRead = true;
        }
        if (platform::ReadWholeFile(path, size, lone) && lone == source) platform::DeleteOwnFile(path, kept);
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

std::vector<std::string> SheetAndBackupNames() {
    std::vector<std::string> names;
    for (int32_t n = 1; n <= kSheetCount; ++n)
        for (const std::string& file : {DataFilePath(n), TextFilePath(n)}) {
            names.push_back(file);
            for (const char* suffix : kBackupSuffixes) names.push_back(file + suffix);
        }
    return names;
}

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

bool DropHalves(const std::string& dataHalf, const std::string& textHalf) {
    const std::vector<std::string> kept = SheetAndBackupNames();
    return platform::ClearOwnName(textHalf, kept) && platform::ClearOwnName(dataHalf, kept);
}

void SettleDataFolder() {
    const std::vector<std::string> kept = SheetAndBackupNames();
    for (int32_t n = 1; n <= kSheetCount; ++n)
        for (const char* suffix : kBackupSuffixes) SettlePair(n, suffix, kept);
    // One look at the folder, whatever else it holds: only a crash leaves
    // what is looked for here.
    const std::vector<std::string> listed = platform::FolderEntries(sheet.dataDir);
    std::set<std::string> names(listed.begin(), listed.end());
    for (const std::string& name : listed) {
        const std::string target = platform::CopyTemporaryTarget(name);
        if (!target.empty() && IsCopyTarget(target) && platform::DeleteOwnFile(InFolder(name), kept))
            names.erase(name);
    }
    std::vector<std::string> dataNames;
    for (const std::string& name : names)
        if (name.compare(0, 5, "data1") == 0) dataNames.push_back(name);
    for (int32_t n = 1; n <= kSheetCount; ++n)
        for (const AsideKind& kind : AsideKinds(n)) SettleLoneHalves(kind, dataNames, names, kept);
}

void RotateBackups(int32_t n, const std::string& dataFrom, const std::string& textFrom, bool refreshOlder) {
    const std::vector<std::string> kept = SheetAndBackupNames();
    const bool olderSettled = SettlePair(n, ".oldbackup", kept), backupSettled = SettlePair(n, ".backup", kept);
    if (refreshOlder && olderSettled) KeepPair(n, dataFrom, textFrom, ".oldbackup", kept);
    if (backupSettled) KeepPair(n, dataFrom, textFrom, ".backup", kept);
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
        platform::DeleteOwnFile(dataTo, SheetAndBackupNames());
        return false;
    }
    return true;
}

}  // namespace store
