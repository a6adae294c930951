// Chomper's movement, target, distance and schedule rules (maze_rules.h).
#include "maze_rules.h"

namespace chomper {

namespace {

// The maze, one string a row: # wall, o dot, . empty. The tunnel is row 15.
constexpr const char* kMazeRows[kRows] = {
    "############################", "#oooooooooooo##oooooooooooo#", "#o####o#####o##o#####o####o#",
    "#o####o#####o##o#####o####o#", "#o####o#####o##o#####o####o#", "#o####o#####o##o#####o####o#",
    "#oooooooooooooooooooooooooo#", "#o####o##o########o##o####o#", "#o####o##o########o##o####o#",
    "#oooooo##oooo##oooo##oooooo#", "######o#####.##.#####o######", "######o#####.##.#####o######",
    "######o##..........##o######", "######o##.########.##o######", "######o##.########.##o######",
    "......o...########...o......", "######o##.########.##o######", "######o##.########.##o######",
    "######o##..........##o######", "######o##.########.##o######", "######o##.########.##o######",
    "######o##.########.##o######", "#oooooooooooo##oooooooooooo#", "#o####o#####o##o#####o####o#",
    "#o####o#####o##o#####o####o#", "#ooo##ooooooo..ooooooo##ooo#", "###o##o##o########o##o##o###",
    "###o##o##o########o##o##o###", "#oooooo##oooo##oooo##oooooo#", "#o##########o##o##########o#",
    "#o##########o##o##########o#", "#o##########o##o##########o#", "#oooooooooooooooooooooooooo#",
    "############################",
};

// The array is wrapped in a struct so that a constexpr function can return it by value.
struct MasterMap {
    TileMap tiles;
};

// Builds the tile map at compile time: '#' becomes WALL, 'o' becomes DOT, and anything else
// becomes EMPTY, so the '.' tunnel ends of row 15 stay open.
constexpr MasterMap build_master()
{
    MasterMap m{};
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const char t = kMazeRows[r][c];
            m.tiles[r][c] = t == '#' ? WALL : t == 'o' ? DOT : EMPTY;
        }
    }
    return m;
}

constexpr MasterMap kMaster = build_master();

// Signed distance of `a` past `b` along direction d.
int along(Spot a, Spot b, direction d)
{
    const Spot u = unit_step(d);
    return (a.x - b.x) * u.x + (a.y - b.y) * u.y;
}

bool on_centre_line(Spot position, Spot centre, direction d)
{
    // A vertical move needs the position on the tile's centre x, and a horizontal one needs it on
    // the centre y; any other direction tests y.
    return (d == UP || d == DOWN) ? position.x == centre.x : position.y == centre.y;
}

void move(Spot& s, direction d, int pixels)
{
    const Spot u = unit_step(d);
    s.x = static_cast<int16_t>(s.x + u.x * pixels);
    s.y = static_cast<int16_t>(s.y + u.y * pixels);
}

Spot ahead(Spot p, direction d, int pixels)
{
    move(p, d, pixels);
    return p;
}

// The movers' order of cases: down first, then exactly one of up, right,
// left and stopped, for the direction the down case has left. A mover
// turning from down to a side thus takes a pixel of each in one step.
template <typename Step, typename Stopped>
void down_then_one(const direction& current, Step step, Stopped stopped)
{
    if (current == DOWN) step(DOWN);
    if (current == UP) {
        step(UP);
    } else if (current == RIGHT) {
        step(RIGHT);
    } else if (current == LEFT) {
        step(LEFT);
    } else if (current == STOP) {
        stopped();
    }
}

} // namespace

// initializeGame copies this compile-time map into tileMap, so every restart brings back all the
// dots.
const TileMap& masterTileMap = kMaster.tiles;

uint8_t tile_at(const TileMap& map, int column, int row)
{
    // Anything outside the grid reads as a wall, so lookups up to two tiles past the edge never
    // index out of range, and the tunnel ends are walled beyond columns 0 and 27.
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows) return WALL;
    return map[row][column];
}

Spot unit_step(direction d)
{
    switch (d) {
    case LEFT: return {-1, 0};
    case RIGHT: return {1, 0};
    case UP: return {0, -1};
    case DOWN: return {0, 1};
    // STOP and any other value give a zero step, so move and along leave positions unchanged.
    default: return {0, 0};
    }
}

