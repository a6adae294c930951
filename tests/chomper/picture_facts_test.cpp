// The committed maze picture and sprites keep their stated facts, and a
// picture or sprite that breaks one is refused naming it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "chomper_images.h"
#include "picture_facts.h"

namespace {

using namespace chomper::facts;

// Each breaking case edits its own copy of the committed words.
std::vector<uint16_t> picture() { return std::vector<uint16_t>(maze, maze + kMazeWords); }

TEST(MazePicture, KeepsEveryFact)
{
    // An empty message means every fact holds; otherwise the message names the broken fact.
    EXPECT_EQ(check_maze(maze, kMazeWords), "");
}

TEST(MazePicture, DrawsTheMazeArea)
{
    // The picture unpacks to 196 pixels a row, one per maze pixel across the 28 × 7 columns.
    std::vector<uint16_t> px(kPicturePixels);
    ASSERT_EQ(unpack_maze(maze, kMazeWords, px.data()), "");
    auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * 196 + x]; };
    // Every dot tile's 2 x 2 dot square lies on black, so dots drawn on it show whole.
    EXPECT_EQ(at(16, 9), kBlack);
    // The player's start spot is black too.
    EXPECT_EQ(at(93, 177), kBlack);
    EXPECT_EQ(at(6, 0), 0x091B);
}

// The first record after the opening five whose run is one pixel or more.
size_t a_run(const std::vector<uint16_t>& w, bool single_pixel_between_lit)
{
    // Words come in pairs, a colour then its run field, so i steps by 2 from 10, past the opening
    // five records; with the flag set it looks for a run field of 0 whose colour and both
    // neighbours' colours are non-zero. 0 is returned when nothing matches.
    for (size_t i = 10; i + 3 < w.size(); i += 2) {
        if (!single_pixel_between_lit && w[i + 1] != 0xFFFF && w[i + 1] > 0) return i;
        if (single_pixel_between_lit && w[i + 1] == 0 && w[i] != 0 && w[i - 2] != 0 && w[i + 2] != 0) return i;
    }
    return 0;
}

TEST(MazePicture, BrokenPicturesNameTheirFact)
{
    struct Case {
        const char* what;
        std::function<void(std::vector<uint16_t>&)> breakIt;
        const char* fact;
    };
    // Each case breaks one fact and the message must name it; 46648 pixels is the whole 196 × 238
    // maze, and copying a colour onto the next record makes two neighbouring records share it.
    const Case cases[] = {
        {"a record short", [](auto& w) { w.resize(w.size() - 2); }, "5791 records"},
        {"a pixel more", [](auto& w) { ++w[a_run(w, false) + 1]; }, "more than 46648"},
        {"a pixel fewer", [](auto& w) { --w[a_run(w, false) + 1]; }, "fewer than 46648"},
        {"another opening", [](auto& w) { w[3] = 1; w[1] = 1; }, "begins {0x0000, 2}"},
        {"neighbours alike", [](auto& w) { w[2] = w[0]; }, "neighbouring records"},
        {"a lit pixel made black", [](auto& w) { w[a_run(w, true)] = 0x0000; }, "38503 pixels are black"},
        {"shades swapped",
         [](auto& w) {
             // Swapping the two shades everywhere keeps every count but reverses their ranking.
             for (size_t i = 0; i < w.size(); i += 2) {
                 if (w[i] == 0x088F) {
                     w[i] = 0x0049;
                 } else if (w[i] == 0x0049) {
                     w[i] = 0x088F;
                 }
             }
         },
         "most frequent shades"},
        {"no pink bar",
         [](auto& w) {
             for (size_t i = 0; i < w.size(); i += 2) {
                 // Every kPink record is recoloured, so no pink is left to form the bar.
                 if (w[i] == kPink) w[i] = 0xF800;
             }
         },
         "pink bar"},
    };
    for (const Case& k : cases) {
        std::vector<uint16_t> w = picture();
        k.breakIt(w);
        const std::string broken = check_maze(w.data(), w.size());
        EXPECT_NE(broken.find(k.fact), std::string::npos) << k.what << ": " << broken;
    }
}

