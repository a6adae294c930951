// Paddleduo's rules as tables of cases: the joystick step and the paddle
// limits, walls and box-overlap hits on both paddles, leaving the field and
// the score bars, the LED masks, the mirror, the paddle strips, the records'
// layout and the checks of received records.
#include <cstddef>

#include <gtest/gtest.h>

#include "game_rules.h"

namespace {

// The peer copies these records byte for byte off the air, so each offset here is part of the wire
// format; moving a field breaks reading on the other board. The layout is packed: players[1]
// starts at odd offset 15, and SpecificPlayerInfo_t's one-byte flags sit at 6, 7, 8 and 9 with
// nothing between them.
TEST(Records, FieldsSitWhereThePeerReadsThem)
{
    EXPECT_EQ(offsetof(SpecificPlayerInfo_t, displacement), 4u);
    EXPECT_EQ(offsetof(SpecificPlayerInfo_t, playerNumber), 6u);
    EXPECT_EQ(offsetof(SpecificPlayerInfo_t, ready), 7u);
    EXPECT_EQ(offsetof(SpecificPlayerInfo_t, joined), 8u);
    EXPECT_EQ(offsetof(SpecificPlayerInfo_t, acknowledge), 9u);
    EXPECT_EQ(offsetof(GeneralPlayerInfo_t, color), 2u);
    EXPECT_EQ(offsetof(GeneralPlayerInfo_t, position), 4u);
    EXPECT_EQ(offsetof(Ball_t, color), 4u);
    EXPECT_EQ(offsetof(Ball_t, x_velocity), 6u);
    EXPECT_EQ(offsetof(Ball_t, y_velocity), 8u);
    EXPECT_EQ(offsetof(Ball_t, alive), 10u);
    EXPECT_EQ(offsetof(GameState_t, players[1]), 15u);
    EXPECT_EQ(offsetof(GameState_t, numberOfBalls), 108u);
    EXPECT_EQ(offsetof(GameState_t, winner), 110u);
    EXPECT_EQ(offsetof(GameState_t, gameDone), 111u);
    EXPECT_EQ(offsetof(GameState_t, overallScores), 114u);
}

TEST(Paddle, JoystickStepTruncatesTowardsZero)
{
    // A push towards the screen's left edge reads positive: the paddle goes right.
    const struct {
        // x is the joystick reading and step the paddle move. The cases agree with (x + 85) / 1000
        // truncated towards zero: 915 + 85 = 1000 gives 1, 914 + 85 = 999 gives 0, and -1085 + 85
        // = -1000 gives -1.
        int16_t x, step;
    } cases[] = {{-8191, -8}, {-1085, -1}, {-1084, 0}, {0, 0}, {914, 0}, {915, 1}, {1914, 1}, {1915, 2}, {8192, 8}};
    for (const auto& c : cases) EXPECT_EQ(JoystickStep(c.x), c.step) << "x " << c.x;
}

TEST(Paddle, MovesStopAtTheWalls)
{
    const struct {
        // The moved centre is centre + step held within 73 to 248, so {300, -8} gives 248, not
        // 292. The cases at -32768 and 32767 check that the clamp holds where the sum would
        // overflow int16_t.
        int16_t center, step, moved;
    } cases[] = {
        {160, 8, 168},  {160, -8, 152}, {247, 0, 247},  {243, 4, 247},   {244, 4, 248},        {247, 8, 248},
        {248, 0, 248},  {78, -4, 74},   {77, -4, 73},   {74, -8, 73},    {73, 0, 73},          {80, 0, 80},
        {300, -8, 248}, {0, 0, 73},     {-32768, 0, 73}, {32767, 8, 248}, {-32768, -8, 73},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MovePaddle(c.center, c.step), c.moved) << "centre " << c.center << " step " << c.step;
    }
}

// One ball step: the ball before it, both paddle centres, and the result, ball and score bars
// expected after it.
struct BallCase {
    const char* what;
    Ball_t ball;
    int16_t host, client;   // paddle centres
    BallStep result;
    Ball_t after;
    // bars[0] is the client's bar and bars[1] the host's. A blue ball past the host adds 1 to
    // bars[0]; a red one past the client adds 0x80 to bars[1].
    uint8_t bars[2];
};

// Short names keep each case on one line of the table.
constexpr uint16_t W = WHITE;
constexpr uint16_t R = PLAYER_RED;
constexpr uint16_t B = PLAYER_BLUE;

