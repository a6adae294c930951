// The join, and the four threads that exchange records during play.
//
// Each phase takes only whole records of the size it expects (the link drops
// datagrams of other sizes), and every step of the join is repeated until its
// answer shows up, so one lost, repeated or late datagram cannot leave a
// board waiting for good:
//   client  join records (joined 1, acknowledge 0) until the host's answer,
//           a state record with player.acknowledge 1;
//   host    answers every join record, and takes a record that acknowledges
//           as the acknowledgement;
//   client  records with joined 1 and acknowledge 1 until a board arrives;
//   host    sends the board to every record that asks for it, in the join
//           and during play.
// Either board may be restarted at any point: a freshly started host takes a
// record that asks for the board as a join already answered (the client was
// answered by the host's life before and waits for a board), and a host in
// play answers a join record as at the join (the client was restarted), so
// the two boards always come to a game.
#include <cstring>
#include <ctime>
#include <cstdlib>

#include "LCD.h"
#include "game_rules.h"
#include "record_checks.h"
#include "wifi_settings.h"

namespace {
constexpr uint32_t kHostSendMs = 3;
constexpr uint32_t kHostReceiveMs = 2;
constexpr uint32_t kClientSendMs = 4;
constexpr uint32_t kClientAfterReceiveMs = 1;
constexpr uint32_t kClientPassMs = 2;
constexpr uint32_t kLastBlastsMs = 50;

void SendState(GameState_t* state) { SendRecord(*state, clientAddress); }

void AddClientBlast(uint8_t who)
{
    if (who == 0) {
        ZOLKA_AddThread(ExplodeHost_C, 40, 0xFFFFFFFF, "explodehost");
    } else {
        ZOLKA_AddThread(ExplodeClient_C, 40, 0xFFFFFFFF, "explodeclient");
    }
}
} // namespace

// ---- Host -------------------------------------------------------------------------------

void SendBoard(void) { SendRecord(bricks, clientAddress); }

bool ReceiveClientRecord(void)
{
    SpecificPlayerInfo_t received;
    if (ReceiveWholeRecord(received) < 0) return false;
    TakeClientRecord(received, &clientSpecific);
    if (AsksForBoard(clientSpecific)) SendBoard();
    if (AsksToJoin(clientSpecific)) {
        GameState_t answer;
        const int32_t state = StartCriticalSection();
        answer = GState;
        EndCriticalSection(state);
        answer.player.acknowledge = 1;
        SendState(&answer);
    }
    return true;
}

void CreateGame(void)
{
    srand(static_cast<unsigned>(time(nullptr)));
    GState.players[0] = {HOST_START_X, HOST_START_Y, NONE, PLAYER_BLUE};
    GState.players[1] = {CLIENT_START_X, CLIENT_START_Y, NONE, PLAYER_RED};
    GState.overallScores[0] = 0;
    GState.overallScores[1] = 0;

    // The first record the link lets through is a join whose carried address
    // is its sender's; that address is the peer, and every send goes there.
    SpecificPlayerInfo_t received;
    while (ReceiveWholeRecord(received) < 0) {
    }
    clientAddress = received.IP_address;
    clientSpecific.IP_address = clientAddress;
    TakeClientRecord(received, &clientSpecific);
    while (!AsksToJoin(clientSpecific) && !AsksForBoard(clientSpecific)) {
        if (ReceiveWholeRecord(received) == 0) TakeClientRecord(received, &clientSpecific);
    }

    GState.player.acknowledge = 1;
    LCD_Text(160, 120, "Connected_H", PLAYER_BLUE);
    // A client that asks for the board already had its answer: it goes
    // straight on to the board.
    if (AsksToJoin(clientSpecific)) SendState(&GState);
    // Every further join record means the answer was lost: answer again.
    while (clientSpecific.acknowledge == 0) {
        if (ReceiveWholeRecord(received) < 0) continue;
        TakeClientRecord(received, &clientSpecific);
        if (AsksToJoin(clientSpecific)) SendState(&GState);
    }

    GState.player.ready = 1;
    Generateboard();
    SendBoard();
    GState.player.acknowledge = 0;
    GState.player.ready = 0;
    GState.player.joined = 0;
    AddHostPlaySet();
    ArmHostButton();
    ZOLKA_AddAPeriodicEvent(HostButton, 0, PORT4_IRQn);
    ZOLKA_KillSelf();
}

void SendDataToClient(void)
{
    bool settled = false;
    bool endAdded = false;
    for (;;) {
        // Settle the result, then copy the state whole: no other thread can
        // change it half way through the copy.
        GameState_t outgoing;
        const int32_t state = StartCriticalSection();
        if (GState.gameDone && !settled) {
            SettleResult(&GState);
            settled = true;
        }
        outgoing = GState;
        EndCriticalSection(state);

        ZOLKA_WaitSemaphore(&WIFI_semaphore);
        SendState(&outgoing);
        ZOLKA_SignalSemaphore(&WIFI_semaphore);
        if (outgoing.gameDone && !endAdded) {
            endAdded = true;
            ZOLKA_AddThread(EndOfGameHost, 1, 0xFFFFFFFF, "EndOfGameHost");
        }
        sleep(kHostSendMs);
    }
}

