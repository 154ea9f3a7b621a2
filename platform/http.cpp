// HTTP/1.0 GET over plain POSIX sockets: resolve, connect with a time-out,
// send the three request lines, then hand back the body as a byte stream.
// Every wait is bounded, so a host that accepts and never answers costs a
// few seconds at most, never the program.
#include <cerrno>
#include <chrono>
#include <string>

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

// Milliseconds left until a deadline, never negative.
int MsLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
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

int Connect(const std::string& host, int port, int connectMs) {
    if (host.empty() || port <= 0 || port > 65535 || IsInvalidName(host)) return -1;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* list = nullptr;
    std::string service = std::to_string(port);
    int r;
    do {
        r = getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
    } while (r == EAI_SYSTEM && errno == EINTR);
    if (r != 0 || !list) return -1;
    // One time-out for the whole attempt, however many addresses the name has.
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(connectMs > 0 ? connectMs : 0);
    int fd = -1;
    for (const addrinfo* ai = list; ai && fd < 0; ai = ai->ai_next) {
        if (ai != list && MsLeft(deadline) == 0) break;
        fd = ConnectOne(ai, deadline);
    }
    freeaddrinfo(list);
    return fd;
}

bool SendAll(int fd, const std::string& data, int ioMs) {
    size_t sent = 0;
    while (sent < data.size()) {
        ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!WaitFor(fd, POLLOUT, Clock::now() + std::chrono::milliseconds(ioMs))) return false;
            continue;
        }
        return false;
    }
    return true;
}

// The response after the request went out: header lines are dropped on the
// first read, then the body is given byte by byte up to the cap.
class HttpStream : public Stream {
public:
    HttpStream(int fd, const HttpLimits& limits)
        : fd_(fd), ioMs_(limits.ioMs > 0 ? limits.ioMs : 0), maxBytes_(limits.maxBytes) {}
    ~HttpStream() override { Close(); }

    int ReadByte() override {
        if (!headersSkipped_) SkipHeaders();
        if (ended_ || bodyRead_ >= maxBytes_) return End();
        int b = Raw();
        if (b < 0) return End();
        ++bodyRead_;
        return b;
    }

    bool WriteBytes(const uint8_t*, size_t) override { return false; }
    // The host stopped answering (a read wait ran out) or the connection
    // broke: what was read is not the whole answer.
    bool Failed() const override { return failed_; }

private:
    void Close() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

    int End() {
        ended_ = true;
        Close();
        return -1;
    }

    // Up to and including the first line that is empty once its CR are dropped.
    // Headers are held to the body's cap too, so an endless header cannot keep
    // the reader busy; headers that never end leave the body empty.
    void SkipHeaders() {
        headersSkipped_ = true;
        size_t lineLen = 0, seen = 0;
        for (;;) {
            if (seen++ >= maxBytes_) {
                ended_ = true;
                return;
            }
            int b = Raw();
            if (b < 0) {
                ended_ = true;
                return;
            }
            if (b == '\n') {
                if (lineLen == 0) return;
                lineLen = 0;
            } else if (b != '\r') {
                ++lineLen;
            }
        }
    }

    // The next byte off the socket, -1 at its end, on an error or a time-out.
    int Raw() {
        if (pos_ < len_) return buf_[pos_++];
        if (fd_ < 0) return -1;
        for (;;) {
            ssize_t n = recv(fd_, buf_, sizeof buf_, 0);
            if (n > 0) {
                len_ = static_cast<size_t>(n);
                pos_ = 1;
                return buf_[0];
            }
            if (n == 0) return -1;
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                if (!WaitFor(fd_, POLLIN, Clock::now() + std::chrono::milliseconds(ioMs_))) {
                    failed_ = true;
                    return -1;
                }
                continue;
            }
            failed_ = true;
            return -1;
        }
    }

    int fd_;
    int ioMs_;
    size_t maxBytes_;
    size_t bodyRead_ = 0;
    bool headersSkipped_ = false;
    bool ended_ = false;
    bool failed_ = false;
    uint8_t buf_[4096];
    size_t pos_ = 0, len_ = 0;
};

}  // namespace

std::unique_ptr<Stream> HttpGet(const std::string& host, int port, const std::string& path,
                                const HttpLimits& limits) {
    int fd = Connect(host, port, limits.connectMs);
    if (fd < 0) return nullptr;
    const std::string request = "GET " + path + " HTTP/1.0\r\n" + "Host: " + host + "\r\n" + "\r\n";
    if (!SendAll(fd, request, limits.ioMs > 0 ? limits.ioMs : 0)) {
        close(fd);
        return nullptr;
    }
    return std::make_unique<HttpStream>(fd, limits);
}

}  // namespace platform
