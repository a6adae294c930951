// Reads text off a picture the way a person would: it finds the characters
// drawn with the program's own 8 x 16 font anywhere on the screen (any pixel
// position), in any colour on any background, and joins them into lines.
//
// A character is found at (x, y) when the 16 x 8 cell there holds exactly its
// glyph: every foreground pixel of the glyph in one colour, and no other pixel
// of the cell in that colour. Characters of one colour on one row, 8 pixels
// apart, make a line; gaps of up to three cells become spaces.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "picture.h"

namespace sim {

// The font: 95 glyphs for 0x20..0x7E, 16 rows of 8 pixels, bit 7 leftmost.
using Font = unsigned char[95][16];

struct ScreenText {
    uint32_t x;
    uint32_t y;
    uint16_t colour;
    std::string text;
    bool operator==(const ScreenText&) const = default;
};

// Every line of text on the picture, top to bottom, then left to right.
std::vector<ScreenText> read_screen_text(const Picture& picture, const Font& font);
// True when some line contains `text`.
bool shows_text(const Picture& picture, const Font& font, const std::string& text);
// Everything read, one line of text per ScreenText, for failure messages.
std::string describe_screen_text(const std::vector<ScreenText>& lines);

} // namespace sim
