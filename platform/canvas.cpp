// The software frame every drawing call goes to: opaque 0xAARRGGBB words,
// whole-pixel positions, source-over blending with integer maths. Unscaled
// rectangles, pictures and glyphs take direct paths; scaled pictures and
// texts are sampled bilinearly about their top-left corner.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/font_glyphs.h"
#include "platform/platform.h"

namespace platform {

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

// Rounded x / 255 for x in 0..65535.
inline uint32_t Div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

inline uint32_t Pack(uint32_t r, uint32_t g, uint32_t b) { return kOpaque | (r << 16) | (g << 8) | b; }

// Source-over of a straight colour with coverage a (1..254) on an opaque pixel.
// Red and blue share one multiply; each lane stays below 65536.
inline void Over(uint32_t& d, uint32_t rb, uint32_t g, uint32_t a) {
    uint32_t ia = 255 - a;
    uint32_t drb = d & 0x00FF00FFu;
    uint32_t dg = (d >> 8) & 0xFFu;
    uint32_t trb = rb * a + drb * ia + 0x00800080u;
    trb = ((trb + ((trb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t tg = Div255(g * a + dg * ia);
    d = kOpaque | trb | (tg << 8);
}

// Source-over of a premultiplied colour with alpha a on an opaque pixel.
inline void OverPremultiplied(uint32_t& d, uint32_t pr, uint32_t pg, uint32_t pb, uint32_t a) {
    uint32_t ia = 255 - a;
    uint32_t r = pr + Div255(((d >> 16) & 0xFFu) * ia);
    uint32_t g = pg + Div255(((d >> 8) & 0xFFu) * ia);
    uint32_t b = pb + Div255((d & 0xFFu) * ia);
    d = Pack(std::min(r, 255u), std::min(g, 255u), std::min(b, 255u));
}

// Callers hand whole numbers as floats; anything else is floored, and values
// far outside any frame are pinned so the integer maths cannot overflow.
inline int ToPixel(float v) {
    if (!(v == v)) return 0;
    double d = std::floor(static_cast<double>(v));
    d = std::clamp(d, -1.0e8, 1.0e8);
    return static_cast<int>(d);
}

inline float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Per destination column (or row) of a scaled draw: the two source texels
// and the weight of the second, 0..256.
struct Tap {
    int i0, i1;
    uint32_t w;
};

// Destination pixels whose centres lie inside [o, o + n * s) (or its mirror
// for a negative scale), clipped to 0..limit-1, with their source taps.
bool ScaledTaps(double o, int n, double s, int limit, int& first, std::vector<Tap>& taps) {
    double e = o + n * s;
    double lo = std::min(o, e), hi = std::max(o, e);
    double a = std::ceil(lo - 0.5), b = std::ceil(hi - 0.5);
    a = std::max(a, 0.0);
    b = std::min(b, static_cast<double>(limit));
    if (!(a < b)) return false;
    first = static_cast<int>(a);
    int count = static_cast<int>(b) - first;
    taps.resize(static_cast<size_t>(count));
    const double inv = 1.0 / s;
    for (int k = 0; k < count; ++k) {
        double u = (first + k + 0.5 - o) * inv - 0.5;
        u = std::clamp(u, 0.0, static_cast<double>(n - 1));
        int i0 = static_cast<int>(u);
        int i1 = std::min(i0 + 1, n - 1);
        uint32_t w = static_cast<uint32_t>((u - i0) * 256.0 + 0.5);
        if (w >= 256) {
            i0 = i1;
            w = 0;
        }
        taps[k] = Tap{i0, i1, w};
    }
    return true;
}

inline uint32_t Lerp2(uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, uint32_t wx, uint32_t wy) {
    uint32_t top = p00 * (256 - wx) + p01 * wx;
    uint32_t bottom = p10 * (256 - wx) + p11 * wx;
    return (top * (256 - wy) + bottom * wy + 32768) >> 16;
}

// Fills columns x0..x1-1 and rows y0..y1-1, clipped, with coverage a;
// false when no pixel was touched.
bool FillBox(std::vector<uint32_t>& px, int w, int h, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t r,
             uint32_t g, uint32_t b, uint32_t a) {
    x0 = std::max<int64_t>(x0, 0);
    y0 = std::max<int64_t>(y0, 0);
    x1 = std::min<int64_t>(x1, w);
    y1 = std::min<int64_t>(y1, h);
    if (x0 >= x1 || y0 >= y1 || a == 0) return false;
    if (a >= 255) {
        uint32_t c = Pack(r, g, b);
        for (int64_t yy = y0; yy < y1; ++yy) {
            uint32_t* row = &px[static_cast<size_t>(yy) * w];
            std::fill(row + x0, row + x1, c);
        }
    } else {
        uint32_t rb = (r << 16) | b;
        for (int64_t yy = y0; yy < y1; ++yy) {
            uint32_t* row = &px[static_cast<size_t>(yy) * w];
            for (int64_t xx = x0; xx < x1; ++xx) Over(row[xx], rb, g, a);
        }
    }
    return true;
}

// Bresenham along a major axis a that grows from a1 to a2 (a2 - a1 >= |b2 - b1|
// > 0), visiting only the steps whose a lies in 0..limit-1. The error term
// of any step has a closed form, so a line from far outside the frame starts
// where it enters instead of walking there: after k steps it is the value
// congruent to (da - db) - k * db modulo da with 2 * err in
// [da - 2 * db, 3 * da - 2 * db). step(a, b) says whether it touched the
// frame; once it stops doing so the line has left for good.
template <class Step>
bool WalkLine(int64_t a1, int64_t b1, int64_t a2, int64_t b2, int64_t limit, Step step) {
    const int64_t da = a2 - a1, db = b2 >= b1 ? b2 - b1 : b1 - b2, sb = b2 >= b1 ? 1 : -1;
    const int64_t k0 = std::max<int64_t>(0, -a1), k1 = std::min<int64_t>(da, limit - 1 - a1);
    if (k0 > k1) return false;
    const int64_t e = (da - db) - k0 * db;
    const int64_t num = da - 2 * db - 2 * e, den = 2 * da;
    const int64_t m = num / den + (num % den != 0 && num > 0 ? 1 : 0);  // ceil
    int64_t err = e + m * da;
    int64_t b = b1 + sb * m;
    bool drew = false;
    for (int64_t k = k0; k <= k1; ++k) {
        if (step(a1 + k, b)) drew = true;
        else if (drew) break;
        if (2 * err < da) {
            err += da - db;
            b += sb;
        } else {
            err -= db;
        }
    }
    return drew;
}

}  // namespace

void Canvas::Resize(int w, int h) {
    w_ = std::max(w, 0);
    h_ = std::max(h, 0);
    px_.assign(static_cast<size_t>(w_) * h_, kOpaque);
    ResetState();
    ++gen_;
}

uint32_t Canvas::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0;
    return px_[static_cast<size_t>(y) * w_ + x] & 0x00FFFFFFu;
}

void Canvas::ResetState() {
    clearR_ = clearG_ = clearB_ = 0;
    r_ = g_ = b_ = 255;
    alpha_ = 1.0f;
    blend_ = false;
    lineWidth_ = 1.0f;
    sx_ = sy_ = 1.0f;
    font_ = nullptr;
}

void Canvas::SetClearColour(int r, int g, int b) {
    clearR_ = std::clamp(r, 0, 255);
    clearG_ = std::clamp(g, 0, 255);
    clearB_ = std::clamp(b, 0, 255);
}

void Canvas::Clear() {
    std::fill(px_.begin(), px_.end(), Pack(clearR_, clearG_, clearB_));
    ++gen_;
}

void Canvas::SetColour(int r, int g, int b) {
    r_ = std::clamp(r, 0, 255);
    g_ = std::clamp(g, 0, 255);
    b_ = std::clamp(b, 0, 255);
}

void Canvas::SetAlpha(float a) { alpha_ = std::clamp(Finite(a, 1.0f), 0.0f, 1.0f); }
void Canvas::SetBlend(bool on) { blend_ = on; }
void Canvas::SetLineWidth(float w) { lineWidth_ = Finite(w, 1.0f); }
void Canvas::SetScale(float sx, float sy) {
    sx_ = Finite(sx, 1.0f);
    sy_ = Finite(sy, 1.0f);
}
void Canvas::SetFont(Font* f) { font_ = f; }

void Canvas::Blend(int x, int y, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || a == 0) return;
    uint32_t& d = px_[static_cast<size_t>(y) * w_ + x];
    if (a >= 255) d = Pack(r, g, b);
    else Over(d, (r << 16) | b, g, a);
}

void Canvas::Rect(float x, float y, float w, float h) {
    int ww = ToPixel(w), hh = ToPixel(h);
    if (ww <= 0 || hh <= 0) return;
    int64_t x0 = ToPixel(x), y0 = ToPixel(y);
    uint32_t a = blend_ ? static_cast<uint32_t>(std::lround(alpha_ * 255.0f)) : 255;
    if (FillBox(px_, w_, h_, x0, y0, x0 + ww, y0 + hh, r_, g_, b_, a)) ++gen_;
}

void Canvas::Line(float fx1, float fy1, float fx2, float fy2) {
    int x1 = ToPixel(fx1), y1 = ToPixel(fy1), x2 = ToPixel(fx2), y2 = ToPixel(fy2);
    int width = std::clamp(static_cast<int>(std::lround(lineWidth_)), 1, 255);
    int lo = -(width - 1) / 2, hi = width / 2;
    int64_t dx = std::abs(int64_t{x2} - x1), dy = std::abs(int64_t{y2} - y1);
    bool xMajor = dx >= dy;
    // Always walk from the end with the smaller major coordinate, so a line
    // covers the same pixels whichever way round it is given.
    if ((xMajor && x2 < x1) || (!xMajor && y2 < y1)) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    // Nothing to do when the band cannot reach the frame.
    if (std::max(x1, x2) + hi < 0 || std::min(x1, x2) + lo >= w_ || std::max(y1, y2) + hi < 0 ||
        std::min(y1, y2) + lo >= h_)
        return;
    uint32_t a = blend_ ? static_cast<uint32_t>(std::lround(alpha_ * 255.0f)) : 255;
    if (a == 0) return;
    // Straight lines are bands: filled as rectangles of the same pixels.
    if (y1 == y2 || x1 == x2) {
        int64_t bx0 = std::min(x1, x2), by0 = std::min(y1, y2);
        int64_t bx1 = std::max(x1, x2) + 1, by1 = std::max(y1, y2) + 1;
        if (y1 == y2) {
            by0 += lo;
            by1 = by0 + width;
        } else {
            bx0 += lo;
            bx1 = bx0 + width;
        }
        if (FillBox(px_, w_, h_, bx0, by0, bx1, by1, r_, g_, b_, a)) ++gen_;
        return;
    }

    // The band runs across the minor axis; a pixel of the band inside the
    // frame is blended once.
    const int w = w_, h = h_;
    auto plot = [&](int64_t px, int64_t py) {
        if (px < 0 || py < 0 || px >= w || py >= h) return false;
        Blend(static_cast<int>(px), static_cast<int>(py), r_, g_, b_, a);
        return true;
    };
    bool drew;
    if (xMajor) {
        drew = WalkLine(x1, y1, x2, y2, w, [&](int64_t x, int64_t y) {
            bool any = false;
            for (int k = lo; k <= hi; ++k) any |= plot(x, y + k);
            return any;
        });
    } else {
        drew = WalkLine(y1, x1, y2, x2, h, [&](int64_t y, int64_t x) {
            bool any = false;
            for (int k = lo; k <= hi; ++k) any |= plot(x + k, y);
            return any;
        });
    }
    if (drew) ++gen_;
}

namespace {

// Unscaled, blended picture rows: the tint and the global alpha are chosen
// outside the loop so the common case (white, opaque) is a swizzle and a store.
template <bool kWhite, bool kFullAlpha>
void BlitRows(const Image& img, int ox, int oy, int c0, int c1, int r0, int r1, uint32_t* frame, int stride,
              uint32_t tr, uint32_t tg, uint32_t tb, uint32_t ga) {
    const int n = c1 - c0;
    for (int yy = r0; yy < r1; ++yy) {
        const uint8_t* s = img.rgba.data() + (static_cast<size_t>(yy - oy) * img.w + (c0 - ox)) * 4;
        uint32_t* d = frame + static_cast<size_t>(yy) * stride + c0;
        for (int i = 0; i < n; ++i, s += 4) {
            uint32_t a = s[3];
            if (!kFullAlpha) a = Div255(a * ga);
            if (a == 0) continue;
            uint32_t r = s[0], g = s[1], b = s[2];
            if (!kWhite) {
                r = Div255(r * tr);
                g = Div255(g * tg);
                b = Div255(b * tb);
            }
            if (a == 255) d[i] = Pack(r, g, b);
            else Over(d[i], (r << 16) | b, g, a);
        }
    }
}

// Scratch taps of scaled draws, kept between calls so a draw allocates nothing.
thread_local std::vector<Tap> tapCols, tapRows;

}  // namespace

void Canvas::DrawImage(const Image* img, float x, float y) {
    if (!img || img->w <= 0 || img->h <= 0 ||
        img->rgba.size() < static_cast<size_t>(img->w) * img->h * 4)
        return;
    uint32_t ga = blend_ ? static_cast<uint32_t>(std::lround(alpha_ * 255.0f)) : 255;
    if (ga == 0) return;
    const uint32_t tr = r_, tg = g_, tb = b_;
    const bool white = tr == 255 && tg == 255 && tb == 255;
    const uint8_t* src = img->rgba.data();
    int ox = ToPixel(x), oy = ToPixel(y);

    if (sx_ == 1.0f && sy_ == 1.0f) {
        int c0 = std::max(ox, 0), c1 = static_cast<int>(std::min<int64_t>(int64_t{ox} + img->w, w_));
        int r0 = std::max(oy, 0), r1 = static_cast<int>(std::min<int64_t>(int64_t{oy} + img->h, h_));
        if (c0 >= c1 || r0 >= r1) return;
        if (!blend_) {
            // Without blending a picture's transparency works as a mask.
            for (int yy = r0; yy < r1; ++yy) {
                const uint8_t* s = src + (static_cast<size_t>(yy - oy) * img->w + (c0 - ox)) * 4;
                uint32_t* d = &px_[static_cast<size_t>(yy) * w_ + c0];
                for (int xx = c0; xx < c1; ++xx, s += 4, ++d) {
                    if (s[3] < 128) continue;
                    *d = white ? Pack(s[0], s[1], s[2]) : Pack(Div255(s[0] * tr), Div255(s[1] * tg), Div255(s[2] * tb));
                }
            }
        } else if (white && ga == 255) {
            BlitRows<true, true>(*img, ox, oy, c0, c1, r0, r1, px_.data(), w_, tr, tg, tb, ga);
        } else if (white) {
            BlitRows<true, false>(*img, ox, oy, c0, c1, r0, r1, px_.data(), w_, tr, tg, tb, ga);
        } else if (ga == 255) {
            BlitRows<false, true>(*img, ox, oy, c0, c1, r0, r1, px_.data(), w_, tr, tg, tb, ga);
        } else {
            BlitRows<false, false>(*img, ox, oy, c0, c1, r0, r1, px_.data(), w_, tr, tg, tb, ga);
        }
        ++gen_;
        return;
    }

    if (sx_ == 0.0f || sy_ == 0.0f) return;
    std::vector<Tap>& cols = tapCols;
    std::vector<Tap>& rows = tapRows;
    int c0 = 0, r0 = 0;
    if (!ScaledTaps(ox, img->w, sx_, w_, c0, cols) || !ScaledTaps(oy, img->h, sy_, h_, r0, rows)) return;
    const size_t stride = static_cast<size_t>(img->w) * 4;
    for (size_t ry = 0; ry < rows.size(); ++ry) {
        const Tap& tv = rows[ry];
        const uint8_t* row0 = src + static_cast<size_t>(tv.i0) * stride;
        const uint8_t* row1 = src + static_cast<size_t>(tv.i1) * stride;
        uint32_t* d = &px_[static_cast<size_t>(r0 + ry) * w_ + c0];
        for (size_t cx = 0; cx < cols.size(); ++cx, ++d) {
            const Tap& tu = cols[cx];
            const uint8_t* q00 = row0 + tu.i0 * 4;
            const uint8_t* q01 = row0 + tu.i1 * 4;
            const uint8_t* q10 = row1 + tu.i0 * 4;
            const uint8_t* q11 = row1 + tu.i1 * 4;
            if ((q00[3] | q01[3] | q10[3] | q11[3]) == 0) continue;
            if ((q00[3] & q01[3] & q10[3] & q11[3]) == 255 && blend_ && ga == 255) {
                // Inside an opaque area: plain interpolation of the colours.
                uint32_t r = Lerp2(q00[0], q01[0], q10[0], q11[0], tu.w, tv.w);
                uint32_t g = Lerp2(q00[1], q01[1], q10[1], q11[1], tu.w, tv.w);
                uint32_t b = Lerp2(q00[2], q01[2], q10[2], q11[2], tu.w, tv.w);
                if (!white) {
                    r = Div255(r * tr);
                    g = Div255(g * tg);
                    b = Div255(b * tb);
                }
                *d = Pack(r, g, b);
                continue;
            }
            // Each texel weighs by its share of the pixel times its alpha, so
            // transparent texels add nothing and do not darken the edges.
            uint32_t w00 = (256 - tu.w) * (256 - tv.w), w01 = tu.w * (256 - tv.w);
            uint32_t w10 = (256 - tu.w) * tv.w, w11 = tu.w * tv.w;  // sum 65536
            uint64_t k00 = uint64_t{w00} * q00[3], k01 = uint64_t{w01} * q01[3];
            uint64_t k10 = uint64_t{w10} * q10[3], k11 = uint64_t{w11} * q11[3];
            uint64_t ka = k00 + k01 + k10 + k11;  // alpha * 65536
            uint64_t kr = k00 * q00[0] + k01 * q01[0] + k10 * q10[0] + k11 * q11[0];
            uint64_t kg = k00 * q00[1] + k01 * q01[1] + k10 * q10[1] + k11 * q11[1];
            uint64_t kb = k00 * q00[2] + k01 * q01[2] + k10 * q10[2] + k11 * q11[2];
            uint32_t a = static_cast<uint32_t>((ka + 32768) >> 16);
            if (!blend_) {
                if (a < 128) continue;
                // Straight colour: the weighted mean of the texels' colours.
                uint32_t r = static_cast<uint32_t>((kr + ka / 2) / ka), g = static_cast<uint32_t>((kg + ka / 2) / ka),
                         b = static_cast<uint32_t>((kb + ka / 2) / ka);
                if (!white) {
                    r = Div255(r * tr);
                    g = Div255(g * tg);
                    b = Div255(b * tb);
                }
                *d = Pack(r, g, b);
                continue;
            }
            constexpr uint64_t kUnit = 65536u * 255u;
            uint32_t pr = static_cast<uint32_t>((kr + kUnit / 2) / kUnit);
            uint32_t pg = static_cast<uint32_t>((kg + kUnit / 2) / kUnit);
            uint32_t pb = static_cast<uint32_t>((kb + kUnit / 2) / kUnit);
            if (!white) {
                pr = Div255(pr * tr);
                pg = Div255(pg * tg);
                pb = Div255(pb * tb);
            }
            if (ga != 255) {
                pr = Div255(pr * ga);
                pg = Div255(pg * ga);
                pb = Div255(pb * ga);
                a = Div255(a * ga);
            }
            if (a == 0) continue;
            if (a == 255) *d = Pack(pr, pg, pb);
            else OverPremultiplied(*d, pr, pg, pb, a);
        }
    }
    ++gen_;
}

void Canvas::Text(const std::u16string& s, float x, float y) {
    if (!font_ || s.empty()) return;
    if (sx_ == 0.0f || sy_ == 0.0f) return;
    uint32_t ga = blend_ ? static_cast<uint32_t>(std::lround(alpha_ * 255.0f)) : 255;
    if (ga == 0) return;
    const int ox = ToPixel(x), oy = ToPixel(y);
    const int asc = FontAscender(font_);
    const uint32_t rb = (static_cast<uint32_t>(r_) << 16) | static_cast<uint32_t>(b_);
    const uint32_t g = g_;
    const uint32_t solid = Pack(r_, g_, b_);
    const bool unscaled = sx_ == 1.0f && sy_ == 1.0f;
    bool drew = false;
    int64_t pen = 0;  // sum of the advances so far, at scale 1
    std::vector<Tap>& cols = tapCols;
    std::vector<Tap>& rows = tapRows;

    // Coverage a of the drawing colour onto one pixel.
    auto put = [&](uint32_t& d, uint32_t a) {
        if (!blend_) {
            if (a >= 128) d = solid;
            return;
        }
        if (ga != 255) a = Div255(a * ga);
        if (a == 0) return;
        if (a == 255) d = solid;
        else Over(d, rb, g, a);
    };

    for (char16_t c : s) {
        const Glyph& gl = FontGlyph(font_, c);
        int64_t advance = gl.advance;
        if (gl.present && gl.w > 0 && gl.h > 0) {
            if (unscaled) {
                int64_t gx = ox + pen + gl.left, gy = int64_t{oy} + asc - gl.top;
                int64_t c0 = std::max<int64_t>(gx, 0), c1 = std::min<int64_t>(gx + gl.w, w_);
                int64_t r0 = std::max<int64_t>(gy, 0), r1 = std::min<int64_t>(gy + gl.h, h_);
                if (c0 < c1 && r0 < r1) {
                    for (int64_t yy = r0; yy < r1; ++yy) {
                        const uint8_t* cov = &gl.coverage[static_cast<size_t>(yy - gy) * gl.w + (c0 - gx)];
                        uint32_t* d = &px_[static_cast<size_t>(yy) * w_ + c0];
                        for (int64_t xx = c0; xx < c1; ++xx, ++cov, ++d) {
                            if (*cov) put(*d, *cov);
                        }
                    }
                    drew = true;
                }
            } else {
                double gx = ox + (pen + gl.left) * static_cast<double>(sx_);
                double gy = oy + (asc - gl.top) * static_cast<double>(sy_);
                int c0 = 0, r0 = 0;
                if (ScaledTaps(gx, gl.w, sx_, w_, c0, cols) && ScaledTaps(gy, gl.h, sy_, h_, r0, rows)) {
                    const uint8_t* cov = gl.coverage.data();
                    for (size_t ry = 0; ry < rows.size(); ++ry) {
                        const Tap& tv = rows[ry];
                        const uint8_t* row0 = cov + static_cast<size_t>(tv.i0) * gl.w;
                        const uint8_t* row1 = cov + static_cast<size_t>(tv.i1) * gl.w;
                        uint32_t* d = &px_[static_cast<size_t>(r0 + ry) * w_ + c0];
                                        for (size_t cx = 0; cx < cols.size(); ++cx, ++d) {
                            const Tap& tu = cols[cx];
                            uint32_t a = Lerp2(row0[tu.i0], row0[tu.i1], row1[tu.i0], row1[tu.i1], tu.w, tv.w);
                            if (a) put(*d, a);
                        }
                    }
                    drew = true;
                }
            }
        }
        pen += advance;
    }
    if (drew) ++gen_;
}

int Canvas::TextWidth(const std::u16string& s) const {
    if (!font_) return 0;
    int64_t sum = 0;
    for (char16_t c : s) sum += FontAdvance(font_, c);
    return static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

}  // namespace platform
