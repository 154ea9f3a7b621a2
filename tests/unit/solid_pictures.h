// Pictures of one known colour, standing in for the real ones where a test
// reads where a picture landed from single pixels.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/platform.h"

namespace varn_test {

constexpr uint32_t Rgb(int r, int g, int b) {
    return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
}

// A picture of one colour, opaque unless alpha says otherwise.
inline std::unique_ptr<platform::Image> Solid(int w, int h, uint32_t rgb, int alpha = 255) {
    auto img = std::make_unique<platform::Image>();
    img->w = w;
    img->h = h;
    img->rgba.resize(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < img->rgba.size(); i += 4) {
        img->rgba[i] = static_cast<uint8_t>(rgb >> 16);
        img->rgba[i + 1] = static_cast<uint8_t>(rgb >> 8);
        img->rgba[i + 2] = static_cast<uint8_t>(rgb);
        img->rgba[i + 3] = static_cast<uint8_t>(alpha);
    }
    return img;
}

// The stand-in colour of person icon k.
inline uint32_t PersonColour(int k) { return Rgb(20 + 20 * k, 230 - 20 * k, 100 + k); }

}  // namespace varn_test
