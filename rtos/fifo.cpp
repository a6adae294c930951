// Kernel FIFOs: 32-bit words from producers (threads or periodic events) to
// consumer threads. A reader blocks until a word is there; a writer never
// blocks: into a full FIFO it drops the oldest word and counts the loss.
//
// The reader's take of the word at Head and the writer's drop of the oldest
// word both move Head, so each is done inside a critical section, and the
// writer decides "full" from the buffer itself (15 words queued) rather than
// from CurrentSize, which a reader that has claimed a word but not yet taken
// it has already lowered.
#include "zolka.h"

FIFO_t FIFOs[zolka::kFifoCount];

namespace {

int32_t* step(FIFO_t& f, int32_t* p)
{
    ++p;
    return p == &f.Buffer[kFifoWords] ? &f.Buffer[0] : p;
}

} // namespace

// Empties FIFO i. Returns 1, or 2 for an index outside 0..3. Called from: main.
int32_t ZOLKA_InitFIFO(uint32_t FIFOIndex)
{
    if (FIFOIndex >= zolka::kFifoCount) {
        return 2;
    }
    FIFO_t& f = FIFOs[FIFOIndex];
    f.Head = &f.Buffer[0];
    f.Tail = &f.Buffer[0];
    f.LostData = 0;
    ZOLKA_InitSemaphore(&f.CurrentSize, 0);
    ZOLKA_InitSemaphore(&f.Mutex, 1);
    return 1;
}

// Returns the oldest word, blocking while the FIFO is empty. Called from: threads.
uint32_t readFIFO(uint32_t FIFOChoice)
{
    FIFO_t& f = FIFOs[FIFOChoice];
    ZOLKA_WaitSemaphore(&f.CurrentSize);
    ZOLKA_WaitSemaphore(&f.Mutex);
    const int32_t state = StartCriticalSection();
    const auto word = static_cast<uint32_t>(*f.Head);
    f.Head = step(f, f.Head);
    EndCriticalSection(state);
    ZOLKA_SignalSemaphore(&f.Mutex);
    return word;
}

// Queues a word; returns 2 when the oldest word was dropped to make room, else 1.
// Called from: threads and periodic events.
int32_t writeFIFO(uint32_t FIFOChoice, uint32_t Data)
{
    FIFO_t& f = FIFOs[FIFOChoice];
    const int32_t state = StartCriticalSection();
    const bool full = step(f, f.Tail) == f.Head;
    if (full) {
        ++f.LostData;
        f.Head = step(f, f.Head);
    }
    *f.Tail = static_cast<int32_t>(Data);
    f.Tail = step(f, f.Tail);
    if (!full) {
        ZOLKA_SignalSemaphore(&f.CurrentSize);
    }
    EndCriticalSection(state);
    return full ? 2 : 1;
}
