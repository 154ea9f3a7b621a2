// The tests' own HTTP server (tests/server/http_server.py) on 127.0.0.1, in a
// process of its own with a folder of files to serve: a test puts files and
// modes there and reads back the request lines it received.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

#ifndef VARN_PYTHON
#define VARN_PYTHON "python3"
#endif

namespace varn_test {

class TestHttpServer {
public:
    TestHttpServer() {
        char tmpl[] = "/tmp/varn-http-XXXXXX";
        root_ = mkdtemp(tmpl);
        const std::string script = std::string(VARN_SOURCE_DIR) + "/tests/server/http_server.py";
        const std::string portFile = root_ + "/port";
        // The interpreter itself, as the build found it: a version manager's
        // wrapper named python3 costs seconds at every start, and every test
        // process starts a server. -I -S: the server needs nothing beyond the
        // standard library.
        std::string python = VARN_PYTHON;
        if (access(python.c_str(), X_OK) != 0) python = "python3";
        std::vector<std::string> args = {python, "-I", "-S", script, "--root", root_, "--port-file", portFile,
                                         "--lifetime", "300"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, python.c_str(), nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
        // A loaded machine may take many seconds to start an interpreter:
        // wait while the server lives, up to a minute.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (pid_ > 0 && std::chrono::steady_clock::now() < until) {
            std::ifstream f(portFile);
            if (f >> port_) break;
            port_ = 0;
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;  // it ended without a port
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~TestHttpServer() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        std::filesystem::remove_all(root_);
    }
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    bool Ok() const { return port_ > 0; }
    int Port() const { return port_; }
    const std::string& Root() const { return root_; }

    // Serves body at path ("/a/b.txt").
    void Put(const std::string& path, const std::string& body) {
        std::filesystem::path p = root_ + path;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary | std::ios::trunc) << body;
    }
    void Remove(const std::string& path) {
        std::filesystem::remove(root_ + path);
        std::filesystem::remove(root_ + path + ".mode");
    }
    // "silent", "slow MS", "huge BYTES", "cut", "close", "stall BYTES",
    // "reset BYTES", "drip MS" or "short BYTES" (see http_server.py); ""
    // for normal.
    void SetMode(const std::string& path, const std::string& mode) {
        std::filesystem::path p = root_ + path + ".mode";
        std::filesystem::create_directories(p.parent_path());
        if (mode.empty()) std::filesystem::remove(p);
        else std::ofstream(p, std::ios::trunc) << mode;
    }
    // The request lines received so far, in order ("GET /x HTTP/1.0").
    std::vector<std::string> Requests() const {
        std::vector<std::string> lines;
        std::ifstream f(root_ + "/requests.log", std::ios::binary);
        for (std::string l; std::getline(f, l);) lines.push_back(l);
        return lines;
    }
    // The whole last request, bytes as sent.
    std::string LastRequest() const {
        std::ifstream f(root_ + "/last_request.bin", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    void ClearRequests() { std::filesystem::remove(root_ + "/requests.log"); }

private:
    std::string root_;
    pid_t pid_ = -1;
    int port_ = 0;
};

// The deaf-resolver namespace (tests/server/deaf_resolver.sh): the name
// server at 127.0.0.1 takes every query and never answers. The cases that
// need it run only there.
constexpr const char* kDeafName = "updates.varn-test.example";
inline bool DeafResolverHere() { return getenv("VARN_DEAF_DNS_LOG") != nullptr; }
// Polls until the deaf name server has logged a query: the wait was the
// resolver's, not a name that failed at once.
inline bool DeafResolverWasAsked() {
    const char* log = getenv("VARN_DEAF_DNS_LOG");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (log && std::chrono::steady_clock::now() < until) {
        std::ifstream f(log, std::ios::binary);
        if (f.peek() != std::ifstream::traits_type::eof()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A port on 127.0.0.1 where nothing listens: connections to it are refused.
inline int RefusedPort() {
    return 1;  // below 1024 and never served on a test machine
}

}  // namespace varn_test
