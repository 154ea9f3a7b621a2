// Start-up leaves each picture to be decoded when it is first drawn and each
// font to be opened when it is first used: what the user sees is what the
// program showed when it made them all at once.
#include <cctype>
#include <ctime>
#include <ostream>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "planner/actions.h"
#include "planner/menu.h"
#include "store/days.h"

using varn_test::AppTest;
using varn_test::WriteAll;

namespace {

using planner::Assets;
using planner::Picture;

// One table entry per picture: the stringized member expression, the resource file it is decoded
// from, and an accessor that returns a reference to that member, so tests can both read it and
// assign over it.
struct PictureCase {
    const char* member;
    const char* file;
    Picture& (*of)(Assets&);
};

// #member turns the expression into text, so imgPerson[3] gives the name "imgPerson[3]". The
// lambda captures nothing, so it converts to the plain function pointer that the of field holds.
#define VARN_PICTURE(member, file) PictureCase{#member, file, [](Assets& a) -> Picture& { return a.member; }}
const PictureCase kPictures[] = {
    VARN_PICTURE(imgBtnInsert, "inseri.png"),  VARN_PICTURE(imgBtnCancel, "annulla.png"),
    VARN_PICTURE(imgBtnConfirm, "confe.png"),  VARN_PICTURE(imgUp, "su.png"),
    VARN_PICTURE(imgDown, "giu.png"),          VARN_PICTURE(imgBtnDone, "conclu.png"),
    VARN_PICTURE(imgBtnEdit, "modif.png"),     VARN_PICTURE(imgBtnLink, "colle.png"),
    VARN_PICTURE(imgSettings, "settings.png"), VARN_PICTURE(imgBtnPaste, "incolla.png"),
    VARN_PICTURE(imgBtnMove, "sposta.png"),    VARN_PICTURE(imgMoveCursor, "move.png"),
    VARN_PICTURE(imgHome, "home.png"),         VARN_PICTURE(imgBtnCopy, "copia.png"),
    VARN_PICTURE(imgBye, "close.png"),         VARN_PICTURE(imgArrow, "freccina.png"),
    VARN_PICTURE(imgExample, "example.png"),   VARN_PICTURE(imgDelay, "rita.png"),
    VARN_PICTURE(imgLast, "ultimo.png"),       VARN_PICTURE(imgSmart, "smart.png"),
    VARN_PICTURE(imgPerson[0], "f0.png"),      VARN_PICTURE(imgPerson[1], "f1.png"),
    VARN_PICTURE(imgPerson[2], "f2.png"),      VARN_PICTURE(imgPerson[3], "f3.png"),
    VARN_PICTURE(imgPerson[4], "f4.png"),      VARN_PICTURE(imgPerson[5], "f5.png"),
    VARN_PICTURE(imgPerson[6], "f6.png"),      VARN_PICTURE(imgPerson[7], "f7.png"),
    VARN_PICTURE(imgPerson[8], "f8.png"),      VARN_PICTURE(imgPerson[9], "f9.png"),
    VARN_PICTURE(imgPerson[10], "f10.png"),
};
#undef VARN_PICTURE

// gtest calls this to print a parameter in failure messages, so it shows the member name instead
// of raw bytes.
void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.member; }

// Builds the test name from the member text, keeping letters and digits only, since gtest names
// allow nothing else; "imgPerson[10]" becomes "imgPerson10". The unsigned char cast keeps isalnum
// defined for bytes above 127.
std::string PictureName(const ::testing::TestParamInfo<PictureCase>& i) {
    std::string n;
    for (const char* p = i.param.member; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) n += *p;
    return n;
}

class StartUpPicture : public AppTest, public ::testing::WithParamInterface<PictureCase> {};

