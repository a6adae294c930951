// The text reader's search as it first was: at every pixel position it tries
// each glyph of the font in turn, pixel by pixel. Slow and plainly right, it
// is the yardstick sim::ScreenTextReader is checked against.
#pragma once
#include <vector>

#include "screen_text.h"

namespace screen_text_check {

// Every character on the picture, top to bottom, then left to right.
std::vector<sim::ScreenCharacter> find_exhaustively(const sim::Picture& picture, const sim::Font& font);

} // namespace screen_text_check
