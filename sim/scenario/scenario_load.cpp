// Reading scenario files: every step and key is checked when the file loads.
#include <yaml-cpp/depthguard.h>
#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <type_traits>
#include <map>
#include <set>
#include <sstream>

#include "board_io.h"
#include "board_name.h"
#include "number_text.h"
#include "printable_text.h"
#include "scenario/scenario.h"
#include "simulator_options.h"

namespace sim::scenario {
namespace {

struct Context {
    std::string path;
    std::string directory;   // reference images are found relative to it
};

// Every refusal of a file is made here: one line, printable.
LoadError refusal(const std::string& message) { return LoadError(printable(message)); }

[[noreturn]] void fail(const Context& c, int line, const std::string& message)
{
    throw refusal(c.path + ":" + std::to_string(line) + ": " + message);
}

[[noreturn]] void fail(const Context& c, const YAML::Node& node, const std::string& message)
{
    fail(c, node.Mark().line >= 0 ? node.Mark().line + 1 : 0, message);
}

// The text of a value that is one word or number (a key, a name, a level):
// a list, a map or nothing where one belongs is refused in plain words,
// not by yaml-cpp's "bad conversion".
std::string scalar_of(const Context& c, const YAML::Node& node, const std::string& what)
{
    if (node.IsScalar()) return node.Scalar();
    const char* found = node.IsSequence() ? "a list" : node.IsMap() ? "a map" : "empty";
    fail(c, node, what + " must be one word or number, not " + found);
}

void only_keys(const Context& c, const YAML::Node& node, const std::string& step, const std::set<std::string>& keys)
{
    if (!node.IsMap()) fail(c, node, step + " takes a map of settings");
    for (const auto& item : node) {
        const std::string key = scalar_of(c, item.first, step + ": a setting's name");
        if (!keys.count(key)) {
            std::string allowed;
            for (const std::string& k : keys) allowed += (allowed.empty() ? "" : ", ") + k;
            fail(c, item.first, step + " has no setting '" + key + "' (it takes: " + allowed + ")");
        }
    }
}

// A whole number written as digits only, decimal or after 0x (no sign, no
// fraction), at most `most`: yaml-cpp would take "-1" for an unsigned value
// and wrap it round.
uint64_t whole_of(const Context& c, const YAML::Node& value, const std::string& what, uint64_t most)
{
    const std::string text = value.IsScalar() ? value.Scalar() : std::string();
    const std::optional<uint64_t> number = parse_whole_or_hex(text, most);
    if (!number) fail(c, value, what + " takes a whole number from 0 to " + std::to_string(most));
    return *number;
}

template <typename T>
T get(const Context& c, const YAML::Node& node, const std::string& key, const std::string& step)
{
    const YAML::Node value = node[key];
    if (!value) fail(c, node, step + " needs '" + key + "'");
    if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T> && !std::is_same_v<T, bool>) {
        return static_cast<T>(whole_of(c, value, step + ": '" + key + "'", std::numeric_limits<T>::max()));
    } else {
        try {
            T result = value.as<T>();
            if constexpr (std::is_floating_point_v<T>) {
                if (!std::isfinite(result)) fail(c, value, step + ": '" + key + "' must be a finite number");
            }
            return result;
        } catch (const YAML::Exception&) {
            fail(c, value, step + ": '" + key + "' has the wrong type");
        }
    }
}

// Board milliseconds (a delay, a time-out, a duration): no more than the board
// clock, which counts nanoseconds in 64 bits, can add to its time.
uint64_t board_ms_of(const Context& c, const YAML::Node& value, const std::string& what)
{
    return whole_of(c, value, what + " (board milliseconds)", kLongestBoardMs);
}

// A name the runner writes a file by: no folder, no way out of the output
// folder, and no control character (a NUL would cut the name short).
void plain_name(const Context& c, const YAML::Node& node, const std::string& name, const std::string& what)
{
    bool ok = !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
              name.find('\\') == std::string::npos;
    for (const char ch : name) ok = ok && static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7F;
    if (!ok) fail(c, node, what + " '" + name + "' must be a plain name, without '/', '..' or control characters");
}

// Every map of the file, at any depth, names each key once: yaml-cpp keeps
// the first of two equal keys and would drop the other silently.
void no_duplicate_keys(const Context& c, const YAML::Node& node)
{
    if (node.IsMap()) {
        std::set<std::string> seen;
        for (const auto& item : node) {
            if (item.first.IsScalar() && !seen.insert(item.first.Scalar()).second) {
                fail(c, item.first, "'" + item.first.Scalar() + "' is given twice");
            }
            no_duplicate_keys(c, item.second);
        }
    } else if (node.IsSequence()) {
        for (const auto& item : node) no_duplicate_keys(c, item);
    }
}

template <typename T>
std::optional<T> maybe(const Context& c, const YAML::Node& node, const std::string& key, const std::string& step)
{
    if (!node[key]) return std::nullopt;
    return get<T>(c, node, key, step);
}

uint16_t colour_of(const Context& c, const YAML::Node& node, const std::string& step)
{
    try {
        const uint32_t value = node.as<uint32_t>();   // yaml-cpp reads 0x... too
        if (value > 0xFFFF) fail(c, node, step + ": a colour is a 16-bit RGB565 value");
        return static_cast<uint16_t>(value);
    } catch (const YAML::Exception&) {
        fail(c, node, step + ": a colour is a 16-bit RGB565 value such as 0xF800");
    }
}

bool level_of(const Context& c, const YAML::Node& node, const std::string& step)
{
    const std::string v = scalar_of(c, node, step + ": a level");
    if (v == "high" || v == "1" || v == "on" || v == "true") return true;
    if (v == "low" || v == "0" || v == "off" || v == "false") return false;
    fail(c, node, step + ": '" + v + "' is neither high nor low");
}

uint8_t led_colour_of(const Context& c, const YAML::Node& args, const std::string& step)
{
    const std::string colour = get<std::string>(c, args, "colour", step);
    if (colour == "red") return static_cast<uint8_t>(io::Colour::Red);
    if (colour == "green") return static_cast<uint8_t>(io::Colour::Green);
    if (colour == "blue") return static_cast<uint8_t>(io::Colour::Blue);
    fail(c, args["colour"], step + ": colour is red, green or blue");
}

uint8_t button_of(const Context& c, const YAML::Node& node)
{
    static const std::map<std::string, io::Button> kButtons = {
        {"P4.4", io::Button::Up},    {"up", io::Button::Up},       {"P4.5", io::Button::Right},
        {"right", io::Button::Right}, {"P5.4", io::Button::Down},   {"down", io::Button::Down},
        {"P5.5", io::Button::Left},  {"left", io::Button::Left},   {"P4.3", io::Button::JoystickPush},
        {"push", io::Button::JoystickPush},
    };
    const std::string name = scalar_of(c, node, "set-control: 'button'");
    const auto found = kButtons.find(name);
    if (found == kButtons.end()) fail(c, node, "no button '" + name + "' (P4.4, P4.5, P5.4, P5.5, P4.3)");
    return static_cast<uint8_t>(found->second);
}

// A pin by port and number, "P2.1": digits only, so that no sign, space or
// number too large for its type is read as another pin.
void pin_of(const Context& c, const YAML::Node& node, Step& s)
{
    const std::string name = scalar_of(c, node, "expect-pin: 'pin'");
    const size_t dot = name.find('.');
    const bool split = name.size() > 1 && name[0] == 'P' && dot != std::string::npos;
    const std::optional<uint64_t> port = split ? parse_whole(name.substr(1, dot - 1), 10) : std::nullopt;
    const std::optional<uint64_t> pin = split ? parse_whole(name.substr(dot + 1), 7) : std::nullopt;
    if (!port || *port < 1 || !pin) {
        fail(c, node, "'" + name + "' is not a pin such as P2.1 (ports P1 to P10, pins 0 to 7)");
    }
    s.port = static_cast<uint32_t>(*port);
    s.pin = static_cast<uint32_t>(*pin);
}

// A reference image must be a PNG of the screen's size: a file that is not
// would only fail the step when the run reaches it.
void reference_image(const Context& c, const YAML::Node& node, const std::string& name)
{
    const std::filesystem::path reference = std::filesystem::path(c.directory) / name;
    std::error_code error;
    if (!std::filesystem::is_regular_file(reference, error)) {
        fail(c, node, "take-screenshot: no reference image " + reference.string());
    }
    // The signature, then the IHDR chunk: its length, name, width and height.
    std::array<unsigned char, 24> head{};
    std::ifstream file(reference, std::ios::binary);
    file.read(reinterpret_cast<char*>(head.data()), head.size());
    constexpr std::array<unsigned char, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const bool png = file.gcount() == static_cast<std::streamsize>(head.size()) &&
                     std::equal(kSignature.begin(), kSignature.end(), head.begin()) &&
                     std::equal(head.begin() + 12, head.begin() + 16, "IHDR");
    if (!png) fail(c, node, "take-screenshot: the reference image " + reference.string() + " is not a PNG");
    const auto big_endian = [&head](size_t at) {
        return uint32_t{head[at]} << 24 | uint32_t{head[at + 1]} << 16 | uint32_t{head[at + 2]} << 8 | head[at + 3];
    };
    if (big_endian(16) != 320 || big_endian(20) != 240) {
        fail(c, node, "take-screenshot: the reference image " + reference.string() + " is " +
                          std::to_string(big_endian(16)) + " x " + std::to_string(big_endian(20)) +
                          ", not the screen's 320 x 240");
    }
}

const std::set<std::string> kExpectTiming = {"timeout-ms", "during-ms"};

std::set<std::string> with_timing(std::set<std::string> keys, bool timed)
{
    if (timed) keys.insert(kExpectTiming.begin(), kExpectTiming.end());
    return keys;
}

Step parse_step(const Context& c, const YAML::Node& item, bool timed);

void parse_timing(const Context& c, const YAML::Node& args, Step& s)
{
    if (args["timeout-ms"]) s.timeout_ms = board_ms_of(c, args["timeout-ms"], s.name + ": 'timeout-ms'");
    if (args["during-ms"]) s.during_ms = board_ms_of(c, args["during-ms"], s.name + ": 'during-ms'");
}

std::string text_of(const Context& c, const YAML::Node& args, const std::string& step)
{
    const std::string text = get<std::string>(c, args, "text", step);
    // An empty text is found everywhere: an expectation that always holds.
    if (text.empty()) fail(c, args["text"], step + ": 'text' is empty");
    return text;
}

Step parse_step(const Context& c, const YAML::Node& item, bool timed)
{
    if (!item.IsMap() || item.size() != 1) fail(c, item, "a step is one name with its settings, such as 'delay: 100'");
    const auto entry = *item.begin();
    Step s;
    s.name = scalar_of(c, entry.first, "a step's name");
    s.line = entry.first.Mark().line + 1;
    const YAML::Node args = entry.second;
    const std::string& n = s.name;
    if (n == "delay") {
        s.kind = Kind::Delay;
        s.ms = board_ms_of(c, args, "delay");
    } else if (n == "set-control") {
        s.kind = Kind::SetControl;
        static const std::map<std::string, size_t> kSensors = {
            {"light", 1},        {"thermopile", 2},   {"air-temperature", 1}, {"air-pressure", 1},
            {"air-humidity", 1}, {"acceleration", 3}, {"tilt", 2},            {"rotation", 3},
        };
        std::set<std::string> keys = {"joystick", "button", "pressed"};
        for (const auto& [name, count] : kSensors) keys.insert(name);
        only_keys(c, args, n, keys);
        for (const auto& [name, count] : kSensors) {
            if (!args[name]) continue;
            std::vector<double> values;
            try {
                if (args[name].IsSequence()) {
                    values = args[name].as<std::vector<double>>();
                } else {
                    values.push_back(args[name].as<double>());
                }
            } catch (const YAML::Exception&) {
                fail(c, args[name], "set-control: " + name + " takes numbers");
            }
            if (values.size() != count) {
                fail(c, args[name], "set-control: " + name + " takes " + std::to_string(count) + " value(s)");
            }
            for (const double v : values) {
                if (!std::isfinite(v)) fail(c, args[name], "set-control: " + name + " takes finite numbers");
            }
            s.sensors.emplace_back(name, values);
        }
        if (args["joystick"]) {
            const auto xy = get<std::vector<double>>(c, args, "joystick", n);
            // Written so that NaN, which compares false with everything, is refused too.
            const auto in_range = [](double v) { return v >= -1 && v <= 1; };
            if (xy.size() != 2 || !in_range(xy[0]) || !in_range(xy[1])) {
                fail(c, args["joystick"], "joystick takes [x, y], each from -1 to 1");
            }
            s.joystick = std::make_pair(xy[0], xy[1]);
        }
        if (args["button"]) {
            s.button = button_of(c, args["button"]);
            s.pressed = level_of(c, args["pressed"] ? args["pressed"] : YAML::Node("true"), n);
        }
        if (!s.joystick && !s.button && s.sensors.empty()) {
            fail(c, args, "set-control needs a joystick, a button or a sensor reading");
        }
    } else if (n == "touch") {
        s.kind = Kind::Touch;
        only_keys(c, args, n, {"x", "y", "release"});
        s.release = maybe<bool>(c, args, "release", n).value_or(false);
        if (!s.release) {
            s.x = get<double>(c, args, "x", n);
            s.y = get<double>(c, args, "y", n);
        }
    } else if (n == "wait-serial") {
        s.kind = Kind::WaitSerial;
        only_keys(c, args, n, with_timing({"text", "count"}, timed));
        s.text = text_of(c, args, n);
        s.count = maybe<uint32_t>(c, args, "count", n);
        parse_timing(c, args, s);
    } else if (n == "expect-pin") {
        s.kind = Kind::ExpectPin;
        only_keys(c, args, n, with_timing({"pin", "level", "input"}, timed));
        s.driven = !maybe<bool>(c, args, "input", n).value_or(false);
        pin_of(c, args["pin"] ? args["pin"] : args, s);
        s.level = level_of(c, args["level"] ? args["level"] : YAML::Node("high"), n);
        parse_timing(c, args, s);
    } else if (n == "take-screenshot") {
        s.kind = Kind::TakeScreenshot;
        only_keys(c, args, n, {"file", "compare"});
        s.file = get<std::string>(c, args, "file", n);
        plain_name(c, args["file"], s.file, "take-screenshot: file");
        s.compare = maybe<std::string>(c, args, "compare", n).value_or("");
        if (!s.compare.empty()) reference_image(c, args["compare"], s.compare);
    } else if (n == "expect-text") {
        s.kind = Kind::ExpectText;
        only_keys(c, args, n, with_timing({"text", "x", "y", "colour"}, timed));
        s.text = text_of(c, args, n);
        s.at_x = maybe<uint32_t>(c, args, "x", n);
        s.at_y = maybe<uint32_t>(c, args, "y", n);
        if (args["colour"]) s.colour = colour_of(c, args["colour"], n);
        parse_timing(c, args, s);
    } else if (n == "expect-pixel") {
        s.kind = Kind::ExpectPixel;
        only_keys(c, args, n, with_timing({"x", "y", "colour"}, timed));
        s.px = get<uint32_t>(c, args, "x", n);
        s.py = get<uint32_t>(c, args, "y", n);
        if (s.px >= 320 || s.py >= 240) fail(c, args, "expect-pixel: the screen is 320 x 240");
        if (!args["colour"]) fail(c, args, "expect-pixel needs 'colour'");
        s.colour = colour_of(c, args["colour"], n);
        parse_timing(c, args, s);
    } else if (n == "expect-led") {
        s.kind = Kind::ExpectLed;
        only_keys(c, args, n, with_timing({"led", "colour", "state"}, timed));
        s.led = get<uint32_t>(c, args, "led", n);
        if (s.led >= io::kRgbLeds) fail(c, args, "expect-led: LEDs are numbered 0 to 15");
        s.led_colour = led_colour_of(c, args, n);
        s.on = level_of(c, args["state"] ? args["state"] : YAML::Node("on"), n);
        parse_timing(c, args, s);
    } else if (n == "expect-leds") {
        s.kind = Kind::ExpectLeds;
        only_keys(c, args, n, with_timing({"colour", "mask"}, timed));
        s.led_colour = led_colour_of(c, args, n);
        const auto mask = get<uint32_t>(c, args, "mask", n);
        if (mask > 0xFFFF) fail(c, args["mask"], "expect-leds: the mask has one bit for each of LEDs 0 to 15");
        s.led_mask = static_cast<uint16_t>(mask);
        parse_timing(c, args, s);
    } else if (n == "expect-region") {
        s.kind = Kind::ExpectRegion;
        only_keys(c, args, n, with_timing({"area", "colours"}, timed));
        const auto area = get<std::vector<uint32_t>>(c, args, "area", n);
        if (area.size() != 4 || area[0] > area[2] || area[1] > area[3] || area[2] >= 320 || area[3] >= 240) {
            fail(c, args["area"], "expect-region: area is [x0, y0, x1, y1] on the 320 x 240 screen");
        }
        s.x0 = area[0];
        s.y0 = area[1];
        s.x1 = area[2];
        s.y1 = area[3];
        if (!args["colours"] || !args["colours"].IsSequence()) fail(c, args, "expect-region needs a list of colours");
        // No pixel is in none of no colours: the step could never hold.
        if (args["colours"].size() == 0) fail(c, args["colours"], "expect-region: 'colours' lists no colour");
        for (const auto& colour : args["colours"]) s.colours.push_back(colour_of(c, colour, n));
        parse_timing(c, args, s);
    } else if (n == "expect-any") {
        s.kind = Kind::ExpectAny;
        only_keys(c, args, n, with_timing({"of"}, true));
        if (!args["of"] || !args["of"].IsSequence() || args["of"].size() == 0) {
            fail(c, args, "expect-any needs 'of': a list of expectations");
        }
        for (const auto& sub : args["of"]) {
            Step one = parse_step(c, sub, false);
            if (one.kind < Kind::ExpectPin || one.kind == Kind::TakeScreenshot || one.kind == Kind::ExpectAny) {
                fail(c, sub, "expect-any lists expectations only (expect-pin, -text, -pixel, -led, -leds, -region)");
            }
            s.any.push_back(one);
        }
        parse_timing(c, args, s);
    } else {
        fail(c, entry.first,
             "unknown step '" + n +
                 "' (steps: delay, set-control, touch, wait-serial, expect-pin, take-screenshot, expect-text, "
                 "expect-pixel, expect-led, expect-leds, expect-region, expect-any)");
    }
    return s;
}

// The steps of `owner` (the file's top level, or a board).
std::vector<Step> parse_steps(const Context& c, const YAML::Node& owner, const std::string& whose)
{
    const YAML::Node node = owner["steps"];
    if (!node) fail(c, owner, whose + " has no 'steps'");
    if (!node.IsSequence()) fail(c, node, "'steps' is a list of steps");
    if (node.size() == 0) fail(c, node, whose + ": 'steps' lists no step");
    std::vector<Step> steps;
    for (const auto& item : node) steps.push_back(parse_step(c, item, true));
    return steps;
}

// Every screenshot the boards write goes into one folder, beside the
// picture the runner takes of a board's failed step (<board>-failure.png): a
// name written twice, by one board or two, would keep only the last picture.
void distinct_screenshots(const Context& c, const std::vector<BoardScript>& scripts, bool multi_board)
{
    struct Writer {
        std::string board;
        int line;   // 0: the runner's own picture of a failed step
    };
    std::map<std::string, Writer> writers;   // file name -> who writes it
    for (const BoardScript& board : scripts) writers.emplace(board.name + "-failure.png", Writer{board.name, 0});
    for (const BoardScript& board : scripts) {
        for (const Step& s : board.steps) {
            if (s.kind != Kind::TakeScreenshot) continue;
            const auto [at, first] = writers.emplace(s.file, Writer{board.name, s.line});
            if (first) continue;
            const Writer& other = at->second;
            const std::string shot = "take-screenshot: '" + s.file + "' ";
            if (other.line == 0) {
                fail(c, s.line, shot + "is the name of the runner's picture of a failed step" +
                                    (multi_board ? " of board " + other.board : std::string()));
            }
            if (other.board != board.name) {
                fail(c, s.line, "take-screenshot: boards " + other.board + " and " + board.name + " both write '" +
                                    s.file + "'");
            }
            fail(c, s.line, shot + "is written twice" + (multi_board ? " by board " + board.name : std::string()) +
                                " (first at line " + std::to_string(other.line) + ")");
        }
    }
}

// The most aliases may repeat in a file, in values and in the bytes of their
// text: far more than any scenario needs, few enough to check at once. A
// count of values alone would let a few aliases of one long text grow a
// small file past any memory.
constexpr uint64_t kMostAliasValues = 100'000;
constexpr uint64_t kMostAliasBytes = kMostScenarioBytes;
// The deepest lists and maps may nest, with what aliases repeat in place:
// a scenario needs fewer than ten levels, and the checks walk the file
// recursively.
constexpr size_t kDeepestNesting = 64;

// Reads the file's events before it is loaded. An alias repeats the value its
// anchor names wherever it stands, and the checks below walk the file with
// every alias expanded: an alias inside its own anchor's value would make
// that walk endless, and aliases of aliases can make a small file expand past
// any size or depth. All are refused here, as is a second document in the
// file (loading reads the first and would drop the rest silently).
class AliasCheck : public YAML::EventHandler {
public:
    explicit AliasCheck(const std::string& path) : path_(path) {}

