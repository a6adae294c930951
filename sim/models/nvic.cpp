// NVIC: enable, pending and active state and the priority bytes of the 41
// device interrupts. The CPU keeps the state; these registers view it. The
// set/clear banks are two words each and taken only as words; the priority
// bytes are taken a byte, a half word or a word at a time.
#include "core_peripherals.h"

namespace sim {

namespace {
enum Offset : uint32_t { ISER = 0x000, ICER = 0x080, ISPR = 0x100, ICPR = 0x180, IABR = 0x200, IPR = 0x300 };

// The device line of bit `bit` of a bank's word: the bank's second word holds lines 32 and up.
uint32_t word_of(uint32_t offset) { return (offset & 0x7Fu) / 4; }

uint32_t bits_of(uint32_t word, bool (*test)(uint32_t irq))
{
    uint32_t value = 0;
    for (uint32_t bit = 0; bit < 32; ++bit) {
        const uint32_t irq = word * 32 + bit;
        if (irq < Nvic::kIrqCount && test(irq)) value |= 1u << bit;
    }
    return value;
}

void for_each_set(uint32_t word, uint32_t value, void (*action)(uint32_t irq))
{
    for (uint32_t bit = 0; bit < 32; ++bit) {
        const uint32_t irq = word * 32 + bit;
        if ((value & (1u << bit)) && irq < Nvic::kIrqCount) action(irq);
    }
}

constexpr auto kPriorityNames = numbered_names<Nvic::kIrqCount>("NVIC_PRI_", 0);
} // namespace

constexpr std::array<Nvic::Register, Nvic::kRegisterCount> Nvic::register_table()
{
    std::array<Register, kRegisterCount> table{};
    size_t i = 0;
    const char* const kBankNames[5][2] = {{"NVIC_ISER0", "NVIC_ISER1"}, {"NVIC_ICER0", "NVIC_ICER1"},
                                          {"NVIC_ISPR0", "NVIC_ISPR1"}, {"NVIC_ICPR0", "NVIC_ICPR1"},
                                          {"NVIC_IABR0", "NVIC_IABR1"}};
    const uint32_t kBanks[5] = {ISER, ICER, ISPR, ICPR, IABR};
    uint32_t (Nvic::*const kReads[5])(const Register&, uint32_t) = {&Nvic::read_enabled, &Nvic::read_enabled,
                                                                     &Nvic::read_pending, &Nvic::read_pending,
                                                                     &Nvic::read_active};
    void (Nvic::*const kWrites[5])(const Register&, uint32_t, uint32_t) = {
        &Nvic::write_set_enable, &Nvic::write_clear_enable, &Nvic::write_set_pending, &Nvic::write_clear_pending,
        nullptr};
    for (size_t bank = 0; bank < 5; ++bank) {
        for (uint32_t word = 0; word < kBankWords; ++word) {
            table[i++] = {kBanks[bank] + 4 * word, kBankNames[bank][word], 0,
                          kBanks[bank] == IABR ? Access::ReadOnly : Access::ReadWrite, 0, kReads[bank],
                          kWrites[bank], kWordOnly};
        }
    }
    for (uint32_t irq = 0; irq < kIrqCount; ++irq) {
        table[i++] = {IPR + irq, kPriorityNames[irq], 0, Access::ReadWrite, 0, &Nvic::read_priorities,
                      &Nvic::write_priorities, kAnySize};
    }
    return table;
}

constexpr std::array<Nvic::Register, Nvic::kRegisterCount> Nvic::kRegisters = Nvic::register_table();

Nvic::Nvic(const Placement& place) : RegisterTable(place, kRegisters) {}

void Nvic::reset() {}

uint32_t Nvic::read_enabled(const Register& r, uint32_t)
{
    return bits_of(word_of(r.offset), [](uint32_t irq) { return cpu_irq_enabled(irq); });
}

uint32_t Nvic::read_pending(const Register& r, uint32_t)
{
    return bits_of(word_of(r.offset), [](uint32_t irq) { return cpu_is_pending(irq + kFirstDeviceException); });
}

uint32_t Nvic::read_active(const Register& r, uint32_t)
{
    return bits_of(word_of(r.offset), [](uint32_t irq) { return cpu_is_active(irq + kFirstDeviceException); });
}

void Nvic::write_set_enable(const Register& r, uint32_t value, uint32_t)
{
    for_each_set(word_of(r.offset), value, [](uint32_t irq) { cpu_set_irq_enabled(irq, true); });
}

void Nvic::write_clear_enable(const Register& r, uint32_t value, uint32_t)
{
    for_each_set(word_of(r.offset), value, [](uint32_t irq) { cpu_set_irq_enabled(irq, false); });
}

void Nvic::write_set_pending(const Register& r, uint32_t value, uint32_t)
{
    for_each_set(word_of(r.offset), value, [](uint32_t irq) { cpu_set_pending(irq + kFirstDeviceException, true); });
}

void Nvic::write_clear_pending(const Register& r, uint32_t value, uint32_t)
{
    for_each_set(word_of(r.offset), value, [](uint32_t irq) { cpu_set_pending(irq + kFirstDeviceException, false); });
}

// An access of several bytes takes the priorities of consecutive lines; bytes
// past the last line read 0 and are dropped.
uint32_t Nvic::read_priorities(const Register& r, uint32_t size)
{
    uint32_t value = 0;
    for (uint32_t i = 0; i < size && r.offset - IPR + i < kIrqCount; ++i) {
        value |= uint32_t{cpu_priority_byte(kFirstDeviceException + r.offset - IPR + i)} << (8 * i);
    }
    return value;
}

void Nvic::write_priorities(const Register& r, uint32_t value, uint32_t size)
{
    for (uint32_t i = 0; i < size && r.offset - IPR + i < kIrqCount; ++i) {
        cpu_set_priority_byte(kFirstDeviceException + r.offset - IPR + i, static_cast<uint8_t>(value >> (8 * i)));
    }
}

} // namespace sim
