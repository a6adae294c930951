// Fusegrid's rules: geometry, joystick directions, steps and kicks, bombs,
// blast cells and the result of a game.
#include "game_rules.h"

// Columns run 0 to 8 and rows 0 to 6. Every board index below is guarded by this test first, and
// because && stops early, the array is never read for an off-grid cell.
bool InGrid(int16_t x, int16_t y) { return x >= 0 && x < GRID_COLUMNS && y >= 0 && y < GRID_ROWS; }

// Worked: (1, 3) gives 0 and (2, 3) gives 1. (-1, 1) also gives 0, which is why callers pair this
// with InGrid.
unsigned char checkperm(int16_t x, int16_t y) { return (x % 2 != 0 && y % 2 != 0) ? 0 : 1; }

// The InGrid test keeps odd pairs off the grid, such as (-1, 1) or (9, 1), from counting as
// pillars.
bool IsPillar(int16_t x, int16_t y) { return InGrid(x, y) && checkperm(x, y) == 0; }

bool IsStartCell(int16_t x, int16_t y)
{
    // Each player's corner and its two neighbours on the grid.
    static const Cell kStartCells[] = {
        {HOST_START_X, HOST_START_Y},         {HOST_START_X, HOST_START_Y + 1},     {HOST_START_X + 1, HOST_START_Y},
        {CLIENT_START_X - 1, CLIENT_START_Y}, {CLIENT_START_X, CLIENT_START_Y},     {CLIENT_START_X, CLIENT_START_Y - 1}};
    // A linear scan over the six cells (0,0), (0,1), (1,0), (7,6), (8,6) and (8,5).
    for (const Cell& c : kStartCells) {
        if (c.x == x && c.y == y) return true;
    }
    return false;
}

namespace {

// The tests run in order, so host (4000, -5000) reads LEFT, not UP. A value exactly on a threshold
// counts as no push.
Direction_t DirectionFor(int16_t x, int16_t y, int16_t left, int16_t right, int16_t down, int16_t up)
{
    if (x > left) return LEFT;
    if (x < right) return RIGHT;
    if (y > down) return DOWN;
    if (y < up) return UP;
    return NONE;
}

// The neighbour of (x, y) in direction d; false for NONE or any other value.
bool Neighbour(int16_t x, int16_t y, Direction_t d, Cell* out)
{
    switch (d) {
    case UP: *out = {x, static_cast<int16_t>(y - 1)}; return true;
    case DOWN: *out = {x, static_cast<int16_t>(y + 1)}; return true;
    case LEFT: *out = {static_cast<int16_t>(x - 1), y}; return true;
    case RIGHT: *out = {static_cast<int16_t>(x + 1), y}; return true;
    default: return false;
    }
}

bool BombIn(const Bomb_t& bomb, Cell cell) { return bomb.positionX == cell.x && bomb.positionY == cell.y; }

} // namespace

Direction_t HostJoystickDirection(int16_t x, int16_t y) { return DirectionFor(x, y, 3500, -3500, 3500, -3500); }

// The client's dead zone is uneven: x above 2500 is LEFT, but RIGHT needs x below -3000.
Direction_t ClientJoystickDirection(int16_t x, int16_t y) { return DirectionFor(x, y, 2500, -3000, 3000, -3000); }

bool PlayerIn(const GeneralPlayerInfo_t& player, Cell cell)
{
    return player.positionX == cell.x && player.positionY == cell.y;
}

void PutInCell(GeneralPlayerInfo_t* player, int16_t x, int16_t y)
{
    player->positionX = x;
    player->positionY = y;
}

void StepPlayer(GameState_t* gs, const Board_t board, uint8_t who, uint8_t* moved, Direction_t* lastDirection)
{
    GeneralPlayerInfo_t& player = gs->players[who];
    const Direction_t direction = player.direction;
    // While the latch is set, no step is taken. It clears only when the stick differs from the
    // last direction (for example, released to NONE after RIGHT), and the step then waits for the
    // following pass.
    if (*moved) {
        if (direction != *lastDirection) *moved = 0;
        return;
    }
    Cell target;
    // NONE also resets the last direction, so the next push in any direction counts as new.
    if (!Neighbour(player.positionX, player.positionY, direction, &target)) {
        *lastDirection = NONE;
        return;
    }
    // A board value of 1 blocks both bricks and pillars. A blocked push leaves the latch clear, so
    // it is tried again on each pass.
    if (InGrid(target.x, target.y) && board[target.x][target.y] == 0) {
        // A kick gives every live bomb in the target cell the push direction and sets the latch,
        // so the player stays where they are.
        for (Bomb_t& bomb : gs->bombs) {
            if (bomb.alive && BombIn(bomb, target)) {
                bomb.direction = direction;
                *moved = 1;
            }
        }
        if (!*moved) {
            PutInCell(&player, target.x, target.y);
            *moved = 1;
        }
    }
    *lastDirection = direction;
}

