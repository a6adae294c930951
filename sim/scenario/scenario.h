// Scenarios: scripted runs of simulated boards, written as YAML files.
//
// A scenario is a list of steps for one board, or, for programs that play on
// several boards, one list per named board; each board runs in a process of
// its own and the boards' lists run side by side on their own board time.
//
//   steps:                         # one board
//     - delay: 500                 # board milliseconds
//     - set-control: {joystick: [0.8, 0]}              # x, y from -1 to 1
//     - set-control: {button: P4.4, pressed: true}     # P4.4 P4.5 P5.4 P5.5 P4.3, or up right down left push
//     - set-control: {light: 300, tilt: [10, -5]}      # sensors: light (lux), thermopile [die, object] (C),
//                    # air-temperature (C), air-pressure (Pa), air-humidity (%), acceleration [x, y, z] (g),
//                    # tilt [x, y] (degrees), rotation [x, y, z] (degrees/s)
//     - touch: {x: 100, y: 50}     # pen down at a screen position; {release: true} lifts it
//     - wait-serial: {text: "ready", timeout-ms: 1000}  # back-channel text; with `count: N`, the text
//                                                       # has come exactly N times so far
//     - expect-pin: {pin: P2.1, level: high, timeout-ms: 5000}   # an output the board drives;
//                                                                 # input: true for any pin's level
//     - take-screenshot: {file: menu.png, compare: reference/menu.png}
//     - expect-text: {text: "B0 -> HOST", x: 0, y: 0, colour: 0xFFE0, timeout-ms: 2000}
//     - expect-pixel: {x: 160, y: 237, colour: 0xF800, timeout-ms: 1000}
//     - expect-led: {led: 8, colour: red, state: on, timeout-ms: 60000}
//     - expect-leds: {colour: red, mask: 0x000F}    # the 16 LEDs of one colour, lit exactly as the mask
//     - expect-region: {area: [282, 0, 319, 239], colours: [0x0000], during-ms: 3000}
//     - expect-any: {timeout-ms: 9000, of: [{expect-led: {led: 8, colour: red, state: on}},
//                                           {expect-led: {led: 7, colour: blue, state: on}}]}
//
//   boards:                        # several boards
//     host:   {options: [--seed, "11"], steps: [...]}
//     client: {steps: [...]}
//   flood:                         # with boards: a stranger beside them floods them (stranger_flood.h)
//     from: 192.168.30.200         # its own address, held by no board
//     to: [192.168.30.10, 192.168.30.100]   # the boards' addresses, flooded in turn
//     per-second: 25000            # datagrams of 0 to 2,000 random bytes per wall-clock second
//     bursts: {on-ms: 400, off-ms: 1600}    # optional: sending, then silent, by turns
//
// Every expectation waits up to its `timeout-ms` (default 0: it must hold at
// once) and, with `during-ms`, must then keep holding that long. A step the
// runner does not know, a key a step does not take or a key given twice, an
// empty list of steps or colours, an empty text, a number that is not finite
// or out of range, a reference image that is missing or not a PNG of the
// screen's size, a screenshot file name that is not a plain name, a board
// name board_name_refusal() refuses (board_name.h), a screenshot name written twice (by one board or two) or taken by the
// runner's picture of a board's failed step (<board>-failure.png), a pin or
// number out of its range, a second document, an alias inside its own
// anchor's value, aliases repeating too many values or bytes, lists and maps
// nesting too deep, a file larger than kMostScenarioBytes, and a board option
// the simulator would refuse or that a file may not set (simulator_options.h)
// are errors when the file loads, each one line naming the file and line. A
// flood from the host board's fixed address, or off the program's network,
// is refused with its line before any board starts.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "network/stranger_flood.h"

namespace sim::scenario {

struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The longest time a scenario or the command line may give in board
// milliseconds: the board clock counts nanoseconds in 64 bits, and a time-out
// this long still fits when added to any time a run reaches.
constexpr uint64_t kLongestBoardMs = UINT64_MAX / 1'000'000 / 2;
// The most bytes a scenario file may hold: scenarios take a few kilobytes,
// and a file without end (/dev/zero) is refused after this many.
constexpr size_t kMostScenarioBytes = size_t{1} << 20;

enum class Kind : uint8_t {
    Delay,
    SetControl,
    Touch,
    WaitSerial,
    ExpectPin,
    TakeScreenshot,
    ExpectText,
    ExpectPixel,
    ExpectLed,
    ExpectRegion,
    ExpectLeds,
    ExpectAny,
};

struct Step {
    Kind kind{};
    std::string name;   // as written in the file
    int line = 0;
    uint64_t ms = 0;            // delay
    uint64_t timeout_ms = 0;
    uint64_t during_ms = 0;
    // set-control
    std::optional<std::pair<double, double>> joystick;
    std::optional<uint8_t> button;   // sim::io::Button
    bool pressed = false;
    // sensor readings by name (light, thermopile, air-temperature, ...), their values in order
    std::vector<std::pair<std::string, std::vector<double>>> sensors;
    // touch
    double x = 0, y = 0;
    bool release = false;
    // wait-serial, expect-text
    std::string text;
    std::optional<uint32_t> count;   // wait-serial: the text's occurrences so far
    std::optional<uint32_t> at_x, at_y;
    std::optional<uint16_t> colour;
    // expect-pin
    uint32_t port = 0, pin = 0;
    bool level = false;
    bool driven = true;   // the board drives the pin as an output
    // take-screenshot
    std::string file, compare;
    // expect-pixel
    uint32_t px = 0, py = 0;
    // expect-led
    uint32_t led = 0;
    uint8_t led_colour = 0;   // sim::io::Colour
    bool on = false;
    uint16_t led_mask = 0;   // expect-leds
    // expect-region
    uint32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::vector<uint16_t> colours;
    // expect-any
    std::vector<Step> any;
};

struct BoardScript {
    std::string name;
    std::vector<std::string> options;
    std::vector<Step> steps;
};

struct Scenario {
    std::string path;
    std::string directory;   // references are found relative to it
    std::vector<BoardScript> boards;
    bool multi_board = false;
    std::optional<wifi::FloodPlan> flood;   // a stranger flooding the boards while they run
    // The lines of the flood's addresses (`from`, then each of `to`), for
    // what only the program's network can refuse.
    std::vector<int> flood_address_lines;
};

// Reads and checks a scenario file; throws LoadError naming the file and line.
Scenario load(const std::string& path);
// The same for a file's text already read; `path` names it in errors and
// reference images are found beside it.
Scenario load_text(const std::string& path, const std::string& text);

// Runs one board's steps on the board powered on in this process, from step
// `first_step` (1 is the first; a board restarted by a chip reset goes on
// with the step that was running). Reports each failed step on stderr
// (expected, found, board time, a screenshot in `output_dir`); returns true
// when every step passed.
bool run_board(const Scenario& scenario, const BoardScript& board, const std::string& output_dir,
               uint32_t first_step = 1);
// The number of the step running now (0 before the first).
uint32_t running_step();

} // namespace sim::scenario
