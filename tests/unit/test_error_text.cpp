// Every error text, wherever the program shows it and on either theme, is
// readable: white on a dark plate drawn over the frame last shown, the frame
// being drawn neither shown half done nor touched.
#include <filesystem>
#include <functional>
#include <vector>

#include "phone_import_fixture.h"
#include "planner/actions.h"
#include "planner/editor_state.h"
#include "planner/menu.h"
#include "store/sheet.h"

namespace {

using import_test::ImportTest;

int Luminance(uint32_t rgb) {
    return static_cast<int>((299 * (rgb >> 16) + 587 * ((rgb >> 8) & 255) + 114 * (rgb & 255)) / 1000);
}
int Distance(uint32_t a, uint32_t b) {
    int d = 0;
    for (int shift : {16, 8, 0}) d += std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255));
    return d;
}

class ErrorTextTest : public ImportTest {
public:
    // Each scenario reaches the error it is named for through the real program.
    void StartUp() {
        LinkToNothing("data11.sch");
        Record();
        Start();
    }
    void SheetSwitch() { SwitchToSheet2WithoutItsFile(); }
    void Confirm() {
        SwitchToSheet2WithoutItsFile();
        shown.clear();
        waitsBefore.clear();
        b.delays.clear();
        planner::menu.menuX = 450;
        planner::menu.menuY = 300;
        planner::RunMenuAction(planner::kMenuInsert);
        Turn();
        b.Advance(301);  // past the dialog's hold-off
        for (char c : std::string("prova")) b.TypeChar(c);
        Handle();
        b.Advance(301);
        Click(platform::kMouseLeft, 700, 425);  // CONFERMA
    }
    void Drag() {
        Record();
        Start();
        GrabTodaysActivity();
        MoveTo(650, 260);
        FullDisk();
        Release();
        // The drop is saved once its hold has passed.
        for (int turns = 0; turns < 100 && b.delays.end() == std::find(b.delays.begin(), b.delays.end(), 2000);
             ++turns)
            Turn();
    }
    void Exit() {
        Record();
        Start();
        Add(T, T + 2, 200, store::kActivity, {u"una"});
        Turns(2);
        FullDisk();
        planner::ShutDown();
    }
    void Import() {
        PutRecords(0, 0);
        Record();
        Start();
        FullDisk();
        ImportTurn();
    }

protected:
    // Every present, and how many waits had been asked for before it.
    void Record() {
        b.onPresent = [this](platform::headless::HeadlessBackend& hb, int) {
            shown.push_back(*hb.presenting);
            waitsBefore.push_back(hb.delays.size());
        };
    }
    // The first present after which the program waited two seconds, and the
    // last of the program's own frames before it.
    bool FindError(platform::Canvas& error, const platform::Canvas*& base) const {
        for (size_t k = 0; k < shown.size(); ++k) {
            const size_t w = waitsBefore[k];
            const bool waitFollows = b.delays.size() > w && b.delays[w] == 2000;
            const bool lastBeforeIt = k + 1 == shown.size() || waitsBefore[k + 1] > w;
            if (waitFollows && lastBeforeIt) {
                error = shown[k];
                base = k > 0 ? &shown[k - 1] : nullptr;
                return true;
            }
        }
        return false;
    }
    // Saves whose new files cannot be made, as on a full disk.
    static void FullDisk() {
        platform::SetFileFaultHook([](const std::string& op, const std::string& path) {
            return op == "create" && path.size() > 4 && path.compare(path.size() - 4, 4, ".new") == 0;
        });
    }
    void LinkToNothing(const std::string& name) {
        std::filesystem::create_symlink(root_ + "/unmounted/" + name, DataDir() + "/" + name);
    }
    void SwitchToSheet2WithoutItsFile() {
        LinkToNothing("data12.sch");
        Record();
        Start();
        Tap(platform::kKeyF2);
    }

    std::vector<platform::Canvas> shown;
    std::vector<size_t> waitsBefore;
};

struct Place {
    const char* name;
    const char16_t* text;
    void (ErrorTextTest::*run)();
};

struct ThemedPlace {
    Place place;
    bool light;
};
void PrintTo(const ThemedPlace& p, std::ostream* os) { *os << p.place.name << (p.light ? ", light" : ", dark"); }

class EveryPlace : public ErrorTextTest, public ::testing::WithParamInterface<ThemedPlace> {};

