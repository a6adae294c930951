/*
 * Rallyon's rules as functions of the records passed to them, with no state of their own: each
 * movement step reads a character's position, applies one joystick pass, then gravity or a fall,
 * and writes the position back. Projectile helpers build a ball from its shooter, size its square,
 * probe the pixel ahead and turn a hit into damage, pushes and flags on the game state. The record
 * checks run on received datagrams before their values are used; CheckStateRecord also rewrites
 * out-of-range fields in place.
 */
#include "game_rules.h"

#include <cstring>

namespace {
// Steps in pixels per joystick pass; rows grow downward, so a jump subtracts from y and gravity
// and falling add to it.
constexpr int16_t kWalkStep = 4;
constexpr int16_t kFastWalkStep = 8;
constexpr int16_t kJump = 32;
constexpr int16_t kFastJump = 40;
constexpr int16_t kGravity = 4;
constexpr int16_t kFallStep = 16;
constexpr int16_t kFallLimit = 235;
constexpr int16_t kShotSpeed = 8;
constexpr int16_t kCatPush = 10;
constexpr int16_t kRobotPush = 5;

// Where a character can be: the edges of walking and a push, a jump's top and a fall's end.
constexpr int16_t kReachMinX = -32;
constexpr int16_t kReachMaxX = 351;
constexpr int16_t kReachMinY = -48;
// Equal to FALLEN_Y, so a character put there after a fall still passes Reachable.
constexpr int16_t kReachMaxY = FALLEN_Y;

bool Reachable(const GeneralPlayerInfo_t* p)
{
    return p->currentCenter >= kReachMinX && p->currentCenter <= kReachMaxX && p->ccentery >= kReachMinY &&
           p->ccentery <= kReachMaxY;
}

int16_t Add(int16_t a, int32_t b) { return static_cast<int16_t>(a + b); }

uint8_t AddDamage(uint8_t damage, uint32_t amount)
{
    // Saturates rather than wraps: damage 250 plus 12 is 262, returned as 255.
    const uint32_t sum = damage + amount;
    return static_cast<uint8_t>(sum > 255 ? 255 : sum);
}
} // namespace

// ---- Movement ----------------------------------------------------------------------------

bool CatStep(GeneralPlayerInfo_t* cat, int16_t xjoy, int16_t yjoy)
{
    int16_t x = cat->currentCenter;
    int16_t y = cat->ccentery;
    // Only one action per pass: walking wins over jumping, and a pushed-left stick (negative xjoy)
    // walks right.
    if (xjoy < -JOYSTICK_THRESHOLD) {
        // Near the right edge the cat is set back to 313: from 312 it steps to 316, but from 313
        // or beyond it lands on 313.
        x = x + kWalkStep < 317 ? Add(x, kWalkStep) : 313;
        cat->direction = RIGHT;
    } else if (xjoy > JOYSTICK_THRESHOLD) {
        x = x - kWalkStep > 3 ? Add(x, -kWalkStep) : 7;
        cat->direction = LEFT;
    } else if (yjoy < -JOYSTICK_THRESHOLD) {
        y = y - 4 > 3 ? Add(y, -kJump) : 16;
    }
    bool lost = false;
    // Columns 31 to 289 are over the platform; outside them the cat drops 16 rows per pass.
    if (x > 30 && x < 290) {
        if (y < CAT_REST_Y) y = Add(y, kGravity);
        // Snaps onto the platform: from y 183, gravity gives 187, and 187 + 14 >= 199 sets y to
        // 185.
        if (y + CAT_BELOW >= STANDING_ROW) y = CAT_REST_Y;
    } else {
        y = Add(y, kFallStep);
        // Walking off at rest (y 185) falls to 201, 217, 233, then 249, which exceeds 235 and
        // loses on the fourth pass.
        if (y > kFallLimit) {
            x = CAT_START_X;
            y = FALLEN_Y;
            lost = true;
        }
    }
    cat->currentCenter = x;
    cat->ccentery = y;
    return lost;
}

void RobotStep(GeneralPlayerInfo_t* robot, int16_t xjoy, int16_t yjoy, bool fast)
{
    int16_t x = robot->currentCenter;
    int16_t y = robot->ccentery;
    if (xjoy < -JOYSTICK_THRESHOLD) {
        if (x + kWalkStep < 317) {
            x = Add(x, fast ? kFastWalkStep : kWalkStep);
        } else {
            x = fast ? 316 : 307;
        }
        robot->direction = RIGHT;
    } else if (xjoy > JOYSTICK_THRESHOLD) {
        if (x - kWalkStep > 3) {
            x = Add(x, fast ? -kFastWalkStep : -kWalkStep);
        } else {
            x = fast ? 4 : 13;
        }
        robot->direction = LEFT;
    } else if (yjoy < -JOYSTICK_THRESHOLD) {
        if (y - 4 > 3) {
            y = Add(y, fast ? -kFastJump : -kJump);
        } else {
            y = fast ? 4 : 28;
        }
    }
    if (x > 15 && x < 305) {
        // Gravity stops once y + 27 reaches 199 and the robot is not snapped to ROBOT_REST_Y: from
        // 170 it moves to 174 and stays.
        if (y + ROBOT_BELOW < STANDING_ROW) y = Add(y, kGravity);
    } else {
        y = Add(y, kFallStep);
        if (y > kFallLimit) {
            x = ROBOT_START_X;
            y = FALLEN_Y;
            // The robot's loss is kept in the record for the host to read, not returned.
            robot->clientlose = 1;
        }
    }
    robot->currentCenter = x;
    robot->ccentery = y;
}

