// The resource maker: draws every picture of the program and writes its
// sounds under the resources folder given, where they are committed.
//
//   varn_make_resources <resources-dir> [contact-sheet.png]
//
// The optional contact sheet shows every picture, as the program loads it,
// on a light and on a dark ground.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "resources/make/raster.h"
#include "resources/make/sounds.h"

namespace mk {
namespace {

using Pts = std::vector<std::pair<float, float>>;

// The whole font file, read by main before any face is made; it must not be resized or freed
// afterwards, or every face made by Dual would point into released memory.
std::vector<uint8_t> dualBytes;  // the faces read from these keep pointing into them

// A face of the proportional font at px pixels, made from dualBytes; a call that finds no usable
// face returns null, which main checks once with Dual(13) before anything is drawn.
platform::Font* Dual(int px) {
    return platform::LoadFontFromMemory(dualBytes.data(), dualBytes.size(), px);
}

const Col kWhite = Rgb(255, 255, 255);

// The size of k is the share given to Mix, e.g. Shade(base, -0.42f) mixes base 0.42 of the way to
// black; the colour's own alpha is kept either way.
Col Shade(const Col& c, float k) {  // k > 0 towards white, k < 0 towards black
    return k > 0 ? Mix(c, Col{1, 1, 1, c.a}, k) : Mix(c, Col{0, 0, 0, c.a}, -k);
}

// Lowering the distance by `by` counts every point within `by` of the shape as inside (inside is
// negative, as Above shows), and the bounds grow by the same amount so the wider edge is not cut
// off.
Shape Grow(const Shape& s, float by) {
    auto f = s.sd;
    return Shape{[f, by](float x, float y) { return f(x, y) - by; }, s.x0 - by, s.y0 - by, s.x1 + by, s.y1 + by};
}

// The half plane of points whose y is less than y0, the part above that row on the picture; its
// bounds are wide enough to cover any layer drawn here.
Shape Above(float y0) {
    return Shape{[y0](float, float y) { return y - y0; }, -1e4f, -1e4f, 1e4f, y0};
}

// A shape with an outline of its own, as one piece: the outline never shows
// between parts of a union.
void FillOutlined(Layer& l, const Shape& s, const Paint& fill, const Col& line, float width) {
    // The grown shape goes down first in the line colour and the shape over it, leaving only a rim
    // of `width` outside; in the other order the fill would be hidden.
    l.Fill(Grow(s, width), line);
    l.Fill(s, fill);
}

// Left edge and top of a mask placed so its capitals are centred on cy and
// its ink on cx.
std::pair<float, float> CentreCaps(const Mask& m, float cx, float cy) {
    // With m.w = 60, capTop 3, baseline 13, cx 67.5 and cy 16: capH is 10, left is round(37.5) =
    // 38 and top is round(11) - 3 = 8, so the capitals span rows 11 to 21, centred on 16.
    float capH = float(m.baseline - m.capTop);
    return {std::round(cx - m.w / 2.0f), std::round(cy - capH / 2.0f) - m.capTop};
}

// ------------------------------------------------------------ pictures
enum class Store { Rgba, Rgb, Grey };

// One output picture: its file name under pictures/, the image resolved from its layer, and how
// WritePictures stores it.
struct Picture {
    std::string file;
    platform::Image img;
    Store store;
};
// Pictures in the order they are drawn; the files are written, and the contact sheet laid out, in
// this order.
std::vector<Picture> pictures;

// The layer is resolved at once, so the caller's layer can go out of scope after this.
void Keep(const std::string& file, const Layer& l, Store s = Store::Rgba) {
    pictures.push_back({file, l.Resolve(), s});
}

// A raised key with rounded corners, a top-lit gradient and a white capital
// label. Stored without alpha: the loader masks the black outside the corners.
void Button(const std::string& file, int w, int h, const Col& base, const std::u16string& label,
            Store store = Store::Rgb) {
    Layer l(w, h);
    // Keys 40 pixels high or more get rounder corners: the 50-high confirm key uses 8, the 32-high
    // keys 6.
    const float r = h >= 40 ? 8 : 6;
    // The whole key in a darker shade of base, which the inset face leaves showing as a one-pixel
    // border.
    l.Fill(Box(0, 0, w, h, r), Shade(base, -0.42f));
    Shape face = Box(1, 1, w - 2, h - 2, r - 1);
    l.Fill(face, VGradient(1, Shade(base, 0.18f), h - 1, Shade(base, -0.12f)));
    // The face minus a copy of itself shifted 1.2 pixels down leaves only a thin sliver along the
    // top edge, lightened towards white.
    l.Fill(Subtract(face, Box(1, 2.2f, w - 2, h, r - 1)), kWhite, 0.35f);  // light on the upper lip

    // Static, so the 13-pixel face is made once and shared by every key drawn in this run.
    static platform::Font* f = Dual(13);
    Mask m = TextMask(f, label, 1);
    auto [x, y] = CentreCaps(m, w / 2.0f, h / 2.0f);
    // A dark copy of the label one pixel lower, drawn before the white ones, reads as a shadow
    // under the letters.
    l.FillMask(m, x, y + 1, Shade(base, -0.6f), false, 0.55f);
    // Drawn twice a quarter pixel apart: a touch heavier than the regular face.
    l.FillMask(m, x, y, kWhite);
    l.FillMask(m, x + 0.25f, y, kWhite);
    Keep(file, l, store);
}

// Every key is stored without alpha except the copy key, stored grey; the loader masks the black
// left outside the corners.
void Buttons() {
    const Col blue = Rgb(38, 110, 206), redOrange = Rgb(228, 80, 42), green = Rgb(52, 160, 80),
              grey = Rgb(128, 131, 136);
    Button("inseri.png", 135, 32, blue, u"INSERISCI");
    Button("annulla.png", 130, 32, redOrange, u"ANNULLA");
    Button("confe.png", 130, 50, green, u"CONFERMA");
    Button("conclu.png", 135, 32, green, u"CONCLUDI");
    Button("modif.png", 135, 32, grey, u"MODIFICA");
    Button("colle.png", 135, 32, grey, u"COLLEGA");
    Button("incolla.png", 135, 32, blue, u"INCOLLA");
    Button("sposta.png", 135, 32, grey, u"SPOSTA");
    Button("copia.png", 135, 32, grey, u"COPIA", Store::Grey);
}

// The two arrows mirror each other top to bottom in a 40×17 layer, and each gradient runs over the
// rows its triangle fills.
void Triangles() {
    const Col top = Rgb(172, 174, 178), bottom = Rgb(132, 134, 138);
    Layer up(40, 17);
    up.Fill(Polygon({{9.5f, 14.5f}, {30.5f, 14.5f}, {20, 3.5f}}, 1.5f), VGradient(2, top, 16, bottom));
    Keep("su.png", up);
    Layer down(40, 17);
    down.Fill(Polygon({{9.5f, 2.5f}, {30.5f, 2.5f}, {20, 13.5f}}, 1.5f), VGradient(1, top, 15, bottom));
    Keep("giu.png", down);
}

// The triangle fills the upper-right half of the square, and the three white bars sit in its upper
// part, from x 24 to 34.
void Settings() {
    Layer l(40, 40);
    l.Fill(Polygon({{0, 0}, {40, 0}, {40, 40}}), VGradient(0, Rgb(140, 142, 146), 40, Rgb(112, 114, 118)));
    for (float y : {7.5f, 12.5f, 17.5f}) l.Fill(Capsule(24, y, 34, y, 1.25f), kWhite);
    Keep("settings.png", l);
}

// Points around a rounded rectangle, clockwise from the top-left corner's end.
Pts RoundRectPath(float x, float y, float w, float h, float r) {
    Pts p;
    auto corner = [&](float cx, float cy, float a0) {
        Pts arc = ArcPoints(cx, cy, r, r, a0, a0 + 90, 12);
        p.insert(p.end(), arc.begin(), arc.end());
    };
    corner(x + w - r, y + r, -90);
    corner(x + w - r, y + h - r, 0);
    corner(x + r, y + h - r, 90);
    corner(x + r, y + r, 180);
    // Repeating the first point closes the path, so Dashed also measures the stretch from the last
    // corner back to the start.
    p.push_back(p.front());
    return p;
}

// Dashes of a closed path: on and off lengths fitted so the pattern closes evenly.
void Dashed(Layer& l, const Pts& path, float on, float off, float width, const Col& c) {
    // at[i] is the distance along the path from its start to vertex i; at.back() is the whole
    // length.
    std::vector<float> at{0};
    for (size_t i = 1; i < path.size(); ++i)
        at.push_back(at.back() + std::hypot(path[i].first - path[i - 1].first, path[i].second - path[i - 1].second));
    const float total = at.back();
    // The dash count is the nearest whole number of on+off periods, at least one; period and dash
    // are then stretched so n periods fill the path exactly and the last gap meets the first dash.
    const int n = std::max(1, int(std::round(total / (on + off))));
    // For the move outline, length about 256 and on+off = 10: n = 26, period about 9.87 and dash
    // about 5.92.
    const float period = total / n, dash = period * on / (on + off);
    auto pointAt = [&](float s) {
        // upper_bound finds the first vertex past s; clamping to 1 keeps s = 0 on the first
        // segment and to size-1 keeps s at the very end on the last one.
        size_t i = std::upper_bound(at.begin(), at.end(), s) - at.begin();
        i = std::clamp<size_t>(i, 1, path.size() - 1);
        // The floor of 1e-6 keeps a zero-length segment from dividing by zero.
        float t = (s - at[i - 1]) / std::max(1e-6f, at[i] - at[i - 1]);
        return std::make_pair(path[i - 1].first + (path[i].first - path[i - 1].first) * t,
                              path[i - 1].second + (path[i].second - path[i - 1].second) * t);
    };
    for (int k = 0; k < n; ++k) {
        float s0 = k * period, s1 = s0 + dash;
        // A dash is its start point, every vertex strictly inside it and its end point, so dashes
        // bend round the corners instead of cutting across them.
        Pts piece{pointAt(s0)};
        for (size_t i = 0; i < path.size(); ++i)
            if (at[i] > s0 && at[i] < s1) piece.push_back(path[i]);
        piece.push_back(pointAt(s1));
        l.Fill(Polyline(piece, width), c);
    }
}

void MoveOutline() {
    // The path is inset 2 pixels and the stroke is 2.2 wide, so the stroke reaches from about 0.9
    // to 3.1 pixels in from each edge, inside the 100×44 layer.
    Layer l(100, 44);
    // The path runs along the middle of the stroke, so the ends meet inside.
    Dashed(l, RoundRectPath(2, 2, 96, 40, 9), 6, 4, 2.2f, Rgb(24, 112, 52));
    Keep("move.png", l);
}

void Home() {
    Layer l(45, 45);
    const Paint grey = VGradient(5, Rgb(168, 170, 174), 40, Rgb(138, 140, 144));
    Shape roof = Polygon({{22.5f, 6}, {40.5f, 22}, {4.5f, 22}}, 1.6f);
    Shape chimney = Box(30, 8, 5, 10, 0.8f);
    Shape body = Box(9.5f, 19, 26, 21.5f, 1.5f);
    // Roof, chimney and body are filled as one union, so the single gradient runs unbroken down
    // the whole house.
    l.Fill(Union(Union(roof, chimney), body), grey);
    l.Erase(Box(19.5f, 27.5f, 6, 13.5f, 1));  // the door shows the ground behind
    Keep("home.png", l);
}

void Farewell() {
    Layer l(100, 82);
    const Col line = Rgb(196, 128, 16);
    const Paint yellow = RGradient(36, 36, 40, Rgb(255, 232, 104), Rgb(246, 186, 26));
    // The face is drawn first; the features drawn after it sit on top.
    FillOutlined(l, Circle(40, 47, 31.5f), yellow, line, 1.4f);
    // eyes, with a glint
    for (float ex : {29.5f, 50.5f}) {
        l.Fill(Ellipse(ex, 36, 3.2f, 4.6f), Rgb(70, 44, 20));
        l.Fill(Circle(ex + 1.0f, 34.3f, 1.15f), kWhite, 0.9f);
    }
    // cheeks and a wide smile
    for (float cx : {21.0f, 59.0f}) l.Fill(Ellipse(cx, 52, 5, 3.2f), Rgb(250, 120, 90), 0.35f);
    // Only the part of the ellipse below row 53 is kept: the lower half, an open mouth.
    Shape mouth = Intersect(Ellipse(40, 52, 15, 12), HalfPlaneBelow(53));
    l.Fill(mouth, Rgb(120, 40, 30));
    // Tongue and teeth are cut to the mouth, so neither spills onto the face.
    l.Fill(Intersect(mouth, Circle(40, 68, 7.5f)), Rgb(236, 96, 96));  // tongue
    l.Fill(Intersect(mouth, Box(26, 53, 28, 3.2f)), kWhite);             // upper teeth

    // the waving hand, tilted outwards, with two motion marks beside it
    const float hx = 82, hy = 27;
    // Turns an offset from the hand's centre (82, 27) by 0.32 radians and adds the centre, tilting
    // every part of the hand by the same angle.
    auto rot = [&](float dx, float dy) {
        const float a = 0.32f, c = std::cos(a), s = std::sin(a);
        return std::make_pair(hx + dx * c - dy * s, hy + dx * s + dy * c);
    };
    Shape hand = Ellipse(rot(0, 4).first, rot(0, 4).second, 7.5f, 8.5f, 18);
    // Each finger is an x offset, the y of its tip relative to the centre, and a thickness.
    const float fingers[4][3] = {{-5.2f, -15.5f, 2.1f}, {-1.7f, -17.5f, 2.2f}, {1.9f, -16.5f, 2.1f},
                                 {5.2f, -13.2f, 1.9f}};
    for (const auto& fg : fingers) {
        // Each finger runs from a base narrowed to 0.7 of its x offset, just above the centre, out
        // to its tip, so the fingers fan out from the palm.
        auto [x0, y0] = rot(fg[0] * 0.7f, -1);
        auto [x1, y1] = rot(fg[0], fg[1] + 6);
        hand = Union(hand, Capsule(x0, y0, x1, y1, fg[2]));
    }
    auto [tx0, ty0] = rot(-5, 5);
    auto [tx1, ty1] = rot(-11.5f, -1);
    hand = Union(hand, Capsule(tx0, ty0, tx1, ty1, 2.2f));
    // The palm, four fingers and thumb are outlined as one union, so no line shows where they
    // overlap.
    FillOutlined(l, hand, yellow, line, 1.3f);
    // Two grey arcs round the hand's top right, radii 17 and 21.5, from -72 to -22 degrees, are
    // the motion marks.
    for (float r : {17.0f, 21.5f})
        l.Fill(Polyline(ArcPoints(hx + 1, hy - 1, r, r, -72, -22, 10), 1.7f), Rgb(200, 200, 204));
    Keep("close.png", l);
}

void SmallMarks() {
    Layer wedge(30, 9);
    // A downward white wedge, 20 wide at the top and pointing to row 8.
    wedge.Fill(Polygon({{5, 1}, {25, 1}, {15, 8}}, 0.6f), kWhite);
    Keep("freccina.png", wedge);

    Layer note(135, 44);
    note.Fill(Box(0, 0, 135, 44, 6), Rgb(150, 118, 196));
    note.Fill(Box(1, 1, 133, 42, 5), VGradient(1, Rgb(212, 192, 240), 43, Rgb(192, 168, 228)));
    static platform::Font* f = Dual(14);
    const Col ink = Rgb(44, 30, 70);
    Mask l1 = TextMask(f, u"Questa \u00e8 una nota");
    Mask l2 = TextMask(f, u"di esempio");
    // Both lines start on the same pen column; base lines 19 and 35.
    note.FillMask(l1, 9 - l1.left, 19 - l1.baseline, ink);
    note.FillMask(l2, 9 - l2.left, 35 - l2.baseline, ink);
    Keep("example.png", note);

    Layer badge(21, 13);
    badge.Fill(Box(0.5f, 0.5f, 20, 12, 4), kWhite);
    // A white rounded pill, inset half a pixel so its edge stays inside the 21×13 layer.
    Keep("rita.png", badge);

    Layer arrow(37, 28);
    // Along (0.8, -0.6): a shaft from the lower left and a broad head at the tip.
    const float dx = 0.8f, dy = -0.6f, nx = 0.6f, ny = 0.8f;
    const float tipX = 33.0f, tipY = 4.0f, headLen = 12.5f, headHalf = 8.0f;
    // The head's back is 12.5 behind the tip: (33 - 10, 4 + 7.5) = (23, 11.5); its corners at ±8
    // along the normal are (27.8, 17.9) and (18.2, 5.1).
    const float bx = tipX - headLen * dx, by = tipY - headLen * dy;
    const Col light = Rgb(206, 208, 212);
    // The shaft ends one unit past the head's back, inside the head, so no gap shows where they
    // meet.
    arrow.Fill(Capsule(5.5f, 23.5f, bx + dx, by + dy, 2.6f), light);
    // The tip vertex is pulled 1.2 units back along the shaft from (33, 4).
    arrow.Fill(Polygon({{tipX - 1.2f * dx, tipY - 1.2f * dy},
                        {bx + headHalf * nx, by + headHalf * ny},
                        {bx - headHalf * nx, by - headHalf * ny}},
                       1.1f),
               light);
    Keep("ultimo.png", arrow);

    Layer ribbon(109, 12);
    // A ribbon with a swallow-tail at its right end.
    ribbon.Fill(Polygon({{0, 0}, {109, 0}, {103, 6}, {109, 12}, {0, 12}}),
                VGradient(0, Rgb(58, 132, 226), 12, Rgb(30, 96, 190)));
    static platform::Font* small = Dual(11);
    Mask t = TextMask(small, u"da smartphone");
    // Capitals centred would sit the lower-case letters high: centre the x-height.
    Mask xm = TextMask(small, u"x");
    float xh = float(xm.baseline - xm.capTop);
    // With an x-height of 6 the base line is round(6 + 3) = 9, so the lower-case letters fill rows
    // 3 to 9 around the ribbon's middle row 6.
    float base = std::round(6 + xh / 2.0f);
    // The text is centred in the 103 pixels left of the notch, not across the whole ribbon.
    ribbon.FillMask(t, std::round((103 - t.w) / 2.0f), base - t.baseline, kWhite);
    Keep("smart.png", ribbon);
}

// ------------------------------------------------------------ portraits
enum class Hair { Long, Bob, Short, Tousled, Receding };
enum class Wear { Top, Suit, Sweater, Shirt, Tee };

// One portrait's look; the last three fields have defaults, so entries that omit them get a black
// tie, no glasses and no beard.
struct Person {
    const char* file;
    Col ground, skin, hair, clothes;
    Hair hairStyle;
    Wear wear;
    Col tie = Rgb(0, 0, 0);
    bool glasses = false;
    bool beard = false;
};

void Portrait(const Person& p) {
    Layer l(50, 50);
    const float cx = 25;
    // The ground is a disc of radius 24.5, lighter towards its upper middle; the finished layer is
    // clipped to the same circle.
    l.Fill(Circle(cx, 25, 24.5f), RGradient(25, 18, 30, Shade(p.ground, 0.25f), p.ground));
    const Col skinShade = Shade(p.skin, -0.12f);
    const Col hairLight = Shade(p.hair, 0.12f);
    // Long and bob hair pick the finer brows, the blush and the redder mouth drawn in the face
    // below.
    const bool woman = p.hairStyle == Hair::Long || p.hairStyle == Hair::Bob;

    // hair that falls behind the shoulders
    if (p.hairStyle == Hair::Long)
        l.Fill(Union(Ellipse(cx, 21, 12.5f, 12.5f), Box(12.5f, 20, 25, 24, 5)), p.hair);
    if (p.hairStyle == Hair::Bob) l.Fill(Union(Ellipse(cx, 21, 12.5f, 12.5f), Box(12.5f, 20, 25, 15, 6)), p.hair);

    // body and clothes
    Shape body = Ellipse(cx, 52, 20.5f, 14);
    Shape neck = Box(21.3f, 28, 7.4f, 12, 2.5f);
    l.Fill(body, VGradient(38, Shade(p.clothes, 0.1f), 50, Shade(p.clothes, -0.1f)));
    l.Fill(neck, skinShade);
    switch (p.wear) {
    case Wear::Suit: {
        // Every clothing detail of the suit is cut to the body's ellipse, so nothing shows past
        // the shoulders.
        Shape vee = Intersect(body, Polygon({{20, 36}, {30, 36}, {25, 49}}));
        l.Fill(vee, Rgb(246, 246, 248));
        l.Fill(Intersect(body, Polygon({{24, 40.5f}, {26, 40.5f}, {26.9f, 47}, {25, 49.5f}, {23.1f, 47}})), p.tie);
        // The tie's knot, a shade darker than the tie, sits just above its blade.
        l.Fill(Polygon({{23.7f, 38.6f}, {26.3f, 38.6f}, {25.8f, 40.8f}, {24.2f, 40.8f}}), Shade(p.tie, -0.15f));
        // lapels
        for (float s : {-1.0f, 1.0f})
            l.Fill(Intersect(body, Polyline({{cx + s * 5.2f, 37.5f}, {cx + s * 1.2f, 47.5f}}, 1.0f)),
                   Shade(p.clothes, -0.35f));
        break;
    }
    case Wear::Sweater:
        l.Fill(Intersect(body, Ring(Ellipse(cx, 38.6f, 5.6f, 3.4f), 2.2f)), Shade(p.clothes, -0.22f));
        l.Fill(Ellipse(cx, 38.6f, 4.5f, 2.4f), skinShade);
        break;
    case Wear::Shirt:
        for (float s : {-1.0f, 1.0f})
            l.Fill(Polygon({{cx + s * 0.6f, 40.5f}, {cx + s * 5.6f, 36.2f}, {cx + s * 6.8f, 40.2f}, {cx + s * 2.2f, 43.5f}}, 0.3f),
                   Shade(p.clothes, 0.35f));
        l.Fill(Intersect(body, Capsule(cx, 42, cx, 50, 0.45f)), Shade(p.clothes, -0.25f));
        for (float y : {44.5f, 47.8f}) l.Fill(Circle(cx + 1.2f, y, 0.6f), Shade(p.clothes, 0.5f));
        break;
    case Wear::Tee:
        l.Fill(Intersect(body, Ring(Ellipse(cx, 38.5f, 4.9f, 3.1f), 1.2f)), Shade(p.clothes, -0.2f));
        break;
    case Wear::Top:
        l.Fill(Intersect(body, Ellipse(cx, 38.5f, 6.5f, 4.5f)), skinShade);
        break;
    }

    // head
    for (float s : {-1.0f, 1.0f}) l.Fill(Ellipse(cx + s * 8.6f, 23.2f, 1.9f, 2.7f), skinShade);
    Shape head = Ellipse(cx, 21.8f, 8.7f, 10.2f);
    l.Fill(head, RGradient(23, 19, 12, Shade(p.skin, 0.08f), p.skin));
    if (p.beard)
        l.Fill(Subtract(Intersect(head, HalfPlaneBelow(24.3f)), Ellipse(cx, 27.4f, 2.6f, 1.3f)), p.hair, 0.92f);

    // hair on top, framing the face
    switch (p.hairStyle) {
    case Hair::Long:
    case Hair::Bob: {
        // A crown that frames the face: a larger ellipse with the face area and everything below
        // row 33 taken out.
        Shape crown = Subtract(Ellipse(cx, 19.5f, 10.4f, 11), Union(Ellipse(cx + 0.8f, 25.5f, 7.8f, 9.5f), HalfPlaneBelow(33)));
        l.Fill(crown, VGradient(9, hairLight, 30, p.hair));
        // a side parting: a sweep across the brow
        l.Fill(Intersect(head, Ellipse(cx - 3.5f, 14.2f, 9.5f, 4.3f, -14)), hairLight);
        // Side locks reach row 41 for long hair and 33.5 for a bob; both start at row 19.
        const float len = p.hairStyle == Hair::Long ? 41 : 33.5f;
        for (float s : {-1.0f, 1.0f})
            l.Fill(Box(s < 0 ? 13.2f : 31.8f, 19, 5, len - 19, 2.5f), VGradient(19, p.hair, len, Shade(p.hair, -0.1f)));
        break;
    }
    case Hair::Short: {
        // Only the cap above row 20.5, minus the forehead, stays: short hair that leaves the sides
        // of the head bare.
        l.Fill(Subtract(Ellipse(cx, 19.6f, 9.5f, 10.4f), Union(HalfPlaneBelow(20.5f), Ellipse(cx, 24, 8.4f, 8.4f))), p.hair);
        l.Fill(Intersect(head, Ellipse(cx + 2.5f, 13.3f, 8.5f, 3.4f, 8)), p.hair);
        break;
    }
    case Hair::Tousled: {
        l.Fill(Subtract(Ellipse(cx, 19.2f, 9.8f, 10.6f), Union(HalfPlaneBelow(20.5f), Ellipse(cx, 24.2f, 8.4f, 8.6f))), p.hair);
        // a fringe of locks falling onto the brow
        l.Fill(Polygon({{15.8f, 17}, {17.5f, 10}, {24, 7.8f}, {31, 8.8f}, {34.4f, 15.5f}, {32, 14}, {30.5f, 17.2f},
                        {28, 14.3f}, {25.5f, 17.6f}, {23.2f, 14.4f}, {20.5f, 17.8f}, {18.8f, 14.8f}},
                       0.5f),
               p.hair);
        l.Fill(Ellipse(22, 9.5f, 4, 2, -20), hairLight);
        break;
    }
    case Hair::Receding: {
        for (float s : {-1.0f, 1.0f})
            l.Fill(Intersect(Ellipse(cx + s * 7.6f, 18.5f, 2.8f, 6.5f, s * -12), Above(24.5f)), p.hair);
        // A thin rim over the crown, cut off below row 19, leaves the forehead high.
        l.Fill(Subtract(Ellipse(cx, 19.8f, 9.4f, 10.4f), Union(Ellipse(cx, 23.2f, 8.5f, 10.2f), HalfPlaneBelow(19))),
               p.hair);
        break;
    }
    }

    // face
    const Col eye = Rgb(48, 34, 30);
    for (float s : {-1.0f, 1.0f}) {
        l.Fill(Circle(cx + s * 3.3f, 22.6f, 1.05f), eye);
        const float by = woman ? 19.5f : 19.7f;
        l.Fill(Capsule(cx + s * 1.6f, by, cx + s * 5.0f, by - 0.35f, woman ? 0.42f : 0.58f), Shade(p.hair, -0.2f));
        if (woman) l.Fill(Circle(cx + s * 4.9f, 26.2f, 1.8f), Rgb(244, 120, 120), 0.25f);
    }
    l.Fill(Capsule(cx, 24, cx - 0.5f, 26.4f, 0.55f), Shade(p.skin, -0.18f), 0.7f);
    l.Fill(Polyline(ArcPoints(cx, 26.4f, 3.2f, 2.2f, 20, 160, 12), 0.95f),
           woman ? Rgb(196, 80, 84) : Rgb(150, 70, 60));
    if (p.glasses)
        for (float s : {-1.0f, 1.0f}) {
            l.Fill(Ring(Circle(cx + s * 3.4f, 22.6f, 2.5f), 0.5f), Rgb(70, 70, 78));
            l.Fill(Capsule(cx - 0.9f, 22.1f, cx + 0.9f, 22.1f, 0.25f), Rgb(70, 70, 78));
        }

    // Anything drawn past the ground disc, such as the shoulders, is cut away here.
    l.ClipTo(Circle(cx, 25, 24.5f));
    Keep(p.file, l);
}

void Portraits() {
    // Fields follow Person's order; only the suits give a tie, only the fifth wears glasses and
    // only the seventh has a beard.
    const Person people[] = {
        {"f1.png", Rgb(250, 214, 186), Rgb(246, 210, 180), Rgb(44, 30, 26), Rgb(34, 150, 150), Hair::Long, Wear::Top},
        {"f2.png", Rgb(190, 218, 244), Rgb(248, 216, 192), Rgb(164, 64, 30), Rgb(70, 150, 84), Hair::Bob, Wear::Top},
        {"f3.png", Rgb(206, 214, 226), Rgb(230, 190, 156), Rgb(36, 30, 30), Rgb(44, 50, 66), Hair::Short, Wear::Suit,
         Rgb(150, 30, 40)},
        {"f4.png", Rgb(200, 232, 196), Rgb(240, 200, 166), Rgb(116, 74, 40), Rgb(230, 164, 40), Hair::Tousled,
         Wear::Tee},
        {"f5.png", Rgb(238, 226, 204), Rgb(238, 202, 176), Rgb(190, 190, 196), Rgb(84, 94, 116), Hair::Receding,
         Wear::Suit, Rgb(44, 90, 170), true},
        {"f6.png", Rgb(222, 210, 242), Rgb(250, 220, 196), Rgb(238, 202, 104), Rgb(232, 110, 150), Hair::Long,
         Wear::Top},
        {"f7.png", Rgb(248, 236, 180), Rgb(214, 168, 128), Rgb(58, 40, 30), Rgb(206, 40, 44), Hair::Short,
         Wear::Sweater, Rgb(0, 0, 0), false, true},
        {"f8.png", Rgb(196, 230, 236), Rgb(176, 124, 88), Rgb(30, 24, 22), Rgb(56, 118, 204), Hair::Tousled,
         Wear::Shirt},
    };
    // Each portrait is kept as it is drawn, so the files follow this list's order.
    for (const Person& p : people) Portrait(p);
}

void Signs() {
    // f9: warning
    Layer warn(50, 50);
    // The second argument to Polygon is given to a triangle with its corners at rows 7.5 and 41.5,
    // inside the 50×50 layer.
    warn.Fill(Polygon({{25, 7.5f}, {44.5f, 41.5f}, {5.5f, 41.5f}}, 3.2f),
              VGradient(5, Rgb(255, 178, 52), 45, Rgb(238, 128, 18)));
    warn.Fill(Polygon({{22.9f, 18}, {27.1f, 18}, {26.1f, 31}, {23.9f, 31}}, 0.9f), kWhite);
    warn.Fill(Circle(25, 36.3f, 2.3f), kWhite);
    Keep("f9.png", warn);

    // f0: nobody chosen
    Layer tag(50, 50);
    const Col grey = Rgb(150, 152, 156);
    tag.Fill(Ring(Circle(25, 25, 23), 1.5f), grey);
    // The font and mask are made kSuper times larger; each measure of the mask is divided by k
    // below to give layer pixels.
    platform::Font* f = Dual(15 * Layer::kSuper);
    Mask t = TextMask(f, u"TAG", Layer::kSuper);
    const float k = Layer::kSuper;
    float capH = float(t.baseline - t.capTop) / k;
    // The same cap centring as CentreCaps, in layer pixels: ink centred on x 25 and capitals on y
    // 25.
    float tx = 25 - t.w / (2 * k), ty = 25 - capH / 2 - t.capTop / k;
    // Heavier than the regular face, so thin grey letters still read.
    for (float dx : {-0.3f, 0.0f, 0.3f}) tag.FillMask(t, tx + dx, ty, grey, true);
    Keep("f0.png", tag);

    // f10: unknown
    Layer q(50, 50);
    q.Fill(Circle(25, 25, 23.5f), RGradient(21, 17, 32, Rgb(240, 84, 74), Rgb(204, 38, 38)));
    // The question mark is centred by its whole mask, not by its capitals, and drawn twice a
    // quarter pixel apart to thicken it.
    platform::Font* big = Dual(36 * Layer::kSuper);
    Mask m = TextMask(big, u"?");
    q.FillMask(m, 25 - m.w / (2 * k) + 0.4f, 25 - m.h / (2 * k), kWhite, true);
    q.FillMask(m, 25 - m.w / (2 * k) + 0.65f, 25 - m.h / (2 * k), kWhite, true);
    Keep("f10.png", q);
}

// ------------------------------------------------------------ output
bool WritePictures(const std::string& dir) {
    for (const Picture& p : pictures) {
        const std::string path = dir + "/pictures/" + p.file;
        bool ok = p.store == Store::Rgba  ? WriteRgba(path, p.img)
                  : p.store == Store::Rgb ? WriteRgbMasked(path, p.img)
                                          : WriteGreyMasked(path, p.img);
        if (!ok) return false;
    }
    return true;
}

// Every picture as the program will load it, on a light and on a dark ground.
bool WriteContactSheet(const std::string& dir, const std::string& out) {
    // Each half of the sheet is four 150-pixel cells wide; with the 31 pictures drawn here there
    // are 8 rows, so the sheet is 1200×816.
    const int cell = 150, rowH = 102, cols = 4;
    const int rows = int((pictures.size() + cols - 1) / cols);
    platform::Canvas cv;
    cv.Resize(cols * cell * 2, rows * rowH);
    cv.SetBlend(true);
    platform::Font* label = Dual(11);
    cv.SetFont(label);
    // The left half gets a light ground and the right half a dark one.
    for (int half = 0; half < 2; ++half) {
        const int g = half == 0 ? 236 : 34;
        cv.SetColour(g, g, g);
        cv.Rect(half * cols * cell, 0, cols * cell, rows * rowH);
    }
    std::vector<std::unique_ptr<platform::Image>> loaded;
    for (size_t i = 0; i < pictures.size(); ++i) {
        std::vector<uint8_t> bytes;
        // Each picture is read back from the file just written and decoded as the program does, so
        // the sheet shows what the program will load.
        if (!ReadFile(dir + "/pictures/" + pictures[i].file, bytes)) return false;
        auto img = platform::DecodePng(bytes.data(), bytes.size());
        if (!img) {
            std::fprintf(stderr, "cannot decode %s\n", pictures[i].file.c_str());
            return false;
        }
        for (int half = 0; half < 2; ++half) {
            int x = half * cols * cell + int(i % cols) * cell + 8, y = int(i / cols) * rowH + 2;
            // Labels are mid grey on the light half and light grey on the dark half.
            const int g = half == 0 ? 90 : 170;
            cv.SetColour(g, g, g);
            cv.Text(platform::FromAscii(pictures[i].file), x, y);
            cv.SetColour(255, 255, 255);
            cv.DrawImage(img.get(), x, y + 15);
        }
        // The decoded images are kept for the enlarged pages below.
        loaded.push_back(std::move(img));
    }
    platform::Image sheet;
    sheet.w = cv.Width();
    sheet.h = cv.Height();
    sheet.rgba.resize(size_t(sheet.w) * sheet.h * 4);
    for (int y = 0; y < sheet.h; ++y)
        for (int x = 0; x < sheet.w; ++x) {
            uint32_t p = cv.Pixel(x, y);
            uint8_t* o = &sheet.rgba[(size_t(y) * sheet.w + x) * 4];
            // The canvas pixel holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7;
            // the sheet is written fully opaque.
            o[0] = p >> 16;
            o[1] = (p >> 8) & 0xFF;
            o[2] = p & 0xFF;
            o[3] = 255;
        }
    if (!WriteRgba(out, sheet)) return false;

    // The same pictures four times larger, pixel for pixel, on a checked
    // ground, in pages short enough to look at whole.
    const int z = 4, zw = 820, zh = 760;
    struct Spot { int page, x, y; };
    std::vector<Spot> at;
    int page = 0, x = 4, y = 4, lineH = 0;
    for (const auto& img : loaded) {
        // Pictures are laid left to right with 6-pixel gaps; one that would pass the right edge
        // starts a new line below the tallest picture of the line before.
        if (x + img->w * z > zw) x = 4, y += lineH + 6, lineH = 0;
        // One that would pass the bottom starts a new page at its top-left corner.
        if (y + img->h * z > zh) ++page, x = 4, y = 4, lineH = 0;
        at.push_back({page, x, y});
        x += img->w * z + 6;
        lineH = std::max(lineH, img->h * z);
    }
    for (int pg = 0; pg <= page; ++pg) {
        platform::Image zoom;
        zoom.w = zw;
        zoom.h = zh;
        zoom.rgba.assign(size_t(zoom.w) * zoom.h * 4, 0);
        for (int yy = 0; yy < zoom.h; ++yy)
            for (int xx = 0; xx < zoom.w; ++xx) {
                // A checked ground of 24-pixel squares, so transparent parts show against both
                // light and dark.
                uint8_t g = ((xx / 24 + yy / 24) % 2) ? 190 : 70;
                uint8_t* o = &zoom.rgba[(size_t(yy) * zoom.w + xx) * 4];
                o[0] = o[1] = o[2] = g;
                o[3] = 255;
            }
        for (size_t i = 0; i < loaded.size(); ++i) {
            if (at[i].page != pg) continue;
            const auto& img = *loaded[i];
            for (int yy = 0; yy < img.h * z; ++yy)
                for (int xx = 0; xx < img.w * z; ++xx) {
                    // Each source pixel covers a z×z block; xx / z and yy / z pick it.
                    const uint8_t* s = &img.rgba[(size_t(yy / z) * img.w + xx / z) * 4];
                    uint8_t* o = &zoom.rgba[(size_t(at[i].y + yy) * zoom.w + at[i].x + xx) * 4];
                    // Blends by the source alpha: with alpha 255 the picture's colour replaces the
                    // ground, with 0 the ground stays.
                    for (int c = 0; c < 3; ++c) o[c] = uint8_t((s[c] * s[3] + o[c] * (255 - s[3])) / 255);
                }
        }
        std::string zoomPath = out;
        // The page number goes before the last four characters, so "sheet.png" gives
        // "sheet-zoom1.png", "sheet-zoom2.png" and so on.
        if (zoomPath.size() > 4) zoomPath.insert(zoomPath.size() - 4, "-zoom" + std::to_string(pg + 1));
        if (!WriteRgba(zoomPath, zoom)) return false;
    }
    return true;
}

}  // namespace
}  // namespace mk

