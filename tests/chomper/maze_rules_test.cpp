// Chomper's rules as tables: the tile map and its lookup, the player's
// turns, steps, tunnel and dots, the chasers' targets, choices and tunnel,
// the distance routine and the mode schedule.
#include <gtest/gtest.h>

#include <cstring>

#include "maze_rules.h"

namespace {

using namespace chomper;

// Each test gets its own copy of the master map, so dots eaten in one test leave the master and
// the other tests untouched.
struct Board {
    TileMap map;
    Board() { std::memcpy(map, masterTileMap, sizeof map); }
};

// Passes of the player thread: the rules, then count + 1.
void run_player(Player& p, TileMap& map, int16_t jx, int16_t jy, int passes, int* eaten = nullptr)
{
    // Each pass runs the rules and then advances count, the player thread's order; eaten counts
    // the passes that report a dot.
    for (int i = 0; i < passes; ++i) {
        const PlayerPass pass = player_pass(p, map, jx, jy);
        if (pass.ate && eaten) ++*eaten;
        ++p.count;
    }
}

// 8000 lies outside the ±5000 dead band that requested_direction ignores.
constexpr int16_t kFull = 8000;   // a stick pushed all the way

// ---- Tile map --------------------------------------------------------------------------

TEST(TileMap, CountsSymmetryAndTunnel)
{
    // The map is 28 columns by 34 rows, so walls, dots and empty tiles must add to 638 + 256 + 58
    // = 952 = 28 × 34, and each row must read the same mirrored about its middle.
    int walls = 0, dots = 0, empty = 0;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            walls += masterTileMap[r][c] == WALL;
            dots += masterTileMap[r][c] == DOT;
            empty += masterTileMap[r][c] == EMPTY;
            EXPECT_EQ(masterTileMap[r][c], masterTileMap[r][kColumns - 1 - c]) << c << "," << r;
        }
    }
    EXPECT_EQ(walls, 638);
    EXPECT_EQ(dots, 256);
    EXPECT_EQ(empty, 58);
    // Tile (13, 25) holds the player's start spot (93, 177) and must have no dot.
    EXPECT_EQ(masterTileMap[25][13], EMPTY);
    // The four corner-most open tiles each hold a dot.
    for (auto [c, r] : {std::pair{26, 1}, {1, 1}, {26, 32}, {1, 32}}) EXPECT_EQ(masterTileMap[r][c], DOT);
}

TEST(TileMap, LookupsOutsideTheMapAreWalls)
{
    struct Case {
        int column, row;
        uint8_t tile;
    };
    // Only columns 0..27 and rows 0..33 read the map; anything else, however far out, is a wall,
    // which keeps movers inside. Row 15 is empty at both ends, the tunnel mouths.
    const Case cases[] = {
        {0, 15, EMPTY}, {27, 15, EMPTY}, {-1, 15, WALL}, {28, 15, WALL}, {13, -1, WALL},   {13, 34, WALL},
        {255, 15, WALL}, {-255, 15, WALL}, {6, 6, DOT},   {0, 0, WALL},   {27, 33, WALL}, {200, 300, WALL},
    };
    for (const Case& k : cases) EXPECT_EQ(tile_at(masterTileMap, k.column, k.row), k.tile) << k.column << "," << k.row;
}

TEST(Geometry, ClipToMaze)
{
    struct Case {
        Box in;
        bool any;
        Box out;
    };
    const Case cases[] = {
        {{-1, -1, 105, 111}, false, {}},                 // the strip left of the left mouth
        {{0, 8, 105, 117}, true, {0, 8, 105, 117}},
        {{186, 197, 105, 117}, true, {186, 195, 105, 117}},
        {{196, 196, 100, 108}, false, {}},
        {{-3, 5, -2, 4}, true, {0, 5, 0, 4}},
        {{10, 12, 236, 240}, true, {10, 12, 236, 237}},
    };
    for (const Case& k : cases) {
        Box b = k.in;
        EXPECT_EQ(clip_to_maze(b), k.any);
        if (k.any) {
            EXPECT_EQ(b, k.out);
        }
    }
}

// ---- Player --------------------------------------------------------------------------------

