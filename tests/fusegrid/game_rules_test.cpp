// Fusegrid's rules as tables of cases: record layouts, cell geometry,
// joystick directions, steps and kicks, bombs, blast cells and results.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "game_rules.h"

namespace {

TEST(Records, SizesAndOffsetsOnTheWire)
{
    // Each field is checked against a fixed byte position in the record the boards exchange. A
    // reordered or resized field moves these numbers and fails here.
    const struct {
        const char* field;
        size_t offset, expected;
    } cases[] = {
        {"SpecificPlayerInfo_t.direction", offsetof(SpecificPlayerInfo_t, direction), 5},
        {"SpecificPlayerInfo_t.clientDroppedBomb", offsetof(SpecificPlayerInfo_t, clientDroppedBomb), 6},
        {"SpecificPlayerInfo_t.hostCleared", offsetof(SpecificPlayerInfo_t, hostCleared), 8},
        {"SpecificPlayerInfo_t.joined", offsetof(SpecificPlayerInfo_t, joined), 10},
        {"SpecificPlayerInfo_t.acknowledge", offsetof(SpecificPlayerInfo_t, acknowledge), 11},
        {"GeneralPlayerInfo_t.direction", offsetof(GeneralPlayerInfo_t, direction), 4},
        {"GeneralPlayerInfo_t.color", offsetof(GeneralPlayerInfo_t, color), 5},
        {"Bomb_t.color", offsetof(Bomb_t, color), 5},
        {"Bomb_t.kaboomTime", offsetof(Bomb_t, kaboomTime), 7},
        {"Bomb_t.alive", offsetof(Bomb_t, alive), 9},
        {"GameState_t.players[1]", offsetof(GameState_t, players) + sizeof(GeneralPlayerInfo_t), 20},
        {"GameState_t.bombs[1]", offsetof(GameState_t, bombs) + sizeof(Bomb_t), 37},
        {"GameState_t.clearClientBomb", offsetof(GameState_t, clearClientBomb), 47},
        {"GameState_t.hostDead", offsetof(GameState_t, hostDead), 49},
        {"GameState_t.winner", offsetof(GameState_t, winner), 51},
        {"GameState_t.gameDone", offsetof(GameState_t, gameDone), 53},
        {"GameState_t.overallScores", offsetof(GameState_t, overallScores), 54},
    };
    for (const auto& c : cases) EXPECT_EQ(c.offset, c.expected) << c.field;
    // The board record: byte 7x + y holds cell (x, y); the join's arrival test reads byte 8, cell (1, 1).
    Board_t board = {};
    // Board_t is indexed [x][y], so cell (1, 1) lies at byte 7*1 + 1 = 8.
    board[1][1] = 1;
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(board)[8], 1);
}

TEST(Geometry, CellToPixel)
{
    const struct {
        int16_t x, y, left, top;
    } cases[] = {{0, 0, 7, 1}, {1, 0, 41, 1}, {8, 0, 279, 1}, {0, 6, 7, 205}, {8, 6, 279, 205}, {4, 3, 143, 103}};
    for (const auto& c : cases) {
        EXPECT_EQ(CellLeft(c.x), c.left) << c.x;
        EXPECT_EQ(CellTop(c.y), c.top) << c.y;
        // The last cell ends inside the frame: x 312, y 238.
        EXPECT_LE(CellLeft(c.x) + CELL_SIZE - 1, 312);
        EXPECT_LE(CellTop(c.y) + CELL_SIZE - 1, 238);
    }
}

