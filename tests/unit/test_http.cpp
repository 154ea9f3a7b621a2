// HttpGet against a one-connection server of the test's own on the loopback
// interface: the request bytes, the body after the headers, the cap, and the
// cases where no answer or no connection comes.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::HttpGet;
using platform::HttpLimits;

// Accepts one client on an ephemeral port, keeps its request up to the empty
// line, then sends the canned answer and closes (Answer); holds the
// connection open without a word (Silent) or after the answer (Stall);
// resets the connection after the answer (Reset); or sends the answer one
// byte every 50 ms and then closes (Drip). Every wait is bounded; it stops
// by itself.
class OneShotServer {
public:
    enum class Mode { Answer, Silent, Stall, Reset, Drip };

    // The listening socket binds to the loopback address with the port left at zero, so the system
    // picks one, and getsockname reads it back. Any failure closes the socket and leaves listenFd_
    // at -1, so Ok() is false and no thread starts.
    explicit OneShotServer(std::string answer, Mode mode = Mode::Answer, int family = AF_INET)
        : answer_(std::move(answer)), mode_(mode) {
        listenFd_ = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listenFd_ < 0) return;
        int one = 1;
        setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        // ss is zero-initialised, which leaves the port at 0 for bind.
        sockaddr_storage ss{};
        socklen_t len;
        if (family == AF_INET6) {
            auto* a = reinterpret_cast<sockaddr_in6*>(&ss);
            a->sin6_family = AF_INET6;
            a->sin6_addr = in6addr_loopback;
            len = sizeof *a;
        } else {
            auto* a = reinterpret_cast<sockaddr_in*>(&ss);
            a->sin_family = AF_INET;
            a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            len = sizeof *a;
        }
        if (bind(listenFd_, reinterpret_cast<sockaddr*>(&ss), len) != 0 || listen(listenFd_, 4) != 0 ||
            getsockname(listenFd_, reinterpret_cast<sockaddr*>(&ss), &len) != 0) {
            close(listenFd_);
            listenFd_ = -1;
            return;
        }
        port_ = family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&ss)->sin6_port)
                                   : ntohs(reinterpret_cast<sockaddr_in*>(&ss)->sin_port);
        // The thread starts only after listenFd_ and port_ are set, since Run reads the socket.
        thread_ = std::thread([this] { Run(); });
    }

    // stop_ is set and the thread joined before the listening socket is closed, so Run never polls
    // a descriptor that is already closed.
    ~OneShotServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (listenFd_ >= 0) close(listenFd_);
    }

    bool Ok() const { return listenFd_ >= 0; }
    int Port() const { return port_; }

    // What the client sent; called once the client is done, it also ends a silent server.
    std::string Request() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        return request_;
    }

