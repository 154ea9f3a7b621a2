// A fresh schedule for each test: the headless backend with a small window,
// a new temporary data folder, fresh item tables and sheet state. Every error
// text the schedule shows is recognised from the frames presented, by drawing
// the candidates with the same font and comparing the pixels.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "store/backups.h"
#include "store/days.h"
#include "store/items.h"
#include "store/sheet.h"
#include "store/texts.h"

namespace storetest {

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline bool Exists(const std::string& path) { return std::filesystem::exists(path); }

inline std::set<std::string> ListDir(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// A folder described name by name: the bytes of a file, "-> name" a link
// to that name (as written), "= name" a second name of that file, "fifo" a
// FIFO, "/" a folder. Files are made first, then what names them again.
inline void MakeEntries(const std::string& dir, const std::map<std::string, std::string>& entries) {
    namespace fs = std::filesystem;
    const auto is = [](const std::string& v, const char* head) { return v.rfind(head, 0) == 0; };
    for (const auto& [name, v] : entries) {
        const std::string path = dir + "/" + name;
        if (v == "fifo") ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << name;
        else if (v == "/") fs::create_directory(path);
        else if (!is(v, "-> ") && !is(v, "= ")) WriteBytes(path, v);
    }
    for (const auto& [name, v] : entries) {
        if (is(v, "-> ")) fs::create_symlink(v.substr(3), dir + "/" + name);
        if (is(v, "= ")) fs::create_hard_link(dir + "/" + v.substr(2), dir + "/" + name);
    }
}

// The folder as MakeEntries describes it; a second name reads as its bytes.
inline std::map<std::string, std::string> EntriesOf(const std::string& dir) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> entries;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string path = e.path().string();
        entries[e.path().filename().string()] = e.is_symlink()     ? "-> " + fs::read_symlink(path).string()
                                                : e.is_fifo()      ? "fifo"
                                                : e.is_directory() ? "/"
                                                                   : ReadBytes(path);
    }
    return entries;
}

// Any font of the project's own resources; the pixels only have to match
// between the frame and the reference drawn with it.
inline platform::Font* TestFont() {
    static std::vector<uint8_t> bytes;
    static platform::Font* font = nullptr;
    if (font) return font;
    namespace fs = std::filesystem;
    fs::path dir = fs::path(__FILE__).parent_path() / ".." / ".." / "resources" / "fonts";
    std::vector<fs::path> files;
    if (fs::is_directory(dir))
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".otf" || e.path().extension() == ".ttf") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    if (files.empty()) return nullptr;
    std::string s = ReadBytes(files.front().string());
    bytes.assign(s.begin(), s.end());
    font = platform::LoadFontFromMemory(bytes.data(), bytes.size(), 20);
    return font;
}

// Thrown from the fault hook: the program stops at that file operation, as
// at a crash (what the operations before it did is on disk).
struct Stopped {};

// A save stopped so at its k-th file operation; watch sees each one before
// it. False when the save had fewer and went through to its end.
inline bool SaveStoppedAt(int k, const std::function<void(const std::string& op, const std::string& path)>& watch = {}) {
    int calls = 0;
    platform::SetFileFaultHook([&](const std::string& op, const std::string& path) {
        if (++calls == k) throw Stopped{};
        if (watch) watch(op, path);
        return false;
    });
    bool stopped = false;
    try {
        store::SaveSheet();
    } catch (const Stopped&) {
        stopped = true;
    }
    platform::SetFileFaultHook(nullptr);
    return stopped;
}

class StoreTest : public ::testing::Test {
protected:
    static constexpr int kW = 320, kH = 80;

    platform::headless::HeadlessBackend backend;
    std::string dir;
    std::vector<std::vector<uint32_t>> frames;  // each frame presented

    void SetUp() override {
        platform::SetBackend(&backend);
        platform::SetFileFaultHook(nullptr);
        platform::OpenWindow(kW, kH, u"Varn test");
        platform::Frame().SetFont(TestFont());
        ASSERT_NE(TestFont(), nullptr) << "no font under resources/fonts";
        // Each presented frame is kept and the frame cleared, so that every
        // error text is seen on its own.
        backend.onPresent = [this](platform::headless::HeadlessBackend& hb, int) {
            const platform::Canvas& f = *hb.presenting;
            frames.emplace_back(f.Data(), f.Data() + static_cast<size_t>(f.Width()) * f.Height());
            platform::Frame().Clear();
        };
        char tmpl[] = "/tmp/varn-store-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        store::sheet = store::SheetState{};
        store::sheet.dataDir = dir;
        store::days = store::DaysState{};
        store::FillLangText();
        store::CreateItemTables();
        platform::SeedRnd(7);
    }

    void TearDown() override {
        platform::SetFileFaultHook(nullptr);
        std::filesystem::remove_all(dir);
        platform::SetBackend(nullptr);
    }

    std::string Path(const std::string& name) const { return dir + "/" + name; }

    // The texts shown, in order, recognised among the schedule's error texts;
    // "?" for a frame that is none of them.
    std::vector<std::u16string> Shown() const {
        static const std::u16string kAll[] = {
            store::kErrCountMismatch, store::kErrDataNotReplaced, store::kErrTextNotReplaced,
            store::kErrNotWritten,    store::kErrTooManyLines,    store::kErrUnreadable,
            store::kErrNoDataDir,     store::kErrNotRepaired,
        };
        std::vector<std::u16string> out;
        for (const auto& frame : frames) {
            std::u16string found = u"?";
            for (const auto& text : kAll) {
                platform::Canvas ref;
                ref.Resize(kW, kH);
                ref.Clear();
                platform::DrawErrorText(ref, text, 20, 20, TestFont());
                if (std::equal(frame.begin(), frame.end(), ref.Data())) found = text;
            }
            out.push_back(found);
        }
        return out;
    }

    // Waits of two seconds asked for: one per error text.
    int TwoSecondWaits() const { return static_cast<int>(std::count(backend.delays.begin(), backend.delays.end(), 2000)); }

    // Fresh tables and the sheet loaded as at a sheet switch.
    void Reload(int n = 1) {
        store::ClearSheet();
        store::LoadSheet(n);
    }
    // The sheet as the next start of the program finds it: fresh sheet
    // state, what a crash left beside the files settled, the sheet loaded.
    void Restart(int n = 1) {
        store::sheet = store::SheetState{};
        store::sheet.dataDir = dir;
        store::SettleDataFolder();
        Reload(n);
    }
};

// The same in a folder of memory (/dev/shm, where there is one), for tests
// that save a sheet thousands of times: its syncs cost nothing there. The
// files are real files all the same.
class MemoryFolderStoreTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        if (!std::filesystem::is_directory("/dev/shm")) return;
        char tmpl[] = "/dev/shm/varn-store-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        std::filesystem::remove_all(dir);
        dir = tmpl;
        store::sheet.dataDir = dir;
    }
};

}  // namespace storetest
