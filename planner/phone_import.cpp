#include "planner/phone_import.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "planner/editor_state.h"
#include "planner/hosts.h"
#include "planner/layout.h"
#include "planner/phone_code.h"
#include "planner/state.h"
#include "planner/view.h"
#include "store/backups.h"
#include "store/days.h"
#include "store/items.h"
#include "store/numbers.h"
#include "store/sheet.h"
#include "store/texts.h"

namespace planner {

platform::HttpLimits importLimits;

namespace {

constexpr int kRecords = 10;        // record numbers 0 to 9 of a code
constexpr size_t kDateLength = 11;  // "dd-mmm-yyyy"
constexpr int kPhonePerson = 50;    // person codes from the phone are kept above the editor's
constexpr int64_t kRunNetworkMs = 10000;  // the most one run waits for the network, its saves aside

// Low 8 bits of each character, as the request line carries them.
std::string Bytes(const std::u16string& s) {
    std::string out;
    out.reserve(s.size());
    for (char16_t c : s) out += static_cast<char>(c & 0xFF);
    return out;
}

std::u16string Latin1(const std::string& s) { return platform::FromAscii(s); }

// One line of a record body: bytes up to LF, CR dropped. The end of the
// answer ends the line too, and a line that never came reads as empty;
// whether that end was clean the stream's Failed() tells.
std::string ReadRecordLine(platform::Stream& s) {
    std::string line;
    for (int b; (b = s.ReadByte()) >= 0 && b != '\n';)
        if (b != '\r') line += static_cast<char>(b);
    return line;
}

// The syncing text at the window's bottom right, in the import's font.
void DrawSyncText(int r, int g, int b, int y) {
    platform::Canvas& c = platform::Frame();
    c.SetFont(assets.fontDual14);
    const std::u16string& text = store::langText[38];
    c.SetColour(r, g, b);
    c.Text(text, static_cast<float>(app.screenW - c.TextWidth(text) - 20), static_cast<float>(y));
}

// The item of a new record at index itemCount, and itemCount one higher.
void AppendRecord(int32_t person, const std::string& text) {
    store::ItemTables& it = *store::items;
    store::ParseToday();
    platform::SeedRnd(platform::Millisecs());
    const int N = it.itemCount;
    it.itStart[N] = store::days.todayIdx;
    it.itEnd[N] = store::days.todayIdx + 2;
    it.itY[N] = platform::Rand(1, app.screenH - 2 * rowUnit) + rowUnit / 2;
    it.itContact[N].clear();
    // Kept modulo 256, as the table holds it.
    it.itPerson[N] = static_cast<uint8_t>(static_cast<uint32_t>(person) + kPhonePerson);
    it.itLink[N] = -1;
    it.itKind[N] = store::kActivity;
    std::u16string lines[5];
    SplitRecordText(DecodeRecordText(text), lines);
    it.itLine1[N] = lines[0];
    it.itLine2[N] = lines[1];
    it.itLine3[N] = lines[2];
    it.itLine4[N] = lines[3];
    it.itLine5[N] = lines[4];
    ++it.itemCount;
}

// Takes the last item out again, its entry as fresh tables hold it.
void DropLastItem() {
    store::ItemTables& it = *store::items;
    const int N = --it.itemCount;
    it.itStart[N] = it.itEnd[N] = it.itY[N] = it.itLink[N] = 0;
    it.itKind[N] = it.itPerson[N] = 0;
    for (std::u16string* t : {&it.itContact[N], &it.itLine1[N], &it.itLine2[N], &it.itLine3[N], &it.itLine4[N],
                              &it.itLine5[N]})
        t->clear();
}

std::string MarkerPath(const std::string& name) { return std::string(kTempFolder) + "/" + name; }
std::string PendingPath() { return MarkerPath(kPendingName); }

// The most a pending file holds: two numbers of at most 11 characters and
// the item's two sheet lines, each line with its CR LF. Anything larger is
// no take of this program's.
constexpr int64_t kPendingMaxBytes = 2 * (11 + 2) + 2 * store::kLongestLineBytes;

// The pending file of the take of item i: the marker's name, the index, and
// the item's two sheet lines, the way a load of the saved sheet gives them
// back. Whole on disk, its entry in the folder too, before the save begins;
// made new, never through whatever is at its name. False, with nothing of
// it left, when it could not be.
bool WritePending(const std::string& name, int i) {
    std::unique_ptr<platform::Stream> f = platform::CreateNewFile(PendingPath());
    if (!f) return false;
    f->WriteLine(Latin1(name));
    f->WriteLine(store::IntToText(i));
    f->WriteLine(store::ItemDataLine(i));
    f->WriteLine(store::ItemTextLine(i));
    const bool whole = f->Flush() && !f->Failed();
    f.reset();
    if (whole && platform::SyncFolder(kTempFolder)) return true;
    platform::DeleteOwnFile(PendingPath(), store::SheetAndBackupNames());
    return false;
}

// How far making a record's marker got.
enum class Marker { NotMade, NotOnDisk, Made };

// The record of the pending file taken: the file itself becomes its marker,
// which needs no room for a new file, on disk before anything else is done,
// since from then on no pending file tells of the take.
Marker MarkTaken(const std::string& name) {
    bool onDisk = false;
    if (!platform::RenameOwnFile(PendingPath(), MarkerPath(name), store::SheetAndBackupNames(), &onDisk))
        return Marker::NotMade;
    return onDisk ? Marker::Made : Marker::NotOnDisk;
}

// A record saved on the sheet whose marker could not be made is taken out
// again: left there beside its pending file, a change of its item in this
// run would hide it from the next start's settling, which would take it a
// second time. Its item, the last, is dropped and the sheet saved without
// it; once a load reads it back so, the pending file goes and the record
// is still to come. Should that save fail, the item stays on disk as it
// was saved, unchanged, for the next start to settle.
void TakeBackLastItem() {
    DropLastItem();
    if (store::SaveSheet() || store::sheet.saveCut)
        platform::DeleteOwnFile(PendingPath(), store::SheetAndBackupNames());
}

// Text that reads back as the same decimal integer, and nothing else.
bool IsDecimal(const std::u16string& s) { return store::IntToText(store::TextToInt(s)) == s; }

enum class Fetched { Stop, Known, New };

struct Record {
    Fetched what = Fetched::Stop;
    std::string name;  // of its marker: the id as a decimal number
    int32_t person = 0;
    std::string text;
};

// All of record r that needs the network: its request, its lines, and
// whether it is new and may be taken. Stop ends the run.
Record FetchRecord(int r, const platform::HttpLimits& limits) {
    Record rec;
    const std::string path =
        "/" + hosts.syncSegment + "/" + Bytes(phone.onlineCode) + static_cast<char>('0' + r) + ".atom";
    std::unique_ptr<platform::Stream> s = platform::HttpGet(hosts.syncHost, hosts.port, path, limits);
    if (!s) return rec;
    const std::string date = ReadRecordLine(*s);
    if (date.size() != kDateLength) return rec;
    const std::string id = ReadRecordLine(*s);
    const std::string person = ReadRecordLine(*s);
    // A host that ended its answer early left the lines it never sent empty.
    // An answer cut before the text line began (the host fell silent or
    // broke off, the answer ran past the cap or fell short of its declared
    // length) cannot be trusted with its numbers: the record waits for the
    // next run.
    if (s->Failed()) return rec;
    // Named by the number, never by the line itself, so no record can
    // reach outside the folder.
    rec.name = Bytes(store::IntToText(store::TextToInt(Latin1(id))));
    // Whatever is there, a link to nothing included, says the record was
    // taken; nothing is made through it.
    if (platform::PathTaken(MarkerPath(rec.name))) {
        rec.what = Fetched::Known;
        return rec;
    }
    // A sheet that cannot take the record, because it is full or because it
    // could not be read and so is not saved over, takes none; the records
    // come in at a later run, once it can.
    if (!store::CanAppendItem() || store::sheet.unreadSheets.count(1)) {
        store::ShowErrorText(store::CanAppendItem() ? store::kErrUnreadable : store::kErrSheetFull);
        return rec;
    }
    const std::string text = ReadRecordLine(*s);
    // The text is whole when its line ended, or when the host ended its
    // answer whole after it; one cut in the same ways waits for the next
    // run, since its marker would keep the rest away.
    if (s->Failed()) return rec;
    rec.what = Fetched::New;
    rec.person = store::TextToInt(Latin1(person));
    rec.text = text;
    return rec;
}

// A new record as an item, saved at once. The pending file, on disk before
// the save, lets a start after a crash anywhere in here find out whether
// the sheet holds the item; it becomes the marker once the save holds it.
// A take that fails before the save holds the item, or whose marker cannot
// be made after it, takes the item out again and stops the run, the record
// coming at a later one.
bool TakeRecord(const Record& rec) {
    // An earlier take not settled yet: its item may be on the sheet without
    // its marker, which only a start can find out.
    if (platform::PathTaken(PendingPath())) return false;
    AppendRecord(rec.person, rec.text);
    if (!WritePending(rec.name, store::items->itemCount - 1)) {
        DropLastItem();
        return false;
    }
    const bool saved = store::SaveSheet();
    // A save cut between its two files failed, and yet a load reads its new
    // pair back: the record is on the sheet all the same.
    if (!saved && !store::sheet.saveCut) {
        DropLastItem();
        platform::DeleteOwnFile(PendingPath(), store::SheetAndBackupNames());
        return false;
    }
    // The sheet holds it now. A marker not known to be on disk stops the
    // run; one not made at all takes the record back out.
    switch (MarkTaken(rec.name)) {
    case Marker::Made: return saved;
    case Marker::NotOnDisk: return false;
    case Marker::NotMade: break;
    }
    TakeBackLastItem();
    return false;
}

}  // namespace

std::u16string DecodeRecordText(const std::string& bytes) {
    std::u16string out;
    for (char16_t c : platform::FromUtf8(bytes)) {
        // A character above U+FFFF comes as a pair: its first half stands
        // for it as "?", the second goes.
        if (c >= 0xDC00 && c <= 0xDFFF) continue;
        // The sheet files keep one byte a character, and a code of 0 to 9 in
        // the text file reads as damage at the next load. The companion sends
        // Latin-1 text as UTF-8, so every other code stays as it came.
        out += c > 0xFF || c <= 9 ? u'?' : c;
    }
    return out;
}

void SplitRecordText(const std::u16string& text, std::u16string (&lines)[5]) {
    for (auto& l : lines) l.clear();
    size_t from = 0;
    for (auto& l : lines) {
        const size_t bar = text.find(u'|', from);
        if (bar == std::u16string::npos) break;
        l = text.substr(from, bar - from);
        from = bar + 1;
    }
}

void ImportPhoneRecords() {
    phone.syncInterval = app.androidSync == 1 ? 60000 : 600000;
    app.syncDue = platform::Millisecs() + phone.syncInterval;

    DrawSyncText(0, 0, 0, app.screenH - 19);
    DrawSyncText(255, 255, 255, app.screenH - 20);
    platform::Present();
    edText.blink = 1;

    // The network time of the whole run is bounded too: each request has
    // what is left of it at most, and the run stops where none is left.
    using Clock = std::chrono::steady_clock;
    Clock::duration spent{};
    for (int r = 0; r < kRecords; ++r) {
        const int64_t left =
            kRunNetworkMs - std::chrono::duration_cast<std::chrono::milliseconds>(spent).count();
        if (left <= 0) break;
        platform::HttpLimits limits = importLimits;
        limits.totalMs = static_cast<int>(std::min<int64_t>(limits.totalMs, left));
        const Clock::time_point t0 = Clock::now();
        const Record rec = FetchRecord(r, limits);
        spent += Clock::now() - t0;
        if (rec.what == Fetched::Stop) break;
        if (rec.what == Fetched::New && !TakeRecord(rec)) break;
        const int before = edText.blink;
        edText.blink = -before;
        const int v = before == -1 ? 0 : 255;
        DrawSyncText(v, v, v, app.screenH - 20);
        platform::Present();
    }

    platform::Frame().SetFont(assets.fontDual11);
    app.dirty = 1;
    LayoutBars();
}

void SettleTakenRecord() {
    const std::string pending = PendingPath();
    if (!platform::PathTaken(pending)) return;
    const std::vector<std::string> kept = store::SheetAndBackupNames();
    // A take makes its pending file new, a file of the program's own;
    // anything else there names no take. A link, to anything or to nothing,
    // is removed, which removes no file, and imports go on; anything else
    // (a folder, say) is left as it is, and they wait.
    if (!platform::OwnFileAt(pending, kept)) {
        platform::ClearOwnName(pending, kept);
        return;
    }
    // A sheet not read, or not there to be read, cannot tell whether it holds
    // the item: the pending file waits for a start that can.
    if (store::sheet.unreadSheets.count(1) || platform::FileType(store::sheet.dataDir) != platform::PathKind::Folder)
        return;
    std::vector<uint8_t> bytes;
    if (!platform::ReadWholeFile(pending, kPendingMaxBytes, bytes)) {
        // Too large to be one of this program's: it names nothing. Anything
        // else that cannot be read now waits for a start that can.
        if (platform::FileBytes(pending) <= kPendingMaxBytes) return;
        platform::DeleteOwnFile(pending, kept);
        return;
    }
    platform::BytesReader f(bytes);
    std::u16string lines[4];
    for (std::u16string& l : lines) l = f.ReadLine();
    // A file cut before its lines were whole (the save never began then)
    // names nothing; the record is still to be taken.
    if (IsDecimal(lines[0]) && IsDecimal(lines[1])) {
        const std::string name = Bytes(lines[0]);
        const int32_t i = store::TextToInt(lines[1]);
        const store::ItemTables& it = *store::items;
        const bool held = i >= 0 && i < it.itemCount && store::ItemDataLine(i) == lines[2] &&
                          store::ItemTextLine(i) == lines[3];
        // A marker already there (a link to nothing is one) was perhaps
        // made by a cut run and not yet on disk.
        if (platform::PathTaken(MarkerPath(name))) {
            if (!platform::SyncFolder(kTempFolder)) return;
        } else if (held) {
            // As in a run, a marker that cannot be made takes the record
            // back out. An item that is not the sheet's last was never left
            // so by a take: it stays, and so does the pending file.
            if (MarkTaken(name) == Marker::NotMade && i == it.itemCount - 1) TakeBackLastItem();
            return;
        }
    }
    platform::DeleteOwnFile(pending, kept);
}

}  // namespace planner
