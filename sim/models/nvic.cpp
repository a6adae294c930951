// NVIC: enable, pending and active state and the priority bytes of the 41
// device interrupts. The CPU keeps the state; these registers view it.
#include "core_peripherals.h"

namespace sim {

namespace {
constexpr uint32_t kIrqCount = kExceptionCount - kFirstDeviceException;
enum Offset : uint32_t { ISER = 0x000, ICER = 0x080, ISPR = 0x100, ICPR = 0x180, IABR = 0x200, IPR = 0x300 };
constexpr uint32_t kBankWords = 2;   // 41 lines fit in two 32-bit words

uint32_t bits_of(uint32_t word, bool (*test)(uint32_t irq))
{
    uint32_t value = 0;
    for (uint32_t bit = 0; bit < 32; ++bit) {
        const uint32_t irq = word * 32 + bit;
        if (irq < kIrqCount && test(irq)) value |= 1u << bit;
    }
    return value;
}

void for_each_set(uint32_t word, uint32_t value, void (*action)(uint32_t irq))
{
    for (uint32_t bit = 0; bit < 32; ++bit) {
        const uint32_t irq = word * 32 + bit;
        if ((value & (1u << bit)) && irq < kIrqCount) action(irq);
    }
}
} // namespace

Nvic::Nvic() : Peripheral("NVIC", 0xE000E100u, 0x340) {}

void Nvic::reset() {}

uint32_t Nvic::read(uint32_t offset, uint32_t size)
{
    if (offset >= IPR && offset < IPR + kIrqCount) {
        uint32_t value = 0;
        for (uint32_t i = 0; i < size && offset - IPR + i < kIrqCount; ++i) {
            value |= uint32_t{cpu_priority_byte(kFirstDeviceException + offset - IPR + i)} << (8 * i);
        }
        return value;
    }
    const uint32_t bank = offset & ~0x7Fu;
    const uint32_t word = (offset & 0x7Fu) / 4;
    if (word >= kBankWords || size != 4) unknown_register("read", offset);
    switch (bank) {
    case ISER:
    case ICER: return bits_of(word, [](uint32_t irq) { return cpu_irq_enabled(irq); });
    case ISPR:
    case ICPR: return bits_of(word, [](uint32_t irq) { return cpu_is_pending(irq + kFirstDeviceException); });
    case IABR: return bits_of(word, [](uint32_t irq) { return cpu_is_active(irq + kFirstDeviceException); });
    default: unknown_register("read", offset);
    }
}

void Nvic::write(uint32_t offset, uint32_t value, uint32_t size)
{
    if (offset >= IPR && offset < IPR + kIrqCount) {
        for (uint32_t i = 0; i < size && offset - IPR + i < kIrqCount; ++i) {
            cpu_set_priority_byte(kFirstDeviceException + offset - IPR + i, static_cast<uint8_t>(value >> (8 * i)));
        }
        return;
    }
    const uint32_t bank = offset & ~0x7Fu;
    const uint32_t word = (offset & 0x7Fu) / 4;
    if (word >= kBankWords || size != 4) unknown_register("wrote", offset);
    switch (bank) {
    case ISER: for_each_set(word, value, [](uint32_t irq) { cpu_set_irq_enabled(irq, true); }); break;
    case ICER: for_each_set(word, value, [](uint32_t irq) { cpu_set_irq_enabled(irq, false); }); break;
    case ISPR: for_each_set(word, value, [](uint32_t irq) { cpu_set_pending(irq + kFirstDeviceException, true); }); break;
    case ICPR: for_each_set(word, value, [](uint32_t irq) { cpu_set_pending(irq + kFirstDeviceException, false); }); break;
    case IABR: break;  // read-only
    default: unknown_register("wrote", offset);
    }
}

} // namespace sim
