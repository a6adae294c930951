/*
 * Turns the words of a command line or a scenario file into SimulatorOptions through one table,
 * kTable, whose rows give each option's name, its value placeholder, the mask of who may set it,
 * and its help text. read_options walks the words, finds each word's row with find_option, checks
 * the row's mask against the caller's, takes the next word as the value when the row has a
 * placeholder, and lets read_value check and store it. command_line_set_by decides from an
 * environment variable, which name_giver_of_runner_options sets, whether the runner's own options
 * are allowed. unused_option_refusal is a separate pass over the same words once they are read,
 * refusing options that would do nothing in this kind of run, and usage_text prints the table.
 */
#include "simulator_options.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <initializer_list>
#include <cstdlib>
#include <cstring>

#include "board_name.h"
#include "number_text.h"
#include "scenario/scenario.h"

namespace sim {
namespace {

// A row's mask is tested with & against the caller's mask, so an option with this mask passes for
// either a person's command line or a scenario file.
constexpr uint8_t kUserOrFile = kByUser | kByFile;
// Names the process (by its id) that gave a board the runner's own options.
constexpr const char* kRunnerOptionsGiver = "ZOLKA_STARTED_BY";

// The row order matters: usage_text prints rows in this order, and find_option and option_name
// each return the first match. A row with an empty placeholder is a flag and takes no value word.
// A '\n' in help text continues the help on a new line, indented to the help column.
constexpr std::array kTable = {
    OptionSpec{Option::Board, "--board", "N", kByUser | kByRunner, "name this board N in the log"},
    OptionSpec{Option::RunMs, "--run-ms", "MS", kByUser,
               "stop after MS milliseconds of board time (default: run until ended)"},
    OptionSpec{Option::Realtime, "--realtime", "", kUserOrFile,
               "keep the board's time from running ahead of the wall clock\n"
               "(the default for programs with Wi-Fi, whose boards talk in real time)"},
    OptionSpec{Option::Fast, "--fast", "", kUserOrFile, "run as fast as the host allows"},
    OptionSpec{Option::Speed, "--speed", "X", kUserOrFile,
               "when paced, run X board milliseconds per wall-clock millisecond"},
    OptionSpec{Option::Seed, "--seed", "N", kUserOrFile, "the board's calendar clock (time()) starts at N seconds"},
    OptionSpec{Option::Scenario, "--scenario", "FILE", kByUser | kByRunner,
               "run the steps of a scenario file, then stop; each board of the\n"
               "scenario runs in a process of its own"},
    OptionSpec{Option::As, "--as", "BOARD", kByUser | kByRunner,
               "run only the steps of this board of the scenario, in this process"},
    OptionSpec{Option::Output, "--output", "DIR", kByUser | kByRunner,
               "where screenshots go (default: scenario-output/<scenario name>)"},
    OptionSpec{Option::Window, "--window", "", kByUser,
               "show the board in a window (LCD, LEDs; mouse and keys as inputs),\nin real time"},
    OptionSpec{Option::Scale, "--scale", "S", kByUser, "draw the LCD S times its size in the window (1 to 4, default 2)"},
    OptionSpec{Option::WindowPlace, "--window-place", "I/N", kByUser,
               "this board's window is window I (from 0) of N side by side"},
    OptionSpec{Option::Screenshot, "--screenshot", "FILE", kByUser, "write the LCD as a PNG when the run ends"},
    OptionSpec{Option::WindowScreenshot, "--window-screenshot", "FILE", kByUser,
               "write the window as a PNG when the run ends"},
    OptionSpec{Option::Touch, "--touch", "X,Y", kUserOrFile,
               "hold the touch pen down at screen position X,Y for the whole run"},
    OptionSpec{Option::PrintLeds, "--print-leds", "", kUserOrFile,
               "print the RGB LEDs (red, green, blue masks) whenever they change"},
    OptionSpec{Option::PrintPins, "--print-pins", "", kUserOrFile,
               "print the on-board LEDs (P1.0, P2.0 to P2.2) whenever they change"},
    OptionSpec{Option::Panel, "--panel", "NAME", kUserOrFile,
               "the touch panel's calibration: own (default: the inverse of the\n"
               "build's own touch conversion) or reference"},
    OptionSpec{Option::ApName, "--ap-name", "NAME", kUserOrFile,
               "the simulated access point's network name (default: the program's)"},
    OptionSpec{Option::ApPassphrase, "--ap-passphrase", "TEXT", kUserOrFile,
               "the simulated access point's passphrase (default: the program's)"},
    OptionSpec{Option::NetDrop, "--net-drop", "SHARE", kUserOrFile,
               "drop this share (0 to 1) of the datagrams that reach this board"},
    OptionSpec{Option::NetDuplicate, "--net-duplicate", "SHARE", kUserOrFile, "deliver this share of them twice"},
    OptionSpec{Option::NetDelay, "--net-delay", "SHARE:MS", kUserOrFile,
               "hold this share of them back MS milliseconds of board time"},
    OptionSpec{Option::NetSeed, "--net-seed", "N", kUserOrFile, "seed of the fault choices (default 1)"},
    OptionSpec{Option::Help, "--help", "", kByUser, "print this help and exit (also -h)"},
    OptionSpec{Option::ReportFd, "--report-fd", "FD", kByRunner, "where a board reports its result to the runner"},
    OptionSpec{Option::Lockstep, "--lockstep", "FD:SLOT", kByRunner,
               "the table the boards keep step through, and this board's place"},
    OptionSpec{Option::ResumeStep, "--resume-step", "N", kByRunner,
               "a board restarted by its chip's reset goes on with step N"},
    OptionSpec{Option::LockstepFrom, "--lockstep-from", "NS", kByRunner,
               "a restarted board's time (in its log, its window and the lockstep table) goes on from NS"},
    OptionSpec{Option::PacedFrom, "--paced-from", "NS", kByRunner,
               "a restarted board's pace goes on from its board time 0 due at NS (the host's monotonic clock)"},
};

// Slower than this, a board's pacing waits would look like a firmware stall.
constexpr double kSlowestSpeed = 0.01;
// The refusal message prints this cast to a whole number.
constexpr double kFastestSpeed = 1'000'000;
// The board's calendar clock in seconds, with room to count on for centuries.
constexpr int64_t kLongestSeed = INT64_C(1) << 60;
// A datagram held back longer than a day of board time would never arrive in any run.
constexpr uint64_t kLongestDelayMs = 86'400'000;

// Stores only a value from 0 to 1, both ends included; on refusal `share` keeps what it held.
bool read_share(const std::string& text, double& share)
{
    const std::optional<double> value = parse_finite(text);
    if (!value || *value < 0.0 || *value > 1.0) return false;
    share = *value;
    return true;
}

// The INT32_MAX bound keeps the cast from wrapping: "4294967299" would otherwise become descriptor
// 3. fcntl with F_GETFD fails on a descriptor that is not open.
bool open_descriptor(uint64_t fd) { return fd <= INT32_MAX && fcntl(static_cast<int>(fd), F_GETFD) >= 0; }

// Where the options whose value is a name or a path keep it.
std::string* text_of(Option option, SimulatorOptions& o)
{
    // A non-null result sends read_value down its shared path for names and paths; every other
    // option gets nullptr and goes to the switch below.
    switch (option) {
    case Option::Board: return &o.board_label;
    case Option::Scenario: return &o.scenario;
    case Option::As: return &o.as_board;
    case Option::Output: return &o.output;
    case Option::Screenshot: return &o.screenshot;
    case Option::WindowScreenshot: return &o.window_screenshot;
    default: return nullptr;
    }
}

// Applies one option's value; returns why it is refused.
std::optional<std::string> read_value(const OptionSpec& row, const std::string& value, SimulatorOptions& o)
{
    // Most refusals end with not_value, e.g. "--scale takes 1 to 4, not '7'".
    const std::string name(row.name);
    const std::string not_value = ", not '" + value + "'";
    if (std::string* text = text_of(row.option, o)) {
        // An empty name would name no board, or write no file.
        if (value.empty()) return name + " needs a name, not ''";
        // Only board names (--board and --as) go through board_name_refusal; scenario, output and
        // screenshot paths need only to be non-empty.
        if (row.option == Option::Board || row.option == Option::As) {
            if (const std::optional<std::string> refused = board_name_refusal(value)) {
                return name + " '" + value + "' " + *refused;
            }
        }
        *text = value;
        return std::nullopt;
    }
    switch (row.option) {
    case Option::RunMs: {
        // The parse caps the value at kLongestBoardMs and 0 is refused apart, so the accepted
        // range is 1 to kLongestBoardMs.
        const std::optional<uint64_t> ms = parse_whole(value, scenario::kLongestBoardMs);
        if (!ms || *ms == 0) {
            return name + " takes board milliseconds from 1 to " + std::to_string(scenario::kLongestBoardMs) + not_value;
        }
        o.run_ms = *ms;
        return std::nullopt;
    }
    // Realtime and Fast write the same field, so whichever comes later in the words wins:
    // "--realtime --fast" runs fast.
    case Option::Realtime: o.realtime = true; return std::nullopt;
    case Option::Fast: o.realtime = false; return std::nullopt;
    case Option::Speed: {
        const std::optional<double> speed = parse_finite(value);
        // std::to_string(0.01) gives "0.010000"; keeping its first four characters prints "0.01"
        // in the message.
        if (!speed || *speed < kSlowestSpeed || *speed > kFastestSpeed) {
            return name + " takes board milliseconds per wall-clock millisecond from " +
                   std::to_string(kSlowestSpeed).substr(0, 4) + " to " +
                   std::to_string(static_cast<uint64_t>(kFastestSpeed)) + not_value;
        }
        o.speed = *speed;
        return std::nullopt;
    }
    case Option::Seed: {
        const std::optional<int64_t> seed = parse_integer(value);
        // The range is symmetric, from -2^60 to 2^60 seconds.
        if (!seed || *seed < -kLongestSeed || *seed > kLongestSeed) {
            return name + " takes whole seconds from " + std::to_string(-kLongestSeed) + " to " +
                   std::to_string(kLongestSeed) + not_value;
        }
        o.seed = *seed;
        return std::nullopt;
    }
    case Option::Window: o.window = true; return std::nullopt;
    case Option::Scale: {
        // The parse caps the value at 4 and 0 is refused apart, giving 1 to 4.
        const std::optional<uint64_t> scale = parse_whole(value, 4);
        if (!scale || *scale == 0) return name + " takes 1 to 4" + not_value;
        o.scale = static_cast<uint32_t>(*scale);
        return std::nullopt;
    }
    case Option::Touch: {
        const size_t comma = value.find(',');
        const std::optional<double> x = parse_finite(value.substr(0, comma));
        // Without a comma, the first substr is the whole value but y stays empty, so the value is
        // refused.
        const std::optional<double> y =
            comma == std::string::npos ? std::nullopt : parse_finite(value.substr(comma + 1));
        if (!x || !y) return name + " takes X,Y, two finite numbers" + not_value;
        o.touch = std::make_pair(*x, *y);
        return std::nullopt;
    }
    case Option::PrintLeds: o.print_leds = true; return std::nullopt;
    case Option::PrintPins: o.print_pins = true; return std::nullopt;
    case Option::WindowPlace: {
        // Digits only: no sign, and no number too long for its type read as another.
        const size_t slash = value.find('/');
        const std::optional<uint64_t> places =
            slash == std::string::npos ? std::nullopt : parse_whole(value.substr(slash + 1), 16);
        const std::optional<uint64_t> place = places ? parse_whole(value.substr(0, slash), *places) : std::nullopt;
        if (!place || *place >= *places) {
            return name + " takes I/N, window I (from 0) of N side by side, N at most 16" + not_value;
        }
        o.window_place = {static_cast<uint32_t>(*place), static_cast<uint32_t>(*places)};
        return std::nullopt;
    }
    case Option::Panel:
        // Only these two calibration names are taken.
        if (value != "own" && value != "reference") return name + " takes own or reference" + not_value;
        o.panel = value;
        return std::nullopt;
    // The network name and passphrase are taken as given, with no check.
    case Option::ApName: o.ap_name = value; return std::nullopt;
    case Option::ApPassphrase: o.ap_passphrase = value; return std::nullopt;
    case Option::NetDrop:
        // read_share writes straight into the fault settings when it accepts.
        if (!read_share(value, o.faults.drop_share)) return name + " takes a share from 0 to 1" + not_value;
        return std::nullopt;
    case Option::NetDuplicate:
        if (!read_share(value, o.faults.duplicate_share)) return name + " takes a share from 0 to 1" + not_value;
        return std::nullopt;
    case Option::NetDelay: {
        const size_t colon = value.find(':');
        // A delay is board milliseconds: digits only, so "-5" is refused, not wrapped round.
        const std::optional<uint64_t> ms =
            colon == std::string::npos ? std::nullopt : parse_whole(value.substr(colon + 1), kLongestDelayMs);
        double share = 0;
        if (!ms || !read_share(value.substr(0, colon), share)) {
            return name + " takes SHARE:MS, a share from 0 to 1 and milliseconds from 0 to " +
                   std::to_string(kLongestDelayMs) + not_value;
        }
        o.faults.delay_share = share;
        // At the cap, 86,400,000 ms is 8.64e13 ns, well inside uint64_t.
        o.faults.delay_ns = *ms * 1'000'000u;
        return std::nullopt;
    }
    case Option::NetSeed: {
        // The UINT32_MAX cap makes the cast below lossless.
        const std::optional<uint64_t> seed = parse_whole(value, UINT32_MAX);
        if (!seed) return name + " takes a whole number from 0 to " + std::to_string(UINT32_MAX) + not_value;
        o.faults.seed = static_cast<uint32_t>(*seed);
        return std::nullopt;
    }
    case Option::Help: o.help = true; return std::nullopt;
    case Option::ReportFd: {
        const std::optional<uint64_t> fd = parse_whole(value);
        // The value must both parse as a whole number and name a descriptor that is open in this
        // process.
        if (!fd || !open_descriptor(*fd)) return name + ": '" + value + "' is no open file descriptor";
        o.report_fd = static_cast<int>(*fd);
        return std::nullopt;
    }
    case Option::Lockstep: {
        const size_t colon = value.find(':');
        // Without a colon, the whole value is read as FD, but SLOT stays empty and the value is
        // refused.
        const std::optional<uint64_t> fd = parse_whole(value.substr(0, colon));
        const std::optional<uint64_t> slot =
            colon == std::string::npos ? std::nullopt : parse_whole(value.substr(colon + 1), UINT32_MAX);
        if (!fd || !slot || !open_descriptor(*fd)) {
            return name + " takes FD:SLOT, an open file descriptor and a place in its table" + not_value;
        }
        o.lockstep = std::make_pair(static_cast<int>(*fd), static_cast<uint32_t>(*slot));
        return std::nullopt;
    }
    case Option::ResumeStep: {
        const std::optional<uint64_t> step = parse_whole(value, UINT32_MAX);
        // Steps are numbered from 1, so 0 is refused.
        if (!step || *step == 0) return name + " takes a step's number from 1" + not_value;
        o.resume_step = static_cast<uint32_t>(*step);
        return std::nullopt;
    }
    case Option::LockstepFrom: {
        // A restarted board's time can go no further than the longest run, counted in nanoseconds.
        constexpr uint64_t kLongestNs = scenario::kLongestBoardMs * 1'000'000u;
        const std::optional<uint64_t> ns = parse_whole(value, kLongestNs);
        if (!ns) return name + " takes board nanoseconds from 0 to " + std::to_string(kLongestNs) + not_value;
        o.lockstep_from_ns = *ns;
        return std::nullopt;
    }
    case Option::PacedFrom: {
        // Any uint64_t value of the host's monotonic clock is taken.
        const std::optional<uint64_t> ns = parse_whole(value, UINT64_MAX);
        if (!ns) return name + " takes nanoseconds of the host's monotonic clock" + not_value;
        o.paced_from_ns = *ns;
        return std::nullopt;
    }
    default: return std::nullopt;   // a name or a path, taken above
    }
}

} // namespace

// kTable has static storage, so the returned span stays valid for the whole run.
std::span<const OptionSpec> option_table() { return kTable; }

const OptionSpec* find_option(std::string_view name)
{
    // "-h" is the only alias; it is mapped before the lookup, so it shares --help's row.
    if (name == "-h") name = "--help";
    for (const OptionSpec& row : kTable) {
        if (row.name == name) return &row;
    }
    return nullptr;
}

// Returns an empty view for an option that has no row.
std::string_view option_name(Option option)
{
    for (const OptionSpec& row : kTable) {
        if (row.option == option) return row.name;
    }
    return {};
}

// Records this process's id, overwriting any earlier value, so that a board this process starts
// can tell where its runner options came from.
void name_giver_of_runner_options() { setenv(kRunnerOptionsGiver, std::to_string(getpid()).c_str(), 1); }

// Grants kByRunner only when the recorded id is this process's parent or this process itself. A
// missing, non-numeric or other id leaves plain kByUser.
uint8_t command_line_set_by()
{
    const char* giver = std::getenv(kRunnerOptionsGiver);
    const std::optional<uint64_t> pid = giver == nullptr ? std::nullopt : parse_whole(giver, INT32_MAX);
    // The variable is cleared once read, so processes this one starts later do not inherit the
    // mark.
    unsetenv(kRunnerOptionsGiver);
    const bool from_runner = pid && (static_cast<pid_t>(*pid) == getppid() || static_cast<pid_t>(*pid) == getpid());
    return from_runner ? kByUser | kByRunner : kByUser;
}

std::optional<std::string> read_options(const std::vector<std::string>& words, uint8_t set_by,
                                        SimulatorOptions& into)
{
    // Words are applied in order, so a repeated option's later value overwrites the earlier one.
    // The first refusal ends the walk, but options read before it stay written into `into`.
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        const OptionSpec* row = find_option(word);
        if (row == nullptr) {
            // A word starting with '-' counts as a misspelt option; any other word is a stray
            // value.
            if (!word.empty() && word[0] == '-') return "unknown option '" + word + "'";
            return "unexpected word '" + word + "': every option starts with --";
        }
        const std::string name(row->name);
        // For example, --report-fd allows only kByRunner, so on a plain command line (kByUser) it
        // gets "the runner sets --report-fd itself". An option allowed only on the command line,
        // read from a file, gets the second message.
        if ((row->set_by & set_by) == 0) {
            if (row->set_by & kByRunner) return "the runner sets " + name + " itself";
            return name + " is for the command line, not a scenario file";
        }
        std::string value;
        if (!row->argument.empty()) {
            // The next word is taken as the value even if it looks like an option: "--board
            // --fast" offers "--fast" as the board's name.
            if (i + 1 >= words.size()) return name + " needs a value (" + std::string(row->argument) + ")";
            value = words[++i];
        }
        if (std::optional<std::string> refused = read_value(*row, value, into)) return refused;
    }
    return std::nullopt;
}

