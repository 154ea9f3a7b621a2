// HTTP/1.0 GET over plain POSIX sockets: resolve, connect with a time-out,
// send the three request lines, then hand back the body as a byte stream.
// Every wait is bounded, and so is the whole request: a host that accepts
// and never answers, one that sends a byte now and then, or a resolver that
// never replies costs a few seconds at most, never the program.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include "platform/platform.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point After(int ms) { return Clock::now() + std::chrono::milliseconds(ms > 0 ? ms : 0); }

// Milliseconds left until a deadline, never negative; rounded up, so that a
// wait of that long never ends before its deadline.
int MsLeft(Clock::time_point deadline) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for the events on fd until the deadline; true when they came.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        int r = poll(&p, 1, MsLeft(deadline));
        if (r > 0) return true;  // ready, or an error the next call will report
        if (r == 0) return false;
        if (errno != EINTR) return false;
    }
}

// The reserved domain never resolves; asking a resolver would only cost time.
bool IsInvalidName(const std::string& host) {
    std::string h;
    h.reserve(host.size());
    for (char c : host) h += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (!h.empty() && h.back() == '.') h.pop_back();
    const std::string suffix = ".invalid";
    return h == "invalid" ||
           (h.size() > suffix.size() && h.compare(h.size() - suffix.size(), suffix.size(), suffix) == 0);
}

// ------------------------------------------------------------ name lookup
// getaddrinfo has no time-out of its own, so it runs on a thread of its own
// and the request waits for it only until its deadline. A lookup given up on
// finishes by itself and frees what it found; the state it shares with the
// request lives as long as either of them holds it.
struct Lookup {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    bool abandoned = false;
    addrinfo* list = nullptr;
};

std::atomic<int> lookupsInFlight{0};
std::mutex hookMutex;
std::function<void(const std::string&)> lookupHook;

// The addresses of host, or null when it did not resolve before the deadline.
addrinfo* Resolve(const std::string& host, int port, Clock::time_point deadline) {
    auto job = std::make_shared<Lookup>();
    std::function<void(const std::string&)> hook;
    {
        std::lock_guard<std::mutex> l(hookMutex);
        hook = lookupHook;
    }
    ++lookupsInFlight;
    try {
        std::thread([job, host, service = std::to_string(port), hook]() mutable {
            if (hook) hook(host);
            hook = nullptr;  // what the test's wait holds is let go before the count drops
            addrinfo hints{};
            hints.ai_family = AF_UNSPEC;
            hints.ai_socktype = SOCK_STREAM;
            hints.ai_flags = AI_NUMERICSERV;
            addrinfo* list = nullptr;
            int r;
            do {
                r = getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
            } while (r == EAI_SYSTEM && errno == EINTR);
            if (r != 0) list = nullptr;
            {
                std::lock_guard<std::mutex> l(job->m);
                if (job->abandoned) {
                    if (list) freeaddrinfo(list);
                } else {
                    job->list = list;
                }
                job->done = true;
            }
            job->cv.notify_one();
            job.reset();
            --lookupsInFlight;
        }).detach();
    } catch (const std::system_error&) {
        --lookupsInFlight;
        return nullptr;  // no thread to be had: as a name that did not resolve
    }
    std::unique_lock<std::mutex> l(job->m);
    if (!job->cv.wait_until(l, deadline, [&] { return job->done; })) {
        job->abandoned = true;
        return nullptr;
    }
    return job->list;
}

// ------------------------------------------------------------ connecting

// A non-blocking connection to one address, or -1.
int ConnectOne(const addrinfo* ai, Clock::time_point deadline) {
    int fd = socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
    if (fd < 0) return -1;
    if (connect(fd, ai->ai_addr, ai->ai_addrlen) == 0) return fd;
    // An interrupted connect goes on in the background, like one in progress.
    if (errno == EINPROGRESS || errno == EINTR) {
        if (WaitFor(fd, POLLOUT, deadline)) {
            int err = 0;
            socklen_t len = sizeof err;
            if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0) return fd;
        }
    }
    close(fd);
    return -1;
}

int Connect(const std::string& host, int port, int connectMs, Clock::time_point deadline) {
    if (host.empty() || port <= 0 || port > 65535 || IsInvalidName(host)) return -1;
    addrinfo* list = Resolve(host, port, deadline);
    if (!list) return -1;
    // One time-out for the whole attempt, however many addresses the name has.
    const Clock::time_point until = std::min(After(connectMs), deadline);
    int fd = -1;
    for (const addrinfo* ai = list; ai && fd < 0; ai = ai->ai_next) {
        if (ai != list && MsLeft(until) == 0) break;
        fd = ConnectOne(ai, until);
    }
    freeaddrinfo(list);
    return fd;
}

bool SendAll(int fd, const std::string& data, int ioMs, Clock::time_point deadline) {
    size_t sent = 0;
    while (sent < data.size()) {
        ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!WaitFor(fd, POLLOUT, std::min(After(ioMs), deadline))) return false;
            continue;
        }
        return false;
    }
    return true;
}

// ------------------------------------------------------------ the answer