    void OnDocumentStart(const YAML::Mark& mark) override
    {
        if (++documents_ > 1) refuse(mark, "a scenario file holds one YAML document; a second starts here");
    }
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark&, YAML::anchor_t anchor) override { value(anchor, {1, 0, 0}); }
    void OnScalar(const YAML::Mark&, const std::string&, YAML::anchor_t anchor, const std::string& text) override
    {
        value(anchor, {1, text.size(), 0});
    }
    void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                         YAML::EmitterStyle::value) override
    {
        open(mark, anchor);
    }
    void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor, YAML::EmitterStyle::value) override
    {
        open(mark, anchor);
    }
    void OnSequenceEnd() override { close(); }
    void OnMapEnd() override { close(); }
    void OnAlias(const YAML::Mark& mark, YAML::anchor_t anchor) override
    {
        for (const Open& o : open_) {
            if (o.anchor == anchor) refuse(mark, "an alias stands inside the value its anchor names: it would repeat for ever");
        }
        const Size size = sizes_[anchor];
        repeated_values_ += size.values;
        repeated_bytes_ += size.bytes;
        if (repeated_values_ > kMostAliasValues) {
            refuse(mark, "aliases repeat more than " + std::to_string(kMostAliasValues) + " values");
        }
        if (repeated_bytes_ > kMostAliasBytes) {
            refuse(mark, "aliases repeat more than " + std::to_string(kMostAliasBytes) + " bytes of text");
        }
        if (open_.size() + size.depth > kDeepestNesting) too_deep(mark);
        value(0, size);
    }

