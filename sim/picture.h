// A picture of RGB565 pixels, row by row from the top left: what the LCD
// shows, for screenshots, the text reader and front-ends.
#pragma once
#include <cstdint>
#include <vector>

namespace sim {

struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint16_t> pixels;   // width * height, row-major

    uint16_t at(uint32_t x, uint32_t y) const { return pixels[y * width + x]; }
};

// 8-bit channels of an RGB565 colour, each scaled to the full 0..255 range.
struct Rgb888 {
    uint8_t r, g, b;
};
constexpr Rgb888 to_rgb888(uint16_t c)
{
    const uint32_t r = (c >> 11) & 0x1F, g = (c >> 5) & 0x3F, b = c & 0x1F;
    return {static_cast<uint8_t>((r * 255 + 15) / 31), static_cast<uint8_t>((g * 255 + 31) / 63),
            static_cast<uint8_t>((b * 255 + 15) / 31)};
}
constexpr uint16_t to_rgb565(uint8_t r, uint8_t g, uint8_t b)
{
    return static_cast<uint16_t>(((r * 31 + 127) / 255) << 11 | ((g * 63 + 127) / 255) << 5 | ((b * 31 + 127) / 255));
}

} // namespace sim