void ReceiveDataFromClient(void)
{
    for (;;) {
        ZOLKA_WaitSemaphore(&WIFI_semaphore);
        ReceiveClientRecord();
        ZOLKA_SignalSemaphore(&WIFI_semaphore);
        GState.players[1].direction = clientSpecific.direction;
        if (clientSpecific.hostCleared && GState.clearHostBomb) GState.clearHostBomb = 0;
        if (clientSpecific.clientCleared && GState.clearClientBomb) GState.clearClientBomb = 0;
        sleep(kHostReceiveMs);
    }
}

// ---- Client ---------------------------------------------------------------------------------

void SendClientRecord(void) { SendRecord(clientSpecific, wifi_settings::kSendTo); }

void AwaitBoard(void)
{
    Board_t received;
    for (;;) {
        SendClientRecord();
        if (ReceiveWholeRecord(received) == 0 && BoardRecordValid(received)) break;
    }
    std::memcpy(bricks, received, sizeof bricks);
}

void JoinGame(void)
{
    clientSpecific.IP_address = getLocalIP();
    clientSpecific.playerNumber = 0;
    clientSpecific.ready = 0;
    clientSpecific.joined = 1;
    clientSpecific.acknowledge = 0;
    GState.player.acknowledge = 0;

    // Join records until the answer; a receive that gets nothing waits up to
    // 50 ms, which paces the loop.
    for (;;) {
        SendClientRecord();
        GameState_t received;
        if (ReceiveWholeRecord(received) == 0 && received.player.acknowledge != 0) {
            TakeStateRecord(received, &GState);
            break;
        }
    }
    clientSpecific.acknowledge = 1;
    AwaitBoard();
    clientSpecific.ready = 0;
    clientSpecific.acknowledge = 0;
    clientSpecific.joined = 0;
    GenerateboardClient();
    AddClientPlaySet();
    ArmClientButton();
    ZOLKA_AddAPeriodicEvent(ClientButton, 0, PORT5_IRQn);
    ZOLKA_KillSelf();
}

void SendDataToHost(void)
{
    for (;;) {
        ZOLKA_WaitSemaphore(&WIFI_semaphore);
        SendClientRecord();
        ZOLKA_SignalSemaphore(&WIFI_semaphore);
        sleep(kClientSendMs);
    }
}

void ReceiveDataFromHost(void)
{
    // Late records of a game before are passed over, and a record that ends
    // a game is taken only when it ends this one (record_checks.h). This
    // game's records carry the games won the join's answer or the end of the
    // game before left in the state.
    GameUnderWay underWay = {{GState.overallScores[0], GState.overallScores[1]}, 0};
    bool bombSeen = false;
    for (;;) {
        GameState_t received;
        ZOLKA_WaitSemaphore(&WIFI_semaphore);
        long result = ReceiveWholeRecord(received);
        ZOLKA_SignalSemaphore(&WIFI_semaphore);
        sleep(kClientAfterReceiveMs);
        if (result == 0 && !OfGameUnderWay(&underWay, received)) result = -1;
        if (result == 0 && received.gameDone != 0 && !EndsThisGame(received, underWay.gamesWon, bombSeen)) {
            result = -1;
        }
        if (result == 0) {
            if (received.bombs[0].alive || received.bombs[1].alive) bombSeen = true;
            // Taken whole: the drawing thread never sees half a record.
            const int32_t state = StartCriticalSection();
            TakeStateRecord(received, &GState);
            EndCriticalSection(state);
        }
        if (GState.bombs[1].alive) clientSpecific.clientDroppedBomb = 0;
        if (GState.clearHostBomb && !clientSpecific.hostCleared) {
            clientSpecific.hostCleared = 1;
            AddClientBlast(0);
            ZOLKA_AddThread(Explosion, 50, 0xFFFFFFFF, "LED HOST");
        }
        if (GState.clearClientBomb && !clientSpecific.clientCleared) {
            clientSpecific.clientCleared = 1;
            AddClientBlast(1);
            ZOLKA_AddThread(Explosion, 50, 0xFFFFFFFF, "LED HOST");
        }
        if (GState.gameDone) {
            if (GState.clearHostBomb) AddClientBlast(0);
            if (GState.clearClientBomb) AddClientBlast(1);
            sleep(kLastBlastsMs);
            ZOLKA_AddThread(EndOfGameClient, 1, 0xFFFFFFFF, "EndOfGameClient");
        }
        sleep(kClientPassMs);
    }
}
