// The update check of the settings panel's last row against the tests' own
// HTTP server: the first line of the release file against build 341, the
// browser opened or not, the row's three looks at exact pixels, the sounds,
// and hosts that refuse, stay silent, break off, fall short of the length
// they declared, send a byte a second, or whose name the resolver never
// answers.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "settings_fixture.h"
#include "test_server.h"
#include "planner/hosts.h"

using planner::update;
using settings_test::kBox;
using settings_test::kGreen;
using settings_test::kLabel;
using settings_test::kRed;
using settings_test::kTick;
using settings_test::RowBlank;
using settings_test::RowText;
using settings_test::RowTop;

namespace {

// The four looks of row 6: no answer yet, this build is the latest, another release, and an empty
// row.
enum class Look { NoAnswer, Latest, Other, Blank };

class UpdateCheckTest : public settings_test::SettingsTest {
protected:
    // One server serves the whole suite; it is made before the first test and destroyed after the
    // last.
    static void SetUpTestSuite() { server_ = std::make_unique<varn_test::TestHttpServer>(); }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        SettingsTest::SetUp();
        // Asserting in SetUp ends the test if the server failed to start.
        ASSERT_TRUE(server_->Ok()) << "the tests' HTTP server did not start";
        // Removing the release file and clearing the log means each test starts with a path that
        // answers 404 and no requests recorded.
        server_->Remove(planner::kReleasePath);
        server_->ClearRequests();
        // hosts is program-wide, so it is saved here and restored in TearDown. Meanwhile both host
        // names point at the local server and its port.
        savedHosts_ = planner::hosts;
        planner::hosts = planner::Hosts{"127.0.0.1", "127.0.0.1", "QpWnRtYxKvLm7", server_->Port()};
        StartWith({});
        OpenPanel();
    }
    void TearDown() override {
        planner::hosts = savedHosts_;
        SettingsTest::TearDown();
    }

    varn_test::TestHttpServer& Server() { return *server_; }
    // The click on row 6 and the redraw after it.
    void Check() { ClickRow(6); }

    // Row 6 as it must look.
    ::testing::AssertionResult Shows(Look look) {
        // The box pixel sits 360 pixels left of the right edge and 10 below the row's top; it
        // shows the tick only for Latest and Other.
        const uint32_t box = Px(W() - 360, RowTop(6) + 10);
        const uint32_t wantBox = look == Look::Latest || look == Look::Other ? kTick : kBox;
        if (box != wantBox) return ::testing::AssertionFailure() << "the box is " << std::hex << box;
        // Each answered look is a langText string in its own color: entry 33 in the label color,
        // 35 in green and 34 in red.
        const std::u16string* t = store::langText;
        switch (look) {
        case Look::NoAnswer: return RowText(6, t[33], kLabel);
        case Look::Latest: return RowText(6, t[35], kGreen);
        case Look::Other: return RowText(6, t[34], kRed);
        case Look::Blank: return RowBlank(6);
        }
        // Reached only for a value outside the four enumerators.
        return ::testing::AssertionFailure();
    }

    static std::unique_ptr<varn_test::TestHttpServer> server_;
    planner::Hosts savedHosts_;
};

// Definition of the static server pointer that every test in the suite shares.
std::unique_ptr<varn_test::TestHttpServer> UpdateCheckTest::server_;

// ------------------------------------------------------------ first lines

struct ReleaseCase {
    const char* name;
    std::string body;
    std::u16string releaseText;
    bool browser;
    Look look;
};

class UpdateCheckRelease : public UpdateCheckTest, public ::testing::WithParamInterface<ReleaseCase> {};

