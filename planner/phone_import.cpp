#include "planner/phone_import.h"

#include "planner/editor_state.h"
#include "planner/hosts.h"
#include "planner/layout.h"
#include "planner/phone_code.h"
#include "planner/state.h"
#include "planner/view.h"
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

// Low 8 bits of each character, as the request line carries them.
std::string Bytes(const std::u16string& s) {
    std::string out;
    out.reserve(s.size());
    for (char16_t c : s) out += static_cast<char>(c & 0xFF);
    return out;
}

std::u16string Latin1(const std::string& s) { return platform::FromAscii(s); }

// One line of a record body: bytes up to LF, CR dropped. `whole` tells
// whether the LF came, or the response ended (or timed out) first.
struct RecordLine {
    std::string bytes;
    bool whole = false;
};

RecordLine ReadRecordLine(platform::Stream& s) {
    RecordLine l;
    for (int b; (b = s.ReadByte()) >= 0;) {
        if (b == '\n') {
            l.whole = true;
            break;
        }
        if (b != '\r') l.bytes += static_cast<char>(b);
    }
    return l;
}

// The syncing text at the window's bottom right, in the import's font.
void DrawSyncText(int r, int g, int b, int y) {
    platform::Canvas& c = platform::Frame();
    c.SetFont(assets.fontDual14);
    const std::u16string& text = store::langText[38];
    c.SetColour(r, g, b);
    c.Text(text, static_cast<float>(app.screenW - c.TextWidth(text) - 20), static_cast<float>(y));
}

// What the program says while it imports is drawn in white in its default font.
void ErrorTextLook() {
    platform::Canvas& c = platform::Frame();
    c.SetFont(assets.fontDual11);
    c.SetColour(255, 255, 255);
}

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
    ErrorTextLook();
    store::SaveSheet();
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

    for (int r = 0; r < kRecords; ++r) {
        const std::string path = "/" + hosts.syncSegment + "/" + Bytes(phone.onlineCode) +
                                 static_cast<char>('0' + r) + ".atom";
        std::unique_ptr<platform::Stream> s = platform::HttpGet(hosts.syncHost, hosts.port, path, importLimits);
        if (!s) break;
        const RecordLine date = ReadRecordLine(*s);
        if (date.bytes.size() != kDateLength) break;
        const RecordLine id = ReadRecordLine(*s);
        const RecordLine person = ReadRecordLine(*s);
        // A response that ended before the text line began was cut off or
        // fell silent: its numbers cannot be trusted, so the record waits
        // for the next run.
        if (!date.whole || !id.whole || !person.whole) break;
        // Named by the number, never by the line itself, so no record can
        // reach outside the folder.
        const std::string marker =
            std::string(kTempFolder) + "/" + Bytes(store::IntToText(store::TextToInt(Latin1(id.bytes))));
        if (platform::FileType(marker) == platform::PathKind::None) {
            // A full sheet takes no record; it comes in once there is room.
            if (!store::CanAppendItem()) {
                ErrorTextLook();
                store::ShowErrorText(store::kErrSheetFull);
                break;
            }
            const RecordLine text = ReadRecordLine(*s);
            // A folder that is gone only means the record comes again.
            platform::WriteFile(marker).reset();
            AppendRecord(store::TextToInt(Latin1(person.bytes)), text.bytes);
        }
        s.reset();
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

}  // namespace planner
