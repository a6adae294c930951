// The board drawn at the start of every game, the scores, and the end of a
// game on each board: the host collects both clients' acknowledgements,
// shows the winner's colour, waits for its player's P4.4 press and restarts
// all three boards; a client shows the same colour and waits for the host.
#include "lumetrail.h"
#include "trail_rules.h"
#include "wifi_settings.h"

namespace {
constexpr const char kWaitingText[] = "WAITING FOR HOST TO START NEXT GAME.";
constexpr uint16_t kScoreX = 5;
constexpr uint16_t kScoreY[MAX_NUM_OF_PLAYERS] = {0, 25, 50};

void WriteWaitingText(void) { LCD_Text(0, 0, kWaitingText, WHITE); }

// Takes the given locks in order, ends every other thread, and sets the
// locks back to 1: a thread killed while it held one gives nothing back.
void TakeTheBoard(semaphore_t* const* locks, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) ZOLKA_WaitSemaphore(locks[i]);
    ZOLKA_KillAllThreads();
    for (uint32_t i = 0; i < count; ++i) ZOLKA_InitSemaphore(locks[i], 1);
}

void EndForEver(void)
{
    ZOLKA_KillSelf();
    for (;;) {
    }
}
} // namespace

void InitBoardState(void)
{
    ZOLKA_WaitSemaphore(&LCD);
    LCD_Clear(BLACK);
    LCD_DrawRectangle(ARENA_LEFT - 1, ARENA_LEFT, 0, SCREEN_HEIGHT, WHITE);   // the separator
    ZOLKA_SignalSemaphore(&LCD);
    updateOverallScores();
}

void updateOverallScores(void)
{
    ZOLKA_WaitSemaphore(&LCD);
    for (uint32_t k = 0; k < MAX_NUM_OF_PLAYERS; ++k) {
        char text[3];
        ScoreText(game.overallScores[k], text);
        LCD_Text(kScoreX, kScoreY[k], text, playerColors[k]);
    }
    ZOLKA_SignalSemaphore(&LCD);
}

void EndOfGameHost(void)
{
    semaphore_t* const locks[] = {&LCD, &Wifi, &PLAYER};
    TakeTheBoard(locks, 3);

    game.gameDone = 1;
    game.ready = 0;
    client.acknowledge = 0;
    client.clientNumber = -1;
    for (uint32_t i = 0; i < MAX_NUM_OF_CLIENTS; ++i) {
        game.clients[i].acknowledge = 0;
        Repeater state{};
        for (;;) {
            if (RepeatDue(&state)) SendStateTo(i);
            if (ReceiveClientRecord() == static_cast<int32_t>(i) && client.acknowledge == 1) break;
        }
        game.clients[i] = client;
        game.clients[i].IP_address = joinedAddress[i];
        SendStateTo(i);
    }

    const int32_t winner = WinnerIndex(game);
    if (winner >= 0) {
        LCD_Clear(game.players[winner].color);
        game.overallScores[winner] = static_cast<uint8_t>(game.overallScores[winner] + 1);
    }
    WriteWaitingText();

    while (restart == 0) {
    }
    restart = 0;

    ResetPlayers();
    game.gameDone = 0;
    game.alive = MAX_NUM_OF_PLAYERS;
    game.ready = 1;
    for (uint32_t i = 0; i < MAX_NUM_OF_CLIENTS; ++i) {
        SendStateTo(i);
        SendStateTo(i);
    }
    InitBoardState();
    AddHostThreads();
    EndForEver();
}

void EndOfGameClient(void)
{
    semaphore_t* const locks[] = {&Wifi, &LCD, &PLAYER, &LED};
    TakeTheBoard(locks, 4);

    const GameEnd end = EndOf(game);
    if (end.winner >= 0) LCD_Clear(game.players[end.winner].color);
    WriteWaitingText();

    // clientNumber was set to 0 or 1 at the join and nothing changes it since.
    const uint32_t slot = static_cast<uint32_t>(client.clientNumber);
    client.acknowledge = 1;
    game.clients[slot].acknowledge = 0;
    Repeater acknowledgement{};
    for (;;) {
        if (RepeatDue(&acknowledgement)) SendRecord(client, wifi_settings::kSendTo);
        if (ReceiveStateRecord() && AnswersAcknowledgement(game, slot, end)) break;
    }
    game.clients[slot].acknowledge = 0;
    client.acknowledge = 0;
    game.ready = 0;
    // Late records of the game that just ended say ready too: only the
    // host's restart ends the wait.
    while (!ReceiveStateRecord() || !IsRestartFor(game, slot, end)) {
    }
    game.ready = 0;

    client.velocityX = game.players[slot + 1].velocityX;
    client.velocityY = game.players[slot + 1].velocityY;
    InitBoardState();
    ZOLKA_AddThread(ReadJoystickClient, 149, "ReadJoystick");
    ZOLKA_AddThread(SendDataToHost, 149, "SendToHost");
    ZOLKA_AddThread(ReceiveDataFromHost, 150, "ReceiveFromHost");
    ZOLKA_AddThread(DrawClient, 175, "Draw");
    ZOLKA_AddThread(IdleThread, 255, "Idle");
    client.acknowledge = 0;
    client.ready = 0;
    client.joined = 1;
    EndForEver();
}
