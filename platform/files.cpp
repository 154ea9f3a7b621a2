// Files and streams on POSIX: whole-file copies and renames that never leave
// a half-written file under the target's name, the steps at the program's
// own names that touch nothing but its own files, and buffered byte
// streams with the line rules of the sheet and marker files.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string_view>

#include "platform/platform.h"

namespace platform {
namespace {

std::function<bool(const std::string&, const std::string&)> faultHook;

// A test may make an operation fail; the path given is the one the operation
// would change (the target of a copy or rename).
bool Faulted(const char* op, const std::string& path) {
    return faultHook && faultHook(op, path);
}

std::string ParentDir(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// A folder's entries put on disk.
bool SyncDir(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool WriteAll(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        ssize_t k = ::write(fd, p, n);
        if (k < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += k;
        n -= static_cast<size_t>(k);
    }
    return true;
}

constexpr size_t kBufSize = 64 * 1024;

// A copy's temporary: the target's name, this mark and mkstemp's letters.
constexpr std::string_view kCopyMark = ".copy-";
constexpr size_t kCopyLetters = 6;

// Only a regular file is read. The open does not wait (a FIFO with no writer
// would hold it for good) and whatever else is at the path (a folder, a FIFO,
// a device such as /dev/zero that never ends) is refused. -1 when refused.
int OpenRegularForReading(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    // Reads of a regular file never wait; the flag is dropped all the same.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

// Closes a descriptor however its scope is left (a test's fault hook may throw).
class FdCloser {
public:
    explicit FdCloser(int fd) : fd_(fd) {}
    ~FdCloser() {
        if (fd_ >= 0) ::close(fd_);
    }
    FdCloser(const FdCloser&) = delete;
    FdCloser& operator=(const FdCloser&) = delete;
    // Closed before the scope ends, where the close's own failure matters.
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// The permission bits of the regular file at a path (links followed), for a
// file written in its place; false when there is none.
bool PermissionBits(const std::string& path, mode_t& bits) {
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    bits = st.st_mode & 0777;
    return true;
}

class FileReadStream : public Stream {
public:
    explicit FileReadStream(int fd) : fd_(fd), buf_(kBufSize) {}
    ~FileReadStream() override { ::close(fd_); }

    int ReadByte() override {
        if (pos_ == len_) {
            if (end_) return -1;
            ssize_t k;
            do k = ::read(fd_, buf_.data(), buf_.size());
            while (k < 0 && errno == EINTR);
            if (k <= 0) {
                if (k < 0) failed_ = true;
                end_ = true;
                return -1;
            }
            pos_ = 0;
            len_ = static_cast<size_t>(k);
        }
        return buf_[pos_++];
    }
    bool WriteBytes(const uint8_t*, size_t) override { return false; }
    bool Failed() const override { return failed_; }

private:
    int fd_;
    std::vector<uint8_t> buf_;
    size_t pos_ = 0, len_ = 0;
    bool end_ = false, failed_ = false;
};

class FileWriteStream : public Stream {
public:
    FileWriteStream(int fd, std::string path) : fd_(fd), path_(std::move(path)) { buf_.reserve(kBufSize); }
    ~FileWriteStream() override {
        WriteOut();
        ::close(fd_);
    }

    int ReadByte() override { return -1; }
    bool WriteBytes(const uint8_t* p, size_t n) override {
        if (failed_ || Faulted("write", path_)) return Fail();
        if (buf_.size() + n > kBufSize) {
            if (!WriteOut()) return false;
            if (n >= kBufSize) {
                if (!WriteAll(fd_, p, n)) return Fail();
                return true;
            }
        }
        buf_.insert(buf_.end(), p, p + n);
        return true;
    }
    bool Flush() override {
        if (failed_ || Faulted("write", path_)) return Fail();
        if (!WriteOut()) return false;
        if (Faulted("sync", path_) || ::fsync(fd_) != 0) return Fail();
        return true;
    }
    bool Failed() const override { return failed_; }

private:
    bool Fail() {
        failed_ = true;
        buf_.clear();
        return false;
    }
    bool WriteOut() {
        if (failed_) return false;
        if (!buf_.empty() && !WriteAll(fd_, buf_.data(), buf_.size())) return Fail();
        buf_.clear();
        return true;
    }

    int fd_;
    std::string path_;
    std::vector<uint8_t> buf_;
    bool failed_ = false;
};

bool Renamed(const std::string& from, const std::string& to) {
    return !Faulted("rename", to) && ::rename(from.c_str(), to.c_str()) == 0;
}

bool Deleted(const std::string& path) { return !Faulted("delete", path) && ::unlink(path.c_str()) == 0; }

// Whether a kept name, its links followed, may lead to the file found: it
// does when it is that very file, and may when it cannot be looked at. A
// name that leads nowhere (nothing there, a link to nothing, a loop) leads
// to no file.
bool MayLeadTo(const std::string& name, const struct stat& file) {
    struct stat st;
    if (::stat(name.c_str(), &st) != 0) return errno != ENOENT && errno != ENOTDIR && errno != ELOOP;
    return st.st_dev == file.st_dev && st.st_ino == file.st_ino;
}

// What was found at a name of the program's own (not following a link) is
// its own: a regular file that no kept name leads to.
bool Own(const struct stat& found, const std::vector<std::string>& kept) {
    return S_ISREG(found.st_mode) &&
           std::none_of(kept.begin(), kept.end(), [&](const std::string& name) { return MayLeadTo(name, found); });
}

}  // namespace

PathKind FileType(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return PathKind::None;
    if (S_ISDIR(st.st_mode)) return PathKind::Folder;
    return PathKind::File;
}

bool PathTaken(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0) return true;
    return errno != ENOENT && errno != ENOTDIR;
}

std::string LinkTarget(const std::string& path) {
    std::string at = path;
    // The kernel's own bound on a chain of links.
    for (int hops = 0; hops <= 40; ++hops) {
        struct stat st;
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1);
        const ssize_t k = ::readlink(at.c_str(), buf.data(), buf.size());
        // A link that changed meanwhile, or cannot be read, leads nowhere known.
        if (k <= 0 || static_cast<size_t>(k) >= buf.size()) return std::string();
        const std::string to(buf.data(), static_cast<size_t>(k));
        if (to[0] == '/') {
            at = to;
        } else {
            const std::string dir = ParentDir(at);
            at = (dir == "/" ? "" : dir) + "/" + to;
        }
    }
    return std::string();
}

bool ReadWholeFile(const std::string& path, int64_t maxBytes, std::vector<uint8_t>& bytes) {
    bytes.clear();
    const int fd = OpenRegularForReading(path);
    if (fd < 0) return false;
    FdCloser closer(fd);
    const uint64_t most = static_cast<uint64_t>(std::max<int64_t>(maxBytes, 0));
    // The size is known before anything is read, so a file far too large is
    // refused at once rather than after reading it.
    struct stat st;
    if (::fstat(fd, &st) != 0 || static_cast<uint64_t>(st.st_size) > most) return false;
    if (Faulted("read", path)) return false;
    // The whole file in one read, and one byte more to find its end; a file
    // that grew since is read on in blocks up to one byte past the bound.
    size_t ask = static_cast<size_t>(st.st_size) + 1;
    for (;;) {
        const size_t have = bytes.size();
        ask = static_cast<size_t>(std::min<uint64_t>(ask, most + 1 - have));
        bytes.resize(have + ask);
        const ssize_t k = ::read(fd, bytes.data() + have, ask);
        if (k < 0) {
            bytes.resize(have);
            if (errno == EINTR) continue;
            bytes.clear();
            return false;
        }
        bytes.resize(have + static_cast<size_t>(k));
        if (k == 0) return true;
        if (bytes.size() > most) {
            bytes.clear();
            return false;
        }
        ask = kBufSize;
    }
}

bool CreateDir(const std::string& path) { return ::mkdir(path.c_str(), 0755) == 0; }

bool CopyFile(const std::string& from, const std::string& to) {
    if (Faulted("copy", to)) return false;
    const int in = OpenRegularForReading(from);
    if (in < 0) return false;
    FdCloser inCloser(in);
    struct stat st;
    if (::fstat(in, &st) != 0) return false;
    // The copy is made beside the target and renamed over it once whole and
    // on disk, so the target is either the old file or the complete copy.
    std::string tmpl = to + std::string(kCopyMark) + std::string(kCopyLetters, 'X');
    std::vector<char> tmp(tmpl.begin(), tmpl.end());
    tmp.push_back('\0');
    const int out = ::mkstemp(tmp.data());
    if (out < 0) return false;
    FdCloser outCloser(out);
    // A copy of a private file stays private; set before any byte is in it.
    (void)::fchmod(out, st.st_mode & 0777);
    bool ok = true;
    std::vector<uint8_t> buf(kBufSize);
    for (;;) {
        ssize_t k = ::read(in, buf.data(), buf.size());
        if (k < 0 && errno == EINTR) continue;
        if (k < 0) ok = false;
        if (k <= 0) break;
        if (!WriteAll(out, buf.data(), static_cast<size_t>(k))) {
            ok = false;
            break;
        }
    }
    if (ok && (Faulted("sync", to) || ::fsync(out) != 0)) ok = false;
    if (!outCloser.Close()) ok = false;
    if (ok && ::rename(tmp.data(), to.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(tmp.data());
        return false;
    }
    SyncDir(ParentDir(to));
    return true;
}

std::string CopyTemporaryTarget(const std::string& name) {
    const size_t tail = kCopyMark.size() + kCopyLetters;
    if (name.size() <= tail || name.compare(name.size() - tail, kCopyMark.size(), kCopyMark) != 0) return {};
    if (!std::all_of(name.end() - kCopyLetters, name.end(), [](unsigned char c) { return std::isalnum(c); }))
        return {};
    return name.substr(0, name.size() - tail);
}

std::vector<std::string> FolderEntries(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return names;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
    return names;
}

int64_t FileBytes(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<int64_t>(st.st_size);
}

int64_t ReadableFileBytes(const std::string& path) {
    const int fd = OpenRegularForReading(path);
    if (fd < 0) return -1;
    FdCloser closer(fd);
    struct stat st;
    if (::fstat(fd, &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

bool RenameFile(const std::string& from, const std::string& to) {
    if (!Renamed(from, to)) return false;
    // A rename is only durable once its folder is on disk; a failure there
    // does not undo the rename, so it is not reported.
    SyncDir(ParentDir(to));
    return true;
}

bool SyncFolder(const std::string& dir) {
    if (Faulted("sync", dir)) return false;
    return SyncDir(dir);
}

std::unique_ptr<Stream> ReadFile(const std::string& path) {
    int fd = OpenRegularForReading(path);
    if (fd < 0) return nullptr;
    return std::make_unique<FileReadStream>(fd);
}

bool OwnFileAt(const std::string& path, const std::vector<std::string>& kept) {
    struct stat found;
    return ::lstat(path.c_str(), &found) == 0 && Own(found, kept);
}

bool ClearOwnName(const std::string& path, const std::vector<std::string>& kept) {
    struct stat found;
    if (::lstat(path.c_str(), &found) != 0) return errno == ENOENT || errno == ENOTDIR;
    return (S_ISLNK(found.st_mode) || Own(found, kept)) && Deleted(path);
}

bool DeleteOwnFile(const std::string& path, const std::vector<std::string>& kept) {
    return OwnFileAt(path, kept) && Deleted(path);
}

bool RenameOwnFile(const std::string& from, const std::string& to, const std::vector<std::string>& kept,
                   bool* onDisk) {
    if (!OwnFileAt(from, kept) || !Renamed(from, to)) return false;
    // A rename is only durable once its folder is on disk.
    if (onDisk) *onDisk = SyncFolder(ParentDir(to));
    else SyncDir(ParentDir(to));
    return true;
}

std::unique_ptr<Stream> CreateNewFile(const std::string& path, const std::string& bitsOf) {
    if (Faulted("create", path)) return nullptr;
    mode_t bits = 0644;
    const bool keepBits = PermissionBits(bitsOf, bits);
    // O_EXCL: whatever is at the path, a link included, is never opened.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, bits);
    if (fd < 0) return nullptr;
    // Exactly the bits of the file this one replaces, whatever the umask;
    // set before any byte is written.
    if (keepBits) (void)::fchmod(fd, bits);
    return std::make_unique<FileWriteStream>(fd, path);
}

void SetFileFaultHook(std::function<bool(const std::string& op, const std::string& path)> hook) {
    faultHook = std::move(hook);
}

// ------------------------------------------------------------------ Stream

int Stream::Next() {
    if (peeked_ != -2) {
        int c = peeked_;
        peeked_ = -2;
        return c;
    }
    return ReadByte();
}

int Stream::Peek() {
    if (peeked_ == -2) peeked_ = ReadByte();
    return peeked_;
}

bool Stream::Eof() { return Peek() == -1; }

std::u16string Stream::ReadLine() {
    std::u16string line;
    for (;;) {
        int c = Next();
        if (c < 0 || c == 10 || c == 0) break;
        if (c == 13) continue;
        line.push_back(static_cast<char16_t>(c & 0xFF));
    }
    return line;
}

bool Stream::WriteLine(const std::u16string& s) {
    std::vector<uint8_t> bytes;
    bytes.reserve(s.size() + 2);
    for (char16_t c : s) bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    bytes.push_back(13);
    bytes.push_back(10);
    return WriteBytes(bytes.data(), bytes.size());
}

bool Stream::WriteByte(int b) {
    uint8_t c = static_cast<uint8_t>(b & 0xFF);
    return WriteBytes(&c, 1);
}

}  // namespace platform
