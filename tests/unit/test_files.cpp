// Files and streams: the line reader over byte sequences, the line writer,
// buffered streams across their buffer, whole-file reads bounded before they
// begin, links, copies and renames that never leave a half file under the
// target's name, new files made only where nothing is, what is the
// program's own at a name of its own, the permission bits a written file
// takes, folder listings, and the fault hook.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "fifo_guard.h"
#include "file_modes.h"
#include "platform/platform.h"

namespace {

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::set<std::string> ListDir(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

class FilesTest : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        platform::SetFileFaultHook(nullptr);
        char tmpl[] = "/tmp/varn-files-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        platform::SetFileFaultHook(nullptr);
        std::filesystem::remove_all(dir);
    }
    std::string Path(const std::string& name) const { return dir + "/" + name; }
    void FailOn(const std::string& op) {
        platform::SetFileFaultHook([op](const std::string& o, const std::string&) { return o == op; });
    }
};

std::vector<std::u16string> ReadLines(const std::string& path) {
    std::vector<std::u16string> lines;
    auto in = platform::ReadFile(path);
    EXPECT_NE(in, nullptr);
    if (!in) return lines;
    while (!in->Eof()) lines.push_back(in->ReadLine());
    return lines;
}

TEST_F(FilesTest, LineReaderRules) {
    using L = std::vector<std::u16string>;
    const std::pair<std::string, L> kCases[] = {
        {"", {}},
        {"abc", {u"abc"}},
        {"abc\n", {u"abc"}},
        {"abc\r\n", {u"abc"}},
        {"a\r\nb\r\n", {u"a", u"b"}},
        {"a\nb", {u"a", u"b"}},
        {"a\rb\r\n", {u"ab"}},
        {"\r", {u""}},
        {"\n\n", {u"", u""}},
        {"\r\n\r\nx", {u"", u"", u"x"}},
        {std::string("a\0b\n", 4), {u"a", u"b"}},
        {std::string("\0\0", 2), {u"", u""}},
        {"\x01\x09|\x7f", {u"\x01\x09|\x7f"}},
        {"\xe9\xff\x80\r\n\xa0", {u"\u00e9\u00ff\u0080", u"\u00a0"}},
    };
    for (const auto& [bytes, lines] : kCases) {
        WriteBytes(Path("in"), bytes);
        EXPECT_EQ(ReadLines(Path("in")), lines) << testing::PrintToString(bytes);
    }
}

TEST_F(FilesTest, LineWriterKeepsLowEightBitsAndEndsWithCrLf) {
    const std::pair<std::u16string, std::string> kCases[] = {
        {u"", "\r\n"},
        {u"abc|1", "abc|1\r\n"},
        {u"\u0141", "A\r\n"},  // 321 comes back as 65
        {u"\u00e9\u00ff", "\xe9\xff\r\n"},
        {std::u16string(1, u'\0') + u"\u0100", std::string("\0\0\r\n", 4)},
    };
    for (const auto& [text, bytes] : kCases) {
        std::filesystem::remove(Path("out"));
        auto out = platform::CreateNewFile(Path("out"));
        ASSERT_NE(out, nullptr);
        EXPECT_TRUE(out->WriteLine(text));
        EXPECT_TRUE(out->Flush());
        out.reset();
        EXPECT_EQ(ReadBytes(Path("out")), bytes);
    }
    std::filesystem::remove(Path("out"));
    auto out = platform::CreateNewFile(Path("out"));
    EXPECT_TRUE(out->WriteByte(0x141));
    EXPECT_TRUE(out->WriteByte(10));
    out.reset();  // closing writes out what is pending
    EXPECT_EQ(ReadBytes(Path("out")), "A\n");
}

TEST_F(FilesTest, StreamsCarryLargeFilesWhole) {
    std::mt19937 gen(3);
    std::string bytes;
    for (int i = 0; i < 300000; ++i) bytes.push_back(static_cast<char>(gen() & 0xFF));
    auto out = platform::CreateNewFile(Path("big"));
    ASSERT_NE(out, nullptr);
    // Writes of every size, some larger than any buffer.
    size_t pos = 0, step = 1;
    while (pos < bytes.size()) {
        size_t n = std::min(step, bytes.size() - pos);
        ASSERT_TRUE(out->WriteBytes(reinterpret_cast<const uint8_t*>(bytes.data() + pos), n));
        pos += n;
        step = step * 3 + 1;
    }
    ASSERT_TRUE(out->Flush());
    out.reset();
    EXPECT_EQ(ReadBytes(Path("big")), bytes);
    auto in = platform::ReadFile(Path("big"));
    std::string back;
    for (int c; (c = in->ReadByte()) >= 0;) back.push_back(static_cast<char>(c));
    EXPECT_EQ(back, bytes);
    EXPECT_FALSE(in->Failed());
}

