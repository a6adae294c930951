// Blasts: the host's blast threads decide who is hit, destroy the bricks next
// to the bomb and show the blast; the client's blast displays show the same
// blast from the state record and clear the same bricks in its copy of the
// board; each blast also starts the short blast-signal thread.
#include "game_rules.h"

namespace {
constexpr uint16_t kBlast = 0xFC00;
constexpr uint16_t kBackground = 0x84CA;
constexpr uint32_t kBlastShowMs = 100;
constexpr uint32_t kSignalBeats = 12;
constexpr uint32_t kSignalBeatMs = 40;

// The players standing in the cell drawn again, the host's first.
void RedrawPlayersIn(Cell cell)
{
    for (GeneralPlayerInfo_t& player : GState.players) {
        if (PlayerIn(player, cell)) UpdatePlayerOnScreen(nullptr, &player);
    }
}

void HostBlast(uint8_t who)
{
    Cell cells[5];
    const uint8_t count = BlastCells(GState.bombs[who].positionX, GState.bombs[who].positionY, cells);
    ZOLKA_WaitSemaphore(&LCD_semaphore);
    for (uint8_t i = 0; i < count; ++i) {
        MarkDeaths(&GState, cells[i]);
        FillCell(cells[i].x, cells[i].y, kBlast);
        if (i > 0) ClearBrick(bricks, cells[i]);
    }
    ZOLKA_SignalSemaphore(&LCD_semaphore);
    sleep(kBlastShowMs);
    ZOLKA_WaitSemaphore(&LCD_semaphore);
    for (uint8_t i = 0; i < count; ++i) {
        if (i == 0) {
            FillCell(cells[i].x, cells[i].y, kBackground);
            RedrawPlayersIn(cells[i]);
        } else {
            MarkDeaths(&GState, cells[i]);
            FillCell(cells[i].x, cells[i].y, kBackground);
        }
    }
    ZOLKA_SignalSemaphore(&LCD_semaphore);
    ZOLKA_KillSelf();
}

// The client shows a blast at the cell of the state it holds; a centre off
// the grid shows nothing. Figures standing in any blast cell are drawn again
// once it is painted back.
void ClientBlast(uint8_t who, uint8_t* acknowledgement)
{
    Cell cells[5];
    const uint8_t count = BlastCells(GState.bombs[who].positionX, GState.bombs[who].positionY, cells);
    ZOLKA_WaitSemaphore(&LCD_semaphore);
    for (uint8_t i = 0; i < count; ++i) {
        FillCell(cells[i].x, cells[i].y, kBlast);
        if (i > 0) ClearBrick(bricks, cells[i]);
    }
    ZOLKA_SignalSemaphore(&LCD_semaphore);
    sleep(kBlastShowMs);
    ZOLKA_WaitSemaphore(&LCD_semaphore);
    for (uint8_t i = 0; i < count; ++i) {
        FillCell(cells[i].x, cells[i].y, kBackground);
        RedrawPlayersIn(cells[i]);
    }
    ZOLKA_SignalSemaphore(&LCD_semaphore);
    *acknowledgement = 0;
    ZOLKA_KillSelf();
}
} // namespace

void ExplodeHost(void) { HostBlast(0); }

void ExplodeClient(void) { HostBlast(1); }

void ExplodeHost_C(void) { ClientBlast(0, &clientSpecific.hostCleared); }

void ExplodeClient_C(void) { ClientBlast(1, &clientSpecific.clientCleared); }

void Explosion(void)
{
    for (uint32_t beat = 0; beat < kSignalBeats; ++beat) {
        if (beat > 0) sleep(kSignalBeatMs);
        ZOLKA_WaitSemaphore(&LED_semaphore);
        ZOLKA_SignalSemaphore(&LED_semaphore);
    }
    ZOLKA_KillSelf();
}
