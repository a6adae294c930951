// System control block: interrupt control and state (pending PendSV and
// SysTick, the active vector), the vector table offset, the system handler
// priorities and the coprocessor access register; and the FPU's context
// control registers.
#include "core_peripherals.h"
#include "sim_log.h"

namespace sim {

namespace {
enum Offset : uint32_t {
    CPUID = 0x00, ICSR = 0x04, VTOR = 0x08, AIRCR = 0x0C, SCR = 0x10, CCR = 0x14,
    SHPR1 = 0x18, SHCSR = 0x24, CPACR = 0x88,
};
constexpr uint32_t kCortexM4r0p1 = 0x410FC241u;
constexpr uint32_t kPendSvSet = 1u << 28, kPendSvClr = 1u << 27, kPendStSet = 1u << 26, kPendStClr = 1u << 25;
constexpr uint32_t kStackAlign = 1u << 9;
constexpr uint32_t kRetToBase = 1u << 11;
constexpr uint32_t kVectKey = 0x05FAu;
constexpr uint32_t kSysResetReq = 1u << 2;
} // namespace

#define SHPR_BYTE(n)                                                                                                \
    {SHPR1 + (n) - 4, "SCB_PRI_" #n, 0, Access::ReadWrite, 0, &SystemControlBlock::read_priorities,                   \
     &SystemControlBlock::write_priorities}

// SCR, CCR, SHCSR and CPACR keep what the firmware writes; the rest views the
// CPU's exception state. The system handler priorities are bytes, one per
// exception 4 to 15.
const SystemControlBlock::Register SystemControlBlock::kRegisters[20] = {
    {CPUID, "SCB_CPUID", 0, Access::ReadOnly, 0, &SystemControlBlock::read_cpu_id, nullptr},
    {ICSR, "SCB_ICSR", 0, Access::ReadWrite, 0, &SystemControlBlock::read_interrupt_state,
     &SystemControlBlock::write_interrupt_state},
    {VTOR, "SCB_VTOR", 0, Access::ReadWrite, 0, &SystemControlBlock::read_vector_table,
     &SystemControlBlock::write_vector_table},
    {AIRCR, "SCB_AIRCR", 0, Access::ReadWrite, 0, &SystemControlBlock::read_reset_control,
     &SystemControlBlock::write_reset_control},
    {SCR, "SCB_SCR", 0, Access::ReadWrite, 0, nullptr, nullptr},
    {CCR, "SCB_CCR", kStackAlign, Access::ReadWrite, 0, nullptr, nullptr},
    SHPR_BYTE(4), SHPR_BYTE(5), SHPR_BYTE(6), SHPR_BYTE(7), SHPR_BYTE(8), SHPR_BYTE(9),
    SHPR_BYTE(10), SHPR_BYTE(11), SHPR_BYTE(12), SHPR_BYTE(13), SHPR_BYTE(14), SHPR_BYTE(15),
    {SHCSR, "SCB_SHCSR", 0, Access::ReadWrite, 0, nullptr, nullptr},
    {CPACR, "SCB_CPACR", 0, Access::ReadWrite, 0, nullptr, nullptr},
};
#undef SHPR_BYTE

SystemControlBlock::SystemControlBlock(const Placement& place) : RegisterTable(place, kRegisters) {}

void SystemControlBlock::reset()
{
    reset_registers();
    reset_requested_ = false;
}

uint32_t SystemControlBlock::read_cpu_id(const Register&, uint32_t) { return kCortexM4r0p1; }

uint32_t SystemControlBlock::read_interrupt_state(const Register&, uint32_t)
{
    uint32_t value = cpu_active_exception();
    if (cpu_active_depth() <= 1) value |= kRetToBase;
    if (cpu_is_pending(kExceptionPendSv)) value |= kPendSvSet;
    if (cpu_is_pending(kExceptionSysTick)) value |= kPendStSet;
    return value;
}

void SystemControlBlock::write_interrupt_state(const Register&, uint32_t value, uint32_t)
{
    if (value & kPendSvSet) cpu_set_pending(kExceptionPendSv, true);
    if (value & kPendSvClr) cpu_set_pending(kExceptionPendSv, false);
    if (value & kPendStSet) cpu_set_pending(kExceptionSysTick, true);
    if (value & kPendStClr) cpu_set_pending(kExceptionSysTick, false);
}

uint32_t SystemControlBlock::read_vector_table(const Register&, uint32_t) { return cpu_vtor(); }

void SystemControlBlock::write_vector_table(const Register&, uint32_t value, uint32_t) { cpu_set_vtor(value); }

uint32_t SystemControlBlock::read_reset_control(const Register&, uint32_t) { return 0xFA050000u; }

void SystemControlBlock::write_reset_control(const Register&, uint32_t value, uint32_t)
{
    if ((value >> 16) != kVectKey) {
        log("SCB: AIRCR write without its key is ignored, as the core ignores it");
    } else if (value & kSysResetReq) {
        reset_requested_ = true;
    }
}

// An access of several bytes takes the priorities of consecutive exceptions.
uint32_t SystemControlBlock::read_priorities(const Register& r, uint32_t size)
{
    uint32_t value = 0;
    for (uint32_t i = 0; i < size; ++i) value |= uint32_t{cpu_priority_byte(r.offset - SHPR1 + 4 + i)} << (8 * i);
    return value;
}

void SystemControlBlock::write_priorities(const Register& r, uint32_t value, uint32_t size)
{
    for (uint32_t i = 0; i < size; ++i) cpu_set_priority_byte(r.offset - SHPR1 + 4 + i, static_cast<uint8_t>(value >> (8 * i)));
}

// FPCCR: ASPEN and LSPEN (bits 31, 30) are the firmware's; the rest is the
// core's own state. FPCAR holds a double-word aligned address.
const FloatingPointControl::Register FloatingPointControl::kRegisters[3] = {
    {0x4, "FPCCR", 0xC0000000u, Access::ReadWrite, 0, nullptr, &FloatingPointControl::write_context_control},
    {0x8, "FPCAR", 0, Access::ReadWrite, 0x7u, nullptr, nullptr},
    {0xC, "FPDSCR", 0, Access::ReadWrite, 0, nullptr, nullptr},
};

FloatingPointControl::FloatingPointControl(const Placement& place) : RegisterTable(place, kRegisters) {}

void FloatingPointControl::reset() { reset_registers(); }

uint32_t FloatingPointControl::fpccr() const { return value(at(0x4)); }

void FloatingPointControl::write_context_control(const Register& r, uint32_t v, uint32_t)
{
    value(r) = (value(r) & 0x3FFFFFFEu & ~0xC0000000u) | (v & 0xC0000000u);
}

} // namespace sim
