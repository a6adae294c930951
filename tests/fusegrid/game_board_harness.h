// Helpers for Fusegrid's tests on the simulated board: a board started in
// one role, and the records the test's own socket sends as the other board.
#pragma once
#include <cstring>
#include <vector>

#include "../wifi/wifi_test_support.h"
#include "LCD.h"
#include "fusegrid.h"

namespace fusegrid_test {

inline volatile bool up = false;
inline void (*start_thread)(void) = nullptr;

// Powers the board on as the game's main would (locks, display, Wi-Fi in
// `role`) and runs the role's start thread, CreateGame or JoinGame.
inline void BootInRole(playerType role, void (*start)(void))
{
    static playerType chosen;
    chosen = role;
    start_thread = start;
    wifi_test::boot_board([] {
        FreeAllLocks();
        LCD_Init(false);
        initCC3100(chosen);
        up = true;
        start_thread();
    }, false);
}

inline std::vector<uint8_t> Bytes(const void* p, size_t n)
{
    const auto* b = static_cast<const uint8_t*>(p);
    return std::vector<uint8_t>(b, b + n);
}

inline SpecificPlayerInfo_t ClientRecord(uint32_t address, uint8_t joined, uint8_t acknowledge)
{
    SpecificPlayerInfo_t r = {};
    r.IP_address = address;
    r.joined = joined;
    r.acknowledge = acknowledge;
    return r;
}

// The host's answer to a join: both players at their start cells, no bombs.
inline GameState_t JoinAnswer()
{
    GameState_t answer = {};
    answer.player.acknowledge = 1;
    answer.players[0] = {HOST_START_X, HOST_START_Y, NONE, PLAYER_BLUE};
    answer.players[1] = {CLIENT_START_X, CLIENT_START_Y, NONE, PLAYER_RED};
    answer.bombs[0] = {PARKED, PARKED, NONE, PLAYER_BLUE, 0, 0};
    answer.bombs[1] = {PARKED, PARKED, NONE, PLAYER_RED, 0, 0};
    return answer;
}

// A board with every pillar and bricks at the two cells given.
inline void BoardWithBricks(Board_t board, int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    std::memset(board, 0, sizeof(Board_t));
    for (int16_t x = 1; x < GRID_COLUMNS; x += 2)
        for (int16_t y = 1; y < GRID_ROWS; y += 2) board[x][y] = 1;
    board[x1][y1] = 1;
    board[x2][y2] = 1;
}

} // namespace fusegrid_test
