// The simulator's command line for one board running one program.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <chrono>

#include "board.h"
#include "board_models.h"
#include "front_end.h"
#include "harness.h"
#include "png_file.h"
#include "network/network_options.h"
#include "network/wifi_processor.h"
#include "host_threads.h"
#include "pacing.h"
#include "sim_log.h"
#include "vector_table.h"
#include "virtual_cpu.h"

namespace {

void usage(const char* program)
{
    std::fprintf(stderr,
                 "usage: %s [--board N] [--run-ms MS] [--realtime | --fast] [network options]\n"
                 "  --board N              name this board N in the log\n"
                 "  --run-ms MS            stop after MS milliseconds of virtual time (default: run until stopped)\n"
                 "  --realtime             keep the board's time from running ahead of the wall clock\n"
                 "                         (the default for programs with Wi-Fi, whose boards talk in real time)\n"
                 "  --fast                 run as fast as the host allows\n"
                 "  --window               show the board in a window (LCD, LEDs; mouse and keys as inputs),\n"
                 "                         in real time\n"
                 "  --scale S              draw the LCD S times its size in the window (1 to 4, default 2)\n"
                 "  --screenshot FILE      write the LCD as a PNG when the run ends\n"
                 "  --window-screenshot FILE  write the window as a PNG when the run ends\n"
                 "  --touch X,Y            hold the touch pen down at screen position X,Y for the whole run\n"
                 "  --panel NAME           the touch panel's calibration: reference (default), lumetrail,\n"
                 "                         fusegrid, inkrelay, paddleduo or chess\n"
                 "%s",
                 program, sim::wifi::network_options_usage());
}

} // namespace

int main(int argc, char** argv)
{
    uint64_t run_ms = 0;
    bool realtime = sim::wifi::board_has_wifi();
    bool window = false;
    sim::WindowOptions window_options;
    std::string screenshot;
    std::string panel = "reference";
    bool touch = false;
    double touch_x = 0, touch_y = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string error;
        if (sim::wifi::parse_network_option(i, argc, argv, error)) {
            if (!error.empty()) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 2;
            }
        } else if (arg == "--board" && i + 1 < argc) {
            sim::set_board_label("board " + std::string(argv[++i]));
        } else if (arg == "--run-ms" && i + 1 < argc) {
            run_ms = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--realtime") {
            realtime = true;
        } else if (arg == "--fast") {
            realtime = false;
        } else if (arg == "--window") {
            window = true;
        } else if (arg == "--scale" && i + 1 < argc) {
            window_options.scale = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--screenshot" && i + 1 < argc) {
            screenshot = argv[++i];
        } else if (arg == "--window-screenshot" && i + 1 < argc) {
            window_options.capture_path = argv[++i];
        } else if (arg == "--touch" && i + 1 < argc) {
            touch = std::sscanf(argv[++i], "%lf,%lf", &touch_x, &touch_y) == 2;
            if (!touch) {
                usage(argv[0]);
                return 2;
            }
        } else if (arg == "--panel" && i + 1 < argc) {
            panel = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            usage(argv[0]);
            return 0;
        } else {
            usage(argv[0]);
            return 2;
        }
    }
    const auto wall_start = std::chrono::steady_clock::now();
    sim::power_on(&Reset_Handler);
    sim::board().touch.set_calibration(sim::panel_named(panel));
    if (touch) sim::board().touch.touch(touch_x, touch_y);
    sim::pace_to_wall_clock(realtime);
    window_options.run_ms = run_ms;
    if (window && sim::run_with_window(window_options)) {
        // The window ran the board until it was closed or the time was up.
    } else if (window) {
        return 1;
    } else if (run_ms != 0) {
        sim::run_for_ms(run_ms);
    } else {
        while (!sim::main_returned()) sim::run_for_ms(1000);
    }
    if (!screenshot.empty() && !sim::write_png(screenshot, sim::board().display.picture())) return 1;
    const double wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    const double virtual_ms = static_cast<double>(sim::now_ns()) / 1e6;
    sim::log("stopped after %.0f ms of board time in %.2f s of host time (%.0f board ms per host second)",
             virtual_ms, wall_s, wall_s > 0 ? virtual_ms / wall_s : 0.0);
    for (uint32_t slot = 0; slot < 32; ++slot) {
        const sim::ThreadStackUse& use = sim::host_thread_stack_use(slot);
        if (use.deepest_host_bytes != 0) {
            sim::log("thread slot %u '%s': deepest host stack use %llu bytes (chip stack %llu bytes)", slot,
                     use.name.c_str(), static_cast<unsigned long long>(use.deepest_host_bytes),
                     static_cast<unsigned long long>(use.chip_bytes));
        }
    }
    return 0;
}
