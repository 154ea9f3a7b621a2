// What the planner and the schedule call outside themselves: drawing, input,
// sound, files and streams, HTTP, clock, random numbers, clipboard, message
// box, web addresses, the window. Free functions over one current backend
// (SDL for the desktop, headless for tests); no SDL, FreeType or libpng here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// ---------------------------------------------------------------- pictures
// A decoded picture: straight (not premultiplied) RGBA, row-major, 4 bytes a pixel.
struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
};

// Decodes a PNG (RGB, RGBA, grey, grey+alpha; 8 bits a channel). Without an
// alpha channel, pure black pixels become transparent. Returns null on failure.
std::unique_ptr<Image> DecodePng(const uint8_t* data, size_t size);
// Encodes straight RGBA as an 8-bit RGBA PNG (used by the resource maker and tests).
bool EncodePng(const Image& img, std::vector<uint8_t>& out);

// ------------------------------------------------------------------- fonts
struct Font;  // a face at one pixel size with its glyph cache
// Loads a font from memory (the bytes must outlive the font) at a pixel size, anti-aliased.
Font* LoadFontFromMemory(const uint8_t* data, size_t size, int pixelSize);
// The same, with the face opened when the font is first measured or drawn;
// bytes that turn out to be no font give a font without glyphs.
Font* DeferFontFromMemory(const uint8_t* data, size_t size, int pixelSize);
bool FontHasGlyph(Font* f, char16_t c);
int FontAdvance(Font* f, char16_t c);  // whole pixels at scale 1
int FontHeight(Font* f);               // line height in pixels

// ------------------------------------------------------------------ canvas
// The software frame: 32-bit RGBA, integer pixel semantics.
class Canvas {
public:
    void Resize(int w, int h);  // also resets the drawing state to the defaults
    int Width() const { return w_; }
    int Height() const { return h_; }
    // Pixel as 0xRRGGBB (alpha is always opaque on the frame).
    uint32_t Pixel(int x, int y) const;
    const uint32_t* Data() const { return px_.data(); }  // 0xAARRGGBB words
    // The same words to fill in whole (a frame read back from the screen).
    uint32_t* WritablePixels() {
        ++gen_;
        return px_.data();
    }
    uint64_t Generation() const { return gen_; }        // grows with each change

    void SetClearColour(int r, int g, int b);
    void Clear();
    void SetColour(int r, int g, int b);  // clamped to 0..255
    void SetAlpha(float a);
    void SetBlend(bool on);
    void SetLineWidth(float w);
    void SetScale(float sx, float sy);
    void SetFont(Font* f);
    Font* CurrentFont() const { return font_; }

    void Rect(float x, float y, float w, float h);  // filled; covers x..x+w-1, y..y+h-1
    void Line(float x1, float y1, float x2, float y2);  // both end points included
    void DrawImage(const Image* img, float x, float y);  // top-left corner, tinted, scaled
    void Text(const std::u16string& s, float x, float y);  // top-left corner
    int TextWidth(const std::u16string& s) const;  // sum of advances at scale 1

    // Drawing state defaults, as after a window is opened.
    void ResetState();

private:
    void Blend(int x, int y, uint32_t r, uint32_t g, uint32_t b, uint32_t a);
    int w_ = 0, h_ = 0;
    std::vector<uint32_t> px_;
    uint64_t gen_ = 0;
    int clearR_ = 0, clearG_ = 0, clearB_ = 0;
    int r_ = 255, g_ = 255, b_ = 255;
    float alpha_ = 1.0f;
    bool blend_ = false;
    float lineWidth_ = 1.0f;
    float sx_ = 1.0f, sy_ = 1.0f;
    Font* font_ = nullptr;
};

// ------------------------------------------------------------------ sound
struct Sound;

// -------------------------------------------------------------- key codes
enum Key : int {
    kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40,
    kKeyInsert = 45, kKeyDelete = 46,
    kKeyF1 = 112, kKeyF2 = 113, kKeyF3 = 114,
    kKeyBackspace = 8, kKeyEnter = 13, kKeyEscape = 27,
    kKeyCount = 256
};
enum MouseButton : int { kMouseLeft = 1, kMouseRight = 2, kMouseMiddle = 3 };

