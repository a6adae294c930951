// The data threads of play. The host sends its paddle, the balls and the
// score bars and takes the client's paddle; the client sends its paddle and
// takes the host's record with every ball row mirrored.
//
// A receive during play only takes a record that is already waiting and
// holds the link lock for that look alone: an empty wait under the lock would
// hold up the board's own sends, and the receive thread, more urgent than the
// drawing and the balls, would keep the processor through it.
#include "game_rules.h"
#include "paddleduo.h"
#include "wifi_settings.h"

namespace {
constexpr uint32_t kStatePeriodMs = 5;
constexpr uint32_t kPaddlePeriodMs = 2;
constexpr uint32_t kAfterPaddleMs = 2;
constexpr uint32_t kNothingWaitingMs = 1;
constexpr uint32_t kAfterReceiveMs = 1;
constexpr uint32_t kAfterStateMs = 5;

GameState_t sendState;

long ReceiveUnderLock(void* into, uint16_t size)
{
    ZOLKA_WaitSemaphore(&cc3100);
    const long result = ReceiveDataIfWaiting(static_cast<uint8_t*>(into), size);
    ZOLKA_SignalSemaphore(&cc3100);
    return result;
}
} // namespace

void SendDataToClient(void)
{
    for (;;) {
        for (uint32_t i = 0; i < MAX_NUM_OF_BALLS; ++i) sendState.balls[i] = balls[i];
        sendState.players[0] = player_1;
        sendState.LEDScores[0] = LEDScores[0];
        sendState.LEDScores[1] = LEDScores[1];
        ZOLKA_WaitSemaphore(&cc3100);
        SendData(reinterpret_cast<uint8_t*>(&sendState), clientInfo.IP_address, sizeof sendState);
        ZOLKA_SignalSemaphore(&cc3100);
        sleep(kStatePeriodMs);
    }
}

void ReceiveDataFromClient(void)
{
    for (;;) {
        GeneralPlayerInfo_t paddle;
        if (ReceiveUnderLock(&paddle, sizeof paddle) != 0) {
            sleep(kNothingWaitingMs);
            continue;
        }
        if (CheckPaddleRecord(&paddle)) player_2 = paddle;
        sleep(kAfterPaddleMs);
    }
}

void SendDataToHost(void)
{
    for (;;) {
        ZOLKA_WaitSemaphore(&cc3100);
        SendData(reinterpret_cast<uint8_t*>(&player_1), wifi_settings::kSendTo, sizeof player_1);
        ZOLKA_SignalSemaphore(&cc3100);
        sleep(kPaddlePeriodMs);
    }
}

void ReceiveDataFromHost(void)
{
    for (;;) {
        const long result = ReceiveUnderLock(&receivedState, sizeof receivedState);
        sleep(kAfterReceiveMs);
        if (result != 0) continue;
        CheckStateRecord(&receivedState, LEDScores);
        player_2 = receivedState.players[0];
        LEDScores[0] = receivedState.LEDScores[0];
        LEDScores[1] = receivedState.LEDScores[1];
        for (uint32_t i = 0; i < MAX_NUM_OF_BALLS; ++i) {
            balls[i] = receivedState.balls[i];
            balls[i].currentCenterY = MirrorRow(receivedState.balls[i].currentCenterY);
        }
        sleep(kAfterStateMs);
    }
}
