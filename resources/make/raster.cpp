/*
 * Draws shapes into a supersampled layer and saves the result as PNG. Each Shape pairs a signed
 * distance function, negative inside, with a bounding box. The combinators capture their inputs'
 * functions and derive a new box from theirs. A Layer keeps premultiplied float RGBA samples,
 * kSuper per pixel along each axis. Fill, FillMask, Erase and ClipTo test sample centres and
 * composite through Over, and Resolve then averages each block into an 8-bit straight-alpha Image.
 * TextMask builds coverage masks from the platform canvas, and the writers encode Images and save
 * them with WriteFile.
 */
#include "resources/make/raster.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace mk {
namespace {

constexpr float kPi = 3.14159265358979f;

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Rounds to the nearest step after clamping, so 0.5 becomes 127.5, which rounds to 128.
uint8_t To8(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

// Projects the point onto the segment and clamps the parameter to the segment's ends. For point
// (0,1) and segment (-1,0)-(1,0), t is 0.5 and the distance is 1. A zero-length segment uses t =
// 0, which gives the distance to a.
float SegDist(float px, float py, float ax, float ay, float bx, float by) {
    float dx = bx - ax, dy = by - ay;
    float l2 = dx * dx + dy * dy;
    float t = l2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / l2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    float ex = px - (ax + t * dx), ey = py - (ay + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

using Pts = std::vector<std::pair<float, float>>;

// Starts from an inverted sentinel box so the first point sets every edge. Each point widens the
// box by grow on every side. With no points the box stays at the sentinels.
void BoxOf(const Pts& pts, float grow, Shape& s) {
    s.x0 = s.y0 = 1e9f;
    s.x1 = s.y1 = -1e9f;
    for (auto [x, y] : pts) {
        s.x0 = std::min(s.x0, x - grow);
        s.y0 = std::min(s.y0, y - grow);
        s.x1 = std::max(s.x1, x + grow);
        s.y1 = std::max(s.y1, y + grow);
    }
}

}  // namespace

Col Rgb(int r, int g, int b, float a) { return Col{r / 255.0f, g / 255.0f, b / 255.0f, a}; }

// Interpolates every channel, alpha included: t = 0 gives a and t = 1 gives b.
Col Mix(const Col& a, const Col& b, float t) {
    return Col{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Shape Circle(float cx, float cy, float r) {
    return Shape{[=](float x, float y) { return std::hypot(x - cx, y - cy) - r; }, cx - r, cy - r, cx + r, cy + r};
}

// Rotates the point into the ellipse's own frame. The box is a square of the larger radius around
// the centre, which holds the ellipse at any angle.
Shape Ellipse(float cx, float cy, float rx, float ry, float angleDeg) {
    float c = std::cos(angleDeg * kPi / 180), s = std::sin(angleDeg * kPi / 180);
    float m = std::max(rx, ry);
    return Shape{[=](float x, float y) {
                     float dx = x - cx, dy = y - cy;
                     float u = dx * c + dy * s, v = -dx * s + dy * c;
                     // Scaled-circle distance: exact on the axes, close enough
                     // elsewhere for the one-pixel band where it matters.
                     float k = std::hypot(u / rx, v / ry);
                     // g is the length of k's gradient, so k(k-1)/g is a first-order distance.
                     // With rx = ry = r it reduces exactly to d - r.
                     float g = std::hypot(u / (rx * rx), v / (ry * ry));
                     // At the centre the gradient vanishes, so the smaller radius stands in as the
                     // inside depth.
                     return g > 0 ? k * (k - 1) / g : -std::min(rx, ry);
                 },
                 cx - m, cy - m, cx + m, cy + m};
}

// Caps the corner radius at the half extents so opposite corners never overlap: w = 10, h = 4 and
// radius 5 give r = 2, a stadium. q measures how far the point lies beyond the inner rectangle
// shrunk by r. The hypot term covers points outside it and the min term covers points inside.
Shape Box(float x, float y, float w, float h, float radius) {
    float cx = x + w / 2, cy = y + h / 2, hx = w / 2, hy = h / 2;
    float r = std::min({radius, hx, hy});
    return Shape{[=](float px, float py) {
                     float qx = std::fabs(px - cx) - (hx - r), qy = std::fabs(py - cy) - (hy - r);
                     float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
                     return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0f) - r;
                 },
                 x, y, x + w, y + h};
}

// Takes the distance to the nearest edge, signs it with an even-odd crossing count and then grows
// the shape by roundness. The growth rounds convex corners, and the box is grown to match.
Shape Polygon(Pts pts, float roundness) {
    Shape s;
    BoxOf(pts, roundness, s);
    s.sd = [pts = std::move(pts), roundness](float x, float y) {
        float d = 1e9f;
        bool inside = false;
        size_t n = pts.size();
        // j trails i, so the first pass pairs the last point with the first and closes the
        // outline.
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            auto [xi, yi] = pts[i];
            auto [xj, yj] = pts[j];
            d = std::min(d, SegDist(x, y, xj, yj, xi, yi));
            // Counts an edge only when it straddles the horizontal line through the point and
            // meets it to the point's right. The straddle test guarantees yi != yj before the
            // division.
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
        }
        return (inside ? -d : d) - roundness;
    };
    return s;
}

Shape Capsule(float x1, float y1, float x2, float y2, float r) {
    return Shape{[=](float x, float y) { return SegDist(x, y, x1, y1, x2, y2) - r; }, std::min(x1, x2) - r,
                 std::min(y1, y2) - r, std::max(x1, x2) + r, std::max(y1, y2) + r};
}

// The path is open, with no closing edge. With fewer than two points d stays at 1e9, so no sample
// is ever inside.
Shape Polyline(Pts pts, float w) {
    Shape s;
    BoxOf(pts, w / 2, s);
    s.sd = [pts = std::move(pts), w](float x, float y) {
        float d = 1e9f;
        for (size_t i = 1; i < pts.size(); ++i)
            d = std::min(d, SegDist(x, y, pts[i - 1].first, pts[i - 1].second, pts[i].first, pts[i].second));
        return d - w / 2;
    };
    return s;
}

// Returns n + 1 points, both angles included, with angles in degrees.
Pts ArcPoints(float cx, float cy, float rx, float ry, float a0, float a1, int n) {
    Pts p;
    for (int i = 0; i <= n; ++i) {
        float a = (a0 + (a1 - a0) * i / n) * kPi / 180;
        p.emplace_back(cx + rx * std::cos(a), cy + ry * std::sin(a));
    }
    return p;
}

// Keeps a band of width w centred on the outline. The box is grown by w, more than the w / 2 the
// band needs.
Shape Ring(const Shape& s, float w) {
    auto f = s.sd;
    return Shape{[f, w](float x, float y) { return std::fabs(f(x, y)) - w / 2; }, s.x0 - w, s.y0 - w, s.x1 + w,
                 s.y1 + w};
}

Shape Union(const Shape& a, const Shape& b) {
    auto fa = a.sd, fb = b.sd;
    return Shape{[fa, fb](float x, float y) { return std::min(fa(x, y), fb(x, y)); }, std::min(a.x0, b.x0),
                 std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// The box is the overlap of both boxes, since the result lies inside each one.
Shape Intersect(const Shape& a, const Shape& b) {
    auto fa = a.sd, fb = b.sd;
    return Shape{[fa, fb](float x, float y) { return std::max(fa(x, y), fb(x, y)); }, std::max(a.x0, b.x0),
                 std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// Negating b turns its inside into outside. The result stays within a, so a's box is enough.
Shape Subtract(const Shape& a, const Shape& b) {
    auto fa = a.sd, fb = b.sd;
    return Shape{[fa, fb](float x, float y) { return std::max(fa(x, y), -fb(x, y)); }, a.x0, a.y0, a.x1, a.y1};
}

// Negative where y > y0. The fixed ±1e4 box is clamped to the layer by Fill.
Shape HalfPlaneBelow(float y0) {
    return Shape{[y0](float, float y) { return y0 - y; }, -1e4f, y0, 1e4f, 1e4f};
}

Paint Solid(const Col& c) {
    return [c](float, float) { return c; };
}

Paint VGradient(float y0, const Col& top, float y1, const Col& bottom) {
    // The weight runs from 0 at y0 to 1 at y1 and is clamped beyond them.
    return [=](float, float y) { return Mix(top, bottom, Clamp01((y - y0) / (y1 - y0))); };
}

Paint RGradient(float cx, float cy, float r, const Col& inner, const Col& outer) {
    return [=](float x, float y) { return Mix(inner, outer, Clamp01(std::hypot(x - cx, y - cy) / r)); };
}

// Returns an empty Mask for a null font or when the text leaves no ink. The canvas is padded by
// the font height plus 8 on every side so overhanging ink is not clipped.
Mask TextMask(platform::Font* f, const std::u16string& s, int tracking) {
    Mask m;
    if (!f) return m;
    const int pad = FontHeight(f) + 8;
    int advance = 0;
    for (char16_t c : s) advance += platform::FontAdvance(f, c) + tracking;
    // Tracking goes only between glyphs: three glyphs of advance 10 with tracking 2 give 30 + 6 -
    // 2 = 34.
    if (!s.empty()) advance -= tracking;
    const int cw = advance + 2 * pad, ch = FontHeight(f) + 2 * pad;

    // White text on black: the red channel is the coverage.
    platform::Canvas cv;
    // Draws one glyph at a time from pen (pad, pad) so tracking can be added after each one. Every
    // call resizes and clears the canvas, so earlier renders leave nothing behind.
    auto render = [&](const std::u16string& text, int track) {
        cv.Resize(cw, ch);
        cv.SetClearColour(0, 0, 0);
        cv.Clear();
        cv.SetColour(255, 255, 255);
        cv.SetAlpha(1.0f);
        cv.SetBlend(true);
        cv.SetFont(f);
        float x = pad;
        for (char16_t c : text) {
            cv.Text(std::u16string(1, c), x, pad);
            x += platform::FontAdvance(f, c) + track;
        }
    };
    // Scans the whole canvas for rows with any nonzero red byte, which sits in bits 16 to 23 of
    // Pixel.
    auto inkRows = [&](int& top, int& bottom) {
        top = ch, bottom = -1;
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x)
                if ((cv.Pixel(x, y) >> 16) & 0xFF) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
    };
    // The capital H gives the base line and the cap height at this pen position.
    render(u"H", 0);
    int hTop, hBottom;
    inkRows(hTop, hBottom);

    render(s, tracking);
    int x0 = cw, x1 = -1, y0 = ch, y1 = -1;
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x)
            if ((cv.Pixel(x, y) >> 16) & 0xFF) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    // An all-blank string such as spaces lands here.
    if (x1 < 0) return m;
    m.w = x1 - x0 + 1;
    m.h = y1 - y0 + 1;
    m.a.resize(static_cast<size_t>(m.w) * m.h);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) m.a[y * m.w + x] = (cv.Pixel(x0 + x, y0 + y) >> 16) & 0xFF;
    // Both metrics count from the mask's top row: if H's ink ends on row 40 and the ink box starts
    // at row 30, baseline is 11.
    m.baseline = hBottom + 1 - y0;
    m.capTop = hTop - y0;
    m.advance = advance;
    // Gives the offset from the mask's left edge to the pen start. It is negative when ink begins
    // right of the pen.
    m.left = pad - x0;
    return m;
}

// Zeroed samples are fully transparent.
Layer::Layer(int w, int h) : w_(w), h_(h), sw_(w * kSuper), sh_(h * kSuper), px_(size_t(sw_) * sh_ * 4, 0.0f) {}

// Blends the source over the sample in premultiplied form. Half-opaque red over a transparent
// sample stores (0.5, 0, 0, 0.5).
void Layer::Over(int sx, int sy, const Col& c, float cov) {
    float a = Clamp01(c.a * cov);
    if (a <= 0) return;
    float* p = &px_[(size_t(sy) * sw_ + sx) * 4];
    p[0] = c.r * a + p[0] * (1 - a);
    p[1] = c.g * a + p[1] * (1 - a);
    p[2] = c.b * a + p[2] * (1 - a);
    p[3] = a + p[3] * (1 - a);
}

void Layer::Fill(const Shape& s, const Paint& paint, float opacity) {
    // Converts the box to sample indices, widens it by one sample and clamps it to the layer.
    int sx0 = std::max(0, int(std::floor(s.x0 * kSuper)) - 1), sy0 = std::max(0, int(std::floor(s.y0 * kSuper)) - 1);
    int sx1 = std::min(sw_ - 1, int(std::ceil(s.x1 * kSuper)) + 1);
    int sy1 = std::min(sh_ - 1, int(std::ceil(s.y1 * kSuper)) + 1);
    for (int sy = sy0; sy <= sy1; ++sy)
        for (int sx = sx0; sx <= sx1; ++sx) {
            float x = (sx + 0.5f) / kSuper, y = (sy + 0.5f) / kSuper;
            // Each sample is either in or out. Smooth edges come only from averaging in Resolve.
            if (s.sd(x, y) < 0) Over(sx, sy, paint(x, y), opacity);
        }
}

// Visits every sample but skips those more than one unit outside the box. Samples inside are
// cleared outright to transparent.
void Layer::Erase(const Shape& s) {
    for (int sy = 0; sy < sh_; ++sy)
        for (int sx = 0; sx < sw_; ++sx) {
            float x = (sx + 0.5f) / kSuper, y = (sy + 0.5f) / kSuper;
            if (x >= s.x0 - 1 && x <= s.x1 + 1 && y >= s.y0 - 1 && y <= s.y1 + 1 && s.sd(x, y) < 0)
                std::fill_n(&px_[(size_t(sy) * sw_ + sx) * 4], 4, 0.0f);
        }
}

// Clears every sample outside the shape or on its boundary. No box shortcut is possible because
// everything outside must go.
void Layer::ClipTo(const Shape& s) {
    for (int sy = 0; sy < sh_; ++sy)
        for (int sx = 0; sx < sw_; ++sx) {
            float x = (sx + 0.5f) / kSuper, y = (sy + 0.5f) / kSuper;
            if (s.sd(x, y) >= 0) std::fill_n(&px_[(size_t(sy) * sw_ + sx) * 4], 4, 0.0f);
        }
}

void Layer::FillMask(const Mask& m, float x, float y, const Paint& paint, bool superMask, float opacity) {
    // A non-super mask pixel is repeated over a kSuper by kSuper block of samples.
    const int k = superMask ? 1 : kSuper;  // samples per mask pixel
    // The origin snaps to the nearest sample, and samples falling off the layer are skipped.
    const int ox = int(std::lround(x * kSuper)), oy = int(std::lround(y * kSuper));
    for (int my = 0; my < m.h * k; ++my)
        for (int mx = 0; mx < m.w * k; ++mx) {
            int sx = ox + mx, sy = oy + my;
            if (sx < 0 || sy < 0 || sx >= sw_ || sy >= sh_) continue;
            uint8_t a = m.a[size_t(my / k) * m.w + mx / k];
            if (a) Over(sx, sy, paint((sx + 0.5f) / kSuper, (sy + 0.5f) / kSuper), opacity * a / 255.0f);
        }
}

// Averages each pixel's block of samples, then divides the colour by the averaged alpha to undo
// premultiplication. If half the samples are opaque red and half are empty, red comes out 255 and
// alpha comes out 128.
platform::Image Layer::Resolve() const {
    platform::Image img;
    img.w = w_;
    img.h = h_;
    img.rgba.resize(size_t(w_) * h_ * 4);
    const float n = kSuper * kSuper;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (int j = 0; j < kSuper; ++j)
                for (int i = 0; i < kSuper; ++i) {
                    const float* p = &px_[(size_t(y * kSuper + j) * sw_ + (x * kSuper + i)) * 4];
                    for (int c = 0; c < 4; ++c) acc[c] += p[c];
                }
            float a = acc[3] / n;
            uint8_t* o = &img.rgba[(size_t(y) * w_ + x) * 4];
            // With no coverage the colour is undefined, so the pixel is written as all zero.
            if (a <= 0) {
                o[0] = o[1] = o[2] = o[3] = 0;
                continue;
            }
            o[0] = To8(acc[0] / n / a);
            o[1] = To8(acc[1] / n / a);
            o[2] = To8(acc[2] / n / a);
            o[3] = To8(a);
        }
    return img;
}

namespace {

// libpng needs its error handler not to return, so this jumps back to the setjmp in EncodeRows.
void PngError(png_structp png, png_const_charp msg) {
    std::fprintf(stderr, "libpng: %s\n", msg);
    png_longjmp(png, 1);
}

// Appends each chunk to the vector installed as the io pointer, so the encoded file builds up in
// memory.
void PngAppend(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

void PngFlush(png_structp) {}

// Writes rows of the given libpng colour type (channels bytes a pixel).
bool EncodeRows(const std::vector<uint8_t>& pixels, int w, int h, int colourType, int channels,
                std::vector<uint8_t>& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<png_bytep> rows(h);
    // Rows point into pixels with a stride of w * channels and no padding.
    for (int y = 0; y < h; ++y) rows[y] = const_cast<png_bytep>(&pixels[size_t(y) * w * channels]);
    // Set before any libpng call that can fail. On error the structs are freed and false is
    // returned, though out may already hold partial bytes.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, PngAppend, PngFlush);
    png_set_IHDR(png, info, w, h, 8, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Flattens onto black for a picture whose black means "not there".
void Flatten(const platform::Image& img, int x, int y, float rgb[3], bool& masked) {
    const uint8_t* p = &img.rgba[(size_t(y) * img.w + x) * 4];
    float a = p[3] / 255.0f;
    masked = a < 0.25f;
    for (int c = 0; c < 3; ++c) rgb[c] = p[c] * a;
}

}  // namespace

bool WriteRgba(const std::string& path, const platform::Image& img) {
    std::vector<uint8_t> out;
    if (!platform::EncodePng(img, out)) {
        std::fprintf(stderr, "cannot encode %s\n", path.c_str());
        return false;
    }
    return WriteFile(path, out);
}

// Masked pixels become pure black, which the output reserves as the mask colour.
bool WriteRgbMasked(const std::string& path, const platform::Image& img) {
    std::vector<uint8_t> px(size_t(img.w) * img.h * 3);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            float rgb[3];
            bool masked;
            Flatten(img, x, y, rgb, masked);
            uint8_t* o = &px[(size_t(y) * img.w + x) * 3];
            for (int c = 0; c < 3; ++c) o[c] = masked ? 0 : static_cast<uint8_t>(std::lround(rgb[c]));
            // A kept pixel that darkens to (0, 0, 0) is nudged to (0, 0, 1).
            if (!masked && o[0] == 0 && o[1] == 0 && o[2] == 0) o[2] = 1;  // a kept pixel is never the mask colour
        }
    std::vector<uint8_t> out;
    if (!EncodeRows(px, img.w, img.h, PNG_COLOR_TYPE_RGB, 3, out)) {
        std::fprintf(stderr, "cannot encode %s\n", path.c_str());
        return false;
    }
    return WriteFile(path, out);
}

bool WriteGreyMasked(const std::string& path, const platform::Image& img) {
    std::vector<uint8_t> px(size_t(img.w) * img.h);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            float rgb[3];
            bool masked;
            Flatten(img, x, y, rgb, masked);
            // Uses the standard Rec. 601 luma weights.
            float grey = 0.299f * rgb[0] + 0.587f * rgb[1] + 0.114f * rgb[2];
            uint8_t g = masked ? 0 : static_cast<uint8_t>(std::lround(grey));
            // Grey 0 is reserved for masked pixels, so kept pixels start at 1.
            if (!masked && g == 0) g = 1;
            px[size_t(y) * img.w + x] = g;
        }
    std::vector<uint8_t> out;
    if (!EncodeRows(px, img.w, img.h, PNG_COLOR_TYPE_GRAY, 1, out)) {
        std::fprintf(stderr, "cannot encode %s\n", path.c_str());
        return false;
    }
    return WriteFile(path, out);
}

// The stream state is checked after close, so failures to open, write or flush all end up here.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    f.close();
    if (!f) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// Reads the whole file, and returns false only when it cannot be opened.
bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace mk