TEST(Player, JoystickRequests)
{
    struct Case {
        int16_t x, y;
        direction keep, asked;
    };
    // The stick's x axis is reversed on screen: positive x asks left, negative right; negative y
    // asks up. An axis counts only beyond ±5000, and when both do, x wins.
    const Case cases[] = {
        {6000, 6000, STOP, LEFT},  // the x axis wins
        {-6000, -6000, STOP, RIGHT}, {0, -6000, LEFT, UP}, {0, 6000, LEFT, DOWN},
        {5000, -5000, RIGHT, RIGHT}, // within the dead band: the last request stands
        {5001, 0, RIGHT, LEFT},      {0, 0, DOWN, DOWN},   {-5001, 5001, UP, RIGHT},
    };
    for (const Case& k : cases) EXPECT_EQ(requested_direction(k.x, k.y, k.keep), k.asked) << k.x << "," << k.y;
}

// Up and down are both blocked at the start, so 200 passes pushing either way leave the player
// standing where it began.
TEST(Player, UpOrDownAtTheStartDoNothing)
{
    for (int16_t y : {int16_t{-kFull}, kFull}) {
        Board b;
        Player p = player_start();
        run_player(p, b.map, 0, y, 200);
        EXPECT_EQ(p.chomperPosition, (Spot{93, 177}));
        EXPECT_EQ(p.currentDir, STOP);
    }
}

TEST(Player, StopsOnTheCentreBeforeAWall)
{
    struct Case {
        int16_t x;
        Spot stop;
        uint8_t tile_x;
        int dots;
    };
    // Left runs from tile 13 to tile 6 and right to tile 21, the mirror of 6 (27 - 6); the start
    // tile 13 and its mirror 14 hold no dot, so each way eats seven.
    const Case cases[] = {{kFull, {44, 177}, 6, 7}, {-kFull, {149, 177}, 21, 7}};
    for (const Case& k : cases) {
        Board b;
        Player p = player_start();
        int eaten = 0;
        run_player(p, b.map, k.x, 0, 400, &eaten);
        EXPECT_EQ(p.chomperPosition, k.stop);
        EXPECT_EQ(p.currentDir, STOP);
        EXPECT_EQ(p.tile_x, k.tile_x);
        EXPECT_EQ(p.tile_centre, k.stop);
        EXPECT_EQ(eaten, k.dots);
        // Standing, it is not drawn again.
        const Spot before = p.chomperPosition;
        // More passes with the stick still pushed must not move it.
        run_player(p, b.map, k.x, 0, 50);
        EXPECT_EQ(p.chomperPosition, before);
    }
}

// tile_x changes five pixels past a centre, not at a multiple of the 7-pixel tile: centres lie at
// 7t + 2, so tile 13 (centre 93) hands over to 12 at x 88, and 12 (centre 86) to 11 at x 81.
TEST(Player, TileChangesHandsFivePixelsPastTheCentre)
{
    // Moving left from x 93: x 89 still tile 13, x 88 tile 12 (centre 86).
    struct Case {
        int16_t x;
        uint8_t tile_x;
        int16_t centre_x;
    };
    const Case cases[] = {{92, 13, 93}, {89, 13, 93}, {88, 12, 86}, {86, 12, 86}, {82, 12, 86}, {81, 11, 79}};
    Board b;
    Player p = player_start();
    // One pass at a time until the player reaches each x, so no position is skipped.
    for (const Case& k : cases) {
        while (p.chomperPosition.x > k.x) run_player(p, b.map, kFull, 0, 1);
        EXPECT_EQ(p.tile_x, k.tile_x) << k.x;
        EXPECT_EQ(p.tile_centre.x, k.centre_x) << k.x;
        // tile_centre must agree with the centre the player carries.
        EXPECT_EQ(tile_centre(p.tile_x, p.tile_y), p.tile_centre);
    }
}

// The dot is eaten once on reaching tile 12 at x 88; going on past its centre 86 to 82 counts
// nothing more.
TEST(Player, DotCountsOnceWhenItsTileIsReached)
{
    Board b;
    Player p = player_start();
    int eaten = 0;
    while (p.chomperPosition.x > 88) run_player(p, b.map, kFull, 0, 1, &eaten);
    EXPECT_EQ(eaten, 1);   // tile (12, 25): 2 pixels before its centre
    EXPECT_EQ(b.map[25][12], EMPTY);
    while (p.chomperPosition.x > 82) run_player(p, b.map, kFull, 0, 1, &eaten);
    EXPECT_EQ(eaten, 1);
}