// ---- Projectiles ---------------------------------------------------------------------------

uint8_t ChargeSize(uint32_t finalsize)
{
    constexpr uint32_t kTierStarts[] = {20, 35, 45, 60, 75};
    uint8_t size = 1;
    // One size per tier reached: 40 passes reach 20 and 35, giving 3; 75 or more gives 6,
    // MAX_CHARGE_SIZE.
    for (uint32_t start : kTierStarts) {
        if (finalsize >= start) ++size;
    }
    return size;
}

Ball_t LaunchFrom(const GeneralPlayerInfo_t* shooter, bool fromHost, bool charged, uint8_t msize)
{
    Ball_t b{};
    const int16_t x = shooter->currentCenter;
    const int16_t y = shooter->ccentery;
    const int16_t ahead = fromHost ? 10 : 8;
    const int16_t rise = fromHost ? -4 : 0;
    switch (shooter->direction) {
    case RIGHT:
        b.currentCenterX = Add(x, ahead);
        b.currentCenterY = Add(y, rise);
        b.SpdX = kShotSpeed;
        break;
    case LEFT:
        b.currentCenterX = Add(x, -ahead);
        b.currentCenterY = Add(y, rise);
        b.SpdX = -kShotSpeed;
        break;
    case UP:
        b.currentCenterX = x;
        b.currentCenterY = Add(y, -8);
        b.SpdY = -kShotSpeed;
        break;
    // Any facing other than RIGHT, LEFT or UP shoots downward.
    default:
        b.currentCenterX = x;
        b.currentCenterY = Add(y, 8);
        b.SpdY = kShotSpeed;
        break;
    }
    b.color = PROJECTILE_COLOUR;
    b.alive = 1;
    b.normal = charged ? CHARGED : PLAIN;
    b.msize = charged ? msize : 0;
    b.origin = fromHost ? FROM_HOST : FROM_CLIENT;
    return b;
}

int16_t HalfSide(const Ball_t* ball)
{
    if (ball->normal != CHARGED) return 2;
    // A plain shot draws a 5 x 5 square; a charged shot of msize 3 has half side 5, an 11 x 11
    // square.
    return static_cast<int16_t>((ball->msize > MAX_CHARGE_SIZE ? MAX_CHARGE_SIZE : ball->msize) + 2);
}

bool LeavesField(const Ball_t* ball)
{
    const int16_t x = ball->currentCenterX;
    const int16_t y = ball->currentCenterY;
    // Uses a fixed margin of 4 whatever the square's size: a ball leaves once x passes 313 or y
    // passes 231.
    return x + 4 > 317 || x - 4 < 3 || y - 4 < 3 || y + 4 > 235;
}

bool HitProbe(const Ball_t* ball, int16_t* x, int16_t* y)
{
    if (ball->SpdX == 0) return false;
    // One pixel beyond the square's leading edge, so the probe never reads the ball's own pixels.
    const int16_t reach = static_cast<int16_t>(HalfSide(ball) + 1);
    *x = ball->SpdX > 0 ? Add(ball->currentCenterX, reach) : Add(ball->currentCenterX, -reach);
    *y = ball->currentCenterY;
    return true;
}

bool ProbeHits(uint16_t colour) { return colour != BLACK && colour != BACKGROUND; }

Counter ApplyHit(GameState_t* gs, GeneralPlayerInfo_t* cat, const Ball_t* ball)
{
    // A client shot of msize 4 adds 8 to hostdamage; a host shot of the same size adds 4 to
    // clientdamage.
    const uint8_t size = ball->normal == CHARGED ? ball->msize : 1;
    const bool towardsLeft = ball->SpdX < 0;
    const uint8_t flag = towardsLeft ? HIT_TOWARDS_LEFT : HIT_TOWARDS_RIGHT;
    gs->update = gs->update + 1;
    if (ball->origin == FROM_CLIENT) {
        gs->hostdamage = AddDamage(gs->hostdamage, 2u * size);
        // The cat is moved here on the host; the robot's push is left to the client through
        // clienthit and RobotPush.
        cat->currentCenter = Add(cat->currentCenter, towardsLeft ? -kCatPush : kCatPush);
        gs->hosthit = flag;
        gs->clienthit = 0;
        return Counter::Host;
    }
    gs->clientdamage = AddDamage(gs->clientdamage, size);
    gs->clienthit = flag;
    gs->hosthit = 0;
    return Counter::Client;
}

