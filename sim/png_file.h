// PNG files of pictures (libpng): screenshots of the LCD, and reading them
// back for comparisons.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "picture.h"

namespace sim {

// Writes the picture as an 8-bit RGB PNG, each pixel drawn as scale x scale.
// Returns false (and logs why) when the file cannot be written.
bool write_png(const std::string& path, const Picture& picture, uint32_t scale = 1);
// As write_png, with the reason it failed in `error` instead of the log: for
// a thread other than the board's (a log line carries the board's time,
// which only the board's thread can read).
bool write_png_unlogged(const std::string& path, const Picture& picture, std::string& error);
// Writes 8-bit RGB pixels (width * height * 3 bytes, row-major) as a PNG.
bool write_png_rgb(const std::string& path, uint32_t width, uint32_t height, const uint8_t* rgb);
// Reads an RGB or RGBA PNG back into RGB565 pixels.
std::optional<Picture> read_png(const std::string& path);

} // namespace sim