bool clip_to_maze(Box& box)
{
    if (box.x0 < 0) box.x0 = 0;
    if (box.y0 < 0) box.y0 = 0;
    if (box.x1 > kMazeWidth - 1) box.x1 = kMazeWidth - 1;
    if (box.y1 > kMazeHeight - 1) box.y1 = kMazeHeight - 1;
    // False when nothing is left after clamping: a box x -5..-2 becomes x 0..-2 and is refused.
    return box.x0 <= box.x1 && box.y0 <= box.y1;
}

// ---- Player ----------------------------------------------------------------------------

Player player_start()
{
    // Column 13 of row 25 is a '.' tile, so no dot lies under the start.
    const Spot start = tile_centre(13, 25);
    return {start, start, {Mouth::Closed, STOP}, 0, STOP, STOP, 0, start, 13, 25};
}

direction requested_direction(int16_t x, int16_t y, direction keep)
{
    constexpr int16_t kDeadBand = 5000;
    // x is tested first, and a positive x means LEFT: x 6000 with y -9000 gives LEFT. Inside the
    // ±5000 band the last request is kept, so it persists after the stick is released.
    if (x > kDeadBand) return LEFT;
    if (x < -kDeadBand) return RIGHT;
    if (y < -kDeadBand) return UP;
    if (y > kDeadBand) return DOWN;
    return keep;
}

namespace {

void player_turn(Player& p, const TileMap& map)
{
    const direction want = p.intendedDir;
    if (want == p.currentDir || want == STOP) return;
    // The turn waits until the player is exactly on the tile's centre line for the new axis and
    // the next tile that way is open; until then the wish stays in intendedDir and is retried each
    // pass.
    if (!on_centre_line(p.chomperPosition, p.tile_centre, want)) return;
    const Spot u = unit_step(want);
    if (is_wall(map, p.tile_x + u.x, p.tile_y + u.y)) return;
    p.currentDir = want;
    p.frame = {Mouth::Half, want};
}

void player_step(Player& p, const TileMap& map, direction d)
{
    const Spot u = unit_step(d);
    if (is_wall(map, p.tile_x + u.x, p.tile_y + u.y)) {
        // Against a wall the player keeps moving until it reaches its tile centre, where along is
        // 0 and it stops.
        if (along(p.chomperPosition, p.tile_centre, d) == 0) {
            p.currentDir = STOP;
        } else if (p.count == 2) {
            move(p.chomperPosition, d, 1);
            p.count = 0;
        }
    } else if (p.count == 2) {
        move(p.chomperPosition, d, 1);
        p.count = 0;
        // Any horizontal pixel re-arms the tunnel, which the jump below disarms so that the player
        // does not jump straight back.
        if (d == LEFT || d == RIGHT) p.portal = 0;
    }
    // The tile changes hands 5 pixels past the old centre, 2 before the new one.
    if (along(p.chomperPosition, p.tile_centre, d) == 5) {
        p.tile_x = static_cast<uint8_t>(p.tile_x + u.x);
        p.tile_y = static_cast<uint8_t>(p.tile_y + u.y);
        move(p.tile_centre, d, kTile);
    }
}

} // namespace