// Compares the picture reached after StartUp with a fresh decode of the same file. Width, height
// and every RGBA byte must match, and a second get must return the same pointer rather than
// decoding again.
TEST_P(StartUpPicture, IsItsEmbeddedFilePixelForPixel) {
    planner::StartUp();
    const platform::Image* got = GetParam().of(planner::assets).get();
    const std::unique_ptr<platform::Image> want = platform::LoadImage(GetParam().file);
    // ASSERT stops the test here, so the dereferences below never touch a null image.
    ASSERT_NE(want, nullptr);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->w, want->w);
    EXPECT_EQ(got->h, want->h);
    EXPECT_TRUE(got->rgba == want->rgba);
    // Asked again, the same decoded picture.
    EXPECT_EQ(GetParam().of(planner::assets).get(), got);
}

INSTANTIATE_TEST_SUITE_P(StartUp, StartUpPicture, ::testing::ValuesIn(kPictures), PictureName);

// A Picture built from a ready image hands back that very pointer. A default Picture gives null,
// and so does one naming a file that does not exist, even when it is asked twice.
TEST(Picture, AStandInIsUsedAsItIsAndAnUnknownFileGivesNoPicture) {
    auto img = std::make_unique<platform::Image>();
    img->w = 3;
    img->h = 2;
    // 3 by 2 pixels at four bytes each is 24 bytes.
    img->rgba.assign(24, 7);
    const platform::Image* raw = img.get();
    Picture given = std::move(img);
    EXPECT_EQ(given.get(), raw);
    EXPECT_EQ(Picture().get(), nullptr);
    Picture unknown = Picture::FromResource("no-such-picture.png");
    EXPECT_EQ(unknown.get(), nullptr);
    EXPECT_EQ(unknown.get(), nullptr);
}

