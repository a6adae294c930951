// FIFOs: order through a blocking reader, and the oldest word dropped when full.
#include "kernel_test.h"

namespace kernel_test {

// ============================================================================
// FIFOs: order through a blocking reader, and the oldest word dropped when full.
constexpr uint32_t kFifoWordsSent = 9;
uint32_t fifo_received[kFifoWordsSent];

void fifo_consumer(void)
{
    for (uint32_t i = 0; i < kFifoWordsSent; ++i) {
        fifo_received[i] = readFIFO(0);
        log_event('c');
    }
    ZOLKA_SignalSemaphore(&finished);
}

void fifo_producer(void)
{
    // Three words at a time, inside a critical section so that the consumer
    // cannot take one before the batch is complete.
    for (uint32_t i = 0; i < kFifoWordsSent; i += 3) {
        const int32_t state = StartCriticalSection();
        for (uint32_t j = i; j < i + 3; ++j) {
            writeFIFO(0, 100u + j);
        }
        log_event('p');
        EndCriticalSection(state);
        nap(1);  // the consumer empties the FIFO and blocks again
    }
    ZOLKA_SignalSemaphore(&finished);
}

void test_fifo(void)
{
    const bool init_ok = ZOLKA_InitFIFO(0) == 1 && ZOLKA_InitFIFO(1) == 1 && ZOLKA_InitFIFO(4) == 2;
    clear_log();
    add(fifo_consumer, rank(4), "consumer");
    add(fifo_producer, rank(12), "producer");
    wait_finished(2);
    wait_helpers_gone();
    bool in_order = true;
    for (uint32_t i = 0; i < kFifoWordsSent; ++i) {
        in_order = in_order && fifo_received[i] == 100u + i;
    }
    check("FIFO words reach a blocking reader in order", init_ok && in_order && log_is("pcccpcccpccc"));

    constexpr uint32_t kCapacity = kFifoWords - 1;
    uint32_t plain_writes = 0;
    uint32_t dropping_writes = 0;
    for (uint32_t i = 1; i <= kCapacity + 2; ++i) {
        const int32_t result = writeFIFO(1, i);
        plain_writes += result == 1 ? 1u : 0u;
        dropping_writes += result == 2 ? 1u : 0u;
    }
    bool oldest_dropped = true;
    for (uint32_t i = 3; i <= kCapacity + 2; ++i) {
        oldest_dropped = oldest_dropped && readFIFO(1) == i;
    }
    check("a full FIFO drops its oldest words and counts them",
          plain_writes == kCapacity && dropping_writes == 2 && FIFOs[1].LostData == 2 && oldest_dropped &&
              FIFOs[1].CurrentSize == 0);
}

} // namespace kernel_test
