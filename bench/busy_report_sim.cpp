// busy_threads' report on the simulated board: a back-channel line, which the
// simulator's log shows.
#include <cstdint>

#include "BackChannel.h"

void busy_report(uint32_t /*board_ms*/, uint32_t turns_in_last_second)
{
    BackChannelPrintIntVariable("busy turns", static_cast<int32_t>(turns_in_last_second));
}