// Today's day number in local time. tm_year counts from 1900 and tm_mon from 0, hence the
// corrections: tm_mon 0 becomes month 1.
int TodayNumber() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return store::DayNumber(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

// Items around today that bring most pictures onto the first frame: people,
// a phone item, late items, notes, delay periods and links.
void WriteBusySheet(const std::string& dir) {
    // Every date is today's number plus an offset, so the sheet sits around the current day
    // whenever the test runs.
    const int t = TodayNumber();
    auto day = [t](int d) { return std::to_string(t + d); };
    const std::string data =
        day(-1) + "|" + day(1) + "|60|1|-1|3|339 1234567\r\n" +   // a person and a phone number
        day(2) + "|" + day(2) + "|130|2|-1|0|\r\n" +               // a note with notes of its own
        day(1) + "|" + day(3) + "|190|3|-1|0|\r\n" +               // a material, followed below
        day(-5) + "|" + day(-3) + "|250|6|-1|4|\r\n" +             // concluded, with a delay period
        day(-6) + "|" + day(-4) + "|400|1|-1|9|info@rossi.it\r\n" +  // late
        day(-3) + "|" + day(-1) + "|300|7|3|0|\r\n" +              // the delay period of item 3
        day(3) + "|" + day(5) + "|250|1|2|6|\r\n" +                // follows item 2
        day(0) + "|" + day(2) + "|540|1|-1|57|\r\n";               // from the phone
    // One text line per data line, in the same order: eight of each, all ending in CR LF.
    const std::string text =
        "Riunione|con il direttore|ufficio||\r\n"
        "Chiamare fornitore|per i campioni||chiedere lo sconto|entro venerdi\r\n"
        "Consegna piastrelle|bancali 4|||\r\n"
        "Sopralluogo|Concluso|||\r\n"
        "Preventivo impianto|elettrico|||\r\n"
        "Concluso |ritardo sopralluogo|||\r\n"
        "Posa piastrelle|bagno e cucina|||\r\n"
        "Richiamare cliente|da smartphone|||\r\n";
    // Written before either run, so both starts read the same sheet.
    WriteAll(dir + "/data11.sch", data);
    WriteAll(dir + "/datat11.sch", text);
}

// Copies the frame as Width times Height 32-bit pixels; the size_t cast widens the operands before
// they are multiplied.
std::vector<uint32_t> FramePixels() {
    const platform::Canvas& c = platform::Frame();
    return std::vector<uint32_t>(c.Data(), c.Data() + static_cast<size_t>(c.Width()) * c.Height());
}

// Every picture decoded and every font opened before the first frame.
void MakeAllAtOnce() {
    // Assigns each Picture an already decoded image through the table's accessor, so nothing is
    // left to decode on first draw.
    for (const PictureCase& p : kPictures) p.of(planner::assets) = platform::LoadImage(p.file);
    // Opens a font from the bytes of a named resource at the given pixel size.
    auto open = [](const char* name, int px) {
        const platform::Resource r = platform::OpenResource(name);
        return platform::LoadFontFromMemory(r.data, r.size, px);
    };
    planner::assets.fontDual11 = open("dual.dll", 11);
    planner::assets.fontMono20 = open("mono.dll", 20);
    planner::assets.fontDual14 = open("dual.dll", 14);
    // Points the frame at the 11-pixel font object just stored, so drawing uses it rather than an
    // earlier one.
    platform::Frame().SetFont(planner::assets.fontDual11);
}

// Names a first-frames case and says whether a busy sheet is written before the runs.
struct SheetCase {
    const char* name;
    bool busy;
};

void PrintTo(const SheetCase& c, std::ostream* os) { *os << c.name; }

class FirstFrames : public AppTest, public ::testing::WithParamInterface<SheetCase> {
protected:
    // The main view's first frame, then the editor dialog's.
    std::vector<std::vector<uint32_t>> Run(bool allAtOnce) {
        // Both runs begin from the same program state; otherwise the second would start with the
        // first run's pictures and fonts already made.
        varn_test::ResetProgramState();
        platform::headless::HeadlessBackend backend;
        // A fresh headless backend per run keeps one run's frames out of the other's.
        platform::SetBackend(&backend);
        planner::StartUp();
        if (allAtOnce) MakeAllAtOnce();
        std::vector<std::vector<uint32_t>> frames;
        planner::LoopTurn();
        frames.push_back(FramePixels());
        // Fixed before the insert action, so both runs act at the same menu position.
        planner::menu.menuX = 450;
        planner::menu.menuY = 300;
        planner::RunMenuAction(planner::kMenuInsert);
        planner::LoopTurn();
        frames.push_back(FramePixels());
        // Switched back before the local backend is destroyed when the function returns.
        platform::SetBackend(&b);
        return frames;
    }
};

TEST_P(FirstFrames, AreThoseOfPicturesAndFontsMadeAtOnce) {
    if (GetParam().busy) WriteBusySheet(DataDir());
    // The first-use run comes first, then the all-at-once run; the two are compared frame by
    // frame.
    const auto onFirstUse = Run(false);
    const auto atOnce = Run(true);
    ASSERT_EQ(onFirstUse.size(), atOnce.size());
    const char* const what[] = {"main view", "editor dialog"};
    for (size_t f = 0; f < atOnce.size(); ++f) {
        ASSERT_EQ(onFirstUse[f].size(), atOnce[f].size()) << what[f];
        size_t differ = 0, first = 0;
        for (size_t i = 0; i < atOnce[f].size(); ++i)
            if (onFirstUse[f][i] != atOnce[f][i] && differ++ == 0) first = i;
        // Prints the index as column,row, taking rows of 1200 pixels; index 2405 prints 5,2.
        EXPECT_EQ(differ, 0u) << what[f] << ": first at " << first % 1200 << "," << first / 1200;
    }
}

// Runs once with an empty data directory and once with the busy sheet; each case's name field
// becomes the test name.
INSTANTIATE_TEST_SUITE_P(StartUp, FirstFrames,
                         ::testing::Values(SheetCase{"EmptySheet", false}, SheetCase{"BusySheet", true}),
                         [](const ::testing::TestParamInfo<SheetCase>& i) { return std::string(i.param.name); });

}  // namespace
