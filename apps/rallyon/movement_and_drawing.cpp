// Each board moves its own character from its joystick every 25 ms; both
// boards redraw the projectiles and every character that moved every 30 ms.
// Characters are lists of filled rectangles around their reference point,
// mirrored by facing, each cut to the screen (a sprite reaches above the
// top after a high jump and below the bottom after a fall).
#include "Joystick.h"
#include "LCD.h"
#include "game_rules.h"
#include "rallyon.h"

namespace {
constexpr uint32_t kJoystickPeriodMs = 25;
constexpr uint32_t kDrawPeriodMs = 30;

// One rectangle of a sprite, relative to the reference point (inclusive).
struct SpriteRect {
    int8_t x0, x1, y0, y1;
    uint16_t colour;
};

constexpr SpriteRect kCatBody[] = {
    {-5, 5, -16, -8, 0xF800},  {-3, 3, -7, 3, 0x7FFF},    {-3, -1, 4, 14, 0xF800},
    {1, 3, 4, 14, 0xF800},     {-4, -2, -19, -17, 0xFD20}, {2, 4, -19, -17, 0xFD20},
};
// Facing right; facing left mirrors every rectangle about the reference column.
constexpr SpriteRect kCatFacing[] = {
    {4, 7, -5, -2, 0x07E0},     {2, 4, -14, -12, 0x0197}, {-6, -4, 1, 3, 0xF11F},  {-9, -7, 0, 2, 0xF800},
    {-10, -8, -1, 1, 0xF11F},   {-11, -9, -2, 0, 0xF800}, {-12, -10, -3, -1, 0xF11F},
};
constexpr SpriteRect kRobotBody[] = {
    {-4, 4, -4, 4, 0xF800},      {-6, -5, 0, 4, 0x0197},     {5, 6, 0, 4, 0x0197},      {-12, 12, 5, 6, 0xFFE0},
    {-15, 15, 7, 13, 0x0197},    {-12, 12, 14, 15, 0xFFE0},  {-19, -16, 7, 13, 0xF800}, {16, 19, 7, 13, 0xF800},
    {-12, -6, 24, 27, 0x0197},   {6, 12, 24, 27, 0x0197},    {-10, 10, 14, 24, 0xF11F},
};
constexpr SpriteRect kRobotLeftBar = {-21, -20, 0, 20, 0xF800};
constexpr SpriteRect kRobotRightBar = {20, 21, 0, 20, 0xF800};

// The lowest row of a sprite's body below its reference point: the rows the
// movement rules let it stand on the platform with.
template <unsigned N>
constexpr int LowestRow(const SpriteRect (&rects)[N])
{
    int lowest = rects[0].y1;
    for (const SpriteRect& r : rects) lowest = r.y1 > lowest ? r.y1 : lowest;
    return lowest;
}
static_assert(LowestRow(kCatBody) == CAT_BELOW && LowestRow(kRobotBody) == ROBOT_BELOW);

void FillRect(int16_t cx, int16_t cy, const SpriteRect& p, bool mirrored, uint16_t colour)
{
    int32_t x0 = cx + (mirrored ? -p.x1 : p.x0);
    int32_t x1 = cx + (mirrored ? -p.x0 : p.x1);
    int32_t y0 = cy + p.y0;
    int32_t y1 = cy + p.y1;
    if (!ClipToScreen(&x0, &x1, &y0, &y1)) return;
    LCD_DrawRectangle(static_cast<int16_t>(x0), static_cast<int16_t>(x1), static_cast<int16_t>(y0),
                      static_cast<int16_t>(y1), colour);
}

// The cat in its colours, or erased (every rectangle in the background).
void Cat(int16_t cx, int16_t cy, uint8_t direction, bool erase)
{
    for (const SpriteRect& p : kCatBody) FillRect(cx, cy, p, false, erase ? BACKGROUND : p.colour);
    if (direction != RIGHT && direction != LEFT) return;
    for (const SpriteRect& p : kCatFacing) FillRect(cx, cy, p, direction == LEFT, erase ? BACKGROUND : p.colour);
}

void Robot(int16_t cx, int16_t cy, uint8_t direction, bool erase)
{
    for (const SpriteRect& p : kRobotBody) FillRect(cx, cy, p, false, erase ? BACKGROUND : p.colour);
    if (direction != RIGHT && direction != LEFT) return;
    const bool left = direction == LEFT;
    FillRect(cx, cy, kRobotLeftBar, false, !erase && left ? kRobotLeftBar.colour : BACKGROUND);
    FillRect(cx, cy, kRobotRightBar, false, !erase && !left ? kRobotRightBar.colour : BACKGROUND);
}
} // namespace

