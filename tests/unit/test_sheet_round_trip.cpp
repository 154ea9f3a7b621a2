// The sheet loader over thousands of generated pairs of files, mutated the
// ways hand edits, damage and other programs leave them: long lines, no final
// line end, NUL and CR bytes, bytes above 127, control bytes, numbers out of
// range, missing separators, up to 2000 lines, cut and missing files. Every
// pair either ends the program with ERROR 077 and nothing touched, or loads
// at most 999 items, and then a save and a second load give the same tables.
#include <climits>
#include <iostream>
#include <map>
#include <random>

#include "sheet_snapshot.h"
#include "store_fixture.h"

namespace {

namespace fs = std::filesystem;
using platform::headless::ProgramEnded;
using varn_test::TakeSnapshot;

// Ten runs of 300 pairs, each with a seed of its own, so that the runs go
// side by side and none of them is long on a slow machine.
constexpr uint32_t kFirstSeed = 20261216;
constexpr int kRuns = 10;
constexpr int kPairs = 300;

class Generator {
public:
    explicit Generator(uint32_t seed) : rng_(seed) {}

    int Below(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
    bool Chance(int percent) { return Below(100) < percent; }

    // Bytes of a field: mostly printable, some above 127, some CR and
    // control bytes; never LF or NUL (those are mutations of their own).
    std::string Bytes(bool separators) {
        const int r = Below(100);
        const int length = r < longFields_ ? Between(300, 6000) : r < 2 * longFields_ ? Between(60000, 70000)
                                                                                        : Between(0, 14);
        std::string s;
        for (int i = 0; i < length; ++i) {
            const int k = Below(100);
            if (k < 70) s += static_cast<char>(Between(32, 126));
            else if (k < 88) s += static_cast<char>(Between(128, 255));
            else if (k < 92) s += '\r';
            else if (k < 96) s += static_cast<char>(Between(1, 9));
            else if (k < 99) s += static_cast<char>(Between(11, 31));
            else s += separators ? '|' : 'z';
        }
        return s;
    }

    std::string Number() {
        switch (Below(14)) {
            case 0: return std::to_string(static_cast<int32_t>(rng_()));
            case 1: return std::to_string(INT_MAX);
            case 2: return std::to_string(INT_MIN);
            case 3: return "123456789012345678901234567890";
            case 4: return "-99999999999";
            case 5: return "$" + Hex();
            case 6: return "%" + Binary();
            case 7: return " \t-" + std::to_string(Below(100000));
            case 8: return "+" + std::to_string(Below(300));
            case 9: return "";
            case 10: return "-";
            case 11: return "-$" + Hex();
            case 12: return Bytes(false);
            default: return std::to_string(Between(-1, 999));
        }
    }

    std::string DataLine() {
        std::string line;
        const int fields = Chance(85) ? 6 : Between(0, 8);
        for (int i = 0; i < fields; ++i) line += Number() + "|";
        return line + Bytes(true);  // the contact, "|" and all
    }

    std::string TextLine() {
        std::string line;
        const int bars = Chance(80) ? 4 : Between(0, 7);
        for (int i = 0; i < bars; ++i) line += Bytes(false) + "|";
        return line + Bytes(true);
    }

    // One file of the given lines with line ends of every kind, and the
    // last one perhaps without its end.
    std::string File(int lines, bool data) {
        std::string s;
        for (int i = 0; i < lines; ++i) {
            s += data ? DataLine() : TextLine();
            if (i == lines - 1 && Chance(30)) break;
            const int k = Below(10);
            s += k < 6 ? "\r\n" : k < 9 ? "\n" : "\r\r\n";
        }
        return s;
    }

    // The number of lines of the next pair; a few short pairs have long
    // fields, up to lines far longer than the editor makes.
    int Lines() {
        const int r = Below(100);
        const int lines = r < 82 ? Between(0, 12) : r < 98 ? Between(13, 100) : r < 99 ? Between(990, 1010)
                                                                                       : Between(1011, 2000);
        longFields_ = lines <= 12 && Chance(5) ? 10 : 0;
        return lines;
    }

    bool LongFields() const { return longFields_ > 0; }

    // A byte put in at a random place of a file.
    void Insert(std::string& file, char byte) { file.insert(file.begin() + Below(static_cast<int>(file.size()) + 1), byte); }

private:
    std::string Hex() {
        std::string s;
        for (int i = Between(0, 12); i > 0; --i) s += "0123456789abcdefABCDEFg"[Below(23)];
        return s;
    }
    std::string Binary() {
        std::string s;
        for (int i = Between(0, 40); i > 0; --i) s += "012"[Below(3)];
        return s;
    }
    std::mt19937 rng_;
    int longFields_ = 0;  // percent of the fields that are long, and as many very long
};

class SheetRoundTrip : public storetest::MemoryFolderStoreTest {
protected:
    std::map<std::string, std::string> Folder() const {
        std::map<std::string, std::string> files;
        for (const std::string& name : storetest::ListDir(dir)) files[name] = storetest::ReadBytes(Path(name));
        return files;
    }
    void Empty() {
        for (const auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
    }
    void StartFresh() {
        const std::string dataDir = store::sheet.dataDir;
        store::sheet = store::SheetState{};
        store::sheet.dataDir = dataDir;
        store::CreateItemTables();
        backend.messageBoxes.clear();
    }
};

class SheetRoundTripRun : public SheetRoundTrip, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(SheetRoundTripRun, LoadSaveLoadGivesTheSameTables) {
    const uint32_t kSeed = GetParam();
    Generator gen(kSeed);
    int ended = 0, loaded = 0, overlong = 0, repaired = 0, longLines = 0;
    for (int pair = 0; pair < kPairs; ++pair) {
        SCOPED_TRACE(testing::Message() << "seed " << kSeed << ", pair " << pair);
        Empty();
        const int lines = gen.Lines();
        std::string data = gen.File(lines, true), text = gen.File(lines, false);
        // Mutations of the pair as a whole.
        const int m = gen.Below(100);
        if (m < 4) gen.Insert(data, '\0');  // splits a data line
        else if (m < 10) gen.Insert(text, '\0');  // removed from the text file with the other control bytes
        else if (m < 13) data.resize(gen.Below(static_cast<int>(data.size()) + 1));
        else if (m < 16) text.resize(gen.Below(static_cast<int>(text.size()) + 1));
        else if (m < 18) text += gen.TextLine() + "\r\n";
        const bool noData = gen.Chance(2), noText = gen.Chance(2);
        if (!noData) storetest::WriteBytes(Path("data11.sch"), data);
        if (!noText) storetest::WriteBytes(Path("datat11.sch"), text);

        StartFresh();
        try {
            store::LoadSheet(1);
        } catch (const ProgramEnded& e) {
            ++ended;
            ASSERT_EQ(e.status, 1);
            std::map<std::string, std::string> before;
            if (!noData) before["data11.sch"] = data;
            if (!noText) before["datat11.sch"] = text;
            ASSERT_EQ(Folder(), before) << "a mismatched pair is left as it was";
            ASSERT_TRUE(backend.messageBoxes.empty());
            continue;
        }
        ++loaded;
        overlong += !store::sheet.overlongSheets.empty();
        repaired += !backend.messageBoxes.empty();
        longLines += gen.LongFields();
        ASSERT_LE(store::items->itemCount, 999);
        ASSERT_EQ(store::sheet.textCount, store::items->itemCount);
        ASSERT_EQ(store::items->itStart[999], 0);
        ASSERT_EQ(store::items->itContact[999], u"");
        ASSERT_EQ(store::items->itLine5[999], u"");
        const varn_test::SheetSnapshot first = TakeSnapshot();

        ASSERT_TRUE(store::SaveSheet());
        StartFresh();
        try {
            store::LoadSheet(1);
        } catch (const ProgramEnded&) {
            FAIL() << "the saved pair does not match";
        }
        ASSERT_EQ(TakeSnapshot(), first);
        ASSERT_TRUE(backend.messageBoxes.empty()) << "the saved text file is clean";
        ASSERT_TRUE(store::sheet.overlongSheets.empty());
    }
    // The generator reached every kind of pair.
    EXPECT_GT(loaded, kPairs * 2 / 3);
    EXPECT_GT(ended, 5);
    EXPECT_GT(overlong, 1);
    EXPECT_GT(repaired, 50);
    EXPECT_GT(longLines, 2);
    std::cout << "pairs loaded " << loaded << ", ended " << ended << ", more than 999 lines " << overlong
              << ", repaired " << repaired << ", with long lines " << longLines << "\n";
}

INSTANTIATE_TEST_SUITE_P(Sheet, SheetRoundTripRun, ::testing::Range(kFirstSeed, kFirstSeed + kRuns),
                         [](const auto& info) { return "seed" + std::to_string(info.param); });

}  // namespace
