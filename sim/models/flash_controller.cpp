#include "power_and_flash.h"

namespace sim {

namespace {
enum Offset : uint32_t { POWER_STAT = 0x00, BANK0_RDCTL = 0x10, BANK1_RDCTL = 0x14 };
constexpr uint32_t kWritable = 0xF000u | 0x30u;   // WAIT and the read buffer bits
} // namespace

FlashController::FlashController() : Peripheral("FLCTL", 0x40011000u, 0x18) {}

void FlashController::reset()
{
    bank0_rdctl_ = 0;
    bank1_rdctl_ = 0;
}

uint32_t FlashController::read(uint32_t offset, uint32_t)
{
    switch (offset) {
    case POWER_STAT: return 0x80u;  // flash powered and ready
    case BANK0_RDCTL: return bank0_rdctl_;
    case BANK1_RDCTL: return bank1_rdctl_;
    default: unknown_register("read", offset);
    }
}

void FlashController::write(uint32_t offset, uint32_t value, uint32_t)
{
    switch (offset) {
    case BANK0_RDCTL: bank0_rdctl_ = value & kWritable; break;
    case BANK1_RDCTL: bank1_rdctl_ = value & kWritable; break;
    case POWER_STAT: break;
    default: unknown_register("wrote", offset);
    }
}

} // namespace sim
