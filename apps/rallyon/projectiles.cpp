// Projectiles: the fire buttons, the host's generator and one mover thread
// per projectile, and the step of the drawing pass that draws each slot,
// ends projectiles that leave the field and, on the host, finds hits by
// reading back the pixel just ahead of each projectile.
//
// A slot is claimed and filled in one critical section by the mover that
// owns it, and ended (with its mover) in one by the drawing pass, so the live
// count is simply the live slots. An ended slot is free again only once the
// next drawing pass has erased its last square. The generator adds a mover
// only while the slots taken and the movers not yet started leave a slot
// free, so every mover finds one; a mover that finds no fire event left to
// serve ends without touching a slot.
#include "LCD.h"
#include "driverlib.h"
#include "game_rules.h"
#include "msp432_registers.h"
#include "nvic.h"
#include "rallyon.h"

namespace {
constexpr uint32_t kGeneratePeriodMs = 30;
constexpr uint32_t kMovePeriodMs = 20;
constexpr int32_t kMoverPriority = 5;
constexpr uint8_t kFire = 0x10;     // P5.4
constexpr uint8_t kCharge = 0x20;   // P5.5

// Movers added and not yet at their slot; changed only with interrupts masked.
uint32_t startingMovers = 0;

void Square(const Ball_t* ball, int16_t x, int16_t y, uint16_t colour)
{
    const int16_t half = HalfSide(ball);
    int32_t x0 = x - half;
    int32_t x1 = x + half;
    int32_t y0 = y - half;
    int32_t y1 = y + half;
    if (!ClipToScreen(&x0, &x1, &y0, &y1)) return;
    LCD_DrawRectangle(static_cast<int16_t>(x0), static_cast<int16_t>(x1), static_cast<int16_t>(y0),
                      static_cast<int16_t>(y1), colour);
}

// A probe off the screen reads the background.
uint16_t ReadProbe(int16_t x, int16_t y)
{
    if (!OnScreen(x, y)) return BACKGROUND;
    return LCD_ReadPixelColor(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
}

// Ends a projectile: its slot is free and, on the host, its mover is gone.
void EndProjectile(Ball_t* ball)
{
    const int32_t state = StartCriticalSection();
    ball->alive = 0;
    if (State == Host) ZOLKA_KillThread(ball->ThreadID);
    EndCriticalSection(state);
}

bool HostFirePending(void) { return Player[1].fakefire < Player[1].fire; }
bool ClientFirePending(void) { return tempfire < Player[0].fire; }

// Adds a mover when a slot is left for it.
void AddMover(void)
{
    const int32_t state = StartCriticalSection();
    if (CountTaken(Ball, PrevBall, MAX_NUM_OF_BALLS) + startingMovers < MAX_NUM_OF_BALLS &&
        ZOLKA_AddThread(MoveBall, kMoverPriority, "MovBall") == NO_ERROR) {
        ++startingMovers;
    }
    EndCriticalSection(state);
}

void HostHitTest(Ball_t* ball)
{
    int16_t x = 0;
    int16_t y = 0;
    if (!HitProbe(ball, &x, &y)) return;
    lcdval = ReadProbe(x, y);
    if (!ProbeHits(lcdval)) return;
    const Counter counter = ApplyHit(&Gamestate, &Player[1], ball);
    if (counter == Counter::Host) {
        DrawHostDamage();
    } else {
        DrawClientDamage();
    }
    EndProjectile(ball);
}

// The client applies the hits it has not applied yet: one push, by the latest flag.
void ClientTakeHits(void)
{
    if (Player[0].update >= Gamestate.update) return;
    Player[0].currentCenter = static_cast<int16_t>(Player[0].currentCenter + RobotPush(Gamestate.clienthit));
    DrawClientDamage();
    DrawHostDamage();
    Player[0].update = Gamestate.update;
}
} // namespace

uint16_t LiveProjectiles(void) { return CountLive(Ball, MAX_NUM_OF_BALLS); }

// ---- Buttons ------------------------------------------------------------------------------------

extern "C" void PORT5_IRQHandler(void)
{
    const uint8_t flags = GPIO_PORT_REG8(5, GPIO_IFG_OFS);
    if (flags & kCharge) {
        if (State == Host) {
            if (pause == 0) {
                pause = 1;
                ballsize = 0;
            } else {
                pause = 0;
                Player[1].fire = Player[1].fire + 1;
                finalsize = ballsize;
                Player[1].normal = CHARGED;
            }
        } else {
            pause = pause == 0 ? 1 : 0;
        }
        OnboardLedToggle(RED_LED);
    }
    if ((flags & kFire) && (pause == 0 || State == Client)) {
        GeneralPlayerInfo_t& own = State == Host ? Player[1] : Player[0];
        own.fire = own.fire + 1;
        OnboardLedToggle(RED_LED);
    }
    // The next joystick pass re-arms both buttons: that pause is the debounce.
    GPIO_PORT_REG8(5, GPIO_IE_OFS) = static_cast<uint8_t>(GPIO_PORT_REG8(5, GPIO_IE_OFS) & ~(kFire | kCharge));
    __NVIC_DisableIRQ(PORT5_IRQn);
    GPIO_PORT_REG8(5, GPIO_IFG_OFS) = static_cast<uint8_t>(GPIO_PORT_REG8(5, GPIO_IFG_OFS) & ~(kFire | kCharge));
}

// ---- Host threads --------------------------------------------------------------------------------

void GenerateBall(void)
{
    for (uint32_t i = 0; i < MAX_NUM_OF_BALLS; ++i) {
        Ball[i].alive = 0;
        PrevBall[i] = {0, 0};
    }
    for (;;) {
        if (HostFirePending()) AddMover();
        if (ClientFirePending()) AddMover();
        sleep(kGeneratePeriodMs);
    }
}

void MoveBall(void)
{
    const threadId_t self = ZOLKA_GetThreadId();
    const int32_t state = StartCriticalSection();
    if (startingMovers > 0) --startingMovers;
    uint32_t slot = 0;
    while (slot < MAX_NUM_OF_BALLS && !SlotFree(Ball[slot], PrevBall[slot])) ++slot;
    bool serving = slot < MAX_NUM_OF_BALLS;
    if (serving && HostFirePending()) {
        // Every pending fire event of the host goes with this one projectile.
        Ball[slot] = LaunchFrom(&Player[1], true, Player[1].normal == CHARGED, ChargeSize(finalsize));
        Player[1].normal = PLAIN;
        Player[1].fakefire = Player[1].fire;
    } else if (serving && ClientFirePending()) {
        Ball[slot] = LaunchFrom(&Player[0], false, false, 0);
        tempfire = Player[0].fire;
    } else {
        serving = false;
    }
    if (serving) {
        Ball[slot].ThreadID = self;
        PrevBall[slot] = {Ball[slot].currentCenterX, Ball[slot].currentCenterY};
    }
    EndCriticalSection(state);
    if (!serving) {
        ZOLKA_KillSelf();
        for (;;) {
        }
    }
    Ball_t& ball = Ball[slot];
    // The drawing pass ends this thread when the projectile leaves or hits.
    for (;;) {
        ball.currentCenterX = static_cast<int16_t>(ball.currentCenterX + ball.SpdX);
        ball.currentCenterY = static_cast<int16_t>(ball.currentCenterY + ball.SpdY);
        sleep(kMovePeriodMs);
    }
}

// ---- Drawing pass ----------------------------------------------------------------------------------

void UpdateBallOnScreen(Ball_t* currentBall, PrevBall_t* PBall)
{
    if (SquareDrawn(*PBall)) Square(currentBall, PBall->CenterX, PBall->CenterY, BACKGROUND);
    if (LeavesField(currentBall)) {
        EndProjectile(currentBall);
    } else {
        Square(currentBall, currentBall->currentCenterX, currentBall->currentCenterY, currentBall->color);
        *PBall = {currentBall->currentCenterX, currentBall->currentCenterY};
        if (State == Host) HostHitTest(currentBall);
    }
    if (State == Client) {
        ClientTakeHits();
        return;
    }
    const uint8_t loser = LoserByDamage(Gamestate.hostdamage, Gamestate.clientdamage);
    if (loser != 0) EndMatch(loser);
}

void ProjectileStep(uint32_t slot)
{
    Ball_t* ball = &Ball[slot];
    PrevBall_t* drawn = &PrevBall[slot];
    if (ball->alive == 1) {
        UpdateBallOnScreen(ball, drawn);
    } else if (SquareDrawn(*drawn)) {
        Square(ball, drawn->CenterX, drawn->CenterY, BACKGROUND);
        *drawn = {0, 0};
    }
}