private:
    // Waits for fd in slices, so that a stop request is seen; false on stop or after the limit.
    bool Wait(int fd, Clock::time_point until) {
        while (!stop_ && Clock::now() < until) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 20) > 0) return true;
        }
        return false;
    }

    void Run() {
        // One 5-second deadline covers the accept, the reading of the request, the drip and the
        // hold.
        const auto until = Clock::now() + std::chrono::seconds(5);
        if (!Wait(listenFd_, until)) return;
        int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        char buf[1024];
        // Reading stops at the first blank line found in what has arrived, and keeps any bytes
        // that came in the same recv after it.
        while (request_.find("\r\n\r\n") == std::string::npos && Wait(fd, until)) {
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            request_.append(buf, static_cast<size_t>(n));
        }
        if (mode_ == Mode::Drip) {
            // Each byte is followed by a 50 ms pause, so a 23-byte answer takes about 1.15 s.
            for (size_t k = 0; k < answer_.size() && !stop_ && Clock::now() < until; ++k) {
                // MSG_NOSIGNAL makes a send to a client that has gone return an error instead of
                // raising SIGPIPE.
                if (send(fd, answer_.data() + k, 1, MSG_NOSIGNAL) != 1) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            // Shutting down the write side sends FIN, which marks the end of the answer for the
            // client.
            shutdown(fd, SHUT_WR);
        } else if (mode_ != Mode::Silent) {
            size_t sent = 0;
            while (sent < answer_.size()) {
                ssize_t n = send(fd, answer_.data() + sent, answer_.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
        }
        // Stall and Reset skip this, so their client sees no end of stream after the answer.
        if (mode_ == Mode::Answer) shutdown(fd, SHUT_WR);
        if (mode_ == Mode::Reset) {
            // Time for the answer to arrive, then RST instead of FIN.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // A linger of zero makes the close below send RST instead of FIN.
            linger l{1, 0};
            setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        }
        // Silent and Stall hold the connection open until Request or the destructor sets stop_, or
        // until the 5-second deadline.
        if (mode_ == Mode::Silent || mode_ == Mode::Stall) {
            while (!stop_ && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        close(fd);
    }

    std::string answer_;
    Mode mode_;
    int listenFd_ = -1;
    int port_ = 0;
    std::string request_;
    // stop_ is written by the test thread and read by the server thread. request_ is written only
    // by the server thread and read after the join.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The whole body, byte by byte, to the stream's end.
std::string ReadAll(platform::Stream& s) {
    std::string out;
    // ReadByte returns a negative value at the end of the stream.
    for (int b; (b = s.ReadByte()) >= 0;) out += static_cast<char>(b);
    return out;
}

// 300 ms waits for connecting and reading keep the timeout tests quick; every other limit keeps
// its HttpLimits default.
HttpLimits Short() {
    HttpLimits l;
    l.connectMs = 300;
    l.ioMs = 300;
    return l;
}

double SecondsSince(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// A wait of `ms` took at least that and not much more. The margin is for a
// busy machine, where a thread may wake a second or more late; it stays
// well short of ten times any setting used here, so a wait that is not
// bounded as set cannot pass.
constexpr double kMarginS = 2.0;
::testing::AssertionResult TookAbout(Clock::time_point t0, int ms) {
    // The 5 ms slack below the set wait allows for clock granularity. For 300 ms, a wait of 0.295
    // s to just under 2.3 s passes.
    const double took = SecondsSince(t0), want = ms / 1000.0;
    if (took >= want - 0.005 && took < want + kMarginS) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "took " << took << " s for a wait of " << want << " s";
}

TEST(HttpGet, SendsExactlyTheThreeRequestLines) {
    struct Case {
        std::string host, path;
    } cases[] = {
        {"127.0.0.1", "/varnrelease.txt"},
        {"localhost", "/QpWnRtYxKvLm7/1234567893.atom"},  // ::1 may come first and be refused
    };
    for (const Case& c : cases) {
        OneShotServer server("HTTP/1.0 200 OK\r\n\r\n341\r\n");
        ASSERT_TRUE(server.Ok());
        auto s = HttpGet(c.host, server.Port(), c.path, Short());
        ASSERT_NE(s, nullptr) << c.host;
        EXPECT_EQ(ReadAll(*s), "341\r\n");
        // The request must be exactly three lines: the GET line with HTTP/1.0, a Host header
        // carrying the host as the caller gave it with no port, and the empty line.
        EXPECT_EQ(server.Request(), "GET " + c.path + " HTTP/1.0\r\nHost: " + c.host + "\r\n\r\n");
    }
}

TEST(HttpGet, BodyIsWhatFollowsTheFirstEmptyLine) {
    struct Case {
        const char* what;
        std::string response, body;
    } cases[] = {
        {"CR LF", "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n341\r\nnext\r\n", "341\r\nnext\r\n"},
        {"LF", "HTTP/1.0 200 OK\nContent-Type: text/plain\n\n341\nnext\n", "341\nnext\n"},
        {"status ignored", "HTTP/1.0 404 Not Found\r\n\r\n<html>gone</html>", "<html>gone</html>"},
        {"redirect not followed", "HTTP/1.0 302 Found\r\nLocation: http://elsewhere/\r\n\r\nmoved", "moved"},
        {"empty line of CRs", "HTTP/1.0 200 OK\r\n\r\r\nbody", "body"},
        {"later empty lines are body", "HTTP/1.0 200 OK\r\n\r\n\r\n\nx", "\r\n\nx"},
        {"headers never end", "HTTP/1.0 200 OK\r\nX-A: 1\r\n341", ""},
        {"nothing at all", "", ""},
        {"bytes above 127 kept", "H\r\n\r\n\xE9\xFF\x01", "\xE9\xFF\x01"},
    };
    // The cases show that a line of only CRs ends the headers, later empty lines belong to the
    // body, a response with no empty line has an empty body, and the status line is never
    // interpreted.
    for (const Case& c : cases) {
        OneShotServer server(c.response);
        ASSERT_TRUE(server.Ok());
        auto s = HttpGet("127.0.0.1", server.Port(), "/r", Short());
        ASSERT_NE(s, nullptr) << c.what;
        EXPECT_EQ(ReadAll(*s), c.body) << c.what;
        // Once the end is reached, further reads keep returning -1.
        EXPECT_EQ(s->ReadByte(), -1) << c.what << ": the end stays the end";
        // A host that closes after its answer is not a failure, even when its headers never end or
        // nothing came at all.
        EXPECT_FALSE(s->Failed()) << c.what << ": the host said all it had to say";
    }
}

TEST(HttpGet, BodyLinesReadTheSameWithCrLfAndLf) {
    for (const std::string response : {"HTTP/1.0 200 OK\r\nServer: t\r\n\r\n341\r\n22-Mar-2024\r\n",
                                       "HTTP/1.0 200 OK\nServer: t\n\n341\n22-Mar-2024\n"}) {
        OneShotServer server(response);
        ASSERT_TRUE(server.Ok());
        auto s = HttpGet("127.0.0.1", server.Port(), "/r", Short());
        ASSERT_NE(s, nullptr);
        // ReadLine strips either line ending, so both responses yield the same two lines and then
        // Eof.
        EXPECT_EQ(s->ReadLine(), u"341");
        EXPECT_EQ(s->ReadLine(), u"22-Mar-2024");
        EXPECT_TRUE(s->Eof());
    }
}

TEST(HttpGet, TheCapCountsHeadersAndBodyAndAnAnswerPastItIsCut) {
    // With maxBytes at 1000, the 41 header bytes leave room for 959 body bytes. One byte more cuts
    // the body at 959 and marks the stream as failed, while exactly 959 followed by a close is
    // clean.
    const std::string headers = "HTTP/1.0 200 OK\r\nX-Padding: 123456789\r\n\r\n";  // 41 bytes
    struct Case {
        const char* what;
        std::string answer;
        std::string body;
        bool failed;
    } cases[] = {
        {"exactly the cap, then the end", headers + std::string(959, 'x'), std::string(959, 'x'), false},
        {"one byte past the cap", headers + std::string(960, 'x'), std::string(959, 'x'), true},
        {"far past the cap", headers + std::string(5000, 'x'), std::string(959, 'x'), true},
        {"headers longer than the cap", "HTTP/1.0 200 OK\r\nX-Long: " + std::string(1500, 'h') + "\r\n\r\nbody", "",
         true},
    };
    for (const Case& c : cases) {
        OneShotServer server(c.answer);
        ASSERT_TRUE(server.Ok());
        HttpLimits l = Short();
        l.maxBytes = 1000;
        auto s = HttpGet("127.0.0.1", server.Port(), "/big", l);
        ASSERT_NE(s, nullptr) << c.what;
        EXPECT_EQ(ReadAll(*s), c.body) << c.what;
        EXPECT_EQ(s->ReadByte(), -1) << c.what;
        EXPECT_EQ(s->Failed(), c.failed) << c.what;
    }
}

struct DeclaredCase {
    const char* name;
    std::string headers;  // after the status line, up to the empty line
    std::string body;     // as sent
    OneShotServer::Mode mode;
    std::string read;     // the body as read
    bool failed;
};

class DeclaredLength : public ::testing::TestWithParam<DeclaredCase> {};

TEST_P(DeclaredLength, EndsTheBodyAndABodyShortOfItOrALengthNotToTrustIsCut) {
    const DeclaredCase& c = GetParam();
    // The response is assembled as the status line, the case's header lines, the empty line, then
    // the body as sent.
    OneShotServer server("HTTP/1.0 200 OK\r\n" + c.headers + "\r\n" + c.body, c.mode);
    ASSERT_TRUE(server.Ok());
    auto s = HttpGet("127.0.0.1", server.Port(), "/r", Short());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(ReadAll(*s), c.read);
    EXPECT_EQ(s->ReadByte(), -1) << "the end stays the end";
    EXPECT_EQ(s->Failed(), c.failed);
    // This ends a Stall server's hold at once and waits for its thread.
    server.Request();
}

// The body after the declared length is far longer than the answer shown to be cut elsewhere.
// Reading stops at the declared length, so the extra bytes are neither read nor counted as a
// failure.
const std::string kPastTheCap(70000, 'z');

// The header name matches in any case and blanks around the digits are allowed. A repeated equal
// value is accepted; a conflicting or malformed value, or one that overflows 64 bits, gives an
// empty body and a failure. A body that falls short gives what came and a failure.
INSTANTIATE_TEST_SUITE_P(
    HttpGet, DeclaredLength,
    ::testing::Values(
        DeclaredCase{"exactlyIt", "Content-Length: 5\r\n", "341\r\n", OneShotServer::Mode::Answer, "341\r\n", false},
        DeclaredCase{"zero", "Content-Length: 0\r\n", "", OneShotServer::Mode::Answer, "", false},
        DeclaredCase{"anyCaseBlanksAroundTheDigits", "content-LENGTH:\t 3 \t\r\n", "341",
                     OneShotServer::Mode::Answer, "341", false},
        DeclaredCase{"sameTwice", "Content-Length: 3\r\nX-A: 1\r\nContent-Length: 3\r\n", "341",
                     OneShotServer::Mode::Answer, "341", false},
        // Read past the length, the silence would cost a read wait and fail it.
        DeclaredCase{"moreAfterItThenSilence", "Content-Length: 5\r\n", "341\r\nmore", OneShotServer::Mode::Stall,
                     "341\r\n", false},
        DeclaredCase{"moreAfterItThanTheCap", "Content-Length: 5\r\n", "341\r\n" + kPastTheCap,
                     OneShotServer::Mode::Answer, "341\r\n", false},
        DeclaredCase{"shortOfItThenClosed", "Content-Length: 10\r\n", "341\r\n", OneShotServer::Mode::Answer,
                     "341\r\n", true},
        DeclaredCase{"nothingOfIt", "Content-Length: 5\r\n", "", OneShotServer::Mode::Answer, "", true},
        DeclaredCase{"inHeadersThatNeverEnd", "Content-Length: 5\r\nX-A: 1", "", OneShotServer::Mode::Answer, "",
                     true},
        DeclaredCase{"twoThatDiffer", "Content-Length: 3\r\nContent-Length: 4\r\n", "341",
                     OneShotServer::Mode::Answer, "", true},
        DeclaredCase{"letterAfterTheDigits", "Content-Length: 3x\r\n", "341", OneShotServer::Mode::Answer, "", true},
        DeclaredCase{"noDigits", "Content-Length: \r\n", "341", OneShotServer::Mode::Answer, "", true},
        DeclaredCase{"sign", "Content-Length: +3\r\n", "341", OneShotServer::Mode::Answer, "", true},
        DeclaredCase{"twoNumbers", "Content-Length: 3 3\r\n", "341", OneShotServer::Mode::Answer, "", true},
        DeclaredCase{"past64Bits", "Content-Length: 18446744073709551616\r\n", "341", OneShotServer::Mode::Answer,
                     "", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HttpGet, OnlyAHostThatClosesAfterItsAnswerEndsItCleanly) {
    const std::string answer = "HTTP/1.0 200 OK\r\n\r\n15-Dec-2026\r\n7\r\n0\r\nhalf of a te";
    struct Case {
        const char* what;
        OneShotServer::Mode mode;
        bool failed;
    } cases[] = {
        {"closed", OneShotServer::Mode::Answer, false},
        {"silent after the answer", OneShotServer::Mode::Stall, true},
        {"reset after the answer", OneShotServer::Mode::Reset, true},
    };
    for (const Case& c : cases) {
        OneShotServer server(answer, c.mode);
        ASSERT_TRUE(server.Ok());
        const auto t0 = Clock::now();
        auto s = HttpGet("127.0.0.1", server.Port(), "/r", Short());
        ASSERT_NE(s, nullptr) << c.what;
        // substr(19) skips the 17-byte status line and the 2-byte empty line.
        EXPECT_EQ(ReadAll(*s), answer.substr(19)) << c.what << ": all that came is read";
        EXPECT_EQ(s->Failed(), c.failed) << c.what;
        // A stall fails only after the read wait runs out, while a reset fails as soon as it
        // arrives.
        if (c.mode == OneShotServer::Mode::Stall) EXPECT_TRUE(TookAbout(t0, Short().ioMs)) << c.what;
        else EXPECT_LT(SecondsSince(t0), kMarginS) << c.what << ": no wait of the read";
        server.Request();
    }
}

TEST(HttpGet, TheWholeRequestHasADeadlineHoweverOftenBytesCome) {
    // One byte every 50 ms never lets a read wait of a second run out.
    const std::string answer = "HTTP/1.0 200 OK\r\n\r\n" + std::string(200, 'd');
    OneShotServer server(answer, OneShotServer::Mode::Drip);
    ASSERT_TRUE(server.Ok());
    HttpLimits l = Short();
    // No single wait between bytes comes near 1000 ms, so only totalMs can end this request.
    l.ioMs = 1000;
    l.totalMs = 800;
    const auto t0 = Clock::now();
    auto s = HttpGet("127.0.0.1", server.Port(), "/r", l);
    ASSERT_NE(s, nullptr);
    const std::string body = ReadAll(*s);
    EXPECT_TRUE(TookAbout(t0, l.totalMs));
    EXPECT_TRUE(s->Failed());
    EXPECT_LT(body.size(), 200u);
    EXPECT_EQ(body, std::string(body.size(), 'd'));
    server.Request();
}

TEST(HttpGet, ASlowAnswerThatEndsBeforeTheDeadlineIsWhole) {
    // The answer is 23 bytes at 50 ms each, and no gap comes near the 3000 ms read wait.
    OneShotServer server("HTTP/1.0 200 OK\r\n\r\n341\n", OneShotServer::Mode::Drip);  // about 1.2 s
    ASSERT_TRUE(server.Ok());
    HttpLimits l = Short();
    l.ioMs = 3000;
    l.totalMs = 30000;
    auto s = HttpGet("127.0.0.1", server.Port(), "/r", l);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(ReadAll(*s), "341\n");
    EXPECT_FALSE(s->Failed());
}

TEST(HttpGet, HostThatAcceptsAndNeverAnswersEndsTheBody) {
    OneShotServer server("", OneShotServer::Mode::Silent);
    ASSERT_TRUE(server.Ok());
    const auto t0 = Clock::now();
    auto s = HttpGet("127.0.0.1", server.Port(), "/varnrelease.txt", Short());
    ASSERT_NE(s, nullptr);  // the connection was made
    // Both reads end, and the stream is marked failed rather than simply empty.
    EXPECT_EQ(s->ReadByte(), -1);
    EXPECT_EQ(s->ReadByte(), -1);
    EXPECT_TRUE(s->Failed()) << "no answer is not an empty answer";
    // The end comes only after one read wait of ioMs.
    EXPECT_TRUE(TookAbout(t0, Short().ioMs));
    // The request still reached the server before it went silent.
    EXPECT_EQ(server.Request(), "GET /varnrelease.txt HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
}

TEST(HttpGet, RefusedConnectionGivesNull) {
    // A bound socket that does not listen: connections to its port are refused.
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), len), 0);
    ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len), 0);
    const auto t0 = Clock::now();
    EXPECT_EQ(HttpGet("127.0.0.1", ntohs(a.sin_port), "/r", Short()), nullptr);
    EXPECT_LT(SecondsSince(t0), kMarginS) << "a refusal is not waited for";
    close(fd);
}

TEST(HttpGet, ConnectionThatIsNeverCompletedGivesNull) {
    // With the accept queue full and nobody accepting, the kernel drops new
    // connection requests, so the connect can only run out of time.
    int lfd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(lfd, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(bind(lfd, reinterpret_cast<sockaddr*>(&a), len), 0);
    // With a backlog of 0, the three non-blocking connects below fill the queue.
    ASSERT_EQ(listen(lfd, 0), 0);
    ASSERT_EQ(getsockname(lfd, reinterpret_cast<sockaddr*>(&a), &len), 0);
    std::vector<int> fillers;
    for (int i = 0; i < 3; ++i) {
        int f = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ASSERT_GE(f, 0);
        // Because the sockets are non-blocking, connect returns at once; its result is ignored,
        // since only the filled queue matters.
        connect(f, reinterpret_cast<sockaddr*>(&a), len);
        fillers.push_back(f);
    }
    const auto t0 = Clock::now();
    EXPECT_EQ(HttpGet("127.0.0.1", ntohs(a.sin_port), "/r", Short()), nullptr);
    // A connect that is never completed costs the whole connectMs and then gives null.
    EXPECT_TRUE(TookAbout(t0, Short().connectMs));
    for (int f : fillers) close(f);
    close(lfd);
}

TEST(HttpGet, ReservedInvalidNamesGiveNull) {
    // Names in the invalid domain, in any case, with a trailing dot, or the bare name, all give
    // null.
    for (const char* host : {"sync.varn.invalid", "updates.varn.invalid", "UPDATES.VARN.INVALID",
                             "x.invalid.", "invalid"}) {
        EXPECT_EQ(HttpGet(host, 80, "/varnrelease.txt", Short()), nullptr) << host;
    }
}

// A resolver that gives no answer until the test lets it.
struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
    void Wait() {
        std::unique_lock<std::mutex> l(m);
        // The wait is capped at 60 s, so a test that never opens the gate still lets the lookup
        // threads end.
        cv.wait_for(l, std::chrono::seconds(60), [&] { return open; });
    }
    void Open() {
        {
            // open is set under the lock and the notify comes after it is released.
            std::lock_guard<std::mutex> l(m);
            open = true;
        }
        cv.notify_all();
    }
};

// Polls until the lookups still running are `want`.
bool LookupsInFlightBecome(int want) {
    // The 60-second cap keeps a count that never settles from hanging the test; the result is the
    // final check.
    const auto until = Clock::now() + std::chrono::seconds(60);
    while (platform::HttpLookupsInFlight() != want && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return platform::HttpLookupsInFlight() == want;
}

TEST(HttpGet, AResolverThatDoesNotAnswerCostsTheDeadlineAndIsLeftBehindSafely) {
    // Lookups left over from an earlier test would throw off the counts below.
    ASSERT_TRUE(LookupsInFlightBecome(0));
    // The gate is captured by value, so each copy of the hook holds its own reference to it.
    auto gate = std::make_shared<Gate>();
    std::atomic<int> asked{0};
    platform::SetHttpLookupHook([gate, &asked](const std::string& host) {
        if (host == "localhost") ++asked;
        gate->Wait();
    });
    HttpLimits l = Short();
    l.totalMs = 500;
    // Each of the three requests gives null after totalMs (500 ms), even though its lookup is
    // still blocked.
    for (int k = 0; k < 3; ++k) {
        const auto t0 = Clock::now();
        EXPECT_EQ(HttpGet("localhost", 80, "/r", l), nullptr);
        EXPECT_TRUE(TookAbout(t0, l.totalMs)) << k;
    }
    EXPECT_TRUE(LookupsInFlightBecome(3)) << "each lookup given up on runs on, and nothing else";
    // Each of the three requests called the hook for localhost exactly once.
    EXPECT_EQ(asked, 3);
    // The hook is cleared before the gate opens, so no later lookup blocks on it.
    platform::SetHttpLookupHook(nullptr);
    // Once the resolver answers, each finds its request gone and frees what
    // it found (the sanitizer build checks that nothing leaks or is used
    // after it was freed).
    gate->Open();
    // All three abandoned lookups must then finish.
    EXPECT_TRUE(LookupsInFlightBecome(0));
}

TEST(HttpGet, ALookupThatAnswersWithinTheDeadlineIsWaitedFor) {
    OneShotServer server("HTTP/1.0 200 OK\r\n\r\n341");
    ASSERT_TRUE(server.Ok());
    // A lookup delayed by 300 ms stays well within the 3000 ms total, so the request completes.
    platform::SetHttpLookupHook([](const std::string&) { std::this_thread::sleep_for(std::chrono::milliseconds(300)); });
    HttpLimits l = Short();
    l.totalMs = 3000;
    auto s = HttpGet("127.0.0.1", server.Port(), "/r", l);
    // The hook is cleared before the asserts, so a failed assertion cannot leave it installed for
    // later tests.
    platform::SetHttpLookupHook(nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(ReadAll(*s), "341");
    EXPECT_FALSE(s->Failed());
}

TEST(HttpGet, BadPortOrEmptyHostGivesNull) {
    // Ports 0 and 70000 lie outside 1 to 65535, and an empty host is refused as well.
    EXPECT_EQ(HttpGet("127.0.0.1", 0, "/r", Short()), nullptr);
    EXPECT_EQ(HttpGet("127.0.0.1", 70000, "/r", Short()), nullptr);
    EXPECT_EQ(HttpGet("", 80, "/r", Short()), nullptr);
}

TEST(HttpGet, WorksOverIpv6) {
    OneShotServer server("HTTP/1.0 200 OK\r\n\r\n341", OneShotServer::Mode::Answer, AF_INET6);
    // The test is skipped where no IPv6 loopback can be bound.
    if (!server.Ok()) GTEST_SKIP() << "no IPv6 loopback here";
    auto s = HttpGet("::1", server.Port(), "/varnrelease.txt", Short());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(ReadAll(*s), "341");
    // The Host header carries ::1 exactly as given, without brackets.
    EXPECT_EQ(server.Request(), "GET /varnrelease.txt HTTP/1.0\r\nHost: ::1\r\n\r\n");
}

TEST(HttpGet, StreamIsReadOnly) {
    OneShotServer server("HTTP/1.0 200 OK\r\n\r\n");
    ASSERT_TRUE(server.Ok());
    auto s = HttpGet("127.0.0.1", server.Port(), "/r", Short());
    ASSERT_NE(s, nullptr);
    const uint8_t b[] = {'x'};
    // Writing to the stream fails, because it is read-only.
    EXPECT_FALSE(s->WriteBytes(b, 1));
}

}  // namespace
