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

// Shows the blast of bomb `who` at the cell the board holds for it, and
// clears the bricks it destroys. The host decides who is hit: a player in a
// blast cell when it is drawn, or in a neighbour when it is painted back
// 100 ms later. The host draws again the figures in the centre; the client,
// which decides nothing, those in every blast cell. A centre off the grid
// shows nothing.
void ShowBlast(uint8_t who, bool onHost)
{
    Cell cells[5];
    const uint8_t count = BlastCells(GState.bombs[who].positionX, GState.bombs[who].positionY, cells);
    ZOLKA_WaitSemaphore(&LCD_semaphore);
    for (uint8_t i = 0; i < count; ++i) {
        if (onHost) MarkDeaths(&GState, cells[i]);
        FillCell(cells[i].x, cells[i].y, kBlast);
        if (i > 0) ClearBrick(bricks, cells[i]);
    }
    ZOLKA_SignalSemaphore(&LCD_semaphore);
    sleep(kBlastShowMs);
    ZOLKA_WaitSemaphore(&LCD_semaphore);
    for (uint8_t i = 0; i < count; ++i) {
        if (onHost && i > 0) MarkDeaths(&GState, cells[i]);
        FillCell(cells[i].x, cells[i].y, kBackground);
        if (i == 0 || !onHost) RedrawPlayersIn(cells[i]);
    }
    ZOLKA_SignalSemaphore(&LCD_semaphore);
}

void HostBlast(uint8_t who)
{
    ShowBlast(who, true);
    ZOLKA_KillSelf();
}

// The client's display ends by clearing its acknowledgement, so the next
// blast of the same bomb can be shown.
void ClientBlast(uint8_t who, uint8_t* acknowledgement)
{
    ShowBlast(who, false);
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
