// Runs the real start-up and frame loop on the headless backend, in a fresh
// data folder and program folder of its own.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "planner/app.h"
#include "planner/state.h"
#include "planner/window.h"
#include "platform/headless/headless.h"

namespace varn_test {

// Resets every area of the program to its start values.
void ResetProgramState();

inline std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << bytes;
}

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/varn-app-XXXXXX";
        root_ = mkdtemp(tmpl);
        std::filesystem::create_directories(root_ + "/share/Varn-data");
        std::filesystem::create_directories(root_ + "/prog");
        oldCwd_ = std::filesystem::current_path();
        std::filesystem::current_path(root_ + "/prog");
        setenv("XDG_DATA_HOME", (root_ + "/share").c_str(), 1);
        ResetProgramState();
        platform::SetBackend(&b);
    }
    void TearDown() override {
        std::filesystem::current_path(oldCwd_);
        std::filesystem::remove_all(root_);
    }

    std::string DataDir() const { return root_ + "/share/Varn-data"; }
    std::string ProgDir() const { return root_ + "/prog"; }
    void Marker(const std::string& name) { WriteAll(DataDir() + "/" + name, ""); }

    // Runs AppMain, asking to close the window at the given pump.
    int RunUntilPump(int closeAt) {
        auto script = b.onPump;
        b.onPump = [this, closeAt, script](platform::headless::HeadlessBackend& hb, int pump) {
            if (script) script(hb, pump);
            if (pump == closeAt) hb.RequestClose();
        };
        return planner::AppMain();
    }

    platform::headless::HeadlessBackend b;
    std::string root_;
    std::filesystem::path oldCwd_;
};

}  // namespace varn_test