// A new file is made only where nothing is: never through a link, to a
// file or to nothing, and never over a file, a FIFO or a folder.
TEST_F(FilesTest, NewFilesAreMadeOnlyWhereNothingIs) {
    WriteBytes(Path("mine"), "my only copy");
    WriteBytes(Path("f"), "old content");
    std::filesystem::create_symlink(Path("mine"), Path("link"));
    std::filesystem::create_symlink(Path("nowhere"), Path("dangling"));
    std::filesystem::create_directory(Path("folder"));
    varn_test::FifoGuard fifo(Path("fifo"));
    ASSERT_TRUE(fifo.Made());
    for (const char* name : {"f", "link", "dangling", "folder", "fifo"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(platform::CreateNewFile(Path(name)), nullptr);
    }
    EXPECT_FALSE(fifo.Stop()) << "an open waited for a reader";
    EXPECT_EQ(ReadBytes(Path("mine")), "my only copy");
    EXPECT_EQ(ReadBytes(Path("f")), "old content");
    EXPECT_FALSE(std::filesystem::exists(Path("nowhere")));
    auto out = platform::CreateNewFile(Path("new"));
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(out->WriteLine(u"new"));
    out.reset();
    EXPECT_EQ(ReadBytes(Path("new")), "new\r\n");
}

TEST_F(FilesTest, TypesOfPaths) {
    WriteBytes(Path("file"), "x");
    EXPECT_EQ(platform::FileType(Path("file")), platform::PathKind::File);
    EXPECT_EQ(platform::FileType(dir), platform::PathKind::Folder);
    EXPECT_EQ(platform::FileType(Path("none")), platform::PathKind::None);
    EXPECT_EQ(platform::ReadFile(Path("none")), nullptr);
    EXPECT_EQ(platform::ReadFile(dir), nullptr);  // a folder is not read as a file
}

// Only regular files are read or copied, and finding that out never waits:
// a FIFO without a writer and a device that never ends are refused at once.
TEST_F(FilesTest, OnlyRegularFilesAreReadOrCopiedAndNothingWaits) {
    varn_test::FifoGuard fifo(Path("fifo"));
    ASSERT_TRUE(fifo.Made());
    std::filesystem::create_symlink("/dev/zero", Path("zero"));
    WriteBytes(Path("real"), "riga\r\n");
    std::filesystem::create_symlink(Path("real"), Path("link"));
    for (const char* name : {"fifo", "zero"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(platform::ReadFile(Path(name)), nullptr);
        EXPECT_FALSE(platform::CopyFile(Path(name), Path("copy")));
        EXPECT_FALSE(std::filesystem::exists(Path("copy")));
    }
    EXPECT_FALSE(fifo.Stop()) << "an open waited for a writer";
    EXPECT_TRUE(std::filesystem::is_fifo(Path("fifo")));
    // A link to a regular file is that file.
    EXPECT_EQ(ReadLines(Path("link")), std::vector<std::u16string>{u"riga"});
    EXPECT_TRUE(platform::CopyFile(Path("link"), Path("copy")));
    EXPECT_EQ(ReadBytes(Path("copy")), "riga\r\n");
}

// A whole file in one call; its size is known before anything is read, so
// a file over the bound is refused without being read, however large.
TEST_F(FilesTest, WholeFileReadsAreBoundedBeforeTheyBegin) {
    std::mt19937 gen(5);
    std::string bytes;
    for (int i = 0; i < 200000; ++i) bytes.push_back(static_cast<char>(gen() & 0xFF));
    WriteBytes(Path("f"), bytes);
    WriteBytes(Path("empty"), "");
    std::vector<std::string> reads;
    platform::SetFileFaultHook([&](const std::string& op, const std::string& path) {
        if (op == "read") reads.push_back(path);
        return false;
    });
    std::vector<uint8_t> got = {1, 2};
    EXPECT_TRUE(platform::ReadWholeFile(Path("f"), 200000, got));
    EXPECT_EQ(std::string(got.begin(), got.end()), bytes);
    EXPECT_TRUE(platform::ReadWholeFile(Path("empty"), 0, got));
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(reads, (std::vector<std::string>{Path("f"), Path("empty")}));

    reads.clear();
    EXPECT_FALSE(platform::ReadWholeFile(Path("f"), 199999, got));
    EXPECT_TRUE(got.empty());
    WriteBytes(Path("huge"), "");
    std::filesystem::resize_file(Path("huge"), int64_t{1} << 30);  // a gigabyte, sparse
    EXPECT_FALSE(platform::ReadWholeFile(Path("huge"), 1 << 20, got));
    EXPECT_TRUE(reads.empty()) << "nothing read";

    // Nothing there, a folder, and a read made to fail.
    EXPECT_FALSE(platform::ReadWholeFile(Path("none"), 100, got));
    EXPECT_FALSE(platform::ReadWholeFile(dir, 100, got));
    FailOn("read");
    EXPECT_FALSE(platform::ReadWholeFile(Path("f"), 200000, got));
}

// What is at a path, the last link not followed, and where a chain of
// links ends.
TEST_F(FilesTest, LinksAreSeenAndFollowedToTheirEnd) {
    namespace fs = std::filesystem;
    fs::create_directory(Path("sub"));
    WriteBytes(Path("sub/real"), "x");
    fs::create_symlink(Path("sub/real"), Path("absolute"));
    fs::create_symlink("sub/real", Path("relative"));
    fs::create_symlink("../absolute", Path("sub/back"));  // read from its own folder
    fs::create_symlink("sub/back", Path("chain"));
    fs::create_symlink(Path("gone/real"), Path("dangling"));
    fs::create_symlink("self", Path("self"));
    fs::create_symlink("loop-b", Path("loop-a"));
    fs::create_symlink("loop-a", Path("loop-b"));

    for (const char* name : {"sub/real", "absolute", "relative", "chain", "dangling", "self", "loop-a"})
        EXPECT_TRUE(platform::PathTaken(Path(name))) << name;
    EXPECT_FALSE(platform::PathTaken(Path("none")));
    EXPECT_FALSE(platform::PathTaken(Path("sub/real/below")));
    EXPECT_FALSE(platform::PathTaken(Path("gone/real")));
    // A link to nothing is nothing to the ordinary look-up.
    EXPECT_EQ(platform::FileType(Path("dangling")), platform::PathKind::None);

    EXPECT_EQ(platform::LinkTarget(Path("sub/real")), Path("sub/real"));
    EXPECT_EQ(platform::LinkTarget(Path("none")), Path("none"));
    EXPECT_EQ(platform::LinkTarget(Path("absolute")), Path("sub/real"));
    EXPECT_EQ(platform::LinkTarget(Path("relative")), Path("sub/real"));
    EXPECT_EQ(platform::LinkTarget(Path("chain")), Path("sub/real"));
    EXPECT_EQ(platform::LinkTarget(Path("dangling")), Path("gone/real"));
    EXPECT_EQ(platform::LinkTarget(Path("self")), "");
    EXPECT_EQ(platform::LinkTarget(Path("loop-a")), "");
}

TEST_F(FilesTest, CreateDirNeedsItsParent) {
    EXPECT_TRUE(platform::CreateDir(Path("sub")));
    EXPECT_EQ(platform::FileType(Path("sub")), platform::PathKind::Folder);
    EXPECT_FALSE(platform::CreateDir(Path("sub")));
    EXPECT_FALSE(platform::CreateDir(Path("missing/sub")));
    EXPECT_EQ(platform::FileType(Path("missing")), platform::PathKind::None);
}

TEST_F(FilesTest, CopyReplacesTheTargetWhole) {
    WriteBytes(Path("a"), std::string("line 1\r\n\0\xff", 10));
    WriteBytes(Path("b"), "older and longer content");
    EXPECT_TRUE(platform::CopyFile(Path("a"), Path("b")));
    EXPECT_EQ(ReadBytes(Path("b")), ReadBytes(Path("a")));
    EXPECT_TRUE(platform::CopyFile(Path("a"), Path("c")));
    EXPECT_EQ(ReadBytes(Path("c")), ReadBytes(Path("a")));
    EXPECT_EQ(ListDir(dir), (std::set<std::string>{"a", "b", "c"}));
}

TEST_F(FilesTest, FailedCopyLeavesTheTargetAsItWas) {
    WriteBytes(Path("a"), "new");
    // A missing source, and a copy made to fail at its start or at its sync.
    const std::pair<std::string, std::string> kCases[] = {{"missing", ""}, {"a", "copy"}, {"a", "sync"}};
    for (const auto& [from, op] : kCases) {
        WriteBytes(Path("b"), "old");
        FailOn(op);
        EXPECT_FALSE(platform::CopyFile(Path(from), Path("b"))) << from << " " << op;
        platform::SetFileFaultHook(nullptr);
        EXPECT_EQ(ReadBytes(Path("b")), "old");
        EXPECT_EQ(ListDir(dir), (std::set<std::string>{"a", "b"})) << op;  // no temporary left
    }
    EXPECT_FALSE(platform::CopyFile(Path("a"), Path("missing/b")));
}

TEST_F(FilesTest, RenameReplacesAtOnce) {
    WriteBytes(Path("a"), "new");
    WriteBytes(Path("b"), "old");
    FailOn("rename");
    EXPECT_FALSE(platform::RenameFile(Path("a"), Path("b")));
    platform::SetFileFaultHook(nullptr);
    EXPECT_EQ(ReadBytes(Path("b")), "old");
    EXPECT_TRUE(platform::RenameFile(Path("a"), Path("b")));
    EXPECT_EQ(ReadBytes(Path("b")), "new");
    EXPECT_FALSE(std::filesystem::exists(Path("a")));
    EXPECT_FALSE(platform::RenameFile(Path("a"), Path("b")));
}

// What is found at a name of the program's own: removed, deleted or put in
// place only when it is a regular file of its own, no link, that no kept
// name leads to; a link may always be removed, which removes no file.
struct FoundCase {
    const char* name;
    bool own;       // OwnFileAt
    bool cleared;   // ClearOwnName leaves nothing there
    bool deleted;   // DeleteOwnFile deletes it (and RenameOwnFile renames it)
};

TEST_F(FilesTest, OnlyTheProgramsOwnFilesAreRemovedDeletedOrRenamed) {
    const FoundCase kCases[] = {
        {"own", true, true, true},          {"nothing", false, true, false}, {"link", false, true, false},
        {"dangling", false, true, false},   {"loop", false, true, false},    {"fifo", false, false, false},
        {"folder", false, false, false},    {"secondName", false, false, false},
        {"ledTo", false, false, false},     {"ledToThroughTwoLinks", false, false, false},
    };
    const std::vector<std::string> kept = {Path("sheet"), Path("sheetLink"), Path("sheetLink2"), Path("gone"),
                                           Path("keptLoop")};
    enum Op { kClear, kDelete, kRename };
    for (const FoundCase& c : kCases) {
        for (const Op op : {kClear, kDelete, kRename}) {
            SCOPED_TRACE(testing::Message() << c.name << " op " << op);
            std::filesystem::remove_all(dir);
            std::filesystem::create_directory(dir);
            WriteBytes(Path("sheet"), "the sheet");
            WriteBytes(Path("elsewhere"), "a file elsewhere");
            std::filesystem::create_symlink("keptLoop", Path("keptLoop"));
            std::filesystem::create_symlink("ledTo", Path("sheetLink"));
            std::filesystem::create_symlink("step", Path("sheetLink2"));
            std::filesystem::create_symlink("ledToThroughTwoLinks", Path("step"));
            const std::string at = Path(c.name), name = c.name;
            std::unique_ptr<varn_test::FifoGuard> fifo;
            if (name == "own" || name == "ledTo" || name == "ledToThroughTwoLinks") WriteBytes(at, "found");
            else if (name == "link") std::filesystem::create_symlink(Path("elsewhere"), at);
            else if (name == "dangling") std::filesystem::create_symlink(Path("nowhere"), at);
            else if (name == "loop") std::filesystem::create_symlink(name, at);
            else if (name == "fifo") fifo = std::make_unique<varn_test::FifoGuard>(at);
            else if (name == "folder") std::filesystem::create_directory(at);
            else if (name == "secondName") std::filesystem::create_hard_link(Path("sheet"), at);
            const auto what = [&] { return std::filesystem::symlink_status(at).type(); };
            const auto before = what();
            EXPECT_EQ(platform::OwnFileAt(at, kept), c.own);
            bool done = false, removed = false;
            switch (op) {
                case kClear: done = platform::ClearOwnName(at, kept), removed = c.cleared; break;
                case kDelete: done = platform::DeleteOwnFile(at, kept), removed = c.deleted; break;
                case kRename: done = platform::RenameOwnFile(at, Path("target"), kept), removed = c.deleted; break;
            }
            EXPECT_EQ(done, op == kClear ? c.cleared : c.deleted);
            if (removed) {
                EXPECT_FALSE(platform::PathTaken(at));
            } else {
                EXPECT_EQ(what(), before) << "left as it was";
            }
            EXPECT_EQ(std::filesystem::exists(Path("target")), op == kRename && c.deleted);
            if (op == kRename && c.deleted) {
                EXPECT_EQ(ReadBytes(Path("target")), "found");
            }
            EXPECT_EQ(ReadBytes(Path("sheet")), "the sheet");
            EXPECT_EQ(ReadBytes(Path("elsewhere")), "a file elsewhere");
            if (name == "ledTo" || name == "ledToThroughTwoLinks") {
                EXPECT_EQ(ReadBytes(at), "found");
            }
            if (fifo) {
                EXPECT_FALSE(fifo->Stop());
            }
        }
    }
}

// The removal, deletion and rename can fail as any other; a rename whose
// folder is not synced is done all the same, and says so where asked.
TEST_F(FilesTest, OwnFileStepsFailAndTellWhetherARenameIsOnDisk) {
    const std::vector<std::string> kept;
    WriteBytes(Path("a"), "x");
    std::filesystem::create_symlink(Path("a"), Path("link"));
    FailOn("delete");
    EXPECT_FALSE(platform::ClearOwnName(Path("a"), kept));
    EXPECT_FALSE(platform::ClearOwnName(Path("link"), kept));
    EXPECT_FALSE(platform::DeleteOwnFile(Path("a"), kept));
    EXPECT_TRUE(platform::PathTaken(Path("a")));
    EXPECT_TRUE(platform::PathTaken(Path("link")));
    FailOn("rename");
    bool onDisk = true;
    EXPECT_FALSE(platform::RenameOwnFile(Path("a"), Path("b"), kept, &onDisk));
    EXPECT_EQ(ReadBytes(Path("a")), "x");
    platform::SetFileFaultHook([this](const std::string& op, const std::string& path) {
        return op == "sync" && path == dir;
    });
    EXPECT_TRUE(platform::RenameOwnFile(Path("a"), Path("b"), kept, &onDisk));
    EXPECT_FALSE(onDisk);
    platform::SetFileFaultHook(nullptr);
    EXPECT_TRUE(platform::RenameOwnFile(Path("b"), Path("c"), kept, &onDisk));
    EXPECT_TRUE(onDisk);
    EXPECT_EQ(ReadBytes(Path("c")), "x");
}

TEST_F(FilesTest, WriteFaultsFailTheStream) {
    FailOn("create");
    EXPECT_EQ(platform::CreateNewFile(Path("f")), nullptr);
    EXPECT_FALSE(std::filesystem::exists(Path("f")));

    for (const char* op : {"write", "sync"}) {
        platform::SetFileFaultHook(nullptr);
        std::filesystem::remove(Path("f"));
        auto out = platform::CreateNewFile(Path("f"));
        ASSERT_NE(out, nullptr);
        FailOn(op);
        bool wrote = out->WriteLine(u"abc");
        bool flushed = out->Flush();
        EXPECT_FALSE(flushed) << op;
        EXPECT_TRUE(out->Failed()) << op;
        if (std::string(op) == "write") {
            EXPECT_FALSE(wrote);
        }
        platform::SetFileFaultHook(nullptr);
        EXPECT_FALSE(out->WriteLine(u"more")) << "a failed stream stays failed";
    }
}

TEST_F(FilesTest, HookSeesTheOperationAndTheChangedPath) {
    WriteBytes(Path("a"), "x");
    std::vector<std::pair<std::string, std::string>> seen;
    platform::SetFileFaultHook([&](const std::string& op, const std::string& path) {
        seen.emplace_back(op, path);
        return false;
    });
    platform::CopyFile(Path("a"), Path("b"));
    platform::RenameFile(Path("b"), Path("c"));
    platform::ClearOwnName(Path("c"), {});
    {
        auto out = platform::CreateNewFile(Path("d"));
        out->WriteByte('x');
        out->Flush();
    }
    bool onDisk = false;
    platform::RenameOwnFile(Path("d"), Path("e"), {}, &onDisk);
    platform::SetFileFaultHook(nullptr);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"copy", Path("b")},   {"sync", Path("b")},  {"rename", Path("c")}, {"delete", Path("c")},
        {"create", Path("d")}, {"write", Path("d")}, {"write", Path("d")},  {"sync", Path("d")},
        {"rename", Path("e")}, {"sync", dir},
    };
    EXPECT_EQ(seen, expected);
}

