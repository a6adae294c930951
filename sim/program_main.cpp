// The simulator's command line for one board running one program.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <chrono>
#include <csignal>
#include <map>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "board_clock.h"
#include "scenario/scenario.h"

#include "board.h"
#include "built_in_display.h"
#include "board_models.h"
#include "front_end.h"
#include "harness.h"
#include "png_file.h"
#include "network/network_options.h"
#include "network/wifi_processor.h"
#include "host_threads.h"
#include "led_watch.h"
#include "models/reset_controller.h"
#include "pacing.h"
#include "sim_log.h"
#include "vector_table.h"
#include "virtual_cpu.h"

namespace sim {
// Programs without the display driver link no display build.
__attribute__((weak)) const lcd::Build* built_in_display() { return nullptr; }
} // namespace sim

namespace {

// The touch panel a run asks for: the inverse of the build's own conversion
// ("own"), or the reference panel.
sim::PanelCalibration touch_panel(const std::string& name)
{
    const lcd::Build* build = sim::built_in_display();
    if (name == "reference" || build == nullptr) return sim::reference_panel();
    return sim::panel_inverting(*build);
}

void usage(const char* program)
{
    std::fprintf(stderr,
                 "usage: %s [--board N] [--run-ms MS] [--realtime | --fast] [--speed X] [--seed N]\n"
                 "          [--scenario FILE [--as BOARD] [--output DIR]] [network options]\n"
                 "  --board N              name this board N in the log\n"
                 "  --run-ms MS            stop after MS milliseconds of virtual time (default: run until stopped)\n"
                 "  --realtime             keep the board's time from running ahead of the wall clock\n"
                 "                         (the default for programs with Wi-Fi, whose boards talk in real time)\n"
                 "  --fast                 run as fast as the host allows\n"
                 "  --speed X              when paced, run X board milliseconds per wall-clock millisecond\n"
                 "  --seed N               the board's calendar clock (time()) starts at N seconds\n"
                 "  --scenario FILE        run the steps of a scenario file, then stop; a scenario for\n"
                 "                         several boards starts one process per board\n"
                 "  --as BOARD             run only the steps of this board of the scenario\n"
                 "  --output DIR           where screenshots go (default: scenario-output/<scenario name>)\n"
                 "  --window               show the board in a window (LCD, LEDs; mouse and keys as inputs),\n"
                 "                         in real time\n"
                 "  --scale S              draw the LCD S times its size in the window (1 to 4, default 2)\n"
                 "  --screenshot FILE      write the LCD as a PNG when the run ends\n"
                 "  --window-screenshot FILE  write the window as a PNG when the run ends\n"
                 "  --touch X,Y            hold the touch pen down at screen position X,Y for the whole run\n"
                 "  --print-leds           print the RGB LEDs (red, green, blue masks) whenever they change\n"
                 "  --panel NAME           the touch panel's calibration: own (default: the inverse of the\n"
                 "                         build's own touch conversion) or reference\n"
                 "%s",
                 program, sim::wifi::network_options_usage());
}

// Starts one process per board of a multi-board scenario, each running its
// own steps. A board that has passed its steps keeps running (its peers may
// still need it) until every board has passed, or one has failed; then all stop.
int run_boards(char** argv, const std::vector<std::string>& own_args, const sim::scenario::Scenario& scenario)
{
    struct Running {
        pid_t pid;
        int report_fd;
        std::string name;
        bool reported = false;
    };
    std::vector<Running> boards;
    // The boards keep step through a table they share (pacing.h).
    const int lockstep = sim::create_lockstep(static_cast<uint32_t>(scenario.boards.size()));
    uint32_t slot = 0;
    for (const sim::scenario::BoardScript& board : scenario.boards) {
        int report[2];
        if (pipe(report) != 0) {
            std::perror("pipe");
            return 1;
        }
        std::vector<std::string> args = own_args;
        args.insert(args.end(), {"--as", board.name, "--board", board.name, "--report-fd", std::to_string(report[1])});
        if (lockstep >= 0) args.insert(args.end(), {"--lockstep", std::to_string(lockstep) + ":" + std::to_string(slot++)});
        args.insert(args.end(), board.options.begin(), board.options.end());
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t pid = fork();
        if (pid == 0) {
            close(report[0]);
            std::vector<char*> c_args{argv[0]};
            for (std::string& a : args) c_args.push_back(a.data());
            c_args.push_back(nullptr);
            execv("/proc/self/exe", c_args.data());
            std::perror("cannot start a board");
            _exit(127);
        }
        close(report[1]);
        boards.push_back({pid, report[0], board.name});
    }
    bool failed = false;
    size_t passed = 0;
    while (!failed && passed < boards.size()) {
        std::vector<pollfd> fds;
        for (const Running& b : boards) fds.push_back({b.report_fd, static_cast<short>(b.reported ? 0 : POLLIN), 0});
        if (poll(fds.data(), fds.size(), -1) < 0) continue;
        for (size_t i = 0; i < boards.size(); ++i) {
            if (boards[i].reported || fds[i].revents == 0) continue;
            char result = 0;
            const bool got = read(boards[i].report_fd, &result, 1) == 1;
            boards[i].reported = true;
            const bool ok = got && result == '1';
            std::printf("board %s: %s\n", boards[i].name.c_str(), ok ? "passed" : "FAILED");
            if (ok) {
                ++passed;
            } else {
                failed = true;
            }
        }
    }
    for (const Running& b : boards) {
        kill(b.pid, SIGTERM);
        waitpid(b.pid, nullptr, 0);
        close(b.report_fd);
    }
    std::printf("scenario %s: %s\n", scenario.path.c_str(), failed ? "FAILED" : "passed");
    std::fflush(stdout);
    return failed ? 1 : 0;
}

// A chip reset restarts this process with the same settings, so the
// firmware starts again from fresh static state and a fresh network link, as
// at power-on. A board of a scenario goes on with the step that was running.
void restart_on_reset(char** argv, int argc, bool in_scenario)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--resume-step" || arg == "--lockstep-from") && i + 1 < argc) {
            ++i;
            continue;
        }
        args.emplace_back(arg);
    }
    sim::set_restart_handler([argv, args, in_scenario] {
        std::vector<std::string> again = args;
        if (in_scenario) again.insert(again.end(), {"--resume-step", std::to_string(sim::scenario::running_step())});
        again.insert(again.end(), {"--lockstep-from", std::to_string(sim::lockstep_now_ns())});
        std::vector<char*> c_args{argv[0]};
        for (std::string& a : again) c_args.push_back(a.data());
        c_args.push_back(nullptr);
        std::fflush(stdout);
        std::fflush(stderr);
        execv("/proc/self/exe", c_args.data());
        sim::fatal("cannot restart the board after its reset");
    });
}

} // namespace

