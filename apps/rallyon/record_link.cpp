// The records during play: the host sends its whole state every 10 ms and
// takes the client's character record; the client sends its record every
// 10 ms and takes the state. Every received record is checked first; one
// that fails leaves the previous one in place.
#include <cstring>

#include "game_rules.h"
#include "rallyon.h"
#include "wifi_settings.h"

namespace {
constexpr uint32_t kSendPeriodMs = 10;
constexpr uint32_t kAfterReceiveMs = 10;

} // namespace

void SendJoinPair(void)
{
    SendRecord(client_ip, wifi_settings::kSendTo);
    SendRecord(Player[0], wifi_settings::kSendTo);
}

// ---- Host ------------------------------------------------------------------------------------

void SendDataToClient(void)
{
    for (;;) {
        Gamestate.players[1] = Player[1];
        std::memcpy(Gamestate.balls, Ball, sizeof Gamestate.balls);
        BallsAlive = LiveProjectiles();
        Gamestate.numberOfBalls = BallsAlive;
        Gamestate.bye = stop;
        ZOLKA_WaitSemaphore(&WifiMutex);
        SendRecord(Gamestate, client_ip);
        ZOLKA_SignalSemaphore(&WifiMutex);
        if (Gamestate.gameDone == 1) StartEndOfMatch();
        sleep(kSendPeriodMs);
    }
}

void ReceiveDataFromClient(void)
{
    for (;;) {
        GeneralPlayerInfo_t record;
        ZOLKA_WaitSemaphore(&WifiMutex);
        const long result = ReceiveRecord(record);
        if (result == 0 && IsJoinRepeat(&record, client_ip)) {
            // The client never had our answer and is still joining.
            SendRecord(Player[1], client_ip);
        } else if (result == 0 && CheckClientRecord(&record)) {
            Player[0] = record;
        }
        ZOLKA_SignalSemaphore(&WifiMutex);
        sleep(kAfterReceiveMs);
    }
}

// ---- Client ------------------------------------------------------------------------------------

void SendDataToHost(void)
{
    for (;;) {
        ZOLKA_WaitSemaphore(&WifiMutex);
        SendRecord(Player[0], wifi_settings::kSendTo);
        ZOLKA_SignalSemaphore(&WifiMutex);
        sleep(kSendPeriodMs);
    }
}

void ReceiveDataFromHost(void)
{
    for (;;) {
        GameState_t received;
        ZOLKA_WaitSemaphore(&WifiMutex);
        const bool taken = ReceiveRecord(received) == 0 && CheckStateRecord(&received);
        if (taken) Gamestate = received;
        ZOLKA_SignalSemaphore(&WifiMutex);
        if (taken) {
            Player[1] = Gamestate.players[1];
            std::memcpy(Ball, Gamestate.balls, sizeof Ball);
            BallsAlive = LiveProjectiles();
            if (Gamestate.gameDone == 1 && Gamestate.winy != 0) StartEndOfMatch();
        }
        sleep(kAfterReceiveMs);
    }
}
