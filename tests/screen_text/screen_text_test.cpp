// The text reader finds exactly the characters the exhaustive search finds:
// on screenshots kept in the repository, read alone and one after the other
// through one reader, and on screens drawn at random and changed step
// by step (text on solid and on see-through backgrounds, glyphs overlapping,
// a few colours so that text and background meet in every combination).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "AsciiLib.h"
#include "exhaustive_reader.h"
#include "png_file.h"
#include "screen_text.h"

namespace {

using screen_text_check::find_exhaustively;

// Screenshots kept in the repository, chosen for their many lines of text in
// many colours (the full check over every screen the scenarios read is
// bench/screen_text_sameness.sh).
const char* const kScreenshots[] = {
    "docs/lcd_test_picture.png", "docs/chess-host.png", "docs/golf-host-won.png",
    "docs/lumetrail-host.png", "tests/scenarios/rallyon/reference/menu.png",
};

// One read through `reader` gives the exhaustive search's characters, and their lines.
void expect_reading(sim::ScreenTextReader& reader, const sim::Picture& picture,
                    const std::vector<sim::ScreenCharacter>& want, const std::string& what)
{
    const std::vector<sim::ScreenText>& lines = reader.read(picture);
    ASSERT_EQ(reader.characters(), want) << what;
    EXPECT_EQ(lines, sim::lines_of(want)) << what;
}

TEST(ScreenText, ScreenshotsReadAloneAndInTurn)
{
    sim::ScreenTextReader in_turn(AsciiLib);
    size_t characters = 0;
    for (const char* file : kScreenshots) {
        const std::optional<sim::Picture> picture = sim::read_png(std::string(ZOLKA_SOURCE_DIR) + "/" + file);
        ASSERT_TRUE(picture.has_value()) << file;
        const std::vector<sim::ScreenCharacter> want = find_exhaustively(*picture, AsciiLib);
        sim::ScreenTextReader alone(AsciiLib);
        expect_reading(alone, *picture, want, file);
        expect_reading(in_turn, *picture, want, std::string(file) + " (after the one before)");
        characters += want.size();
    }
    EXPECT_GT(characters, 150u);
}

struct Screen {
    sim::Picture picture;
    std::mt19937 random;
    static constexpr uint16_t kPalette[] = {0x0000, 0xFFFF, 0xF800, 0x07E0, 0x001F};

    uint32_t below(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(random); }
    uint16_t colour() { return kPalette[below(std::size(kPalette))]; }

    void rectangle()
    {
        const uint32_t x0 = below(picture.width), y0 = below(picture.height);
        const uint32_t x1 = std::min(picture.width, x0 + 1 + below(40)), y1 = std::min(picture.height, y0 + 1 + below(30));
        const uint16_t c = colour();
        for (uint32_t y = y0; y < y1; ++y) {
            for (uint32_t x = x0; x < x1; ++x) picture.pixels[y * picture.width + x] = c;
        }
    }

    // A few characters from x, y on; without a background only the glyphs' own pixels change.
    void text(bool with_background)
    {
        const int32_t x0 = static_cast<int32_t>(below(picture.width + 8)) - 8;
        const int32_t y0 = static_cast<int32_t>(below(picture.height + 16)) - 16;
        const uint16_t ink = colour(), paper = colour();
        const uint32_t count = 1 + below(6);
        for (uint32_t i = 0; i < count; ++i) {
            const unsigned char* glyph = AsciiLib[below(95)];
            for (int32_t row = 0; row < 16; ++row) {
                for (int32_t col = 0; col < 8; ++col) {
                    const int32_t x = x0 + static_cast<int32_t>(i) * 8 + col, y = y0 + row;
                    if (x < 0 || y < 0 || x >= static_cast<int32_t>(picture.width) ||
                        y >= static_cast<int32_t>(picture.height)) {
                        continue;
                    }
                    const bool on = glyph[row] & (0x80u >> col);
                    if (on || with_background) picture.pixels[y * picture.width + x] = on ? ink : paper;
                }
            }
        }
    }

    void dots()
    {
        for (uint32_t i = below(8); i > 0; --i) picture.pixels[below(picture.width * picture.height)] = colour();
    }
};

TEST(ScreenText, RandomScreensChangedStepByStep)
{
    size_t characters = 0;
    for (const auto& [width, height, seed] : {std::tuple{96u, 64u, 1u}, {61u, 37u, 2u}, {8u, 16u, 3u}, {9u, 17u, 4u}}) {
        Screen screen{{width, height, std::vector<uint16_t>(width * height, 0)}, std::mt19937(seed)};
        sim::ScreenTextReader reader(AsciiLib);
        for (uint32_t step = 0; step < 60; ++step) {
            switch (screen.below(5)) {
            case 0: screen.rectangle(); break;
            case 1: screen.dots(); break;
            case 2: screen.text(false); break;
            default: screen.text(true); break;
            }
            expect_reading(reader, screen.picture, find_exhaustively(screen.picture, AsciiLib),
                           std::to_string(width) + " x " + std::to_string(height) + " step " + std::to_string(step));
            if (HasFatalFailure()) return;
            characters += reader.characters().size();
        }
    }
    EXPECT_GT(characters, 300u);
}

TEST(ScreenText, TwoGlyphsInOneCellGiveTheLowerCode)
{
    // Two glyphs with no pixel in common, each in a colour of its own, on a third.
    const auto drawn = [](uint32_t g) { return std::any_of(AsciiLib[g], AsciiLib[g] + 16, [](auto r) { return r != 0; }); };
    const auto apart = [](uint32_t a, uint32_t b) {
        for (uint32_t row = 0; row < 16; ++row) {
            if (AsciiLib[a][row] & AsciiLib[b][row]) return false;
        }
        return true;
    };
    uint32_t first = 0, second = 0;
    for (uint32_t a = 1; a < 95 && second == 0; ++a) {
        for (uint32_t b = a + 1; b < 95 && second == 0; ++b) {
            if (drawn(a) && drawn(b) && apart(a, b)) first = a, second = b;
        }
    }
    ASSERT_NE(second, 0u);
    sim::Picture picture{8, 16, std::vector<uint16_t>(8 * 16, 0x001F)};
    for (uint32_t row = 0; row < 16; ++row) {
        for (uint32_t col = 0; col < 8; ++col) {
            if (AsciiLib[first][row] & (0x80u >> col)) picture.pixels[row * 8 + col] = 0xF800;
            if (AsciiLib[second][row] & (0x80u >> col)) picture.pixels[row * 8 + col] = 0x07E0;
        }
    }
    sim::ScreenTextReader reader(AsciiLib);
    reader.read(picture);
    const std::vector<sim::ScreenCharacter> want = {{0, 0, 0xF800, static_cast<char>(0x20 + first)}};
    EXPECT_EQ(reader.characters(), want);
    EXPECT_EQ(find_exhaustively(picture, AsciiLib), want);
}

} // namespace
