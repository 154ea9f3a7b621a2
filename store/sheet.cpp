#include "store/sheet.h"

#include <algorithm>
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

std::u16string DataLine(int i) {
    const char16_t bar = u'|';
    return IntToText(items->itStart[i]) + bar + IntToText(items->itEnd[i]) + bar + IntToText(items->itY[i]) + bar +
           IntToText(items->itKind[i]) + bar + IntToText(items->itLink[i]) + bar + IntToText(items->itPerson[i]) +
           bar + items->itContact[i];
}

std::u16string TextLine(int i) {
    const char16_t bar = u'|';
    return items->itLine1[i] + bar + items->itLine2[i] + bar + items->itLine3[i] + bar + items->itLine4[i] + bar +
           items->itLine5[i];
}

// Writes the lines whole and puts them on disk; false when any of it failed.
template <typename LineOf>
bool WriteLines(const std::string& path, LineOf lineOf) {
    auto out = platform::WriteFile(path);
    if (!out) return false;
    for (int i = 0; i < items->itemCount; ++i)
        if (!out->WriteLine(lineOf(i))) return false;
    return out->Flush() && !out->Failed();
}

bool WriteBytesWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
    auto out = platform::WriteFile(path);
    if (!out) return false;
    if (!bytes.empty() && !out->WriteBytes(bytes.data(), bytes.size())) return false;
    return out->Flush() && !out->Failed();
}

// The whole file, when it is a regular file of at most maxFileBytes; a
// missing file is no bytes. False when it is there but cannot be read.
bool ReadSheetFile(const std::string& path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (platform::FileType(path) == PathKind::None) return true;
    auto in = platform::ReadFile(path);
    if (!in) return false;
    const int64_t most = std::clamp<int64_t>(sheet.maxFileBytes, 0, kMaxSheetFileBytes);
    for (int c; (c = in->ReadByte()) >= 0;) {
        if (static_cast<int64_t>(bytes.size()) >= most) return false;
        bytes.push_back(static_cast<uint8_t>(c));
    }
    return !in->Failed();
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

// The previous or older save of a file: a copy of it, or nothing when it does
// not exist or cannot be copied, so that a backup never holds a file of an
// earlier save beside its partner of this one. True when the copy holds the file.
bool KeepCopy(const std::string& from, const std::string& to) {
    if (platform::FileType(from) == PathKind::File && platform::CopyFile(from, to)) return true;
    platform::DeleteFile(to);
    return false;
}

// The text file's bytes 0 to 9 removed on disk: the damaged file is kept
// under its own name and the clean copy takes the text file's place in one
// rename, so a text file is there at every moment. The clean copy is not
// written under ".new": that name is the save's own (see FinishCutSave).
bool RepairTextFile(int32_t n, const std::vector<uint8_t>& clean) {
    std::string textPath = TextFilePath(n);
    const std::string damagedPrefix = sheet.dataDir + "/datat1" + std::to_string(n) + ".damaged.";
    std::string damagedPath = damagedPrefix + FreeStamp({damagedPrefix});
    std::string tmp = textPath + ".repair";
    if (!WriteBytesWhole(tmp, clean) || !platform::CopyFile(textPath, damagedPath) ||
        !platform::RenameFile(tmp, textPath)) {
        platform::DeleteFile(tmp);
        return false;
    }
    return true;
}

// A pair of more than 999 lines copied whole to names of its own, before a
// save writes the first 999 over it. True when both copies are on disk.
bool SetAsideOverlongPair(int32_t n) {
    const std::string num = std::to_string(n);
    const std::string dataPrefix = sheet.dataDir + "/data1" + num + ".overlong.";
    const std::string textPrefix = sheet.dataDir + "/datat1" + num + ".overlong.";
    const std::string ending = FreeStamp({dataPrefix, textPrefix});
    for (const auto& [from, to] : {std::pair{DataFilePath(n), dataPrefix + ending},
                                   std::pair{TextFilePath(n), textPrefix + ending}}) {
        if (platform::FileType(from) == PathKind::None) continue;
        if (!platform::CopyFile(from, to)) return false;
    }
    return true;
}

// The new half of a save that is not in place yet is dropped. The text
// file's ".new" goes first, and the data file's only once it is gone, so
// that a ".new" text file never stays behind alone from a save whose data
// file was not renamed in (see FinishCutSave).
void DropNewHalves(const std::string& newData, const std::string& newText) {
    if (platform::DeleteFile(newText) || platform::FileType(newText) == PathKind::None)
        platform::DeleteFile(newData);
}

// A save cut between its two renames leaves the new data file beside the old
// text file and the new text file under ".new". It is recognised by these
// facts of SaveSheet:
//  - both ".new" files are written, flushed and synced (data first) before
//    anything is renamed, and the data file's is renamed first;
//  - a text ".new" is only ever deleted before the data ".new" (DropNewHalves)
//    and is kept when the save cannot put the old data file back.
// So a text ".new" without a data ".new" is the complete second half of the
// save whose data file is in place. When the data ".new" is still there the
// save never got to its first rename: the old pair stands and the ".new"
// files (one of them perhaps half written) are not looked at. A text ".new"
// can stay behind alone beside an old pair only when its deletion failed
// after that pair was put back whole; the pair then matches and this is never
// asked, and every later save writes its own text ".new" before it renames
// anything, so an older one never wins over a newer pair.
// The save is finished only when the ".new" file then makes a pair whose
// counts match; otherwise nothing is touched. On success textBytes holds the
// text file now in place.
bool FinishCutSave(int32_t n, int64_t dataLines, std::vector<uint8_t>& textBytes) {
    const std::string text = TextFilePath(n), newText = text + ".new";
    if (platform::FileType(DataFilePath(n) + ".new") != PathKind::None) return false;
    if (platform::FileType(newText) != PathKind::File) return false;
    std::vector<uint8_t> bytes;
    if (!ReadSheetFile(newText, bytes) || CountLines(WithoutControlBytes(bytes)) != dataLines) return false;
    if (!platform::RenameFile(newText, text)) return false;
    textBytes = std::move(bytes);
    return true;
}

}  // namespace

