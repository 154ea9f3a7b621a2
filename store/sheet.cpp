#include "store/sheet.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>
#include <vector>

#include "platform/platform.h"
#include "store/numbers.h"

namespace store {

SheetState sheet;

namespace {

using platform::PathKind;

// The bytes of a text file already read, read again by the line rules.
class MemoryStream : public platform::Stream {
public:
    explicit MemoryStream(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    int ReadByte() override { return pos_ < bytes_.size() ? bytes_[pos_++] : -1; }
    bool WriteBytes(const uint8_t*, size_t) override { return false; }

private:
    const std::vector<uint8_t>& bytes_;
    size_t pos_ = 0;
};

// The text from pos up to the next "|", pos then going on behind it; without
// one the field is empty and pos stays, the rest being left whole.
std::u16string TakeField(const std::u16string& line, size_t& pos) {
    size_t bar = line.find(u'|', pos);
    if (bar == std::u16string::npos) return std::u16string();
    std::u16string field = line.substr(pos, bar - pos);
    pos = bar + 1;
    return field;
}

void ParseDataLine(const std::u16string& line, int i) {
    size_t pos = 0;
    int32_t f[6];
    for (int32_t& v : f) v = TextToInt(TakeField(line, pos));
    items->itStart[i] = f[0];
    items->itEnd[i] = f[1];
    items->itY[i] = f[2];
    items->itKind[i] = static_cast<uint8_t>(f[3] & 0xFF);
    items->itLink[i] = f[4];
    items->itPerson[i] = static_cast<uint8_t>(f[5] & 0xFF);
    items->itContact[i] = line.substr(pos);
}

void ParseTextLine(const std::u16string& line, int i) {
    size_t pos = 0;
    items->itLine1[i] = TakeField(line, pos);
    items->itLine2[i] = TakeField(line, pos);
    items->itLine3[i] = TakeField(line, pos);
    items->itLine4[i] = TakeField(line, pos);
    items->itLine5[i] = line.substr(pos);
}

// Writes the lines whole and puts them on disk, with the permission bits of
// the file they are to replace; false when any of it failed.
template <typename LineOf>
bool WriteLines(const std::string& path, const std::string& replaces, LineOf lineOf) {
    auto out = platform::WriteFile(path, replaces);
    if (!out) return false;
    for (int i = 0; i < items->itemCount; ++i)
        if (!out->WriteLine(lineOf(i))) return false;
    return out->Flush() && !out->Failed();
}

bool WriteBytesWhole(const std::string& path, const std::string& replaces, const std::vector<uint8_t>& bytes) {
    auto out = platform::WriteFile(path, replaces);
    if (!out) return false;
    if (!bytes.empty() && !out->WriteBytes(bytes.data(), bytes.size())) return false;
    return out->Flush() && !out->Failed();
}

// The whole file, when it is a regular file of at most maxFileBytes; nothing
// at the path is no bytes. False when something is there that cannot be
// read: a link to nothing (its drive not mounted) or a link loop too, which
// must never be taken for a missing file and written over.
bool ReadSheetFile(const std::string& path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (!platform::PathTaken(path)) return true;
    return platform::ReadWholeFile(path, std::clamp<int64_t>(sheet.maxFileBytes, 0, kMaxSheetFileBytes), bytes);
}

// The file that stands for a sheet file on disk: the path itself, or the
// file its links lead to, so that a save replaces that file and the link
// stays a link (the new file is made beside it: a rename does not cross
// file systems). Empty when a link leads nowhere or loops: nothing may be
// put in its place.
std::string SheetFileTarget(const std::string& path) {
    if (!platform::PathTaken(path)) return path;
    const std::string target = platform::LinkTarget(path);
    if (target.empty() || !platform::PathTaken(target)) return std::string();
    return target;
}

bool IsControlByte(uint8_t b) { return b <= 9; }

std::vector<uint8_t> WithoutControlBytes(std::vector<uint8_t> bytes) {
    bytes.erase(std::remove_if(bytes.begin(), bytes.end(), IsControlByte), bytes.end());
    return bytes;
}

// The lines the line rules make of these bytes: each ends at LF or NUL, the
// last one also at the end, with or without its LF.
int64_t CountLines(const std::vector<uint8_t>& bytes) {
    int64_t lines = 0;
    for (size_t i = 0; i < bytes.size(); ++lines) {
        while (i < bytes.size() && bytes[i] != 10 && bytes[i] != 0) ++i;
        ++i;  // past the line's end
    }
    return lines;
}

// A name ending that no file of the folder has: the wall-clock milliseconds,
// counted on past any name already taken, so a file set aside in an earlier
// run (whose own clock may have shown the same number) is never replaced.
// Each prefix is a full path before the ending; all of them are free with it.
std::string FreeStamp(const std::vector<std::string>& prefixes) {
    int64_t stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    for (;; ++stamp) {
        const std::string ending = std::to_string(stamp);
        if (std::all_of(prefixes.begin(), prefixes.end(), [&](const std::string& p) {
                return platform::FileType(p + ending) == PathKind::None;
            }))
            return ending;
    }
}

// The new halves of a pair that is not in place yet are dropped, the text
// file's first, and the data file's only once it is gone, so that a text
// half never stays behind alone from a pair whose data half was not put in
// place: a lone text half reads as "finish me" (see FinishCutSave and
// SettlePair).
void DropHalves(const std::string& dataHalf, const std::string& textHalf) {
    if (platform::DeleteFile(textHalf) || !platform::PathTaken(textHalf)) platform::DeleteFile(dataHalf);
}

constexpr int32_t kSheetCount = 3;
// The two backup pairs of a sheet: the previous save and an older one.
constexpr const char* kBackupSuffixes[] = {".backup", ".oldbackup"};

// A backup pair's files and the names its replacement is made under. Not
// ".new": that name is the save's own (see FinishCutSave).
struct BackupNames {
    std::string data, text, dataTmp, textTmp;
};
BackupNames BackupPair(int32_t n, const std::string& suffix) {
    const std::string data = DataFilePath(n) + suffix, text = TextFilePath(n) + suffix;
    return {data, text, data + ".tmp", text + ".tmp"};
}

// A backup pair, the previous save (suffix ".backup") or the older one
// (".oldbackup") of both files under the sheet's own names in the data
// folder, replaced whole by copies of the pair on disk, or left as it was.
// Both copies are made under ".tmp" names, the data file's first, and then
// renamed over the backups, the data file's first. CopyFile puts a copy
// under its name only when it is whole and synced, so what is on disk
// always tells how far a cut replacement got (see SettlePair): a text
// ".tmp" is there only once the new pair was whole, a data ".tmp" alone
// only before. A failure before the data backup is replaced drops the
// copies (DropHalves); after it, the old data backup is gone and nothing
// can be undone: the text ".tmp" stays for SettlePair to put in place. A
// pair with a file missing is not copied: a backup, perhaps the only copy
// left, is never deleted for want of something to put in its place. Its
// failures do not stop the save.
void KeepPair(int32_t n, const std::string& dataFrom, const std::string& textFrom, const std::string& suffix) {
    if (platform::FileType(dataFrom) != PathKind::File || platform::FileType(textFrom) != PathKind::File) return;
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
// dropped. The ".prev" name that an older build moved the old data backup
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
    } else if (platform::PathTaken(p.dataTmp) && !platform::DeleteFile(p.dataTmp)) {
        return false;
    }
    return !platform::PathTaken(dataWas) || platform::DeleteFile(dataWas);
}

// A temporary of CopyFile's ("<target>.copy-" and six letters or digits)
// for a file of sheet n in the data folder, left by a copy that was cut: it
// is never whole, nor anything's only copy.
bool IsCutCopy(const std::string& name, int32_t n) {
    const std::string num = std::to_string(n);
    if (name.rfind("data1" + num + ".", 0) != 0 && name.rfind("datat1" + num + ".", 0) != 0) return false;
    const std::string tail = ".copy-XXXXXX";
    return name.size() > tail.size() && name.compare(name.size() - tail.size(), 6, tail, 0, 6) == 0 &&
           std::all_of(name.end() - 6, name.end(), [](unsigned char c) { return std::isalnum(c); });
}

// The cut copies of every sheet's files dropped, in one look at the folder.
// Only a crash leaves one (a copy that fails removes its own), so the load
// that follows it is where they go.
void DropCutCopies() {
    for (const std::string& name : platform::FolderEntries(sheet.dataDir))
        for (int32_t n = 1; n <= kSheetCount; ++n)
            if (IsCutCopy(name, n)) platform::DeleteFile(sheet.dataDir + "/" + name);
}

// The text file's bytes 0 to 9 removed on disk: the damaged file is kept
// under its own name and the clean copy takes the text file's place in one
// rename, so a text file is there at every moment. Through a link the copy
// is made beside the file the link leads to, which it replaces. It is not
// written under ".new": that name is the save's own (see FinishCutSave).
bool RepairTextFile(int32_t n, const std::string& textAt, const std::vector<uint8_t>& clean) {
    const std::string damagedPrefix = sheet.dataDir + "/datat1" + std::to_string(n) + ".damaged.";
    std::string damagedPath = damagedPrefix + FreeStamp({damagedPrefix});
    std::string tmp = textAt + ".repair";
    if (!WriteBytesWhole(tmp, textAt, clean) || !platform::CopyFile(textAt, damagedPath) ||
        !platform::RenameFile(tmp, textAt)) {
        platform::DeleteFile(tmp);
        return false;
    }
    return true;
}

// The files of a pair that are there copied to names of their own: each
// prefix with one ending free for both (FreeStamp), so that nothing is
// copied over. True when every copy is on disk.
bool CopyPairAside(const std::string& dataFrom, const std::string& textFrom, const std::string& dataPrefix,
                   const std::string& textPrefix) {
    const std::string ending = FreeStamp({dataPrefix, textPrefix});
    for (const auto& [from, to] : {std::pair{dataFrom, dataPrefix + ending}, std::pair{textFrom, textPrefix + ending}}) {
        if (platform::FileBytes(from) < 0) continue;
        if (!platform::CopyFile(from, to)) return false;
    }
    return true;
}

// A pair of more than 999 lines copied whole to names of its own, before a
// save writes the first 999 over it. True when both copies are on disk.
bool SetAsideOverlongPair(int32_t n) {
    const std::string num = std::to_string(n);
    return CopyPairAside(DataFilePath(n), TextFilePath(n), sheet.dataDir + "/data1" + num + ".overlong.",
                         sheet.dataDir + "/datat1" + num + ".overlong.");
}

// A backup pair holds items when a file of it is not empty.
bool PairHoldsItems(int32_t n, const std::string& suffix) {
    return platform::FileBytes(DataFilePath(n) + suffix) > 0 || platform::FileBytes(TextFilePath(n) + suffix) > 0;
}
bool BackupsHoldItems(int32_t n) {
    return std::any_of(std::begin(kBackupSuffixes), std::end(kBackupSuffixes),
                       [n](const char* suffix) { return PairHoldsItems(n, suffix); });
}

// The backup pairs of sheet n that hold items copied beside themselves under
// a stamped name ("data11.sch.backup.<stamp>", never over a file), so that
// no save can rotate them away. True when every copy is made; the sheet is
// then done with for this run. A retry after a failure copies again the
// pairs it had copied: one copy too many, nothing lost.
bool SetAsideBackups(int32_t n) {
    for (const char* suffix : kBackupSuffixes) {
        const BackupNames p = BackupPair(n, suffix);
        if (PairHoldsItems(n, suffix) && !CopyPairAside(p.data, p.text, p.data + ".", p.text + "."))
            return false;
    }
    sheet.backupsToSetAside.erase(n);
    sheet.backupsSetAside.insert(n);
    return true;
}

// A save cut after its first rename leaves the new data file in place beside
// the old text file, and the new text file under ".new". The two cases are
// told apart by what SaveSheet keeps true on disk: a text ".new" with no data
// ".new" beside it means exactly "cut after the first rename", always.
//  - Both ".new" files are written, flushed and synced, data first, before
//    anything is renamed, and the data file's is renamed first. A save cut
//    before that rename leaves a data ".new" (or none at all).
//  - A failed save drops its halves text ".new" first, and the data ".new"
//    only once that is gone (DropHalves).
//  - When the text file's rename fails after the data file's went through,
//    nothing is put back: the cut state stays, to be finished. (Putting the
//    old data file back could itself fail, and a text ".new" whose deletion
//    failed would then stand beside an old pair of the same count, where it
//    would read as a cut save and make a mixed pair.)
//  - Every save first finishes a cut save it finds, and goes no further
//    when it cannot: a data ".new" written beside the lone text ".new" would
//    make the mixed pair read as a save that never got to its renames.
// The counts of the files cannot tell the cases apart (an edit of the texts
// alone keeps them), so the load finishes a cut save whenever its text
// ".new" is there, not only when the pair on disk does not match. Such a
// ".new" is always a whole regular file making a pair with the data file in
// place (no save changes the data file before finishing it); one that does
// not, or cannot be read, is no half of a save of this sheet: it is not
// taken, and the next save writes its own ".new" over it.
// True when there is such a half; its bytes are then in textBytes.
bool CutSaveHalf(const std::string& dataAt, const std::string& textAt, int64_t dataLines,
                 std::vector<uint8_t>& textBytes) {
    const std::string newText = textAt + ".new";
    if (platform::PathTaken(dataAt + ".new") || !platform::PathTaken(newText)) return false;
    std::vector<uint8_t> bytes;
    if (!ReadSheetFile(newText, bytes) || CountLines(WithoutControlBytes(bytes)) != dataLines) return false;
    textBytes = std::move(bytes);
    return true;
}

// A save of this sheet cut after its first rename, finished before another
// save begins. False when there is one and it cannot be finished (nor its
// data file read to tell): the new save must then not go on.
bool FinishCutSave(const std::string& dataAt, const std::string& textAt) {
    const std::string newText = textAt + ".new";
    if (platform::PathTaken(dataAt + ".new") || !platform::PathTaken(newText)) return true;
    std::vector<uint8_t> dataBytes, textBytes;
    if (!ReadSheetFile(dataAt, dataBytes)) return false;
    if (!CutSaveHalf(dataAt, textAt, CountLines(dataBytes), textBytes)) return true;
    return platform::RenameFile(newText, textAt);
}

}  // namespace

std::u16string ItemDataLine(int i) {
    const char16_t bar = u'|';
    return IntToText(items->itStart[i]) + bar + IntToText(items->itEnd[i]) + bar + IntToText(items->itY[i]) + bar +
           IntToText(items->itKind[i]) + bar + IntToText(items->itLink[i]) + bar + IntToText(items->itPerson[i]) +
           bar + items->itContact[i];
}

std::u16string ItemTextLine(int i) {
    const char16_t bar = u'|';
    return items->itLine1[i] + bar + items->itLine2[i] + bar + items->itLine3[i] + bar + items->itLine4[i] + bar +
           items->itLine5[i];
}

std::string DataFilePath(int32_t n) { return sheet.dataDir + "/data1" + std::to_string(n) + ".sch"; }
std::string TextFilePath(int32_t n) { return sheet.dataDir + "/datat1" + std::to_string(n) + ".sch"; }

void ShowErrorText(const std::u16string& text) { platform::ShowErrorText(text, 20, 20, sheet.errorFont, 2000); }

bool EnsureDataDir() {
    if (platform::FileType(sheet.dataDir) == PathKind::None) {
        // A fresh account may not have its application-data folder yet: the
        // folders above are made first, from the top.
        for (size_t slash = sheet.dataDir.find('/', 1); slash != std::string::npos;
             slash = sheet.dataDir.find('/', slash + 1)) {
            const std::string above = sheet.dataDir.substr(0, slash);
            if (platform::FileType(above) == PathKind::None) platform::CreateDir(above);
        }
        platform::CreateDir(sheet.dataDir);
    }
    // Said by the caller: at start-up the window is not open yet.
    return platform::FileType(sheet.dataDir) == PathKind::Folder;
}

void LoadSheet(int32_t n) {
    sheet.fewItems = 1;
    sheet.noItems = 1;
    items->itemCount = 0;
    sheet.textCount = 0;
    sheet.overlongSheets.erase(n);
    // A start finds every sheet's backup pairs whole, before anything of a
    // sheet is written; a sheet switch costs only a few looks.
    for (int32_t m = 1; m <= kSheetCount; ++m)
        for (const char* suffix : kBackupSuffixes) SettlePair(m, suffix);
    DropCutCopies();
    // Room for one append is always left.
    const int32_t limit = std::clamp(sheet.maxItems, 0, kMaxItems);

    std::vector<uint8_t> dataBytes, textBytes;
    const std::string dataAt = SheetFileTarget(DataFilePath(n)), textAt = SheetFileTarget(TextFilePath(n));
    if (dataAt.empty() || textAt.empty() || !ReadSheetFile(DataFilePath(n), dataBytes) ||
        !ReadSheetFile(TextFilePath(n), textBytes)) {
        // Half a sheet is not shown: the sheet is empty until it can be read.
        ClearSheet();
        items->itemCount = 0;
        sheet.unreadSheets.insert(n);
        ShowErrorText(kErrUnreadable);
        return;
    }

    // The counts are those of the whole files, before any cut.
    const int64_t dataLines = CountLines(dataBytes);
    // A save cut after its first rename is finished: its text file is put in
    // place. When that rename fails, the sheet is loaded from the new text
    // file all the same and the next save finishes it.
    bool cutLeft = false;
    if (CutSaveHalf(dataAt, textAt, dataLines, textBytes)) cutLeft = !platform::RenameFile(textAt + ".new", textAt);
    // Compared before anything else is written: a mismatched pair is left as it is.
    if (CountLines(WithoutControlBytes(textBytes)) != dataLines) {
        ShowErrorText(kErrCountMismatch);
        platform::EndProgram(1);
    }
    // A sheet whose files are gone (deleted or moved by hand) opens empty,
    // and its backups may be all that is left of its items: they are set
    // aside before a save can rotate them away, once a run, and until then
    // no save rotates them (see SaveSheet).
    if (dataLines == 0 && !sheet.backupsSetAside.count(n) &&
        (!platform::PathTaken(DataFilePath(n)) || !platform::PathTaken(TextFilePath(n))) &&
        BackupsHoldItems(n)) {
        sheet.backupsToSetAside.insert(n);
        SetAsideBackups(n);
    }

    if (std::any_of(textBytes.begin(), textBytes.end(), IsControlByte)) {
        platform::MessageBox(kDamageMessage);
        textBytes = WithoutControlBytes(std::move(textBytes));
        // Beside a cut save still waiting, the text file on disk is not the
        // one loaded: the next save writes the clean one.
        if (cutLeft || !RepairTextFile(n, textAt, textBytes)) ShowErrorText(kErrNotRepaired);
    }

    MemoryStream data(dataBytes);
    while (!data.Eof() && items->itemCount < limit) {
        ParseDataLine(data.ReadLine(), items->itemCount);
        ++items->itemCount;
    }
    MemoryStream text(textBytes);
    while (!text.Eof() && sheet.textCount < limit) {
        ParseTextLine(text.ReadLine(), sheet.textCount);
        ++sheet.textCount;
    }
    if (items->itemCount > 2) {
        sheet.fewItems = 0;
        sheet.noItems = 0;
    } else if (items->itemCount > 0) {
        sheet.noItems = 0;
    }
    sheet.unreadSheets.erase(n);
    if (dataLines > limit) {
        sheet.overlongSheets.insert(n);
        ShowErrorText(kErrTooManyLines);
    }
}

bool SaveSheet() {
    const int32_t n = sheet.sheetNo;
    if (sheet.unreadSheets.count(n)) {
        ShowErrorText(kErrUnreadable);
        return false;
    }
    // A link that has come to lead nowhere since the load (its drive gone)
    // is not replaced by a file.
    const std::string data = SheetFileTarget(DataFilePath(n)), text = SheetFileTarget(TextFilePath(n));
    if (data.empty() || text.empty()) {
        ShowErrorText(kErrUnreadable);
        return false;
    }
    const std::string newData = data + ".new", newText = text + ".new";
    if (!FinishCutSave(data, text)) {
        ShowErrorText(kErrTextNotReplaced);
        return false;
    }
    // The lines beyond the 999th are kept before the first save drops them.
    if (sheet.overlongSheets.count(n)) {
        if (!SetAsideOverlongPair(n)) {
            ShowErrorText(kErrNotWritten);
            return false;
        }
        sheet.overlongSheets.erase(n);
    }
    const bool refreshOlder = platform::Rand(1, 6) == 1;

    // The new pair is whole on disk before anything of the old one changes;
    // the data file's half is written first (FinishCutSave relies on it).
    if (!WriteLines(newData, data, ItemDataLine) || !WriteLines(newText, text, ItemTextLine)) {
        DropHalves(newData, newText);
        ShowErrorText(kErrNotWritten);
        return false;
    }

    // Backups are copies, so the ".sch" names are never left empty. A pair
    // left cut by an earlier save of this run is settled first, and one that
    // cannot be is not replaced; nor are backups still to be set aside.
    const bool olderSettled = SettlePair(n, ".oldbackup"), backupSettled = SettlePair(n, ".backup");
    if (!sheet.backupsToSetAside.count(n) || SetAsideBackups(n)) {
        if (refreshOlder && olderSettled) KeepPair(n, data, text, ".oldbackup");
        if (backupSettled) KeepPair(n, data, text, ".backup");
    }

    platform::Delay(300);

    if (!platform::RenameFile(newData, data)) {
        DropHalves(newData, newText);
        ShowErrorText(kErrDataNotReplaced);
        return false;
    }
    // From here the save is cut, not undone: the next load or save puts the
    // text file's ".new" in place (see FinishCutSave).
    if (!platform::RenameFile(newText, text)) {
        ShowErrorText(kErrTextNotReplaced);
        return false;
    }
    return true;
}

}  // namespace store