PlayerPass player_pass(Player& p, TileMap& map, int16_t joystick_x, int16_t joystick_y)
{
    PlayerPass pass{};
    // The stick is read into intendedDir before the turn test, so a new request can take effect in
    // the same pass.
    p.intendedDir = requested_direction(joystick_x, joystick_y, p.intendedDir);
    player_turn(p, map);

    // A player the down case has just stopped is the stopped case's in the same pass.
    down_then_one(
        p.currentDir, [&](direction d) { player_step(p, map, d); },
        [&] {
            if (p.count == 2) p.count = 0;
        });

    // The tunnel: x 2 and x 191 of row 15 are one place.
    const Spot left_mouth = tile_centre(0, kTunnelRow);
    const Spot right_mouth = tile_centre(kColumns - 1, kTunnelRow);
    // Both mouths are tile centres on row 15; the returned blank box tells the caller where to
    // erase the sprite it left behind.
    if (p.chomperPosition == left_mouth && p.portal == 0) {
        pass.jumped = true;
        pass.blank = {0, 8, 105, 117};
        p.chomperPosition.x = right_mouth.x;
        p.tile_centre.x = right_mouth.x;
        p.tile_x = kColumns - 1;
        p.portal = 1;
    } else if (p.chomperPosition == right_mouth && p.portal == 0) {
        pass.jumped = true;
        pass.blank = {186, kMazeWidth - 1, 105, 117};
        p.chomperPosition.x = left_mouth.x;
        p.tile_centre.x = left_mouth.x;
        p.tile_x = 0;
        p.portal = 1;
    }

    // Dots go by tile ownership, so a dot is eaten as soon as the player's tile index reaches it,
    // 2 pixels before its centre.
    if (tile_at(map, p.tile_x, p.tile_y) == DOT) {
        map[p.tile_y][p.tile_x] = EMPTY;
        pass.ate = true;
    }
    return pass;
}

// The mouth cycles Closed, Half, Open, Closed while the facing stays d; Closed faces STOP, so it
// always opens to d. A Half or Open frame facing another way is kept: Half LEFT with d RIGHT stays
// Half LEFT.
Frame next_frame(Frame f, direction d)
{
    if (f.mouth == Mouth::Closed) return {Mouth::Half, d};
    if (f.facing != d) return f;
    if (f.mouth == Mouth::Half) return {Mouth::Open, d};
    return {Mouth::Closed, STOP};
}

bool player_trail(Spot at, direction d, Box& strip)
{
    const int16_t x = at.x, y = at.y;
    switch (d) {
    case RIGHT: strip = {static_cast<int16_t>(x - 3), static_cast<int16_t>(x - 3), static_cast<int16_t>(y - 2), static_cast<int16_t>(y + 4)}; return true;
    case LEFT: strip = {static_cast<int16_t>(x + 5), static_cast<int16_t>(x + 5), static_cast<int16_t>(y - 2), static_cast<int16_t>(y + 4)}; return true;
    case UP: strip = {static_cast<int16_t>(x - 2), static_cast<int16_t>(x + 4), static_cast<int16_t>(y + 5), static_cast<int16_t>(y + 5)}; return true;
    case DOWN: strip = {static_cast<int16_t>(x - 2), static_cast<int16_t>(x + 4), static_cast<int16_t>(y - 3), static_cast<int16_t>(y - 3)}; return true;
    default: return false;
    }
}

// ---- Chasers ----------------------------------------------------------------------------

const ChaserStart kChaserStarts[4] = {
    {Rule::Scarlo, 26, 1, LEFT, {192, 3}},
    {Rule::Rosko, 1, 1, RIGHT, {3, 3}},
    {Rule::Cyano, 26, 32, LEFT, {192, 234}},
    {Rule::Ambro, 1, 32, UP, {3, 234}},
};

Chaser chaser_start(const ChaserStart& s)
{
    const Spot at = tile_centre(s.tile_x, s.tile_y);
    Chaser c{};
    c.rule = s.rule;
    // Every previous field starts equal to its current one, so the first pass sees no movement and
    // draws no trail.
    c.ghostPosition = c.prevGhostPos = c.currentTileCenter = at;
    c.ghost_tileIndex_X = c.prev_ghost_tileIndex_X = s.tile_x;
    c.ghost_tileIndex_Y = c.prev_ghost_tileIndex_Y = s.tile_y;
    c.currentDir = c.intendedDir = c.previousDir = s.heading;
    // The target starts at the scatter corner until the first target pass.
    c.target_tile_center = s.scatter_corner;
    c.scatter_point = s.scatter_corner;
    return c;
}

