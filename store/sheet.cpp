#include "store/sheet.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/platform.h"
#include "store/backups.h"
#include "store/numbers.h"

namespace store {

SheetState sheet;

namespace {

using platform::PathKind;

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

// Writes the lines whole into a new file and puts them on disk, with the
// permission bits of the file they are to replace; false when any of it
// failed (when something is at the path too: nothing is written through it).
template <typename LineOf>
bool WriteLines(const std::string& path, const std::string& replaces, LineOf lineOf) {
    auto out = platform::CreateNewFile(path, replaces);
    if (!out) return false;
    for (int i = 0; i < items->itemCount; ++i)
        if (!out->WriteLine(lineOf(i))) return false;
    return out->Flush() && !out->Failed();
}

bool WriteBytesWhole(const std::string& path, const std::string& replaces, const std::vector<uint8_t>& bytes) {
    auto out = platform::CreateNewFile(path, replaces);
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

// The text file's bytes 0 to 9 removed on disk: the damaged file is kept
// under its own name and the clean copy takes the text file's place in one
// rename, so a text file is there at every moment. Through a link the copy
// is made beside the file the link leads to, which it replaces. It is not
// written under ".new": that name is the save's own (see FinishCutSave).
bool RepairTextFile(int32_t n, const std::string& textAt, const std::vector<uint8_t>& clean) {
    const std::string damagedPrefix = sheet.dataDir + "/datat1" + std::to_string(n) + ".damaged.";
    const std::string damagedPath = damagedPrefix + FreeStamp({damagedPrefix});
    const std::string tmp = textAt + ".repair";
    const std::vector<std::string> kept = SheetAndBackupNames();
    // One a crash left is no help, and perhaps not writable; what is not the
    // program's own there stops the repair, untouched.
    if (!platform::ClearOwnName(tmp, kept)) return false;
    if (!WriteBytesWhole(tmp, textAt, clean) || !platform::CopyFile(textAt, damagedPath) ||
        !platform::RenameOwnFile(tmp, textAt, kept)) {
        platform::DeleteOwnFile(tmp, kept);
        return false;
    }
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
// ".new" is always a whole file of the program's own (see
// platform::OwnFileAt) making a pair with the data file in place (no save
// changes the data file before finishing it); one that does not, or cannot
// be read, is no half of a save of this sheet: it is not taken, and the
// next save drops it before it writes its own, or stops where it cannot.
// True when there is such a half; its bytes are then in textBytes.
bool CutSaveHalf(const std::string& dataAt, const std::string& textAt, int64_t dataLines,
                 std::vector<uint8_t>& textBytes) {
    const std::string newText = textAt + ".new";
    if (platform::PathTaken(dataAt + ".new") || !platform::OwnFileAt(newText, SheetAndBackupNames())) return false;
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
    return platform::RenameOwnFile(newText, textAt, SheetAndBackupNames());
}

// Whether a load would read what is now at a sheet file's path: nothing, or
// a regular file it can open, of at most maxFileBytes, through its links.
bool LoadWouldRead(const std::string& path) {
    if (!platform::PathTaken(path)) return true;
    const int64_t bytes = platform::ReadableFileBytes(path);
    return bytes >= 0 && bytes <= std::clamp<int64_t>(sheet.maxFileBytes, 0, kMaxSheetFileBytes);
}

// The files a save replaces: those the sheet's names lead to.
struct SaveTargets {
    std::string data, text;
};

// A save of sheet n up to its renames: the new pair whole on disk under
// ".new" beside the files it replaces, and the backups taken from those.
// Null when all of it went through, else the error text to show; nothing
// of the old pair has changed either way.
const char16_t* WriteNewPair(int32_t n, SaveTargets& to) {
    if (sheet.unreadSheets.count(n)) return kErrUnreadable;
    // Only what a load would read is replaced: not a link that has come to
    // lead nowhere since the load (its drive gone), nor a FIFO, a folder or
    // an unreadable file put in a sheet file's place meanwhile.
    if (!LoadWouldRead(DataFilePath(n)) || !LoadWouldRead(TextFilePath(n))) return kErrUnreadable;
    to.data = SheetFileTarget(DataFilePath(n));
    to.text = SheetFileTarget(TextFilePath(n));
    if (to.data.empty() || to.text.empty()) return kErrUnreadable;
    if (!FinishCutSave(to.data, to.text)) return kErrTextNotReplaced;
    // Whatever is left under the save's own names now is no half of a save
    // (a crash's, perhaps not even writable): it goes, when it is a link or
    // the program's own. Anything else stops the save before it writes.
    const std::string newData = to.data + ".new", newText = to.text + ".new";
    if (!DropHalves(newData, newText)) return kErrNotWritten;
    // A sheet whose files are gone (deleted or moved by hand) may have its
    // items only in its backups: they are moved out of the rotation's way
    // before this save makes the files again, after which nothing would tell
    // them from backups of the new pair.
    const bool filesGone = !platform::PathTaken(DataFilePath(n)) || !platform::PathTaken(TextFilePath(n));
    if (filesGone && !SetAsideLostBackups(n)) return kErrNotWritten;
    // The lines beyond the 999th are kept before the first save drops them.
    if (sheet.overlongSheets.count(n)) {
        if (!SetAsideOverlongPair(n)) return kErrNotWritten;
        sheet.overlongSheets.erase(n);
    }
    const bool refreshOlder = platform::Rand(1, 6) == 1;
    // The new pair is whole on disk before anything of the old one changes;
    // the data file's half is written first (FinishCutSave relies on it).
    if (!WriteLines(newData, to.data, ItemDataLine) || !WriteLines(newText, to.text, ItemTextLine)) {
        DropHalves(newData, newText);
        return kErrNotWritten;
    }
    // Backups are copies, so the ".sch" names are never left empty.
    RotateBackups(n, to.data, to.text, refreshOlder);
    return nullptr;
}

// The new pair renamed over the old one, the data file first. Once that
// rename is through, the save is cut, not undone: the next load or save
// puts the text file's ".new" in place (see FinishCutSave).
const char16_t* PutNewPairInPlace(const SaveTargets& to) {
    const std::vector<std::string> kept = SheetAndBackupNames();
    if (!platform::RenameOwnFile(to.data + ".new", to.data, kept)) {
        DropHalves(to.data + ".new", to.text + ".new");
        return kErrDataNotReplaced;
    }
    if (!platform::RenameOwnFile(to.text + ".new", to.text, kept)) {
        sheet.saveCut = true;
        return kErrTextNotReplaced;
    }
    return nullptr;
}

}  // namespace

bool LoadPairsUp(const std::vector<uint8_t>& dataBytes, const std::vector<uint8_t>& textBytes) {
    return CountLines(dataBytes) == CountLines(WithoutControlBytes(textBytes));
}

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
    if (CutSaveHalf(dataAt, textAt, dataLines, textBytes))
        cutLeft = !platform::RenameOwnFile(textAt + ".new", textAt, SheetAndBackupNames());
    // Compared before anything else is written: a mismatched pair is left as it is.
    if (!LoadPairsUp(dataBytes, textBytes)) {
        ShowErrorText(kErrCountMismatch);
        platform::EndProgram(1);
    }
    if (std::any_of(textBytes.begin(), textBytes.end(), IsControlByte)) {
        platform::MessageBox(kDamageMessage);
        textBytes = WithoutControlBytes(std::move(textBytes));
        // Beside a cut save still waiting, the text file on disk is not the
        // one loaded: the next save writes the clean one.
        if (cutLeft || !RepairTextFile(n, textAt, textBytes)) ShowErrorText(kErrNotRepaired);
    }

    platform::BytesReader data(dataBytes);
    while (!data.Eof() && items->itemCount < limit) {
        ParseDataLine(data.ReadLine(), items->itemCount);
        ++items->itemCount;
    }
    platform::BytesReader text(textBytes);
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
    sheet.saveCut = false;
    SaveTargets to;
    const char16_t* error = WriteNewPair(sheet.sheetNo, to);
    // Every save blocks the loop for 300 ms, failed or not.
    platform::Delay(300);
    if (!error) error = PutNewPairInPlace(to);
    if (!error) return true;
    ShowErrorText(error);
    return false;
}

}  // namespace store