private:
    struct Size {
        uint64_t values;   // itself and every value in it
        uint64_t bytes;    // the text of every scalar in it
        size_t depth;      // levels of lists and maps: 0 for a scalar
    };
    struct Open {
        YAML::anchor_t anchor;
        Size size;   // so far
    };
    [[noreturn]] void refuse(const YAML::Mark& mark, const std::string& why) const
    {
        throw refusal(path_ + ":" + std::to_string(mark.line + 1) + ": " + why);
    }
    [[noreturn]] void too_deep(const YAML::Mark& mark) const
    {
        refuse(mark, "lists and maps nest more than " + std::to_string(kDeepestNesting) +
                         " levels deep here (with what aliases repeat)");
    }
    void open(const YAML::Mark& mark, YAML::anchor_t anchor)
    {
        if (open_.size() + 1 > kDeepestNesting) too_deep(mark);
        open_.push_back({anchor, {1, 0, 0}});
    }
    void value(YAML::anchor_t anchor, const Size& size)
    {
        if (anchor != 0) sizes_[anchor] = size;
        if (open_.empty()) return;
        Size& outer = open_.back().size;
        outer.values += size.values;
        outer.bytes += size.bytes;
        outer.depth = std::max(outer.depth, size.depth);
    }
    void close()
    {
        Open done = open_.back();
        open_.pop_back();
        ++done.size.depth;   // the levels inside it, and itself
        value(done.anchor, done.size);
    }

    std::string path_;
    int documents_ = 0;
    std::vector<Open> open_;
    std::map<YAML::anchor_t, Size> sizes_;
    uint64_t repeated_values_ = 0;
    uint64_t repeated_bytes_ = 0;
};

