// Kernel FIFOs: order, loss of the oldest word when full, blocking reads, wrap.
#include <gtest/gtest.h>

#include "kernel_harness.h"

using namespace kernel_test;

namespace fill {
struct Case {
    uint32_t written;       // words 1..written go in before any read
    uint32_t first_read;    // the oldest word left
    uint32_t lost;
};
constexpr Case kCases[] = {{15, 1, 0}, {16, 2, 1}, {20, 6, 5}};
std::vector<uint32_t> read_back[std::size(kCases)];
int32_t last_write_result[std::size(kCases)];
uint32_t lost[std::size(kCases)];
void body()
{
    for (size_t c = 0; c < std::size(kCases); ++c) {
        ZOLKA_InitFIFO(0);
        for (uint32_t w = 1; w <= kCases[c].written; ++w) last_write_result[c] = writeFIFO(0, w);
        lost[c] = FIFOs[0].LostData;
        const uint32_t queued = kCases[c].written - kCases[c].lost;
        for (uint32_t r = 0; r < queued; ++r) read_back[c].push_back(readFIFO(0));
    }
    for (;;) zolka_sleep(100);
}
} // namespace fill

TEST(Fifo, KeepsTheNewestFifteenWordsInOrderAndCountsTheLoss)
{
    boot([] {
        ZOLKA_AddThread(&fill::body, 1, 0, "F");
        ZOLKA_AddThread(&spin_forever, 255, 0, "IDLE");
    });
    sim::run_for_ms(20);
    for (size_t c = 0; c < std::size(fill::kCases); ++c) {
        const auto& k = fill::kCases[c];
        std::vector<uint32_t> expected;
        for (uint32_t w = k.first_read; w <= k.written; ++w) expected.push_back(w);
        EXPECT_EQ(fill::read_back[c], expected) << k.written << " written";
        EXPECT_EQ(fill::lost[c], k.lost) << k.written << " written";
        EXPECT_EQ(fill::last_write_result[c], k.lost ? 2 : 1) << k.written << " written";
    }
    EXPECT_EQ(FIFOs[0].CurrentSize, 0);
}

namespace blocking {
uint32_t got = 0, got_at = 0;
void reader()
{
    got = readFIFO(1);
    got_at = SystemTime;
    for (;;) zolka_sleep(100);
}
void writer_event()
{
    if (SystemTime == 10) writeFIFO(1, 7);
}
} // namespace blocking

TEST(Fifo, AReaderBlocksUntilAPeriodicEventWrites)
{
    boot([] {
        ZOLKA_InitFIFO(1);
        ZOLKA_AddThread(&blocking::reader, 1, 0, "R");
        ZOLKA_AddThread(&spin_forever, 255, 0, "IDLE");
        ZOLKA_AddPeriodicEvent(&blocking::writer_event, 1);
    });
    sim::run_for_ms(5);
    EXPECT_EQ(FIFOs[1].CurrentSize, -1);
    sim::run_for_ms(20);
    EXPECT_EQ(blocking::got, 7u);
    EXPECT_EQ(blocking::got_at, 10u);
}

namespace wrap {
bool back_at_start = false;
uint32_t mismatches = 0;
int32_t bad_index = 0;
void body()
{
    bad_index = ZOLKA_InitFIFO(4);
    ZOLKA_InitFIFO(2);
    for (uint32_t i = 0; i < 16; ++i) {
        writeFIFO(2, 100 + i);
        if (readFIFO(2) != 100 + i) ++mismatches;
    }
    back_at_start = FIFOs[2].Head == &FIFOs[2].Buffer[0] && FIFOs[2].Tail == &FIFOs[2].Buffer[0];
    for (;;) zolka_sleep(100);
}
} // namespace wrap

TEST(Fifo, PointersWrapBackToTheStartAndABadIndexIsRefused)
{
    boot([] {
        ZOLKA_AddThread(&wrap::body, 1, 0, "W");
        ZOLKA_AddThread(&spin_forever, 255, 0, "IDLE");
    });
    sim::run_for_ms(20);
    EXPECT_EQ(wrap::bad_index, 2);
    EXPECT_EQ(wrap::mismatches, 0u);
    EXPECT_TRUE(wrap::back_at_start);
}

// A producer in the tick overfills the FIFO while a slower reader takes words:
// whatever interleaving, every word read is newer than the one before, and
// words read plus words lost plus words still queued is words written.
namespace race {
uint32_t written = 0;
std::vector<uint32_t> seen;
void producer()
{
    for (int i = 0; i < 3; ++i) writeFIFO(3, ++written);
}
void reader()
{
    for (;;) {
        seen.push_back(readFIFO(3));
        DelayMs(1);  // slower than the writer: the FIFO fills and loses words
    }
}
} // namespace race

TEST(Fifo, AReaderAndAnOverfillingPeriodicWriterKeepTheFifoConsistent)
{
    race::seen.reserve(100000);
    boot([] {
        ZOLKA_InitFIFO(3);
        ZOLKA_AddThread(&race::reader, 1, 0, "R");
        ZOLKA_AddThread(&spin_forever, 255, 0, "IDLE");
        ZOLKA_AddPeriodicEvent(&race::producer, 1);
    });
    sim::run_for_ms(300);
    ASSERT_GT(race::seen.size(), 50u);
    ASSERT_GT(FIFOs[3].LostData, 0u);
    for (size_t i = 1; i < race::seen.size(); ++i) ASSERT_GT(race::seen[i], race::seen[i - 1]) << i;
    const FIFO_t& f = FIFOs[3];
    const auto queued = static_cast<uint32_t>((f.Tail - f.Head + 16) % 16);
    // The reader may have been stopped between taking a word and noting it.
    const uint64_t accounted = race::seen.size() + f.LostData + queued;
    EXPECT_LE(accounted, race::written);
    EXPECT_GE(accounted + 1, race::written);
}
