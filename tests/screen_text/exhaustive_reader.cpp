/*
 * Finds every font character on a picture by brute force: glyphs_of splits each printable code
 * into foreground and background cell offsets, matches tests one glyph at one pixel position, and
 * find_exhaustively tries every position row by row. A match needs all foreground pixels in one
 * colour and no background pixel in that colour.
 */
#include "exhaustive_reader.h"

#include <cstdint>

namespace screen_text_check {
namespace {

constexpr uint32_t kCellWidth = 8;
constexpr uint32_t kCellHeight = 16;

struct Glyph {
    char character;
    std::vector<uint8_t> on;    // cell offsets (row * 8 + column) of foreground pixels
    std::vector<uint8_t> off;
};

std::vector<Glyph> glyphs_of(const sim::Font& font)
{
    std::vector<Glyph> glyphs;
    for (uint32_t code = 0x21; code <= 0x7E; ++code) {
        Glyph g{static_cast<char>(code), {}, {}};
        for (uint32_t row = 0; row < kCellHeight; ++row) {
            for (uint32_t col = 0; col < kCellWidth; ++col) {
                // Font rows start at code 0x20 and bit 7 is column 0, so column 3 tests mask 0x10.
                const bool set = font[code - 0x20][row] & (0x80u >> col);
                (set ? g.on : g.off).push_back(static_cast<uint8_t>(row * kCellWidth + col));
            }
        }
        // Blank glyphs are dropped because matches reads g.on[0].
        if (!g.on.empty()) glyphs.push_back(std::move(g));
    }
    return glyphs;
}

bool matches(const sim::Picture& p, uint32_t x, uint32_t y, const Glyph& g, uint16_t& colour)
{
    auto pixel = [&](uint8_t offset) { return p.at(x + offset % kCellWidth, y + offset / kCellWidth); };
    colour = pixel(g.on[0]);
    for (uint8_t o : g.on) {
        if (pixel(o) != colour) return false;
    }
    for (uint8_t o : g.off) {
        if (pixel(o) == colour) return false;
    }
    return true;
}

} // namespace

std::vector<sim::ScreenCharacter> find_exhaustively(const sim::Picture& picture, const sim::Font& font)
{
    const std::vector<Glyph> glyphs = glyphs_of(font);
    std::vector<sim::ScreenCharacter> found;
    // A picture smaller than one cell holds no character.
    if (picture.width < kCellWidth || picture.height < kCellHeight) return {};
    for (uint32_t y = 0; y + kCellHeight <= picture.height; ++y) {
        for (uint32_t x = 0; x + kCellWidth <= picture.width; ++x) {
            for (const Glyph& g : glyphs) {
                uint16_t colour = 0;
                if (matches(picture, x, y, g, colour)) {
                    found.push_back({x, y, colour, g.character});
                    // Glyphs are tried in code order, so the lowest matching code wins.
                    break;   // a cell holds one glyph
                }
            }
        }
    }
    return found;
}

} // namespace screen_text_check