// Before the click the row shows no answer; the click makes exactly one HTTP/1.0 GET for the
// release file.
TEST_P(UpdateCheckRelease, ComparesTheFirstLineWithThisBuild) {
    const ReleaseCase& c = GetParam();
    Server().Put(planner::kReleasePath, c.body);
    ASSERT_TRUE(Shows(Look::NoAnswer));
    Check();
    EXPECT_EQ(Server().Requests(), std::vector<std::string>{"GET /varnrelease.txt HTTP/1.0"});
    EXPECT_EQ(Server().LastRequest(), "GET /varnrelease.txt HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    if (c.browser) EXPECT_EQ(b.urlsOpened, std::vector<std::string>{"http://127.0.0.1"});
    else EXPECT_TRUE(b.urlsOpened.empty());
    // The redraw after the click has already emptied a text that is too long.
    EXPECT_EQ(update.releaseText, c.look == Look::Blank ? u"" : c.releaseText);
    EXPECT_TRUE(Shows(c.look));
    // Later redraws.
    planner::app.dirty = 1;
    Turn();
    EXPECT_TRUE(Shows(c.look == Look::Blank ? Look::NoAnswer : c.look));
}

// In these cases the browser stays closed only when the first line is exactly 341, with CR LF, LF
// or no line end at all. " 341" and "341a" still show the latest look but open the browser. Five
// digits blank the row. An empty body or an empty first line leaves no answer, yet still opens the
// browser.
INSTANTIATE_TEST_SUITE_P(
    UpdateCheck, UpdateCheckRelease,
    ::testing::Values(ReleaseCase{"same", "341\n", u"341", false, Look::Latest},
                      ReleaseCase{"newer", "342\n", u"342", true, Look::Other},
                      ReleaseCase{"older", "340\n", u"340", true, Look::Other},
                      ReleaseCase{"leadingBlank", " 341\n", u" 341", true, Look::Latest},
                      ReleaseCase{"trailingLetter", "341a\n", u"341a", true, Look::Latest},
                      ReleaseCase{"fiveDigits", "34100\n", u"34100", true, Look::Blank},
                      ReleaseCase{"emptyBody", "", u"", true, Look::NoAnswer},
                      ReleaseCase{"emptyFirstLine", "\n341\n", u"", true, Look::NoAnswer},
                      ReleaseCase{"crLf", "341\r\n22-Mar-2024\r\n", u"341", false, Look::Latest},
                      ReleaseCase{"crLfNewer", "342\r\n", u"342", true, Look::Other},
                      ReleaseCase{"noLineEnd", "341", u"341", false, Look::Latest}),
    [](const auto& info) { return std::string(info.param.name); });

// With no file, the first line is the HTML line of the 404 page, which is too long for the row.
// The row blanks once and then shows no answer, and the browser still opens.
TEST_F(UpdateCheckTest, ErrorPageIsTakenAsTheReleaseFile) {
    // No file: the server answers 404 with an HTML page.
    Check();
    EXPECT_EQ(b.urlsOpened, std::vector<std::string>{"http://127.0.0.1"});
    EXPECT_TRUE(Shows(Look::Blank));
    planner::app.dirty = 1;
    Turn();
    EXPECT_TRUE(Shows(Look::NoAnswer));
}

// A second click after the file changes sends a second request, and its answer replaces the first.
TEST_F(UpdateCheckTest, EachClickAsksAgainAndReplacesTheAnswer) {
    Server().Put(planner::kReleasePath, "341\n");
    Check();
    ASSERT_TRUE(Shows(Look::Latest));
    Server().Put(planner::kReleasePath, "342\n");
    Check();
    EXPECT_TRUE(Shows(Look::Other));
    EXPECT_EQ(Server().Requests().size(), 2u);
}

// The click sounds three times: the first no earlier than the click, the second 200 ms later, and
// the third at exactly the second's time.
TEST_F(UpdateCheckTest, ClickWaitClickThenTheRequestThenClick) {
    Server().Put(planner::kReleasePath, "342\n");
    const size_t before = b.soundsPlayed.size();
    const int64_t t0 = b.Millisecs();
    Check();
    ASSERT_EQ(b.soundsPlayed.size(), before + 3);
    for (size_t i = before; i < before + 3; ++i) EXPECT_EQ(b.soundsPlayed[i], input_test::kClick);
    EXPECT_GE(b.soundTimes[before], t0);
    EXPECT_EQ(b.soundTimes[before + 1] - b.soundTimes[before], 200);
    EXPECT_EQ(b.soundTimes[before + 2], b.soundTimes[before + 1]) << "the request costs no sleep";
}

// ------------------------------------------------------------ no answer

TEST_F(UpdateCheckTest, RefusedConnectionKeepsTheRowAndOpensNothing) {
    // A first answer of 342 is shown, then the port is switched to one that refuses.
    Server().Put(planner::kReleasePath, "342\n");
    Check();
    ASSERT_TRUE(Shows(Look::Other));
    // Clearing the list means that only a browser opening caused by the second click would show.
    b.urlsOpened.clear();
    planner::hosts.port = varn_test::RefusedPort();
    const size_t sounds = b.soundsPlayed.size();
    Check();
    EXPECT_TRUE(b.urlsOpened.empty());
    EXPECT_EQ(update.releaseText, u"342");
    EXPECT_TRUE(Shows(Look::Other));
    EXPECT_EQ(b.soundsPlayed.size(), sounds + 3) << "the three clicks still sound";
}

TEST_F(UpdateCheckTest, UnresolvableHostKeepsTheRow) {
    // Names under .invalid never resolve, so the lookup fails rather than giving an address.
    planner::hosts.webHost = "updates.varn.invalid";
    Check();
    EXPECT_TRUE(b.urlsOpened.empty());
    EXPECT_TRUE(Shows(Look::NoAnswer));
}

using Clock = std::chrono::steady_clock;

// Whole milliseconds of steady-clock time since t0.
int64_t MsSince(Clock::time_point t0) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
}

