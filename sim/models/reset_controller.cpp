#include "reset_controller.h"

#include "sim_log.h"

namespace sim {

namespace {
constexpr uint32_t kResetRequestOffset = 0x000;
constexpr uint32_t kKey = 0x69;
constexpr uint32_t kSoftRequest = 0x01;
constexpr uint32_t kHardRequest = 0x02;

std::function<void()>& restart_handler()
{
    static std::function<void()> handler;
    return handler;
}
} // namespace

ResetController::ResetController() : Peripheral("RSTCTL", 0xE0042000u, 0x04) {}

uint32_t ResetController::read(uint32_t offset, uint32_t)
{
    if (offset != kResetRequestOffset) unknown_register("read", offset);
    return 0;
}

void ResetController::write(uint32_t offset, uint32_t value, uint32_t)
{
    if (offset != kResetRequestOffset) unknown_register("wrote", offset);
    if (((value >> 8) & 0xFFu) != kKey || (value & (kSoftRequest | kHardRequest)) == 0) return;
    if (!restart_handler()) fatal("the firmware requested a chip reset, and this run cannot restart the board");
    log("the firmware requested a %s reset: the board restarts as at power-on",
        (value & kHardRequest) != 0 ? "hard" : "soft");
    restart_handler()();
}

void set_restart_handler(std::function<void()> handler) { restart_handler() = std::move(handler); }

} // namespace sim
