#include "screen_text.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace sim {

namespace {

constexpr uint32_t kCellWidth = 8;
constexpr uint32_t kCellHeight = 16;
constexpr uint32_t kMaxSpaces = 3;

struct Glyph {
    char character;
    std::vector<uint8_t> on;    // cell offsets (row * 8 + column) of foreground pixels
    std::vector<uint8_t> off;
};

std::vector<Glyph> glyphs_of(const Font& font)
{
    std::vector<Glyph> glyphs;
    for (uint32_t code = 0x21; code <= 0x7E; ++code) {
        Glyph g{static_cast<char>(code), {}, {}};
        for (uint32_t row = 0; row < kCellHeight; ++row) {
            for (uint32_t col = 0; col < kCellWidth; ++col) {
                const bool set = font[code - 0x20][row] & (0x80u >> col);
                (set ? g.on : g.off).push_back(static_cast<uint8_t>(row * kCellWidth + col));
            }
        }
        if (!g.on.empty()) glyphs.push_back(std::move(g));
    }
    return glyphs;
}

struct Found {
    uint32_t x;
    uint32_t y;
    uint16_t colour;
    char character;
};

bool matches(const Picture& p, uint32_t x, uint32_t y, const Glyph& g, uint16_t& colour)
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

std::vector<ScreenText> read_screen_text(const Picture& picture, const Font& font)
{
    const std::vector<Glyph> glyphs = glyphs_of(font);
    std::vector<Found> found;
    if (picture.width < kCellWidth || picture.height < kCellHeight) return {};
    for (uint32_t y = 0; y + kCellHeight <= picture.height; ++y) {
        for (uint32_t x = 0; x + kCellWidth <= picture.width; ++x) {
            for (const Glyph& g : glyphs) {
                uint16_t colour = 0;
                if (matches(picture, x, y, g, colour)) {
                    found.push_back({x, y, colour, g.character});
                    break;   // a cell holds one glyph
                }
            }
        }
    }
    // Lines: same row and colour, characters on an 8-pixel pitch.
    std::map<std::tuple<uint32_t, uint16_t, uint32_t>, std::vector<const Found*>> by_row;
    for (const Found& f : found) by_row[{f.y, f.colour, f.x % kCellWidth}].push_back(&f);
    std::vector<ScreenText> lines;
    for (auto& [key, chars] : by_row) {
        std::sort(chars.begin(), chars.end(), [](const Found* a, const Found* b) { return a->x < b->x; });
        ScreenText line{chars[0]->x, chars[0]->y, chars[0]->colour, std::string(1, chars[0]->character)};
        uint32_t next_x = chars[0]->x + kCellWidth;
        for (size_t i = 1; i < chars.size(); ++i) {
            const Found& f = *chars[i];
            const uint32_t gap_cells = (f.x - next_x) / kCellWidth;
            if (f.x >= next_x && gap_cells <= kMaxSpaces) {
                line.text.append(gap_cells, ' ');
                line.text.push_back(f.character);
            } else {
                lines.push_back(line);
                line = {f.x, f.y, f.colour, std::string(1, f.character)};
            }
            next_x = f.x + kCellWidth;
        }
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end(),
              [](const ScreenText& a, const ScreenText& b) { return std::tie(a.y, a.x) < std::tie(b.y, b.x); });
    return lines;
}

bool shows_text(const Picture& picture, const Font& font, const std::string& text)
{
    for (const ScreenText& line : read_screen_text(picture, font)) {
        if (line.text.find(text) != std::string::npos) return true;
    }
    return false;
}

std::string describe_screen_text(const std::vector<ScreenText>& lines)
{
    std::string out;
    for (const ScreenText& l : lines) {
        out += "(" + std::to_string(l.x) + ", " + std::to_string(l.y) + ") colour " + std::to_string(l.colour) +
               ": \"" + l.text + "\"\n";
    }
    return out;
}

} // namespace sim
