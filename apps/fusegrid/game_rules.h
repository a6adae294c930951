// Fusegrid's rules as plain functions of their inputs: the cell geometry, the
// joystick directions, one step or kick of a player, a bomb's drop, fuse and
// slide, the cells of a blast and who it hits, and the result of a game. The
// threads call them on the game's globals; tests call them with tables.
#pragma once
#include <cstdint>

#include "fusegrid.h"

// ---- Cell geometry (pixels, inclusive) --------------------------------------------------
constexpr int16_t CELL_SIZE = 34;
// The grid stands in the middle of the 320 x 240 screen: 7 columns and 1 row
// of margin on either side.
constexpr int16_t GRID_LEFT = (320 - CELL_SIZE * GRID_COLUMNS) / 2;
constexpr int16_t GRID_TOP = (240 - CELL_SIZE * GRID_ROWS) / 2;
static_assert(GRID_LEFT == 7 && GRID_TOP == 1);
constexpr int16_t CellLeft(int16_t x) { return static_cast<int16_t>(GRID_LEFT + CELL_SIZE * x); }
constexpr int16_t CellTop(int16_t y) { return static_cast<int16_t>(GRID_TOP + CELL_SIZE * y); }

bool InGrid(int16_t x, int16_t y);
// 0 for a cell with both coordinates odd (a pillar's; negative odd numbers
// count as odd), 1 otherwise. Says nothing about the grid's edges.
unsigned char checkperm(int16_t x, int16_t y);
bool IsPillar(int16_t x, int16_t y);
// The six start cells, which never hold a brick.
bool IsStartCell(int16_t x, int16_t y);

// ---- Joystick ---------------------------------------------------------------------------------
// Deflection to a direction; x is tested first, so a diagonal push is LEFT or
// RIGHT. Positive x is a push to the left, positive y a push down.
Direction_t HostJoystickDirection(int16_t x, int16_t y);
Direction_t ClientJoystickDirection(int16_t x, int16_t y);

// ---- Movement ----------------------------------------------------------------------------------
// One MovePlayers pass for player `who` (0 host, 1 client) with its latch and
// the last direction seen: a step into a free cell, or a kick of every live
// bomb in that cell; the latch keeps a held stick from stepping again.
void StepPlayer(GameState_t* gs, const Board_t board, uint8_t who, uint8_t* moved, Direction_t* lastDirection);

// ---- Bombs ---------------------------------------------------------------------------------------
// One MoveBomb pass of bomb `who` before its slide: a drop when `request` is
// set and the bomb is parked, then one tick of the fuse. True when the bomb
// has just gone off (its clear flag is then set).
bool BombPass(GameState_t* gs, uint8_t who, volatile uint8_t* request);
// One slide step of bomb `who` in its direction: it moves into the next cell,
// or stops (direction NONE) at the edge, a brick or pillar, a player, or the
// other bomb while that one is alive.
void SlideBomb(GameState_t* gs, const Board_t board, uint8_t who);

// ---- Blasts ---------------------------------------------------------------------------------------
struct Cell {
    int16_t x, y;
};
// The cells of a blast centred on (x, y): the centre first, then the
// neighbours right, left, below and above that are no pillar and lie on the
// grid. None at all for a centre off the grid.
uint8_t BlastCells(int16_t x, int16_t y, Cell cells[5]);
// The death flag of every player standing in the cell.
void MarkDeaths(GameState_t* gs, Cell cell);
bool PlayerIn(const GeneralPlayerInfo_t& player, Cell cell);
void PutInCell(GeneralPlayerInfo_t* player, int16_t x, int16_t y);
// A brick there destroyed; nothing for a pillar or a cell off the grid.
void ClearBrick(Board_t board, Cell cell);

// ---- End of a game ------------------------------------------------------------------------------------
// The result once per game: a tie scores nothing; otherwise the survivor wins
// a game (8-bit counts, which wrap after 255).
void SettleResult(GameState_t* gs);

// The result line of the end screen at y 40, in the winner's colour: the
// host's board shows the host's win as "YOU WIN!", the client's board the client's.
struct ResultText {
    uint16_t x;
    const char* text;
    uint16_t colour;
};
ResultText ResultLine(const GameState_t& gs, bool onHost);
