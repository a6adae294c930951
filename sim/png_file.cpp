/*
 * Writes and reads PNG files through libpng's simplified png_image interface. A picture's RGB565
 * pixels are widened to 8-bit RGB, each repeated scale x scale times, and handed to one writer,
 * write_rgb. The public writers differ only in whether a failure is logged or handed back in a
 * string. Reading asks libpng for three bytes a pixel, whatever the file holds, and narrows each
 * pixel back to RGB565.
 */
#include "png_file.h"

#include <png.h>

#include <vector>

#include "sim_log.h"

namespace sim {

namespace {

// Writes 8-bit RGB pixels as a PNG; the reason it failed in `error`.
bool write_rgb(const std::string& path, uint32_t width, uint32_t height, const uint8_t* rgb, std::string& error)
{
    // The zeroed struct with its version set is what libpng's simplified interface needs before
    // any call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 has libpng take the rows as packed, width * 3 bytes each; image.message is
    // libpng's own text for the failure.
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgb, 0, nullptr)) {
        error = image.message;
        return false;
    }
    return true;
}

// The picture as RGB pixels, each drawn as scale x scale, written as a PNG.
bool write_picture(const std::string& path, const Picture& picture, uint32_t scale, std::string& error)
{
    // A scale of 0 is taken as 1, so the picture is never written empty.
    if (scale == 0) scale = 1;
    const uint32_t width = picture.width * scale;
    const uint32_t height = picture.height * scale;
    // The byte count is taken in size_t, so it is not cut to 32 bits.
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // Each output pixel comes from source pixel (x / scale, y / scale): with scale 2,
            // output pixels 0 and 1 of a row both come from source pixel 0.
            const Rgb888 c = to_rgb888(picture.at(x / scale, y / scale));
            uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
    }
    return write_rgb(path, width, height, rgb.data(), error);
}

// Passes the result through, logging the path and reason only on failure.
bool logged(bool written, const std::string& path, const std::string& error)
{
    if (!written) log("cannot write %s: %s", path.c_str(), error.c_str());
    return written;
}

} // namespace

bool write_png(const std::string& path, const Picture& picture, uint32_t scale)
{
    std::string error;
    return logged(write_picture(path, picture, scale, error), path, error);
}

bool write_png_unlogged(const std::string& path, const Picture& picture, std::string& error)
{
    // Always at scale 1, and nothing is logged.
    return write_picture(path, picture, 1, error);
}

bool write_png_rgb(const std::string& path, uint32_t width, uint32_t height, const uint8_t* rgb)
{
    std::string error;
    return logged(write_rgb(path, width, height, rgb, error), path, error);
}

std::optional<Picture> read_png(const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        log("cannot read %s: %s", path.c_str(), image.message);
        return std::nullopt;
    }
    // Set after the header is read, so libpng converts the file's pixels to RGB and PNG_IMAGE_SIZE
    // sizes the buffer for that format.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        log("cannot read %s: %s", path.c_str(), image.message);
        // A failed finish leaves libpng's read state to be freed here.
        png_image_free(&image);
        return std::nullopt;
    }
    Picture picture{image.width, image.height, std::vector<uint16_t>(size_t(image.width) * image.height)};
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        // Each channel narrows by rounding: red 255 becomes (255 * 31 + 127) / 255 = 31.
        picture.pixels[i] = to_rgb565(rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]);
    }
    return picture;
}

} // namespace sim