// Removes the listed options together with their values. Unknown words are kept one word at a
// time, and an option whose value word is missing at the end counts as one word.
std::vector<std::string> words_without(const std::vector<std::string>& words, std::initializer_list<Option> dropped)
{
    std::vector<std::string> kept;
    for (size_t i = 0; i < words.size(); ++i) {
        const OptionSpec* row = find_option(words[i]);
        // A known option with a placeholder spans two words, unless it is the last word.
        const size_t count = row != nullptr && !row->argument.empty() && i + 1 < words.size() ? 2 : 1;
        bool drop = false;
        for (const Option option : dropped) drop = drop || (row != nullptr && row->option == option);
        if (!drop) kept.insert(kept.end(), words.begin() + static_cast<std::ptrdiff_t>(i),
                               words.begin() + static_cast<std::ptrdiff_t>(i + count));
        i += count - 1;
    }
    return kept;
}

// Skips each option's value word, so "--board --fast" gives only Board, not Fast. Unknown words
// are passed over.
std::vector<Option> options_given(const std::vector<std::string>& words)
{
    std::vector<Option> given;
    for (size_t i = 0; i < words.size(); ++i) {
        const OptionSpec* row = find_option(words[i]);
        if (row == nullptr) continue;
        given.push_back(row->option);
        if (!row->argument.empty()) ++i;
    }
    return given;
}