TEST(Player, BufferedTurnAtTheFirstOpenCentre)
{
    // Moving right along row 25 with up asked: tiles (13..14, 24) are walls,
    // (15, 24) is open: the turn is taken on x 107.
    Board b;
    Player p = player_start();
    // A few passes to the right start it moving before up is asked.
    run_player(p, b.map, -kFull, 0, 4);
    while (p.currentDir != UP) {
        const Spot before = p.chomperPosition;
        run_player(p, b.map, 0, -kFull, 1);
        // Up is asked on every pass; the player must keep going right without passing x 107, the
        // centre of open tile 15 (7 × 15 + 2), until it turns there.
        ASSERT_LE(p.chomperPosition.x, 107) << before.x;
    }
    EXPECT_EQ(p.chomperPosition, (Spot{107, 177}));
    EXPECT_EQ(p.frame, (Frame{Mouth::Half, UP}));
}

// At x 90 it is between centres 93 and 86, yet pushing right reverses it at once, with no wait for
// a centre.
TEST(Player, ReversesAtOnceInACorridor)
{
    Board b;
    Player p = player_start();
    while (p.chomperPosition.x > 90) run_player(p, b.map, kFull, 0, 1);
    run_player(p, b.map, -kFull, 0, 1);
    EXPECT_EQ(p.currentDir, RIGHT);
    EXPECT_EQ(p.frame, (Frame{Mouth::Half, RIGHT}));
}

// A mover heading `way` along row 15 from x `from_x` comes out at `out_x`,
// leaving `blank` to be cleared.
struct TunnelCase {
    direction way;
    int16_t from_x;
    uint8_t from_tile;
    int16_t out_x;
    uint8_t out_tile;
    // The pixel strip of the mouth it left, which the caller clears.
    Box blank;
};

// Left from x 9 on tile 1 comes out at 191 on tile 27; right from 184 on tile 26 comes out at 2 on
// tile 0.
TEST(Player, TunnelJumpsBothWaysWithoutJumpingBack)
{
    using Case = TunnelCase;
    const Case cases[] = {
        {LEFT, 9, 1, 191, 27, {0, 8, 105, 117}},
        {RIGHT, 184, 26, 2, 0, {186, 195, 105, 117}},
    };
    for (const Case& k : cases) {
        Board b;
        Player p = player_start();
        // Position, previous position and centre are set together so the pass starts from a
        // consistent stand on the tunnel row.
        p.chomperPosition = p.prevChomperPos = p.tile_centre = {k.from_x, kTunnelY};
        p.tile_x = k.from_tile;
        p.tile_y = kTunnelRow;
        p.currentDir = p.intendedDir = k.way;
        // The stick's x axis is reversed, so moving left needs a positive push.
        const int16_t jx = k.way == LEFT ? kFull : -kFull;
        PlayerPass pass{};
        int passes = 0;
        // At most 100 passes, so a player that never jumps fails instead of hanging.
        while (!pass.jumped && passes++ < 100) {
            pass = player_pass(p, b.map, jx, 0);
            ++p.count;
        }
        ASSERT_TRUE(pass.jumped);
        EXPECT_EQ(pass.blank, k.blank);
        EXPECT_EQ(p.chomperPosition, (Spot{k.out_x, kTunnelY}));
        EXPECT_EQ(p.tile_x, k.out_tile);
        EXPECT_EQ(p.tile_centre.x, k.out_x);
        EXPECT_EQ(p.currentDir, k.way);
        // Six more passes must not jump back; they move it three pixels onward and leave portal at
        // 0.
        for (int i = 0; i < 6; ++i) {
            pass = player_pass(p, b.map, jx, 0);
            ++p.count;
            EXPECT_FALSE(pass.jumped);
        }
        EXPECT_EQ(p.portal, 0);
        EXPECT_EQ(p.chomperPosition.x, k.out_x + (k.way == LEFT ? -3 : 3));
    }
}

