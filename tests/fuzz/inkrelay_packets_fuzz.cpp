// Inkrelay's received packets: any sequence of 5-byte packets, taken by the
// board's own TakePacket into its peer list. Every stroke kept in the list
// must be one the drawing can fill inside the canvas, with a brush size in
// range, and the list's count never passes its room (the list is the
// program's own global array, so a store past it is caught).
#include "fuzz_input.h"
#include "inkrelay.h"
#include "stroke_rules.h"

// What the link's threads use besides TakePacket; the fuzzer calls TakePacket only.
GameState_t state;
StrokeQueue_t selfQueue;
StrokeQueue_t friendQueue;
semaphore_t cc3100;
ShownStrokes ownShown;
ShownStrokes peerShown;
void ZOLKA_WaitSemaphore(semaphore_t*) {}
void ZOLKA_SignalSemaphore(semaphore_t*) {}
void sleep(uint32_t) {}
int32_t StartCriticalSection(void) { return 0; }
void EndCriticalSection(int32_t) {}
StrokeCounts OwnCounts(void) { return {}; }
void SetOwnCounts(const StrokeCounts&) {}
extern "C" {
volatile uint32_t SystemTime;
void SendData(const uint8_t*, uint32_t, uint16_t) {}
long ReceiveData(uint8_t*, uint16_t) { return -1; }
long ReceiveDataIfWaiting(uint8_t*, uint16_t) { return -1; }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in{data, size};
    // Start part of the way into the list, so a short input reaches its end.
    state.friendStackPos = static_cast<uint16_t>(in.word() % (MAX_STROKES + 1));
    while (in.more()) {
        Packet_t packet;
        in.bytes(reinterpret_cast<uint8_t*>(&packet), sizeof packet);
        const uint16_t before = state.friendStackPos;
        TakePacket(&packet);
        const uint16_t after = state.friendStackPos;
        FUZZ_CHECK(after <= MAX_STROKES);
        if (after > before) {
            FUZZ_CHECK(after == before + 1);
            const BrushStroke_t& kept = friendQueue.strokes[before];
            FUZZ_CHECK(kept.brush.size >= MIN_SIZE && kept.brush.size <= MAX_SIZE);
            const StrokeArea area = StrokeFill(kept);
            if (!area.empty) {
                FUZZ_CHECK(area.x0 >= CANVAS_LEFT && area.x1 <= CANVAS_RIGHT && area.x0 <= area.x1);
                FUZZ_CHECK(area.y0 >= CANVAS_TOP && area.y1 <= CANVAS_BOTTOM && area.y0 <= area.y1);
            }
        }
    }
    return 0;
}
