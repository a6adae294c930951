// Steering, movement, collisions and drawing during a game. The host moves
// every head one pixel per pass, reads back one probe pixel ahead of it and
// checks the arena bounds; the squares it draws stay on the screen as the
// trails, so the screen is the game's map. A client only draws what it
// receives.
#include "Joystick.h"
#include "lumetrail.h"
#include "trail_rules.h"

namespace {
constexpr uint32_t kHostJoystickMs = 10;
constexpr uint32_t kClientJoystickMs = 2;
constexpr uint32_t kDrawPeriodMs = 10;

// Heads whose square would leave the panel are not drawn.
void DrawHead(const GeneralPlayerInfo_t& player)
{
    const int32_t x = player.positionX;
    const int32_t y = player.positionY;
    if (!HeadOnPanel(x, y)) return;
    LCD_DrawRectangle(static_cast<int16_t>(x - HEAD_HALF), static_cast<int16_t>(x + HEAD_HALF),
                      static_cast<int16_t>(y - HEAD_HALF), static_cast<int16_t>(y + HEAD_HALF), player.color);
}

// The probe pixel; off the panel it reads black and the bounds decide.
// This board's read-back clocks one byte late: a read at a pixel returns its
// low byte and the next pixel's high byte. The probe's own colour is put
// together from a read at the pixel before it (in the controller's address
// order) and one at the probe.
uint16_t ReadProbe(const GeneralPlayerInfo_t& player)
{
    const PixelPoint p = ProbePoint(player.positionX, player.positionY, {player.velocityX, player.velocityY});
    if (!OnPanel(p.x, p.y)) return BLACK;
    const PixelPoint before = PixelBefore(p);
    const uint16_t readBefore =
        OnPanel(before.x, before.y)
            ? LCD_ReadPixelColor(static_cast<uint16_t>(before.x), static_cast<uint16_t>(before.y))
            : BLACK;
    const uint16_t readAt = LCD_ReadPixelColor(static_cast<uint16_t>(p.x), static_cast<uint16_t>(p.y));
    return PixelFromLateReads(readBefore, readAt);
}

void PlayerOut(GeneralPlayerInfo_t& player)
{
    player.alive = 0;
    game.alive = static_cast<uint8_t>(game.alive - 1);
}

// Both boards steer the same way: the host its own player, a client the
// direction in its own record.
void SteerWithJoystick(int8_t* velocityX, int8_t* velocityY)
{
    int16_t x = 0;
    int16_t y = 0;
    GetJoystickCoordinates(&x, &y);
    const Velocity v = Steer({*velocityX, *velocityY}, x, y);
    *velocityX = v.x;
    *velocityY = v.y;
}
} // namespace

void ReadJoystickHost(void)
{
    for (;;) {
        SteerWithJoystick(&game.players[0].velocityX, &game.players[0].velocityY);
        OS_Sleep(kHostJoystickMs);
    }
}

void ReadJoystickClient(void)
{
    for (;;) {
        SteerWithJoystick(&client.velocityX, &client.velocityY);
        OS_Sleep(kClientJoystickMs);
    }
}

void DrawHost(void)
{
    for (;;) {
        for (GeneralPlayerInfo_t& player : game.players) {
            if (player.alive != 1) continue;
            player.positionX = static_cast<int16_t>(player.positionX + player.velocityX);
            player.positionY = static_cast<int16_t>(player.positionY + player.velocityY);
            if (ReadProbe(player) != BLACK) {
                PlayerOut(player);
            } else if (OutOfArena(player.positionX, player.positionY)) {
                PlayerOut(player);
            } else {
                DrawHead(player);
            }
        }
        if (game.alive < 2) {
            game.gameDone = 1;
            ZOLKA_AddThread(EndOfGameHost, 50, "endgame");
            ZOLKA_KillSelf();
            for (;;) {
            }
        }
        OS_Sleep(kDrawPeriodMs);
    }
}

void DrawClient(void)
{
    for (;;) {
        for (uint32_t k = 0; k < MAX_NUM_OF_PLAYERS; ++k) {
            // As the host draws it: in its player's own colour, and never over
            // the separator or the scores, whatever a record said.
            GeneralPlayerInfo_t player = game.players[k];
            player.color = playerColors[k];
            if (HeadRightOfSeparator(player.positionX)) DrawHead(player);
        }
        OS_Sleep(kDrawPeriodMs);
    }
}

void IdleThread(void) { ZOLKA_Idle(); }