// No stick input, however fast it changes, takes the player into a wall or
// off the map.
TEST(Player, NoInputLeavesTheCorridors)
{
    Board b;
    Player p = player_start();
    uint32_t seed = 12345;
    const int16_t ways[][2] = {{kFull, 0}, {-kFull, 0}, {0, -kFull}, {0, kFull}, {0, 0}, {6000, 6000}};
    // Each round picks one of six stick states, the dead band and a diagonal among them, and holds
    // it for one to three passes, so turns are asked at every point of the path.
    for (int i = 0; i < 200000; ++i) {
        // A 32-bit linear congruential step; its higher bits pick the state and the pass count.
        seed = seed * 1103515245u + 12345u;
        const auto* w = ways[(seed >> 16) % 6];
        run_player(p, b.map, w[0], w[1], 1 + static_cast<int>((seed >> 8) % 3));
        // x stays within 2..191, the two tunnel exits.
        ASSERT_GE(p.chomperPosition.x, 2);
        ASSERT_LE(p.chomperPosition.x, 191);
        ASSERT_FALSE(is_wall(masterTileMap, p.chomperPosition.x / kTile, p.chomperPosition.y / kTile)) << p.chomperPosition.x << "," << p.chomperPosition.y;
        ASSERT_FALSE(is_wall(masterTileMap, p.tile_x, p.tile_y));
        ASSERT_EQ(tile_centre(p.tile_x, p.tile_y), p.tile_centre);
        // The player is always on its centre's row or column line, never off the middle of a
        // corridor.
        ASSERT_TRUE(p.chomperPosition.x == p.tile_centre.x || p.chomperPosition.y == p.tile_centre.y);
    }
}

TEST(Player, MouthOpensAndClosesWithEveryPixel)
{
    // Half, Open, Closed, then Half again; the closed frame carries STOP and takes the direction
    // given when it opens.
    const Frame seq[] = {{Mouth::Half, LEFT}, {Mouth::Open, LEFT}, {Mouth::Closed, STOP}, {Mouth::Half, LEFT}};
    for (int i = 0; i + 1 < 4; ++i) EXPECT_EQ(next_frame(seq[i], LEFT), seq[i + 1]);
    EXPECT_EQ(next_frame({Mouth::Closed, STOP}, DOWN), (Frame{Mouth::Half, DOWN}));
}

TEST(Player, TrailStrips)
{
    struct Case {
        direction d;
        Box strip;
    };
    // The sprite spans x - 2 to x + 4 and y - 2 to y + 4 (42..48 and 175..181 here); the strip is
    // the row or column its last one-pixel step uncovered, so moving right clears column 41 and
    // moving up clears row 182.
    const Spot at{44, 177};
    const Case cases[] = {{RIGHT, {41, 41, 175, 181}}, {LEFT, {49, 49, 175, 181}}, {UP, {42, 48, 182, 182}}, {DOWN, {42, 48, 174, 174}}};
    for (const Case& k : cases) {
        Box b{};
        ASSERT_TRUE(player_trail(at, k.d, b));
        EXPECT_EQ(b, k.strip);
    }
    Box b{};
    // A standing player leaves no strip.
    EXPECT_FALSE(player_trail(at, STOP, b));
    // Coming out of the left mouth moving right: the strip at x -1 is off the maze.
    ASSERT_TRUE(player_trail({2, kTunnelY}, RIGHT, b));
    EXPECT_FALSE(clip_to_maze(b));
}

// ---- Distances and schedule ------------------------------------------------------------

TEST(Squareroot, ValuesOfTheIteration)
{
    struct Case {
        uint64_t value;
        int root;
    };
    // The results follow the routine's own iteration, not always the floor or the nearest root: 3
    // gives 2 and 8 gives 3, while 24 gives 4.
    const Case cases[] = {{0, 0},     {1, 1},        {2, 1},     {3, 2},      {8, 3},       {24, 4},
                          {48, 7},    {100, 10},     {160000, 400}, {3185, 56}, {3136, 56}, {3481, 59},
                          // Beyond 32 bits: no sign, no wrap.
                          {1ull << 40, 1 << 20},  {9800000000ull, 98994}};
    for (const Case& k : cases) EXPECT_EQ(squareroot(k.value), k.root) << k.value;
}

TEST(Squareroot, DistancesInSixtyFourBits)
{
    // Sixty thousand apart on each axis gives 2 × 3.6e9 = 7.2e9, beyond 32 bits, and the root
    // 84852.8 comes back as 84852; (93, 177) to (9, 226) is 84² + 49² = 9457, root 97.
    EXPECT_EQ(distance({-30000, -30000}, {30000, 30000}), 84852);
    EXPECT_EQ(distance({93, 177}, {9, 226}), 97);
    EXPECT_EQ(distance({5, 5}, {5, 5}), 0);
}

