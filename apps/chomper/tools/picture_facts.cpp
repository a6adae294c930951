// Checks of the maze picture's and the sprites' stated facts.
#include "picture_facts.h"

#include <algorithm>
#include <map>
#include <vector>

namespace chomper::facts {

namespace {

// at() indexes the unpacked pixels row after row with this width, so at(x, y) is px[y * 196 + x].
constexpr int kWidth = 196;
constexpr int kHeight = 238;
constexpr size_t kWords = 11582;
// A record whose stored length is this value adds no pixels, and unpack_maze skips it.
constexpr uint16_t kNoPixel = 0xFFFF;

// Each record is a colour word followed by a length word, so record n starts at word 2n.
struct Record {
    uint16_t colour;
    uint16_t length;   // as stored: pixels minus one, or 0xFFFF for none
};
// The five records the picture must start with, compared word for word by check_maze.
constexpr Record kOpening[] = {{0x0000, 2}, {0x0001, 0}, {0x0002, 0}, {0x08D4, 0}, {0x091B, 184}};

// Splits the colour as 5 bits r, 6 bits g and 5 bits b; 0x0841 gives r 1, g 2, b 1, which counts
// as near black.
bool near_black(uint16_t c)
{
    const int r = c >> 11, g = (c >> 5) & 0x3F, b = c & 0x1F;
    return r <= 2 && g <= 4 && b <= 2;
}

} // namespace

std::string unpack_maze(const uint16_t* words, size_t count, uint16_t* pixels)
{
    size_t at = 0;
    // Reads whole records only, so with an odd count the last word is never read.
    for (size_t i = 0; i + 1 < count; i += 2) {
        if (words[i + 1] == kNoPixel) continue;
        // Stored lengths are one short, so {0x0000, 2} fills 3 pixels.
        const size_t run = static_cast<size_t>(words[i + 1]) + 1;
        // Checked before the fill, so a run that would pass the end writes nothing.
        if (at + run > static_cast<size_t>(kPicturePixels)) return "the runs add up to more than 46648 pixels";
        std::fill(pixels + at, pixels + at + run, words[i]);
        at += run;
    }
    if (at != static_cast<size_t>(kPicturePixels)) return "the runs add up to fewer than 46648 pixels";
    return {};
}

std::string check_maze(const uint16_t* words, size_t count)
{
    // The facts are checked in this order and the first broken one is returned.
    if (count != kWords) return "the picture is 5791 records of two words (11582 words)";
    for (size_t i = 2; i < count; i += 2) {
        // Record numbers count from 0: if words 6 and 4 hold the same colour, record 3 is
        // reported.
        if (words[i] == words[i - 2]) return "two neighbouring records have the same colour (record " + std::to_string(i / 2) + ")";
    }
    for (size_t i = 0; i < std::size(kOpening); ++i) {
        if (words[2 * i] != kOpening[i].colour || words[2 * i + 1] != kOpening[i].length) {
            return "the picture begins {0x0000, 2}, {0x0001, 0}, {0x0002, 0}, {0x08D4, 0}, {0x091B, 184}";
        }
    }
    // Unpacked only after the record checks pass; a failed unpack returns its own message.
    std::vector<uint16_t> px(kPicturePixels);
    if (std::string broken = unpack_maze(words, count, px.data()); !broken.empty()) return broken;
    // Row-major: at(5, 2) reads px[2 * 196 + 5] = px[397].
    auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * kWidth + x]; };

    std::map<uint16_t, int> tally;
    for (uint16_t c : px) ++tally[c];
    // operator[] adds a zero entry for black when no pixel is black; the loop below leaves black
    // out anyway.
    if (tally[kBlack] != kBlackPixels) return "38503 pixels are black (0x0000), not " + std::to_string(tally[kBlack]);
    std::vector<std::pair<int, uint16_t>> by_count;
    for (auto [colour, n] : tally) {
        if (colour != kBlack) by_count.push_back({n, colour});
    }
    // Most frequent first; the leading non-black colours must match kShades in order, and fewer
    // than five distinct non-black colours fails too.
    std::sort(by_count.begin(), by_count.end(), [](auto a, auto b) { return a.first > b.first; });
    for (size_t i = 0; i < std::size(kShades); ++i) {
        if (i >= by_count.size() || by_count[i].second != kShades[i]) {
            return "the most frequent shades are 0x088F, 0x0049, 0x08B3, 0x091B, 0x08B2 in that order";
        }
    }

    // The pink bar on top of the central box, and nothing pink next to it.
    for (int y = 96; y <= 99; ++y) {
        // Rows 96 and 99 over the same columns must hold no pink; columns 90 and 105 are not
        // looked at.
        for (int x = 91; x <= 104; ++x) {
            const bool bar = y == 97 || y == 98;
            if ((at(x, y) == kPink) != bar) return "the pink bar covers x 91..104, y 97..98";
        }
    }
    // The tunnel mouths: black from y 104 to 117 where the movers and the
    // tunnel blanks pass (x 0..8 and 185..195), wall lines above and below.
    for (int x : {0, 1, 2, 3, 4, 5, 6, 7, 8, 185, 186, 187, 188, 189, 190, 191, 192, 193, 194, 195}) {
        for (int y = 104; y <= 117; ++y) {
            if (at(x, y) != kBlack) return "the tunnel mouths are black from y 104 to y 117";
        }
    }
    // Only the outermost columns are checked for a non-black line just outside the black rows.
    for (int x : {0, 195}) {
        if (at(x, 103) == kBlack || at(x, 118) == kBlack) return "the tunnel mouths lie between wall lines at y 103 and y 118";
    }
    return {};
}

std::string check_sprite(const uint8_t* bytes, size_t count, int side, uint16_t body)
{
    // A side of 16 needs 512 bytes.
    if (count != static_cast<size_t>(2 * side * side)) return "a sprite holds two bytes for each of its pixels";
    std::vector<uint16_t> px(static_cast<size_t>(side * side));
    // High byte first: bytes 0xFD then 0xBA make 0xFDBA.
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint16_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]);
    std::map<uint16_t, int> tally;
    for (uint16_t c : px) ++tally[c];
    int most = 0;
    uint16_t most_colour = 0;
    // Colours come in rising order and only a strictly larger count replaces, so between equally
    // common colours the lower value wins; if every colour is near black, most_colour stays 0.
    for (auto [colour, n] : tally) {
        if (!near_black(colour) && n > most) {
            most = n;
            most_colour = colour;
        }
    }
    if (most_colour != body) return "the body is the sprite's own colour";
    const int last = side - 1;
    // Top-left, bottom-left, top-right and bottom-right; for side 16 these are 0, 240, 15 and 255.
    for (int i : {0, last * side, last, last * side + last}) {
        if (!near_black(px[static_cast<size_t>(i)])) return "the corners around the body are black";
    }
    return {};
}

} // namespace chomper::facts
