// Reset controller: a hard reset restarts the board from power-up.
#include "driverlib.h"

#if defined(ZOLKA_TARGET_SIM)
#include "simulator_calls.h"

void ResetCtl_initiateHardReset(void) { sim_board_hard_reset(); }
#else
#include <cstdint>

namespace {
constexpr uintptr_t kResetRequest = 0xE0042000u;   // RSTCTL_RESET_REQ
constexpr uint32_t kKey = 0x6900u;
constexpr uint32_t kHardReset = 0x02u;
} // namespace

void ResetCtl_initiateHardReset(void)
{
    *reinterpret_cast<volatile uint32_t*>(kResetRequest) = kKey | kHardReset;
    for (;;) {
    }
}
#endif
