// Chomper's rules as plain functions of their inputs: the tile map and its
// one bounds-checked lookup, the player's buffered turns, steps, tunnel and
// dots, the chasers' targets, choices, steps and tunnel, the distance
// routine and the scatter and chase schedule. The threads call them and draw
// what they report; the tests call them with tables of cases.
//
// Geometry: 28 x 34 tiles of 7 x 7 pixels at x 0..195, y 0..237. Tile (c, r)
// covers x 7c..7c+6, y 7r..7r+6, and its centre is (7c + 2, 7r + 2). Every
// pixel range below is inclusive.
#pragma once
#include <cstdint>

namespace chomper {

enum direction : uint8_t { LEFT = 0, RIGHT = 1, UP = 2, DOWN = 3, STOP = 4 };
enum mode : uint8_t { CHASE = 0, SCATTER = 1, FRIGHTENED = 2 };

struct Spot {
    int16_t x;
    int16_t y;
    friend constexpr bool operator==(Spot, Spot) = default;
};

// An inclusive pixel rectangle.
struct Box {
    int16_t x0, x1, y0, y1;
    friend constexpr bool operator==(Box, Box) = default;
};

constexpr int kColumns = 28;
constexpr int kRows = 34;
constexpr int kTile = 7;
constexpr int kMazeWidth = kColumns * kTile;    // 196
constexpr int kMazeHeight = kRows * kTile;      // 238
constexpr int kTunnelRow = 15;
constexpr int16_t kTunnelY = kTunnelRow * kTile + 2;   // 107

enum Tile : uint8_t { EMPTY = 0, WALL = 1, DOT = 2 };
using TileMap = uint8_t[kRows][kColumns];

// The initial map, [row][column]; never written.
extern const TileMap& masterTileMap;
constexpr int kDotCount = 256;
constexpr uint16_t kDotPoints = 10;
constexpr uint16_t kFullScore = kDotCount * kDotPoints;   // 2560

// The tile at (column, row); any tile outside the map is a wall.
uint8_t tile_at(const TileMap& map, int column, int row);
inline bool is_wall(const TileMap& map, int column, int row) { return tile_at(map, column, row) == WALL; }

constexpr Spot tile_centre(int column, int row)
{
    return {static_cast<int16_t>(kTile * column + 2), static_cast<int16_t>(kTile * row + 2)};
}
// The 2 x 2 dot of a tile.
constexpr Box dot_box(int column, int row)
{
    return {static_cast<int16_t>(kTile * column + 2), static_cast<int16_t>(kTile * column + 3),
            static_cast<int16_t>(kTile * row + 2), static_cast<int16_t>(kTile * row + 3)};
}
// One pixel (dx, dy) for a direction; STOP moves nothing.
Spot unit_step(direction d);

// The part of a rectangle that lies on the maze picture, or false when none
// does: blanks beside the tunnel mouths would otherwise reach x -1 or past
// the maze's right edge.
bool clip_to_maze(Box& box);

// ---- Player ----------------------------------------------------------------------------

enum class Mouth : uint8_t { Closed, Half, Open };
// The image drawn next: a closed disc, or a mouth half or wide open towards a side.
struct Frame {
    Mouth mouth;
    direction facing;
    friend constexpr bool operator==(Frame, Frame) = default;
};

struct Player {
    Spot chomperPosition;
    Spot prevChomperPos;    // where the image was last drawn
    Frame frame;
    uint16_t count;         // passes since the last step
    direction currentDir;
    direction intendedDir;
    uint8_t portal;         // set by a jump through the tunnel, cleared by the next sideways step
    Spot tile_centre;       // published as chomperTileCenter
    uint8_t tile_x, tile_y; // published as tileIndex_X, tileIndex_Y
};

// The player at its start: on the empty tile (13, 25), standing, mouth closed.
Player player_start();

// The direction the joystick asks for, x axis first (x > 5000 is a push
// towards the left edge); within +-5000 on both axes it keeps `keep`.
direction requested_direction(int16_t x, int16_t y, direction keep);

// What one pass of the player did, for the thread to draw.
struct PlayerPass {
    bool jumped;          // through the tunnel: `blank` is the mouth it left
    Box blank;
    bool ate;             // a dot eaten: its tile is now empty
};

// One pass of the player: turn if the asked way is open at a tile centre,
// step every second pass, jump through the tunnel, eat the tile's dot.
// The caller adds 1 to `count` after drawing.
PlayerPass player_pass(Player& p, TileMap& map, int16_t joystick_x, int16_t joystick_y);

// The image after `f` has been drawn while moving towards `d`: half open,
// wide open, closed, half open again.
Frame next_frame(Frame f, direction d);

// The strip the player's 7 x 7 image left when it moved one pixel towards d
// to (x, y); false for STOP.
bool player_trail(Spot at, direction d, Box& strip);

// ---- Chasers ----------------------------------------------------------------------------

enum class Rule : uint8_t { Scarlo, Rosko, Cyano, Ambro };

struct ChaserStart {
    Rule rule;
    uint8_t tile_x, tile_y;
    direction heading;
    Spot scatter_corner;
};
extern const ChaserStart kChaserStarts[4];

struct Candidates {
    uint8_t left_valid, right_valid, up_valid, down_valid;
    int left_magnitude, right_magnitude, up_magnitude, down_magnitude;
};

struct Chaser {
    Rule rule;
    Spot ghostPosition;
    Spot prevGhostPos;
    Spot currentTileCenter;
    uint8_t ghost_tileIndex_X, ghost_tileIndex_Y;
    uint8_t prev_ghost_tileIndex_X, prev_ghost_tileIndex_Y;
    direction currentDir;
    direction intendedDir;
    direction previousDir;   // `currentDir` at the last drawing
    Candidates candidates;
    int intersection_x_tile, intersection_y_tile;
    Spot target_tile_center;
    Spot chase_target;       // Rosko: its last chase target
    bool chase_target_set;   // Rosko: a chase target has been computed
    Spot scatter_point;
    uint16_t count;
    uint8_t portal;
};

Chaser chaser_start(const ChaserStart& start);

// What the chasers read of the player at the start of a pass.
struct PlayerView {
    Spot tile_centre;
    uint8_t tile_x, tile_y;
    direction heading;
};

// The chaser's target for this pass. In scatter mode its corner; in chase
// mode its rule: Scarlo the player's tile centre P; Rosko P 28 pixels ahead
// (its last chase target while the player stands, P before it has one);
// Cyano 2Q - S with the pivot Q 14 pixels ahead of P (Q = P while the player
// stands) and S Scarlo's tile centre; Ambro P while more than 56 pixels
// away, else its corner (3, 234).
Spot chase_or_scatter_target(Chaser& c, mode m, const PlayerView& player, Spot scarlo_centre);

// One step of a chaser: a pixel along its way, a fresh choice for the next
// tile while it goes straight, a turn on the chosen tile's centre line.
void chaser_step(Chaser& c, const TileMap& map);

// The jump through the tunnel, after the step: true with `blank` the mouth
// left behind. Coming out on the left, the chaser runs 1 pixel right of the
// tile centre lines until its next jump from the left edge.
bool chaser_tunnel(Chaser& c, Box& blank);

// The strips the 9 x 9 image left behind at (x, y): by `previous`, and the
// corner a step down and sideways leaves. Returns how many of `strips` it set.
int chaser_trails(Spot at, direction current, direction previous, Box strips[2]);

// Integer square root by Newton's iteration: stops when two estimates differ
// by at most 1 and returns the later one (0, 1, 1, 2 for 0..3; 3 for 8;
// 4 for 24; 7 for 48; 56 for 3185). Exact in 64 bits for every value below 2^62.
int squareroot(uint64_t value);

// The straight-line distance between two points, as squareroot measures it.
int distance(Spot a, Spot b);

// The mode by milliseconds since power-up: scatter 0..7000, chase to 20000,
// scatter to 27000, chase to 47000, scatter to 54000, chase to 74000,
// scatter to 81000, chase from then on.
mode mode_at(uint32_t ms);

} // namespace chomper