TEST(Geometry, PillarsGridAndStartCells)
{
    const struct {
        int16_t x, y;
        unsigned char perm;
        bool in_grid, pillar, start;
    } cases[] = {
        {1, 1, 0, true, true, false},   {7, 5, 0, true, true, false},  {0, 0, 1, true, false, true},
        {1, 0, 1, true, false, true},   {0, 1, 1, true, false, true},  {8, 6, 1, true, false, true},
        {7, 6, 1, true, false, true},   {8, 5, 1, true, false, true},  {2, 2, 1, true, false, false},
        {-1, -1, 0, false, false, false}, {9, 1, 0, false, false, false}, {-1, 0, 1, false, false, false},
        {8, 7, 1, false, false, false}, {9, 7, 0, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(checkperm(c.x, c.y), c.perm) << c.x << "," << c.y;
        EXPECT_EQ(InGrid(c.x, c.y), c.in_grid) << c.x << "," << c.y;
        EXPECT_EQ(IsPillar(c.x, c.y), c.pillar) << c.x << "," << c.y;
        EXPECT_EQ(IsStartCell(c.x, c.y), c.start) << c.x << "," << c.y;
    }
}

TEST(Joystick, DirectionsAtEachThreshold)
{
    const struct {
        int16_t x, y;
        Direction_t host, client;
    } cases[] = {
        {0, 0, NONE, NONE},         {3500, 0, NONE, LEFT},      {3501, 0, LEFT, LEFT},
        {2500, 0, NONE, NONE},      {2501, 0, NONE, LEFT},      {-3000, 0, NONE, NONE},
        {-3001, 0, NONE, RIGHT},    {-3500, 0, NONE, RIGHT},    {-3501, 0, RIGHT, RIGHT},
        {0, 3000, NONE, NONE},      {0, 3001, NONE, DOWN},      {0, 3501, DOWN, DOWN},
        {0, -3000, NONE, NONE},     {0, -3001, NONE, UP},       {0, -3501, UP, UP},
        {8000, 8000, LEFT, LEFT},   {-8000, -8000, RIGHT, RIGHT}, {100, -8191, UP, UP},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HostJoystickDirection(c.x, c.y), c.host) << c.x << "," << c.y;
        EXPECT_EQ(ClientJoystickDirection(c.x, c.y), c.client) << c.x << "," << c.y;
    }
}

// A state with the host at (hx, hy) and the client parked far away, no bombs.
GameState_t StateWithHostAt(int16_t hx, int16_t hy, Direction_t d)
{
    // The client stands in the far corner (8, 6) and both bombs are PARKED, so neither blocks or
    // kills unless a case moves them.
    GameState_t gs = {};
    gs.players[0] = {hx, hy, d, PLAYER_BLUE};
    gs.players[1] = {8, 6, NONE, PLAYER_RED};
    gs.bombs[0] = {PARKED, PARKED, NONE, PLAYER_BLUE, 0, 0};
    gs.bombs[1] = {PARKED, PARKED, NONE, PLAYER_RED, 0, 0};
    return gs;
}

