// The simulator's command line for one board running one program, and the
// scenario runner, which starts a process for each board of a scenario.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <chrono>
#include <csignal>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "board_clock.h"
#include "scenario/scenario.h"
#include "scenario/screenshot_writer.h"

#include "board.h"
#include "built_in_display.h"
#include "board_models.h"
#include "front_end.h"
#include "harness.h"
#include "png_file.h"
#include "printable_text.h"
#include "network/loopback_air.h"
#include "network/own_network.h"
#include "network/stranger_flood.h"
#include "network/run_air.h"
#include "network/wifi_processor.h"
#include "host_threads.h"
#include "led_watch.h"
#include "models/reset_controller.h"
#include "pacing.h"
#include "sim_log.h"
#include "simulator_options.h"
#include "vector_table.h"
#include "virtual_cpu.h"

namespace sim {
// Programs without the display driver link no display build.
__attribute__((weak)) const lcd::Build* built_in_display() { return nullptr; }
} // namespace sim

namespace {

// A command line the simulator will not run: one line naming the option or
// word and the reason, then where to read the rest, by the command the
// program was started with (a path, when it is not on the PATH), so that the
// line can be pasted. What was given is shown printable (printable_text.h).
int refuse_command_line(const char* command, const std::string& why)
{
    std::fprintf(stderr, "%s\n%s --help lists every option\n", sim::printable(why).c_str(),
                 sim::printable(command).c_str());
    return 2;
}

// A run the simulator will not start (a file, a folder, a setting): one line.
int refuse(const std::string& why)
{
    std::fprintf(stderr, "%s\n", sim::printable(why).c_str());
    return 2;
}

// The touch panel a run asks for: the inverse of the build's own conversion
// ("own"), or the reference panel.
sim::PanelCalibration touch_panel(const std::string& name)
{
    const lcd::Build* build = sim::built_in_display();
    if (name == "reference" || build == nullptr) return sim::reference_panel();
    return sim::panel_inverting(*build);
}

// The boards a runner started. A signal that ends the runner (SIGTERM,
// SIGINT, SIGHUP) ends them first and waits for them, so none is left running
// and holding its address; each board also gets SIGTERM should the runner die
// any other way. A board already waited for is 0 here.
constexpr size_t kMostBoards = sim::kMostBoardsInStep;
pid_t running_boards[kMostBoards + 1];   // and the stranger's flood
volatile sig_atomic_t running_board_count = 0;

void signal_default(int signal)
{
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigaction(signal, &plain, nullptr);
}

void end_boards_and_exit(int signal)
{
    for (sig_atomic_t i = 0; i < running_board_count; ++i) {
        if (running_boards[i] > 0) kill(running_boards[i], SIGTERM);
    }
    for (sig_atomic_t i = 0; i < running_board_count; ++i) {
        if (running_boards[i] > 0) waitpid(running_boards[i], nullptr, 0);
    }
    _exit(128 + signal);
}

std::string how_it_ended(int status)
{
    if (WIFSIGNALED(status)) {
        return "ended by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    }
    return "ended with status " + std::to_string(WEXITSTATUS(status));
}

// What the program's network refuses of a scenario's flood, said as the
// loader says what it refuses: the file, the line and why. Empty when the
// flood fits.
std::string flood_refusal(const sim::scenario::Scenario& scenario)
{
    const sim::wifi::FloodPlan& plan = *scenario.flood;
    for (size_t i = 0; i <= plan.to.size(); ++i) {
        const bool own = i == 0;
        const std::string why = sim::wifi::flood_address_refusal(own ? plan.from : plan.to[i - 1], own);
        if (why.empty()) continue;
        return scenario.path + ":" + std::to_string(scenario.flood_address_lines.at(i)) + ": " + why;
    }
    return {};
}

// What the options of a person's scenario run would leave undone, said as
// one line; empty when each takes effect. The runner names the boards of
// several itself (--board), and a board's options from the file follow the
// person's on its command line, so an option given in both would be the
// file's. A file's network options need a board with Wi-Fi.
std::string scenario_options_refusal(const std::vector<std::string>& words, const sim::SimulatorOptions& options,
                                     const sim::scenario::Scenario& scenario, const std::string& program)
{
    const std::vector<sim::Option> given = sim::options_given(words);
    if (scenario.multi_board && std::find(given.begin(), given.end(), sim::Option::Board) != given.end()) {
        return "--board: " + scenario.path + " names its boards itself";
    }
    // --realtime and --fast set one thing: whether the board is paced.
    const auto setting = [](sim::Option option) { return option == sim::Option::Fast ? sim::Option::Realtime : option; };
    for (const sim::scenario::BoardScript& board : scenario.boards) {
        const std::string whose = "board " + board.name + " of " + scenario.path;
        std::vector<sim::Option> set_by_file;
        for (const sim::Option option : sim::options_given(board.options)) set_by_file.push_back(setting(option));
        for (const sim::Option option : given) {
            if (std::find(set_by_file.begin(), set_by_file.end(), setting(option)) != set_by_file.end()) {
                return std::string(sim::option_name(option)) + ": " + whose + " sets it itself";
            }
        }
        const bool wifi = sim::wifi::board_has_wifi();
        if (const std::optional<std::string> unused = sim::unused_option_refusal(board.options, options, wifi, program)) {
            return whose + ": " + *unused;
        }
    }
    return {};
}

// Runs a scenario: one process per board, each running its own steps and
// reporting its result through a pipe. A board that has passed its steps
// keeps running (its peers may still need it) until every board has passed,
// or one has failed; then all stop. A board that ends before then, having
// passed or not (killed, or stopped by a fatal error), fails the run: its
// end closes its pipe, which the runner watches all along. The last line is
// the verdict, the same for one board as for several.
int run_scenario(char** argv, const std::vector<std::string>& own_args, const sim::scenario::Scenario& scenario)
{
    struct Running {
        pid_t pid;
        int report_fd;
        std::string name;   // as the runner's lines name it
        bool reported = false;
        bool ended = false;
    };
    std::vector<Running> boards;
    if (scenario.boards.size() > kMostBoards) {
        return refuse(scenario.path + ": " + std::to_string(scenario.boards.size()) + " boards; a run keeps at most " +
                      std::to_string(kMostBoards) + " in step (their board time and the air between them)");
    }
    if (scenario.flood) {
        const std::string refused = flood_refusal(scenario);
        if (!refused.empty()) return refuse(refused);
    }
    // Boards on the air get a network of their own before the first starts.
    if (sim::wifi::board_has_wifi()) {
        const sim::wifi::OwnNetwork network = sim::wifi::take_own_network();
        if (!network.refusal.empty()) return refuse(network.refusal);
        std::printf("network: %s\n", network.description.c_str());
    }
    struct sigaction ending {};
    ending.sa_handler = &end_boards_and_exit;
    sigemptyset(&ending.sa_mask);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&ending.sa_mask, signal);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &ending, nullptr);
    const pid_t runner = getpid();
    // The boards take the runner's own options from this process alone.
    sim::name_giver_of_runner_options();
    // The boards of several keep step through a table they share (pacing.h),
    // which also carries their datagrams by board time (network/run_air.h).
    const uint32_t board_count = static_cast<uint32_t>(scenario.boards.size());
    const int lockstep =
        scenario.multi_board ? sim::create_lockstep(board_count, sim::wifi::run_air::area_bytes(board_count)) : -1;
    uint32_t slot = 0;
    for (const sim::scenario::BoardScript& board : scenario.boards) {
        int report[2];
        if (pipe2(report, O_CLOEXEC) != 0) {
            std::perror("pipe");
            end_boards_and_exit(SIGTERM);
        }
        std::vector<std::string> args = own_args;
        args.insert(args.end(), {"--as", board.name, "--report-fd", std::to_string(report[1])});
        if (scenario.multi_board) args.insert(args.end(), {"--board", board.name});
        if (lockstep >= 0) args.insert(args.end(), {"--lockstep", std::to_string(lockstep) + ":" + std::to_string(slot++)});
        args.insert(args.end(), board.options.begin(), board.options.end());
        std::fflush(stdout);
        std::fflush(stderr);
        // No ending signal between the fork and the board's place in the list.
        sigset_t ending_signals, before;
        sigemptyset(&ending_signals);
        for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&ending_signals, signal);
        sigprocmask(SIG_BLOCK, &ending_signals, &before);
        const pid_t pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != runner) _exit(1);
            for (const int signal : {SIGTERM, SIGINT, SIGHUP}) signal_default(signal);
            sigprocmask(SIG_SETMASK, &before, nullptr);
            // Only the board's own end of its pipe lives on in it.
            fcntl(report[1], F_SETFD, 0);
            std::vector<char*> c_args{argv[0]};
            for (std::string& a : args) c_args.push_back(a.data());
            c_args.push_back(nullptr);
            execv("/proc/self/exe", c_args.data());
            std::perror("cannot start a board");
            _exit(127);
        }
        if (pid > 0) {
            running_boards[running_board_count] = pid;
            running_board_count = running_board_count + 1;
        }
        sigprocmask(SIG_SETMASK, &before, nullptr);
        close(report[1]);
        if (pid < 0) {
            std::perror("cannot start a board");
            end_boards_and_exit(SIGTERM);
        }
        boards.push_back({pid, report[0], scenario.multi_board ? "board " + board.name : "board"});
    }
    // The stranger beside the boards, in their network; it ends with them.
    pid_t flood = -1;
    if (scenario.flood) {
        sigset_t ending_signals, before;
        sigemptyset(&ending_signals);
        for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&ending_signals, signal);
        sigprocmask(SIG_BLOCK, &ending_signals, &before);
        flood = sim::wifi::start_flood(*scenario.flood, lockstep);
        if (flood > 0) {
            running_boards[running_board_count] = flood;
            running_board_count = running_board_count + 1;
        }
        sigprocmask(SIG_SETMASK, &before, nullptr);
        if (flood < 0) std::perror("cannot start the stranger's flood");
    }
    bool failed = false;
    size_t passed = 0;
    while (!failed && passed < boards.size()) {
        std::vector<pollfd> fds;
        for (const Running& b : boards) fds.push_back({b.ended ? -1 : b.report_fd, POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0) continue;
        for (size_t i = 0; i < boards.size(); ++i) {
            Running& b = boards[i];
            if (fds[i].revents == 0) continue;
            char result[16];
            const ssize_t got = read(b.report_fd, result, sizeof result);
            if (got < 0) continue;
            if (got > 0) {
                // A board restarted by its chip's reset after passing reports again.
                if (b.reported) continue;
                b.reported = true;
                const bool ok = result[0] == '1';
                std::printf("%s: %s\n", b.name.c_str(), ok ? "passed" : "FAILED");
                std::fflush(stdout);
                if (ok) {
                    ++passed;
                } else {
                    failed = true;
                }
                continue;
            }
            // The board's process ended: nothing holds its pipe open any more.
            b.ended = true;
            int status = 0;
            waitpid(b.pid, &status, 0);
            for (sig_atomic_t k = 0; k < running_board_count; ++k) {
                if (running_boards[k] == b.pid) running_boards[k] = 0;
            }
            // A board whose firmware's main returned after it passed leaves its
            // peers to go on without it.
            if (b.reported && WIFEXITED(status) && WEXITSTATUS(status) == 0) continue;
            if (b.reported && !failed) {
                std::printf("%s: FAILED: %s after passing its steps, before the run was over\n", b.name.c_str(),
                            how_it_ended(status).c_str());
                failed = true;
            } else if (!b.reported) {
                std::printf("%s: FAILED: %s before reporting a result\n", b.name.c_str(),
                            how_it_ended(status).c_str());
                failed = true;
            }
        }
    }
    for (const Running& b : boards) {
        if (!b.ended) {
            kill(b.pid, SIGTERM);
            waitpid(b.pid, nullptr, 0);
        }
        close(b.report_fd);
    }
    if (flood > 0) {
        kill(flood, SIGTERM);
        waitpid(flood, nullptr, 0);
    }
    running_board_count = 0;
    std::printf("scenario %s: %s\n", scenario.path.c_str(), failed ? "FAILED" : "passed");
    std::fflush(stdout);
    return failed ? 1 : 0;
}

