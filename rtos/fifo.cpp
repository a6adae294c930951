// Kernel FIFOs: 32-bit words from producers (threads or handlers: interrupt
// handlers and periodic events) to consumer threads. A reader blocks until a
// word is there; a writer never blocks, so a handler can write.
//
// Two kinds, by build. The reference FIFO keeps at most 15 words (one slot
// always free) and a write into a full one drops the oldest word. The other
// keeps 16, the newest word taking the oldest word's place when full.
//
// The reader's take of the word at Head and the writer's drop or overwrite of
// the oldest word both move Head, so each is done inside a critical section:
// that is also how the writer excludes readers, since a writer running in a
// handler must never wait on the FIFO's mutex. "Full" is decided from
// the words actually queued, not from CurrentSize, which a reader that has
// claimed a word but not yet taken it has already lowered.
#include "kernel_internal.h"

FIFO_t FIFOs[zolka::kFifoCount];

namespace {

constexpr bool kKeepSixteen = zolka::kBuild.fifo == zolka_rules::Fifo::KeepSixteen;
uint32_t queued[zolka::kFifoCount];   // words in each FIFO's buffer

int32_t* step(FIFO_t& f, int32_t* p)
{
    ++p;
    return p == &f.Buffer[kFifoWords] ? &f.Buffer[0] : p;
}

constexpr uint32_t kCapacity = kKeepSixteen ? kFifoWords : kFifoWords - 1;

} // namespace

int32_t ZOLKA_InitFIFO(uint32_t FIFOIndex)
{
    if (FIFOIndex >= zolka::kFifoCount) {
        return kKeepSixteen ? -1 : 2;
    }
    FIFO_t& f = FIFOs[FIFOIndex];
    f.Head = &f.Buffer[0];
    f.Tail = &f.Buffer[0];
    if constexpr (!kKeepSixteen) {
        f.LostData = 0;   // a sixteen-word FIFO's count of lost words survives a reset
    }
    queued[FIFOIndex] = 0;
    ZOLKA_InitSemaphore(&f.CurrentSize, 0);
    ZOLKA_InitSemaphore(&f.Mutex, 1);
    return kKeepSixteen ? static_cast<int32_t>(FIFOIndex) : 1;
}

uint32_t readFIFO(uint32_t FIFOChoice)
{
    FIFO_t& f = FIFOs[FIFOChoice];
    ZOLKA_WaitSemaphore(&f.CurrentSize);
    ZOLKA_WaitSemaphore(&f.Mutex);
    const int32_t state = StartCriticalSection();
    const auto word = static_cast<uint32_t>(*f.Head);
    f.Head = step(f, f.Head);
    --queued[FIFOChoice];
    EndCriticalSection(state);
    ZOLKA_SignalSemaphore(&f.Mutex);
    return word;
}

int32_t writeFIFO(uint32_t FIFOChoice, uint32_t Data)
{
    FIFO_t& f = FIFOs[FIFOChoice];
    const int32_t state = StartCriticalSection();
    const bool full = queued[FIFOChoice] == kCapacity;
    if (full) {
        ++f.LostData;
        f.Head = step(f, f.Head);   // the oldest word goes
    } else {
        ++queued[FIFOChoice];
    }
    *f.Tail = static_cast<int32_t>(Data);
    f.Tail = step(f, f.Tail);
    if (!full) {
        ZOLKA_SignalSemaphore(&f.CurrentSize);
    }
    EndCriticalSection(state);
    return full ? 2 : 1;
}