TEST(Ball, StepsAgainstWallsAndBothPaddles)
{
    // At a side wall the x velocity changes sign whatever its sign, then the ball moves by the new
    // velocity: at 44 with -1 it goes to 45 with +1. A hit on a paddle's box paints the ball in
    // that paddle's colour. Rows 3 to 240 are still on the field, and a ball that leaves keeps its
    // position.
    const BallCase cases[] = {
        {"free flight", {150, 120, W, 3, 2, 1}, 160, 160, BallStep::Moved, {153, 122, W, 3, 2, 1}, {0, 0}},
        {"left wall", {44, 120, W, -1, 2, 1}, 160, 160, BallStep::Moved, {45, 122, W, 1, 2, 1}, {0, 0}},
        {"just off the left wall", {45, 120, W, -1, 2, 1}, 160, 160, BallStep::Moved, {44, 122, W, -1, 2, 1}, {0, 0}},
        {"right wall", {276, 120, W, 2, 2, 1}, 160, 160, BallStep::Moved, {274, 122, W, -2, 2, 1}, {0, 0}},
        {"right wall, whatever the sign", {279, 120, W, -1, 2, 1}, 160, 160, BallStep::Moved,
         {280, 122, W, 1, 2, 1}, {0, 0}},
        // The host's box: centre (160, 238), 38 either side, 8 above and below.
        {"host centre point", {160, 238, W, 3, 2, 1}, 160, 160, BallStep::Moved, {163, 240, R, 3, 2, 1}, {0, 0}},
        {"host above the middle", {160, 232, W, 3, 4, 1}, 160, 160, BallStep::Moved, {163, 230, R, 3, -2, 1},
         {0, 0}},
        {"host top corner of the box", {198, 230, W, 1, 1, 1}, 160, 160, BallStep::Moved, {196, 228, R, -2, -2, 1},
         {0, 0}},
        {"host right side", {195, 238, W, 3, 2, 1}, 160, 160, BallStep::Moved, {193, 236, R, -2, -2, 1}, {0, 0}},
        {"host right side, moving in", {195, 238, W, -3, 2, 1}, 160, 160, BallStep::Moved, {192, 236, R, -3, -2, 1},
         {0, 0}},
        {"host left side", {125, 238, W, -3, 2, 1}, 160, 160, BallStep::Moved, {127, 236, R, 2, -2, 1}, {0, 0}},
        {"host below the middle", {160, 239, W, 1, 3, 1}, 160, 160, BallStep::Moved, {161, 242, R, 1, 3, 1}, {0, 0}},
        {"host below the middle, past row 240", {160, 244, W, 1, 3, 1}, 160, 160, BallStep::Left,
         {160, 244, R, 1, 3, 1}, {0, 0x80}},
        {"just outside the host's box", {199, 238, W, 1, 2, 1}, 160, 160, BallStep::Moved, {200, 240, W, 1, 2, 1},
         {0, 0}},
        // The client's box: centre (160, 2).
        {"client centre point", {160, 2, W, 3, -2, 1}, 160, 160, BallStep::Moved, {163, 4, B, 3, 2, 1}, {0, 0}},
        {"client above the middle", {160, 1, W, 1, -2, 1}, 160, 160, BallStep::Moved, {161, -1, B, 1, -2, 1},
         {0, 0}},
        {"client below the middle", {160, 8, W, 1, -3, 1}, 160, 160, BallStep::Moved, {161, 10, B, 1, 2, 1}, {0, 0}},
        {"client right side", {196, 2, W, 2, -2, 1}, 160, 160, BallStep::Moved, {194, 4, B, -2, 2, 1}, {0, 0}},
        {"client left side", {124, 2, W, -2, -2, 1}, 160, 160, BallStep::Moved, {126, 4, B, 2, 2, 1}, {0, 0}},
        {"client box follows its paddle", {100, 2, W, 1, -2, 1}, 160, 90, BallStep::Moved, {98, 4, B, -2, 2, 1},
         {0, 0}},
        // Leaving the field: only the opponent's colour scores.
        {"blue past the host", {60, 241, B, 1, 2, 1}, 160, 160, BallStep::Left, {60, 241, B, 1, 2, 1}, {1, 0}},
        {"white past the host", {60, 241, W, 1, 2, 1}, 160, 160, BallStep::Left, {60, 241, W, 1, 2, 1}, {0, 0}},
        {"red past the host", {60, 241, R, 1, 2, 1}, 160, 160, BallStep::Left, {60, 241, R, 1, 2, 1}, {0, 0}},
        {"red past the client", {60, 2, R, 1, -2, 1}, 160, 160, BallStep::Left, {60, 2, R, 1, -2, 1}, {0, 0x80}},
        {"white past the client", {60, 1, W, 1, -2, 1}, 160, 160, BallStep::Left, {60, 1, W, 1, -2, 1}, {0, 0}},
        {"row 3 is still on the field", {60, 3, R, 1, -2, 1}, 160, 160, BallStep::Moved, {61, 1, R, 1, -2, 1},
         {0, 0}},
        {"row 240 is still on the field", {60, 240, B, 1, 2, 1}, 160, 160, BallStep::Moved, {61, 242, B, 1, 2, 1},
         {0, 0}},
    };
    // Each case steps its own copy of the ball, and its bars start at zero, so only the points
    // from this one step show. alive is not compared.
    for (const BallCase& c : cases) {
        Ball_t ball = c.ball;
        uint8_t bars[2] = {0, 0};
        EXPECT_EQ(StepBall(&ball, c.host, c.client, bars), c.result) << c.what;
        EXPECT_EQ(ball.currentCenterX, c.after.currentCenterX) << c.what;
        EXPECT_EQ(ball.currentCenterY, c.after.currentCenterY) << c.what;
        EXPECT_EQ(ball.color, c.after.color) << c.what;
        EXPECT_EQ(ball.x_velocity, c.after.x_velocity) << c.what;
        EXPECT_EQ(ball.y_velocity, c.after.y_velocity) << c.what;
        EXPECT_EQ(bars[0], c.bars[0]) << c.what;
        EXPECT_EQ(bars[1], c.bars[1]) << c.what;
    }
}