// What a test's fault hook throws: the program stops there, as at a crash.
struct Stopped {};

// The descriptors this process has open.
size_t OpenDescriptors() {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                             std::filesystem::directory_iterator()));
}

// A copy stopped at its sync leaves its target as it was and its own
// temporary as a crash would, and no descriptor open.
TEST_F(FilesTest, CopyStoppedAtItsSyncClosesWhatItOpened) {
    WriteBytes(Path("a"), "new");
    WriteBytes(Path("b"), "old");
    const size_t before = OpenDescriptors();
    platform::SetFileFaultHook([](const std::string& op, const std::string&) {
        if (op == "sync") throw Stopped{};
        return false;
    });
    EXPECT_THROW(platform::CopyFile(Path("a"), Path("b")), Stopped);
    platform::SetFileFaultHook(nullptr);
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_EQ(ReadBytes(Path("b")), "old");
    std::vector<std::string> left;
    for (const std::string& name : ListDir(dir))
        if (name.rfind("b.copy-", 0) == 0) left.push_back(name);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].size(), std::string("b.copy-XXXXXX").size());
}

TEST_F(FilesTest, FolderEntriesAreTheNamesInAFolder) {
    EXPECT_TRUE(platform::FolderEntries(dir).empty());
    WriteBytes(Path("a"), "");
    WriteBytes(Path(".hidden"), "");
    std::filesystem::create_directory(Path("sub"));
    std::filesystem::create_symlink(Path("gone"), Path("dangling"));
    const std::vector<std::string> names = platform::FolderEntries(dir);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
              (std::set<std::string>{"a", ".hidden", "sub", "dangling"}));
    EXPECT_EQ(names.size(), 4u);
    EXPECT_TRUE(platform::FolderEntries(Path("none")).empty());
    EXPECT_TRUE(platform::FolderEntries(Path("a")).empty());
}

