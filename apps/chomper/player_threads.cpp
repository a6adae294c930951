// The player's threads: the joystick sampler and the player itself, which
// moves, eats, keeps and shows the score, and draws its animated image.
#include "BSP.h"
#include "chomper.h"
#include "chomper_images.h"

namespace {

using chomper::Box;
using chomper::Frame;
using chomper::Mouth;
using chomper::Spot;

constexpr uint16_t kBlack = 0x0000;
constexpr uint16_t kScoreColour = 0xFFFF;
constexpr uint16_t kScoreX = 200;
constexpr uint16_t kScoreY = 10;
constexpr uint16_t kScoreDigitsX = kScoreX + 7 * 8;   // after "Score: "

const uint8_t* image_of(Frame f)
{
    static const uint8_t* const half[4] = {chomper_L_1, chomper_R_1, chomper_U_1, chomper_D_1};
    static const uint8_t* const open[4] = {chomper_L_Open, chomper_R_Open, chomper_U_Open, chomper_D_Open};
    if (f.mouth == Mouth::Closed || f.facing > chomper::DOWN) return chomper_closed;
    return f.mouth == Mouth::Half ? half[f.facing] : open[f.facing];
}

void draw_player(Spot at, const uint8_t* image)
{
    LCD_DrawSpriteByte(static_cast<int16_t>(at.x - 2), static_cast<int16_t>(at.x + 4), static_cast<int16_t>(at.y - 2),
                       static_cast<int16_t>(at.y + 4), image);
}

// The score's digits, white on black to the right of the maze.
void draw_score_digits(uint16_t value)
{
    uint8_t text[6];
    uint8_t digits[5];
    int n = 0;
    do {
        digits[n++] = static_cast<uint8_t>('0' + value % 10);
        value = static_cast<uint16_t>(value / 10);
    } while (value != 0);
    for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
    text[n] = 0;
    LCD_DrawRectangle(kScoreDigitsX, kScoreDigitsX + 5 * 8, kScoreY, kScoreY + 16, kBlack);
    LCD_Text(kScoreDigitsX, kScoreY, text, kScoreColour);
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
        x = stick_x;
        y = stick_y;
        sleep(50);
    }
}

void moveChomper(void)
{
    chomper::Player p = chomper::player_start();
    publish(p);
    chomperDir = p.current;
    score = 0;
    ZOLKA_WaitSemaphore(&LCD);
    draw_player(p.position, chomper_closed);
    LCD_Text(kScoreX, kScoreY, reinterpret_cast<const uint8_t*>("Score: "), kScoreColour);
    draw_score_digits(0);
    ZOLKA_SignalSemaphore(&LCD);

    for (;;) {
        chomperDir = p.current;
        const chomper::PlayerPass pass = chomper::player_pass(p, tileMap, x, y);
        publish(p);
        if (pass.jumped) {
            ZOLKA_WaitSemaphore(&LCD);
            fillBox(pass.blank, kBlack);
            ZOLKA_SignalSemaphore(&LCD);
        }
        if (pass.ate) {
            score = static_cast<uint16_t>(score + chomper::kDotPoints);
            if (score == chomper::kFullScore) restartGame();
            ZOLKA_WaitSemaphore(&LCD);
            draw_score_digits(score);
            ZOLKA_SignalSemaphore(&LCD);
        }
        if (!(p.position == p.drawn_at)) {
            ZOLKA_WaitSemaphore(&LCD);
            draw_player(p.position, image_of(p.frame));
            ZOLKA_SignalSemaphore(&LCD);
            p.frame = chomper::next_frame(p.frame, p.current);
            Box strip{};
            if (chomper::player_trail(p.position, p.current, strip)) {
                ZOLKA_WaitSemaphore(&LCD);
                fillBox(strip, kBlack);
                ZOLKA_SignalSemaphore(&LCD);
            }
            p.drawn_at = p.position;
        }
        ++p.count;
        sleep(12);
    }
}
