// The simulator's options, in one table: each option's name, its argument,
// who may set it and its help text. The command line, the usage text and the
// scenario loader (a board's `options:` in a scenario file) all read this
// table, so an option the runner sets for each board itself can never come
// from a file, and a value a file gives is checked as the command line checks it.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "network/network_faults.h"

namespace sim {

// Who may set an option: a mask of these.
enum SetBy : uint8_t {
    kByUser = 1,     // a person, on the command line; --help shows it
    kByRunner = 2,   // the scenario runner, for each board it starts (or a board restarting itself)
    kByFile = 4,     // a board's `options:` in a scenario file
};

enum class Option : uint8_t {
    Board,
    RunMs,
    Realtime,
    Fast,
    Speed,
    Seed,
    Scenario,
    As,
    Output,
    Window,
    Scale,
    Screenshot,
    WindowScreenshot,
    Touch,
    PrintLeds,
    PrintPins,
    WindowPlace,
    Panel,
    ApName,
    ApPassphrase,
    NetDrop,
    NetDuplicate,
    NetDelay,
    NetSeed,
    Help,
    ReportFd,
    Lockstep,
    ResumeStep,
    LockstepFrom,
    PacedFrom,
};

struct OptionSpec {
    Option option;
    std::string_view name;
    std::string_view argument;   // empty: the option takes no value
    uint8_t set_by;              // SetBy
    std::string_view help;       // lines after the first start with '\n'
};

std::span<const OptionSpec> option_table();
// The option named so ("-h" is --help), or nullptr.
const OptionSpec* find_option(std::string_view name);
// The option's name ("--board").
std::string_view option_name(Option option);

// What the options said. Nothing in here has touched the board yet.
struct SimulatorOptions {
    std::string board_label;
    uint64_t run_ms = 0;   // 0: until ended
    std::optional<bool> realtime;
    std::optional<double> speed;
    std::optional<int64_t> seed;
    std::string scenario, as_board, output;
    bool window = false;
    uint32_t scale = 2;
    std::string screenshot, window_screenshot;
    std::optional<std::pair<double, double>> touch;
    bool print_leds = false;
    bool print_pins = false;
    std::pair<uint32_t, uint32_t> window_place{0, 1};   // window I of N, side by side
    std::string panel = "own";
    std::optional<std::string> ap_name, ap_passphrase;
    wifi::NetworkFaults faults;
    bool help = false;
    int report_fd = -1;
    std::optional<std::pair<int, uint32_t>> lockstep;   // the table's descriptor, this board's place
    uint32_t resume_step = 0;                           // 0: from the first step
    uint64_t lockstep_from_ns = 0;
    std::optional<uint64_t> paced_from_ns;   // a restarted board's pace goes on from here
};

// The runner's own options (kByRunner) come from the runner, on the command
// line of a board it starts, or from a board restarting itself: either names
// itself (by its process id) in the environment just before it starts the
// board. Names this process so.
void name_giver_of_runner_options();
// Who may have set the options on this process's command line: a person,
// and the runner too when the process that started this one (its parent) or
// this process itself is named so. Takes the name out of the environment, so
// nothing this process starts inherits it.
uint8_t command_line_set_by();
// Reads options and their values, taking only those `set_by` may set. A
// refusal is one line naming the option or word and the reason.
std::optional<std::string> read_options(const std::vector<std::string>& words, uint8_t set_by,
                                        SimulatorOptions& into);
// The words (already read without a refusal) without the given options and their values.
std::vector<std::string> words_without(const std::vector<std::string>& words, std::initializer_list<Option> dropped);
// The options the words (already read without a refusal) give, in their order.
std::vector<Option> options_given(const std::vector<std::string>& words);
// Why an option a person gave would do nothing in the run the options ask
// for (a scenario's, a window's, or a headless run), or on a board without
// Wi-Fi: one line naming the option and the reason; nothing when each option
// takes effect. `program` names the board's program in the reason.
std::optional<std::string> unused_option_refusal(const std::vector<std::string>& words, const SimulatorOptions& options,
                                                 bool board_has_wifi, std::string_view program);
// What --help prints.
std::string usage_text(std::string_view program);

} // namespace sim