// ---------------------------------------------------------------- backend
// What differs between the desktop and the tests. The free functions below
// call the current backend.
class Backend {
public:
    virtual ~Backend() = default;
    // window
    virtual bool OpenWindow(int w, int h, const std::u16string& title) = 0;
    virtual int WindowWidth() = 0;  // width of the drawing area obtained, 0 without a window
    virtual int WindowHeight() = 0;  // its height, 0 without a window
    virtual void SetTitle(const std::u16string& title) = 0;
    virtual void Present(const Canvas& c) = 0;
    // The frame on screen now, as the last present left it, sized as shown;
    // false when there is none to read.
    virtual bool ShownFrame(Canvas& into) = 0;
    virtual void PumpMessages() = 0;
    // input, as gathered by the last pump
    virtual int KeyHits(int key) = 0;  // presses since last asked (reading clears)
    virtual bool KeyDown(int key) = 0;
    virtual int GetChar() = 0;  // next typed character code, 0 when none
    virtual int MouseX() = 0;
    virtual int MouseY() = 0;
    virtual int MouseZ() = 0;  // accumulated wheel, +1 a notch away from the user
    virtual int MouseHits(int button) = 0;
    virtual bool MouseDown(int button) = 0;
    virtual void FlushMouse() = 0;
    virtual bool CloseRequested() = 0;  // reading clears it
    // clock
    virtual int64_t Millisecs() = 0;
    virtual void Delay(int ms) = 0;
    // sound
    virtual Sound* LoadSound(const std::string& name, const uint8_t* data, size_t size) = 0;
    virtual void PlaySound(Sound* s) = 0;
    // desktop services
    virtual std::u16string GetClipboard() = 0;
    virtual void SetClipboard(const std::u16string& text) = 0;
    // False when the desktop could not show it; the platform then shows it itself.
    virtual bool MessageBox(const std::u16string& title, const std::u16string& text) = 0;
    virtual void OpenUrl(const std::string& url) = 0;
    [[noreturn]] virtual void EndProgram(int status) = 0;
};

void SetBackend(Backend* b);  // not owned
Backend& CurrentBackend();

// The frame every drawing call goes to.
Canvas& Frame();

// ---------------------------------------------------------- window & draw
bool OpenWindow(int w, int h, const std::u16string& title);  // replaces one opened before
int WindowWidth();
int WindowHeight();
void SetTitle(const std::u16string& title);
const std::u16string& WindowTitle();  // the caption of the window and of message boxes
void Present();  // shows the frame (only when it changed) and keeps it
// An error text at (x, y) in white on a dark plate, which reads over any
// background, drawn over the last frame that Present showed (a frame still
// being drawn is neither shown half done nor touched), for ms milliseconds.
// The next Present shows the frame again. With no font, the frame's current one.
void ShowErrorText(const std::u16string& text, float x, float y, Font* font, int ms);
// That look drawn on a canvas (its drawing state is reset first).
void DrawErrorText(Canvas& c, const std::u16string& text, float x, float y, Font* font);
void PumpMessages();

// ------------------------------------------------------------------ input
int KeyHits(int key);
bool KeyDown(int key);
int GetChar();
int MouseX();
int MouseY();
int MouseZ();
int MouseHits(int button);
bool MouseDown(int button);
void FlushMouse();
bool CloseRequested();

// ------------------------------------------------------------------ clock
// Milliseconds of a monotonic clock. 64 bits, so deadlines compare rightly
// however long the program runs; a deadline of 0 (never set) has passed.
int64_t Millisecs();
void Delay(int ms);

// ------------------------------------------------------------------ sound
Sound* LoadSound(const std::string& resourceName);
void PlaySound(Sound* s);

// ------------------------------------------------------------ random numbers
void SeedRnd(int64_t seed);
int Rand(int lo, int hi);  // uniform, both bounds inclusive
// From the operating system's secure source, both bounds inclusive.
int64_t SecureRand(int64_t lo, int64_t hi);

