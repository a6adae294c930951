#include "power_and_flash.h"

namespace sim {

namespace {
enum Offset : uint32_t { POWER_STAT = 0x00, BANK0_RDCTL = 0x10, BANK1_RDCTL = 0x14 };
constexpr uint32_t kRecorded = 0xF000u | 0x30u;   // WAIT and the read buffer bits
// RD_MODE (bits 3..0), the buffer bits, WAIT and the read-only RD_MODE_STATUS.
constexpr uint32_t kReadControlReserved = ~0x000FF03Fu;
} // namespace

const FlashController::Register FlashController::kRegisters[3] = {
    {POWER_STAT, "FLCTL_POWER_STAT", 0x80u, Access::ReadOnly, 0, nullptr, nullptr},   // powered and ready
    {BANK0_RDCTL, "FLCTL_BANK0_RDCTL", 0, Access::ReadWrite, kReadControlReserved, nullptr,
     &FlashController::write_read_control},
    {BANK1_RDCTL, "FLCTL_BANK1_RDCTL", 0, Access::ReadWrite, kReadControlReserved, nullptr,
     &FlashController::write_read_control},
};

FlashController::FlashController(const Placement& place) : RegisterTable(place, kRegisters) {}

void FlashController::reset() { reset_registers(); }

uint32_t FlashController::read_control(uint32_t bank) const { return value(at(bank == 0 ? BANK0_RDCTL : BANK1_RDCTL)); }

// Only the wait states and the buffer bits are recorded.
void FlashController::write_read_control(const Register& r, uint32_t v, uint32_t) { value(r) = v & kRecorded; }

} // namespace sim