// A chip reset restarts this process with the same settings, so the
// firmware starts again from fresh static state and a fresh network link, as
// at power-on. A board of a scenario goes on with the step that was running.
void restart_on_reset(char** argv, const std::vector<std::string>& words, bool in_scenario)
{
    const std::vector<std::string> args =
        sim::words_without(words, {sim::Option::ResumeStep, sim::Option::LockstepFrom, sim::Option::PacedFrom});
    sim::set_restart_handler([argv, args, in_scenario] {
        std::vector<std::string> again = args;
        if (in_scenario) again.insert(again.end(), {"--resume-step", std::to_string(sim::scenario::running_step())});
        again.insert(again.end(), {"--lockstep-from", std::to_string(sim::lockstep_now_ns())});
        if (const std::optional<uint64_t> due = sim::pace_due_ns()) {
            again.insert(again.end(), {"--paced-from", std::to_string(*due)});
        }
        std::vector<char*> c_args{argv[0]};
        for (std::string& a : again) c_args.push_back(a.data());
        c_args.push_back(nullptr);
        // Screenshots taken before the reset are written before the process
        // starts afresh; one that cannot be ends the board's run as failed.
        for (const std::string& shot : sim::scenario::finish_writing()) {
            sim::fatal("cannot write the screenshot %s", shot.c_str());
        }
        sim::log_repeat_counts();   // the board starts again with counts of its own
        sim::wifi::leave_air();     // and takes its address again
        sim::name_giver_of_runner_options();
        std::fflush(stdout);
        std::fflush(stderr);
        execv("/proc/self/exe", c_args.data());
        sim::fatal("cannot restart the board after its reset");
    });
}

