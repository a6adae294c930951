// End of a match: each board runs one end thread that takes every lock,
// ends every other thread but the idle one, and covers the screen with the
// result colour (green when the robot lost, red when the cat lost). The
// host's player then chooses: Yes restarts both boards, No shows "BYE" on
// both.
//
// No single lost datagram may strand the client: while its result screen
// waits for the choice the host keeps sending the finished state, and it
// sends its choice many times over before it restarts or says goodbye. The
// client's result screen leaves only on that choice: records of the match
// that has ended may reach it late and are no choice, and "BYE" is final.
#include "LCD.h"
#include "driverlib.h"
#include "game_rules.h"
#include "msp432_registers.h"
#include "rallyon.h"

namespace {
constexpr uint32_t kSendPeriodMs = 10;
constexpr uint32_t kChoiceSends = 50;   // half a second of the final choice
constexpr uint8_t kUp = 0x10;           // P4.4
constexpr uint8_t kRight = 0x20;        // P4.5
constexpr uint16_t kClientLostColour = 0x07E0;
constexpr uint16_t kHostLostColour = 0xF800;
constexpr uint16_t kWhite = 0xFFFF;
constexpr int32_t kEndPriority = 8;

bool endThreadAdded = false;

// Takes every lock so that no thread about to end holds one, ends them, and
// gives the locks back.
void EndOtherThreads(void)
{
    ZOLKA_WaitSemaphore(&WifiMutex);
    ZOLKA_WaitSemaphore(&ScreenMutex);
    ZOLKA_WaitSemaphore(&I2CMutex);
    ID = ZOLKA_GetThreadId();
    KillAll(ID);
    ZOLKA_InitSemaphore(&WifiMutex, 1);
    ZOLKA_InitSemaphore(&ScreenMutex, 1);
    ZOLKA_InitSemaphore(&I2CMutex, 1);
}

void ResultColour(uint8_t winy)
{
    if (winy == CLIENT_LOST) LCD_Clear(kClientLostColour);
    if (winy == HOST_LOST) LCD_Clear(kHostLostColour);
}

void SendState(void)
{
    ZOLKA_WaitSemaphore(&WifiMutex);
    SendRecord(Gamestate, client_ip);
    ZOLKA_SignalSemaphore(&WifiMutex);
}

void SendChoice(void)
{
    for (uint32_t i = 0; i < kChoiceSends; ++i) {
        SendState();
        sleep(kSendPeriodMs);
    }
}

[[noreturn]] void Bye(void)
{
    LCD_Clear(BACKGROUND);
    LCD_Text(105, 80, "BYE", kWhite);
    for (;;) {
        sleep(kSendPeriodMs);
    }
}
} // namespace

void EndMatch(uint8_t winy)
{
    const int32_t state = StartCriticalSection();
    if (Gamestate.gameDone == 0) {
        Gamestate.gameDone = 1;
        Gamestate.winy = winy;
    }
    EndCriticalSection(state);
}

void StartEndOfMatch(void)
{
    const int32_t state = StartCriticalSection();
    if (!endThreadAdded) {
        endThreadAdded = ZOLKA_AddThread(State == Host ? EndOfGameHost : EndOfGameClient, kEndPriority, "Reset") ==
                         NO_ERROR;
    }
    EndCriticalSection(state);
}

void EndOfGameHost(void)
{
    EndOtherThreads();
    ResultColour(Gamestate.winy);
    ScreenOptions(RESETSCREEN);
    for (;;) {
        const uint8_t in = GPIO_PORT_REG8(4, GPIO_IN_OFS);
        if ((in & kUp) == 0) {
            Gamestate.gameDone = 0;
            SendChoice();
            ResetCtl_initiateHardReset();
        }
        if ((in & kRight) == 0) {
            stop = 1;
            Gamestate.bye = 1;
            SendChoice();
            Bye();
        }
        SendState();
        sleep(kSendPeriodMs);
    }
}

void EndOfGameClient(void)
{
    EndOtherThreads();
    uint8_t shown = Gamestate.winy;
    ResultColour(shown);
    ScreenOptions(RESETSCREENC);
    for (;;) {
        GameState_t received;
        ZOLKA_WaitSemaphore(&WifiMutex);
        const bool taken = ReceiveRecord(received) == 0 && CheckStateRecord(&received);
        ZOLKA_SignalSemaphore(&WifiMutex);
        // A record without a result is a play record of the match that has
        // ended, arriving late: the match stays over.
        if (!taken || received.winy == 0) continue;
        // Play again is the finished state with only gameDone cleared.
        if (received.gameDone == 0) ResetCtl_initiateHardReset();
        if (received.bye == 1) Bye();
        // The result shown is the one the host's finished state holds.
        if (received.winy != shown) {
            shown = received.winy;
            ResultColour(shown);
            ScreenOptions(RESETSCREENC);
        }
    }
}