TEST(Movement, OneStepOrAKickAgainstEveryObstacle)
{
    enum Obstacle { FREE, BRICK, LIVE_BOMB, DEAD_BOMB, OTHER_PLAYER };
    const struct {
        const char* what;
        int16_t x, y;
        Direction_t d;
        Obstacle obstacle;   // in the target cell
        int16_t x_after, y_after;
        Direction_t bomb_direction;   // of the bomb in the target, after
        uint8_t latch;
    } cases[] = {
        {"right into a free cell", 2, 0, RIGHT, FREE, 3, 0, NONE, 1},
        {"left into a free cell", 2, 0, LEFT, FREE, 1, 0, NONE, 1},
        {"down into a free cell", 2, 0, DOWN, FREE, 2, 1, NONE, 1},
        {"up into a free cell", 2, 2, UP, FREE, 2, 1, NONE, 1},
        {"up at the top edge", 2, 0, UP, FREE, 2, 0, NONE, 0},
        {"left at the left edge", 0, 2, LEFT, FREE, 0, 2, NONE, 0},
        {"right at the right edge", 8, 2, RIGHT, FREE, 8, 2, NONE, 0},
        {"down at the bottom edge", 2, 6, DOWN, FREE, 2, 6, NONE, 0},
        {"down into a pillar", 1, 0, DOWN, FREE, 1, 0, NONE, 0},
        {"right into a brick", 2, 0, RIGHT, BRICK, 2, 0, NONE, 0},
        {"right into a live bomb: kick", 2, 0, RIGHT, LIVE_BOMB, 2, 0, RIGHT, 1},
        {"right over a bomb gone off", 2, 0, RIGHT, DEAD_BOMB, 3, 0, NONE, 1},
        {"right onto the other player", 2, 0, RIGHT, OTHER_PLAYER, 3, 0, NONE, 1},
        {"no direction", 2, 0, NONE, FREE, 2, 0, NONE, 0},
    };
    for (const auto& c : cases) {
        GameState_t gs = StateWithHostAt(c.x, c.y, c.d);
        Board_t board = {};
        for (int16_t x = 1; x < 9; x += 2)
            for (int16_t y = 1; y < 7; y += 2) board[x][y] = 1;
        // At an edge the target lies outside the board. Only BRICK cases write board[tx][ty], and
        // their target is always inside.
        const int16_t tx = c.d == RIGHT ? c.x + 1 : c.d == LEFT ? c.x - 1 : c.x;
        const int16_t ty = c.d == DOWN ? c.y + 1 : c.d == UP ? c.y - 1 : c.y;
        if (c.obstacle == BRICK) board[tx][ty] = 1;
        if (c.obstacle == LIVE_BOMB || c.obstacle == DEAD_BOMB) {
            // The client's bomb is placed in the target cell with kaboomTime 10; alive follows the
            // obstacle.
            gs.bombs[1] = {tx, ty, NONE, PLAYER_RED, 10, static_cast<uint8_t>(c.obstacle == LIVE_BOMB)};
        }
        if (c.obstacle == OTHER_PLAYER) gs.players[1] = {tx, ty, NONE, PLAYER_RED};
        uint8_t moved = 0;
        Direction_t last = NONE;
        StepPlayer(&gs, board, 0, &moved, &last);
        EXPECT_EQ(gs.players[0].positionX, c.x_after) << c.what;
        EXPECT_EQ(gs.players[0].positionY, c.y_after) << c.what;
        EXPECT_EQ(gs.bombs[1].direction, c.bomb_direction) << c.what;
        EXPECT_EQ(moved, c.latch) << c.what;
        EXPECT_EQ(last, c.d) << c.what;
    }
}

TEST(Movement, AHeldStickStepsOnceAndAReturnToCentreStepsAgain)
{
    // Directions seen on successive passes, and the column after each.
    const Direction_t sticks[] = {RIGHT, RIGHT, RIGHT, NONE, RIGHT, RIGHT, LEFT, LEFT};
    const int16_t columns[] = {3, 3, 3, 3, 4, 4, 4, 3};
    GameState_t gs = StateWithHostAt(2, 0, NONE);
    Board_t board = {};
    uint8_t moved = 0;
    Direction_t last = NONE;
    for (size_t i = 0; i < std::size(sticks); ++i) {
        gs.players[0].direction = sticks[i];
        StepPlayer(&gs, board, 0, &moved, &last);
        EXPECT_EQ(gs.players[0].positionX, columns[i]) << "pass " << i;
    }
}

TEST(Movement, ABlockedPushStepsAsSoonAsTheWayIsFree)
{
    GameState_t gs = StateWithHostAt(2, 0, RIGHT);
    Board_t board = {};
    board[3][0] = 1;
    uint8_t moved = 0;
    Direction_t last = NONE;
    // A blocked push leaves the latch at 0, so the same held direction steps on the next pass once
    // the brick is gone.
    StepPlayer(&gs, board, 0, &moved, &last);
    EXPECT_EQ(gs.players[0].positionX, 2);
    board[3][0] = 0;   // a blast took the brick while the stick is held
    StepPlayer(&gs, board, 0, &moved, &last);
    EXPECT_EQ(gs.players[0].positionX, 3);
}

