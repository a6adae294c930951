// The display's test picture drawn by the reference driver: its screenshot
// matches the one in docs/ pixel for pixel, and the text reader reads every
// string of it back, with its place and colour.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "lcd_harness.h"
#include "png_file.h"
#include "screen_text.h"
#include "test_picture.h"

using namespace lcd_test;

namespace {

// The committed reference screenshot in the source tree; the first test compares against it and
// rewrites it when ZOLKA_UPDATE_DOCS is set.
const std::string kDocsPicture = std::string(ZOLKA_SOURCE_DIR) + "/docs/lcd_test_picture.png";

} // namespace

TEST(TestPicture, ScreenshotMatchesTheOneInDocs)
{
    // run boots the board, brings the display up with LCD_Init and then draws the test picture as
    // the firmware job.
    run([] { DrawTestPicture(); });
    const sim::Picture picture = display().picture();
    // Written to the build directory so that a failed comparison leaves the current picture there
    // to inspect.
    const std::string written = std::string(ZOLKA_BINARY_DIR) + "/lcd_test_picture.png";
    ASSERT_TRUE(sim::write_png(written, picture));
    // The file read back is the picture (RGB565 to 8-bit channels and back is exact).
    const std::optional<sim::Picture> again = sim::read_png(written);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->pixels, picture.pixels);
    // Any value of the variable, even an empty one, overwrites the docs file before the comparison
    // below, which then passes against the picture just written.
    if (std::getenv("ZOLKA_UPDATE_DOCS") != nullptr) {
        ASSERT_TRUE(sim::write_png(kDocsPicture, picture));
    }
    const std::optional<sim::Picture> docs = sim::read_png(kDocsPicture);
    // ASSERT stops the test here when the file is missing, so docs is never dereferenced empty.
    ASSERT_TRUE(docs.has_value()) << "run this test with ZOLKA_UPDATE_DOCS=1 to write " << kDocsPicture;
    EXPECT_EQ(docs->pixels, picture.pixels) << kDocsPicture << " differs from the picture the driver draws now; "
                                            << "look at " << written << ", and if it is right, rerun with ZOLKA_UPDATE_DOCS=1";
}

TEST(TestPicture, TextReaderReadsEveryStringWithItsPlaceAndColour)
{
    run([] { DrawTestPicture(); });
    const std::vector<sim::ScreenText> lines = sim::read_screen_text(display().picture(), AsciiLib);
    // Compared as a whole vector, so count, order and every field must match; the entries go by y
    // and then by x, as in both tests.
    const std::vector<sim::ScreenText> want = {
        {8, 4, kWhite, "ZOLKA display test"}, {232, 4, kYellow, "320x240"},
        {16, 80, kRed, "R"}, {56, 80, kGreen, "G"}, {96, 80, kBlue, "B"}, {136, 80, kYellow, "Y"},
        {176, 80, kCyan, "C"}, {216, 80, kMagenta, "M"}, {256, 80, kWhite, "W"}, {296, 80, kGrey, "K"},
        {132, 108, kWhite, "White on red"}, {132, 136, kYellow, "Yellow on blue"},
        {132, 164, kNavy, "Navy on yellow"}, {132, 190, kGreen, "0123456789 +-*/="},
        {8, 216, kOrange, "Touch the screen to draw"},
    };
    // The message is built from describe_screen_text rather than EXPECT_EQ's own printing.
    EXPECT_TRUE(lines == want) << sim::describe_screen_text(lines);
}

TEST(TestPicture, TextIsReadAcrossMixedBackgroundsAndAtAnyPixelOffset)
{
    run([] {
        // Two adjacent squares whose shared edge at x 100 lies under "Straddle", so one string is
        // read across two background colours.
        LCD_DrawRectangle(0, 99, 0, 99, kRed);
        LCD_DrawRectangle(100, 199, 0, 99, kBlue);
        LCD_Text(77, 41, "Straddle", kYellow);   // across the edge at x 100
        // Odd coordinates put the glyphs at offsets not aligned to the font's cell size.
        LCD_Text(203, 157, "odd place", kGrey);
        LCD_Text(5, 150, "Red", kRed);
        // A white band drawn after the text above, so that black text is read on a light
        // background.
        LCD_DrawRectangle(0, 319, 200, 239, kWhite);
        LCD_Text(10, 210, "dark on white", kBlack);
    });
    const sim::Picture picture = display().picture();
    const std::vector<sim::ScreenText> lines = sim::read_screen_text(picture, AsciiLib);
    const std::vector<sim::ScreenText> want = {{77, 41, kYellow, "Straddle"}, {5, 150, kRed, "Red"},
                                               {203, 157, kGrey, "odd place"}, {10, 210, kBlack, "dark on white"}};
    EXPECT_TRUE(lines == want) << sim::describe_screen_text(lines);
    // Only "odd place" was drawn, so this finds "place" as part of a longer string.
    EXPECT_TRUE(sim::shows_text(picture, AsciiLib, "place"));
    // No string holds "Blue"; the blue square alone must not be read as text.
    EXPECT_FALSE(sim::shows_text(picture, AsciiLib, "Blue"));
}