Spot chase_or_scatter_target(Chaser& c, mode m, const PlayerView& player, Spot scarlo_centre)
{
    if (m == SCATTER) {
        c.target_tile_center = c.scatter_point;
        return c.target_tile_center;
    }
    const Spot p = player.tile_centre;
    switch (c.rule) {
    // Scarlo aims at the player's own tile centre.
    case Rule::Scarlo: c.target_tile_center = p; break;
    case Rule::Rosko:
        // A standing player has no ahead: keep the last chase target, or aim
        // at the player itself before there is one.
        if (player.heading == STOP) {
            c.target_tile_center = c.chase_target_set ? c.chase_target : p;
        } else {
            // 28 pixels is four tiles ahead at 7 pixels a tile.
            c.target_tile_center = ahead(p, player.heading, 28);
        }
        c.chase_target = c.target_tile_center;
        c.chase_target_set = true;
        break;
    case Rule::Cyano: {
        // The pivot of a standing player is the player itself.
        const Spot q = player.heading == STOP ? p : ahead(p, player.heading, 14);
        // The target is Scarlo's centre reflected through q: q (100, 50) and Scarlo (90, 60) give
        // (110, 40). It may lie outside the maze, since it is only ever used for distances.
        c.target_tile_center = {static_cast<int16_t>(2 * q.x - scarlo_centre.x), static_cast<int16_t>(2 * q.y - scarlo_centre.y)};
        break;
    }
    case Rule::Ambro: {
        constexpr Spot kAmbroRetreat{3, 234};
        // Ambro chases while it is more than 56 pixels (eight tiles) from the player; closer in,
        // it heads for (3, 234), which is also its scatter corner.
        c.target_tile_center = distance(p, c.currentTileCenter) > 56 ? p : kAmbroRetreat;
        break;
    }
    }
    return c.target_tile_center;
}

