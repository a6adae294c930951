// The simulator's log: one line per message, stamped with the board and the
// virtual time. fatal() ends the run with a clear message and a failing status.
//
// Every line a board prints in a run, on standard error or standard output,
// starts with the same stamp: its board and its board time, as
// "[board host 1.664642 s] " ("[board 1.664642 s] " for a board the run does
// not name). Board time counts from the board's first power-on: a chip reset
// restarts the process but not the count, and the restarted board says so.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace sim {

// The board's name in the stamp: "board host"; "board" until it is set. The
// name is one board_name_refusal() takes (board_name.h).
void set_board_label(const std::string& label);
// One line of the run on `stream`, after its stamp (a newline is added); the
// scenario runner's lines, on standard output or error. log() below is the same
// on standard error.
void print_run_line(std::FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A warning a model may give over and over (a driver's habit rather than one
// event): the first of each kind (the model, and the format) is logged, the
// rest are counted, and log_repeat_counts() says how many there were.
void log_repeating(const std::string& who, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Logs, for each kind of repeating warning given more than once, its first
// text and how many times it was given; called when a run's steps end.
void log_repeat_counts();
// How many repeating warnings whose first text holds `part` were given so far.
uint64_t times_warned(const std::string& part);
[[noreturn]] void fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Exit status of a run the simulator stopped because the firmware misbehaved.
constexpr int kFatalExitStatus = 70;

} // namespace sim
