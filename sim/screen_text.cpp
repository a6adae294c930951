#include "screen_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <tuple>

#include "number_text.h"

namespace sim {

namespace {

constexpr uint32_t kCellWidth = 8;
constexpr uint32_t kCellHeight = 16;
constexpr uint32_t kMaxSpaces = 3;
constexpr uint32_t kGlyphs = 95;

// The font's glyphs as a tree of their rows. A row is a mask of the cell's
// eight pixels of one colour, bit i for column i; the path of a cell's sixteen
// masks from the root ends at the glyph that holds exactly those pixels.
// Each glyph's foreground has a first pixel (row by row), its anchor: a cell
// can only hold a glyph in the colour of that glyph's anchor pixel, so the
// colours at the anchors are all the colours worth following down the tree.
struct GlyphIndex {
    struct Node {
        std::vector<std::pair<uint8_t, uint32_t>> next;   // row mask, node of the next row
        char character = 0;                                // at the end of a path: the glyph of the lowest code
    };
    std::vector<Node> nodes{1};
    std::vector<uint8_t> anchors;   // distinct cell offsets (row * 8 + column) of the glyphs' anchors

    explicit GlyphIndex(const Font& font)
    {
        for (uint32_t code = 0x21; code < 0x20 + kGlyphs; ++code) {
            const unsigned char* rows = font[code - 0x20];
            uint32_t node = 0;
            bool any = false;
            for (uint32_t row = 0; row < kCellHeight; ++row) {
                const uint8_t mask = columns_of(rows[row]);
                if (mask != 0 && !any) {
                    any = true;
                    const auto anchor = static_cast<uint8_t>(row * kCellWidth + std::countr_zero(mask));
                    if (std::find(anchors.begin(), anchors.end(), anchor) == anchors.end()) anchors.push_back(anchor);
                }
                node = child_or_new(node, mask);
            }
            if (any && nodes[node].character == 0) nodes[node].character = static_cast<char>(code);
        }
    }

    // A font row (bit 7 leftmost) as a row mask (bit i for column i).
    static uint8_t columns_of(unsigned char font_row)
    {
        uint8_t mask = 0;
        for (uint32_t col = 0; col < kCellWidth; ++col) {
            if (font_row & (0x80u >> col)) mask |= static_cast<uint8_t>(1u << col);
        }
        return mask;
    }

    uint32_t child_or_new(uint32_t node, uint8_t mask)
    {
        for (const auto& [m, n] : nodes[node].next) {
            if (m == mask) return n;
        }
        const auto added = static_cast<uint32_t>(nodes.size());
        nodes[node].next.emplace_back(mask, added);
        nodes.emplace_back();
        return added;
    }

    // The glyph the cell holds exactly in `colour`, or 0.
    char glyph_in(const uint16_t* cell, uint32_t stride, uint16_t colour) const
    {
        uint32_t node = 0;
        for (uint32_t row = 0; row < kCellHeight; ++row, cell += stride) {
            uint8_t mask = 0;
            for (uint32_t col = 0; col < kCellWidth; ++col) mask |= static_cast<uint8_t>((cell[col] == colour) << col);
            const auto& next = nodes[node].next;
            const auto it = std::find_if(next.begin(), next.end(), [mask](const auto& e) { return e.first == mask; });
            if (it == next.end()) return 0;
            node = it->second;
        }
        return nodes[node].character;
    }

