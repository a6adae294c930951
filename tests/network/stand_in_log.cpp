// The simulator's log for programs that use parts of the simulated air without
// a simulated board: lines go to standard error, a fatal one ends the program
// with the simulator's status for a stopped run.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "sim_log.h"

namespace sim {
namespace {

void print(const char* prefix, const char* format, std::va_list args)
{
    std::fputs(prefix, stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
}

} // namespace

void log(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    print("air: ", format, args);
    va_end(args);
}

void fatal(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    print("air: FATAL: ", format, args);
    va_end(args);
    std::exit(kFatalExitStatus);
}

} // namespace sim

