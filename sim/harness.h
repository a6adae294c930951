// Running firmware from the host: tests and the program runner power the
// board on, start an entry function on the start-up stack and run the
// firmware for a stretch of virtual time, then look at the board.
//
// One process runs one firmware: static state is the firmware's own and is
// not reset between runs (the test runner gives every test its own process).
#pragma once
#include <cstdint>

namespace sim {

// Powers the board on; entry runs as the firmware's reset code.
void power_on(void (*entry)());
// Runs the firmware until `ns` more virtual nanoseconds have passed, or until
// its main returns.
void run_for_ns(uint64_t ns);
inline void run_for_us(uint64_t us) { run_for_ns(us * 1000u); }
inline void run_for_ms(uint64_t ms) { run_for_ns(ms * 1000000u); }
bool main_returned();
uint64_t now_ns();

} // namespace sim