// ---- Sprites ---------------------------------------------------------------------------------

void drawcat(int16_t center, int16_t centery, uint8_t direction) { Cat(center, centery, direction, false); }
void ecat(int16_t center, int16_t centery, uint8_t direction) { Cat(center, centery, direction, true); }
void DrawRobot2(int16_t centerx, int16_t centery, uint8_t direction) { Robot(centerx, centery, direction, false); }
void eDrawRobot2(int16_t centerx, int16_t centery, uint8_t direction) { Robot(centerx, centery, direction, true); }

void DrawPlayer(const GeneralPlayerInfo_t* player)
{
    if (player->position == TOP) {
        DrawRobot2(player->currentCenter, player->ccentery, player->direction);
    } else {
        drawcat(player->currentCenter, player->ccentery, player->direction);
    }
}

void UpdatePlayerOnScreen(const GeneralPlayerInfo_t* player, PrevPlayer_t* PPlayer)
{
    const int16_t x = player->currentCenter;
    const int16_t y = player->ccentery;
    if (x != PPlayer->Center || y != PPlayer->Centery) {
        if (player->position == TOP) {
            eDrawRobot2(PPlayer->Center, PPlayer->Centery, PPlayer->pdir);
            DrawRobot2(x, y, player->direction);
        } else {
            ecat(PPlayer->Center, PPlayer->Centery, PPlayer->pdir);
            drawcat(x, y, player->direction);
        }
    }
    PPlayer->Center = x;
    PPlayer->Centery = y;
    PPlayer->pdir = player->direction;
}

// ---- Joystick threads -------------------------------------------------------------------------

namespace {
void ReadJoystick(int16_t* x, int16_t* y)
{
    GetJoystickCoordinates(x, y);
    XJoy = *x;
    YJoy = *y;
}
} // namespace

void JoyReadHost(void)
{
    for (;;) {
        int16_t x = 0;
        int16_t y = 0;
        ReadJoystick(&x, &y);
        ballsize = ballsize + 1;
        if (pause == 0 && CatStep(&Player[1], x, y)) EndMatch(HOST_LOST);
        if (Player[0].clientlose == 1) EndMatch(CLIENT_LOST);
        sleep(kJoystickPeriodMs);
        ArmButtons();
    }
}

void JoyReadClient(void)
{
    for (;;) {
        int16_t x = 0;
        int16_t y = 0;
        ReadJoystick(&x, &y);
        RobotStep(&Player[0], x, y, pause == 1);
        sleep(kJoystickPeriodMs);
        ArmButtons();
    }
}

// ---- Drawing thread ---------------------------------------------------------------------------

void DrawObjects(void)
{
    for (;;) {
        ZOLKA_WaitSemaphore(&WifiMutex);
        for (uint32_t i = 0; i < MAX_NUM_OF_BALLS; ++i) {
            ZOLKA_WaitSemaphore(&ScreenMutex);
            ProjectileStep(i);
            ZOLKA_SignalSemaphore(&ScreenMutex);
        }
        ZOLKA_WaitSemaphore(&ScreenMutex);
        UpdatePlayerOnScreen(&Player[1], &PrevPlayer[1]);
        UpdatePlayerOnScreen(&Player[0], &PrevPlayer[0]);
        ZOLKA_SignalSemaphore(&ScreenMutex);
        ZOLKA_SignalSemaphore(&WifiMutex);
        sleep(kDrawPeriodMs);
    }
}
