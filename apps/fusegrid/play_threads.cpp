// The threads of play that run every few tens of milliseconds: the joystick
// of each role, the host's movement and bomb threads, and the buttons that
// ask for bombs (an interrupt handler and a one-shot debounce thread each).
#include "Joystick.h"
#include "driverlib.h"
#include "game_rules.h"

namespace {
constexpr uint32_t kHostJoystickMs = 100;
constexpr uint32_t kClientJoystickMs = 50;
constexpr uint32_t kMoveMs = 30;
constexpr uint32_t kBombMs = 35;
constexpr uint32_t kBlastStartMs = 2;   // lets the blast thread take the bomb's cell before a slide
constexpr uint32_t kDebounceMs = 30;
constexpr uint32_t kButtonPin = GPIO_PIN4;

// Indexed by player like `who` in MoveBomb: entry 0 blasts for the host, entry 1 for the client.
void (*const kHostBlasts[2])(void) = {ExplodeHost, ExplodeClient};

void Rearm(uint32_t port)
{
    // The flag is cleared before enabling, so a bounce latched while the interrupt was off does
    // not fire the handler at once.
    GPIO_clearInterruptFlag(port, kButtonPin);
    GPIO_enableInterrupt(port, kButtonPin);
}
} // namespace

void ReadJoystickHost(void)
{
    for (;;) {
        int16_t x = 0, y = 0;
        GetJoystickCoordinates(&x, &y);
        GState.players[0].direction = HostJoystickDirection(x, y);
        sleep(kHostJoystickMs);
    }
}

void ReadJoystickClient(void)
{
    for (;;) {
        int16_t x = 0, y = 0;
        GetJoystickCoordinates(&x, &y);
        clientSpecific.direction = ClientJoystickDirection(x, y);
        sleep(kClientJoystickMs);
    }
}

void MovePlayers(void)
{
    // Each player's last direction outlives the passes and goes to StepPlayer each time; both
    // start as NONE.
    Direction_t prevDirectionHost = NONE;
    Direction_t prevDirectionClient = NONE;
    for (;;) {
        StepPlayer(&GState, bricks, 0, &movedHost, &prevDirectionHost);
        StepPlayer(&GState, bricks, 1, &movedClient, &prevDirectionClient);
        sleep(kMoveMs);
    }
}

void MoveBomb(void)
{
    // Indexed like `who`: slot 0 is the host's own request flag, slot 1 the client's flag from its
    // received record.
    volatile uint8_t* const requests[2] = {&hostDroppedBomb, &clientSpecific.clientDroppedBomb};
    for (;;) {
        for (uint8_t who = 0; who < 2; ++who) {
            if (BombPass(&GState, who, requests[who])) {
                ZOLKA_AddThread(kHostBlasts[who], 40, 0xFFFFFFFF, "explodehost");
                ZOLKA_AddThread(Explosion, 50, 0xFFFFFFFF, "LED HOST");
                sleep(kBlastStartMs);
            }
            // The slide runs for both players on every pass, whether or not a blast thread was
            // just added.
            SlideBomb(&GState, bricks, who);
        }
        // Either death ends the game here; this thread never clears gameDone.
        if (GState.hostDead || GState.clientDead) GState.gameDone = 1;
        sleep(kBombMs);
    }
}

void HostButton(void)
{
    // While endGameFlag is set, a press only clears it, and no bomb is requested. No debounce
    // thread is added, so the interrupt stays off until ArmHostButton or Rearm enables it again.
    if (endGameFlag == 0) {
        GPIO_disableInterrupt(GPIO_PORT_P4, kButtonPin);
        // The interrupt stays off until the debounce thread rearms it kDebounceMs later, so
        // contact bounce in that time raises no extra request.
        ZOLKA_AddThread(DebounceHost, 8, 0xFFFFFFFF, "Debounce");
    } else {
        endGameFlag = 0;
        GPIO_disableInterrupt(GPIO_PORT_P4, kButtonPin);
    }
}

void ClientButton(void)
{
    GPIO_disableInterrupt(GPIO_PORT_P5, kButtonPin);
    ZOLKA_AddThread(DebounceClient, 8, 0xFFFFFFFF, "Debounce");
}

void DebounceHost(void)
{
    // A request is raised only while this player's bomb is not alive, so each player has at most
    // one bomb at a time.
    if (!GState.bombs[0].alive) hostDroppedBomb = 1;
    sleep(kDebounceMs);
    Rearm(GPIO_PORT_P4);
    ZOLKA_KillSelf();
}

void DebounceClient(void)
{
    if (!GState.bombs[1].alive) clientSpecific.clientDroppedBomb = 1;
    sleep(kDebounceMs);
    Rearm(GPIO_PORT_P5);
    ZOLKA_KillSelf();
}