int main(int argc, char** argv)
{
    uint64_t run_ms = 0;
    bool realtime = sim::wifi::board_has_wifi();
    std::string scenario_path, board_name, output_dir;
    int report_fd = -1;   // where a board of a multi-board scenario reports its result
    uint32_t first_step = 1;   // a board restarted by a chip reset goes on from its running step
    int lockstep_fd = -1;  // the table the boards of a scenario keep step through, and this board's place
    uint32_t lockstep_slot = 0;
    std::vector<std::string> own_args;   // everything but --as, for the boards of a scenario
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--as" && i + 1 < argc) {
            board_name = argv[++i];
            continue;
        }
        own_args.push_back(argv[i]);
    }
    bool window = false;
    sim::WindowOptions window_options;
    std::string screenshot;
    std::string panel = "own";
    bool touch = false;
    bool print_leds = false;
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
        } else if (arg == "--speed" && i + 1 < argc) {
            const double speed = std::strtod(argv[++i], nullptr);
            if (speed <= 0) {
                std::fprintf(stderr, "--speed takes a positive number\n");
                return 2;
            }
            sim::set_pacing_speed(speed);
        } else if (arg == "--seed" && i + 1 < argc) {
            sim::set_board_clock_start(std::strtoll(argv[++i], nullptr, 10));
        } else if (arg == "--scenario" && i + 1 < argc) {
            scenario_path = argv[++i];
        } else if (arg == "--as" && i + 1 < argc) {
            ++i;
        } else if (arg == "--resume-step" && i + 1 < argc) {
            first_step = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--lockstep-from" && i + 1 < argc) {
            sim::set_lockstep_start(std::strtoull(argv[++i], nullptr, 10));
        } else if (arg == "--report-fd" && i + 1 < argc) {
            report_fd = std::atoi(argv[++i]);
        } else if (arg == "--lockstep" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%d:%u", &lockstep_fd, &lockstep_slot) != 2) {
                usage(argv[0]);
                return 2;
            }
        } else if (arg == "--output" && i + 1 < argc) {
            output_dir = argv[++i];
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
        } else if (arg == "--print-leds") {
            print_leds = true;
        } else if (arg == "--panel" && i + 1 < argc) {
            panel = argv[++i];
            if (panel != "own" && panel != "reference") {
                usage(argv[0]);
                return 2;
            }
        } else if (arg == "--help" || arg == "-h") {
            usage(argv[0]);
            return 0;
        } else {
            usage(argv[0]);
            return 2;
        }
    }
    std::optional<sim::scenario::Scenario> scenario;
    const sim::scenario::BoardScript* script = nullptr;
    if (!scenario_path.empty()) {
        try {
            scenario = sim::scenario::load(scenario_path);
        } catch (const sim::scenario::LoadError& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 2;
        }
        if (output_dir.empty()) {
            std::string name = scenario_path.substr(scenario_path.find_last_of('/') + 1);
            name = name.substr(0, name.find('.'));
            output_dir = "scenario-output/" + name;
        }
        if (scenario->multi_board && board_name.empty()) {
            std::vector<std::string> args = own_args;
            bool has_output = false;
            for (const std::string& a : args) has_output = has_output || a == "--output";
            if (!has_output) args.insert(args.end(), {"--output", output_dir});
            return run_boards(argv, args, *scenario);
        }
        for (const auto& board : scenario->boards) {
            if (!scenario->multi_board || board.name == board_name) script = &board;
        }
        if (script == nullptr) {
            std::fprintf(stderr, "%s names no board '%s'\n", scenario_path.c_str(), board_name.c_str());
            return 2;
        }
    }
    const auto wall_start = std::chrono::steady_clock::now();
    restart_on_reset(argv, argc, script != nullptr);
    sim::power_on(&Reset_Handler);
    sim::board().touch.set_calibration(touch_panel(panel));
    if (touch) sim::board().touch.touch(touch_x, touch_y);
    if (print_leds) sim::watch_rgb_leds();
    sim::pace_to_wall_clock(realtime);
    if (lockstep_fd >= 0 && !sim::join_lockstep(lockstep_fd, lockstep_slot)) {
        sim::log("cannot keep step with the other boards of the scenario; running on alone");
    }
    if (script != nullptr) {
        const bool passed = sim::scenario::run_board(*scenario, *script, output_dir, first_step);
        std::fflush(stdout);
        std::fflush(stderr);
        if (report_fd >= 0) {
            const char result = passed ? '1' : '0';
            (void)!write(report_fd, &result, 1);
            // The other boards may still need this one: it runs on until stopped.
            while (passed && !sim::main_returned()) sim::run_for_ms(100);
        }
        return passed ? 0 : 1;
    }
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