int16_t RobotPush(uint8_t clienthit)
{
    if (clienthit == HIT_TOWARDS_LEFT) return -kRobotPush;
    if (clienthit == HIT_TOWARDS_RIGHT) return kRobotPush;
    return 0;
}

uint8_t LoserByDamage(uint8_t hostdamage, uint8_t clientdamage)
{
    // Host damage is tested first, so when both reach 50 the host loses.
    if (hostdamage >= MAX_DAMAGE) return HOST_LOST;
    if (clientdamage >= MAX_DAMAGE) return CLIENT_LOST;
    return 0;
}

uint16_t CountLive(const Ball_t* balls, uint32_t count)
{
    uint16_t live = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (balls[i].alive == 1) ++live;
    }
    return live;
}

bool SquareDrawn(const PrevBall_t& drawn) { return drawn.CenterX != 0 && drawn.CenterY != 0; }

bool SlotFree(const Ball_t& ball, const PrevBall_t& drawn) { return ball.alive == 0 && !SquareDrawn(drawn); }

uint16_t CountTaken(const Ball_t* balls, const PrevBall_t* drawn, uint32_t count)
{
    uint16_t taken = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // A slot counts while its ball is alive or its last square is still on screen.
        if (!SlotFree(balls[i], drawn[i])) ++taken;
    }
    return taken;
}

// ---- Screen clipping -----------------------------------------------------------------------

bool ClipToScreen(int32_t* x0, int32_t* x1, int32_t* y0, int32_t* y1)
{
    if (*x0 > *x1 || *y0 > *y1) return false;
    if (*x1 < 0 || *y1 < 0 || *x0 > SCREEN_RIGHT || *y0 > SCREEN_BOTTOM) return false;
    // Example: x0 -5, x1 10 becomes 0 to 10; x0 330 fails the earlier test and returns false.
    if (*x0 < 0) *x0 = 0;
    if (*y0 < 0) *y0 = 0;
    if (*x1 > SCREEN_RIGHT) *x1 = SCREEN_RIGHT;
    if (*y1 > SCREEN_BOTTOM) *y1 = SCREEN_BOTTOM;
    return true;
}

bool OnScreen(int32_t x, int32_t y) { return x >= 0 && x <= SCREEN_RIGHT && y >= 0 && y <= SCREEN_BOTTOM; }

// ---- Received records -------------------------------------------------------------------------

bool CheckClientRecord(const GeneralPlayerInfo_t* record)
{
    return record->position == TOP && record->direction <= RIGHT && record->clientlose <= 1 && Reachable(record);
}

bool CheckHostAnswer(const GeneralPlayerInfo_t* record)
{
    return record->position == BOTTOM && record->direction <= RIGHT &&
           (record->normal == PLAIN || record->normal == CHARGED) && Reachable(record);
}

bool IsJoinRepeat(const GeneralPlayerInfo_t* record, uint32_t clientAddress)
{
    uint8_t first[4];
    std::memcpy(first, record, sizeof first);
    // Builds the word from little-endian bytes whatever the CPU's order: bytes 1, 2, 3, 4 give
    // 0x04030201.
    const uint32_t word = static_cast<uint32_t>(first[0]) | static_cast<uint32_t>(first[1]) << 8 |
                          static_cast<uint32_t>(first[2]) << 16 | static_cast<uint32_t>(first[3]) << 24;
    return word == clientAddress;
}

bool CheckStateRecord(GameState_t* record)
{
    const auto* first = reinterpret_cast<const uint8_t*>(&record->players[0]);
    // Every byte of the first character must be zero, or the record is refused and nothing in it
    // is changed.
    for (uint32_t i = 0; i < sizeof record->players[0]; ++i) {
        if (first[i] != 0) return false;
    }
    record->players[1].position = BOTTOM;
    for (Ball_t& b : record->balls) {
        // Any alive value other than 1 becomes 0, so CountLive and SlotFree see only 0 or 1.
        if (b.alive != 1) b.alive = 0;
        if (b.normal != CHARGED) b.normal = PLAIN;
        if (b.msize > MAX_CHARGE_SIZE) b.msize = MAX_CHARGE_SIZE;
    }
    // RobotPush returns 0 for every flag except 255 and 1, so it doubles as the test for a known
    // flag.
    if (RobotPush(record->clienthit) == 0) record->clienthit = 0;
    if (RobotPush(record->hosthit) == 0) record->hosthit = 0;
    if (record->winy != CLIENT_LOST && record->winy != HOST_LOST) record->winy = 0;
    return true;
}
