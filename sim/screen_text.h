// Reads text off a picture the way a person would: it finds the characters
// drawn with the program's own 8 x 16 font anywhere on the screen (any pixel
// position), in any colour on any background, and joins them into lines.
//
// A character is found at (x, y) when the 16 x 8 cell there holds exactly its
// glyph: every foreground pixel of the glyph in one colour, and no other pixel
// of the cell in that colour. Where several glyphs fit one cell (in different
// colours), the one of the lowest code is found. Characters of one colour on
// one row, 8 pixels apart, make a line; gaps of up to three cells become
// spaces.
#pragma once
#include <cstdint>
#include <memory>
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

// One character found: its cell's top left corner and its colour.
struct ScreenCharacter {
    uint32_t x;
    uint32_t y;
    uint16_t colour;
    char character;
    bool operator==(const ScreenCharacter&) const = default;
};

// Reads the pictures of one screen as it changes: each read looks again only
// at the cells that hold a pixel changed since the previous read, so a screen
// that changed a little is read in a little time. The lines are those
// read_screen_text finds on the same picture.
class ScreenTextReader {
public:
    explicit ScreenTextReader(const Font& font);
    ~ScreenTextReader();
    ScreenTextReader(const ScreenTextReader&) = delete;
    ScreenTextReader& operator=(const ScreenTextReader&) = delete;

    // Every line of text on the picture, top to bottom, then left to right.
    const std::vector<ScreenText>& read(const Picture& picture);
    // The characters of the last read, top to bottom, then left to right.
    std::vector<ScreenCharacter> characters() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Characters (in reading order) joined into lines, as a reader does.
std::vector<ScreenText> lines_of(const std::vector<ScreenCharacter>& characters);

// Every line of text on the picture, top to bottom, then left to right.
std::vector<ScreenText> read_screen_text(const Picture& picture, const Font& font);
// True when some line contains `text`.
bool shows_text(const Picture& picture, const Font& font, const std::string& text);
// Everything read, one line of text per ScreenText (its place, its colour in
// hex as scenarios write colours, its text), for failure messages.
std::string describe_screen_text(const std::vector<ScreenText>& lines);

} // namespace sim