TEST(Schedule, ModeBySystemTime)
{
    struct Case {
        uint32_t ms;
        mode m;
    };
    // Each phase includes its last millisecond: scatter to 7000, chase to 20000, scatter to 27000,
    // chase to 47000, scatter to 54000, chase to 74000, scatter to 81000, then chase for good,
    // even at 4 000 000 000.
    const Case cases[] = {{0, SCATTER},     {7000, SCATTER},  {7001, CHASE},    {20000, CHASE}, {20001, SCATTER},
                          {27000, SCATTER}, {27001, CHASE},   {47000, CHASE},   {47001, SCATTER}, {54000, SCATTER},
                          {54001, CHASE},   {74000, CHASE},   {74001, SCATTER}, {81000, SCATTER}, {81001, CHASE},
                          {4000000000u, CHASE}};
    for (const Case& k : cases) EXPECT_EQ(mode_at(k.ms), k.m) << k.ms;
}

// ---- Chasers --------------------------------------------------------------------------------

Chaser chaser_of(Rule rule) { return chaser_start(kChaserStarts[static_cast<int>(rule)]); }

TEST(Chasers, StartStates)
{
    struct Case {
        Rule rule;
        Spot at;
        direction heading;
        Spot corner;
    };
    // Each chaser starts on the centre it stands on, and its scatter point is a spot at its own
    // corner of the maze.
    const Case cases[] = {{Rule::Scarlo, {184, 9}, LEFT, {192, 3}},
                          {Rule::Rosko, {9, 9}, RIGHT, {3, 3}},
                          {Rule::Cyano, {184, 226}, LEFT, {192, 234}},
                          {Rule::Ambro, {9, 226}, UP, {3, 234}}};
    for (const Case& k : cases) {
        const Chaser c = chaser_of(k.rule);
        EXPECT_EQ(c.ghostPosition, k.at);
        EXPECT_EQ(c.currentTileCenter, k.at);
        EXPECT_EQ(c.currentDir, k.heading);
        EXPECT_EQ(c.scatter_point, k.corner);
    }
}

TEST(Chasers, TargetsInScatterAndChase)
{
    const Spot p{93, 177};
    const Spot scarlo{184, 9};
    struct Case {
        Rule rule;
        mode m;
        direction heading;
        Spot ambro_centre;
        Spot target;
    };
    // Rosko aims four tiles (28 pixels) ahead of the player, or at the player when it stands.
    // Cyano doubles the line from Scarlo through a point two tiles ahead: heading left that point
    // is (79, 177), giving 2 × 79 - 184 = -26 and 2 × 177 - 9 = 345. Ambro chases only from more
    // than 56 away and otherwise takes its corner.
    const Case cases[] = {
        {Rule::Scarlo, SCATTER, LEFT, {}, {192, 3}},
        {Rule::Rosko, SCATTER, LEFT, {}, {3, 3}},
        {Rule::Cyano, SCATTER, LEFT, {}, {192, 234}},
        {Rule::Ambro, SCATTER, LEFT, {9, 226}, {3, 234}},
        {Rule::Scarlo, CHASE, LEFT, {}, p},
        {Rule::Rosko, CHASE, UP, {}, {93, 149}},
        {Rule::Rosko, CHASE, RIGHT, {}, {121, 177}},
        {Rule::Rosko, CHASE, STOP, {}, p},                      // no chase target yet: the player itself
        {Rule::Cyano, CHASE, LEFT, {}, {-26, 345}},
        {Rule::Cyano, CHASE, STOP, {}, {2 * 93 - 184, 2 * 177 - 9}},
        {Rule::Ambro, CHASE, LEFT, {93 - 56, 177}, {3, 234}},   // 56 away: retreat
        {Rule::Ambro, CHASE, LEFT, {93 - 56, 178}, {3, 234}},   // 3185: still 56
        {Rule::Ambro, CHASE, LEFT, {93 - 42, 177 - 42}, p},     // 59 away: the player
        {Rule::Ambro, CHASE, LEFT, {93 - 57, 177}, p},
    };
    for (const Case& k : cases) {
        Chaser c = chaser_of(k.rule);
        c.currentTileCenter = k.ambro_centre;
        EXPECT_EQ(chase_or_scatter_target(c, k.m, {p, 13, 25, k.heading}, scarlo), k.target)
            << static_cast<int>(k.rule) << " mode " << int(k.m) << " heading " << int(k.heading);
    }
}

