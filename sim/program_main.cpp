// The simulator's command line for one board running one program.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "harness.h"
#include "sim_log.h"
#include "vector_table.h"

namespace {

void usage(const char* program)
{
    std::fprintf(stderr,
                 "usage: %s [--board N] [--run-ms MS]\n"
                 "  --board N    name this board N in the log\n"
                 "  --run-ms MS  stop after MS milliseconds of virtual time (default: run until stopped)\n",
                 program);
}

} // namespace

int main(int argc, char** argv)
{
    uint64_t run_ms = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--board" && i + 1 < argc) {
            sim::set_board_label("board " + std::string(argv[++i]));
        } else if (arg == "--run-ms" && i + 1 < argc) {
            run_ms = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--help" || arg == "-h") {
            usage(argv[0]);
            return 0;
        } else {
            usage(argv[0]);
            return 2;
        }
    }
    sim::power_on(&Reset_Handler);
    if (run_ms != 0) {
        sim::run_for_ms(run_ms);
    } else {
        while (!sim::main_returned()) sim::run_for_ms(1000);
    }
    sim::log("stopped");
    return 0;
}
