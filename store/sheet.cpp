#include "store/sheet.h"

#include <algorithm>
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

// The text up to the next "|", which is taken off the rest; without one the
// field is empty and the rest stays whole.
std::u16string TakeField(std::u16string& rest) {
    size_t bar = rest.find(u'|');
    if (bar == std::u16string::npos) return std::u16string();
    std::u16string field = rest.substr(0, bar);
    rest.erase(0, bar + 1);
    return field;
}

void ParseDataLine(std::u16string rest, int i) {
    int32_t f[6];
    for (int32_t& v : f) v = TextToInt(TakeField(rest));
    items->itStart[i] = f[0];
    items->itEnd[i] = f[1];
    items->itY[i] = f[2];
    items->itKind[i] = static_cast<uint8_t>(f[3] & 0xFF);
    items->itLink[i] = f[4];
    items->itPerson[i] = static_cast<uint8_t>(f[5] & 0xFF);
    items->itContact[i] = std::move(rest);
}

void ParseTextLine(std::u16string rest, int i) {
    items->itLine1[i] = TakeField(rest);
    items->itLine2[i] = TakeField(rest);
    items->itLine3[i] = TakeField(rest);
    items->itLine4[i] = TakeField(rest);
    items->itLine5[i] = std::move(rest);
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

bool ReadWhole(const std::string& path, std::vector<uint8_t>& bytes) {
    auto in = platform::ReadFile(path);
    if (!in) return false;
    for (int c; (c = in->ReadByte()) >= 0;) bytes.push_back(static_cast<uint8_t>(c));
    return !in->Failed();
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
// rename, so a text file is there at every moment.
bool RepairTextFile(int32_t n, const std::vector<uint8_t>& clean) {
    std::string textPath = TextFilePath(n);
    std::string damagedPath =
        sheet.dataDir + "/datat1" + std::to_string(n) + ".damaged." + std::to_string(platform::Millisecs());
    std::string tmp = textPath + ".new";
    if (!WriteBytesWhole(tmp, clean) || !platform::CopyFile(textPath, damagedPath) ||
        !platform::RenameFile(tmp, textPath)) {
        platform::DeleteFile(tmp);
        return false;
    }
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
    // Room for one append is always left.
    const int32_t limit = std::clamp(sheet.maxItems, 0, kMaxItems);
    bool unreadable = false, cut = false;

    std::string dataPath = DataFilePath(n);
    if (platform::FileType(dataPath) != PathKind::None) {
        auto in = platform::ReadFile(dataPath);
        if (!in) {
            unreadable = true;
        } else {
            while (!in->Eof()) {
                if (items->itemCount >= limit) {
                    cut = true;
                    break;
                }
                ParseDataLine(in->ReadLine(), items->itemCount);
                ++items->itemCount;
            }
            if (in->Failed()) unreadable = true;
        }
    }
    if (items->itemCount > 2) {
        sheet.fewItems = 0;
        sheet.noItems = 0;
    } else if (items->itemCount > 0) {
        sheet.noItems = 0;
    }

    sheet.textCount = 0;
    std::string textPath = TextFilePath(n);
    if (!unreadable && platform::FileType(textPath) != PathKind::None) {
        std::vector<uint8_t> bytes;
        if (!ReadWhole(textPath, bytes)) {
            unreadable = true;
        } else {
            if (std::any_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b <= 9; })) {
                platform::MessageBox(kDamageMessage);
                bytes.erase(std::remove_if(bytes.begin(), bytes.end(), [](uint8_t b) { return b <= 9; }),
                            bytes.end());
                if (!RepairTextFile(n, bytes)) ShowErrorText(kErrNotRepaired);
            }
            MemoryStream text(bytes);
            while (!text.Eof()) {
                if (sheet.textCount >= limit) {
                    cut = true;
                    break;
                }
                ParseTextLine(text.ReadLine(), sheet.textCount);
                ++sheet.textCount;
            }
        }
    }

    if (unreadable) {
        // Half a sheet is not shown: the sheet is empty until it can be read.
        ClearSheet();
        items->itemCount = 0;
        sheet.textCount = 0;
        sheet.noItems = 1;
        sheet.fewItems = 1;
        sheet.unreadSheets.insert(n);
        ShowErrorText(kErrUnreadable);
        return;
    }
    if (sheet.textCount != items->itemCount) {
        ShowErrorText(kErrCountMismatch);
        platform::EndProgram(1);
    }
    if (cut) ShowErrorText(kErrTooManyLines);
    sheet.unreadSheets.erase(n);
}

bool SaveSheet() {
    const int32_t n = sheet.sheetNo;
    if (sheet.unreadSheets.count(n)) {
        ShowErrorText(kErrUnreadable);
        return false;
    }
    const bool refreshOlder = platform::Rand(1, 6) == 1;
    const std::string data = DataFilePath(n), text = TextFilePath(n);
    const std::string newData = data + ".new", newText = text + ".new";

    // The new pair is whole on disk before anything of the old one changes.
    if (!WriteLines(newData, DataLine) || !WriteLines(newText, TextLine)) {
        platform::DeleteFile(newData);
        platform::DeleteFile(newText);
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
        platform::DeleteFile(newData);
        platform::DeleteFile(newText);
        ShowErrorText(kErrDataNotReplaced);
        return false;
    }
    if (!platform::RenameFile(newText, text)) {
        platform::DeleteFile(newText);
        // The new data file beside the old text file would not be a pair: the
        // old data file goes back.
        if (!hadData) platform::DeleteFile(data);
        else if (dataKept) platform::CopyFile(data + ".backup", data);
        ShowErrorText(kErrTextNotReplaced);
        return false;
    }
    return true;
}

}  // namespace store
