// The stroke link both boards run: Send passes the own strokes and undos to
// the peer, one packet every 10 ms; Receive keeps the peer list in step with
// the packets that arrive. Around a clear both hold back for a while, so
// that no stroke crosses a clear on the way (stroke_rules.h).
#include "inkrelay.h"
#include "stroke_rules.h"

namespace {
constexpr uint32_t kSendPeriodMs = 10;
constexpr uint32_t kReceivePauseMs = 8;

// The peer's last clear as this board took it.
ClearMark peerClear{};

void SendPacket(Packet_t* packet)
{
    SendRecord(*packet, state.ip);
}
} // namespace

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

void Send(void)
{
    for (;;) {
        // The choice and the send happen under the Wi-Fi lock, so packets
        // leave in the order their counts were taken: a clear (also sent under
        // the lock) never overtakes a stroke chosen before it. The counts are
        // shared with the undo button's handler, hence the masked interrupts.
        // For a while after the own drawing's last clear nothing goes (see
        // stroke_rules.h); the strokes drawn meanwhile wait in the own list.
        ZOLKA_WaitSemaphore(&cc3100);
        const bool paused = WithinSpanOfClear(ownClear, SystemTime, SENDING_PAUSED_AFTER_CLEAR_MS);
        const int32_t mask = StartCriticalSection();
        StrokeCounts counts = OwnCounts();
        uint16_t index = 0;
        const NextSend next = paused ? NextSend::Nothing : PickNextSend(&counts, &index);
        SetOwnCounts(counts);
        const BrushStroke_t stroke = selfQueue.strokes[index];
        EndCriticalSection(mask);
        if (next == NextSend::UndoPacket) {
            Undo();
        } else if (next == NextSend::Stroke) {
            SendStroke(&stroke);
        }
        ZOLKA_SignalSemaphore(&cc3100);
        sleep(kSendPeriodMs);
    }
}

void ReceiveStroke(void)
{
    Packet_t packet{};
    ZOLKA_WaitSemaphore(&cc3100);
    const long result = ReceiveRecord(packet);
    ZOLKA_SignalSemaphore(&cc3100);
    if (result == -1) return;
    TakePacket(&packet);
}

void TakePacket(const Packet_t* packet)
{
    BrushStroke_t stroke{};
    const PeerAction action = PassOverLateStrokes(CheckPacket(*packet, &stroke), &peerClear, SystemTime);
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
