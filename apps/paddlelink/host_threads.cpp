// The host's play threads: the ball generator, one mover per ball, the
// host's joystick, and the two data threads that apply the client's input and
// send the whole state back.
#include <cstdlib>

#include "Joystick.h"
#include "game_rules.h"
#include "paddlelink.h"

namespace {
constexpr uint32_t kGeneratePauseMsPerBall = 200;
constexpr uint32_t kBallStepMs = 35;
constexpr uint32_t kJoystickReadMs = 10;
constexpr uint32_t kJoystickMoveMs = 5;
constexpr uint32_t kReceivePauseMs = 1;
constexpr uint32_t kApplyPauseMs = 5;
constexpr uint32_t kSendPeriodMs = 2;
} // namespace

void GenerateBall(void)
{
    for (;;) {
        if (ballCount < MAX_NUM_OF_BALLS) {
            ZOLKA_AddThread(MoveBall, 10, 0xFFFFFFFF, "MOVE_BALL_______");
            ballCount = static_cast<uint8_t>(ballCount + 1);
        }
        sleep(kGeneratePauseMsPerBall * ballCount);
    }
}

void MoveBall(void)
{
    // Claim the first free slot. The count of occupied slots is kept without a
    // lock, so it can lag the slots themselves: with none free, this ball is not born.
    uint32_t slot = 0;
    while (slot < MAX_NUM_OF_BALLS && gamestate.balls[slot].alive) ++slot;
    if (slot == MAX_NUM_OF_BALLS) {
        ZOLKA_KillSelf();
        for (;;) {
        }
    }
    Ball_t* ball = &gamestate.balls[slot];
    previousBalls[slot] = {NOT_DRAWN, NOT_DRAWN};
    ball->alive = 1;
    ball->kill = 0;
    ball->color = 0xFFFF;
    ball->currentCenterX = static_cast<int16_t>(41 + 4 * (rand() % 59));
    ball->currentCenterY = static_cast<int16_t>(4 * (10 + rand() % 40));
    int16_t vx = static_cast<int16_t>(1 + rand() % 8);
    int16_t vy = static_cast<int16_t>(1 + rand() % 8);
    if (ball->currentCenterY > 120) vy = static_cast<int16_t>(-vy);

    for (;;) {
        const BallOutcome outcome =
            StepBall(ball, &vx, &vy, gamestate.players[0].currentCenter, gamestate.players[1].currentCenter);
        if (outcome != BALL_MOVED) {
            ScorePoint(&gamestate, outcome);
            ball->kill = 1;   // the drawing thread erases the ball and frees the slot
            ZOLKA_KillSelf();
        }
        sleep(kBallStepMs);
    }
}

void ReadJoystickHost(void)
{
    int16_t average = 0;
    for (;;) {
        int16_t x = 0;
        int16_t y = 0;
        GetJoystickCoordinates(&x, &y);
        average = JoystickAverage(average, x);
        const int16_t step = JoystickStep(average);
        sleep(kJoystickReadMs);
        gamestate.players[0].currentCenter = ClampPaddleCenter(gamestate.players[0].currentCenter + step);
        sleep(kJoystickMoveMs);
    }
}

void ReceiveDataFromClient(void)
{
    for (;;) {
        SpecificPlayerInfo_t record;
        ZOLKA_WaitSemaphore(&CC3100_SEMAPHORE);
        const long result = ReceiveRecord(record);
        ZOLKA_SignalSemaphore(&CC3100_SEMAPHORE);
        sleep(kReceivePauseMs);
        if (result < 0) continue;
        // The link has checked the sender; the record must name it too, and
        // its step must be one the joystick table gives.
        if (record.IP_address != clientAddress) continue;
        record.displacement = CheckedDisplacement(record.displacement);
        gamestate.player = record;
        gamestate.players[1].currentCenter =
            ClampPaddleCenter(gamestate.players[1].currentCenter + gamestate.player.displacement);
        sleep(kApplyPauseMs);
    }
}

void SendDataToClient(void)
{
    for (;;) {
        ZOLKA_WaitSemaphore(&CC3100_SEMAPHORE);
        SendRecord(gamestate, clientAddress);
        ZOLKA_SignalSemaphore(&CC3100_SEMAPHORE);
        if (gamestate.gameDone == 1) {
            ZOLKA_AddThread(EndOfGameHost, 0, 0xFFFFFFFF, "END_OF_GAME_HOST");
        }
        sleep(kSendPeriodMs);
    }
}