// Each thread's deepest use of its host stack, when a run ends, under a line
// saying what the figures are: the simulator's own stacks, of x86-64 frames
// larger than the chip's, which it checks only for runaway depth. The
// chip's headroom comes from the chip image, in a report of its own.
void report_stack_use()
{
    std::vector<uint32_t> used;
    for (uint32_t slot = 0; slot < 32; ++slot) {
        if (sim::host_thread_stack_use(slot).deepest_host_bytes != 0) used.push_back(slot);
    }
    if (used.empty()) return;
    const char* report = sim::chip_stack_report();
    sim::log("each thread's deepest host stack use, in the simulator's x86-64 frames, not the chip's%s%s%s",
             report ? " (each thread's headroom on the chip: " : "", report ? report : "", report ? ")" : "");
    for (const uint32_t slot : used) {
        sim::log("%s: deepest host stack use %llu bytes", sim::host_thread_label(slot).c_str(),
                 static_cast<unsigned long long>(sim::host_thread_stack_use(slot).deepest_host_bytes));
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Each line goes out when it is written, to a pipe or a file as to a
    // terminal: the boards of a run write to the runner's output side by
    // side, and a line kept back in a buffer until its board ends would come
    // after its board's later lines on standard error and its peers' later
    // lines. A line is written whole (standard error takes each in one write).
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    const std::string program = std::filesystem::path(argv[0]).filename().string();
    const std::vector<std::string> words(argv + 1, argv + argc);
    sim::SimulatorOptions options;
    const uint8_t set_by = sim::command_line_set_by();
    if (const std::optional<std::string> refused = sim::read_options(words, set_by, options)) {
        return refuse_command_line(argv[0], *refused);
    }
    if (options.help) {
        std::fputs(sim::usage_text(program).c_str(), stdout);
        return 0;
    }
    // An option a person gave takes effect or is refused, never passed over.
    // (The runner's boards have theirs from a command line checked so.)
    if (!(set_by & sim::kByRunner)) {
        const bool wifi = sim::wifi::board_has_wifi();
        if (const std::optional<std::string> unused = sim::unused_option_refusal(words, options, wifi, program)) {
            return refuse(*unused);
        }
    }
    // A network setting that names no network is refused now, not when the
    // firmware brings its Wi-Fi up.
    if (const char* network = std::getenv("ZOLKA_NETWORK"); network != nullptr && !sim::wifi::run_network_named(network)) {
        return refuse(sim::wifi::no_such_network(network));
    }
    if (words.empty()) {
        std::fprintf(stderr,
                     "%s: running headless until ended (Ctrl-C); --run-ms MS stops it, --window shows it, "
                     "--help lists every option\n",
                     program.c_str());
    }
    std::optional<sim::scenario::Scenario> scenario;
    const sim::scenario::BoardScript* script = nullptr;
    if (!options.scenario.empty()) {
        try {
            scenario = sim::scenario::load(options.scenario);
        } catch (const sim::scenario::LoadError& e) {
            return refuse(e.what());
        }
        // Started by a person (not a board of the runner's, nor one board by --as).
        const bool run_by_person = options.report_fd < 0 && options.as_board.empty();
        const std::string unused = run_by_person ? scenario_options_refusal(words, options, *scenario, program) : "";
        if (!unused.empty()) return refuse(unused);
        if (options.output.empty()) {
            std::string name = options.scenario.substr(options.scenario.find_last_of('/') + 1);
            name = name.substr(0, name.find('.'));
            options.output = "scenario-output/" + name;
        }
        // Every file the run writes goes into this folder: made once, here.
        std::error_code error;
        std::filesystem::create_directories(options.output, error);
        if (error || !std::filesystem::is_directory(options.output, error)) {
            return refuse("--output " + options.output + ": cannot make the folder" +
                          (error ? ": " + error.message() : std::string()));
        }
        // Run every board, each in a process of its own.
        if (run_by_person) {
            std::vector<std::string> args = sim::words_without(words, {sim::Option::As, sim::Option::Output});
            args.insert(args.end(), {"--output", options.output});
            return run_scenario(argv, args, *scenario);
        }
        for (const auto& board : scenario->boards) {
            if (!scenario->multi_board || board.name == options.as_board) script = &board;
        }
        if (script == nullptr) {
            return refuse(options.scenario + " names no board '" + options.as_board + "'");
        }
        if (options.resume_step > script->steps.size()) {
            return refuse("--resume-step " + std::to_string(options.resume_step) + ": board " + script->name +
                          " has " + std::to_string(script->steps.size()) + " steps");
        }
    }
    if (!options.board_label.empty()) sim::set_board_label("board " + options.board_label);
    if (options.speed) sim::set_pacing_speed(*options.speed);
    if (options.seed) sim::set_board_clock_start(*options.seed);
    if (options.ap_name) sim::wifi::set_access_point_name(*options.ap_name);
    if (options.ap_passphrase) sim::wifi::set_access_point_passphrase(*options.ap_passphrase);
    sim::wifi::set_faults(options.faults);
    sim::set_lockstep_start(options.lockstep_from_ns);
    // Started again by restart_on_reset: the board's time goes on from its reset.
    if (options.lockstep_from_ns != 0) sim::log("restarted by its chip's reset; board time goes on");
    if (options.paced_from_ns) sim::continue_pace_from(*options.paced_from_ns);
    const auto wall_start = std::chrono::steady_clock::now();
    restart_on_reset(argv, words, script != nullptr);
    sim::power_on(&Reset_Handler);
    sim::board().touch.set_calibration(touch_panel(options.panel));
    if (options.touch) sim::board().touch.touch(options.touch->first, options.touch->second);
    if (options.print_leds) sim::watch_rgb_leds();
    sim::print_onboard_leds(options.print_pins);
    sim::pace_to_wall_clock(options.realtime.value_or(sim::wifi::board_has_wifi()));
    if (options.lockstep && !sim::join_lockstep(options.lockstep->first, options.lockstep->second)) {
        sim::log("cannot keep step with the other boards of the scenario; running on alone");
    }
    if (options.lockstep) sim::set_lockstep_chore(&sim::wifi::keep_up_with_boards);
    if (script != nullptr) {
        const bool passed =
            sim::scenario::run_board(*scenario, *script, options.output, std::max<uint32_t>(1, options.resume_step));
        sim::log_repeat_counts();
        std::fflush(stdout);
        std::fflush(stderr);
        if (options.report_fd >= 0) {
            const char result = passed ? '1' : '0';
            (void)!write(options.report_fd, &result, 1);
            // The other boards may still need this one: it runs on until stopped.
            while (passed && scenario->multi_board && !sim::main_returned()) sim::run_for_ms(100);
        } else {
            // Started by a person with --as: the scenario has passed only
            // when it has nothing else to run (another board, a flood).
            std::string not_run;
            for (const auto& board : scenario->boards) {
                if (&board != script) not_run += (not_run.empty() ? "board " : ", board ") + board.name;
            }
            if (scenario->flood) not_run += (not_run.empty() ? "" : ", ") + std::string("the stranger's flood");
            const std::string verdict = !passed ? "FAILED"
                                        : not_run.empty() ? "passed"
                                                          : "board " + script->name + " passed; not run: " + not_run;
            std::printf("scenario %s: %s\n", scenario->path.c_str(), verdict.c_str());
        }
        return passed ? 0 : 1;
    }
    const sim::WindowOptions window_options{options.scale,         options.run_ms,
                                            options.window_screenshot, options.board_label,
                                            options.window_place.first, options.window_place.second};
    if (options.window && sim::run_with_window(window_options)) {
        // The window ran the board until it was closed or the time was up.
    } else if (options.window) {
        return 1;
    } else if (options.run_ms != 0) {
        sim::run_for_ms(options.run_ms);
    } else {
        while (!sim::main_returned()) sim::run_for_ms(1000);
    }
    if (!options.screenshot.empty() && !sim::write_png(options.screenshot, sim::board().display.picture())) return 1;
    sim::log_repeat_counts();
    const double wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    const double virtual_ms = static_cast<double>(sim::now_ns()) / 1e6;
    sim::log("stopped after %.0f ms of board time in %.2f s of host time (%.0f board ms per host second)",
             virtual_ms, wall_s, wall_s > 0 ? virtual_ms / wall_s : 0.0);
    report_stack_use();
    return 0;
}
