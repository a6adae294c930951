// The four chaser threads and the mode thread. The chasers share one pass
// and differ in start, images and target rule (maze_rules.h).
#include "chomper.h"
#include "chomper_images.h"

namespace {

using chomper::Box;
using chomper::Rule;
using chomper::Spot;

constexpr uint16_t kBlack = 0x0000;

// By rule (Scarlo, Rosko, Cyano, Ambro), then by direction (L, R, U, D).
const uint8_t* const kImages[4][4] = {
    {scarlo_L, scarlo_R, scarlo_U, scarlo_D},
    {rosko_L, rosko_R, rosko_U, rosko_D},
    {cyano_L, cyano_R, cyano_U, cyano_D},
    {ambro_L, ambro_R, ambro_U, ambro_D},
};

// The row comes from the rule's value and the column from the direction; STOP and any other value
// past DOWN fall back to the left-facing image.
const uint8_t* image_of(Rule rule, direction d) { return kImages[static_cast<int>(rule)][d > chomper::DOWN ? 0 : d]; }

void draw_chaser(Spot at, const uint8_t* image)
{
    // The image is 9 pixels square, from 3 before to 5 after the position on each axis: at (100,
    // 50) it covers x 97..105 and y 47..55.
    LCD_DrawSpriteByte(static_cast<int16_t>(at.x - 3), static_cast<int16_t>(at.x + 5), static_cast<int16_t>(at.y - 3),
                       static_cast<int16_t>(at.y + 5), image);
}

[[noreturn]] void run_chaser(const chomper::ChaserStart& start)
{
    chomper::Chaser c = chomper::chaser_start(start);
    // The first image looks the way the chaser sets off.
    ZOLKA_WaitSemaphore(&LCD);
    draw_chaser(c.ghostPosition, image_of(c.rule, c.currentDir));
    ZOLKA_SignalSemaphore(&LCD);

    for (;;) {
        const mode currentMode = MODE;
        // The player's position, tile and heading are read once per pass from globals that the
        // player's thread writes without a lock.
        const chomper::PlayerView player{{chomperTileCenter.x, chomperTileCenter.y}, tileIndex_X, tileIndex_Y, chomperDir};
        // Only Scarlo's thread writes scarlo_position, and every chaser then reads it as the
        // fourth argument of its target rule.
        if (c.rule == Rule::Scarlo) {
            scarlo_position.x = c.currentTileCenter.x;
            scarlo_position.y = c.currentTileCenter.y;
        }
        // The dot under the chaser comes back until the chaser has left its tile.
        if (chomper::tile_at(tileMap, c.prev_ghost_tileIndex_X, c.prev_ghost_tileIndex_Y) == chomper::DOT) {
            ZOLKA_WaitSemaphore(&LCD);
            drawDot(c.prev_ghost_tileIndex_X, c.prev_ghost_tileIndex_Y);
            ZOLKA_SignalSemaphore(&LCD);
        }
        c.prev_ghost_tileIndex_X = c.ghost_tileIndex_X;
        c.prev_ghost_tileIndex_Y = c.ghost_tileIndex_Y;
        // restartGame never returns, so a catch ends this pass and the thread.
        if (c.ghost_tileIndex_X == player.tile_x && c.ghost_tileIndex_Y == player.tile_y) restartGame();

        const Spot scarlo{scarlo_position.x, scarlo_position.y};
        chomper::chase_or_scatter_target(c, currentMode, player, scarlo);
        // A step resets count to 0 and the increment below makes it 1, so once moving, a chaser
        // takes a pixel on every second pass.
        if (c.count == 2) chomper::chaser_step(c, tileMap);
        Box blank{};
        if (chomper::chaser_tunnel(c, blank)) {
            ZOLKA_WaitSemaphore(&LCD);
            fillBox(blank, kBlack);
            ZOLKA_SignalSemaphore(&LCD);
        }
        // The image and the trail strips are drawn only after a move; previousDir and prevGhostPos
        // are updated only here, so the trails match the last drawn image.
        if (!(c.ghostPosition == c.prevGhostPos)) {
            Box strips[2];
            const int n = chomper::chaser_trails(c.ghostPosition, c.currentDir, c.previousDir, strips);
            ZOLKA_WaitSemaphore(&LCD);
            draw_chaser(c.ghostPosition, image_of(c.rule, c.currentDir));
            for (int i = 0; i < n; ++i) fillBox(strips[i], kBlack);
            ZOLKA_SignalSemaphore(&LCD);
            c.previousDir = c.currentDir;
            c.prevGhostPos = c.ghostPosition;
        }
        ++c.count;
        sleep(13);
    }
}

} // namespace

void moveScarlo(void) { run_chaser(chomper::kChaserStarts[0]); }
void moveRosko(void) { run_chaser(chomper::kChaserStarts[1]); }
void moveCyano(void) { run_chaser(chomper::kChaserStarts[2]); }
void moveAmbro(void) { run_chaser(chomper::kChaserStarts[3]); }

void ghostModeCheck(void)
{
    for (;;) {
        // The mode follows the schedule in mode_at against SystemTime; with the 500 ms poll a
        // change is seen up to half a second late.
        MODE = chomper::mode_at(SystemTime);
        sleep(500);
    }
}
