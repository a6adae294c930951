// What the maze picture and the sprite images must be, as checks that name
// the fact a picture breaks. The generator runs them on what it made; the
// tests run them on the committed data and on broken copies of it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace chomper::facts {

constexpr uint16_t kBlack = 0x0000;
constexpr uint16_t kDotColour = 0xFDBA;
constexpr uint16_t kPink = 0xFB9D;
// The blues of the wall outlines, the most frequent first.
constexpr uint16_t kShades[5] = {0x088F, 0x0049, 0x08B3, 0x091B, 0x08B2};
constexpr int kBlackPixels = 38503;
constexpr int kPicturePixels = 196 * 238;

// Empty when the picture keeps every fact, else the first fact it breaks.
std::string check_maze(const uint16_t* words, size_t count);

// The picture's pixels, row by row (196 x 238), or empty when its runs do not
// fill exactly that many.
std::string unpack_maze(const uint16_t* words, size_t count, uint16_t* pixels);

// Empty when a sprite of `side` x `side` pixels shows a body of `body`
// colour on black, else the fact it breaks.
std::string check_sprite(const uint8_t* bytes, size_t count, int side, uint16_t body);

} // namespace chomper::facts