// The stranger that floods the boards (stranger_flood.h): its address, the
// boards' addresses it floods, its rate, and bursts if it pauses. The lines
// of its addresses go to `lines` (`from`, then each of `to`).
wifi::FloodPlan parse_flood(const Context& c, const YAML::Node& node, std::vector<int>& lines)
{
    only_keys(c, node, "flood", {"from", "to", "per-second", "bursts", "seed"});
    const auto address = [&](const YAML::Node& value, const std::string& what) {
        const std::string text = value.IsScalar() ? value.Scalar() : std::string();
        const std::optional<uint32_t> parsed = parse_dotted(text);
        if (!parsed) fail(c, value, "flood: " + what + " is an address a.b.c.d, not '" + text + "'");
        lines.push_back(value.Mark().line + 1);
        return *parsed;
    };
    wifi::FloodPlan plan;
    if (!node["from"]) fail(c, node, "flood needs 'from': the stranger's own address");
    plan.from = address(node["from"], "'from'");
    const YAML::Node to = node["to"];
    if (!to || !to.IsSequence() || to.size() == 0) fail(c, node, "flood needs 'to': a list of the boards' addresses");
    for (const auto& item : to) {
        plan.to.push_back(address(item, "each of 'to'"));
        if (plan.to.back() == plan.from) fail(c, item, "flood: the stranger does not flood its own address");
    }
    if (!node["per-second"]) fail(c, node, "flood needs 'per-second': datagrams per second of wall-clock time");
    plan.per_second = static_cast<uint32_t>(whole_of(c, node["per-second"], "flood: 'per-second'", wifi::kMostFloodPerSecond));
    if (plan.per_second == 0) fail(c, node["per-second"], "flood: 'per-second' is at least 1");
    if (const YAML::Node bursts = node["bursts"]) {
        only_keys(c, bursts, "flood: bursts", {"on-ms", "off-ms"});
        constexpr uint64_t kLongestPhaseMs = 3'600'000;
        for (const char* key : {"on-ms", "off-ms"}) {
            if (!bursts[key]) fail(c, bursts, std::string("flood: bursts need '") + key + "'");
            const uint64_t ms = whole_of(c, bursts[key], std::string("flood: bursts: '") + key + "' (wall-clock ms)",
                                         kLongestPhaseMs);
            if (ms == 0) fail(c, bursts[key], std::string("flood: bursts: '") + key + "' is at least 1");
            (std::string(key) == "on-ms" ? plan.on_ms : plan.off_ms) = static_cast<uint32_t>(ms);
        }
    }
    if (node["seed"]) plan.seed = static_cast<uint32_t>(whole_of(c, node["seed"], "flood: 'seed'", UINT32_MAX));
    return plan;
}