TEST(Scores, BarsGrowAlongTheirSequencesAndStayFull)
{
    // The client's bar fills from bit 0 upwards and the host's from bit 7 downwards. Adding a
    // point to a full 0xFF bar leaves it at 0xFF.
    const uint8_t client[] = {0x00, 0x01, 0x03, 0x07, 0x0F, 0x1F, 0x3F, 0x7F, 0xFF, 0xFF};
    const uint8_t host[] = {0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFF, 0xFF};
    // sizeof works as a count here because the elements are single bytes. There are nine pairs,
    // and the last one checks that a full bar stays full.
    for (size_t i = 0; i + 1 < sizeof client; ++i) {
        EXPECT_EQ(AddClientPoint(client[i]), client[i + 1]) << "client bar " << int(client[i]);
        EXPECT_EQ(AddHostPoint(host[i]), host[i + 1]) << "host bar " << int(host[i]);
    }
}

TEST(Scores, LedMasksPutTheClientOnBlue0To7AndTheHostOnRed15To8)
{
    const struct {
        uint8_t bars[2];
        uint16_t blue, red;
    } cases[] = {{{0, 0}, 0, 0}, {{0x01, 0x80}, 0x0001, 0x8000}, {{0x07, 0xC0}, 0x0007, 0xC000},
                 {{0xFF, 0xFF}, 0x00FF, 0xFF00}};
    for (const auto& c : cases) {
        EXPECT_EQ(BlueLedMask(c.bars), c.blue);
        EXPECT_EQ(RedLedMask(c.bars), c.red);
    }
}

TEST(View, ClientMirrorsRowsOnly)
{
    const struct {
        int16_t row, mirrored;
    } cases[] = {{238, 2}, {2, 238}, {120, 120}, {0, 240}, {240, 0}, {-3, 243}, {243, -3}};
    for (const auto& c : cases) EXPECT_EQ(MirrorRow(c.row), c.mirrored) << "row " << c.row;
}

TEST(View, PaddleStripsCoverExactlyTheNewPaddle)
{
    // drawn is the centre already on screen and center the new one. Both paddles span centre - 32
    // to centre + 31, so 160 covers 128..191 and 168 covers 136..199. The strip to erase is
    // 128..135 and the strip to paint is 192..199.
    const struct {
        int16_t drawn, center;
        ColumnRange erase, paint;
    } cases[] = {
        {160, 168, {128, 135}, {192, 199}},   {168, 160, {192, 199}, {128, 135}},
        {160, 161, {128, 128}, {192, 192}},   {100, 164, {68, 131}, {132, 195}},
        {164, 100, {132, 195}, {68, 131}},    // 64 columns: strips still exact
        {100, 165, {68, 131}, {133, 196}},    // 65 columns: whole old, whole new
        {200, 100, {168, 231}, {68, 131}},    {73, 248, {41, 104}, {216, 279}},
    };
    for (const auto& c : cases) {
        const PaddleRepaint r = RepaintPaddle(c.drawn, c.center);
        EXPECT_EQ(r.erase.first, c.erase.first) << c.drawn << " to " << c.center;
        EXPECT_EQ(r.erase.last, c.erase.last) << c.drawn << " to " << c.center;
        EXPECT_EQ(r.paint.first, c.paint.first) << c.drawn << " to " << c.center;
        EXPECT_EQ(r.paint.last, c.paint.last) << c.drawn << " to " << c.center;
    }
    const struct {
        int16_t center;
        bool drawn;
    } limits[] = {{72, false}, {73, true}, {160, true}, {248, true}, {249, false}, {-5, false}};
    for (const auto& l : limits) EXPECT_EQ(PaddleDrawable(l.center), l.drawn) << "centre " << l.center;
}

