// busy_threads' report on QEMU: a UART line; the run ends after kRunMs of
// board time (without -icount, QEMU's board time follows the host's clock).
#include <cstdint>

#include "board_mps2.h"

namespace {
constexpr uint32_t kRunMs = 5000;
}

void busy_report(uint32_t board_ms, uint32_t turns_in_last_second)
{
    board_print("busy turns ");
    board_print_uint(turns_in_last_second);
    board_print("\n");
    if (board_ms >= kRunMs) board_exit(true);
}