Scenario parse(const std::string& path, const std::string& text);

} // namespace

Scenario load(const std::string& path)
{
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) throw refusal(path + ": is a folder, not a scenario file");
    std::ifstream file(path, std::ios::binary);
    if (!file) throw refusal(path + ": cannot read the file");
    // One byte past the most a file may hold is enough to refuse it, so a
    // file without end such as /dev/zero is never read whole.
    std::string text(kMostScenarioBytes + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (file.bad()) throw refusal(path + ": cannot read the file");
    text.resize(static_cast<size_t>(file.gcount()));
    return load_text(path, text);
}

Scenario load_text(const std::string& path, const std::string& text)
{
    if (text.size() > kMostScenarioBytes) {
        throw refusal(path + ": a scenario file holds at most " + std::to_string(kMostScenarioBytes) +
                      " bytes; this one holds more");
    }
    try {
        return parse(path, text);
    } catch (const YAML::Exception& e) {
        // Whatever else yaml-cpp refuses (bad syntax above all) is one line
        // too, in its words where they say what is wrong, in ours where not.
        const int line = e.mark.line >= 0 ? e.mark.line + 1 : 0;
        std::string why = e.msg;
        const std::string escape = YAML::ErrorMsg::INVALID_ESCAPE;
        if (dynamic_cast<const YAML::DeepRecursion*>(&e) != nullptr) {
            why = "lists and maps nest too deep";
        } else if (dynamic_cast<const YAML::RepresentationException*>(&e) != nullptr) {
            why = "a list or a map stands where one word or number belongs, or the reverse";
        } else if (why.rfind(escape, 0) == 0) {
            why = "a double-quoted text has an unknown escape '\\" + why.substr(escape.size()) +
                  "' (a backslash starts \\\\, \\\", \\n, \\t, \\xNN and the like)";
        }
        throw refusal(path + ":" + std::to_string(line) + ": " + why);
    }
}