// The margin over a wait: time for a busy machine to wake the program late,
// well short of a second wait.
constexpr int64_t kMarginMs = 2000;

// A silent host makes the click wait one read wait, ioMs from UpdateCheckLimits, and then return
// with the earlier answer and look kept.
TEST_F(UpdateCheckTest, SilentHostCostsOneTimeOutAndKeepsTheRow) {
    Server().Put(planner::kReleasePath, "341\n");
    Check();
    ASSERT_TRUE(Shows(Look::Latest));
    Server().SetMode(planner::kReleasePath, "silent");
    const platform::HttpLimits limits = planner::UpdateCheckLimits();
    const auto t0 = Clock::now();
    Check();
    const int64_t ms = MsSince(t0);
    EXPECT_GE(ms, limits.ioMs);
    EXPECT_LT(ms, limits.ioMs + kMarginMs) << "the click must come back within the read wait";
    EXPECT_EQ(Server().Requests().size(), 2u) << "the silent host did get the request";
    EXPECT_TRUE(b.urlsOpened.empty());
    EXPECT_EQ(update.releaseText, u"341");
    EXPECT_TRUE(Shows(Look::Latest));
}

// A host that sends a byte a second, never letting a read wait run out:
// the request's deadline ends it, whatever it was sending.
class UpdateCheckDrip : public UpdateCheckTest, public ::testing::WithParamInterface<const char*> {};

// The byte-a-second host keeps each read alive, so only totalMs ends the click. The click must
// take at least that long and less than the margin beyond it, and the previous answer of 342
// stays.
TEST_P(UpdateCheckDrip, ComesBackAtTheDeadlineAndKeepsTheRow) {
    Server().Put(planner::kReleasePath, "342\n");
    Check();
    ASSERT_TRUE(Shows(Look::Other));
    b.urlsOpened.clear();
    const std::string file = GetParam();
    if (file.empty()) Server().Remove(planner::kReleasePath);  // the error page, dripped
    else Server().Put(planner::kReleasePath, file);
    Server().SetMode(planner::kReleasePath, "drip 1000");
    const int deadline = planner::UpdateCheckLimits().totalMs;
    // Bounds how long each instance of this test waits.
    EXPECT_LE(deadline, 6000);
    const size_t sounds = b.soundsPlayed.size();
    const auto t0 = Clock::now();
    Check();
    const int64_t ms = MsSince(t0);
    EXPECT_GE(ms, deadline);
    EXPECT_LT(ms, deadline + kMarginMs);
    EXPECT_EQ(Server().Requests().size(), 2u);
    EXPECT_TRUE(b.urlsOpened.empty());
    EXPECT_EQ(update.releaseText, u"342");
    EXPECT_TRUE(Shows(Look::Other));
    EXPECT_EQ(b.soundsPlayed.size(), sounds + 3);
}

// An empty parameter names the error-page case, where the file is removed.
INSTANTIATE_TEST_SUITE_P(UpdateCheck, UpdateCheckDrip, ::testing::Values("341\n", ""),
                         [](const auto& info) { return *info.param ? "releaseFile" : "errorPage"; });