namespace {

struct CandidateRow {
    direction way;
    int8_t tile_dx, tile_dy;   // from the chaser's tile
};
struct Decision {
    CandidateRow candidates[3];
    // tie_order is used when at least two ways are open but none is strictly nearest; single_order
    // is used when fewer than two are open.
    direction tie_order[3];
    direction single_order[3];
};

// Indexed by the direction of travel (LEFT, RIGHT, UP, DOWN). A candidate's
// centre lies 7 pixels per tile away from the chaser's tile centre.
constexpr Decision kDecisions[4] = {
    // LEFT
    {{{DOWN, -1, 1}, {LEFT, -2, 0}, {UP, -1, -1}}, {UP, LEFT, DOWN}, {LEFT, UP, DOWN}},
    // RIGHT
    {{{DOWN, 1, 1}, {RIGHT, 2, 0}, {UP, 1, -1}}, {UP, DOWN, RIGHT}, {RIGHT, UP, DOWN}},
    // UP
    {{{LEFT, -1, -1}, {RIGHT, 1, -1}, {UP, 0, -2}}, {UP, LEFT, RIGHT}, {UP, LEFT, RIGHT}},
    // DOWN
    {{{LEFT, -1, 1}, {RIGHT, 1, 1}, {DOWN, 0, 2}}, {LEFT, DOWN, RIGHT}, {DOWN, RIGHT, LEFT}},
};

uint8_t& valid_flag(Candidates& k, direction d)
{
    switch (d) {
    case LEFT: return k.left_valid;
    case RIGHT: return k.right_valid;
    case UP: return k.up_valid;
    default: return k.down_valid;
    }
}

int& magnitude(Candidates& k, direction d)
{
    switch (d) {
    case LEFT: return k.left_magnitude;
    case RIGHT: return k.right_magnitude;
    case UP: return k.up_magnitude;
    default: return k.down_magnitude;
    }
}

bool at_right_angles(direction a, direction b)
{
    const bool a_vertical = a == UP || a == DOWN;
    const bool b_vertical = b == UP || b == DOWN;
    return a != STOP && b != STOP && a_vertical != b_vertical;
}

void decide(Chaser& c, const TileMap& map, direction d)
{
    // d indexes kDecisions directly; down_then_one passes only the four moving directions.
    const Decision& rule = kDecisions[d];
    for (const CandidateRow& row : rule.candidates) {
        // Side tiles are one tile ahead and the straight tile is two ahead, so the choice is made
        // a tile before the junction: moving LEFT from tile (10, 6) checks (9, 7), (8, 6) and (9,
        // 5). Reversing is never a candidate.
        valid_flag(c.candidates, row.way) = is_wall(map, c.ghost_tileIndex_X + row.tile_dx, c.ghost_tileIndex_Y + row.tile_dy) ? 0 : 1;
        const Spot centre{static_cast<int16_t>(c.currentTileCenter.x + kTile * row.tile_dx),
                          static_cast<int16_t>(c.currentTileCenter.y + kTile * row.tile_dy)};
        magnitude(c.candidates, row.way) = distance(centre, c.target_tile_center);
    }
    const Spot u = unit_step(d);
    if (d == UP || d == DOWN) {
        // This records the row or column of the junction, one tile beyond the current tile, where
        // chaser_case allows the turn.
        c.intersection_y_tile = c.ghost_tileIndex_Y + u.y;
    } else {
        c.intersection_x_tile = c.ghost_tileIndex_X + u.x;
    }
}

void choose(Chaser& c, direction d)
{
    constexpr int kClosed = 500;
    const Decision& rule = kDecisions[d];
    int valid = 0;
    for (const CandidateRow& row : rule.candidates) valid += valid_flag(c.candidates, row.way) ? 1 : 0;
    if (valid >= 2) {
        for (const CandidateRow& row : rule.candidates) {
            if (!valid_flag(c.candidates, row.way)) magnitude(c.candidates, row.way) = kClosed;
        }
        for (const CandidateRow& row : rule.candidates) {
            if (!valid_flag(c.candidates, row.way)) continue;
            bool nearest = true;
            for (const CandidateRow& other : rule.candidates) {
                // A way is nearest only when every other candidate is strictly farther; closed
                // ways count with 500 in this test.
                if (other.way != row.way && magnitude(c.candidates, other.way) <= magnitude(c.candidates, row.way)) {
                    nearest = false;
                }
            }
            if (nearest) {
                c.intendedDir = row.way;
                return;
            }
        }
        // Here no way is strictly nearest, and the first open way in tie_order wins even if it is
        // farther: moving UP with LEFT 40, RIGHT 40 and UP 60, all open, gives UP.
        for (direction way : rule.tie_order) {
            if (valid_flag(c.candidates, way)) {
                c.intendedDir = way;
                return;
            }
        }
    } else {
        // With one way open, single_order finds it; with none open, intendedDir keeps its old
        // value.
        for (direction way : rule.single_order) {
            if (valid_flag(c.candidates, way)) {
                c.intendedDir = way;
                return;
            }
        }
    }
}

void chaser_case(Chaser& c, const TileMap& map, direction d)
{
    // Each call takes one pixel, clears portal to re-arm the tunnel and resets the pass counter.
    move(c.ghostPosition, d, 1);
    c.portal = 0;
    c.count = 0;
    // While the intent matches the travel way, the lookahead is refreshed every pixel; once choose
    // picks another way, the candidates freeze until the turn.
    if (c.intendedDir == d) {
        decide(c, map, d);
    } else if (at_right_angles(c.intendedDir, d) && along(c.ghostPosition, c.currentTileCenter, d) == 0) {
        const int line = (d == UP || d == DOWN) ? c.ghost_tileIndex_Y : c.ghost_tileIndex_X;
        const int turning = (d == UP || d == DOWN) ? c.intersection_y_tile : c.intersection_x_tile;
        // The turn needs a right angle, the exact tile centre and the junction tile that decide
        // recorded, so a reversal is never taken here.
        if (line == turning) c.currentDir = c.intendedDir;
    }
    choose(c, d);
    // The tile changes hands 6 pixels past the old centre, 1 before the new one.
    if (along(c.ghostPosition, c.currentTileCenter, d) == 6) {
        const Spot u = unit_step(d);
        c.ghost_tileIndex_X = static_cast<uint8_t>(c.ghost_tileIndex_X + u.x);
        c.ghost_tileIndex_Y = static_cast<uint8_t>(c.ghost_tileIndex_Y + u.y);
        move(c.currentTileCenter, d, kTile);
    }
}

} // namespace

void chaser_step(Chaser& c, const TileMap& map)
{
    // A chaser moving DOWN whose intent turns it to a side takes the down pixel and one pixel of
    // the new way in the same step.
    down_then_one(c.currentDir, [&](direction d) { chaser_case(c, map, d); }, [] {});
}

