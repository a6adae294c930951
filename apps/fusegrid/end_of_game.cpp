// The end of a game on each board: the end-of-game thread stops every other
// thread, shows the result and the scores since power-up, resets the game
// and starts the next one. On the host the up button starts the re-match on
// a new board; the client rejoins by itself and receives it.
//
// The end must not rest on one datagram: the host repeats the final state
// record until the client's rejoin shows up, and the board goes to every
// record that asks for it (join_and_exchange.cpp).
#include <cstdio>
#include <cstring>

#include "LCD.h"
#include "driverlib.h"
#include "game_rules.h"
#include "record_checks.h"

namespace {
constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kBlack = 0x0000;
constexpr uint32_t kButtonPin = GPIO_PIN4;

void ShowResultAndScores(bool onHost)
{
    LCD_Clear(kWhite);
    const ResultText result = ResultLine(GState, onHost);
    LCD_Text(result.x, 40, result.text, result.colour);
    std::snprintf(reinterpret_cast<char*>(overallBlueScore), sizeof overallBlueScore, "BLUE SCORE %d",
                  GState.overallScores[0]);
    std::snprintf(reinterpret_cast<char*>(overallRedScore), sizeof overallRedScore, "RED SCORE %d",
                  GState.overallScores[1]);
    PutInCell(&GState.players[0], 2, 2);
    PutInCell(&GState.players[1], 6, 2);
    UpdatePlayerOnScreen(nullptr, &GState.players[0]);
    LCD_Text(50, 110, overallBlueScore, PLAYER_BLUE);
    UpdatePlayerOnScreen(nullptr, &GState.players[1]);
    LCD_Text(190, 110, overallRedScore, PLAYER_RED);
}

// Waits until no other thread is inside a locked section, stops them all,
// and frees every lock: a waiter handed a lock just before the kill dies
// holding it.
void StopPlay(semaphore_t* first, semaphore_t* second)
{
    ZOLKA_WaitSemaphore(first);
    ZOLKA_WaitSemaphore(second);
    ZOLKA_WaitSemaphore(&LED_semaphore);
    ZOLKA_SignalSemaphore(&LCD_semaphore);
    ZOLKA_SignalSemaphore(&WIFI_semaphore);
    ZOLKA_SignalSemaphore(&LED_semaphore);
    ZOLKA_KillAllOtherThreads();
    FreeAllLocks();
}

void ResetPlayersAndBlasts(void)
{
    PutInCell(&GState.players[0], HOST_START_X, HOST_START_Y);
    PutInCell(&GState.players[1], CLIENT_START_X, CLIENT_START_Y);
    GState.players[0].direction = NONE;
    GState.players[1].direction = NONE;
    GState.hostDead = 0;
    GState.clientDead = 0;
    GState.clearClientBomb = 0;
    GState.clearHostBomb = 0;
    GState.gameDone = 0;
    GState.winner = 0;
    GState.tie = 0;
    movedHost = 0;
    movedClient = 0;
    hostDroppedBomb = 0;
    std::memset(bricks, 0, sizeof bricks);
}

// One client record, if one comes within the link's wait; true when it asks to rejoin.
bool RejoinArrived(void)
{
    SpecificPlayerInfo_t received;
    if (ReceiveWholeRecord(received) < 0) return false;
    TakeClientRecord(received, &clientSpecific);
    return clientSpecific.joined != 0;
}
} // namespace

void EndOfGameHost(void)
{
    GPIO_disableInterrupt(GPIO_PORT_P4, kButtonPin);
    StopPlay(&LCD_semaphore, &WIFI_semaphore);
    // The state that ended the game, repeated until the client has it.
    GameState_t finalState = GState;

    ShowResultAndScores(true);
    LCD_Text(80, 130, "Press Up to Re-match ", kBlack);
    clientSpecific.acknowledge = 0;
    clientSpecific.ready = 0;
    clientSpecific.joined = 0;
    GState.player.acknowledge = 1;
    GState.player.ready = 0;
    GState.gameDone = 0;

    endGameFlag = 1;
    GPIO_clearInterruptFlag(GPIO_PORT_P4, kButtonPin);
    GPIO_enableInterrupt(GPIO_PORT_P4, kButtonPin);
    bool clientRejoining = false;
    while (endGameFlag != 0) {
        if (!clientRejoining) SendRecord(finalState, clientAddress);
        if (RejoinArrived()) clientRejoining = true;
    }

    endGameFlag = 0;
    ResetPlayersAndBlasts();
    for (Bomb_t& bomb : GState.bombs) bomb.alive = 0;
    GState.player.ready = 1;
    clientSpecific.joined = 0;
    Generateboard();
    // Records of the ended game (joined 0) are passed over.
    for (;;) {
        if (!clientRejoining) SendRecord(finalState, clientAddress);
        if (RejoinArrived()) break;
    }
    SendBoard();
    AddHostPlaySet();
    ArmHostButton();
    ZOLKA_KillSelf();
}

void EndOfGameClient(void)
{
    GPIO_disableInterrupt(GPIO_PORT_P5, kButtonPin);
    StopPlay(&WIFI_semaphore, &LCD_semaphore);
    ShowResultAndScores(false);

    clientSpecific.ready = 0;
    clientSpecific.acknowledge = 1;
    clientSpecific.joined = 0;
    GState.player.acknowledge = 0;
    GState.player.ready = 0;
    clientSpecific.clientCleared = 0;
    clientSpecific.hostCleared = 0;
    ResetPlayersAndBlasts();

    clientSpecific.joined = 1;
    AwaitBoard();
    // The rejoin is over: a later record must not read as a rejoin again.
    clientSpecific.joined = 0;
    clientSpecific.acknowledge = 0;
    GenerateboardClient();
    AddClientPlaySet();
    ArmClientButton();
    ZOLKA_KillSelf();
}
