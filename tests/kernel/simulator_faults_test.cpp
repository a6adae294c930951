// The simulator stops with a clear message, never a hang or a silent wrong
// run, when the firmware jumps nowhere, touches an unknown register,
// overflows its stack or takes an interrupt nobody handles.
#include <gtest/gtest.h>

#include "host_threads.h"
#include "kernel_harness.h"
#include "sim_log.h"

using namespace kernel_test;

namespace {

void (*volatile nowhere)() = nullptr;

void run_thread(void (*body)())
{
    static void (*chosen)() = nullptr;
    chosen = body;
    boot([] {
        ZOLKA_AddThread(chosen, 1, 0, "BAD");
        ZOLKA_AddThread(&spin_forever, 255, 0, "IDLE");
    });
    sim::run_for_ms(50);
}

void call_null() { nowhere(); }
void unknown_register() { (void)uint32_t(HW_REG32(0x40009000u)); }
uint32_t recurse(uint32_t depth)
{
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    return depth == 0 ? frame[0] : recurse(depth + 1) + frame[0];
}
void overflow() { recurse(1); }
void unhandled_interrupt()
{
    NVIC_ISER(0) = 1u << 3;   // WDT_A's line, with no handler installed
    NVIC_ISPR(0) = 1u << 3;
    for (;;) zolka_sleep(1);
}
void handler_in_data()
{
    static uint32_t not_code = 0;
    ZOLKA_AddAperiodicEvent_Priority(reinterpret_cast<void (*)()>(&not_code), 3, PORT4_IRQn);
    NVIC_ISPR(PORT4_IRQn / 32) = 1u << (PORT4_IRQn % 32);
    for (;;) zolka_sleep(1);
}

} // namespace

using sim::kFatalExitStatus;

TEST(SimulatorFaults, JumpToNull)
{
    EXPECT_EXIT(run_thread(&call_null), testing::ExitedWithCode(kFatalExitStatus), "jumped to address 0");
}

TEST(SimulatorFaults, UnknownRegister)
{
    EXPECT_EXIT(run_thread(&unknown_register), testing::ExitedWithCode(kFatalExitStatus),
                "read 4 bytes at 0x40009000, where no register is modelled");
}

TEST(SimulatorFaults, StackOverflowIsCaughtAndNamed)
{
    EXPECT_EXIT(run_thread(&overflow), testing::ExitedWithCode(kFatalExitStatus), "stack overflow in BAD");
}

TEST(SimulatorFaults, InterruptWithoutAHandler)
{
    EXPECT_EXIT(run_thread(&unhandled_interrupt), testing::ExitedWithCode(kFatalExitStatus),
                "unexpected WDT_A interrupt: no handler is installed");
}

TEST(SimulatorFaults, VectorThatIsNotCode)
{
    EXPECT_EXIT(run_thread(&handler_in_data), testing::ExitedWithCode(kFatalExitStatus), "which is not code");
}

namespace deep {
uint32_t sink = 0;
uint32_t use_stack(uint32_t n)
{
    volatile char frame[1024];
    frame[n % 1024] = static_cast<char>(n);
    return n == 0 ? frame[0] : use_stack(n - 1) + frame[n % 1024];
}
void body()
{
    // About 2 KB of host stack for every byte the simulator allows a byte of
    // chip stack (8 KB, or more where sanitizers make frames larger): far
    // beyond a 1 KB chip stack.
    sink = use_stack(2 * static_cast<uint32_t>(sim::kHostBytesPerChipByte));
    for (;;) zolka_sleep(1);
}
} // namespace deep

TEST(SimulatorFaults, AThreadThatOutgrowsItsChipStackIsReported)
{
    testing::internal::CaptureStderr();
    run_thread(&deep::body);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("thread 'BAD' (slot 0) used"), std::string::npos) << log;
    EXPECT_NE(log.find("more than its 1024-byte chip stack allows"), std::string::npos) << log;
    EXPECT_EQ(log.find("'IDLE'"), std::string::npos) << log;
}
