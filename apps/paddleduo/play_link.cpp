// The data threads of play. The host sends its paddle, the balls and the
// score bars and takes the client's paddle; the client sends its paddle and
// takes the host's record with every ball row mirrored.
//
// A receive during play only takes records that are already waiting and
// holds the link lock for that look alone: an empty wait under the lock would
// hold up the board's own sends, and the receive thread, more urgent than the
// drawing and the balls, would keep the processor through it. Each side sends
// faster than the other takes one record a pass, so every pass takes all the
// records waiting and acts on the newest: the older ones are stale, and left
// waiting they would build a backlog that shows the other board late.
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

// The most records one pass takes: as many as the network processor can hold.
constexpr uint32_t kMostWaitingRecords = 64;

GameState_t sendState;

// Takes every record of its size already waiting and keeps in `newest` the
// last one that `sound` accepts; true when one was kept.
template <typename Record>
bool TakeNewestWaiting(Record* newest, bool (*sound)(Record*))
{
    bool kept = false;
    ZOLKA_WaitSemaphore(&cc3100);
    for (uint32_t n = 0; n < kMostWaitingRecords; ++n) {
        Record record;
        if (ReceiveRecordIfWaiting(record) != 0) break;
        if (!sound(&record)) continue;
        *newest = record;
        kept = true;
    }
    ZOLKA_SignalSemaphore(&cc3100);
    return kept;
}

// Every play record is taken, and no late join answer; CheckStateRecord
// makes the newest safe to use.
bool PlayState(GameState_t* state) { return IsPlayRecord(*state); }
} // namespace

void SendDataToClient(void)
{
    for (;;) {
        for (uint32_t i = 0; i < MAX_NUM_OF_BALLS; ++i) sendState.balls[i] = balls[i];
        sendState.players[0] = player_1;
        sendState.LEDScores[0] = LEDScores[0];
        sendState.LEDScores[1] = LEDScores[1];
        ZOLKA_WaitSemaphore(&cc3100);
        SendRecord(sendState, clientInfo.IP_address);
        ZOLKA_SignalSemaphore(&cc3100);
        sleep(kStatePeriodMs);
    }
}

void ReceiveDataFromClient(void)
{
    for (;;) {
        GeneralPlayerInfo_t paddle;
        if (!TakeNewestWaiting(&paddle, CheckPaddleRecord)) {
            sleep(kNothingWaitingMs);
            continue;
        }
        player_2 = paddle;
        sleep(kAfterPaddleMs);
    }
}

void SendDataToHost(void)
{
    for (;;) {
        ZOLKA_WaitSemaphore(&cc3100);
        SendRecord(player_1, wifi_settings::kSendTo);
        ZOLKA_SignalSemaphore(&cc3100);
        sleep(kPaddlePeriodMs);
    }
}

void ReceiveDataFromHost(void)
{
    for (;;) {
        const bool took = TakeNewestWaiting(&receivedState, PlayState);
        sleep(kAfterReceiveMs);
        if (!took) continue;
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
