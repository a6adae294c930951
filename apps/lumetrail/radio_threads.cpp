// The radio threads of play: the host sends the state to both clients and
// applies their requested directions; each client sends its own record and
// takes the host's state. Every send and receive of play holds `Wifi`.
#include <cstring>

#include "lumetrail.h"
#include "trail_rules.h"
#include "wifi_settings.h"

namespace {
constexpr uint32_t kHostSendPeriodMs = 5;
constexpr uint32_t kHostReceivePauseMs = 2;
constexpr uint32_t kClientSendPeriodMs = 2;
constexpr uint32_t kClientReceivePauseMs = 2;

// Host: takes a sound record of client slot i into the game. The address
// stays the one the client joined from; a direction other than the four
// unit steps leaves the player's direction as it was. An acknowledgement is
// no play record: it belongs to the end of the game before (a client whose
// answer was lost repeats it, with its old direction, until the restart
// reaches it), so a new game takes none of it.
void ApplyClientRecord(uint32_t i, const SpecificPlayerInfo_t& record)
{
    if (record.acknowledge != 0) return;
    game.clients[i] = record;
    game.clients[i].IP_address = joinedAddress[i];
    if (IsUnitStep(record.velocityX, record.velocityY)) {
        game.players[i + 1].velocityX = record.velocityX;
        game.players[i + 1].velocityY = record.velocityY;
    }
}

// Client: one bounded receive; true and the record in `received` when a
// sound one came.
bool ReceiveSoundState(GameState_t* received)
{
    if (ReceiveRecord(*received) < 0) return false;
    return StateRecordIsSound(*received);
}
} // namespace

void SendStateTo(uint32_t i)
{
    SendRecord(game, joinedAddress[i]);
}

int32_t ReceiveClientRecord(void)
{
    if (ReceiveRecord(client) < 0) return -1;
    return ClientRecordSlot(client, getLastSenderIP(), joinedAddress);
}

bool RepeatDue(Repeater* repeater)
{
    const uint32_t now = SystemTime;
    if (repeater->started && now - repeater->lastMs < HANDSHAKE_REPEAT_MS) return false;
    repeater->started = true;
    repeater->lastMs = now;
    return true;
}

bool ReceiveStateRecord(void)
{
    GameState_t received;
    if (!ReceiveSoundState(&received)) return false;
    std::memcpy(&game, &received, sizeof game);
    return true;
}

void SendDataToClient(void)
{
    for (;;) {
        ZOLKA_WaitSemaphore(&Wifi);
        SendStateTo(0);
        SendStateTo(1);
        ZOLKA_SignalSemaphore(&Wifi);
        OS_Sleep(kHostSendPeriodMs);
    }
}

void ReceiveDataFromClient(void)
{
    // One bounded receive per client place per pass, each sound record
    // applied to the client it came from, and a sleep between passes: a
    // silent client neither holds up the other nor keeps the processor.
    for (;;) {
        client.clientNumber = -1;
        for (uint32_t pass = 0; pass < MAX_NUM_OF_CLIENTS; ++pass) {
            ZOLKA_WaitSemaphore(&Wifi);
            const int32_t slot = ReceiveClientRecord();
            if (slot >= 0) ApplyClientRecord(static_cast<uint32_t>(slot), client);
            ZOLKA_SignalSemaphore(&Wifi);
        }
        OS_Sleep(kHostReceivePauseMs);
    }
}

void SendDataToHost(void)
{
    for (;;) {
        ZOLKA_WaitSemaphore(&Wifi);
        SendRecord(client, wifi_settings::kSendTo);
        ZOLKA_SignalSemaphore(&Wifi);
        OS_Sleep(kClientSendPeriodMs);
    }
}

void ReceiveDataFromHost(void)
{
    // The scores this game started with, those of the record that started it
    // (the join's ready record or the host's restart), still in `game`. A
    // late record of the game before is neither drawn on the new board nor
    // taken for the end of this game.
    uint8_t startScores[MAX_NUM_OF_PLAYERS];
    std::memcpy(startScores, game.overallScores, sizeof startScores);
    for (;;) {
        bool arrived = false;
        while (!arrived) {
            GameState_t received;
            ZOLKA_WaitSemaphore(&Wifi);
            arrived = ReceiveSoundState(&received) && !FromEarlierGame(received, startScores);
            if (arrived) std::memcpy(&game, &received, sizeof game);
            ZOLKA_SignalSemaphore(&Wifi);
        }
        if (game.gameDone) ZOLKA_AddThread(EndOfGameClient, 10, "endgameC");
        OS_Sleep(kClientReceivePauseMs);
    }
}