struct NamedSprite {
    const char* name;
    const uint8_t* bytes;
    int side;
    uint16_t body;
};

// Order matters below: index 0 is the closed player, 1 to 8 the other player frames, then four
// direction sprites for each chaser from 9 to 24.
const NamedSprite kSprites[] = {
    {"chomper_closed", chomper_closed, 7, 0xFFE0}, {"chomper_L_1", chomper_L_1, 7, 0xFFE0},
    {"chomper_R_1", chomper_R_1, 7, 0xFFE0},       {"chomper_U_1", chomper_U_1, 7, 0xFFE0},
    {"chomper_D_1", chomper_D_1, 7, 0xFFE0},       {"chomper_L_Open", chomper_L_Open, 7, 0xFFE0},
    {"chomper_R_Open", chomper_R_Open, 7, 0xFFE0}, {"chomper_U_Open", chomper_U_Open, 7, 0xFFE0},
    {"chomper_D_Open", chomper_D_Open, 7, 0xFFE0}, {"scarlo_L", scarlo_L, 9, 0xF800},
    {"scarlo_R", scarlo_R, 9, 0xF800},             {"scarlo_U", scarlo_U, 9, 0xF800},
    {"scarlo_D", scarlo_D, 9, 0xF800},             {"rosko_L", rosko_L, 9, 0xFDBF},
    {"rosko_R", rosko_R, 9, 0xFDBF},               {"rosko_U", rosko_U, 9, 0xFDBF},
    {"rosko_D", rosko_D, 9, 0xFDBF},               {"cyano_L", cyano_L, 9, 0x07FF},
    {"cyano_R", cyano_R, 9, 0x07FF},               {"cyano_U", cyano_U, 9, 0x07FF},
    {"cyano_D", cyano_D, 9, 0x07FF},               {"ambro_L", ambro_L, 9, 0xFDCA},
    {"ambro_R", ambro_R, 9, 0xFDCA},               {"ambro_U", ambro_U, 9, 0xFDCA},
    {"ambro_D", ambro_D, 9, 0xFDCA},
};

TEST(Sprites, EachShowsItsBodyOnBlack)
{
    for (const NamedSprite& s : kSprites) {
        // Each sprite is two bytes a pixel: 98 bytes for the 7 × 7 player, 162 for a 9 × 9 chaser.
        EXPECT_EQ(check_sprite(s.bytes, static_cast<size_t>(2 * s.side * s.side), s.side, s.body), "") << s.name;
    }
}

TEST(Sprites, MouthsAndEyesDifferByDirection)
{
    // Every open or half frame must differ from the closed one.
    for (int i = 1; i < 9; ++i) {
        EXPECT_NE(std::memcmp(kSprites[i].bytes, chomper_closed, kPlayerBytes), 0) << kSprites[i].name;
    }
    // Within each chaser's group of four, every pair of directions must differ.
    for (int first = 9; first < 25; first += 4) {
        for (int a = first; a < first + 4; ++a) {
            for (int b = a + 1; b < first + 4; ++b) {
                EXPECT_NE(std::memcmp(kSprites[a].bytes, kSprites[b].bytes, kChaserBytes), 0) << kSprites[a].name;
            }
        }
    }
}

TEST(Sprites, BrokenSpritesNameTheirFact)
{
    std::vector<uint8_t> red_as_pink(scarlo_L, scarlo_L + kChaserBytes);
    // Scarlo's own sprite fails when checked against another chaser's body colour, and two bytes
    // short fails on its size.
    EXPECT_NE(check_sprite(red_as_pink.data(), red_as_pink.size(), 9, 0xFDBF).find("own colour"), std::string::npos);
    EXPECT_NE(check_sprite(red_as_pink.data(), red_as_pink.size() - 2, 9, 0xF800).find("two bytes"), std::string::npos);
    // The first byte belongs to the first pixel, a corner in any row order, so the sprite no
    // longer has black corners.
    red_as_pink[0] = 0xF8;   // a red corner
    EXPECT_NE(check_sprite(red_as_pink.data(), red_as_pink.size(), 9, 0xF800).find("corners"), std::string::npos);
}

} // namespace
