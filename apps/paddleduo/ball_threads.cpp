// The host's ball generator and ball movers, and the joystick thread each
// board runs to move its own paddle.
#include <cstdlib>

#include "Joystick.h"
#include "game_rules.h"
#include "paddleduo.h"

namespace {
constexpr uint32_t kGeneratePauseMsPerBall = 1000;
constexpr uint32_t kBallStepMs = 35;
constexpr uint32_t kJoystickPauseMs = 10;

// A mover claims the first free slot and fills it in one go, so the drawing
// thread never sees a claimed slot with the previous ball's place.
bool ClaimSlot(const Ball_t& fresh, Ball_t** claimed)
{
    const int32_t mask = StartCriticalSection();
    for (Ball_t& ball : balls) {
        if (ball.alive != 1) {
            ball = fresh;
            *claimed = &ball;
            EndCriticalSection(mask);
            return true;
        }
    }
    EndCriticalSection(mask);
    return false;
}

// The ball count is raised by the generator and lowered by the movers, each
// inside a critical section, so that no change of it is lost.
void LowerBallCount(void)
{
    const int32_t mask = StartCriticalSection();
    if (numberOfBalls > 0) numberOfBalls = static_cast<uint16_t>(numberOfBalls - 1);
    EndCriticalSection(mask);
}

void EndMover(void)
{
    ZOLKA_KillSelf();
    for (;;) {
    }
}

void ReadJoystick(void)
{
    for (;;) {
        int16_t x = 0;
        int16_t y = 0;
        ZOLKA_WaitSemaphore(&LCDMutex);
        GetJoystickCoordinates(&x, &y);
        ZOLKA_SignalSemaphore(&LCDMutex);
        const int16_t step = JoystickStep(x);
        ZOLKA_WaitSemaphore(&LCDMutex);
        self.displacement = step;
        ZOLKA_SignalSemaphore(&LCDMutex);
        sleep(kJoystickPauseMs);
        ZOLKA_WaitSemaphore(&LCDMutex);
        player_1.currentCenter = MovePaddle(player_1.currentCenter, self.displacement);
        ZOLKA_SignalSemaphore(&LCDMutex);
    }
}
} // namespace

void GenerateBall(void)
{
    for (;;) {
        const int32_t mask = StartCriticalSection();
        const bool room = numberOfBalls != MAX_NUM_OF_BALLS;
        if (room) numberOfBalls = static_cast<uint16_t>(numberOfBalls + 1);
        EndCriticalSection(mask);
        if (room && ZOLKA_AddThread(MoveBall, 2, "MoveBall") != NO_ERROR) LowerBallCount();
        sleep(kGeneratePauseMsPerBall * numberOfBalls);
    }
}

void MoveBall(void)
{
    Ball_t fresh{};
    fresh.x_velocity = static_cast<int16_t>(1 + rand() % 5);
    fresh.y_velocity = static_cast<int16_t>(1 + rand() % 5);
    fresh.currentCenterX = static_cast<int16_t>(90 + rand() % 141);
    fresh.currentCenterY = static_cast<int16_t>(40 + rand() % 161);
    fresh.color = WHITE;
    fresh.alive = 1;
    Ball_t* ball = nullptr;
    if (!ClaimSlot(fresh, &ball)) {
        // The count said there was room but every slot is taken: this ball
        // gives its count back and is not born.
        LowerBallCount();
        EndMover();
    }

    for (;;) {
        // A point goes onto a pair of empty bars first, and from there onto
        // the score bars in the critical section that frees the slot: several
        // movers score, and each change of a bar must read the bar it changes.
        uint8_t scored[2] = {0, 0};
        if (StepBall(ball, player_1.currentCenter, player_2.currentCenter, scored) == BallStep::Left) {
            // The count and the slot go together, so they never disagree.
            const int32_t mask = StartCriticalSection();
            if (scored[0] != 0) LEDScores[0] = AddClientPoint(LEDScores[0]);
            if (scored[1] != 0) LEDScores[1] = AddHostPoint(LEDScores[1]);
            LowerBallCount();
            ball->alive = 0;
            EndCriticalSection(mask);
            EndMover();
        }
        sleep(kBallStepMs);
    }
}

void ReadJoystickHost(void) { ReadJoystick(); }

void ReadJoystickClient(void) { ReadJoystick(); }
