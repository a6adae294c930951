// Reset controller (RSTCTL): a write of the key with the hard or soft reset
// request restarts the chip. The board restarts the firmware as power-on
// does, through the restart handler the program's runner installs.
#pragma once
#include <functional>

#include "bus.h"

namespace sim {

class ResetController : public Peripheral {
public:
    ResetController();
    uint32_t read(uint32_t offset, uint32_t size) override;
    void write(uint32_t offset, uint32_t value, uint32_t size) override;
    void reset() override {}
};

// What a reset request does: the program's runner restarts the process with
// the same settings. Without a handler a request stops the run.
void set_restart_handler(std::function<void()> handler);

} // namespace sim