TEST(Bombs, TheFuseBurnsFortyPassesFromTheDrop)
{
    GameState_t gs = StateWithHostAt(2, 2, NONE);
    volatile uint8_t request = 1;
    int went_off_at = 0;
    // The 45-pass cap ends the loop if the bomb never goes off. Pass 1 takes the request and drops
    // the bomb with kaboomTime 39. Each pass lowers it by one, so it reaches 0 and BombPass
    // returns true on pass 40. The bomb then stays where it was dropped, and only the owner's
    // clear flag is set.
    for (int pass = 1; pass <= 45 && went_off_at == 0; ++pass) {
        if (BombPass(&gs, 0, &request)) went_off_at = pass;
        if (pass == 1) {
            EXPECT_EQ(request, 0);
            EXPECT_EQ(gs.bombs[0].alive, 1);
            EXPECT_EQ(gs.bombs[0].positionX, 2);
            EXPECT_EQ(gs.bombs[0].color, PLAYER_BLUE);
            EXPECT_EQ(gs.bombs[0].kaboomTime, 39);
        }
        gs.players[0].positionX = 4;   // the owner walks off; the bomb stays
    }
    EXPECT_EQ(went_off_at, 40);
    EXPECT_EQ(gs.bombs[0].alive, 0);
    EXPECT_EQ(gs.bombs[0].positionX, 2);
    EXPECT_EQ(gs.clearHostBomb, 1);
    EXPECT_EQ(gs.clearClientBomb, 0);
}

TEST(Bombs, DropsOnlyOnRequestAndOnlyWhileParked)
{
    const struct {
        const char* what;
        uint8_t who, request, alive;
        uint8_t request_after, alive_after, clear_client_after;
    } cases[] = {
        {"host: no request", 0, 0, 0, 0, 0, 1},
        {"host: request drops, taken back", 0, 1, 0, 0, 1, 1},
        {"host: request while alive stays", 0, 1, 1, 1, 1, 1},
        {"client: request drops, clears its clear flag", 1, 1, 0, 1, 1, 0},
        {"client: request while alive", 1, 1, 1, 1, 1, 1},
    };
    // kaboomTime 20 keeps a live bomb from going off in this one pass, so BombPass must return
    // false. The host's request is consumed when it drops; the client's stays 1. A client drop
    // clears clearClientBomb. A live bomb blocks a new drop and leaves the request set.
    for (const auto& c : cases) {
        GameState_t gs = StateWithHostAt(0, 0, NONE);
        gs.clearClientBomb = 1;
        gs.bombs[c.who].alive = c.alive;
        gs.bombs[c.who].kaboomTime = 20;
        volatile uint8_t request = c.request;
        EXPECT_FALSE(BombPass(&gs, c.who, &request)) << c.what;
        EXPECT_EQ(request, c.request_after) << c.what;
        EXPECT_EQ(gs.bombs[c.who].alive, c.alive_after) << c.what;
        EXPECT_EQ(gs.clearClientBomb, c.clear_client_after) << c.what;
    }
}