TEST(Chasers, TargetsWhileThePlayerStands)
{
    const Spot p{93, 177};
    // Rosko keeps its last chase target, also across a scatter phase.
    Chaser rosko = chaser_of(Rule::Rosko);
    // The first call stores Rosko's chase target four tiles above the player; the scatter call in
    // between must not replace it.
    chase_or_scatter_target(rosko, CHASE, {p, 13, 25, UP}, {});
    chase_or_scatter_target(rosko, SCATTER, {p, 13, 25, UP}, {});
    EXPECT_EQ(chase_or_scatter_target(rosko, CHASE, {p, 13, 25, STOP}, {}), (Spot{93, 149}));
    // Cyano's target stays put pass after pass.
    Chaser cyano = chaser_of(Rule::Cyano);
    Spot first{};
    // Cyano's target must not drift while nothing it depends on changes.
    for (int pass = 0; pass < 1000; ++pass) {
        const Spot t = chase_or_scatter_target(cyano, CHASE, {p, 13, 25, STOP}, {184, 9});
        if (pass == 0) first = t;
        ASSERT_EQ(t, first) << pass;
    }
}

// A chaser at tile (6, 5) going down towards the crossing (6, 6), whose
// left, right and down candidates are all open.
Chaser going_down_to_the_crossing(Spot target)
{
    // Tile (6, 5) has centre (44, 37), seven pixels above the crossing's centre (44, 44).
    Chaser c = chaser_of(Rule::Scarlo);
    c.ghostPosition = c.prevGhostPos = c.currentTileCenter = tile_centre(6, 5);
    c.ghost_tileIndex_X = 6;
    c.ghost_tileIndex_Y = 5;
    c.currentDir = c.intendedDir = DOWN;
    c.target_tile_center = target;
    c.count = 2;
    return c;
}

TEST(Chasers, ChoiceAndTieOrder)
{
    struct Case {
        Spot target;
        direction chosen;
    };
    // Candidates' centres: left (37, 44), right (51, 44), down (44, 51).
    const Case cases[] = {
        {{44, 0}, LEFT},    // left and right equally near, down farther: left first in the tie order
        {{60, 60}, LEFT},   // right and down equally near, left farther: still the first valid, left
        {{100, 51}, RIGHT}, // strictly nearest
        {{44, 200}, DOWN},
        {{-500, -500}, LEFT},
    };
    // Squared distances for target (44, 0): left 7² + 44² = 1985, right the same, down 51² = 2601,
    // so the tie goes to left; for (100, 51): right 49² + 7² = 2450 beats down's 3136 and left's
    // 4018.
    for (const Case& k : cases) {
        Board b;
        Chaser c = going_down_to_the_crossing(k.target);
        chaser_step(c, b.map);
        // The choice is made a tile ahead: intendedDir changes while currentDir is still down, for
        // the crossing in row 6.
        EXPECT_EQ(c.intendedDir, k.chosen) << k.target.x << "," << k.target.y;
        EXPECT_EQ(c.currentDir, DOWN);
        EXPECT_EQ(c.intersection_y_tile, 6);
    }
}

TEST(Chasers, TurnOnTheCrossingCentreDownAndSidewaysInOneStep)
{
    Board b;
    Chaser c = going_down_to_the_crossing({100, 51});
    int steps = 0;
    // Bounded at 20 steps so a chaser that never turns fails the expectations instead of looping.
    while (c.currentDir == DOWN && steps++ < 20) {
        c.count = 2;
        chaser_step(c, b.map);
    }
    // On the centre of (6, 6) it turns right and takes the first pixel right in the same step.
    EXPECT_EQ(c.currentDir, RIGHT);
    // (45, 44) is the crossing's centre (44, 44) plus one pixel right.
    EXPECT_EQ(c.ghostPosition, (Spot{45, 44}));
    EXPECT_EQ(c.ghost_tileIndex_Y, 6);
    Box strips[2];
    // Two strips come back, a row for the pixel down and a column for the pixel right, since both
    // moves happened in one step.
    ASSERT_EQ(chaser_trails(c.ghostPosition, RIGHT, DOWN, strips), 2);
    EXPECT_EQ(strips[0], (Box{42, 50, 40, 40}));
    EXPECT_EQ(strips[1], (Box{41, 42, 39, 49}));
}