bool chaser_tunnel(Chaser& c, Box& blank)
{
    // The blanks stop at y 117: the mouth's lower wall line starts at y 118.
    if (c.ghostPosition.x == 2 && c.ghostPosition.y == kTunnelY && c.portal == 0) {
        blank = {0, 8, 104, 117};
        // A chaser at the left mouth reappears at x 191 still heading LEFT; portal stays 1 until
        // its next pixel, which blocks a jump back in between.
        c.ghostPosition.x = 191;
        c.currentTileCenter.x = 191;
        c.ghost_tileIndex_X = kColumns - 1;
        c.currentDir = c.intendedDir = LEFT;
    } else if (c.ghostPosition.x == 191 && c.ghostPosition.y == kTunnelY && c.portal == 0) {
        blank = {185, kMazeWidth - 1, 104, 117};
        c.ghostPosition.x = 3;
        c.currentTileCenter.x = 3;
        c.ghost_tileIndex_X = 0;
        c.currentDir = c.intendedDir = RIGHT;
    } else {
        return false;
    }
    c.portal = 1;
    // With every flag cleared, choose keeps the tunnel heading until decide refreshes the
    // candidates on the next pixel.
    c.candidates.left_valid = c.candidates.right_valid = c.candidates.up_valid = c.candidates.down_valid = 0;
    return true;
}

int chaser_trails(Spot at, direction current, direction previous, Box strips[2])
{
    const int16_t x = at.x, y = at.y;
    auto box = [](int a, int b, int c, int d) {
        return Box{static_cast<int16_t>(a), static_cast<int16_t>(b), static_cast<int16_t>(c), static_cast<int16_t>(d)};
    };
    int n = 0;
    switch (previous) {
    // The image covers x-3..x+5, so each strip is the line just outside it on the side the last
    // drawn move came from: after RIGHT at (100, 50) that is x 96, y 47..55.
    case RIGHT: strips[n++] = box(x - 4, x - 4, y - 3, y + 5); break;
    case LEFT: strips[n++] = box(x + 6, x + 6, y - 3, y + 5); break;
    case UP: strips[n++] = box(x - 3, x + 5, y + 6, y + 6); break;
    case DOWN: strips[n++] = box(x - 3, x + 5, y - 4, y - 4); break;
    default: break;
    }
    // A turn from DOWN takes two pixels in one step (down_then_one), so a taller side strip is
    // added to cover what the single strip misses.
    if (previous == DOWN && current == RIGHT) strips[n++] = box(x - 4, x - 3, y - 5, y + 5);
    if (previous == DOWN && current == LEFT) strips[n++] = box(x + 6, x + 6, y - 5, y + 5);
    return n;
}

// Newton's iteration starting from the value itself stops once two estimates differ by at most 1.
// For 50 the estimates run 50, 25, 13, 8, 7 and 7 is returned; 0 and 1 return themselves.
int squareroot(uint64_t value)
{
    uint64_t previous = 0;
    uint64_t estimate = value;
    for (;;) {
        const uint64_t difference = estimate > previous ? estimate - previous : previous - estimate;
        if (difference <= 1 || estimate == 0) break;
        previous = estimate;
        estimate = (value / previous + previous) / 2;
    }
    // Results above the int range are clamped to its maximum.
    return estimate > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(estimate);
}

int distance(Spot a, Spot b)
{
    // 64-bit arithmetic keeps the squares of 16-bit differences from overflowing.
    const int64_t dx = static_cast<int64_t>(a.x) - b.x;
    const int64_t dy = static_cast<int64_t>(a.y) - b.y;
    return squareroot(static_cast<uint64_t>(dx * dx + dy * dy));
}

mode mode_at(uint32_t ms)
{
    struct Phase {
        uint32_t until;   // the last millisecond of the phase
        mode m;
    };
    constexpr Phase kSchedule[] = {{7000, SCATTER},  {20000, CHASE}, {27000, SCATTER}, {47000, CHASE},
                                   {54000, SCATTER}, {74000, CHASE}, {81000, SCATTER}};
    for (const Phase& phase : kSchedule) {
        // Each bound is inclusive: 7000 gives SCATTER and 7001 gives CHASE; after 81000 it is
        // chase for good.
        if (ms <= phase.until) return phase.m;
    }
    return CHASE;
}

} // namespace chomper
