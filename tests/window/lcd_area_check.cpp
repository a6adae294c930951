// Compares the LCD area of a window screenshot with an LCD screenshot of the
// same board time: the window draws each LCD pixel as a scale x scale block
// whose top-left corner is (left + x * scale, top + y * scale). Colours are
// compared as the RGB565 values they show, since the window and the
// screenshot widen 5- and 6-bit channels to 8 bits each in their own way.
// usage: lcd_area_check <window.png> <lcd.png> <left> <top> <scale>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "picture.h"

namespace {

struct Rgb565Image {
    uint32_t width = 0, height = 0;
    std::vector<uint16_t> pixels;
    uint16_t at(uint32_t x, uint32_t y) const { return pixels[size_t(y) * width + x]; }
};

std::optional<Rgb565Image> read(const char* path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) {
        std::fprintf(stderr, "%s: %s\n", path, image.message);
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        std::fprintf(stderr, "%s: %s\n", path, image.message);
        return std::nullopt;
    }
    Rgb565Image out{image.width, image.height, std::vector<uint16_t>(size_t(image.width) * image.height)};
    for (size_t i = 0; i < out.pixels.size(); ++i) {
        out.pixels[i] = sim::to_rgb565(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s <window.png> <lcd.png> <left> <top> <scale>\n", argv[0]);
        return 2;
    }
    const std::optional<Rgb565Image> window = read(argv[1]);
    const std::optional<Rgb565Image> lcd = read(argv[2]);
    if (!window || !lcd) return 2;
    const uint32_t left = std::strtoul(argv[3], nullptr, 10);
    const uint32_t top = std::strtoul(argv[4], nullptr, 10);
    const uint32_t scale = std::strtoul(argv[5], nullptr, 10);
    if (scale == 0 || left + lcd->width * scale > window->width || top + lcd->height * scale > window->height) {
        std::fprintf(stderr, "the window (%ux%u) has no %ux%u LCD area at (%u, %u) drawn %u times\n", window->width,
                     window->height, lcd->width, lcd->height, left, top, scale);
        return 1;
    }
    // A picture of one colour would match a window that shows nothing of it.
    bool one_colour = true;
    for (uint16_t c : lcd->pixels) one_colour = one_colour && c == lcd->pixels.front();
    if (one_colour) {
        std::fprintf(stderr, "the LCD picture is all one colour (0x%04x): nothing to compare\n", lcd->pixels.front());
        return 1;
    }
    uint32_t differing = 0;
    for (uint32_t y = 0; y < lcd->height; ++y) {
        for (uint32_t x = 0; x < lcd->width; ++x) {
            bool same = true;
            for (uint32_t dy = 0; dy < scale; ++dy)
                for (uint32_t dx = 0; dx < scale; ++dx)
                    same = same && window->at(left + x * scale + dx, top + y * scale + dy) == lcd->at(x, y);
            if (!same && differing++ == 0) {
                std::fprintf(stderr, "LCD pixel (%u, %u): the window shows 0x%04x, the LCD picture 0x%04x\n", x, y,
                             window->at(left + x * scale, top + y * scale), lcd->at(x, y));
            }
        }
    }
    if (differing != 0) {
        std::fprintf(stderr, "%u of %u LCD pixels differ between the window and the LCD picture\n", differing,
                     lcd->width * lcd->height);
        return 1;
    }
    std::printf("the window's LCD area matches the LCD picture (%ux%u pixels)\n", lcd->width, lcd->height);
    return 0;
}