TEST(Chasers, TileChangesHandsSixPixelsPastTheCentre)
{
    Board b;
    Chaser c = chaser_of(Rule::Scarlo);   // (184, 9) going left along row 1
    // From x 184, the centre of column 26, tile 25 takes over at the sixth pixel, x 178.
    for (int pixel = 1; pixel <= 7; ++pixel) {
        c.count = 2;
        chaser_step(c, b.map);
        EXPECT_EQ(c.ghost_tileIndex_X, pixel < 6 ? 26 : 25) << pixel;
    }
}

TEST(Chasers, TunnelBothWays)
{
    using Case = TunnelCase;
    // The chaser's mouth strips reach one pixel further than the player's, from y 104 and x 185;
    // going right from tile 27 it comes out at x 3 on tile 0.
    const Case cases[] = {{LEFT, 3, 0, 191, 27, {0, 8, 104, 117}}, {RIGHT, 190, 27, 3, 0, {185, 195, 104, 117}}};
    for (const Case& k : cases) {
        Board b;
        Chaser c = chaser_of(Rule::Rosko);
        c.ghostPosition = {k.from_x, kTunnelY};
        c.currentTileCenter = tile_centre(k.from_tile, kTunnelRow);
        c.ghost_tileIndex_X = k.from_tile;
        c.ghost_tileIndex_Y = kTunnelRow;
        c.currentDir = c.intendedDir = k.way;
        c.count = 2;
        chaser_step(c, b.map);
        Box blank{};
        // chaser_step moves it into the mouth and chaser_tunnel makes the jump, reporting the
        // strip to clear.
        ASSERT_TRUE(chaser_tunnel(c, blank));
        EXPECT_EQ(blank, k.blank);
        EXPECT_EQ(c.ghostPosition, (Spot{k.out_x, kTunnelY}));
        EXPECT_EQ(c.currentTileCenter.x, k.out_x);
        EXPECT_EQ(c.ghost_tileIndex_X, k.out_tile);
        EXPECT_EQ(c.currentDir, k.way);
        EXPECT_FALSE(chaser_tunnel(c, blank));   // not back before its next step
    }
}

// Long runs of every chaser under changing modes and a wandering player:
// never a reversal, never on a wall tile, never off the maze.
TEST(Chasers, NeverReverseNorEnterAWall)
{
    // Every start runs 60000 steps; the mode switches every 3000 steps and the player is put on a
    // random tile each step, walls included, with a random heading or STOP.
    for (const ChaserStart& start : kChaserStarts) {
        Board b;
        Chaser c = chaser_start(start);
        // This Scarlo is never stepped, so Cyano's rule always sees its start centre (184, 9).
        Chaser scarlo = chaser_of(Rule::Scarlo);
        uint32_t seed = 99;
        for (int step = 0; step < 60000; ++step) {
            seed = seed * 1103515245u + 12345u;
            const mode m = (step / 3000) % 2 ? CHASE : SCATTER;
            const int col = static_cast<int>((seed >> 8) % kColumns), row = static_cast<int>((seed >> 16) % kRows);
            const PlayerView player{tile_centre(col, row), static_cast<uint8_t>(col), static_cast<uint8_t>(row),
                                    static_cast<direction>((seed >> 4) % 5)};
            chase_or_scatter_target(c, m, player, scarlo.currentTileCenter);
            const direction before = c.currentDir;
            c.count = 2;
            chaser_step(c, b.map);
            Box blank{};
            chaser_tunnel(c, blank);
            // A reversal is a step exactly opposite the one before; STOP's zero step never counts
            // as one.
            const Spot back = unit_step(before);
            const Spot now = unit_step(c.currentDir);
            ASSERT_FALSE(now.x == -back.x && now.y == -back.y && (now.x != 0 || now.y != 0)) << step;
            ASSERT_FALSE(is_wall(masterTileMap, c.ghost_tileIndex_X, c.ghost_tileIndex_Y)) << step;
            ASSERT_GE(c.ghostPosition.x, 2);
            ASSERT_LE(c.ghostPosition.x, 192);
            // x is shifted by any gap between the stored centre and the centre of the tile index,
            // such as 3 against 2 after coming out of the left mouth, before its pixel tile is
            // checked.
            const int px = c.ghostPosition.x - (c.currentTileCenter.x - tile_centre(c.ghost_tileIndex_X, c.ghost_tileIndex_Y).x);
            ASSERT_FALSE(is_wall(masterTileMap, px / kTile, c.ghostPosition.y / kTile)) << step;
        }
    }
}

} // namespace
