// Accesses a part does not accept are reported by the register's name, and
// the part does what the chip does with them: a write to a read-only
// register changes nothing, reserved bits are dropped, a write-only register
// reads 0. An access of a size the register does not take stops the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "msp432_registers.h"
#include "sim_log.h"

namespace {

struct Case {
    void (*access)();
    uint32_t (*read_back)();
    uint32_t expected;
    const char* logged;
};

const std::vector<Case> kCases = {
    // Timer32's current count is read-only: it stays at its reset value.
    {[] { T32_VALUE(TIMER32_0_BASE) = 0x1234u; }, [] { return uint32_t{T32_VALUE(TIMER32_0_BASE)}; }, 0xFFFFu,
     "Timer32: the firmware wrote 0x1234 to T32VALUE1, a read-only register; the write is ignored"},
    {[] { T32_RIS(TIMER32_1_BASE) = 1u; }, [] { return uint32_t{T32_RIS(TIMER32_1_BASE)}; }, 0u,
     "Timer32: the firmware wrote 0x1 to T32RIS2, a read-only register; the write is ignored"},
    // Bit 4 of the control register does not exist; the rest of the write stands.
    {[] { T32_CONTROL(TIMER32_1_BASE) = 0x32u; }, [] { return uint32_t{T32_CONTROL(TIMER32_1_BASE)}; }, 0x22u,
     "Timer32: the firmware set reserved bits 0x10 of T32CONTROL2; they are dropped"},
    {[] {}, [] { return uint32_t{T32_INTCLR(TIMER32_0_BASE)}; }, 0u,
     "Timer32: the firmware read T32INTCLR1, a write-only register; it reads 0"},
    // The converter's flags are cleared through CLRIFGR0, which reads nothing.
    {[] { ADC14_IFGR0 = 1u; }, [] { return uint32_t{ADC14_IFGR0}; }, 0u,
     "ADC14: the firmware wrote 0x1 to ADC14IFGR0, a read-only register; the write is ignored"},
    {[] {}, [] { return uint32_t{ADC14_CLRIFGR0}; }, 0u,
     "ADC14: the firmware read ADC14CLRIFGR0, a write-only register; it reads 0"},
    // The core's own registers: the active bits and the CPU's identity are read-only.
    {[] { NVIC_IABR(0) = 1u << 3; }, [] { return uint32_t{NVIC_IABR(0)}; }, 0u,
     "NVIC: the firmware wrote 0x8 to NVIC_IABR0, a read-only register; the write is ignored"},
    {[] { SCB_CPUID = 0u; }, [] { return uint32_t{SCB_CPUID}; }, 0x410FC241u,
     "SCB: the firmware wrote 0x0 to SCB_CPUID, a read-only register; the write is ignored"},
};

std::vector<uint32_t> read_backs;

void read_back_firmware()
{
    for (const Case& c : kCases) {
        c.access();
        read_backs.push_back(c.read_back());
    }
}

TEST(RegisterTable, RefusedAccessesAreLoggedByTheRegistersName)
{
    testing::internal::CaptureStderr();
    sim::power_on(&read_back_firmware);
    sim::run_for_ms(1);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_EQ(read_backs.size(), kCases.size());
    for (size_t i = 0; i < kCases.size(); ++i) {
        EXPECT_NE(log.find(kCases[i].logged), std::string::npos) << kCases[i].logged << "\nlog:\n" << log;
        EXPECT_EQ(read_backs[i], kCases[i].expected) << kCases[i].logged;
    }
}

// ADC14's registers are words, the NVIC's enable banks too; a port's byte
// registers take wider accesses, which reach the bytes that follow.
void adc_memory_as_half_word() { (void)uint16_t(HW_REG16(0x40012098u)); }
void nvic_enable_as_byte() { HW_REG8(0xE000E100u) = 1u; }

TEST(RegisterTable, AnAccessOfASizeTheRegisterDoesNotTakeStopsTheRun)
{
    EXPECT_EXIT(
        {
            sim::power_on(&adc_memory_as_half_word);
            sim::run_for_ms(1);
        },
        testing::ExitedWithCode(sim::kFatalExitStatus),
        "the firmware read ADC14MEM0 of ADC14 in a 2-byte access, a size it does not take");
    EXPECT_EXIT(
        {
            sim::power_on(&nvic_enable_as_byte);
            sim::run_for_ms(1);
        },
        testing::ExitedWithCode(sim::kFatalExitStatus),
        "the firmware wrote NVIC_ISER0 of NVIC in a 1-byte access, a size it does not take");
}

} // namespace