bool BombPass(GameState_t* gs, uint8_t who, volatile uint8_t* request)
{
    Bomb_t& bomb = gs->bombs[who];
    const GeneralPlayerInfo_t& owner = gs->players[who];
    uint8_t& clearFlag = who == 0 ? gs->clearHostBomb : gs->clearClientBomb;
    if (*request && !bomb.alive) {
        if (who == 0) {
            *request = 0;
        } else {
            // The client withdraws its own request once it sees the bomb alive.
            gs->clearClientBomb = 0;
        }
        // The fuse also ticks in the drop pass: 40 becomes 39 at once, and the bomb goes off on
        // its fortieth pass.
        bomb.kaboomTime = FUSE_PASSES;
        bomb.alive = 1;
        bomb.positionX = owner.positionX;
        bomb.positionY = owner.positionY;
        bomb.color = owner.color;
    }
    if (!bomb.alive) return false;
    bomb.kaboomTime = static_cast<uint16_t>(bomb.kaboomTime - 1);
    if (bomb.kaboomTime != 0) return false;
    // Going off parks the bomb (alive 0) and raises the owner's clear flag until the client shows
    // the blast.
    bomb.alive = 0;
    clearFlag = 1;
    return true;
}

void SlideBomb(GameState_t* gs, const Board_t board, uint8_t who)
{
    Bomb_t& bomb = gs->bombs[who];
    const Bomb_t& other = gs->bombs[1 - who];
    Cell next;
    // A bomb at rest (direction NONE) does not move.
    if (!Neighbour(bomb.positionX, bomb.positionY, bomb.direction, &next)) return;
    // A dead bomb keeps its last cell but does not block. Both players block, the owner included.
    const bool blocked = !InGrid(next.x, next.y) || board[next.x][next.y] != 0 || PlayerIn(gs->players[0], next) ||
                         PlayerIn(gs->players[1], next) || (other.alive && BombIn(other, next));
    if (blocked) {
        bomb.direction = NONE;
        return;
    }
    bomb.positionX = next.x;
    bomb.positionY = next.y;
}

uint8_t BlastCells(int16_t x, int16_t y, Cell cells[5])
{
    if (!InGrid(x, y)) return 0;
    uint8_t count = 0;
    cells[count++] = {x, y};
    // Worked: (2,1) gives the centre, (2,2) and (2,0), because (3,1) and (1,1) are pillars. (0,0)
    // gives (0,0), (1,0) and (0,1). A centre with both coordinates even gives all five cells.
    const Cell neighbours[] = {{static_cast<int16_t>(x + 1), y},
                               {static_cast<int16_t>(x - 1), y},
                               {x, static_cast<int16_t>(y + 1)},
                               {x, static_cast<int16_t>(y - 1)}};
    for (const Cell& n : neighbours) {
        // checkperm alone passes off-grid cells such as (-1,0), so InGrid must hold as well.
        if (checkperm(n.x, n.y) == 1 && InGrid(n.x, n.y)) cells[count++] = n;
    }
    return count;
}

void MarkDeaths(GameState_t* gs, Cell cell)
{
    // Both players may stand in one cell, and then one call sets both flags.
    if (PlayerIn(gs->players[0], cell)) gs->hostDead = 1;
    if (PlayerIn(gs->players[1], cell)) gs->clientDead = 1;
}

void ClearBrick(Board_t board, Cell cell)
{
    // Pillar entries keep their 1, so pillars still block after any blast.
    if (InGrid(cell.x, cell.y) && !IsPillar(cell.x, cell.y)) board[cell.x][cell.y] = 0;
}

void SettleResult(GameState_t* gs)
{
    // A tie sets winner to 0 but scores nothing, and with no death nothing changes.
    // SendDataToClient calls this once per game through its settled flag.
    if (gs->hostDead && gs->clientDead) {
        gs->tie = 1;
        gs->winner = 0;
    } else if (gs->clientDead) {
        gs->overallScores[0] = static_cast<uint8_t>(gs->overallScores[0] + 1);
        gs->winner = 0;
        gs->tie = 0;
    } else if (gs->hostDead) {
        gs->overallScores[1] = static_cast<uint8_t>(gs->overallScores[1] + 1);
        gs->winner = 1;
        gs->tie = 0;
    }
}

ResultText ResultLine(const GameState_t& gs, bool onHost)
{
    // A tie uses a fixed colour of its own rather than either player's colour.
    if (gs.tie) return {100, "YA BOTH EAT A$$", 0xF11F};
    const uint8_t mine = onHost ? 0 : 1;
    const uint16_t winnerColour = gs.winner == 0 ? PLAYER_BLUE : PLAYER_RED;
    // Example: winner 1 shown on the host gives mine 0, so the lost line appears in PLAYER_RED.
    if (gs.winner == mine) return {125, "YOU WIN!", winnerColour};
    return {120, "YOU LOST!", winnerColour};
}