std::string DataFilePath(int32_t n) { return sheet.dataDir + "/data1" + std::to_string(n) + ".sch"; }
std::string TextFilePath(int32_t n) { return sheet.dataDir + "/datat1" + std::to_string(n) + ".sch"; }

void ShowErrorText(const std::u16string& text) {
    platform::Frame().Text(text, 20, 20);
    platform::Present();
    platform::Delay(2000);
}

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
    if (!ReadSheetFile(DataFilePath(n), dataBytes) || !ReadSheetFile(TextFilePath(n), textBytes)) {
        // Half a sheet is not shown: the sheet is empty until it can be read.
        ClearSheet();
        items->itemCount = 0;
        sheet.unreadSheets.insert(n);
        ShowErrorText(kErrUnreadable);
        return;
    }

    // The counts are those of the whole files, before any cut, and they are
    // compared before anything is written: a mismatched pair is left as it is.
    const int64_t dataLines = CountLines(dataBytes);
    if (CountLines(WithoutControlBytes(textBytes)) != dataLines && !FinishCutSave(n, dataLines, textBytes)) {
        ShowErrorText(kErrCountMismatch);
        platform::EndProgram(1);
    }

    if (std::any_of(textBytes.begin(), textBytes.end(), IsControlByte)) {
        platform::MessageBox(kDamageMessage);
        textBytes = WithoutControlBytes(std::move(textBytes));
        if (!RepairTextFile(n, textBytes)) ShowErrorText(kErrNotRepaired);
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
    // The lines beyond the 999th are kept before the first save drops them.
    if (sheet.overlongSheets.count(n)) {
        if (!SetAsideOverlongPair(n)) {
            ShowErrorText(kErrNotWritten);
            return false;
        }
        sheet.overlongSheets.erase(n);
    }
    const bool refreshOlder = platform::Rand(1, 6) == 1;
    const std::string data = DataFilePath(n), text = TextFilePath(n);
    const std::string newData = data + ".new", newText = text + ".new";

    // The new pair is whole on disk before anything of the old one changes;
    // the data file's half is written first (FinishCutSave relies on it).
    if (!WriteLines(newData, DataLine) || !WriteLines(newText, TextLine)) {
        DropNewHalves(newData, newText);
        ShowErrorText(kErrNotWritten);
        return false;
    }

    // Backups are copies, so the ".sch" names are never left empty; a backup
    // that cannot be made does not stop the save.
    if (refreshOlder) {
        KeepCopy(data, data + ".oldbackup");
        KeepCopy(text, text + ".oldbackup");
    }
    const bool hadData = platform::FileType(data) == PathKind::File;
    const bool dataKept = KeepCopy(data, data + ".backup");
    KeepCopy(text, text + ".backup");

    platform::Delay(300);

    if (!platform::RenameFile(newData, data)) {
        DropNewHalves(newData, newText);
        ShowErrorText(kErrDataNotReplaced);
        return false;
    }
    if (!platform::RenameFile(newText, text)) {
        // The new data file beside the old text file would not be a pair: the
        // old data file goes back. When it cannot, the new text file stays
        // under ".new", so that the next load finishes this save.
        const bool restored = hadData ? dataKept && platform::CopyFile(data + ".backup", data)
                                      : platform::DeleteFile(data);
        if (restored) platform::DeleteFile(newText);
        ShowErrorText(kErrTextNotReplaced);
        return false;
    }
    return true;
}

}  // namespace store
