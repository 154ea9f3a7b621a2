// A FIFO at a path, with a guard against a test that would wait on it for
// good: after a few seconds the guard opens the FIFO's writing end whenever
// a reader waits in open(), which lets it go on, and says that it had to.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace varn_test {

class FifoGuard {
public:
    explicit FifoGuard(std::string path, std::chrono::seconds patience = std::chrono::seconds(5))
        : path_(std::move(path)) {
        made_ = ::mkfifo(path_.c_str(), 0644) == 0;
        if (!made_) return;
        watcher_ = std::thread([this, patience] {
            std::unique_lock<std::mutex> lock(m_);
            if (cv_.wait_for(lock, patience, [this] { return done_; })) return;
            // From now on every reader stuck in open() is let go, until the
            // test stops the watch.
            while (!cv_.wait_for(lock, std::chrono::milliseconds(20), [this] { return done_; })) {
                int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);  // fails without a reader
                if (fd >= 0) {
                    stuck_ = true;
                    ::close(fd);
                }
            }
        });
    }
    ~FifoGuard() { Stop(); }
    FifoGuard(const FifoGuard&) = delete;
    FifoGuard& operator=(const FifoGuard&) = delete;

    bool Made() const { return made_; }
    // Ends the watch; true when a reader had to be let go.
    bool Stop() {
        {
            std::lock_guard<std::mutex> lock(m_);
            done_ = true;
        }
        cv_.notify_all();
        if (watcher_.joinable()) watcher_.join();
        return stuck_;
    }

private:
    std::string path_;
    bool made_ = false;
    std::mutex m_;
    std::condition_variable cv_;
    bool done_ = false;
    bool stuck_ = false;
    std::thread watcher_;
};

}  // namespace varn_test
