/*
 * Turns a keyed write to RSTCTL_RESET_REQ into a call of the handler installed through
 * set_restart_handler. Because the register has a write handler, the table never stores written
 * values, so it reads its reset value 0.
 */
#include "reset_controller.h"

#include "sim_log.h"

namespace sim {

namespace {
constexpr uint32_t kKey = 0x69;
constexpr uint32_t kSoftRequest = 0x01;
constexpr uint32_t kHardRequest = 0x02;

// The handler is a function-local static, so it exists on first use whatever the order of static
// initialisation.
std::function<void()>& restart_handler()
{
    static std::function<void()> handler;
    return handler;
}
} // namespace

// RSTCTL_RESET_REQ: the key in bits 15..8 and a request bit; it reads 0.
const ResetController::Register ResetController::kRegisters[1] = {
    {0x000, "RSTCTL_RESET_REQ", 0, Access::ReadWrite, 0xFFFF00FCu, nullptr, &ResetController::write_request},
};

ResetController::ResetController(const Placement& place) : RegisterTable(place, kRegisters) {}

void ResetController::write_request(const Register&, uint32_t value, uint32_t)
{
    // The table has already dropped reserved bits. With 0x69 in bits 15..8 a value such as 0x6902
    // passes, while a wrong key or no request bit returns with no log.
    if (((value >> 8) & 0xFFu) != kKey || (value & (kSoftRequest | kHardRequest)) == 0) return;
    if (!restart_handler()) fatal("the firmware requested a chip reset, and this run cannot restart the board");
    log("the firmware requested a %s reset: the board restarts as at power-on",
        (value & kHardRequest) != 0 ? "hard" : "soft");
    restart_handler()();
}

void set_restart_handler(std::function<void()> handler) { restart_handler() = std::move(handler); }

} // namespace sim