TEST_F(UpdateCheckTest, ADeafResolverCostsTheDeadlineAndKeepsTheRow) {
    // Needs a resolver that never answers; anywhere else the test is skipped.
    if (!varn_test::DeafResolverHere()) GTEST_SKIP() << "runs in the deaf-resolver namespace (tests/server/deaf_resolver.sh)";
    Server().Put(planner::kReleasePath, "341\n");
    Check();
    ASSERT_TRUE(Shows(Look::Latest));
    planner::hosts.webHost = varn_test::kDeafName;
    const int deadline = planner::UpdateCheckLimits().totalMs;
    const auto t0 = Clock::now();
    Check();
    const int64_t ms = MsSince(t0);
    EXPECT_TRUE(varn_test::DeafResolverWasAsked());
    // The click waits the full totalMs and then keeps the previous answer.
    EXPECT_GE(ms, deadline);
    EXPECT_LT(ms, deadline + kMarginMs);
    EXPECT_TRUE(b.urlsOpened.empty());
    EXPECT_EQ(update.releaseText, u"341");
    EXPECT_TRUE(Shows(Look::Latest));
    // A second click, with the first lookup still hanging, costs the same.
    const auto t1 = Clock::now();
    Check();
    EXPECT_LT(MsSince(t1), deadline + kMarginMs);
    EXPECT_TRUE(b.urlsOpened.empty());
}

// Cut mode delivers only the first line, here "342\n", and that line is read as the answer.
TEST_F(UpdateCheckTest, BodyCutShortIsReadAsFar) {
    Server().Put(planner::kReleasePath, "342\n342\n");  // half of it is the first line
    Server().SetMode(planner::kReleasePath, "cut");
    Check();
    EXPECT_EQ(update.releaseText, u"342");
    EXPECT_TRUE(Shows(Look::Other));
}

// The first line counts as an answer when it has ended: by a line feed, a NUL, a clean close, or
// reaching the declared length. A stall, reset or short close inside the line leaves the previous
// 341. For example, "342\n" with short 3 sends "342" of four declared bytes, so there is no
// answer.
TEST_F(UpdateCheckTest, AFirstLineThatEndedIsAnAnswerWhateverFollows) {
    struct Case {
        const char* name;
        std::string body, mode;
        bool answer;
    } cases[] = {
        {"stallAfterTheLine", "342\n34", "stall 5", true},
        {"resetAfterTheLine", "342\n34", "reset 5", true},
        {"stallInTheLine", "342\n", "stall 2", false},
        {"resetInTheLine", "342\n", "reset 2", false},
        {"cleanEndInTheLine", "342", "", true},
        {"lineEndsWithNul", std::string("342\0", 4) + "x", "stall 4", true},
        // The whole body's length declared, then a clean close.
        {"shortInTheLine", "342\n", "short 2", false},
        {"shortBeforeTheLineEnd", "342\n", "short 3", false},
        {"shortAfterTheLine", "342\n34", "short 5", true},
        {"declaredLengthWithoutLineEnd", "342", "short 3", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from 341 with no browser openings, so an unchanged 341 shows that the
        // case gave no answer.
        update.releaseText = u"341";
        b.urlsOpened.clear();
        Server().Put(planner::kReleasePath, c.body);
        Server().SetMode(planner::kReleasePath, c.mode);
        Check();
        EXPECT_EQ(update.releaseText, c.answer ? u"342" : u"341");
        EXPECT_EQ(b.urlsOpened.size(), c.answer ? 1u : 0u);
        EXPECT_TRUE(Shows(c.answer ? Look::Other : Look::Latest));
    }
}

TEST_F(UpdateCheckTest, HugeAnswerGivesItsFirstLineOnly) {
    Server().Put(planner::kReleasePath, "x");
    // Even a ten-million-byte answer yields only its first line; the browser opens and the row
    // blanks.
    Server().SetMode(planner::kReleasePath, "huge 10000000");
    Check();
    EXPECT_EQ(update.releaseText, u"");  // emptied by the redraw: 98 characters
    EXPECT_EQ(b.urlsOpened.size(), 1u);
    EXPECT_TRUE(Shows(Look::Blank));
}

}  // namespace