// A file written in another's place takes that one's permission bits (a
// link's: its target's), whatever the umask; a copy takes its source's,
// whatever was under its name before. Only the permission bits.
TEST_F(FilesTest, WrittenFilesKeepThePermissionBitsOfWhatTheyReplace) {
    using varn_test::ModeOf;
    for (const mode_t mode : {0600, 0640, 0604, 0751}) {
        SCOPED_TRACE(testing::Message() << std::oct << mode);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directory(dir);
        WriteBytes(Path("old"), "x");
        ASSERT_EQ(::chmod(Path("old").c_str(), mode | S_ISGID), 0);
        std::filesystem::create_symlink(Path("old"), Path("link"));
        for (const auto& [name, bitsOf] : {std::pair{"fresh.new", "old"}, {"linked.new", "link"}}) {
            auto out = platform::CreateNewFile(Path(name), Path(bitsOf));
            ASSERT_NE(out, nullptr);
            EXPECT_TRUE(out->WriteLine(u"y"));
            EXPECT_TRUE(out->Flush());
            out.reset();
            EXPECT_EQ(ModeOf(Path(name)), mode) << name;
        }
        EXPECT_TRUE(platform::CopyFile(Path("link"), Path("copy")));
        EXPECT_EQ(ModeOf(Path("copy")), mode);
        WriteBytes(Path("over"), "");
        ASSERT_EQ(::chmod(Path("over").c_str(), 0666), 0);
        EXPECT_TRUE(platform::CopyFile(Path("old"), Path("over")));
        EXPECT_EQ(ModeOf(Path("over")), mode);
    }
    // With nothing to replace, a new file's bits are 0644 less the umask.
    for (const std::string& bitsOf : {std::string(), Path("none")}) {
        auto out = platform::CreateNewFile(Path("first"), bitsOf);
        ASSERT_NE(out, nullptr);
        out.reset();
        EXPECT_EQ(ModeOf(Path("first")), varn_test::NewFileMode());
        std::filesystem::remove(Path("first"));
    }
}

}  // namespace
