// PNG pictures through libpng, from memory and into memory.
#include <csetjmp>
#include <cstring>
#include <memory>
#include <vector>

#include <png.h>

#include "platform/platform.h"

namespace platform {

namespace {

// Larger pictures than any the program carries are refused rather than
// allocated on the word of a damaged header.
constexpr png_uint_32 kMaxSide = 16384;

// A read cursor over the caller's bytes; pos never passes size, because ReadFromMemory checks each
// request before it copies.
struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

// libpng asks for exactly n bytes at a time. The test is written as n > size - pos so that it
// cannot overflow: with size 100, pos 96 and n 8, 8 > 4 fails the read. png_error then longjmps
// back into Decode, which returns false.
void ReadFromMemory(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (n > r->size - r->pos) png_error(png, "truncated PNG");
    std::memcpy(out, r->data + r->pos, n);
    r->pos += n;
}

// Each chunk libpng produces is appended, so the vector ends up holding the whole PNG stream in
// order.
void WriteToVector(png_structp png, png_bytep in, png_size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), in, in + n);
}

// Memory has nothing to flush.
void FlushNothing(png_structp) {}

// Failures are reported by the result, not on stderr.
[[noreturn]] void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// Warnings are dropped.
void Quiet(png_structp, png_const_charp) {}

// libpng reports errors by longjmp: everything with a destructor lives in the
// caller, so nothing is skipped over.
bool Decode(png_structp png, png_infop info, MemoryReader* reader, Image* img,
            std::vector<png_bytep>* rows, bool* masked) {
    // setjmp returns nonzero when Fail longjmps here. The caller then destroys the libpng structs.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, reader, ReadFromMemory);
    // With these limits, png_read_info rejects a header whose width or height is above kMaxSide
    // before any pixel buffer is sized from it.
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_read_info(png, info);

    png_uint_32 w = 0, h = 0;
    int depth = 0, type = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &type, &interlace, nullptr, nullptr);
    bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    *masked = (type & PNG_COLOR_MASK_ALPHA) == 0 && !trns;

    // These transforms bring every input to 8-bit RGBA. For example, 1-bit grey without tRNS is
    // expanded to 8 bits, turned into RGB, then given a 0xFF filler, which makes 4 bytes a pixel.
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (trns) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if ((type & PNG_COLOR_MASK_ALPHA) == 0 && !trns) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Interlaced files are then read in all their passes by png_read_image.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The row pointers below assume 4 bytes a pixel, so any other row size after the transforms is
    // refused rather than written past.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) png_error(png, "unexpected row size");

    img->w = static_cast<int>(w);
    img->h = static_cast<int>(h);
    // Within kMaxSide this is at most 16384 × 16384 × 4 bytes, which is 1 GiB.
    img->rgba.resize(static_cast<size_t>(w) * h * 4);
    rows->resize(h);
    // Each row pointer points into img->rgba, so png_read_image decodes straight into the picture.
    for (png_uint_32 y = 0; y < h; ++y) (*rows)[y] = img->rgba.data() + static_cast<size_t>(y) * w * 4;
    png_read_image(png, rows->data());
    png_read_end(png, nullptr);
    return true;
}

bool Encode(png_structp png, png_infop info, const Image* img, std::vector<png_bytep>* rows,
            std::vector<uint8_t>* out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, WriteToVector, FlushNothing);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, static_cast<png_uint_32>(img->w), static_cast<png_uint_32>(img->h), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows->data());
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::unique_ptr<Image> DecodePng(const uint8_t* data, size_t size) {
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) return nullptr;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
    if (!png) return nullptr;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return nullptr;
    }
    MemoryReader reader{data, size, 0};
    auto img = std::make_unique<Image>();
    std::vector<png_bytep> rows;
    bool masked = false;
    // The row vector and the image live here, so a longjmp out of Decode skips no destructor.
    bool ok = Decode(png, info, &reader, img.get(), &rows, &masked);
    // The structs are freed on both paths, before the result is looked at.
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) return nullptr;

    // A picture without transparency of its own shows pure black as transparent.
    if (masked) {
        // Pixels reached this point with alpha 255 from the filler. An exact (0,0,0) pixel gets
        // alpha 0; (0,0,1) stays opaque.
        uint8_t* p = img->rgba.data();
        for (size_t i = 0, n = img->rgba.size(); i < n; i += 4) {
            if (p[i] == 0 && p[i + 1] == 0 && p[i + 2] == 0) p[i + 3] = 0;
        }
    }
    return img;
}

bool EncodePng(const Image& img, std::vector<uint8_t>& out) {
    // A 2×3 picture, for example, must carry exactly 24 bytes.
    if (img.w <= 0 || img.h <= 0 || static_cast<png_uint_32>(img.w) > kMaxSide ||
        static_cast<png_uint_32>(img.h) > kMaxSide ||
        img.rgba.size() != static_cast<size_t>(img.w) * img.h * 4)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // png_write_image takes non-const row pointers but only reads through them.
    std::vector<png_bytep> rows(static_cast<size_t>(img.h));
    for (int y = 0; y < img.h; ++y)
        rows[y] = const_cast<png_bytep>(img.rgba.data() + static_cast<size_t>(y) * img.w * 4);
    // The output goes to a local buffer first, so out is left untouched when encoding fails.
    std::vector<uint8_t> bytes;
    bool ok = Encode(png, info, &img, &rows, &bytes);
    png_destroy_write_struct(&png, &info);
    if (!ok) return false;
    out = std::move(bytes);
    return true;
}

}  // namespace platform