namespace {

// The kinds of run, as a mask.
enum RunKind : uint8_t {
    // The kinds are bits, so an UnusedIn row can name several kinds of run in one mask.
    kScenarioRun = 1,   // --scenario
    kWindowRun = 2,     // --window
    kHeadlessRun = 4,   // neither
};

// The options that do nothing in some kinds of run, and why: refused there
// rather than passed over. Every other option takes effect in every run.
struct UnusedIn {
    Option option;
    uint8_t runs;   // RunKind
    std::string_view why;
};
// The two masks below name every kind of run except one.
constexpr uint8_t kWithoutWindow = kScenarioRun | kHeadlessRun;
constexpr uint8_t kWithoutScenario = kWindowRun | kHeadlessRun;
// unused_option_refusal refuses a given option when a row for it names the current kind of run;
// the row's text becomes the reason.
constexpr std::array kUnusedIn = {
    UnusedIn{Option::RunMs, kScenarioRun, "a scenario run lasts as long as its steps"},
    UnusedIn{Option::Window, kScenarioRun, "a scenario run opens no window"},
    UnusedIn{Option::Screenshot, kScenarioRun, "a scenario takes its screenshots in its steps (take-screenshot)"},
    UnusedIn{Option::Scale, kWithoutWindow, "only a window (--window) is drawn to a scale"},
    UnusedIn{Option::WindowPlace, kWithoutWindow, "only a window (--window) has a place"},
    UnusedIn{Option::WindowScreenshot, kWithoutWindow, "only a window (--window) can be pictured"},
    UnusedIn{Option::As, kWithoutScenario, "only a scenario run (--scenario) has boards to choose from"},
    UnusedIn{Option::Output, kWithoutScenario,
             "only a scenario run (--scenario) writes into a folder; --screenshot FILE writes this run's picture"},
    UnusedIn{Option::Fast, kWindowRun, "a window runs in real time"},
};

// The access point and datagram fault options, which a board without Wi-Fi refuses.
bool sets_the_air(Option option)
{
    return option == Option::ApName || option == Option::ApPassphrase || option == Option::NetDrop ||
           option == Option::NetDuplicate || option == Option::NetDelay || option == Option::NetSeed;
}

} // namespace

