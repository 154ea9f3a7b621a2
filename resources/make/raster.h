// Drawing helpers of the resource maker: shapes as signed distance fields,
// painted on a supersampled premultiplied float layer and averaged down, so
// every edge is anti-aliased; text masks taken from the platform canvas; and
// PNG writers for the three pixel layouts the pictures use.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace mk {

struct Col {
    float r = 0, g = 0, b = 0, a = 1;  // straight, 0..1
};
Col Rgb(int r, int g, int b, float a = 1.0f);
Col Mix(const Col& a, const Col& b, float t);

// A shape: signed distance (negative inside) in picture pixels, and the box
// outside which it is surely empty.
struct Shape {
    std::function<float(float, float)> sd;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

Shape Circle(float cx, float cy, float r);
Shape Ellipse(float cx, float cy, float rx, float ry, float angleDeg = 0);
Shape Box(float x, float y, float w, float h, float radius = 0);
// Any simple polygon; roundness grows it by that much with round corners.
Shape Polygon(std::vector<std::pair<float, float>> pts, float roundness = 0);
Shape Capsule(float x1, float y1, float x2, float y2, float r);
// A stroke of width w along a polyline.
Shape Polyline(std::vector<std::pair<float, float>> pts, float w);
// Points of a circular arc, angles in degrees (0 = right, 90 = down).
std::vector<std::pair<float, float>> ArcPoints(float cx, float cy, float rx, float ry, float a0, float a1,
                                               int n = 24);
Shape Ring(const Shape& s, float w);  // the band of width w centred on the outline
Shape Union(const Shape& a, const Shape& b);
Shape Intersect(const Shape& a, const Shape& b);
Shape Subtract(const Shape& a, const Shape& b);
Shape HalfPlaneBelow(float y);  // y' > y

using Paint = std::function<Col(float x, float y)>;
Paint Solid(const Col& c);
Paint VGradient(float y0, const Col& top, float y1, const Col& bottom);
Paint RGradient(float cx, float cy, float r, const Col& inner, const Col& outer);

// Coverage of a text run in 0..255, a mask the size of the run's ink box.
struct Mask {
    int w = 0, h = 0;
    std::vector<uint8_t> a;
    int baseline = 0;  // row of the base line inside the mask
    int capTop = 0;    // row of the top of a capital letter inside the mask
    int advance = 0;   // pen advance of the run
    int left = 0;      // pen start column inside the mask (ink may lie left of it)
};
// Renders s with f on a platform canvas; tracking adds pixels between letters.
Mask TextMask(platform::Font* f, const std::u16string& s, int tracking = 0);

class Layer {
public:
    static constexpr int kSuper = 4;
    Layer(int w, int h);
    int W() const { return w_; }
    int H() const { return h_; }

    void Fill(const Shape& s, const Paint& p, float opacity = 1.0f);
    void Fill(const Shape& s, const Col& c, float opacity = 1.0f) { Fill(s, Solid(c), opacity); }
    void Erase(const Shape& s);    // removes what lies inside
    void ClipTo(const Shape& s);   // removes what lies outside
    // Paints a mask with its top-left at picture pixel (x, y). A mask made at
    // kSuper times the picture's size lands sample for sample.
    void FillMask(const Mask& m, float x, float y, const Paint& p, bool superMask = false, float opacity = 1.0f);
    void FillMask(const Mask& m, float x, float y, const Col& c, bool superMask = false, float opacity = 1.0f) {
        FillMask(m, x, y, Solid(c), superMask, opacity);
    }

    // Averaged down to picture pixels, straight RGBA.
    platform::Image Resolve() const;

private:
    void Over(int sx, int sy, const Col& c, float cov);
    int w_, h_, sw_, sh_;
    std::vector<float> px_;  // premultiplied RGBA per sample
};

// PNG writers. Each returns false with a message on stderr on failure.
bool WriteRgba(const std::string& path, const platform::Image& img);
// Opaque RGB: pixels less than a quarter covered become pure black, the colour
// the loader masks; the rest are flattened onto black and kept off pure black.
bool WriteRgbMasked(const std::string& path, const platform::Image& img);
// 8-bit grey levels, flattened onto black the same way.
bool WriteGreyMasked(const std::string& path, const platform::Image& img);

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes);

}  // namespace mk
