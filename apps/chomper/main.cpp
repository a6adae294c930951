// Chomper's start-up and restart: main, the start thread that draws the
// board and starts the game's threads, the idle thread, and the restart
// that a catch or the last dot runs.
#include <cstring>

#include "chomper.h"
#include "chomper_images.h"
#include "msp432_registers.h"

chomper::TileMap tileMap;
volatile mode MODE = chomper::SCATTER;
volatile direction chomperDir = chomper::STOP;
volatile Point chomperTileCenter;
volatile uint8_t tileIndex_X, tileIndex_Y;
volatile Point scarlo_position;
volatile uint16_t score;
volatile int16_t x, y;
semaphore_t LCD;

namespace {

constexpr uint16_t kBlack = 0x0000;
constexpr uint16_t kDotColour = 0xFDBA;

// This build's rectangles take exclusive ends: one past the last pixel.
static_assert(lcd_settings::kBuild.rectangle == lcd::RectangleRule::ExclusiveEndsOnPanel,
              "fillBox passes exclusive ends to LCD_DrawRectangle");

} // namespace

void fillBox(chomper::Box box, uint16_t colour)
{
    if (!chomper::clip_to_maze(box)) return;
    LCD_DrawRectangle(box.x0, static_cast<int16_t>(box.x1 + 1), box.y0, static_cast<int16_t>(box.y1 + 1), colour);
}

void drawDot(int column, int row) { fillBox(chomper::dot_box(column, row), kDotColour); }

// Runs alone: at power-up, and after a restart once every other thread is gone.
void initializeGame(void)
{
    LCD_Clear(kBlack);
    LCD_DrawSpriteCompressed(0, chomper::kMazeWidth - 1, 0, chomper::kMazeHeight - 1, maze);
    std::memcpy(tileMap, chomper::masterTileMap, sizeof tileMap);
    for (int row = 0; row < chomper::kRows; ++row) {
        for (int column = 0; column < chomper::kColumns; ++column) {
            if (tileMap[row][column] == chomper::DOT) drawDot(column, row);
        }
    }
    ZOLKA_InitSemaphore(&LCD, 1);
    MODE = chomper::SCATTER;
    ZOLKA_AddThread(ghostModeCheck, 5, "Mode");
    ZOLKA_AddThread(idleThread, 255, "idle");
    ZOLKA_AddThread(joystick, 4, "joystick");
    ZOLKA_AddThread(moveChomper, 2, "chomper");
    ZOLKA_AddThread(moveCyano, 2, "cyano");
    ZOLKA_AddThread(moveScarlo, 3, "scarlo");
    ZOLKA_AddThread(moveRosko, 4, "rosko");
    ZOLKA_AddThread(moveAmbro, 3, "ambro");
    ZOLKA_KillSelf();
}

void idleThread(void) { ZOLKA_Idle(); }

// Taking the LCD lock first means no thread is stopped in the middle of a
// drawing: the display's chip select is high and no burst is half sent when
// the others end. The slot walk of ZOLKA_KillAllOthers needs no links of the
// threads it has already ended. The new start thread sets the lock to 1.
void restartGame(void)
{
    ZOLKA_WaitSemaphore(&LCD);
    ZOLKA_KillAllOthers();
    ZOLKA_AddThread(initializeGame, 1, "init");
    ZOLKA_KillSelf();
    for (;;) {
    }
}

int main(void)
{
    WDT_A_CTL = WDT_A_CTL_PW | WDT_A_CTL_HOLD;
    ZOLKA_Init();
    ZOLKA_AddThread(initializeGame, 1, "initGame");
    ZOLKA_Launch();
    return 0;
}
