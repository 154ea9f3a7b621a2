// A FIFO at a path, with a guard against a test that would wait on it for
// good: after a few seconds the guard opens the FIFO's writing end once,
// which lets a reader stuck in open() go on, and says that it had to.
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
            stuck_ = true;
            lock.unlock();
            // Blocks until the stuck reader is there, which it is.
            int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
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