TEST(Received, JoinAnswersAsTheClientReadsThem)
{
    // The client's own address as a number, compared with the answer's first field.
    constexpr uint32_t own = 0xC0A81464;
    const struct {
        SpecificPlayerInfo_t answer;
        JoinAnswer kind;
    } cases[] = {
        {{own, 0, 1, 0, 0, 1}, JoinAnswer::Acknowledged},
        {{own, 0, 1, 0, 1, 1}, JoinAnswer::Acknowledged},
        {{own, 0, 1, 1, 1, 1}, JoinAnswer::Ready},
        {{own, 0, 1, 0, 0, 0}, JoinAnswer::Other},
        {{own + 1, 0, 1, 1, 1, 1}, JoinAnswer::Other},
        {{0, 0, 0, 0, 0, 0}, JoinAnswer::PlayStarted},   // the first bytes of a play record
    };
    for (const auto& c : cases) EXPECT_EQ(ClassifyJoinAnswer(c.answer, own), c.kind);
}

TEST(Received, PaddleRecordIsTheClientsBluePaddleWithinTheWalls)
{
    const struct {
        GeneralPlayerInfo_t record;
        bool taken;
        int16_t center;
    } cases[] = {
        {{160, PLAYER_BLUE, BOTTOM}, true, 160},
        {{1000, PLAYER_BLUE, BOTTOM}, true, 248},
        {{-5, PLAYER_BLUE, static_cast<playerPosition>(7)}, true, 73},
        {{160, PLAYER_RED, BOTTOM}, false, 160},
        // The first five bytes of a join record (address 192.168.20.100).
        {{0x1464, static_cast<playerColor>(0xC0A8), BOTTOM}, false, 0x1464},
    };
    for (const auto& c : cases) {
        GeneralPlayerInfo_t paddle = c.record;
        EXPECT_EQ(CheckPaddleRecord(&paddle), c.taken) << "centre " << c.record.currentCenter;
        EXPECT_EQ(paddle.currentCenter, c.center);
        // position is only checked for taken records; a refused one is not asked to change it.
        if (c.taken) {
            EXPECT_EQ(paddle.position, TOP);
        }
    }
}

TEST(Received, StateRecordKeepsPaddleBallsAndBarsDrawable)
{
    // The host's paddle comes back clamped to 248, set to TOP and painted red whatever colour it
    // claimed. A ball stays alive only if alive was 0 or 1 and its square stays clear of the
    // walls. A score byte that is not a valid bar falls back to the previous one.
    GameState_t state{};
    state.players[0] = {5000, static_cast<playerColor>(0x1234), BOTTOM};
    state.balls[0] = {100, 120, W, 1, 1, 1};
    state.balls[1] = {100, 120, W, 1, 1, 2};           // alive neither 0 nor 1
    state.balls[2] = {-100, 120, W, 1, 1, 1};          // far off the screen
    state.balls[3] = {100, 30000, W, 1, 1, 1};
    state.balls[4] = {100, 243, R, 1, 2, 1};           // just past the field: kept
    state.balls[5] = {42, 120, W, 1, 1, 1};            // its square would cover the left wall
    state.balls[6] = {43, 120, W, 1, 1, 1};            // right of it: kept
    state.balls[7] = {279, 120, W, 1, 1, 1};           // over the right wall
    state.LEDScores[0] = 0x05;                         // not a bar
    state.LEDScores[1] = 0xC0;
    const uint8_t previous[2] = {0x03, 0x80};
    CheckStateRecord(&state, previous);
    EXPECT_EQ(state.players[0].currentCenter, 248);
    EXPECT_EQ(state.players[0].position, TOP);
    EXPECT_EQ(state.players[0].color, PLAYER_RED) << "the host's paddle is red";
    // Ball 7 ends dead: it sat over the right wall. Any ball set to nothing, or rejected, is 0.
    const uint8_t alive[MAX_NUM_OF_BALLS] = {1, 0, 0, 0, 1, 0, 1, 0};
    for (uint32_t i = 0; i < MAX_NUM_OF_BALLS; ++i) EXPECT_EQ(state.balls[i].alive, alive[i]) << "ball " << i;
    // 0x05 is not a fill of the client's bar, so the previous 0x03 is kept, while 0xC0 is a valid
    // host bar and stays.
    EXPECT_EQ(state.LEDScores[0], 0x03);
    EXPECT_EQ(state.LEDScores[1], 0xC0);

    // The second pass feeds the same previous bars. A full client bar 0xFF is valid and kept, but
    // 0x01 is not a host bar and becomes the previous 0x80.
    state.LEDScores[0] = 0xFF;
    state.LEDScores[1] = 0x01;   // the host's bar grows from bit 7
    CheckStateRecord(&state, previous);
    EXPECT_EQ(state.LEDScores[0], 0xFF);
    EXPECT_EQ(state.LEDScores[1], 0x80);
}

} // namespace
