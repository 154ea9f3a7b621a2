// The phone import against the tests' HTTP server: which records a run asks
// for and where it stops, the items it makes (dates, height, person, the
// five lines from the text), the markers that keep a record from coming
// twice and are made only once the save holds the record, one save per
// record, a sheet that is full or cannot be saved, a save that fails, a host
// that misbehaves, a text line that does not come whole, a record that ends
// early, how long a run may wait for the network, links at a marker's
// name, and a take cut by a stop, a fault, a marker that cannot be made, a
// marker folder without room or a power loss, settled by the next start
// through its pending file, and a link at the pending file's name.
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>

#include "phone_import_fixture.h"
#include "planner/editor_state.h"
#include "planner/layout.h"
#include "store/days.h"
#include "store/sheet.h"
#include "store/texts.h"

using import_test::ImportTest;
using import_test::kSegment;
using planner::app;

namespace {

const std::vector<std::u16string> kThreeRecords = {u"record 0", u"record 1", u"record 2"};
const std::vector<std::string> kThreeMarkers = {"7000", "7001", "7002"};

// ------------------------------------------------------------ which records

TEST_F(ImportTest, RecordsZeroToTwoThenAGapMakeThreeItemsAndTheNextRunOnlyAsks) {
    PutRecords(0, 2);
    PutRecords(4, 9);  // beyond the gap: never reached
    Start();
    ImportTurn();
    EXPECT_EQ(Asked(), Range(0, 3));
    EXPECT_EQ(Items(), 3);
    EXPECT_EQ(Markers(), (std::vector<std::string>{"7000", "7001", "7002"}));
    EXPECT_EQ(store::items->itLine1[0], u"record 0");
    EXPECT_EQ(store::items->itLine1[2], u"record 2");
    EXPECT_EQ(srv.LastRequest(), "GET /" + std::string(kSegment) + "/" + code + "3.atom HTTP/1.0\r\n" +
                                     "Host: 127.0.0.1\r\n\r\n");

    const int savesBefore = saves;
    srv.ClearRequests();
    ImportTurn();
    EXPECT_EQ(Asked(), Range(0, 3)) << "three requests find their markers, the fourth stops";
    EXPECT_EQ(Items(), 3);
    EXPECT_EQ(saves, savesBefore);
}

TEST_F(ImportTest, TenRecordsAreTheMostARunAsks) {
    PutRecords(0, 9);
    Start();
    ImportTurn();
    EXPECT_EQ(Asked(), Range(0, 9));
    EXPECT_EQ(Items(), 10);
}

struct DateLineCase {
    const char* name;
    std::string line;
    bool goesOn;
};

class DateLine : public ImportTest, public ::testing::WithParamInterface<DateLineCase> {};

TEST_P(DateLine, OnlyElevenCharactersLetTheRunGoOn) {
    const DateLineCase& c = GetParam();
    PutRecords(0, 2);
    Put(1, Record("7001", "1", "second|", c.line));
    Start();
    ImportTurn();
    if (c.goesOn) {
        EXPECT_EQ(Asked(), Range(0, 3));
        EXPECT_EQ(Items(), 3);
    } else {
        EXPECT_EQ(Asked(), Range(0, 1)) << "the run stops at that record, though record 2 is there";
        EXPECT_EQ(Items(), 1);
        EXPECT_EQ(Markers(), std::vector<std::string>{"7000"});
    }
}

INSTANTIATE_TEST_SUITE_P(Import, DateLine,
                         ::testing::Values(DateLineCase{"ten", "5-Dec-2026", false},
                                           DateLineCase{"twelve", "15-Dec-20266", false},
                                           DateLineCase{"empty", "", false},
                                           DateLineCase{"elevenOfAnything", "xx yyy zzzz", true},
                                           DateLineCase{"elevenWithTrailingCr", "01-Jan-1999\r", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportTest, AnErrorPageStopsTheRunAtRecordZero) {
    Start();
    ImportTurn();  // the server answers 404 with an HTML page
    EXPECT_EQ(Asked(), Range(0, 0));
    EXPECT_EQ(Items(), 0);
    EXPECT_EQ(saves, 0);
}

// ------------------------------------------------------------ the item made

struct PersonCase {
    const char* name;
    std::string line;
    int person;
};

class PersonCode : public ImportTest, public ::testing::WithParamInterface<PersonCase> {};

TEST_P(PersonCode, IsStoredFiftyHigherInEightBits) {
    const PersonCase& c = GetParam();
    Put(0, Record("1", c.line, "x|"));
    Start();
    ImportTurn();
    ASSERT_EQ(Items(), 1);
    EXPECT_EQ(store::items->itPerson[0], c.person);
}

INSTANTIATE_TEST_SUITE_P(Import, PersonCode,
                         ::testing::Values(PersonCase{"zero", "0", 50}, PersonCase{"three", "3", 53},
                                           PersonCase{"seven", "7", 57}, PersonCase{"code206", "206", 0},
                                           PersonCase{"code255", "255", 49}, PersonCase{"minus50", "-50", 0},
                                           PersonCase{"noDigits", "abc", 50},
                                           PersonCase{"blanksAndTail", "  4x", 54}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportTest, EveryItemStartsTodayAndLastsThreeDaysWhateverItsDate) {
    const char* dates[] = {"15-Dec-2026", "01-Jan-2000", "31-Dec-2099", "xx-xxx-xxxx"};
    for (int r = 0; r < 4; ++r) Put(r, Record(std::to_string(r + 1), "2", "t|", dates[r]));
    Start();
    store::days.todayIdx = 5;  // the import reads the clock afresh
    ImportTurn();
    ASSERT_EQ(Items(), 4);
    const store::ItemTables& it = *store::items;
    EXPECT_EQ(store::days.todayIdx, T);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(dates[i]);
        EXPECT_EQ(it.itStart[i], T);
        EXPECT_EQ(it.itEnd[i], T + 2);
        EXPECT_EQ(it.itKind[i], store::kActivity);
        EXPECT_EQ(it.itLink[i], -1);
        EXPECT_EQ(it.itContact[i], u"");
    }
}

// The first tick from `from` on whose seed makes the generator's first draw
// from 1 to hi give `want`.
int64_t SeedGiving(int64_t from, int hi, int want) {
    for (int64_t seed = from;; ++seed) {
        platform::SeedRnd(seed);
        if (platform::Rand(1, hi) == want) return seed;
    }
}

struct HeightCase {
    const char* name;
    const char* marker;  // window size
    int screenH;
    bool lowest;  // the draw of 1, else the draw of screenH - 100
    int y;
};

class ItemHeight : public ImportTest, public ::testing::WithParamInterface<HeightCase> {};

TEST_P(ItemHeight, IsDrawnAfterSeedingWithTheTickAndLiesFrom26ToScreenHMinus75) {
    const HeightCase& c = GetParam();
    if (*c.marker) Marker(c.marker);
    Put(0, Record("1", "0", "a|"));
    PutRecords(1, 9);
    Start();
    ASSERT_EQ(app.screenH, c.screenH);
    const int64_t tick = SeedGiving(app.syncDue + 1, c.screenH - 100, c.lowest ? 1 : c.screenH - 100);
    b.SetClock(tick);
    Turn();
    ASSERT_EQ(Items(), 10);
    EXPECT_EQ(store::items->itY[0], c.y);
    for (int i = 0; i < 10; ++i) {
        EXPECT_GE(store::items->itY[i], 26);
        EXPECT_LE(store::items->itY[i], c.screenH - 75);
    }
}

INSTANTIATE_TEST_SUITE_P(Import, ItemHeight,
                         ::testing::Values(HeightCase{"lowest720", "", 720, true, 26},
                                           HeightCase{"highest720", "", 720, false, 645},
                                           HeightCase{"lowest970", "extra", 970, true, 26},
                                           HeightCase{"highest970", "extra", 970, false, 895}),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ the text line

struct SplitCase {
    const char* name;
    std::string text;
    std::vector<std::u16string> lines;
};

class TextSplit : public ImportTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(TextSplit, GivesTheFieldsBeforeEachOfTheFirstFiveBars) {
    const SplitCase& c = GetParam();
    Put(0, Record("1", "0", c.text));
    Start();
    ImportTurn();
    ASSERT_EQ(Items(), 1);
    const store::ItemTables& it = *store::items;
    EXPECT_EQ((std::vector<std::u16string>{it.itLine1[0], it.itLine2[0], it.itLine3[0], it.itLine4[0],
                                           it.itLine5[0]}),
              c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Import, TextSplit,
    ::testing::Values(SplitCase{"five", "a|b|c|d|e|", {u"a", u"b", u"c", u"d", u"e"}},
                      SplitCase{"two", "Call Anna|about the roof|", {u"Call Anna", u"about the roof", u"", u"", u""}},
                      SplitCase{"noBar", "just words", {u"", u"", u"", u"", u""}},
                      SplitCase{"lastWithoutBar", "one|two", {u"one", u"", u"", u"", u""}},
                      SplitCase{"extraDropped", "a|b|c|d|e|f|g|", {u"a", u"b", u"c", u"d", u"e"}},
                      SplitCase{"tailDropped", "a|b|c|d|e|tail", {u"a", u"b", u"c", u"d", u"e"}},
                      SplitCase{"emptyFields", "|x||y|", {u"", u"x", u"", u"y", u""}},
                      SplitCase{"empty", "", {u"", u"", u"", u"", u""}}),
    [](const auto& info) { return std::string(info.param.name); });

struct Utf8Case {
    const char* name;
    std::string text;
    std::u16string line1;
};

class RecordText : public ImportTest, public ::testing::WithParamInterface<Utf8Case> {};

TEST_P(RecordText, IsDecodedAndKeepsOnlyWhatTheSheetFilesHold) {
    const Utf8Case& c = GetParam();
    Put(0, Record("31", "0", c.text + "|second|"));
    Start();
    ImportTurn();
    ASSERT_EQ(Items(), 1);
    EXPECT_TRUE(HasMarker("31")) << "the marker is made whatever the text holds";
    EXPECT_EQ(store::items->itLine1[0], c.line1);
    EXPECT_EQ(store::items->itLine2[0], u"second");
    // The saved sheet loads back as it was, without being taken for damaged.
    store::ClearSheet();
    store::LoadSheet(1);
    EXPECT_TRUE(b.messageBoxes.empty());
    ASSERT_EQ(Items(), 1);
    EXPECT_EQ(store::items->itLine1[0], c.line1);
    EXPECT_EQ(store::items->itLine2[0], u"second");
}

INSTANTIATE_TEST_SUITE_P(
    Import, RecordText,
    ::testing::Values(Utf8Case{"ascii", "Roof tiles", u"Roof tiles"},
                      Utf8Case{"twoByteLatin1", "Citt\xC3\xA0 \xC3\xA8 perch\xC3\xA9 \xC3\xBF", u"Città è perché ÿ"},
                      Utf8Case{"twoByteAbove255", "\xC5\x81\xC3\xB3" "d\xC5\xBA", u"?ód?"},
                      Utf8Case{"threeByte", "5 \xE2\x82\xAC", u"5 ?"},
                      Utf8Case{"fourByteAboveFFFF", "ok \xF0\x9F\x98\x80!", u"ok ?!"},
                      Utf8Case{"strayContinuation", "a\x80z", u"a?z"},
                      Utf8Case{"invalidLead", "a\xFF\xFEz", u"a??z"},
                      Utf8Case{"cutSequence", "a\xC3z\xE2\x82", u"a?z?"},
                      Utf8Case{"overlongBar", "a\xC1\xBCz", u"a?z"},
                      Utf8Case{"encodedSurrogate", "a\xED\xA0\x80z", u"a?z"},
                      Utf8Case{"rawLatin1Byte", "caf\xE8", u"caf?"},
                      Utf8Case{"controlCodes", std::string("a\x01\tb\x0B") + std::string(1, '\0') + "c",
                               u"a??b\x0B?c"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecordTextDecoding, KeepsEveryCodeFrom10To255AsItCame) {
    std::string bytes;
    std::u16string want;
    for (int c = 10; c <= 255; ++c) {
        if (c == '\n' || c == '\r') continue;
        bytes += platform::ToUtf8(std::u16string(1, static_cast<char16_t>(c)));
        want += static_cast<char16_t>(c);
    }
    EXPECT_EQ(planner::DecodeRecordText(bytes), want);
}

// ------------------------------------------------------------ markers

struct IdCase {
    const char* name;
    std::string line;
    std::string marker;
};

class IdLine : public ImportTest, public ::testing::WithParamInterface<IdCase> {};

TEST_P(IdLine, NamesTheMarkerByItsNumberInsideTheFolder) {
    const IdCase& c = GetParam();
    Put(0, Record(c.line, "0", "a|"));
    Start();
    ImportTurn();
    ASSERT_EQ(Items(), 1);
    EXPECT_EQ(Markers(), std::vector<std::string>{c.marker});
    // Nothing was made beside the marker folder, nor above the program's folder.
    std::vector<std::string> prog, root;
    for (const auto& e : std::filesystem::directory_iterator(ProgDir())) prog.push_back(e.path().filename());
    for (const auto& e : std::filesystem::directory_iterator(root_)) root.push_back(e.path().filename());
    std::sort(prog.begin(), prog.end());
    std::sort(root.begin(), root.end());
    EXPECT_EQ(prog, (std::vector<std::string>{"onlinecode.txt", "temp"}));
    EXPECT_EQ(root, (std::vector<std::string>{"prog", "share"}));
    // The record is known by that marker at the next run.
    ImportTurn();
    EXPECT_EQ(Items(), 1);
}

INSTANTIATE_TEST_SUITE_P(Import, IdLine,
                         ::testing::Values(IdCase{"plain", "123456", "123456"},
                                           IdCase{"parentPath", "../x", "0"},
                                           IdCase{"parentOfProgram", "../../share/Varn-data/data11.sch", "0"},
                                           IdCase{"numberThenPath", "12/../../evil", "12"},
                                           IdCase{"leadingZeros", "007", "7"},
                                           IdCase{"blanksAndSign", "  -42", "-42"},
                                           IdCase{"hexadecimal", "$1F", "31"},
                                           IdCase{"empty", "", "0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportTest, WithTheMarkerFolderGoneNothingIsTakenUntilAStartMakesItAgain) {
    Put(0, Record("55", "0", "again|"));
    PutRecords(1, 2);
    Start();
    std::filesystem::remove_all(TempDir());
    ImportTurn();
    EXPECT_EQ(Asked(), Range(0, 0)) << "the run stops at the record it cannot take";
    EXPECT_EQ(Items(), 0);
    EXPECT_EQ(saves, 0);
    EXPECT_FALSE(std::filesystem::exists(TempDir()));

    Restart();
    ASSERT_TRUE(std::filesystem::is_directory(TempDir()));
    ImportTurn();
    EXPECT_EQ(FirstLines(), (std::vector<std::u16string>{u"again", u"record 1", u"record 2"}));
    EXPECT_EQ(Markers(), (std::vector<std::string>{"55", "7001", "7002"}));
    EXPECT_EQ(saves, 3);
}

TEST_F(ImportTest, ARecordWithAMarkerIsSkippedAndTheNextOneTried) {
    PutRecords(0, 2);
    Start();
    varn_test::WriteAll(TempDir() + "/7001", "");
    ImportTurn();
    EXPECT_EQ(Asked(), Range(0, 3));
    ASSERT_EQ(Items(), 2);
    EXPECT_EQ(store::items->itLine1[0], u"record 0");
    EXPECT_EQ(store::items->itLine1[1], u"record 2");
}

// A link at a marker's name, to nothing in a folder outside the program's or
// into a folder that does not exist, says the record was taken: it is left
// as it is and nothing is made through it.
TEST_F(ImportTest, ALinkAtAMarkersNameIsAMarkerLeftAsItIs) {
    PutRecords(0, 2);
    const std::string outside = root_ + "/outside";
    std::filesystem::create_directory(outside);
    std::filesystem::create_directory(TempDir());
    std::filesystem::create_symlink(outside + "/7000", TempDir() + "/7000");
    std::filesystem::create_symlink(root_ + "/missing/7001", TempDir() + "/7001");
    Start();
    ImportTurn();
    EXPECT_EQ(Asked(), Range(0, 3));
    EXPECT_EQ(FirstLines(), std::vector<std::u16string>{u"record 2"});
    EXPECT_EQ(Markers(), kThreeMarkers);
    EXPECT_EQ(std::filesystem::read_symlink(TempDir() + "/7000"), outside + "/7000");
    EXPECT_EQ(std::filesystem::read_symlink(TempDir() + "/7001"), root_ + "/missing/7001");
    EXPECT_TRUE(std::filesystem::is_empty(outside));
    EXPECT_FALSE(std::filesystem::exists(root_ + "/missing"));
    ImportTurn();
    EXPECT_EQ(Items(), 1);
}

// ------------------------------------------------------------ saving

TEST_F(ImportTest, EachRecordIsSavedOnItsOwnAtOnce) {
    PutRecords(0, 2);
    Start();
    b.delays.clear();
    ImportTurn();
    EXPECT_EQ(saves, 3);
    EXPECT_EQ(std::count(b.delays.begin(), b.delays.end(), 300), 3) << "one wait of the save per record";
    // Both files hold all three; the previous save is the pair of two.
    auto lines = [](const std::string& s) { return std::count(s.begin(), s.end(), '\n'); };
    EXPECT_EQ(lines(DataFile(1)), 3);
    EXPECT_EQ(lines(varn_test::ReadAll(DataDir() + "/datat11.sch")), 3);
    EXPECT_EQ(lines(varn_test::ReadAll(DataDir() + "/data11.sch.backup")), 2);
    EXPECT_EQ(varn_test::ReadAll(DataDir() + "/datat11.sch"),
              "record 0||||\r\nrecord 1||||\r\nrecord 2||||\r\n");
}

class FullSheet : public ImportTest {
protected:
    void Fill(int count) {
        store::ItemTables& it = *store::items;
        for (int i = 0; i < count; ++i) {
            it.itStart[i] = T - 400;
            it.itEnd[i] = T - 399;
            it.itKind[i] = store::kNote;
        }
        it.itemCount = count;
    }
};

TEST_F(FullSheet, TakesNoRecordAndSaysSoForTwoSeconds) {
    PutRecords(0, 2);
    Start();
    Fill(store::kMaxItems);
    std::vector<platform::Canvas> shown;  // what each present showed
    b.onPresent = [&](platform::headless::HeadlessBackend& hb, int) { shown.push_back(*hb.presenting); };
    b.delays.clear();
    ImportTurn();
    b.onPresent = nullptr;
    EXPECT_EQ(Items(), store::kMaxItems);
    EXPECT_TRUE(Markers().empty());
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(Asked(), Range(0, 0)) << "the run stops at the record that does not fit";
    ASSERT_FALSE(b.delays.empty());
    EXPECT_EQ(b.delays.front(), 2000);
    // The syncing text, then "ERRORE 008" in the error texts' look at
    // (20, 20) over it, as the editor shows it; then the redraw of the view.
    ASSERT_EQ(shown.size(), 3u);
    platform::Canvas ref = shown[0];
    platform::DrawErrorText(ref, store::kErrSheetFull, 20, 20, planner::assets.fontDual11);
    EXPECT_TRUE(timeline_test::SameFrame(ref, shown[1]));
    EXPECT_FALSE(timeline_test::SameRegion(shown[0], shown[1], 0, 0, 199, 99));

    // Once there is room, the records come in.
    store::items->itemCount = store::kMaxItems - 1;
    srv.ClearRequests();
    ImportTurn();
    EXPECT_EQ(Items(), store::kMaxItems);
    EXPECT_EQ(Markers(), std::vector<std::string>{"7000"});
    EXPECT_EQ(Asked(), Range(0, 1));
    EXPECT_EQ(saves, 1);
}

TEST_F(FullSheet, RecordsAlreadyImportedAreSkippedWithoutAWord) {
    PutRecords(0, 0);
    Start();
    varn_test::WriteAll(TempDir() + "/7000", "");
    Fill(store::kMaxItems);
    b.delays.clear();
    ImportTurn();
    EXPECT_EQ(Asked(), Range(0, 1));
    EXPECT_EQ(std::count(b.delays.begin(), b.delays.end(), 2000), 0);
}

// ------------------------------------------------------------ a host that misbehaves

using Clock = std::chrono::steady_clock;

int64_t MsSince(Clock::time_point t0) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
}

// The margin over a wait: time for a busy machine to wake the program late,
// well short of ten times any wait set here, so that a wait that is not
// bounded as set cannot pass.
constexpr int64_t kMarginMs = 2000;


struct HostCase {
    const char* name;
    const char* mode;      // of record 0; "refused": nobody listens
    std::string record0;   // what record 0 holds, when a file
};

class Misbehaving : public ImportTest, public ::testing::WithParamInterface<HostCase> {};

TEST_P(Misbehaving, StopsTheRunAtThatRecordWithNothingMade) {
    const HostCase& c = GetParam();
    planner::importLimits.connectMs = 500;
    planner::importLimits.ioMs = 500;
    if (std::string(c.mode) == "refused") planner::hosts.port = varn_test::RefusedPort();
    if (!c.record0.empty()) Put(0, c.record0);
    if (std::string(c.mode) != "refused") srv.SetMode(RecordPath(0), c.mode);
    PutRecords(1, 9);
    Start();
    const auto t0 = Clock::now();
    ImportTurn();
    const int64_t took = MsSince(t0);
    EXPECT_EQ(Items(), 0);
    EXPECT_TRUE(Markers().empty());
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(Asked(), std::string(c.mode) == "refused" ? std::vector<int>{} : Range(0, 0));
    // At most the one time-out of the record that did not answer.
    EXPECT_LT(took, planner::importLimits.ioMs + kMarginMs);
    EXPECT_EQ(app.dirty, 0) << "the view was redrawn in the same turn";
}

INSTANTIATE_TEST_SUITE_P(
    Import, Misbehaving,
    ::testing::Values(HostCase{"silent", "silent", ""}, HostCase{"hugeBody", "huge 1000000", ""},
                      // Its length declared, the body cut in the id line after "1234".
                      HostCase{"cutMidLine", "short 17", "15-Dec-2026\r\n123456789\r\n3\r\nciao|\r\n"},
                      HostCase{"closedAtOnce", "close", ""}, HostCase{"refused", "refused", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportTest, ASilentRecordAfterAnImportedOneEndsTheRunWithOneTimeOut) {
    planner::importLimits.ioMs = 400;
    PutRecords(0, 9);
    srv.SetMode(RecordPath(1), "silent");
    Start();
    const auto t0 = Clock::now();
    ImportTurn();
    const int64_t took = MsSince(t0);
    EXPECT_EQ(Asked(), Range(0, 1));
    EXPECT_EQ(Items(), 1);
    EXPECT_EQ(Markers(), std::vector<std::string>{"7000"});
    EXPECT_GE(took, planner::importLimits.ioMs);
    EXPECT_LT(took, planner::importLimits.ioMs + kMarginMs);
    // The next run asks again and stops there again.
    srv.ClearRequests();
    ImportTurn();
    EXPECT_EQ(Asked(), Range(0, 1));
    EXPECT_EQ(Items(), 1);
}

// ------------------------------------------------------------ a text line that did not come whole

constexpr const char* kReminder = "Call Anna|about the roof|";

struct TextEndCase {
    const char* name;
    std::string body;  // record 0 as served
    std::string mode;  // of record 0
    bool whole;        // the record is read, else it waits for a later run
};

// The body's length up to `part` in it, plus `more`.
size_t Upto(const std::string& body, const std::string& part, size_t more) { return body.find(part) + more; }

const std::string kBody = "15-Dec-2026\r\n8100\r\n2\r\n" + std::string(kReminder) + "\r\n";
// 65,604 bytes of text: more than the cap, its bars beyond it.
const std::string kLongBody = "15-Dec-2026\r\n8100\r\n2\r\n" + std::string(65600, 'y') + "a|b|\r\n";

class TextEnd : public ImportTest, public ::testing::WithParamInterface<TextEndCase> {};

TEST_P(TextEnd, OnlyARecordReadWholeIsTakenAndOneCutOffComesInWholeLater) {
    const TextEndCase& c = GetParam();
    planner::importLimits.ioMs = 500;
    Put(0, c.body);
    srv.SetMode(RecordPath(0), c.mode);
    PutRecords(1, 2);
    Start();
    ImportTurn();
    if (c.whole) {
        EXPECT_EQ(Asked(), Range(0, 3));
        ASSERT_EQ(Items(), 3);
        EXPECT_EQ(store::items->itLine1[0], u"Call Anna");
        EXPECT_EQ(store::items->itLine2[0], u"about the roof");
        EXPECT_EQ(Markers(), (std::vector<std::string>{"7001", "7002", "8100"}));
        return;
    }
    EXPECT_EQ(Asked(), Range(0, 0)) << "the run stops at the record, records 1 and 2 wait";
    EXPECT_EQ(Items(), 0);
    EXPECT_TRUE(Markers().empty());
    EXPECT_EQ(saves, 0);

    // The host mended: the record comes whole, and the ones after it.
    srv.SetMode(RecordPath(0), "");
    Put(0, kBody);
    srv.ClearRequests();
    ImportTurn();
    EXPECT_EQ(Asked(), Range(0, 3));
    ASSERT_EQ(Items(), 3);
    EXPECT_EQ(store::items->itLine1[0], u"Call Anna");
    EXPECT_EQ(store::items->itLine2[0], u"about the roof");
    EXPECT_EQ(store::items->itPerson[0], 52);
    EXPECT_EQ(Markers(), (std::vector<std::string>{"7001", "7002", "8100"}));
    EXPECT_EQ(varn_test::ReadAll(DataDir() + "/datat11.sch"),
              "Call Anna|about the roof|||\r\nrecord 1||||\r\nrecord 2||||\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Import, TextEnd,
    ::testing::Values(
        TextEndCase{"stalledInTheTextLine", kBody, "stall " + std::to_string(Upto(kBody, "about", 0)), false},
        TextEndCase{"resetInTheTextLine", kBody, "reset " + std::to_string(Upto(kBody, "about", 0)), false},
        TextEndCase{"stalledBeforeItsLineEnd", kBody, "stall " + std::to_string(kBody.size() - 2), false},
        TextEndCase{"longerThanTheCap", kLongBody, "", false},
        TextEndCase{"shortOfItsLengthInTheTextLine", kBody, "short " + std::to_string(Upto(kBody, "about", 0)),
                    false},
        TextEndCase{"shortOfItsLengthBeforeItsLineEnd", kBody, "short " + std::to_string(kBody.size() - 2), false},
        TextEndCase{"lineEnd", kBody, "", true},
        TextEndCase{"cleanEndWithoutLineEnd", kBody.substr(0, kBody.size() - 2), "", true},
        TextEndCase{"itsDeclaredLength", kBody, "short " + std::to_string(kBody.size()), true},
        TextEndCase{"stalledAfterItsLineEnd", kBody + "more", "stall " + std::to_string(kBody.size()), true},
        TextEndCase{"resetAfterItsLineEnd", kBody + "more", "reset " + std::to_string(kBody.size()), true},
        TextEndCase{"capPassedAfterItsLineEnd", kBody + std::string(70000, 'z'), "", true}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ a record that ends early

struct EarlyEndCase {
    const char* name;
    std::string body;  // record 1 as served, ended by a clean close
    std::string marker;
    int person;
};

class EarlyEnd : public ImportTest, public ::testing::WithParamInterface<EarlyEndCase> {};

TEST_P(EarlyEnd, TakesTheRecordWithTheLinesThatNeverCameEmptyAndTheRunGoesOn) {
    const EarlyEndCase& c = GetParam();
    PutRecords(0, 3);
    Put(1, c.body);
    Start();
    ImportTurn();
    EXPECT_EQ(Asked(), Range(0, 4));
    ASSERT_EQ(Items(), 4);
    const store::ItemTables& it = *store::items;
    EXPECT_EQ(it.itPerson[1], c.person);
    EXPECT_EQ((std::vector<std::u16string>{it.itLine1[1], it.itLine2[1], it.itLine3[1], it.itLine4[1], it.itLine5[1]}),
              std::vector<std::u16string>(5));
    EXPECT_EQ(it.itLine1[2], u"record 2");
    EXPECT_EQ(it.itLine1[3], u"record 3");
    std::vector<std::string> markers = {"7000", "7002", "7003", c.marker};
    std::sort(markers.begin(), markers.end());
    EXPECT_EQ(Markers(), markers);
    // Known by its marker from then on.
    srv.ClearRequests();
    ImportTurn();
    EXPECT_EQ(Asked(), Range(0, 4));
    EXPECT_EQ(Items(), 4);
}

INSTANTIATE_TEST_SUITE_P(Import, EarlyEnd,
                         ::testing::Values(EarlyEndCase{"afterTheDateLine", "16-Dec-2026", "0", 50},
                                           EarlyEndCase{"afterTheIdLine", "16-Dec-2026\r\n9811", "9811", 50},
                                           EarlyEndCase{"afterThePersonLine", "16-Dec-2026\r\n9801\r\n5", "9801", 55}),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ a network that takes its time

TEST_F(ImportTest, AHostThatSendsAByteASecondCostsOneRequestsDeadline) {
    PutRecords(0, 9);
    srv.SetMode(RecordPath(0), "drip 1000");
    Start();
    const auto t0 = Clock::now();
    ImportTurn();
    const int64_t took = MsSince(t0);
    const int deadline = platform::HttpLimits{}.totalMs;
    EXPECT_LE(deadline, 6000);
    EXPECT_GE(took, deadline);
    EXPECT_LT(took, deadline + kMarginMs);
    EXPECT_EQ(Asked(), Range(0, 0));
    EXPECT_EQ(Items(), 0);
    EXPECT_TRUE(Markers().empty());
    EXPECT_EQ(app.dirty, 0) << "the view was redrawn in the same turn";
}

TEST_F(ImportTest, ARunWaitsForTheNetworkTenSecondsAtMost) {
    // Each record takes 3 s to come (within a read wait made longer than
    // that): three fit in a run, the fourth has what is left of the 10 s
    // and runs out.
    planner::importLimits.ioMs = 4000;
    PutRecords(0, 9);
    for (int r = 0; r <= 9; ++r) srv.SetMode(RecordPath(r), "slow 3000");
    Start();
    const auto t0 = Clock::now();
    ImportTurn();
    const int64_t took = MsSince(t0);
    EXPECT_GE(took, 10000);
    EXPECT_LT(took, 10000 + kMarginMs);
    EXPECT_EQ(Asked(), Range(0, 3));
    EXPECT_EQ(Items(), 3);
    EXPECT_EQ(Markers(), (std::vector<std::string>{"7000", "7001", "7002"}));

    // The next run starts at record 0 again; the markers keep the first three out.
    for (int r = 0; r <= 9; ++r) srv.SetMode(RecordPath(r), "");
    srv.ClearRequests();
    ImportTurn();
    EXPECT_EQ(Asked(), Range(0, 9));
    ASSERT_EQ(Items(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(store::items->itLine1[i], u"record " + platform::FromAscii(std::to_string(i)));
}

TEST_F(ImportTest, ADeafResolverCostsOneRequestsDeadline) {
    if (!varn_test::DeafResolverHere()) GTEST_SKIP() << "runs in the deaf-resolver namespace (tests/server/deaf_resolver.sh)";
    PutRecords(0, 9);
    Start();
    planner::hosts.syncHost = varn_test::kDeafName;
    const auto t0 = Clock::now();
    ImportTurn();
    const int64_t took = MsSince(t0);
    EXPECT_TRUE(varn_test::DeafResolverWasAsked());
    const int deadline = platform::HttpLimits{}.totalMs;
    EXPECT_GE(took, deadline);
    EXPECT_LT(took, deadline + kMarginMs);
    EXPECT_TRUE(Asked().empty());
    EXPECT_EQ(Items(), 0);
    EXPECT_TRUE(Markers().empty());
    EXPECT_EQ(app.dirty, 0);
}

// ------------------------------------------------------------ the marker after the save

TEST_F(ImportTest, TheMarkerIsMadeOnlyOnceTheSaveHoldsTheRecord) {
    PutRecords(0, 2);
    Start();
    std::vector<std::string> atMarker;  // the text file as each marker is made
    const std::string folder = std::string(planner::kTempFolder) + "/";
    platform::SetFileFaultHook([&](const std::string& op, const std::string& path) {
        if (op == "rename" && path.rfind(folder, 0) == 0)
            atMarker.push_back(varn_test::ReadAll(DataDir() + "/datat11.sch"));
        return false;
    });
    ImportTurn();
    ASSERT_EQ(Items(), 3);
    ASSERT_EQ(atMarker.size(), 3u);
    EXPECT_EQ(atMarker[0], "record 0||||\r\n");
    EXPECT_EQ(atMarker[1], "record 0||||\r\nrecord 1||||\r\n");
    EXPECT_EQ(atMarker[2], "record 0||||\r\nrecord 1||||\r\nrecord 2||||\r\n");
}

struct SaveFaultCase {
    const char* name;
    const char* op;
    const char* tail;  // of the path that fails
};

class SaveFault : public ImportTest, public ::testing::WithParamInterface<SaveFaultCase> {};

TEST_P(SaveFault, LeavesNoMarkerAndNoItemAndTheRecordsComeLater) {
    const SaveFaultCase& c = GetParam();
    PutRecords(0, 2);
    Start();
    // Record 1 cannot be saved: record 0 is in, the run stops at record 1.
    auto endsWith = [](const std::string& s, const std::string& tail) {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    };
    int started = 0;  // saves begun
    platform::SetFileFaultHook([&](const std::string& op, const std::string& path) {
        if (op == "create" && endsWith(path, "/data11.sch.new")) ++started;
        return started >= 2 && op == c.op && endsWith(path, c.tail);
    });
    ImportTurn();
    EXPECT_EQ(started, 2);
    EXPECT_EQ(Asked(), Range(0, 1));
    ASSERT_EQ(Items(), 1);
    EXPECT_EQ(store::items->itLine1[1], u"") << "the record's entry was taken out again";
    EXPECT_EQ(Markers(), std::vector<std::string>{"7000"});
    EXPECT_EQ(varn_test::ReadAll(DataDir() + "/datat11.sch"), "record 0||||\r\n") << "the pair before stands";

    // No later save writes it; the next run, with the disk mended, brings it in once.
    platform::SetFileFaultHook(nullptr);
    ASSERT_TRUE(store::SaveSheet());
    EXPECT_EQ(varn_test::ReadAll(DataDir() + "/datat11.sch"), "record 0||||\r\n");
    srv.ClearRequests();
    ImportTurn();
    EXPECT_EQ(Asked(), Range(0, 3));
    ASSERT_EQ(Items(), 3);
    EXPECT_EQ(Markers(), (std::vector<std::string>{"7000", "7001", "7002"}));
    EXPECT_EQ(varn_test::ReadAll(DataDir() + "/datat11.sch"),
              "record 0||||\r\nrecord 1||||\r\nrecord 2||||\r\n");
}

INSTANTIATE_TEST_SUITE_P(Import, SaveFault,
                         ::testing::Values(SaveFaultCase{"newDataFileNotWritten", "write", "/data11.sch.new"},
                                           SaveFaultCase{"newTextFileNotWritten", "write", "/datat11.sch.new"},
                                           SaveFaultCase{"dataFileNotReplaced", "rename", "/data11.sch"}),
                         [](const auto& info) { return std::string(info.param.name); });

class UnreadableSheet : public ImportTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnreadableSheet, TakesNoRecordUntilTheSheetLoads) {
    const std::string kind = GetParam();
    const std::string data = DataDir() + "/data11.sch";
    if (kind == "folder") std::filesystem::create_directory(data);
    else std::filesystem::create_symlink("/dev/zero", data);
    PutRecords(0, 2);
    Start();
    ASSERT_EQ(store::sheet.unreadSheets, std::set<int32_t>{1});
    b.delays.clear();
    ImportTurn();
    EXPECT_EQ(Asked(), Range(0, 0)) << "the run stops at the record it cannot take";
    EXPECT_EQ(Items(), 0);
    EXPECT_TRUE(Markers().empty());
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(std::count(b.delays.begin(), b.delays.end(), 2000), 1) << "ERRORE 005 for two seconds";
    // A record already imported is skipped as ever.
    varn_test::WriteAll(TempDir() + "/7000", "");
    srv.ClearRequests();
    ImportTurn();
    EXPECT_EQ(Asked(), Range(0, 1));
    std::filesystem::remove(TempDir() + "/7000");

    // Once the file is mended and the sheet loads, the records come in.
    std::filesystem::remove(data);
    Tap(platform::kKeyF2);
    Tap(platform::kKeyF1);
    ASSERT_EQ(store::sheet.sheetNo, 1);
    ASSERT_TRUE(store::sheet.unreadSheets.empty());
    srv.ClearRequests();
    ImportTurn();
    EXPECT_EQ(Asked(), Range(0, 3));
    EXPECT_EQ(Items(), 3);
    EXPECT_EQ(Markers(), (std::vector<std::string>{"7000", "7001", "7002"}));
    EXPECT_EQ(saves, 3);
}

INSTANTIATE_TEST_SUITE_P(Import, UnreadableSheet, ::testing::Values("folder", "deviceLink"),
                         [](const auto& info) { return std::string(info.param); });

// ------------------------------------------------------------ a take cut short

// Thrown by a fault hook: the program stops at that operation, as if killed.
struct Stopped {};

// True when a fault hook stopped the program in `run`.
bool StoppedIn(const std::function<void()>& run) {
    try {
        run();
    } catch (const Stopped&) {
        return true;
    }
    return false;
}

// The program stops where a record's marker is made, after the save: the
// next start makes it, and the record is on the sheet once.
TEST_F(ImportTest, AStopWhereTheMarkerIsMadeLeavesItToTheNextStart) {
    PutRecords(0, 2);
    Start();
    const std::string marker = std::string(planner::kTempFolder) + "/7000";
    Faults([&](const std::string& op, const std::string& path) {
        if (op == "rename" && path == marker) throw Stopped{};
        return false;
    });
    EXPECT_TRUE(StoppedIn([this] { ImportTurn(); }));
    EXPECT_EQ(Asked(), Range(0, 0));
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(Markers(), std::vector<std::string>{planner::kPendingName});

    Restart();
    EXPECT_EQ(FirstLines(), std::vector<std::u16string>{u"record 0"});
    EXPECT_EQ(Markers(), std::vector<std::string>{"7000"}) << "the marker made, the pending file gone";
    srv.ClearRequests();
    ImportTurn();
    EXPECT_EQ(Asked(), Range(0, 3));
    EXPECT_EQ(FirstLines(), kThreeRecords);
    EXPECT_EQ(Markers(), kThreeMarkers);
    EXPECT_EQ(saves, 2);
}

// A pending file as a take writes it: the id, the index and the item's two lines.
std::string Pending(const std::string& id, const std::string& index, const std::string& data,
                    const std::string& text) {
    return id + "\r\n" + index + "\r\n" + data + "\r\n" + text + "\r\n";
}

const std::string kOldData = "3000|3002|200|1|-1|0|";
const std::string kOldText = "from before||||";
const std::string kOtherData = "3001|3004|260|2|-1|0|";
const std::string kOtherText = "other||||";
const std::string kHeld = Pending("7000", "0", kOldData, kOldText);

// The rename that makes a record's marker fails (an I/O error) once the
// save holds the record, in a run or in the start-up's settling. The record
// is taken back out and the sheet saved without it, so that no change made
// in that run can hide it from the next start, which would take it twice;
// it comes in once later. Where that save fails too, the sheet on disk
// holds the item unchanged beside its pending file, for the next start.
struct MarkerFailCase {
    const char* name;
    bool atStartUp;      // the settling's rename, else a run's
    bool takeBackFails;  // the save without the item fails too
};

class MarkerNotMade : public ImportTest, public ::testing::WithParamInterface<MarkerFailCase> {};

TEST_P(MarkerNotMade, TheRecordIsTakenBackOutAndComesInOnceLater) {
    const MarkerFailCase& c = GetParam();
    PutRecords(0, 2);
    const std::string marker = std::string(planner::kTempFolder) + "/7000";
    bool renameFailed = false;
    const auto fault = [&](const std::string& op, const std::string& path) {
        if (op == "rename" && path == marker) return renameFailed = true;
        // The save without the item cannot make its new data file.
        return c.takeBackFails && renameFailed && op == "create" && path == DataDir() + "/data11.sch.new";
    };
    std::string heldText = "record 0||||\r\n";
    if (c.atStartUp) {
        WriteSheet(1, kOldData + "\r\n", kOldText + "\r\n");
        heldText = kOldText + "\r\n";
        std::filesystem::create_directory(TempDir());
        varn_test::WriteAll(PendingFile(), kHeld);
        platform::SetFileFaultHook(fault);
        Start();
    } else {
        Start();
        Faults(fault);
        ImportTurn();
        EXPECT_EQ(Asked(), Range(0, 0)) << "the run stops at the record";
        EXPECT_EQ(saves, c.takeBackFails ? 1 : 2);
    }
    ASSERT_TRUE(renameFailed);
    EXPECT_EQ(Items(), 0) << "taken back out";
    EXPECT_EQ(varn_test::ReadAll(DataDir() + "/datat11.sch"), c.takeBackFails ? heldText : "");
    EXPECT_EQ(Markers(), c.takeBackFails ? std::vector<std::string>{planner::kPendingName}
                                         : std::vector<std::string>{});

    // Whatever the user changes is saved, the close's save among them.
    Faults(nullptr);
    for (int i = 0; i < Items(); ++i) store::items->itLine2[i] = u"cambiato";
    ASSERT_TRUE(store::SaveSheet());
    Restart();
    ImportTurn();
    EXPECT_EQ(FirstLines(), kThreeRecords);
    EXPECT_EQ(Markers(), kThreeMarkers);
}

INSTANTIATE_TEST_SUITE_P(Import, MarkerNotMade,
                         ::testing::Values(MarkerFailCase{"inARun", false, false},
                                           MarkerFailCase{"inARunAndTheSaveWithoutItFails", false, true},
                                           MarkerFailCase{"atStartUp", true, false},
                                           MarkerFailCase{"atStartUpAndTheSaveWithoutItFails", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The marker folder has room for no file after the pending file: the
// record whose save succeeded has its marker all the same, and stays on the
// sheet once however its item is changed before the next start.
class NoRoomForAFile : public ImportTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(NoRoomForAFile, AfterThePendingFileTheRecordIsTakenOnceWithItsMarker) {
    const std::string change = GetParam();
    PutRecords(0, 2);
    Start();
    const std::string folder = std::string(planner::kTempFolder) + "/";
    bool full = false;
    Faults([&](const std::string& op, const std::string& path) {
        if (op != "create" || path.rfind(folder, 0) != 0) return false;
        const bool refused = full;
        full = true;
        return refused;
    });
    ImportTurn();
    EXPECT_EQ(Asked(), Range(0, 1)) << "record 1 finds no room for its pending file";
    ASSERT_EQ(FirstLines(), std::vector<std::u16string>{u"record 0"});
    EXPECT_EQ(Markers(), std::vector<std::string>{"7000"});

    // The item changed and saved as the user changes it.
    store::ItemTables& it = *store::items;
    if (change == "dragged") {
        const int y = it.itY[0];
        PressAt(ColumnX(it.itStart[0]) + 50, y + 10);
        MoveTo(ColumnX(it.itStart[0]) + 50, y + (y > 300 ? -30 : 30));
        Release();
        for (int turns = 0; saves < 2 && turns < 100; ++turns) Turn();
        ASSERT_EQ(saves, 2) << "the drag was saved";
        ASSERT_NE(it.itY[0], y);
    } else {
        it.itLine2[0] = u"cambiato";
        ASSERT_TRUE(store::SaveSheet());
    }
    const std::u16string lineAfter = it.itLine2[0];

    Restart();
    EXPECT_EQ(FirstLines(), std::vector<std::u16string>{u"record 0"});
    EXPECT_EQ(Markers(), std::vector<std::string>{"7000"});
    ImportTurn();
    EXPECT_EQ(FirstLines(), kThreeRecords);
    EXPECT_EQ(store::items->itLine2[0], lineAfter);
    EXPECT_EQ(Markers(), kThreeMarkers);
}

INSTANTIATE_TEST_SUITE_P(Import, NoRoomForAFile, ::testing::Values("dragged", "textEdited"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(ImportTest, StoppedAtAnyFileOperationOfARunEachRecordEndsOnTheSheetOnce) {
    PutRecords(0, 2);
    int stops = 0;
    for (int k = 1;; ++k) {
        SCOPED_TRACE(testing::Message() << "stopped at file operation " << k);
        for (const auto& e : std::filesystem::directory_iterator(DataDir())) std::filesystem::remove_all(e.path());
        std::filesystem::remove_all(TempDir());
        Restart();
        int calls = 0;
        Faults([&](const std::string&, const std::string&) {
            if (++calls == k) throw Stopped{};
            return false;
        });
        if (!StoppedIn([this] { ImportTurn(); })) {
            EXPECT_EQ(FirstLines(), kThreeRecords);
            break;  // stopped at every operation of the run once
        }
        ++stops;
        const int placed = saves;  // data files put in place before the stop
        Restart();
        // What was saved is there with its marker, the cut take settled.
        EXPECT_EQ(FirstLines(), std::vector<std::u16string>(kThreeRecords.begin(), kThreeRecords.begin() + placed));
        EXPECT_EQ(Markers(), std::vector<std::string>(kThreeMarkers.begin(), kThreeMarkers.begin() + placed));
        ImportTurn();
        EXPECT_EQ(FirstLines(), kThreeRecords);
        EXPECT_EQ(Markers(), kThreeMarkers);
        if (HasFailure()) break;
    }
    EXPECT_GT(stops, 3 * 10) << "each take has more operations than this";
}

// A power loss at any point of a run, or once the run is over and each item
// has been changed and saved, leaves the marker folder as it stood at its
// last sync: each record still ends on the sheet once.
TEST_F(ImportTest, APowerLossAtAnyPointLeavesEachRecordOnceEvenAfterItsItemChanged) {
    PutRecords(0, 2);
    for (int k = 1;; ++k) {
        SCOPED_TRACE(testing::Message() << "stopped at file operation " << k);
        for (const auto& e : std::filesystem::directory_iterator(DataDir())) std::filesystem::remove_all(e.path());
        std::filesystem::remove_all(TempDir());
        Restart();
        KeepMarkerFolderOnDisk();
        int calls = 0;
        Faults([&](const std::string&, const std::string&) {
            if (++calls == k) throw Stopped{};
            return false;
        });
        const bool stopped = StoppedIn([this] { ImportTurn(); });
        if (!stopped) {
            Faults(nullptr);
            for (int i = 0; i < Items(); ++i) store::items->itLine2[i] = u"cambiato";
            ASSERT_TRUE(store::SaveSheet());
        }
        PowerLoss();
        Restart();
        ImportTurn();
        EXPECT_EQ(FirstLines(), kThreeRecords);
        EXPECT_EQ(Markers(), kThreeMarkers);
        if (!stopped || HasFailure()) break;
    }
}


struct SettleCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> sheet;  // its items' data and text lines
    std::string pending;
    bool markerThere;                           // 7000's, before the start
    std::vector<std::string> markersAtStart;    // once the start settled it
    std::vector<std::u16string> linesAfter;     // line 1 of each item after the import
    bool markerALink = false;                   // the marker there a link to nothing outside
};

class Settle : public ImportTest, public ::testing::WithParamInterface<SettleCase> {};

TEST_P(Settle, AtStartUpTheCutTakeIsMadeWholeOrDropped) {
    const SettleCase& c = GetParam();
    if (!c.sheet.empty()) {
        std::string data, text;
        for (const auto& [d, t] : c.sheet) {
            data += d + "\r\n";
            text += t + "\r\n";
        }
        WriteSheet(1, data, text);
    }
    std::filesystem::create_directory(TempDir());
    varn_test::WriteAll(PendingFile(), c.pending);
    const std::string outside = root_ + "/outside";
    std::filesystem::create_directory(outside);
    if (c.markerThere && c.markerALink) std::filesystem::create_symlink(outside + "/7000", TempDir() + "/7000");
    else if (c.markerThere) varn_test::WriteAll(TempDir() + "/7000", "");
    PutRecords(0, 2);
    Start();
    EXPECT_EQ(Markers(), c.markersAtStart);
    EXPECT_EQ(Items(), static_cast<int>(c.sheet.size()));
    // Nothing was made outside the marker folder.
    std::vector<std::string> prog;
    for (const auto& e : std::filesystem::directory_iterator(ProgDir())) prog.push_back(e.path().filename());
    std::sort(prog.begin(), prog.end());
    EXPECT_EQ(prog, (std::vector<std::string>{"onlinecode.txt", "temp"}));
    ImportTurn();
    EXPECT_EQ(FirstLines(), c.linesAfter);
    EXPECT_EQ(Markers(), kThreeMarkers);
    EXPECT_EQ(std::filesystem::is_symlink(TempDir() + "/7000"), c.markerALink);
    EXPECT_TRUE(std::filesystem::is_empty(outside));
}

const std::pair<std::string, std::string> kOld{kOldData, kOldText}, kOther{kOtherData, kOtherText};

// The most a take's pending file holds: two numbers of at most 11
// characters and an item's two sheet lines of at most 64 KiB, each with
// its CR LF.
constexpr size_t kPendingBound = 2 * (11 + 2) + 2 * 64 * 1024;
// A text line that makes the pending file of the item (kOldData, it) as
// long as asked.
std::string TextLineForAPendingFileOf(size_t bytes) {
    return std::string(bytes - Pending("7000", "0", kOldData, "||||").size(), 'x') + "||||";
}
const std::string kAtBound = TextLineForAPendingFileOf(kPendingBound);
const std::string kOverBound = TextLineForAPendingFileOf(kPendingBound + 1);
const std::u16string kAtBoundLine1(kAtBound.size() - 4, u'x'), kOverBoundLine1(kOverBound.size() - 4, u'x');

INSTANTIATE_TEST_SUITE_P(
    Import, Settle,
    ::testing::Values(
        SettleCase{"heldByTheSheet", {kOld}, kHeld, false, {"7000"}, {u"from before", u"record 1", u"record 2"}},
        SettleCase{"heldAtALaterIndex", {kOther, kOld}, Pending("7000", "1", kOldData, kOldText), false, {"7000"},
                   {u"other", u"from before", u"record 1", u"record 2"}},
        SettleCase{"heldWithItsMarkerMade", {kOld}, kHeld, true, {"7000"}, {u"from before", u"record 1", u"record 2"}},
        SettleCase{"notSavedWithItsMarkerThere", {}, kHeld, true, {"7000"}, {u"record 1", u"record 2"}},
        SettleCase{"heldWithALinkToNothingAtItsMarker", {kOld}, kHeld, true, {"7000"},
                   {u"from before", u"record 1", u"record 2"}, true},
        // Larger than any take writes: none of the program's, whatever it holds.
        SettleCase{"largerThanAnyTake", {kOld}, kHeld + std::string(200 * 1024, 'x') + "\r\n", false, {},
                   {u"from before", u"record 0", u"record 1", u"record 2"}},
        SettleCase{"asLargeAsATakeCanBe", {{kOldData, kAtBound}}, Pending("7000", "0", kOldData, kAtBound), false,
                   {"7000"}, {kAtBoundLine1, u"record 1", u"record 2"}},
        SettleCase{"oneByteLargerThanATakeCanBe", {{kOldData, kOverBound}}, Pending("7000", "0", kOldData, kOverBound),
                   false, {}, {kOverBoundLine1, u"record 0", u"record 1", u"record 2"}},
        SettleCase{"sheetWithoutIt", {}, kHeld, false, {}, kThreeRecords},
        SettleCase{"anotherItemAtItsIndex", {kOther}, kHeld, false, {},
                   {u"other", u"record 0", u"record 1", u"record 2"}},
        SettleCase{"beyondTheSheet", {kOld}, Pending("7000", "1", kOldData, kOldText), false, {},
                   {u"from before", u"record 0", u"record 1", u"record 2"}},
        SettleCase{"onlyItsDataLineOnTheSheet", {{kOldData, kOtherText}}, kHeld, false, {},
                   {u"other", u"record 0", u"record 1", u"record 2"}},
        SettleCase{"onlyItsTextLineOnTheSheet", {{kOtherData, kOldText}}, kHeld, false, {},
                   {u"from before", u"record 0", u"record 1", u"record 2"}},
        SettleCase{"cutInItsIndex", {}, "7000\r\n", false, {}, kThreeRecords},
        SettleCase{"empty", {}, "", false, {}, kThreeRecords},
        SettleCase{"idOutsideTheFolder", {kOld}, Pending("../7000", "0", kOldData, kOldText), false, {},
                   {u"from before", u"record 0", u"record 1", u"record 2"}},
        SettleCase{"idNotDecimal", {kOld}, Pending("$1B58", "0", kOldData, kOldText), false, {},
                   {u"from before", u"record 0", u"record 1", u"record 2"}},
        SettleCase{"indexNotDecimal", {kOld}, Pending("7000", " 0", kOldData, kOldText), false, {},
                   {u"from before", u"record 0", u"record 1", u"record 2"}},
        SettleCase{"indexNegative", {kOld}, Pending("7000", "-1", kOldData, kOldText), false, {},
                   {u"from before", u"record 0", u"record 1", u"record 2"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportTest, APendingFileBesideAnUnreadableSheetWaitsForAStartThatReadsIt) {
    const std::string data = DataDir() + "/data11.sch";
    std::filesystem::create_directory(data);
    std::filesystem::create_directory(TempDir());
    varn_test::WriteAll(PendingFile(), kHeld);
    PutRecords(0, 2);
    Start();
    ASSERT_EQ(store::sheet.unreadSheets, std::set<int32_t>{1});
    EXPECT_EQ(varn_test::ReadAll(PendingFile()), kHeld);

    // The sheet mended and loaded in this run: no record while the pending file is there.
    std::filesystem::remove(data);
    Tap(platform::kKeyF2);
    Tap(platform::kKeyF1);
    ASSERT_EQ(store::sheet.sheetNo, 1);
    ASSERT_TRUE(store::sheet.unreadSheets.empty());
    ImportTurn();
    EXPECT_EQ(Asked(), Range(0, 0));
    EXPECT_EQ(Items(), 0);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(Markers(), std::vector<std::string>{planner::kPendingName});

    Restart();
    EXPECT_TRUE(Markers().empty()) << "the sheet read without the item, the pending file is dropped";
    ImportTurn();
    EXPECT_EQ(FirstLines(), kThreeRecords);
    EXPECT_EQ(Markers(), kThreeMarkers);
}

struct PendingFault {
    const char* op;
    bool ofTheFolder;  // the operation on the marker folder, else on the pending file
};

class PendingNotWritten : public ImportTest, public ::testing::WithParamInterface<PendingFault> {};

TEST_P(PendingNotWritten, TakesNothingAndALaterRunTakesTheRecordOnce) {
    const PendingFault& c = GetParam();
    PutRecords(0, 2);
    Start();
    const std::string pending = std::string(planner::kTempFolder) + "/" + planner::kPendingName;
    const std::string at = c.ofTheFolder ? std::string(planner::kTempFolder) : pending;
    Faults([&](const std::string& o, const std::string& path) { return o == c.op && path == at; });
    ImportTurn();
    EXPECT_EQ(Asked(), Range(0, 0)) << "the run stops at the record";
    EXPECT_EQ(Items(), 0);
    EXPECT_EQ(store::items->itLine1[0], u"") << "the record's entry was taken out again";
    EXPECT_TRUE(Markers().empty());
    EXPECT_EQ(saves, 0);

    Faults(nullptr);
    srv.ClearRequests();
    ImportTurn();
    EXPECT_EQ(Asked(), Range(0, 3));
    EXPECT_EQ(FirstLines(), kThreeRecords);
    EXPECT_EQ(Markers(), kThreeMarkers);
    EXPECT_EQ(saves, 3);
}

INSTANTIATE_TEST_SUITE_P(Import, PendingNotWritten,
                         ::testing::Values(PendingFault{"create", false}, PendingFault{"write", false},
                                           PendingFault{"sync", false}, PendingFault{"sync", true}),
                         [](const auto& info) {
                             return std::string(info.param.ofTheFolder ? "folderSync" : info.param.op);
                         });

// A take settled at start-up is on disk before its item can change: the
// marker the start makes, or one it finds beside the pending file (which a
// cut run may have made without putting it on disk), is on disk before
// the pending file goes, so that a power loss after the item changed still
// finds the record taken.
class SettledTake : public ImportTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SettledTake, IsOnDiskBeforeItsItemCanChange) {
    const bool markerFound = GetParam();
    WriteSheet(1, kOldData + "\r\n", kOldText + "\r\n");
    std::filesystem::create_directory(TempDir());
    varn_test::WriteAll(PendingFile(), kHeld);
    PutRecords(0, 2);
    KeepMarkerFolderOnDisk();
    if (markerFound) varn_test::WriteAll(TempDir() + "/7000", "");
    Restart();
    EXPECT_EQ(Markers(), std::vector<std::string>{"7000"});
    store::items->itLine2[0] = u"cambiato";
    ASSERT_TRUE(store::SaveSheet());
    PowerLoss();
    Restart();
    ImportTurn();
    EXPECT_EQ(FirstLines(), (std::vector<std::u16string>{u"from before", u"record 1", u"record 2"}));
    EXPECT_EQ(Markers(), kThreeMarkers);
}

INSTANTIATE_TEST_SUITE_P(Import, SettledTake, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "markerFoundBesideIt" : "markerMade"; });

// A link at the pending file's name is no take of the program's, which
// makes that file new: to a file that reads as a take the sheet holds, to
// a folder, to nothing or to itself, it is removed at start-up, which
// removes no file, and imports go on.
class LinkAtPending : public ImportTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LinkAtPending, IsRemovedAtStartUpAndImportsGoOn) {
    const std::string kind = GetParam();
    const std::string outside = root_ + "/outside";
    std::filesystem::create_directory(outside);
    varn_test::WriteAll(outside + "/take", kHeld);
    WriteSheet(1, kOldData + "\r\n", kOldText + "\r\n");
    std::filesystem::create_directory(TempDir());
    const std::string to = kind == "toATake"     ? outside + "/take"
                           : kind == "toAFolder" ? outside
                           : kind == "toNothing" ? outside + "/none"
                                                 : std::string(planner::kPendingName);
    std::filesystem::create_symlink(to, PendingFile());
    PutRecords(0, 2);
    Start();
    EXPECT_TRUE(Markers().empty());
    ImportTurn();
    EXPECT_EQ(FirstLines(), (std::vector<std::u16string>{u"from before", u"record 0", u"record 1", u"record 2"}));
    EXPECT_EQ(Markers(), kThreeMarkers);
    EXPECT_EQ(varn_test::ReadAll(outside + "/take"), kHeld);
    std::vector<std::string> there;
    for (const auto& e : std::filesystem::directory_iterator(outside)) there.push_back(e.path().filename());
    EXPECT_EQ(there, std::vector<std::string>{"take"});
}

INSTANTIATE_TEST_SUITE_P(Import, LinkAtPending, ::testing::Values("toATake", "toAFolder", "toNothing", "toItself"),
                         [](const auto& info) { return std::string(info.param); });

// A save cut between its two files (ERRORE 002) fails, yet a load reads its
// new pair back: the record is taken, with its marker, and the run stops.
// Whether the next save finishes the cut or a crash comes first, the record
// is on the sheet once and the records after it come in later.
class SaveCutBetweenItsFiles : public ImportTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SaveCutBetweenItsFiles, HoldsTheRecordOnce) {
    const bool crash = GetParam();
    PutRecords(0, 2);
    Start();
    int started = 0;  // saves begun
    const std::string text = DataDir() + "/datat11.sch";
    Faults([&](const std::string& op, const std::string& path) {
        if (op == "create" && path == DataDir() + "/data11.sch.new") ++started;
        return started == 2 && op == "rename" && path == text;
    });
    ImportTurn();
    EXPECT_EQ(Asked(), Range(0, 1));
    EXPECT_EQ(FirstLines(), (std::vector<std::u16string>{u"record 0", u"record 1"}));
    EXPECT_EQ(Markers(), (std::vector<std::string>{"7000", "7001"}));
    EXPECT_EQ(varn_test::ReadAll(text + ".new"), "record 0||||\r\nrecord 1||||\r\n") << "waiting";
    Faults(nullptr);
    if (crash) {
        Restart();
    } else {
        ASSERT_TRUE(store::SaveSheet());
    }
    EXPECT_EQ(FirstLines(), (std::vector<std::u16string>{u"record 0", u"record 1"}));
    EXPECT_EQ(varn_test::ReadAll(text), "record 0||||\r\nrecord 1||||\r\n");
    srv.ClearRequests();
    ImportTurn();
    EXPECT_EQ(Asked(), Range(0, 3));
    EXPECT_EQ(FirstLines(), kThreeRecords);
    EXPECT_EQ(Markers(), kThreeMarkers);
}

INSTANTIATE_TEST_SUITE_P(Import, SaveCutBetweenItsFiles, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "crashBeforeTheNextSave" : "finishedByTheNextSave"; });

}  // namespace
