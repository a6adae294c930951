// Rallyon's rules as tables: walking, jumping, gravity and falling off
// either end, the charge tiers, launching, hits with their damage and push,
// the end of a match, clipping, the record layouts, and the checks every
// received record passes.
#include <gtest/gtest.h>
#include <unistd.h>   // before the game's header: the kernel's sleep goes by another name here

#include <cstddef>
#include <cstring>
#include <iterator>
#include <vector>

// The C library's pause() shares its name with the game's charge flag, which
// these tests do not use.
#define pause rallyon_charge_flag
#include "game_rules.h"
#undef pause

namespace {

// Each stick value is 3000 in size, past the threshold: the walking table shows a reading of 2000
// in both axes moves nothing, and kUp is the negative y that the jump tables hold down to rise.
constexpr int16_t kLeft = 3000;    // the stick's x reads positive towards the screen's left edge
constexpr int16_t kRight = -3000;
constexpr int16_t kUp = -3000;

// The cat's record at (x, y): position BOTTOM, the given facing, fire and fakefire 0, PLAIN,
// update and lose flag 0. The received-record table tells the characters apart by position: a
// BOTTOM record passes only as the host's answer.
GeneralPlayerInfo_t Cat(int16_t x, int16_t y, uint8_t facing = RIGHT)
{
    return {x, y, BOTTOM, facing, 0, 0, PLAIN, 0, 0};
}

// The robot's record is the same as the cat's but with position TOP, the only kind
// CheckClientRecord accepts as a client's play record.
GeneralPlayerInfo_t Robot(int16_t x, int16_t y, uint8_t facing = LEFT)
{
    return {x, y, TOP, facing, 0, 0, PLAIN, 0, 0};
}

// ---- Walking -----------------------------------------------------------------------------

struct WalkCase {
    const char* what;
    bool cat;
    // Only RobotStep takes the fast flag; CatStep has none, so cat cases leave it false.
    bool fast;
    int16_t x, y;
    int16_t xjoy, yjoy;
    // Where the character is expected to end after one pass. At either edge the y goes from 185 to
    // 201 or from 172 to 188, one 16-pixel fall step, as in the falling table.
    int16_t want_x, want_y;
    uint8_t want_facing;
};

TEST(Walking, OnePassOfEitherCharacter)
{
    const WalkCase cases[] = {
        {"cat right", true, false, 53, 185, kRight, 0, 57, 185, RIGHT},
        {"cat left", true, false, 53, 185, kLeft, 0, 49, 185, LEFT},
        {"cat below the threshold stays", true, false, 53, 185, -2000, 2000, 53, 185, RIGHT},
        {"cat at the right edge is held at 313", true, false, 313, 185, kRight, 0, 313, 201, RIGHT},
        {"cat at the left edge is held at 7", true, false, 7, 185, kLeft, 0, 7, 201, LEFT},
        {"walking wins over jumping", true, false, 53, 185, kRight, kUp, 57, 185, RIGHT},
        {"robot right", false, false, 267, 172, kRight, 0, 271, 172, RIGHT},
        {"robot left", false, false, 267, 172, kLeft, 0, 263, 172, LEFT},
        {"robot right, fast", false, true, 267, 172, kRight, 0, 275, 172, RIGHT},
        {"robot left, fast", false, true, 267, 172, kLeft, 0, 259, 172, LEFT},
        {"robot at the right edge: 307", false, false, 313, 172, kRight, 0, 307, 188, RIGHT},
        {"robot at the right edge, fast: 316", false, true, 313, 172, kRight, 0, 316, 188, RIGHT},
        {"robot at the left edge: 13", false, false, 7, 172, kLeft, 0, 13, 188, LEFT},
        {"robot at the left edge, fast: 4", false, true, 7, 172, kLeft, 0, 4, 188, LEFT},
    };
    for (const WalkCase& c : cases) {
        // Robots start facing RIGHT here so that a left step must turn them and want_facing shows
        // it; cats start facing RIGHT by default.
        GeneralPlayerInfo_t p = c.cat ? Cat(c.x, c.y) : Robot(c.x, c.y, RIGHT);
        if (c.cat) {
            CatStep(&p, c.xjoy, c.yjoy);
        } else {
            RobotStep(&p, c.xjoy, c.yjoy, c.fast);
        }
        // currentCenter is the x and ccentery the y of the character's centre.
        EXPECT_EQ(p.currentCenter, c.want_x) << c.what;
        EXPECT_EQ(p.ccentery, c.want_y) << c.what;
        EXPECT_EQ(p.direction, c.want_facing) << c.what;
    }
}

// ---- Jumping ---------------------------------------------------------------------------------

struct JumpCase {
    const char* what;
    bool cat;
    bool fast;
    std::vector<int16_t> heights;   // y after each pass with the stick held up, from rest
};

TEST(Jumping, HeldJumpHeights)
{
    // The cat rises 28 a pass from 185 down to -11, then, with the stick still held, the table
    // pins it bouncing between 20 and -8. The robot rises 28 from 172; fast, it rises 36 (172 to
    // 136, ..., -8) and then alternates between 8 and -28.
    const JumpCase cases[] = {
        {"cat", true, false, {157, 129, 101, 73, 45, 17, -11, 20, -8, 20, -8}},
        {"robot", false, false, {144, 116, 88, 60, 32, 4, 32, 4, 32}},
        {"robot, fast", false, true, {136, 100, 64, 28, -8, 8, -28, 8}},
    };
    for (const JumpCase& c : cases) {
        // Each case starts at rest, so the first entry is one rise step below the rest height.
        GeneralPlayerInfo_t p = c.cat ? Cat(53, CAT_REST_Y) : Robot(267, ROBOT_REST_Y);
        for (size_t i = 0; i < c.heights.size(); ++i) {
            if (c.cat) {
                CatStep(&p, 0, kUp);
            } else {
                RobotStep(&p, 0, kUp, c.fast);
            }
            EXPECT_EQ(p.ccentery, c.heights[i]) << c.what << ", pass " << i + 1;
        }
    }
}

TEST(Jumping, BothLandBackAtRest)
{
    // Both start near the highest points of the jump tables, -8 for the cat and 4 for the robot.
    GeneralPlayerInfo_t cat = Cat(53, -8);
    GeneralPlayerInfo_t robot = Robot(267, 4);
    // Sixty passes with the stick idle; only the final height is checked, so any descent that
    // settles at rest passes.
    for (int i = 0; i < 60; ++i) {
        CatStep(&cat, 0, 0);
        RobotStep(&robot, 0, 0, false);
    }
    EXPECT_EQ(cat.ccentery, CAT_REST_Y);
    EXPECT_EQ(robot.ccentery, ROBOT_REST_Y);
}

// ---- Gravity and falling ---------------------------------------------------------------------------

struct FallCase {
    const char* what;
    bool cat;
    int16_t x;
    int16_t xjoy;
    std::vector<int16_t> heights;   // y after each pass; the last pass loses
};

// Each character walks 4 a pass until its centre is off the platform, then drops 16 a pass and
// loses on the fourth falling pass. From 53, the cat reaches 29 on the sixth pass and is already
// falling: 201, 217, 233, then FALLEN_Y.
TEST(Falling, OffEitherEndLosesOnTheFourthFallingPass)
{
    const FallCase cases[] = {
        // 53 -> 29 in six passes, the sixth already falls
        {"cat off the left end", true, 53, kLeft, {185, 185, 185, 185, 185, 201, 217, 233, FALLEN_Y}},
        {"cat off the right end", true, 282, kRight, {185, 201, 217, 233, FALLEN_Y}},
        {"robot off the right end", false, 295, kRight, {172, 172, 188, 204, 220, FALLEN_Y}},
        {"robot off the left end", false, 27, kLeft, {172, 172, 188, 204, 220, FALLEN_Y}},
    };
    for (const FallCase& c : cases) {
        GeneralPlayerInfo_t p = c.cat ? Cat(c.x, CAT_REST_Y) : Robot(c.x, ROBOT_REST_Y);
        for (size_t i = 0; i < c.heights.size(); ++i) {
            // A loss is expected on the final listed pass only; every earlier pass must report
            // none.
            const bool last = i + 1 == c.heights.size();
            bool lost = false;
            if (c.cat) {
                // CatStep returns the loss itself.
                lost = CatStep(&p, c.xjoy, 0);
            } else {
                RobotStep(&p, c.xjoy, 0, false);
                // RobotStep returns nothing; its loss shows as clientlose set to 1.
                lost = p.clientlose == 1;
            }
            EXPECT_EQ(p.ccentery, c.heights[i]) << c.what << ", pass " << i + 1;
            EXPECT_EQ(lost, last) << c.what << ", pass " << i + 1;
        }
        // After the losing pass the character's x is back at its start position.
        EXPECT_EQ(p.currentCenter, c.cat ? CAT_START_X : ROBOT_START_X) << c.what;
    }
}

// Stepping back over the platform from a fall, the cat at 30 and y 217 is put back at rest. The
// robot at 15 only moves to 19 and stays at 204.
TEST(Falling, BackOverThePlatformTheCatIsPutBackTheRobotStaysLow)
{
    GeneralPlayerInfo_t cat = Cat(30, 217);
    CatStep(&cat, kRight, 0);
    EXPECT_EQ(cat.ccentery, CAT_REST_Y);
    GeneralPlayerInfo_t robot = Robot(15, 204);
    RobotStep(&robot, kRight, 0, false);
    EXPECT_EQ(robot.currentCenter, 19);
    EXPECT_EQ(robot.ccentery, 204);
}

// ---- Charge, launch and projectiles -----------------------------------------------------------------

TEST(Charge, SizeByTier)
{
    // Charge passes map to shot size with boundaries at 20, 35, 45, 60 and 75 passes, so the tiers
    // are not evenly spaced. The largest uint32_t count still gives 6.
    const std::pair<uint32_t, uint8_t> cases[] = {
        {0, 1},  {16, 1}, {19, 1}, {20, 2}, {34, 2}, {35, 3},  {44, 3},
        {45, 4}, {59, 4}, {60, 5}, {74, 5}, {75, 6}, {1000, 6}, {0xFFFFFFFFu, 6},
    };
    for (const auto& [passes, size] : cases) EXPECT_EQ(ChargeSize(passes), size) << passes << " passes";
}

struct LaunchCase {
    bool host;
    uint8_t facing;
    int16_t x, y, spdx, spdy;
};

TEST(Launch, StartAndStepByShooterAndFacing)
{
    // From a shooter at (100, 100), the host's horizontal shot starts 10 ahead and 4 above the
    // centre (110 or 90, 96). The client's starts 8 ahead on the centre row (108 or 92, 100).
    // Upward and downward shots start 8 away for both, and every speed is 8 along the facing.
    const LaunchCase cases[] = {
        {true, RIGHT, 110, 96, 8, 0},  {true, LEFT, 90, 96, -8, 0},   {true, UP, 100, 92, 0, -8},
        {true, DOWN, 100, 108, 0, 8},  {false, RIGHT, 108, 100, 8, 0}, {false, LEFT, 92, 100, -8, 0},
        {false, UP, 100, 92, 0, -8},   {false, DOWN, 100, 108, 0, 8},
    };
    for (const LaunchCase& c : cases) {
        const GeneralPlayerInfo_t shooter = c.host ? Cat(100, 100, c.facing) : Robot(100, 100, c.facing);
        // With the third argument false and a size of 0, the shot is plain; the charged case below
        // passes true and 4.
        const Ball_t b = LaunchFrom(&shooter, c.host, false, 0);
        EXPECT_EQ(b.currentCenterX, c.x) << int(c.host) << " facing " << int(c.facing);
        EXPECT_EQ(b.currentCenterY, c.y) << int(c.host) << " facing " << int(c.facing);
        EXPECT_EQ(b.SpdX, c.spdx);
        EXPECT_EQ(b.SpdY, c.spdy);
        EXPECT_EQ(b.alive, 1);
        EXPECT_EQ(b.color, 0xFFFF);
        EXPECT_EQ(b.normal, PLAIN);
        EXPECT_EQ(b.msize, 0) << "a plain shot has size 0";
        EXPECT_EQ(b.origin, c.host ? FROM_HOST : FROM_CLIENT);
    }
    const GeneralPlayerInfo_t cat = Cat(100, 100);
    const Ball_t charged = LaunchFrom(&cat, true, true, 4);
    EXPECT_EQ(charged.normal, CHARGED);
    EXPECT_EQ(charged.msize, 4);
}

struct ProjectileCase {
    const char* what;
    int16_t x, y, spdx;
    uint8_t normal, msize;
    int16_t half;
    bool probes;
    int16_t probe_x;
    bool leaves;
};

// The half side is 2 for any plain shot and size plus 2 for a charged one, with sizes above 6 read
// as 6. The probe lies one pixel past the leading edge on the centre's row, for example 100 + 6 +
// 2 + 1 = 109 for a charged size 6 shot moving right. A shot leaves when its centre is outside x 7
// to 313 or y 7 to 231.
TEST(Projectile, SquareProbeAndField)
{
    const ProjectileCase cases[] = {
        {"plain, right", 100, 100, 8, PLAIN, 0, 2, true, 103, false},
        {"plain, left", 100, 100, -8, PLAIN, 0, 2, true, 97, false},
        {"plain keeps 5 x 5 whatever the size field", 100, 100, 8, PLAIN, 5, 2, true, 103, false},
        {"charged 6, right", 100, 100, 8, CHARGED, 6, 8, true, 109, false},
        {"charged 1, left", 100, 100, -8, CHARGED, 1, 3, true, 96, false},
        {"a received size above 6 counts as 6", 100, 100, 8, CHARGED, 200, 8, true, 109, false},
        {"vertical: no probe", 100, 100, 0, PLAIN, 0, 2, false, 0, false},
        {"right edge 313 stays", 313, 100, 8, PLAIN, 0, 2, true, 316, false},
        {"right edge 314 leaves", 314, 100, 8, PLAIN, 0, 2, true, 317, true},
        {"left edge 7 stays", 7, 100, -8, PLAIN, 0, 2, true, 4, false},
        {"left edge 6 leaves", 6, 100, -8, PLAIN, 0, 2, true, 3, true},
        {"top 7 stays", 100, 7, 8, PLAIN, 0, 2, true, 103, false},
        {"top 6 leaves", 100, 6, 8, PLAIN, 0, 2, true, 103, true},
        {"bottom 231 stays", 100, 231, 8, PLAIN, 0, 2, true, 103, false},
        {"bottom 232 leaves", 100, 232, 8, PLAIN, 0, 2, true, 103, true},
    };
    for (const ProjectileCase& c : cases) {
        Ball_t b{};
        b.currentCenterX = c.x;
        b.currentCenterY = c.y;
        b.SpdX = c.spdx;
        b.normal = c.normal;
        b.msize = c.msize;
        // With half side 2, the plain square is 2 * 2 + 1 = 5 pixels wide.
        EXPECT_EQ(HalfSide(&b), c.half) << c.what;
        int16_t px = 0;
        int16_t py = 0;
        EXPECT_EQ(HitProbe(&b, &px, &py), c.probes) << c.what;
        if (c.probes) {
            EXPECT_EQ(px, c.probe_x) << c.what;
            EXPECT_EQ(py, c.y) << c.what;
        }
        EXPECT_EQ(LeavesField(&b), c.leaves) << c.what;
    }
}

TEST(Projectile, AnyColourButBlackAndBackgroundIsAHit)
{
    // Only the first two colours listed miss. Even 0x0001 counts as a hit, so ProbeHits compares
    // exact values rather than a range of dark colours.
    const std::pair<uint16_t, bool> cases[] = {
        {0x0000, false}, {0x2104, false}, {0xF81F, true}, {0xFFFF, true}, {0xF800, true}, {0x0001, true},
    };
    for (const auto& [colour, hit] : cases) EXPECT_EQ(ProbeHits(colour), hit) << std::hex << colour;
}

// ---- Hits, damage and the end of a match -----------------------------------------------------------

struct HitCase {
    const char* what;
    uint8_t origin, normal, msize;
    int16_t spdx;
    uint8_t host_damage, client_damage, hosthit, clienthit;
    int16_t cat_x;
    Counter counter;
};

TEST(Hits, DamagePushAndFlags)
{
    // A host shot damages the client by 1, or by its size when charged, and sets clienthit. A
    // client shot damages the host by 2 whatever its size, sets hosthit and pushes the cat 10
    // pixels in the shot's direction of travel. The return value names whose counter the hit
    // feeds.
    const HitCase cases[] = {
        {"plain host shot: 1", FROM_HOST, PLAIN, 0, 8, 0, 1, 0, HIT_TOWARDS_RIGHT, 100, Counter::Client},
        {"plain host shot travelling left", FROM_HOST, PLAIN, 0, -8, 0, 1, 0, HIT_TOWARDS_LEFT, 100, Counter::Client},
        {"charged host shot: its size", FROM_HOST, CHARGED, 6, 8, 0, 6, 0, HIT_TOWARDS_RIGHT, 100, Counter::Client},
        {"plain client shot: 2, cat pushed left", FROM_CLIENT, PLAIN, 0, -8, 2, 0, HIT_TOWARDS_LEFT, 0, 90,
         Counter::Host},
        {"plain client shot: cat pushed right", FROM_CLIENT, PLAIN, 0, 8, 2, 0, HIT_TOWARDS_RIGHT, 0, 110,
         Counter::Host},
        {"a stale size on a plain shot counts 1", FROM_CLIENT, PLAIN, 5, 8, 2, 0, HIT_TOWARDS_RIGHT, 0, 110,
         Counter::Host},
    };
    for (const HitCase& c : cases) {
        GameState_t gs{};
        // Starting both flags at 77 shows that ApplyHit writes both of them, setting the one it
        // does not raise to 0.
        gs.hosthit = 77;
        gs.clienthit = 77;
        // Each hit advances update by exactly one, from 41 to 42.
        gs.update = 41;
        GeneralPlayerInfo_t cat = Cat(100, 185);
        Ball_t b{};
        b.origin = c.origin;
        b.normal = c.normal;
        b.msize = c.msize;
        b.SpdX = c.spdx;
        EXPECT_EQ(ApplyHit(&gs, &cat, &b), c.counter) << c.what;
        EXPECT_EQ(gs.hostdamage, c.host_damage) << c.what;
        EXPECT_EQ(gs.clientdamage, c.client_damage) << c.what;
        EXPECT_EQ(gs.hosthit, c.hosthit) << c.what;
        EXPECT_EQ(gs.clienthit, c.clienthit) << c.what;
        EXPECT_EQ(cat.currentCenter, c.cat_x) << c.what;
        EXPECT_EQ(gs.update, 42u) << c.what;
    }
}

TEST(Hits, DamageStopsAt255)
{
    GameState_t gs{};
    // 254 plus a client shot's 2 would be 256; the damage stops at 255 instead of wrapping.
    gs.hostdamage = 254;
    GeneralPlayerInfo_t cat = Cat(100, 185);
    Ball_t b{};
    b.origin = FROM_CLIENT;
    b.normal = PLAIN;
    ApplyHit(&gs, &cat, &b);
    EXPECT_EQ(gs.hostdamage, 255);
}

TEST(Hits, RobotPushAndLoser)
{
    // RobotPush gives -5 for flag 255 and 5 for flag 1, and 0 for any other value.
    const std::pair<uint8_t, int16_t> pushes[] = {{255, -5}, {1, 5}, {0, 0}, {2, 0}, {254, 0}};
    for (const auto& [flag, push] : pushes) EXPECT_EQ(RobotPush(flag), push) << int(flag);
    struct {
        uint8_t host, client, loser;
    } const losers[] = {{0, 0, 0}, {49, 49, 0}, {50, 0, HOST_LOST}, {0, 50, CLIENT_LOST}, {50, 50, HOST_LOST},
                        {255, 3, HOST_LOST}};
    for (const auto& c : losers) {
        EXPECT_EQ(LoserByDamage(c.host, c.client), c.loser) << int(c.host) << " " << int(c.client);
    }
}

// ---- Clipping ------------------------------------------------------------------------------------------

TEST(Clipping, RectanglesAndPoints)
{
    // ClipToScreen clamps a rectangle to x 0 to 319 and y 0 to 239 in place. It returns false when
    // no part of the rectangle is on the screen or when x0 exceeds x1, and the clamped values are
    // checked only when it returns true.
    struct {
        int32_t x0, x1, y0, y1;
        bool on;
        int32_t cx0, cx1, cy0, cy1;
    } const cases[] = {
        {10, 20, 30, 40, true, 10, 20, 30, 40},
        {45, 285, 200, 240, true, 45, 285, 200, 239},      // the platform's request names row 240
        {260, 330, -11, 5, true, 260, 319, 0, 5},           // a sprite above the top and past the right
        {41, 65, 240, 254, false, 0, 0, 0, 0},              // a fallen sprite below the screen
        {-30, -1, 10, 20, false, 0, 0, 0, 0},
        {20, 10, 0, 5, false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        int32_t x0 = c.x0, x1 = c.x1, y0 = c.y0, y1 = c.y1;
        EXPECT_EQ(ClipToScreen(&x0, &x1, &y0, &y1), c.on) << c.x0 << "," << c.y0;
        if (c.on) {
            EXPECT_EQ(x0, c.cx0);
            EXPECT_EQ(x1, c.cx1);
            EXPECT_EQ(y0, c.cy0);
            EXPECT_EQ(y1, c.cy1);
        }
    }
    // OnScreen takes inclusive bounds of 0 to 319 in x and 0 to 239 in y.
    EXPECT_TRUE(OnScreen(0, 0));
    EXPECT_TRUE(OnScreen(319, 239));
    EXPECT_FALSE(OnScreen(320, 0));
    EXPECT_FALSE(OnScreen(0, -1));
    EXPECT_FALSE(OnScreen(5, 240));
}

// ---- Record layouts --------------------------------------------------------------------------------------

TEST(Records, Offsets)
{
    // These are the byte positions of a packed layout with no padding. For example, fire at 6 and
    // fakefire at 10 take 4 bytes each, and update at 15 takes 4 bytes before clientlose at 19.
    // Any field that is added, moved or resized changes an offset checked here.
    EXPECT_EQ(offsetof(GeneralPlayerInfo_t, ccentery), 2u);
    EXPECT_EQ(offsetof(GeneralPlayerInfo_t, position), 4u);
    EXPECT_EQ(offsetof(GeneralPlayerInfo_t, direction), 5u);
    EXPECT_EQ(offsetof(GeneralPlayerInfo_t, fire), 6u);
    EXPECT_EQ(offsetof(GeneralPlayerInfo_t, fakefire), 10u);
    EXPECT_EQ(offsetof(GeneralPlayerInfo_t, normal), 14u);
    EXPECT_EQ(offsetof(GeneralPlayerInfo_t, update), 15u);
    EXPECT_EQ(offsetof(GeneralPlayerInfo_t, clientlose), 19u);
    EXPECT_EQ(offsetof(Ball_t, color), 4u);
    EXPECT_EQ(offsetof(Ball_t, SpdX), 6u);
    EXPECT_EQ(offsetof(Ball_t, SpdY), 8u);
    EXPECT_EQ(offsetof(Ball_t, ThreadID), 10u);
    EXPECT_EQ(offsetof(Ball_t, alive), 14u);
    EXPECT_EQ(offsetof(Ball_t, normal), 15u);
    EXPECT_EQ(offsetof(Ball_t, msize), 16u);
    EXPECT_EQ(offsetof(Ball_t, origin), 17u);
    EXPECT_EQ(offsetof(GameState_t, balls), 40u);
    EXPECT_EQ(offsetof(GameState_t, numberOfBalls), 256u);
    EXPECT_EQ(offsetof(GameState_t, LEDScores), 258u);
    EXPECT_EQ(offsetof(GameState_t, overallScores), 262u);
    EXPECT_EQ(offsetof(GameState_t, gameDone), 266u);
    EXPECT_EQ(offsetof(GameState_t, bye), 267u);
    EXPECT_EQ(offsetof(GameState_t, winy), 268u);
    EXPECT_EQ(offsetof(GameState_t, clienthit), 269u);
    EXPECT_EQ(offsetof(GameState_t, hosthit), 270u);
    EXPECT_EQ(offsetof(GameState_t, hostdamage), 271u);
    EXPECT_EQ(offsetof(GameState_t, clientdamage), 272u);
    EXPECT_EQ(offsetof(GameState_t, hostlives), 273u);
    EXPECT_EQ(offsetof(GameState_t, clientlives), 274u);
    EXPECT_EQ(offsetof(GameState_t, update), 275u);
}

// ---- Received records --------------------------------------------------------------------------------------

struct RecordCase {
    const char* what;
    GeneralPlayerInfo_t record;
    bool client_ok;   // as a client record at the host
    bool answer_ok;   // as the host's answer at the client
};

TEST(ReceivedRecords, CharacterRecords)
{
    // Records are rejected for a facing, lose flag or position outside their known values, for
    // coordinates far off the field, and for a shot state of 0. A fallen robot at y 240 and
    // characters at the top of a jump are still accepted. Each record passes at most one of the
    // two checks.
    const RecordCase cases[] = {
        {"the robot at its start", Robot(267, 172), true, false},
        {"the cat at its start", Cat(53, 185), false, true},
        {"the robot fallen", {267, 240, TOP, LEFT, 9, 0, PLAIN, 3, 1}, true, false},
        {"facing 4", {267, 172, TOP, 4, 0, 0, PLAIN, 0, 0}, false, false},
        {"lose flag 2", {267, 172, TOP, LEFT, 0, 0, PLAIN, 0, 2}, false, false},
        {"position 7", {267, 172, static_cast<playerPosition>(7), LEFT, 0, 0, PLAIN, 0, 0}, false, false},
        {"x far off", Robot(-20000, 172), false, false},
        {"y far off", Robot(267, 32767), false, false},
        {"cat with shot state 0", {53, 185, BOTTOM, RIGHT, 0, 0, 0, 0, 0}, false, false},
        {"cat with shot state 3", {53, 185, BOTTOM, RIGHT, 2, 1, CHARGED, 0, 0}, false, true},
        {"all zero (a state's first character)", {}, false, false},
        {"the robot at a jump's top, fast", Robot(100, -32), true, false},
        {"the cat at a jump's top", Cat(100, -11), false, true},
    };
    for (const RecordCase& c : cases) {
        EXPECT_EQ(CheckClientRecord(&c.record), c.client_ok) << c.what;
        EXPECT_EQ(CheckHostAnswer(&c.record), c.answer_ok) << c.what;
    }
}

TEST(ReceivedRecords, JoinRepeatIsTheAddressFirst)
{
    const uint32_t address = 0xC0A81E0Bu;
    GeneralPlayerInfo_t record = Robot(267, 172);
    // An ordinary robot record does not begin with the address, so it is no join repeat.
    EXPECT_FALSE(IsJoinRepeat(&record, address));
    std::memcpy(&record, &address, sizeof address);   // the address, then the record cut short
    EXPECT_TRUE(IsJoinRepeat(&record, address));
    EXPECT_FALSE(CheckClientRecord(&record)) << "the cut record is no play record either";
}

TEST(ReceivedRecords, StateRecordIsMadeSafe)
{
    // CheckStateRecord repairs the state in place rather than refusing it: each field below is set
    // to a value outside its known set.
    GameState_t s{};
    s.players[1] = Cat(53, 185);
    s.players[1].position = TOP;
    s.balls[0].alive = 7;
    s.balls[1].alive = 1;
    s.balls[1].normal = 9;
    s.balls[2].alive = 1;
    s.balls[2].normal = CHARGED;
    s.balls[2].msize = 250;
    s.clienthit = 17;
    s.hosthit = 255;
    s.winy = 3;
    // The function returns true and the repairs are applied. A hit flag of 255 is kept, while 17
    // is cleared.
    ASSERT_TRUE(CheckStateRecord(&s));
    EXPECT_EQ(s.players[1].position, BOTTOM) << "the host's character is the cat";
    EXPECT_EQ(s.balls[0].alive, 0) << "unknown alive is free";
    EXPECT_EQ(s.balls[1].normal, PLAIN) << "unknown kind is plain";
    EXPECT_EQ(s.balls[2].msize, 6) << "sizes stop at 6";
    EXPECT_EQ(s.clienthit, 0) << "an unknown hit flag is ignored";
    EXPECT_EQ(s.hosthit, 255);
    EXPECT_EQ(s.winy, 0) << "an unknown winner is ignored";

    GameState_t garbled{};
    // A state whose first character has x set to 53 and nothing else is refused outright.
    garbled.players[0].currentCenter = 53;   // a join answer followed by part of a state
    EXPECT_FALSE(CheckStateRecord(&garbled));
}

TEST(ReceivedRecords, CountLiveSlotsOnly)
{
    // Only slots with alive exactly 1 are counted; the slot with alive 2 is not.
    Ball_t balls[MAX_NUM_OF_BALLS]{};
    balls[0].alive = 1;
    balls[3].alive = 1;
    balls[5].alive = 2;
    EXPECT_EQ(CountLive(balls, MAX_NUM_OF_BALLS), 2);
}

TEST(Projectiles, ASlotIsFreeOnlyOnceItsLastSquareIsErased)
{
    struct Case {
        uint8_t alive;
        PrevBall_t drawn;
        bool free;
    };
    // A slot is free only when it has ended and its last drawn place has a zero coordinate in
    // either axis; a flying shot is never free.
    const Case cases[] = {
        {0, {0, 0}, true},        // ended and erased
        {0, {221, 181}, false},   // ended, its square still on the screen
        {1, {0, 0}, false},       // flying
        {1, {221, 181}, false},
        {0, {221, 0}, true},      // a place with a zero coordinate is never erased: nothing waits
        {0, {0, 181}, true},
    };
    // Both arrays are sized by the number of cases, and CountTaken must agree with the slots
    // SlotFree marks as not free.
    Ball_t balls[std::size(cases)]{};
    PrevBall_t drawn[std::size(cases)]{};
    uint16_t taken = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        balls[i].alive = cases[i].alive;
        drawn[i] = cases[i].drawn;
        EXPECT_EQ(SlotFree(balls[i], drawn[i]), cases[i].free) << i;
        if (!cases[i].free) ++taken;
    }
    EXPECT_EQ(CountTaken(balls, drawn, std::size(cases)), taken);
}

} // namespace