std::optional<std::string> unused_option_refusal(const std::vector<std::string>& words, const SimulatorOptions& options,
                                                 bool board_has_wifi, std::string_view program)
{
    // --scenario outranks --window: with both given the run counts as a scenario run, and the
    // Window row above then refuses --window.
    const uint8_t run = !options.scenario.empty() ? kScenarioRun : options.window ? kWindowRun : kHeadlessRun;
    // The check goes by the words given, not by the stored values, so an option given at its
    // default value is refused as well. The first refusal in word order is returned.
    for (const Option option : options_given(words)) {
        const std::string name(option_name(option));
        for (const UnusedIn& unused : kUnusedIn) {
            if (unused.option == option && (unused.runs & run)) return name + ": " + std::string(unused.why);
        }
        if (sets_the_air(option) && !board_has_wifi) return name + ": " + std::string(program) + " has no Wi-Fi";
    }
    return std::nullopt;
}

std::string usage_text(std::string_view program)
{
    // Help text starts at column 25. A head of 23 characters or fewer is padded to reach it; a
    // longer one gets two spaces instead. For example, "  --window-screenshot FILE" (26
    // characters) is followed by two spaces.
    constexpr size_t kHelpColumn = 25;
    std::string text = "usage: " + std::string(program) + " [options]\n" +
                       "Runs the program on a simulated board: headless until ended, in a window with --window,\n"
                       "or the steps of a scenario file with --scenario.\n";
    const auto add = [&text](const OptionSpec& row) {
        std::string head = "  " + std::string(row.name);
        if (!row.argument.empty()) head += " " + std::string(row.argument);
        head += head.size() + 1 < kHelpColumn ? std::string(kHelpColumn - head.size(), ' ') : std::string("  ");
        text += head;
        // Each '\n' in a row's help becomes a newline followed by 25 spaces, so continued lines
        // line up under the help column.
        for (const char c : row.help) text += c == '\n' ? "\n" + std::string(kHelpColumn, ' ') : std::string(1, c);
        text += "\n";
    };
    // The rows a person may give are printed first; the rows without kByUser, which in kTable are
    // the runner's own, follow under their own heading.
    for (const OptionSpec& row : kTable) {
        if (row.set_by & kByUser) add(row);
    }
    text += "Set by the scenario runner for the boards it starts, never by a person or a scenario file:\n";
    for (const OptionSpec& row : kTable) {
        if (!(row.set_by & kByUser)) add(row);
    }
    return text;
}

} // namespace sim
