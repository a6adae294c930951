// Reading scenario files: every step and key is checked when the file loads.
#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <type_traits>
#include <map>
#include <set>
#include <sstream>

#include "board_io.h"
#include "number_text.h"
#include "scenario/scenario.h"
#include "simulator_options.h"

namespace sim::scenario {
namespace {

struct Context {
    std::string path;
    std::string directory;   // reference images are found relative to it
};

[[noreturn]] void fail(const Context& c, const YAML::Node& node, const std::string& message)
{
    const int line = node.Mark().line >= 0 ? node.Mark().line + 1 : 0;
    throw LoadError(c.path + ":" + std::to_string(line) + ": " + message);
}

void only_keys(const Context& c, const YAML::Node& node, const std::string& step, const std::set<std::string>& keys)
{
    if (!node.IsMap()) fail(c, node, step + " takes a map of settings");
    for (const auto& item : node) {
        const std::string key = item.first.as<std::string>();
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
    std::string shown;   // the name as the message can print it
    for (const char ch : name) {
        const bool control = static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F;
        ok = ok && !control;
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(ch));
        shown += control ? std::string(escaped) : std::string(1, ch);
    }
    if (!ok) fail(c, node, what + " '" + shown + "' must be a plain name, without '/', '..' or control characters");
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
    const std::string v = node.as<std::string>();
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
    const std::string name = node.as<std::string>();
    const auto found = kButtons.find(name);
    if (found == kButtons.end()) fail(c, node, "no button '" + name + "' (P4.4, P4.5, P5.4, P5.5, P4.3)");
    return static_cast<uint8_t>(found->second);
}

void pin_of(const Context& c, const YAML::Node& node, Step& s)
{
    const std::string name = node.as<std::string>();
    unsigned port = 0, pin = 0;
    char tail = 0;
    if (std::sscanf(name.c_str(), "P%u.%u%c", &port, &pin, &tail) != 2 || port < 1 || port > 10 || pin > 7) {
        fail(c, node, "'" + name + "' is not a pin such as P2.1");
    }
    s.port = port;
    s.pin = pin;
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
    s.name = entry.first.as<std::string>();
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

// Every screenshot the boards write goes into one folder: two boards writing
// the same name would overwrite each other's picture.
void distinct_screenshots(const Context& c, const std::vector<BoardScript>& scripts)
{
    std::map<std::string, std::string> writer;   // file name -> board
    for (const BoardScript& board : scripts) {
        for (const Step& s : board.steps) {
            if (s.kind != Kind::TakeScreenshot) continue;
            const auto [at, first] = writer.emplace(s.file, board.name);
            if (!first && at->second != board.name) {
                throw LoadError(c.path + ":" + std::to_string(s.line) + ": take-screenshot: boards " + at->second +
                                " and " + board.name + " both write '" + s.file + "'");
            }
        }
    }
}

// The most values aliases may repeat in a file: far more than any scenario
// needs, few enough to check at once.
constexpr uint64_t kMostAliasValues = 100'000;

// Reads the file's events before it is loaded. An alias repeats the value its
// anchor names wherever it stands, and the checks below walk the file with
// every alias expanded: an alias inside its own anchor's value would make
// that walk endless, and aliases of aliases can make a small file expand past
// any size. Both are refused here, as is a second document in the file
// (loading reads the first and would drop the rest silently).
class AliasCheck : public YAML::EventHandler {
public:
    explicit AliasCheck(const std::string& path) : path_(path) {}

    void OnDocumentStart(const YAML::Mark& mark) override
    {
        if (++documents_ > 1) refuse(mark, "a scenario file holds one YAML document; a second starts here");
    }
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark&, YAML::anchor_t anchor) override { value(anchor, 1); }
    void OnScalar(const YAML::Mark&, const std::string&, YAML::anchor_t anchor, const std::string&) override
    {
        value(anchor, 1);
    }
    void OnSequenceStart(const YAML::Mark&, const std::string&, YAML::anchor_t anchor, YAML::EmitterStyle::value) override
    {
        open_.push_back({anchor, 1});
    }
    void OnMapStart(const YAML::Mark&, const std::string&, YAML::anchor_t anchor, YAML::EmitterStyle::value) override
    {
        open_.push_back({anchor, 1});
    }
    void OnSequenceEnd() override { close(); }
    void OnMapEnd() override { close(); }
    void OnAlias(const YAML::Mark& mark, YAML::anchor_t anchor) override
    {
        for (const Open& o : open_) {
            if (o.anchor == anchor) refuse(mark, "an alias stands inside the value its anchor names: it would repeat for ever");
        }
        const uint64_t size = sizes_[anchor];
        repeated_ += size;
        if (repeated_ > kMostAliasValues) {
            refuse(mark, "aliases repeat more than " + std::to_string(kMostAliasValues) + " values");
        }
        value(0, size);
    }

private:
    struct Open {
        YAML::anchor_t anchor;
        uint64_t size;   // values in it so far, itself included
    };
    [[noreturn]] void refuse(const YAML::Mark& mark, const std::string& why) const
    {
        throw LoadError(path_ + ":" + std::to_string(mark.line + 1) + ": " + why);
    }
    void value(YAML::anchor_t anchor, uint64_t size)
    {
        if (anchor != 0) sizes_[anchor] = size;
        if (!open_.empty()) open_.back().size += size;
    }
    void close()
    {
        const Open done = open_.back();
        open_.pop_back();
        value(done.anchor, done.size);
    }

    std::string path_;
    int documents_ = 0;
    std::vector<Open> open_;
    std::map<YAML::anchor_t, uint64_t> sizes_;
    uint64_t repeated_ = 0;
};

// The stranger that floods the boards (stranger_flood.h): its address, the
// boards' addresses it floods, its rate, and bursts if it pauses.
wifi::FloodPlan parse_flood(const Context& c, const YAML::Node& node)
{
    only_keys(c, node, "flood", {"from", "to", "per-second", "bursts", "seed"});
    const auto address = [&](const YAML::Node& value, const std::string& what) {
        const std::string text = value.IsScalar() ? value.Scalar() : std::string();
        const std::optional<uint32_t> parsed = parse_dotted(text);
        if (!parsed) fail(c, value, "flood: " + what + " is an address a.b.c.d, not '" + text + "'");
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
    if (std::filesystem::is_directory(path, error)) throw LoadError(path + ": is a folder, not a scenario file");
    std::ifstream file(path, std::ios::binary);
    if (!file) throw LoadError(path + ": cannot read the file");
    std::ostringstream text;
    text << file.rdbuf();
    if (!file.good() && !file.eof()) throw LoadError(path + ": cannot read the file");
    return load_text(path, text.str());
}

Scenario load_text(const std::string& path, const std::string& text)
{
    try {
        return parse(path, text);
    } catch (const YAML::Exception& e) {
        // Whatever yaml-cpp refuses (bad syntax, a key that is not text, a
        // nesting too deep) is one line too.
        const int line = e.mark.line >= 0 ? e.mark.line + 1 : 0;
        throw LoadError(path + ":" + std::to_string(line) + ": " + e.msg);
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
    if (!root.IsMap()) throw LoadError(path + ": a scenario is a map with 'steps' or 'boards'");
    no_duplicate_keys(c, root);
    only_keys(c, root, "a scenario", {"description", "steps", "boards", "flood"});
    if (root["steps"] && root["boards"]) fail(c, root, "a scenario has either 'steps' or 'boards'");
    if (root["steps"]) {
        scenario.boards.push_back({"board", {}, parse_steps(c, root, "the scenario")});
    } else if (root["boards"] && root["boards"].IsMap()) {
        scenario.multi_board = true;
        for (const auto& item : root["boards"]) {
            BoardScript board;
            board.name = item.first.as<std::string>();
            plain_name(c, item.first, board.name, "board");
            // The runner hands the name on as an option's value (--as, --board).
            if (board.name[0] == '-') fail(c, item.first, "board '" + board.name + "' must not start with '-'");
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
        distinct_screenshots(c, scenario.boards);
    } else {
        fail(c, root, "a scenario needs 'steps' (one board) or 'boards' (several)");
    }
    if (root["flood"]) {
        if (!scenario.multi_board) fail(c, root["flood"], "a flood goes with 'boards': it floods the boards a runner starts");
        scenario.flood = parse_flood(c, root["flood"]);
    }
    return scenario;
}
} // namespace

} // namespace sim::scenario
