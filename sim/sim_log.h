// The simulator's log: one line per message, stamped with the board and the
// virtual time. fatal() ends the run with a clear message and a failing status.
#pragma once
#include <cstdint>
#include <string>

namespace sim {

void set_board_label(const std::string& label);
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Exit status of a run the simulator stopped because the firmware misbehaved.
constexpr int kFatalExitStatus = 70;

} // namespace sim
