#include "sim_log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "pacing.h"

namespace sim {
namespace {
// Whole: a board's name is short (board_name.h), so a stamp always leaves the
// line room for its text.
std::string board_label = "board";

// Messages are often logged from a firmware thread's host stack (a model
// reacting to a register write), whose depth the simulator measures against
// the thread's chip stack: the text is built in static storage, not there.
char text[1024];
char line[1280];

// The stamp, written into `out`; returns the length written. Its time is the
// lockstep's count: the board's time since its first power-on (a restarted
// board's count goes on from its reset), kept with or without peers.
size_t write_stamp(char* out, size_t size)
{
    const uint64_t us = lockstep_now_ns() / 1000u;
    const int length = std::snprintf(out, size, "[%s %llu.%06llu s] ", board_label.c_str(),
                                     static_cast<unsigned long long>(us / 1000000u),
                                     static_cast<unsigned long long>(us % 1000000u));
    return length < 0 ? 0 : std::min(static_cast<size_t>(length), size - 1);
}

void emit(const char* kind, const char* format, va_list args)
{
    std::vsnprintf(text, sizeof text, format, args);
    const size_t stamp = write_stamp(line, sizeof line);
    std::snprintf(line + stamp, sizeof line - stamp, "%s%s\n", kind, text);
    std::fputs(line, stderr);
}

// The kinds of repeating warning given so far: a handful in any run.
struct Repeating {
    std::string who;
    const char* format;
    std::string first;   // the first one's text
    uint64_t times;
};
std::vector<Repeating> repeating;
} // namespace

void set_board_label(const std::string& label) { board_label = label; }

// Called from the harness (the scenario runner), never on a firmware thread's
// stack: its text may be as long as a failed step's report.
void print_run_line(std::FILE* stream, const char* format, ...)
{
    char stamp[128];
    write_stamp(stamp, sizeof stamp);
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    std::string out(static_cast<size_t>(std::max(std::vsnprintf(nullptr, 0, format, args), 0)), '\0');
    std::vsnprintf(out.data(), out.size() + 1, format, again);
    va_end(again);
    va_end(args);
    std::fprintf(stream, "%s%s\n", stamp, out.c_str());
}

void log_repeating(const std::string& who, const char* format, ...)
{
    for (Repeating& r : repeating) {
        if (r.format == format && r.who == who) {
            ++r.times;
            return;
        }
    }
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    repeating.push_back({who, format, who + ": " + text, 1});
    log("%s (repeats are counted, not shown)", repeating.back().first.c_str());
}

void log_repeat_counts()
{
    for (Repeating& r : repeating) {
        if (r.times > 1) log("%s: %llu times in all", r.first.c_str(), static_cast<unsigned long long>(r.times));
    }
}

uint64_t times_warned(const std::string& part)
{
    uint64_t times = 0;
    for (const Repeating& r : repeating) {
        if (r.first.find(part) != std::string::npos) times += r.times;
    }
    return times;
}

void log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    emit("", format, args);
    va_end(args);
}

void fatal(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    emit("fatal: ", format, args);
    va_end(args);
    std::fflush(stderr);
    std::fflush(stdout);
    std::_Exit(kFatalExitStatus);
}

} // namespace sim
