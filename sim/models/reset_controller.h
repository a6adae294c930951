// Reset controller (RSTCTL): a write of the key with the hard or soft reset
// request restarts the chip. The board restarts the firmware as power-on
// does, through the restart handler the program's runner installs.
#pragma once
#include <functional>

#include "register_table.h"

namespace sim {

class ResetController : public RegisterTable<ResetController> {
public:
    explicit ResetController(const Placement& place);
    void reset() override { reset_registers(); }

private:
    static const Register kRegisters[1];
    void write_request(const Register& r, uint32_t value, uint32_t size);
};

// What a reset request does: the program's runner restarts the process with
// the same settings. Without a handler a request stops the run.
void set_restart_handler(std::function<void()> handler);

} // namespace sim