// The response after the request went out: header lines are dropped on the
// first read, then the body is given byte by byte. Headers and body share
// one cap and one deadline. A body with a declared Content-Length ends there;
// one that ends before it was cut.
class HttpStream : public Stream {
public:
    HttpStream(int fd, const HttpLimits& limits, Clock::time_point deadline)
        : fd_(fd), ioMs_(limits.ioMs > 0 ? limits.ioMs : 0), maxBytes_(limits.maxBytes), deadline_(deadline) {}
    ~HttpStream() override { Close(); }

    int ReadByte() override {
        if (!headersSkipped_) SkipHeaders();
        if (owed_ && *owed_ == 0) {
            Close();  // what follows the declared length is no part of the answer
            return -1;
        }
        const int b = Raw();
        if (b < 0) return owed_ ? Cut() : -1;
        if (owed_) --*owed_;
        return b;
    }

    bool WriteBytes(const uint8_t*, size_t) override { return false; }
    // What was read is not the whole answer: the host stopped answering (a
    // read wait ran out), the deadline passed, the connection broke, the
    // answer went on past the cap, its body fell short of its declared
    // length, or that length could not be trusted.
    bool Failed() const override { return failed_; }

private:
    void Close() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

    // Up to and including the first line that is empty once its CR are
    // dropped; headers that never end leave the body empty. A length that
    // is no number, or two that differ, leave no body to trust.
    void SkipHeaders() {
        headersSkipped_ = true;
        std::string line;
        bool statusLine = true, trusted = true;
        for (int b; (b = Raw()) >= 0;) {
            if (b == '\n') {
                if (line.empty()) {
                    if (!trusted) Cut();
                    return;
                }
                if (!statusLine) trusted = TakeHeader(line) && trusted;
                statusLine = false;
                line.clear();
            } else if (b != '\r') {
                line += static_cast<char>(b);
            }
        }
    }

    // Notes a Content-Length; false when its value cannot be trusted.
    bool TakeHeader(const std::string& line) {
        static const std::string name = "content-length";
        const size_t colon = line.find(':');
        if (colon != name.size()) return true;
        for (size_t i = 0; i < colon; ++i)
            if (std::tolower(static_cast<unsigned char>(line[i])) != name[i]) return true;
        size_t i = colon + 1;
        auto blanks = [&] {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        };
        blanks();
        const size_t digits = i;
        uint64_t value = 0;
        for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
            const unsigned d = static_cast<unsigned>(line[i] - '0');
            if (value > (UINT64_MAX - d) / 10) return false;
            value = value * 10 + d;
        }
        if (i == digits) return false;
        blanks();
        if (i != line.size() || (owed_ && *owed_ != value)) return false;
        owed_ = value;
        return true;
    }

    // The next byte of the answer; -1 at its end, and for good after it.
    int Raw() {
        if (pos_ == len_ && !Fill()) return -1;
        // One byte more than the cap is there: the answer is longer than
        // what may be read, so what was read is cut.
        if (taken_ == maxBytes_) return Cut();
        ++taken_;
        return buf_[pos_++];
    }

    // The next bytes off the socket; false at the answer's end, clean or not.
    bool Fill() {
        pos_ = len_ = 0;
        while (fd_ >= 0) {
            if (MsLeft(deadline_) == 0) {
                Cut();
                break;
            }
            ssize_t n = recv(fd_, buf_, sizeof buf_, 0);
            if (n > 0) {
                len_ = static_cast<size_t>(n);
                return true;
            }
            if (n == 0) {
                Close();  // the host closed after its answer
                return false;
            }
            if (errno == EINTR) continue;
            if ((errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(fd_, POLLIN, std::min(After(ioMs_), deadline_)))
                continue;
            Cut();
        }
        return false;
    }

    int Cut() {
        failed_ = true;
        Close();
        pos_ = len_ = 0;
        return -1;
    }

    int fd_;
    int ioMs_;
    size_t maxBytes_;
    Clock::time_point deadline_;
    size_t taken_ = 0;  // of headers and body
    std::optional<uint64_t> owed_;  // of the body, when its length was declared
    bool headersSkipped_ = false;
    bool failed_ = false;
    uint8_t buf_[4096];
    size_t pos_ = 0, len_ = 0;
};

}  // namespace

std::unique_ptr<Stream> HttpGet(const std::string& host, int port, const std::string& path,
                                const HttpLimits& limits) {
    const Clock::time_point deadline = After(limits.totalMs);
    int fd = Connect(host, port, limits.connectMs, deadline);
    if (fd < 0) return nullptr;
    const std::string request = "GET " + path + " HTTP/1.0\r\n" + "Host: " + host + "\r\n" + "\r\n";
    if (!SendAll(fd, request, limits.ioMs, deadline)) {
        close(fd);
        return nullptr;
    }
    return std::make_unique<HttpStream>(fd, limits, deadline);
}

void SetHttpLookupHook(std::function<void(const std::string& host)> hook) {
    std::lock_guard<std::mutex> l(hookMutex);
    lookupHook = std::move(hook);
}

int HttpLookupsInFlight() { return lookupsInFlight.load(); }

}  // namespace platform
