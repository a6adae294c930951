// Accesses a part does not accept are reported by the register's name, and
// the part does what the chip does with them: a write to a read-only
// register changes nothing, reserved bits are dropped, a write-only register
// reads 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "msp432_registers.h"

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
};

std::vector<uint32_t> read_backs;

void firmware_main()
{
    for (const Case& c : kCases) {
        c.access();
        read_backs.push_back(c.read_back());
    }
}

TEST(RegisterTable, RefusedAccessesAreLoggedByTheRegistersName)
{
    testing::internal::CaptureStderr();
    sim::power_on(&firmware_main);
    sim::run_for_ms(1);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_EQ(read_backs.size(), kCases.size());
    for (size_t i = 0; i < kCases.size(); ++i) {
        EXPECT_NE(log.find(kCases[i].logged), std::string::npos) << kCases[i].logged << "\nlog:\n" << log;
        EXPECT_EQ(read_backs[i], kCases[i].expected) << kCases[i].logged;
    }
}

} // namespace
