// PNG files of pictures (libpng): screenshots of the LCD, and reading them
// back for comparisons.
#pragma once
#include <optional>
#include <string>

#include "picture.h"

namespace sim {

// Writes the picture as an 8-bit RGB PNG, each pixel drawn as scale x scale.
// Returns false (and logs why) when the file cannot be written.
bool write_png(const std::string& path, const Picture& picture, uint32_t scale = 1);
// Reads an RGB or RGBA PNG back into RGB565 pixels.
std::optional<Picture> read_png(const std::string& path);

} // namespace sim