int main(int argc, char** argv) {
    // Exit status 2 for a wrong call; every other failure below ends with 1.
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: varn_make_resources <resources-dir> [contact-sheet.png]\n");
        return 2;
    }
    const std::string dir = argv[1];
    // The font bytes must be in place before the first call to Dual, since every face made from
    // them points into this buffer.
    if (!mk::ReadFile(dir + "/fonts/Cantarell-Regular.otf", mk::dualBytes) || mk::dualBytes.empty()) {
        std::fprintf(stderr, "cannot read %s/fonts/Cantarell-Regular.otf\n", dir.c_str());
        return 1;
    }
    if (!mk::Dual(13)) {
        std::fprintf(stderr, "cannot load the proportional font\n");
        return 1;
    }
    // Sounds are written first; if they fail, no picture is drawn.
    if (!mk::WriteSounds(dir)) return 1;
    // The drawing order here fixes the order of the pictures list, of the files written and of the
    // contact sheet.
    mk::Buttons();
    mk::Triangles();
    mk::Settings();
    mk::MoveOutline();
    mk::Home();
    mk::Farewell();
    mk::SmallMarks();
    mk::Portraits();
    mk::Signs();
    // Pictures are drawn in memory first and written only here, after all of them are done.
    if (!mk::WritePictures(dir)) return 1;
    if (argc == 3 && !mk::WriteContactSheet(dir, argv[2])) return 1;
    std::printf("wrote %zu pictures and 3 sounds under %s\n", mk::pictures.size(), dir.c_str());
    return 0;
}