    // The glyph of the lowest code that the cell holds exactly, and its colour; 0 when none.
    char glyph_at(const uint16_t* cell, uint32_t stride, uint16_t& colour) const
    {
        std::array<uint16_t, kCellWidth * kCellHeight> tried;
        size_t count = 0;
        char best = 0;
        for (uint8_t anchor : anchors) {
            const uint16_t c = cell[anchor / kCellWidth * stride + anchor % kCellWidth];
            if (std::find(tried.begin(), tried.begin() + count, c) != tried.begin() + count) continue;
            tried[count++] = c;
            const char found = glyph_in(cell, stride, c);
            if (found != 0 && (best == 0 || found < best)) {
                best = found;
                colour = c;
            }
        }
        return best;
    }
};

// A row's changed pixels, first to last; empty when first > last.
struct Span {
    uint32_t first = UINT32_MAX;
    uint32_t last = 0;
};

} // namespace

// Lines: same row and colour, characters on an 8-pixel pitch.
std::vector<ScreenText> lines_of(const std::vector<ScreenCharacter>& found)
{
    std::map<std::tuple<uint32_t, uint16_t, uint32_t>, std::vector<const ScreenCharacter*>> by_row;
    for (const ScreenCharacter& f : found) by_row[{f.y, f.colour, f.x % kCellWidth}].push_back(&f);
    std::vector<ScreenText> lines;
    for (auto& [key, chars] : by_row) {
        std::sort(chars.begin(), chars.end(),
                  [](const ScreenCharacter* a, const ScreenCharacter* b) { return a->x < b->x; });
        ScreenText line{chars[0]->x, chars[0]->y, chars[0]->colour, std::string(1, chars[0]->character)};
        uint32_t next_x = chars[0]->x + kCellWidth;
        for (size_t i = 1; i < chars.size(); ++i) {
            const ScreenCharacter& f = *chars[i];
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

struct ScreenTextReader::State {
    GlyphIndex index;
    bool read_before = false;
    Picture last;                     // the picture of the previous read
    uint32_t columns = 0, rows = 0;   // cell positions: across, down
    std::vector<char> character;      // per cell position (row-major): the glyph found there, or 0
    std::vector<uint16_t> colour;     // its colour
    std::vector<ScreenText> lines;

    explicit State(const Font& font) : index(font) {}

    void look_again(const Picture& picture, uint32_t y, uint32_t x_first, uint32_t x_last)
    {
        const uint16_t* row = picture.pixels.data() + static_cast<size_t>(y) * picture.width;
        for (uint32_t x = x_first; x <= x_last; ++x) {
            const size_t at = static_cast<size_t>(y) * columns + x;
            character[at] = index.glyph_at(row + x, picture.width, colour[at]);
        }
    }

    void read(const Picture& picture)
    {
        const bool same_size = read_before && picture.width == last.width && picture.height == last.height;
        if (!same_size) {
            columns = picture.width >= kCellWidth ? picture.width - kCellWidth + 1 : 0;
            rows = picture.height >= kCellHeight ? picture.height - kCellHeight + 1 : 0;
            if (columns == 0 || rows == 0) columns = rows = 0;
            character.assign(static_cast<size_t>(columns) * rows, 0);
            colour.assign(character.size(), 0);
            for (uint32_t y = 0; y < rows; ++y) look_again(picture, y, 0, columns - 1);
        } else {
            // The pixels changed in each picture row, then every cell position
            // whose cell holds one of them.
            std::vector<Span> changed(picture.height);
            bool any = false;
            for (uint32_t y = 0; y < picture.height; ++y) {
                const uint16_t* now = picture.pixels.data() + static_cast<size_t>(y) * picture.width;
                const uint16_t* before = last.pixels.data() + static_cast<size_t>(y) * picture.width;
                if (std::equal(now, now + picture.width, before)) continue;
                Span& s = changed[y];
                for (uint32_t x = 0; x < picture.width; ++x) {
                    if (now[x] != before[x]) {
                        s.first = std::min(s.first, x);
                        s.last = x;
                    }
                }
                any = true;
            }
            if (!any) return;
            for (uint32_t y = 0; y < rows; ++y) {
                Span cells;
                for (uint32_t r = y; r < y + kCellHeight; ++r) {
                    cells.first = std::min(cells.first, changed[r].first);
                    cells.last = std::max(cells.last, changed[r].last);
                }
                if (cells.first > cells.last) continue;
                const uint32_t x_first = cells.first >= kCellWidth - 1 ? cells.first - (kCellWidth - 1) : 0;
                look_again(picture, y, x_first, std::min(cells.last, columns - 1));
            }
        }
        read_before = true;
        last = picture;
        lines = lines_of(characters());
    }

    std::vector<ScreenCharacter> characters() const
    {
        std::vector<ScreenCharacter> found;
        for (uint32_t y = 0; y < rows; ++y) {
            for (uint32_t x = 0; x < columns; ++x) {
                const size_t at = static_cast<size_t>(y) * columns + x;
                if (character[at] != 0) found.push_back({x, y, colour[at], character[at]});
            }
        }
        return found;
    }
};

ScreenTextReader::ScreenTextReader(const Font& font) : state_(std::make_unique<State>(font)) {}

ScreenTextReader::~ScreenTextReader() = default;

const std::vector<ScreenText>& ScreenTextReader::read(const Picture& picture)
{
    state_->read(picture);
    return state_->lines;
}

std::vector<ScreenCharacter> ScreenTextReader::characters() const { return state_->characters(); }

std::vector<ScreenText> read_screen_text(const Picture& picture, const Font& font)
{
    ScreenTextReader reader(font);
    return reader.read(picture);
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
        out += "(" + std::to_string(l.x) + ", " + std::to_string(l.y) + ") colour " + hex_text(l.colour) + ": \"" +
               l.text + "\"\n";
    }
    return out;
}

} // namespace sim
