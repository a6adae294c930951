// The player's threads: the joystick sampler and the player itself, which
// moves, eats, keeps and shows the score, and draws its animated image.
#include "AsciiLib.h"
#include "BSP.h"
#include "chomper.h"
#include "chomper_images.h"

namespace {

using chomper::Box;
using chomper::Frame;
using chomper::Mouth;
using chomper::Spot;

// Runs two threads that share the joystick values and the player's tile. One reads the joystick
// every 50 ms into the shared x and y. The other advances the player one pass at a time through
// player_pass, publishes its tile for the chasers and draws what each pass reports. Every drawing
// call sits between waiting on and signalling the LCD semaphore, so the two threads never draw at
// once.
constexpr uint16_t kBlack = 0x0000;
constexpr uint16_t kScoreColour = 0xFFFF;
constexpr uint16_t kScoreX = 200;
constexpr uint16_t kScoreY = 10;

const uint8_t* image_of(Frame f)
{
    static const uint8_t* const half[4] = {chomper_L_1, chomper_R_1, chomper_U_1, chomper_D_1};
    static const uint8_t* const open[4] = {chomper_L_Open, chomper_R_Open, chomper_U_Open, chomper_D_Open};
    // STOP, or any facing past DOWN, shows the closed disc, which also keeps the index inside the
    // four-entry tables.
    if (f.mouth == Mouth::Closed || f.facing > chomper::DOWN) return chomper_closed;
    return f.mouth == Mouth::Half ? half[f.facing] : open[f.facing];
}

void draw_player(Spot at, const uint8_t* image)
{
    // The 7 x 7 image spans at.x - 2 .. at.x + 4, covering exactly one tile; the start centre (93,
    // 177) draws x 91..97, y 175..181.
    LCD_DrawSpriteByte(static_cast<int16_t>(at.x - 2), static_cast<int16_t>(at.x + 4), static_cast<int16_t>(at.y - 2),
                       static_cast<int16_t>(at.y + 4), image);
}

// Text in the board's 8 x 16 font, white on black: each character one
// 16-bit image in one window, so the score is legible and quick to redraw.
void draw_text(uint16_t at_x, uint16_t at_y, const char* text)
{
    for (; *text != 0; ++text, at_x = static_cast<uint16_t>(at_x + 8)) {
        uint8_t glyph[16];
        GetASCIICode(glyph, static_cast<uint8_t>(*text));
        uint16_t pixels[8 * 16];
        for (int row = 0; row < 16; ++row) {
            for (int column = 0; column < 8; ++column) {
                // Bit 7 of each glyph row byte is the leftmost pixel.
                pixels[row * 8 + column] = (glyph[row] & (0x80u >> column)) ? kScoreColour : kBlack;
            }
        }
        LCD_DrawSprite(static_cast<int16_t>(at_x), static_cast<int16_t>(at_x + 7), static_cast<int16_t>(at_y),
                       static_cast<int16_t>(at_y + 15), pixels);
    }
}

// "Score: " and the value, left-aligned; the places of longer values are
// blanked with spaces.
void draw_score(uint16_t value)
{
    char text[] = "Score:     ";   // room for five digits
    char digits[5];
    int n = 0;
    // Digits are gathered least significant first, so 0 still yields one '0'; the loop below
    // writes them back in reading order from index 7, e.g. 2560 gives "Score: 2560".
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value = static_cast<uint16_t>(value / 10);
    } while (value != 0);
    for (int i = 0; i < n; ++i) text[7 + i] = digits[n - 1 - i];
    draw_text(kScoreX, kScoreY, text);
}

void publish(const chomper::Player& p)
{
    chomperTileCenter.x = p.tile_centre.x;
    chomperTileCenter.y = p.tile_centre.y;
    tileIndex_X = p.tile_x;
    tileIndex_Y = p.tile_y;
}

} // namespace

void joystick(void)
{
    for (;;) {
        int16_t stick_x = 0, stick_y = 0;
        GetJoystickCoordinates(&stick_x, &stick_y);
        // The read goes into locals first, so the shared values change only after a complete read.
        x = stick_x;
        y = stick_y;
        sleep(50);
    }
}

void moveChomper(void)
{
    chomper::Player p = chomper::player_start();
    publish(p);
    chomperDir = p.currentDir;
    score = 0;
    ZOLKA_WaitSemaphore(&LCD);
    draw_player(p.chomperPosition, chomper_closed);
    draw_score(0);
    ZOLKA_SignalSemaphore(&LCD);

    for (;;) {
        // Set before each pass, so chomperDir holds the heading the pass started with.
        chomperDir = p.currentDir;
        const chomper::PlayerPass pass = chomper::player_pass(p, tileMap, x, y);
        publish(p);
        if (pass.jumped) {
            ZOLKA_WaitSemaphore(&LCD);
            fillBox(pass.blank, kBlack);
            ZOLKA_SignalSemaphore(&LCD);
        }
        if (pass.ate) {
            // At 256 dots the score reaches 2560 and the game restarts before the new score is
            // drawn.
            score = static_cast<uint16_t>(score + chomper::kDotPoints);
            if (score == chomper::kFullScore) restartGame();
            ZOLKA_WaitSemaphore(&LCD);
            draw_score(score);
            ZOLKA_SignalSemaphore(&LCD);
        }
        // Only a pass that moved the player redraws it, so the mouth animates once per pixel
        // stepped.
        if (!(p.chomperPosition == p.prevChomperPos)) {
            ZOLKA_WaitSemaphore(&LCD);
            draw_player(p.chomperPosition, image_of(p.frame));
            ZOLKA_SignalSemaphore(&LCD);
            p.frame = chomper::next_frame(p.frame, p.currentDir);
            Box strip{};
            if (chomper::player_trail(p.chomperPosition, p.currentDir, strip)) {
                ZOLKA_WaitSemaphore(&LCD);
                fillBox(strip, kBlack);
                ZOLKA_SignalSemaphore(&LCD);
            }
            p.prevChomperPos = p.chomperPosition;
        }
        // Counted after drawing, as player_pass expects.
        ++p.count;
        sleep(12);
    }
}