TEST(Bombs, ASlideStopsAtEveryObstacle)
{
    enum Obstacle { NOTHING, EDGE, BRICK, PLAYER, LIVE_BOMB, DEAD_BOMB, PARKED_BOMB };
    const struct {
        const char* what;
        Obstacle obstacle;
        int16_t x_after;
        Direction_t direction_after;
    } cases[] = {
        {"free: one cell", NOTHING, 5, RIGHT},
        {"edge", EDGE, 8, NONE},
        {"brick", BRICK, 4, NONE},
        {"player", PLAYER, 4, NONE},
        {"the other bomb alive", LIVE_BOMB, 4, NONE},
        {"over the other bomb gone off", DEAD_BOMB, 5, RIGHT},
        {"a parked bomb never moves", PARKED_BOMB, PARKED, RIGHT},
    };
    // The bomb starts at (4, 0) moving RIGHT, and one call moves it at most one cell. Anything in
    // (5, 0) that blocks stops it, clearing its direction, except a bomb with alive 0. At x 8 the
    // edge stops it. For a parked bomb the table's direction is not used; the check below expects
    // NONE.
    for (const auto& c : cases) {
        GameState_t gs = StateWithHostAt(0, 2, NONE);
        Board_t board = {};
        const int16_t start = c.obstacle == EDGE ? 8 : c.obstacle == PARKED_BOMB ? PARKED : 4;
        gs.bombs[0] = {start, static_cast<int16_t>(c.obstacle == PARKED_BOMB ? PARKED : 0), RIGHT, PLAYER_BLUE, 9, 1};
        if (c.obstacle == BRICK) board[5][0] = 1;
        if (c.obstacle == PLAYER) gs.players[1] = {5, 0, NONE, PLAYER_RED};
        if (c.obstacle == LIVE_BOMB || c.obstacle == DEAD_BOMB) {
            gs.bombs[1] = {5, 0, NONE, PLAYER_RED, 9, static_cast<uint8_t>(c.obstacle == LIVE_BOMB)};
        }
        SlideBomb(&gs, board, 0);
        EXPECT_EQ(gs.bombs[0].positionX, c.x_after) << c.what;
        if (c.obstacle != PARKED_BOMB) EXPECT_EQ(gs.bombs[0].direction, c.direction_after) << c.what;
        else EXPECT_EQ(gs.bombs[0].direction, NONE) << c.what;
    }
}

TEST(Blasts, CellsAtCentreEdgesCornersAndPillars)
{
    const struct {
        int16_t x, y;
        uint8_t count;
        Cell cells[5];
    } cases[] = {
        {0, 0, 3, {{0, 0}, {1, 0}, {0, 1}}},
        {8, 6, 3, {{8, 6}, {7, 6}, {8, 5}}},
        {8, 0, 3, {{8, 0}, {7, 0}, {8, 1}}},
        {0, 6, 3, {{0, 6}, {1, 6}, {0, 5}}},
        {2, 2, 5, {{2, 2}, {3, 2}, {1, 2}, {2, 3}, {2, 1}}},
        // Next to pillars: on row 1 the left and right neighbours are pillars.
        {2, 1, 3, {{2, 1}, {2, 2}, {2, 0}}},
        {1, 2, 3, {{1, 2}, {2, 2}, {0, 2}}},
        {4, 0, 4, {{4, 0}, {5, 0}, {3, 0}, {4, 1}}},
        {-1, -1, 0, {}},
        {9, 3, 0, {}},
        {3, 7, 0, {}},
    };
    for (const auto& c : cases) {
        // Only the first count entries are compared; the zeroed rest is never read.
        Cell cells[5] = {};
        ASSERT_EQ(BlastCells(c.x, c.y, cells), c.count) << c.x << "," << c.y;
        for (uint8_t i = 0; i < c.count; ++i) {
            EXPECT_EQ(cells[i].x, c.cells[i].x) << c.x << "," << c.y << " cell " << int(i);
            EXPECT_EQ(cells[i].y, c.cells[i].y) << c.x << "," << c.y << " cell " << int(i);
        }
    }
}

