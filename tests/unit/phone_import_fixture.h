// The real program on the headless backend with the sync host pointed at the
// tests' own HTTP server: records put on the server under a known code,
// import runs through the loop, what each run asked the server for, new
// starts of the program in the same folders, as after a crash, and the
// marker folder as a power loss leaves it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main_view_input_fixture.h"
#include "test_server.h"
#include "planner/hosts.h"
#include "planner/phone_code.h"
#include "planner/phone_import.h"
#include "planner/state.h"
#include "store/items.h"

namespace import_test {

constexpr const char* kSegment = "Tst0Segment13";

// One server for every test of the run (starting one costs about a second);
// each test has a code of its own, so its records and requests are its own.
inline varn_test::TestHttpServer& SharedServer() {
    static varn_test::TestHttpServer server;
    return server;
}
inline std::string NextCode() {
    static int n = 0;
    return std::to_string(482910000 + ++n);
}

class ImportTest : public input_test::InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        ASSERT_TRUE(srv.Ok()) << "the tests' HTTP server did not start";
        savedHosts_ = planner::hosts;
        planner::hosts = planner::Hosts{"127.0.0.1", "127.0.0.1", kSegment, srv.Port()};
        varn_test::WriteAll(ProgDir() + "/onlinecode.txt", code + "\r\n");
    }
    void TearDown() override {
        planner::hosts = savedHosts_;
        InputTest::TearDown();
    }

    std::string RecordPath(int r) const { return "/" + std::string(kSegment) + "/" + code + std::to_string(r) + ".atom"; }
    // A record body as the companion writes it: date, id, person code, text.
    static std::string Record(const std::string& id, const std::string& person, const std::string& text,
                              const std::string& date = "15-Dec-2026") {
        return date + "\r\n" + id + "\r\n" + person + "\r\n" + text + "\r\n";
    }
    void Put(int r, const std::string& body) { srv.Put(RecordPath(r), body); }
    // Records first..last, each with an id of its own and a one-field text.
    void PutRecords(int first, int last) {
        for (int r = first; r <= last; ++r)
            Put(r, Record(std::to_string(7000 + r), "1", "record " + std::to_string(r) + "|"));
    }

    // The record numbers asked for so far, in order.
    std::vector<int> Asked() const {
        std::vector<int> rs;
        const std::string head = "GET /" + std::string(kSegment) + "/" + code;
        for (const std::string& l : srv.Requests())
            if (l.rfind(head, 0) == 0 && l.size() > head.size()) rs.push_back(l[head.size()] - '0');
        return rs;
    }
    static std::vector<int> Range(int first, int last) {
        std::vector<int> v;
        for (int r = first; r <= last; ++r) v.push_back(r);
        return v;
    }

    // One turn of the loop with the deadline passed: the import runs at its head.
    void ImportTurn() {
        Run().SetClock(std::max(Run().Millisecs(), planner::app.syncDue + 1));
        Turn();
    }

    // A new start of the program over the files the last one left: every
    // area at its start values, a backend of its own (its clock starting
    // where every run's does), no file faults.
    void Restart() {
        // The marker folder's syncs are seen from the start's first step.
        auto noFault = [this](const std::string& op, const std::string& path) { return SeenOnDisk(op, path); };
        platform::SetFileFaultHook(noFault);
        fileFault = noFault;
        varn_test::ResetProgramState();
        auto next = std::make_unique<platform::headless::HeadlessBackend>();
        platform::SetBackend(next.get());
        run_ = std::move(next);  // the one before goes, with all it recorded
        saves = 0;
        Start();
    }
    // File faults (or a stop, thrown) where `fault` says, the saves counted
    // as ever; none when it is null.
    void Faults(std::function<bool(const std::string& op, const std::string& path)> fault) {
        fileFault = [this, fault = std::move(fault)](const std::string& op, const std::string& path) {
            return (fault && fault(op, path)) || SeenOnDisk(op, path);
        };
    }

    // The marker folder as a power loss would leave it: its entries as they
    // stood at its last sync, whatever was done in it since. From this call
    // on, what is in it now counts as on disk. (The sheet files' renames are
    // synced as they are made; only the marker folder is rolled back.)
    void KeepMarkerFolderOnDisk() { onDisk_ = MarkerFolderNow(); }
    void PowerLoss() {
        ASSERT_TRUE(onDisk_.has_value());
        for (const auto& e : std::filesystem::directory_iterator(TempDir())) std::filesystem::remove_all(e.path());
        for (const auto& [name, bytes] : *onDisk_) varn_test::WriteAll(TempDir() + "/" + name, bytes);
    }

    // The backend of the program's current start.
    platform::headless::HeadlessBackend& Run() { return run_ ? *run_ : b; }

    std::string TempDir() const { return ProgDir() + "/temp"; }
    bool HasMarker(const std::string& name) const {
        return std::filesystem::is_regular_file(TempDir() + "/" + name);
    }
    // The names in the marker folder, sorted.
    std::vector<std::string> Markers() const {
        std::vector<std::string> names;
        if (std::filesystem::is_directory(TempDir()))
            for (const auto& e : std::filesystem::directory_iterator(TempDir()))
                names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static int Items() { return store::items->itemCount; }
    std::string PendingFile() const { return TempDir() + "/" + planner::kPendingName; }
    // Line 1 of every item, in order.
    static std::vector<std::u16string> FirstLines() {
        return std::vector<std::u16string>(store::items->itLine1, store::items->itLine1 + Items());
    }

    varn_test::TestHttpServer& srv = SharedServer();
    const std::string code = NextCode();

private:
    std::map<std::string, std::string> MarkerFolderNow() const {
        std::map<std::string, std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(TempDir()))
            files[e.path().filename().string()] = varn_test::ReadAll(e.path().string());
        return files;
    }
    // Never a fault: a sync of the marker folder seen, which puts what is in
    // it on disk.
    bool SeenOnDisk(const std::string& op, const std::string& path) {
        if (onDisk_ && op == "sync" && path == planner::kTempFolder) onDisk_ = MarkerFolderNow();
        return false;
    }

    std::optional<std::map<std::string, std::string>> onDisk_;
    planner::Hosts savedHosts_;
    std::unique_ptr<platform::headless::HeadlessBackend> run_;  // of the starts after the first
};

}  // namespace import_test