TEST_P(EveryPlace, StandsOutOverTheLastFrameShown) {
    const ThemedPlace& c = GetParam();
    if (c.light) Marker("light");
    (this->*c.place.run)();
    b.onPresent = nullptr;
    ASSERT_EQ(planner::app.lightTheme, c.light ? 1 : 0);

    platform::Canvas error;
    const platform::Canvas* base = nullptr;
    ASSERT_TRUE(FindError(error, base)) << "no error text was shown";
    platform::Font* font = planner::assets.fontDual11;
    const std::u16string text = c.place.text;
    const int tw = error.TextWidth(text), th = platform::FontHeight(font);
    ASSERT_GT(tw, 20);

    // The text: its ink near white, on a plate near black around it.
    int ink = 0, plate = 0, inkMin = 255, plateMax = 0;
    for (int y = 20; y < 20 + th; ++y)
        for (int x = 20; x < 20 + tw; ++x) {
            const int l = Luminance(error.Pixel(x, y));
            if (l >= 128) {
                ++ink;
                inkMin = std::min(inkMin, l);
            } else {
                ++plate;
            }
        }
    for (int y = 18; y < 20 + th + 2; ++y)
        for (int x = 16; x < 20; ++x) plateMax = std::max(plateMax, Luminance(error.Pixel(x, y)));
    EXPECT_GT(ink, 30);
    EXPECT_GT(plate, ink);
    EXPECT_LE(plateMax, 40) << "the plate is dark";
    // The brightest ink stands out from the plate by far.
    int inkMax = 0;
    for (int y = 20; y < 20 + th; ++y)
        for (int x = 20; x < 20 + tw; ++x) inkMax = std::max(inkMax, Luminance(error.Pixel(x, y)));
    EXPECT_GE(inkMax - plateMax, 200);

    if (!base) {
        EXPECT_STREQ(c.place.name, "StartUp") << "only the start shows an error before its first frame";
        return;
    }
    // The plate's edge stands out from the frame under it, all round.
    int edgeLike = 0, edge = 0;
    for (int x = 14; x <= 20 + tw + 5; ++x)
        for (int y : {16, 20 + th + 3}) {
            ++edge;
            edgeLike += Distance(error.Pixel(x, y), base->Pixel(x, y)) >= 90;
        }
    EXPECT_EQ(edgeLike, edge);
    // Everywhere else, the frame last shown, whole.
    int elsewhere = 0;
    for (int y = 0; y < error.Height(); ++y)
        for (int x = 0; x < error.Width(); ++x) {
            const bool onPlate = x >= 14 && x <= 20 + tw + 5 && y >= 16 && y <= 20 + th + 3;
            elsewhere += !onPlate && error.Pixel(x, y) != base->Pixel(x, y);
        }
    EXPECT_EQ(elsewhere, 0) << "pixels off the plate differ from the frame last shown";
    // And it is this text.
    platform::Canvas ref = *base;
    platform::DrawErrorText(ref, text, 20, 20, font);
    EXPECT_TRUE(timeline_test::SameFrame(ref, error));
}

const Place kPlaces[] = {
    {"StartUp", store::kErrUnreadable, &ErrorTextTest::StartUp},
    {"SheetSwitch", store::kErrUnreadable, &ErrorTextTest::SheetSwitch},
    {"Confirm", store::kErrUnreadable, &ErrorTextTest::Confirm},
    {"Drag", store::kErrNotWritten, &ErrorTextTest::Drag},
    {"Exit", store::kErrNotWritten, &ErrorTextTest::Exit},
    {"Import", store::kErrNotWritten, &ErrorTextTest::Import},
};

std::vector<ThemedPlace> AllPlaces() {
    std::vector<ThemedPlace> v;
    for (const Place& p : kPlaces)
        for (bool light : {false, true}) v.push_back({p, light});
    return v;
}

INSTANTIATE_TEST_SUITE_P(ErrorText, EveryPlace, ::testing::ValuesIn(AllPlaces()), [](const auto& info) {
    return std::string(info.param.place.name) + (info.param.light ? "Light" : "Dark");
});

// After CONFERMA the dialog's last frame stays on screen under the text,
// what was typed included, and the frame the program goes on drawing is its
// own: the next frame is the timeline without the text.
TEST_F(ErrorTextTest, AfterConfirmTheTypedTextStaysOnScreenAndTheNextFrameIsClean) {
    Confirm();
    b.onPresent = nullptr;
    platform::Canvas error;
    const platform::Canvas* base = nullptr;
    ASSERT_TRUE(FindError(error, base));
    ASSERT_NE(base, nullptr);
    // "prova" in the dialog's first row, on its grey panel.
    int typed = 0;
    for (int y = 140; y < 160; ++y)
        for (int x = 224; x < 274; ++x) typed += Luminance(base->Pixel(x, y)) > 150;
    EXPECT_GT(typed, 20) << "the frame under the text shows what was typed";
    EXPECT_EQ(planner::app.dialogOpen, 0);
    Turns(2);
    EXPECT_EQ(platform::Frame().Pixel(17, 22), shown.back().Pixel(17, 22));
    EXPECT_NE(Luminance(platform::Frame().Pixel(17, 22)), Luminance(error.Pixel(17, 22)))
        << "the timeline is drawn again without the plate";
}

}  // namespace