namespace {
Scenario parse(const std::string& path, const std::string& text)
{
    Context c{path, std::filesystem::path(path).parent_path().string()};
    {
        std::istringstream stream(text);
        YAML::Parser events(stream);
        AliasCheck check(path);
        while (events.HandleNextDocument(check)) {
        }
    }
    const YAML::Node root = YAML::Load(text);
    Scenario scenario;
    scenario.path = path;
    scenario.directory = c.directory;
    if (!root.IsMap()) throw refusal(path + ": a scenario is a map with 'steps' or 'boards'");
    no_duplicate_keys(c, root);
    only_keys(c, root, "a scenario", {"description", "steps", "boards", "flood"});
    if (root["steps"] && root["boards"]) fail(c, root, "a scenario has either 'steps' or 'boards'");
    if (root["steps"]) {
        scenario.boards.push_back({"board", {}, parse_steps(c, root, "the scenario")});
    } else if (root["boards"] && root["boards"].IsMap()) {
        scenario.multi_board = true;
        for (const auto& item : root["boards"]) {
            BoardScript board;
            board.name = scalar_of(c, item.first, "a board's name");
            if (const std::optional<std::string> refused = board_name_refusal(board.name)) {
                fail(c, item.first, "board '" + board.name + "' " + *refused);
            }
            only_keys(c, item.second, "board " + board.name, {"options", "steps"});
            if (item.second["options"]) board.options = get<std::vector<std::string>>(c, item.second, "options", board.name);
            // Read as the board will read them: an option or value the board
            // would refuse is refused now, with the file's line.
            SimulatorOptions read;
            if (const std::optional<std::string> refused = read_options(board.options, kByFile, read)) {
                fail(c, item.second["options"], "board " + board.name + ": " + *refused);
            }
            board.steps = parse_steps(c, item.second, "board " + board.name);
            scenario.boards.push_back(board);
        }
        if (scenario.boards.empty()) fail(c, root["boards"], "'boards' names no board");
    } else {
        fail(c, root, "a scenario needs 'steps' (one board) or 'boards' (several)");
    }
    distinct_screenshots(c, scenario.boards, scenario.multi_board);
    if (root["flood"]) {
        if (!scenario.multi_board) fail(c, root["flood"], "a flood goes with 'boards': it floods the boards a runner starts");
        scenario.flood = parse_flood(c, root["flood"], scenario.flood_address_lines);
    }
    return scenario;
}
} // namespace

} // namespace sim::scenario