TEST(Blasts, DeathsAndBricks)
{
    const struct {
        const char* what;
        int16_t hx, hy, cx, cy;
        uint8_t host_dead, client_dead;
    } cases[] = {
        {"host on its bomb", 2, 2, 8, 6, 1, 0},
        {"client next to it", 0, 0, 3, 2, 0, 1},
        {"both in the blast", 2, 3, 2, 1, 1, 1},
        {"diagonal survives", 3, 3, 1, 1, 0, 0},
        {"two cells away survives", 4, 2, 2, 4, 0, 0},
    };
    for (const auto& c : cases) {
        GameState_t gs = StateWithHostAt(c.hx, c.hy, NONE);
        gs.players[1] = {c.cx, c.cy, NONE, PLAYER_RED};
        Cell cells[5];
        // A blast at (2, 2) covers (2, 2), (3, 2), (1, 2), (2, 3) and (2, 1). A player in any of
        // these is marked dead; (3, 3) and (4, 2) lie outside.
        const uint8_t n = BlastCells(2, 2, cells);
        for (uint8_t i = 0; i < n; ++i) MarkDeaths(&gs, cells[i]);
        EXPECT_EQ(gs.hostDead, c.host_dead) << c.what;
        EXPECT_EQ(gs.clientDead, c.client_dead) << c.what;
    }
    Board_t board;
    std::memset(board, 1, sizeof board);
    const Cell cleared[] = {{3, 2}, {1, 1}, {-1, 0}, {9, 0}, {0, 7}, {0, -32768}};
    // Every cell starts as 1. Of these, only (3, 2) is a brick inside the grid; (1, 1) is a pillar
    // and the others lie off the board, so nothing else may change.
    for (const Cell& c : cleared) ClearBrick(board, c);
    EXPECT_EQ(board[3][2], 0);
    EXPECT_EQ(board[1][1], 1);   // a pillar is never cleared
    unsigned char ones = 0;
    for (auto& column : board)
        for (unsigned char b : column) ones = static_cast<unsigned char>(ones + b);
    // 62 is the 63 cells of a 9 by 7 board less the one brick cleared. ones is an unsigned char,
    // but 63 is far below its wrap point.
    EXPECT_EQ(ones, 62);
}

TEST(EndOfGame, ResultScoresAndTheLinesOnEachBoard)
{
    const struct {
        const char* what;
        uint8_t host_dead, client_dead, scores_before[2];
        uint8_t winner, tie, scores_after[2];
        const char* host_line;
        const char* client_line;
        uint16_t colour;
    } cases[] = {
        {"client dies", 0, 1, {0, 0}, 0, 0, {1, 0}, "YOU WIN!", "YOU LOST!", PLAYER_BLUE},
        {"host dies", 1, 0, {0, 0}, 1, 0, {0, 1}, "YOU LOST!", "YOU WIN!", PLAYER_RED},
        {"both die: a tie", 1, 1, {3, 4}, 0, 1, {3, 4}, "YA BOTH EAT A$$", "YA BOTH EAT A$$", 0xF11F},
        {"the 256th win wraps", 1, 0, {7, 255}, 1, 0, {7, 0}, "YOU LOST!", "YOU WIN!", PLAYER_RED},
    };
    // winner 0 is the host and 1 is the client. The winner's score goes up by one, and as a
    // uint8_t, 255 wraps to 0. A tie leaves both scores alone and shows the same line on both
    // boards. Both boards show the same colour: the winner's, or 0xF11F on a tie.
    for (const auto& c : cases) {
        GameState_t gs = {};
        gs.hostDead = c.host_dead;
        gs.clientDead = c.client_dead;
        gs.overallScores[0] = c.scores_before[0];
        gs.overallScores[1] = c.scores_before[1];
        SettleResult(&gs);
        EXPECT_EQ(gs.winner, c.winner) << c.what;
        EXPECT_EQ(gs.tie, c.tie) << c.what;
        EXPECT_EQ(gs.overallScores[0], c.scores_after[0]) << c.what;
        EXPECT_EQ(gs.overallScores[1], c.scores_after[1]) << c.what;
        const ResultText host = ResultLine(gs, true);
        const ResultText client = ResultLine(gs, false);
        EXPECT_STREQ(host.text, c.host_line) << c.what;
        EXPECT_STREQ(client.text, c.client_line) << c.what;
        EXPECT_EQ(host.colour, c.colour) << c.what;
        EXPECT_EQ(client.colour, c.colour) << c.what;
        // The host's line moves with its text: x 125 for the win line, 100 for the tie, 120 for
        // the loss.
        EXPECT_EQ(host.x, std::strcmp(c.host_line, "YOU WIN!") == 0 ? 125 : c.tie ? 100 : 120) << c.what;
    }
}

} // namespace