// -------------------------------------------------------- desktop services
std::u16string GetClipboard();
void SetClipboard(const std::u16string& text);
// Modal, information icon, the window title as caption. Where the desktop
// cannot show one, the same text in a box drawn over the window (with the
// frame's current font) until a click or a key; the frame itself is kept.
void MessageBox(const std::u16string& text);
void OpenUrl(const std::string& url);
[[noreturn]] void EndProgram(int status);  // ends the process at once
// The user's application-data folder: $XDG_DATA_HOME, else $HOME/.local/share.
std::string AppDataDir();

// ------------------------------------------------------- embedded resources
struct Resource {
    const uint8_t* data = nullptr;
    size_t size = 0;
};
void RegisterResource(const std::string& name, const uint8_t* data, size_t size);
Resource OpenResource(const std::string& name);  // size 0 when unknown
// Registers every embedded file, in the order of the table it was built from.
void RegisterEmbeddedResources();
std::vector<std::string> ResourceNames();  // in registration order

std::unique_ptr<Image> LoadImage(const std::string& resourceName);
Font* LoadFont(const std::string& resourceName, int pixelSize);

// ------------------------------------------------------------ files & streams
enum class PathKind { None = 0, File = 1, Folder = 2 };
PathKind FileType(const std::string& path);  // links followed: a link to nothing is None
// Something at the path, a last link not followed: a link to nothing or a
// link loop is something. True also when that cannot be found out, so that
// what cannot be seen is never taken for nothing.
bool PathTaken(const std::string& path);
// Where the chain of symbolic links at a path ends, each relative link read
// from its own folder: the path itself when it is no link. Nothing need be
// there. Empty when the chain loops (or is too long) or a link cannot be read.
std::string LinkTarget(const std::string& path);
// A regular file read whole, in large blocks, when it holds at most maxBytes
// (its size is known before anything is read). False when it cannot be
// opened, is no regular file (found without waiting), is larger or a read fails.
bool ReadWholeFile(const std::string& path, int64_t maxBytes, std::vector<uint8_t>& bytes);
bool CreateDir(const std::string& path);  // the parent must exist
// A regular file, whole and synced, with the permission bits of the source.
// It is made under a temporary name beside the target (see
// CopyTemporaryTarget), which only a crash leaves behind.
bool CopyFile(const std::string& from, const std::string& to);
// The target's name when name is one of CopyFile's temporaries (the target's
// name, ".copy-" and six letters or digits); empty for any other name.
std::string CopyTemporaryTarget(const std::string& name);
// Atomic replace, its folder then synced (a failure there is not reported:
// the rename is done either way). For a file under one of the program's
// kept names moved to a free name of its own; a temporary is put in place
// with RenameOwnFile.
bool RenameFile(const std::string& from, const std::string& to);
// The folder's own entries put on disk, so that a file just made in it stays
// there through a power loss; false when that could not be done.
bool SyncFolder(const std::string& dir);
// The names in a folder, "." and ".." left out, in no set order; none when
// it cannot be read.
std::vector<std::string> FolderEntries(const std::string& dir);
// The size of the regular file at a path (links followed); -1 when there is
// no regular file there.
int64_t FileBytes(const std::string& path);
// The same, only for a file that opens for reading (found without waiting);
// -1 for anything a read of it would refuse.
int64_t ReadableFileBytes(const std::string& path);

// A byte stream: a file opened for reading or writing, or an HTTP body.
class Stream {
public:
    virtual ~Stream() = default;
    virtual int ReadByte() = 0;  // -1 at the end
    virtual bool WriteBytes(const uint8_t* p, size_t n) = 0;
    virtual bool Flush() { return true; }  // written and synced to disk
    virtual bool Failed() const { return false; }  // a write or read error happened
    bool Eof();
    // Bytes up to LF; a CR is dropped wherever it stands; NUL ends the line;
    // the end of the stream ends the last line. Each byte is one character.
    std::u16string ReadLine();
    // Low 8 bits of each character, then CR LF.
    bool WriteLine(const std::u16string& s);
    bool WriteByte(int b);

protected:
    int peeked_ = -2;  // -2 none peeked
    int Next();
    int Peek();
};

