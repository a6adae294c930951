// The stroke link both boards run: Send passes the own strokes and undos to
// the peer, one packet every 10 ms; Receive keeps the peer list in step with
// the packets that arrive. A clear goes only once no stroke sent before it
// can arrive after it (stroke_rules.h).
#include "inkrelay.h"
#include "stroke_rules.h"

namespace {
constexpr uint32_t kSendPeriodMs = 10;
constexpr uint32_t kReceivePauseMs = 8;
// The most packets one pass takes: as many as the network processor holds.
constexpr uint32_t kMostWaitingPackets = 64;

void SendPacket(Packet_t* packet)
{
    SendRecord(*packet, state.ip);
}
} // namespace

ClearOrder clearOrder{};

void SendStroke(const BrushStroke_t* stroke)
{
    Packet_t packet{point, *stroke};
    SendPacket(&packet);
}

void Undo(void)
{
    Packet_t packet{undo, {}};
    SendPacket(&packet);
}

void SendClear(void)
{
    Packet_t packet{clear, {}};
    SendPacket(&packet);
}

void Send(void)
{
    for (;;) {
        // The choice and the send happen under the Wi-Fi lock, so packets
        // leave in the order their counts were taken: a clear (also sent under
        // the lock) never overtakes a stroke chosen before it. The counts are
        // shared with the undo button's handler, hence the masked interrupts.
        // While a shake's clear is owed the strokes drawn meanwhile wait in
        // the own list.
        ZOLKA_WaitSemaphore(&cc3100);
        const AfterClear step = StepAfterClear(clearOrder, SystemTime);
        if (step == AfterClear::SendOwedClear) {
            SendClear();
            NoteOwedClearSent(&clearOrder);
        } else if (step == AfterClear::SendStrokes) {
            const int32_t mask = StartCriticalSection();
            StrokeCounts counts = OwnCounts();
            uint16_t index = 0;
            const NextSend next = PickNextSend(&counts, &index);
            SetOwnCounts(counts);
            const BrushStroke_t stroke = selfQueue.strokes[index];
            EndCriticalSection(mask);
            if (next == NextSend::UndoPacket) {
                Undo();
            } else if (next == NextSend::Stroke) {
                SendStroke(&stroke);
            }
            if (next != NextSend::Nothing) NoteStrokeSent(&clearOrder, SystemTime);
        }
        ZOLKA_SignalSemaphore(&cc3100);
        sleep(kSendPeriodMs);
    }
}

void ReceiveStroke(void)
{
    // A shaken peer sends a clear every 6 ms, more than one packet a pass:
    // the packets already waiting behind the first are taken in the same
    // pass, so no backlog builds up to hold back what follows the clears.
    Packet_t packet{};
    ZOLKA_WaitSemaphore(&cc3100);
    long result = ReceiveRecord(packet);
    ZOLKA_SignalSemaphore(&cc3100);
    for (uint32_t taken = 0; result == 0;) {
        TakePacket(&packet);
        if (++taken == kMostWaitingPackets) break;
        ZOLKA_WaitSemaphore(&cc3100);
        result = ReceiveRecordIfWaiting(packet);
        ZOLKA_SignalSemaphore(&cc3100);
    }
}

void TakePacket(const Packet_t* packet)
{
    BrushStroke_t stroke{};
    const PeerAction action = CheckPacket(*packet, &stroke);
    uint16_t count = state.friendStackPos;
    if (ApplyPeerAction(action, &count)) {
        NoteStored(&peerShown, count);
        friendQueue.strokes[count] = stroke;
        count = static_cast<uint16_t>(count + 1);
    }
    state.friendStackPos = count;
}

void Receive(void)
{
    for (;;) {
        ReceiveStroke();
        sleep(kReceivePauseMs);
    }
}
