// Rallyon's rules as plain functions of their inputs: walking, jumping and
// falling of both characters, the charge tiers, launching a projectile, its
// square, hit probe and hit effects, the end of a match, clipping to the
// screen, and the checks every received record passes before use. The
// threads call them; tests call them with tables of cases.
#pragma once
#include <cstdint>

#include "rallyon.h"

// ---- Screen and playfield ------------------------------------------------------------
constexpr int16_t SCREEN_RIGHT = 319;
constexpr int16_t SCREEN_BOTTOM = 239;
constexpr uint16_t BACKGROUND = 0x2104;
constexpr uint16_t BLACK = 0x0000;
constexpr uint16_t PLATFORM_COLOUR = 0xF81F;
constexpr uint16_t HOST_COUNTER_COLOUR = 0xF800;
constexpr uint16_t CLIENT_COUNTER_COLOUR = 0x07E0;
constexpr uint16_t PROJECTILE_COLOUR = 0xFFFF;
constexpr int16_t JOYSTICK_THRESHOLD = 2000;

// Both characters stand on the platform with their lowest row on row 199;
// a character's reference point is this far above its lowest row (the
// lowest row of its sprite).
constexpr int16_t STANDING_ROW = 199;
constexpr int16_t CAT_BELOW = 14;
constexpr int16_t ROBOT_BELOW = 27;
constexpr int16_t CAT_START_X = 53;
constexpr int16_t CAT_REST_Y = STANDING_ROW - CAT_BELOW;
constexpr int16_t ROBOT_START_X = 267;
constexpr int16_t ROBOT_REST_Y = STANDING_ROW - ROBOT_BELOW;
static_assert(CAT_REST_Y == 185 && ROBOT_REST_Y == 172);
constexpr int16_t FALLEN_Y = 240;   // where a character that fell off is put
constexpr uint8_t MAX_DAMAGE = 50;
constexpr uint8_t MAX_CHARGE_SIZE = 6;

constexpr uint8_t PLAIN = 2;
constexpr uint8_t CHARGED = 3;
constexpr uint8_t FROM_HOST = 2;
constexpr uint8_t FROM_CLIENT = 3;
constexpr uint8_t HIT_TOWARDS_LEFT = 255;
constexpr uint8_t HIT_TOWARDS_RIGHT = 1;
constexpr uint8_t CLIENT_LOST = 1;   // winy
constexpr uint8_t HOST_LOST = 2;

// ---- Movement ------------------------------------------------------------------------
// One joystick pass of the cat (walk, or jump, then gravity). True when it
// fell below the screen: it is then at (53, 240) and has lost.
bool CatStep(GeneralPlayerInfo_t* cat, int16_t xjoy, int16_t yjoy);
// One joystick pass of the robot, in normal or fast mode. A fall below the
// screen puts it at (267, 240) and sets clientlose.
void RobotStep(GeneralPlayerInfo_t* robot, int16_t xjoy, int16_t yjoy, bool fast);

// ---- Projectiles -------------------------------------------------------------------------
// The size of a charged shot for the number of joystick passes it was held.
uint8_t ChargeSize(uint32_t finalsize);
// A projectile launched from the shooter by its facing: the host's (cat) or
// the client's (robot); plain shots have size 0.
Ball_t LaunchFrom(const GeneralPlayerInfo_t* shooter, bool fromHost, bool charged, uint8_t msize);
// Half the side of the square drawn for a projectile, less its centre pixel.
int16_t HalfSide(const Ball_t* ball);
// True when a projectile at its position has left the field.
bool LeavesField(const Ball_t* ball);
// The pixel just ahead of a projectile; false for one that moves only up or down.
bool HitProbe(const Ball_t* ball, int16_t* x, int16_t* y);
// A probe hits when it reads neither black nor the background.
bool ProbeHits(uint16_t colour);

enum class Counter : uint8_t { Host, Client };
// A hit by `ball` on the opposing character: damage (a plain shot counts as
// size 1), the cat's push at once, the flags and the hit counter. Returns the
// counter to redraw.
Counter ApplyHit(GameState_t* gs, GeneralPlayerInfo_t* cat, const Ball_t* ball);
// The robot's push on the client for the latest hit flag: -5, +5 or 0.
int16_t RobotPush(uint8_t clienthit);
// The loser by damage: HOST_LOST, CLIENT_LOST, or 0 while both are below 50.
uint8_t LoserByDamage(uint8_t hostdamage, uint8_t clientdamage);
// Live slots among `count`.
uint16_t CountLive(const Ball_t* balls, uint32_t count);
// Whether a square is still on the screen for a slot: both coordinates of its
// last drawn place non-zero (the drawing pass erases only such a square).
bool SquareDrawn(const PrevBall_t& drawn);
// A slot takes a new projectile only once its projectile has ended and the
// drawing pass has erased its last square: a projectile launched into it
// before would overwrite where that square is, and it would stay for good.
bool SlotFree(const Ball_t& ball, const PrevBall_t& drawn);
// Slots among `count` that are not free.
uint16_t CountTaken(const Ball_t* balls, const PrevBall_t* drawn, uint32_t count);

// ---- Screen clipping ------------------------------------------------------------------------
// A rectangle (inclusive) cut to the screen; false when none of it is on it.
bool ClipToScreen(int32_t* x0, int32_t* x1, int32_t* y0, int32_t* y1);
bool OnScreen(int32_t x, int32_t y);

// ---- Received records -------------------------------------------------------------------------
// The host's test of a client record (join or play): the robot, facing 0..3,
// lose flag 0 or 1, a position the robot can reach.
bool CheckClientRecord(const GeneralPlayerInfo_t* record);
// The client's test of the host's join answer: the cat, facing 0..3, a
// shot state of 2 or 3, a position the cat can reach.
bool CheckHostAnswer(const GeneralPlayerInfo_t* record);
// True when the first four bytes of what the host took for a client record
// are the client's address: a repeated join pair, to be answered again.
bool IsJoinRepeat(const GeneralPlayerInfo_t* record, uint32_t clientAddress);
// The client's test of a state record: false for a record that is not one
// (its first character, always zero, is not); otherwise makes its values
// safe: the host's character is the cat, sizes at most 6, unknown alive and
// kind values free and plain, unknown hit flags and winners ignored.
bool CheckStateRecord(GameState_t* record);