// Null when it cannot be opened or is no regular file (found without waiting).
std::unique_ptr<Stream> ReadFile(const std::string& path);
// Bytes already in memory read as a stream, by the same line rules; the
// bytes must outlive it.
class BytesReader : public Stream {
public:
    explicit BytesReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    int ReadByte() override { return pos_ < bytes_.size() ? bytes_[pos_++] : -1; }
    bool WriteBytes(const uint8_t*, size_t) override { return false; }

private:
    const std::vector<uint8_t>& bytes_;
    size_t pos_ = 0;
};

// ------------------------------------------------ the program's own files
// Every file the program makes under a name of its own (a temporary beside
// the file it is to replace, a copy, a marker, the phone code's) is a new
// regular file that no other name leads to. What it finds at such a name
// later is its own only while it still is that: a regular file, no link,
// and not the file (device and inode) that any of the kept names, the
// sheet files and their backups, leads to through its links. What is not
// its own is left as it is by the functions below, and the step that
// called them is not done. A link may always be removed: that removes no
// file.
bool OwnFileAt(const std::string& path, const std::vector<std::string>& kept);
// Nothing left at the path: nothing was there, or a link or a file of the
// program's own was removed. False, and what is there left as it is, for
// anything else (a folder, a FIFO, a file that a kept name leads to, what
// cannot be looked at), or when the removal failed.
bool ClearOwnName(const std::string& path, const std::vector<std::string>& kept);
// A file of the program's own deleted; anything else, a link too, is left.
// True when it was deleted.
bool DeleteOwnFile(const std::string& path, const std::vector<std::string>& kept);
// from put in to's place in one rename, only when from is a file of the
// program's own; to's folder then synced. True when the rename was done.
// Where the caller must know that it is on disk, onDisk tells whether the
// folder's sync went through.
bool RenameOwnFile(const std::string& from, const std::string& to, const std::vector<std::string>& kept,
                   bool* onDisk = nullptr);
// A new regular file, made only where nothing is at the path: never through
// a link there, to anything or to nothing. Null when something is there or
// it cannot be made. It takes the permission bits of the regular file at
// bitsOf (links followed), the file it is to replace, when there is one;
// else a new file's are 0644 less the umask.
std::unique_ptr<Stream> CreateNewFile(const std::string& path, const std::string& bitsOf = std::string());

// Tests make file operations fail: the hook sees the operation ("write",
// "create", "copy", "rename", "delete", "sync", and "read" for ReadWholeFile
// once the size is known) and path, and returns true to fail it; a
// folder's sync is "sync" with the folder's path.
void SetFileFaultHook(std::function<bool(const std::string& op, const std::string& path)> hook);

// -------------------------------------------------------------------- HTTP
struct HttpLimits {
    int connectMs = 3000;
    int ioMs = 3000;     // each send and each read wait
    int totalMs = 5000;  // the whole request, from the name lookup to the last byte
    size_t maxBytes = 64 * 1024;  // headers and body together; an answer longer than this is cut
};
// HTTP/1.0 GET: "GET path HTTP/1.0", "Host: host", empty line, each with CR LF.
// Header lines are dropped up to the first empty line; the status is not
// examined, redirections are not followed. Null when no connection is made
// in time. A body with a Content-Length header ends once that many bytes
// were read; without one it runs to the host's close. The stream's Failed()
// tells that what was read is not the whole answer: a read wait or the
// deadline ran out, the connection broke, the answer ran past the cap, the
// body ended short of its Content-Length, or that header was no number or
// came twice with different values. A clean end is the host closing after
// the answer, or the body reaching its declared length.
std::unique_ptr<Stream> HttpGet(const std::string& host, int port, const std::string& path,
                                const HttpLimits& limits = HttpLimits{});

// For tests: a wait of the test's own before each name lookup, on the
// lookup's thread (null for none); and the lookups still running, those a
// request gave up on at its deadline included.
void SetHttpLookupHook(std::function<void(const std::string& host)> hook);
int HttpLookupsInFlight();

// ------------------------------------------------------------------- text
std::u16string FromAscii(const std::string& s);  // one byte a character
std::string ToUtf8(const std::u16string& s);
std::u16string FromUtf8(const std::string& s);  // UTF-16, pairs above U+FFFF; what is not UTF-8 becomes '?'

}  // namespace platform
