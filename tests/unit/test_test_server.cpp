// The tests' HTTP server itself, through the program's HTTP client: files,
// a missing path, and the misbehaving modes the network tests rely on.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/platform.h"
#include "test_server.h"

namespace {

using varn_test::TestHttpServer;

// Reads single bytes until ReadByte returns a negative value, so the result is everything
// delivered before the end or a failure.
std::string Body(platform::Stream& s) {
    std::string out;
    for (int b; (b = s.ReadByte()) >= 0;) out.push_back(static_cast<char>(b));
    return out;
}

// A stored file comes back byte for byte, line endings included. A path with no file still gives a
// stream, whose first line is the 404 page. The log keeps each request line in order, and
// LastRequest keeps the whole last request, with its Host header and closing blank line.
TEST(TestServer, ServesFilesLogsRequestsAndAnswersMissingPathsWithAPage) {
    TestHttpServer srv;
    ASSERT_TRUE(srv.Ok());
    srv.Put("/a/one.txt", "hello\r\nworld\n");
    auto s = platform::HttpGet("127.0.0.1", srv.Port(), "/a/one.txt");
    ASSERT_TRUE(s);
    EXPECT_EQ(Body(*s), "hello\r\nworld\n");
    s = platform::HttpGet("127.0.0.1", srv.Port(), "/nothing");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->ReadLine(), u"<html><body><h1>404 Not Found</h1></body></html>");
    EXPECT_EQ(srv.Requests(), (std::vector<std::string>{"GET /a/one.txt HTTP/1.0", "GET /nothing HTTP/1.0"}));
    EXPECT_EQ(srv.LastRequest(), "GET /nothing HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
}

TEST(TestServer, MisbehavesOnRequest) {
    TestHttpServer srv;
    ASSERT_TRUE(srv.Ok());
    srv.Put("/cut", "0123456789\nabcdefghij\n");
    srv.SetMode("/cut", "cut");
    auto s = platform::HttpGet("127.0.0.1", srv.Port(), "/cut");
    ASSERT_TRUE(s);
    // In cut mode only the first line of the file arrives.
    EXPECT_EQ(Body(*s), "0123456789\n");

    srv.SetMode("/huge", "huge 1000000");
    s = platform::HttpGet("127.0.0.1", srv.Port(), "/huge");
    ASSERT_TRUE(s);
    // A huge answer is capped at the default HttpLimits maxBytes.
    EXPECT_LE(Body(*s).size(), platform::HttpLimits{}.maxBytes);

    srv.SetMode("/silent", "silent");
    platform::HttpLimits quick;
    quick.ioMs = 500;
    const auto t0 = std::chrono::steady_clock::now();
    s = platform::HttpGet("127.0.0.1", srv.Port(), "/silent", quick);
    ASSERT_TRUE(s);
    EXPECT_EQ(Body(*s), "");
    // A silent host still gives a stream, but it stays empty and is marked failed once the 500 ms
    // read wait ends.
    EXPECT_TRUE(s->Failed());
    // The read wait and a margin for a busy machine, short of ten of them.
    const auto took = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(took, std::chrono::milliseconds(quick.ioMs));
    EXPECT_LT(took, std::chrono::milliseconds(quick.ioMs + 2000));

    // A refused connection gives no stream at all.
    EXPECT_FALSE(platform::HttpGet("127.0.0.1", varn_test::RefusedPort(), "/x"));
}

// Each case stores the same 22-byte file, 11 bytes per line, and sets a mode. Stall, reset and
// short that stop at 7 bytes fail after those bytes. Drip and short 22 deliver all 22 bytes and
// end without failure.
TEST(TestServer, StallsResetsDripsAndFallsShortAfterTheBytesAskedFor) {
    TestHttpServer srv;
    ASSERT_TRUE(srv.Ok());
    struct Case {
        const char* mode;
        std::string body;
        bool failed;
    } cases[] = {
        {"stall 7", "0123456", true},
        {"reset 7", "0123456", true},
        {"drip 10", "0123456789\nabcdefghij\n", false},  // the whole answer, slowly
        {"stall 0", "", true},
        {"short 7", "0123456", true},  // the whole body's length declared
        {"short 22", "0123456789\nabcdefghij\n", false},
    };
    platform::HttpLimits quick;
    // A 300 ms read wait keeps the stalling cases short.
    quick.ioMs = 300;
    for (const Case& c : cases) {
        srv.Put("/f", "0123456789\nabcdefghij\n");
        srv.SetMode("/f", c.mode);
        auto s = platform::HttpGet("127.0.0.1", srv.Port(), "/f", quick);
        ASSERT_TRUE(s) << c.mode;
        EXPECT_EQ(Body(*s), c.body) << c.mode;
        EXPECT_EQ(s->Failed(), c.failed) << c.mode;
    }
    // A missing path drips its error page too.
    srv.SetMode("/gone", "drip 1");
    auto s = platform::HttpGet("127.0.0.1", srv.Port(), "/gone", quick);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->ReadLine(), u"<html><body><h1>404 Not Found</h1></body></html>");
}

}  // namespace
