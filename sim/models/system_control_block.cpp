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
    SHPR1 = 0x18, SHPR3_END = 0x24, SHCSR = 0x24, CPACR = 0x88,
};
constexpr uint32_t kCortexM4r0p1 = 0x410FC241u;
constexpr uint32_t kPendSvSet = 1u << 28, kPendSvClr = 1u << 27, kPendStSet = 1u << 26, kPendStClr = 1u << 25;
constexpr uint32_t kStackAlign = 1u << 9;
constexpr uint32_t kRetToBase = 1u << 11;
constexpr uint32_t kVectKey = 0x05FAu;
constexpr uint32_t kSysResetReq = 1u << 2;
} // namespace

SystemControlBlock::SystemControlBlock() : Peripheral("SCB", 0xE000ED00u, 0x90) {}

void SystemControlBlock::reset()
{
    scr_ = 0;
    ccr_ = kStackAlign;
    shcsr_ = 0;
    cpacr_ = 0;
    reset_requested_ = false;
}

uint32_t SystemControlBlock::read(uint32_t offset, uint32_t size)
{
    if (offset >= SHPR1 && offset < SHPR3_END) {
        uint32_t value = 0;
        for (uint32_t i = 0; i < size; ++i) value |= uint32_t{cpu_priority_byte(offset - SHPR1 + 4 + i)} << (8 * i);
        return value;
    }
    switch (offset) {
    case CPUID: return kCortexM4r0p1;
    case ICSR: {
        uint32_t value = cpu_active_exception();
        if (cpu_active_depth() <= 1) value |= kRetToBase;
        if (cpu_is_pending(kExceptionPendSv)) value |= kPendSvSet;
        if (cpu_is_pending(kExceptionSysTick)) value |= kPendStSet;
        return value;
    }
    case VTOR: return cpu_vtor();
    case AIRCR: return 0xFA050000u;
    case SCR: return scr_;
    case CCR: return ccr_;
    case SHCSR: return shcsr_;
    case CPACR: return cpacr_;
    default: unknown_register("read", offset);
    }
}

void SystemControlBlock::write(uint32_t offset, uint32_t value, uint32_t size)
{
    if (offset >= SHPR1 && offset < SHPR3_END) {
        for (uint32_t i = 0; i < size; ++i) cpu_set_priority_byte(offset - SHPR1 + 4 + i, static_cast<uint8_t>(value >> (8 * i)));
        return;
    }
    switch (offset) {
    case ICSR:
        if (value & kPendSvSet) cpu_set_pending(kExceptionPendSv, true);
        if (value & kPendSvClr) cpu_set_pending(kExceptionPendSv, false);
        if (value & kPendStSet) cpu_set_pending(kExceptionSysTick, true);
        if (value & kPendStClr) cpu_set_pending(kExceptionSysTick, false);
        break;
    case VTOR: cpu_set_vtor(value); break;
    case AIRCR:
        if ((value >> 16) != kVectKey) {
            log("SCB: AIRCR write without its key is ignored, as the core ignores it");
        } else if (value & kSysResetReq) {
            reset_requested_ = true;
        }
        break;
    case SCR: scr_ = value; break;
    case CCR: ccr_ = value; break;
    case SHCSR: shcsr_ = value; break;
    case CPACR: cpacr_ = value; break;
    case CPUID: break;
    default: unknown_register("wrote", offset);
    }
}

// FPCCR: ASPEN and LSPEN (bits 31, 30) are the firmware's; the rest is the
// core's own state. FPCAR holds a double-word aligned address.
const FloatingPointControl::Register FloatingPointControl::kRegisters[3] = {
    {0x4, "FPCCR", 0xC0000000u, Access::ReadWrite, 0, nullptr, &FloatingPointControl::write_context_control},
    {0x8, "FPCAR", 0, Access::ReadWrite, 0x7u, nullptr, nullptr},
    {0xC, "FPDSCR", 0, Access::ReadWrite, 0, nullptr, nullptr},
};

FloatingPointControl::FloatingPointControl() : RegisterTable("FPU", 0xE000EF30u, 0x10, kRegisters) {}

void FloatingPointControl::reset() { reset_registers(); }

uint32_t FloatingPointControl::fpccr() const { return value(at(0x4)); }

void FloatingPointControl::write_context_control(const Register& r, uint32_t v)
{
    value(r) = (value(r) & 0x3FFFFFFEu & ~0xC0000000u) | (v & 0xC0000000u);
}

} // namespace sim
