// The radio threads of each role, and the checked receive both roles use.
// Each pass takes WifiLock only around its one send or receive. A record of
// another round than the board's own (a late copy from the round before, or
// one of the join) is dropped, so it can neither end nor start a round.
#include "golf.h"
#include "golf_rules.h"
#include "wifi_settings.h"

namespace {
constexpr uint32_t kHostSendPeriodMs = 5;
constexpr uint32_t kClientSendPeriodMs = 2;
constexpr uint32_t kReceivePauseMs = 2;

// A send thread's loop: this board's record to its peer, then a sleep.
void SendOwnRecordEvery(uint32_t periodMs)
{
    for (;;) {
        ZOLKA_WaitSemaphore(&WifiLock);
        SendOwnRecord();
        ZOLKA_SignalSemaphore(&WifiLock);
        sleep(periodMs);
    }
}
} // namespace

void SendOwnRecord(void)
{
    if (isHost == 1) {
        SendRecord(gameState, clientAddress);
    } else {
        SendRecord(client, wifi_settings::kSendTo);
    }
}

bool ReceiveClientRecord(SpecificPlayerInfo_t* record)
{
    SpecificPlayerInfo_t received;
    if (ReceiveRecord(received) < 0) return false;
    if (!ClientRecordUsable(&received, clientAddress)) return false;
    *record = received;
    return true;
}

bool ReceiveStateRecord(GameState_t* record)
{
    GameState_t received;
    if (ReceiveRecord(received) < 0) return false;
    if (!StateRecordUsable(&received)) return false;
    *record = received;
    return true;
}

void TakeStateRecord(const GameState_t* record)
{
    const GeneralPlayerInfo_t colours[2] = {gameState.players[0], gameState.players[1]};
    gameState = *record;
    gameState.players[0] = colours[0];
    gameState.players[1] = colours[1];
}

// ---- Host ------------------------------------------------------------------------------------

void SendDataToClient(void) { SendOwnRecordEvery(kHostSendPeriodMs); }

void ReceiveDataFromClient(void)
{
    for (;;) {
        SpecificPlayerInfo_t record;
        ZOLKA_WaitSemaphore(&WifiLock);
        const bool received = ReceiveClientRecord(&record);
        ZOLKA_SignalSemaphore(&WifiLock);
        if (received && record.playerNum == gameState.player.playerNum) client = record;
        if (client.win == 1) {
            gameState.gameDone = 1;
            inHole = 1;
            winnerCol = 0;
        }
        sleep(kReceivePauseMs);
    }
}

// ---- Client ----------------------------------------------------------------------------------

void SendDataToHost(void) { SendOwnRecordEvery(kClientSendPeriodMs); }

void ReceiveDataFromHost(void)
{
    for (;;) {
        GameState_t record;
        ZOLKA_WaitSemaphore(&WifiLock);
        const bool received = ReceiveStateRecord(&record);
        ZOLKA_SignalSemaphore(&WifiLock);
        if (received && record.player.playerNum == client.playerNum) TakeStateRecord(&record);
        if (gameState.player.win == 1) {
            inHole = 1;
            winnerCol = 1;
        }
        sleep(kReceivePauseMs);
    }
}
