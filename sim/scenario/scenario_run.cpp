// Running one board's steps on the board of this process.
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include "AsciiLib.h"
#include "board.h"
#include "board_io.h"
#include "board_models.h"
#include "harness.h"
#include "number_text.h"
#include "pacing.h"
#include "png_file.h"
#include "scenario/scenario.h"
#include "scenario/screenshot_writer.h"
#include "screen_text.h"
#include "sim_log.h"

namespace sim::scenario {
namespace {

constexpr uint64_t kPollNs = 1'000'000;   // expectations are looked at every board millisecond
constexpr uint64_t kTextPollNs = 50'000'000;   // reading text off the screen is slow

// The screen as the text reader sees it, read again only when it changed,
// and then only where it changed. With ZOLKA_SCREEN_TEXT_PICTURES naming a
// folder, every picture read that differs from the one before is kept there
// as <process>-<read>.png, for bench/screen_text_sameness.sh to read again
// with the exhaustive search.
struct TextCache {
    // Starting at UINT64_MAX makes the first get() read the screen, unless the display reports
    // that very version.
    uint64_t version = UINT64_MAX;
    ScreenTextReader reader{AsciiLib};
    std::vector<ScreenText> lines;
    // Read once, when the single global cache below is built, so changing the variable later in
    // the process has no effect.
    const char* keep_in = std::getenv("ZOLKA_SCREEN_TEXT_PICTURES");
    uint32_t kept = 0;
    // Pixels of the last picture written out, so that a new version with unchanged pixels writes
    // no file.
    std::vector<uint16_t> last_kept;
    // Reads the screen only when the display's picture version moved. The returned lines stay the
    // same object and are replaced by the next read that sees a new version.
    const std::vector<ScreenText>& get()
    {
        const DisplayController& display = board().display;
        if (display.picture_version() != version) {
            version = display.picture_version();
            const Picture picture = display.picture();
            lines = reader.read(picture);
            if (keep_in != nullptr && picture.pixels != last_kept) {
                last_kept = picture.pixels;
                char name[64];
                // The process id and a zero-padded counter give, for process 412's third kept
                // picture, "/412-000002.png". The leading slash joins it onto the folder.
                std::snprintf(name, sizeof name, "/%d-%06u.png", static_cast<int>(getpid()), kept++);
                write_png(keep_in + std::string(name), picture);
            }
        }
        return lines;
    }
};
// One cache per process, shared by every ExpectText check across all steps, so an unchanged screen
// is never read twice.
TextCache text_cache;

// The result of checking a step once: whether it holds, and what was seen, for the failure
// message.
struct Check {
    bool holds;
    std::string found;
};

// Checks a step against the board as it is now, without advancing board time. Kinds that are not
// expectations fall to the default and always hold.
Check check(const Step& s)
{
    const DisplayController& display = board().display;
    switch (s.kind) {
    case Kind::ExpectPin: {
        const bool level = board().dio.pin_level(s.port, s.pin);
        // A set DIR bit marks the pin as driven: pin 3 with DIR 0x08 reads as driven.
        const bool driven = (board().dio.reg(s.port, DigitalIo::DIR) >> s.pin) & 1u;
        const std::string name = "P" + std::to_string(s.port) + "." + std::to_string(s.pin);
        // Only steps that ask for a driven pin fail on an input; otherwise the level alone
        // decides.
        if (s.driven && !driven) return {false, name + " is an input, not driven by the board"};
        return {level == s.level, name + " " + (level ? "high" : "low")};
    }
    case Kind::WaitSerial: {
        const std::string& text = io::back_channel_text();
        if (s.count) {
            uint32_t seen = 0;
            // Each search resumes after the end of the previous match, so matches do not overlap:
            // "aa" is found once in "aaa".
            for (size_t at = text.find(s.text); at != std::string::npos; at = text.find(s.text, at + s.text.size())) {
                ++seen;
            }
            // The count must match exactly, so too many occurrences fail as well as too few.
            return {seen == *s.count, std::to_string(seen) + " times in the back channel: \"" + text + "\""};
        }
        return {text.find(s.text) != std::string::npos, "back channel: \"" + text + "\""};
    }
    case Kind::ExpectText: {
        const auto& lines = text_cache.get();
        for (const ScreenText& line : lines) {
            const size_t at = line.text.find(s.text);
            if (at == std::string::npos) continue;
            if (s.colour && line.colour != *s.colour) continue;
            // The match's x is the line's x plus 8 pixels per character before it: a line at x 16
            // with the text at index 3 gives 40.
            if (s.at_x && line.x + 8 * at != *s.at_x) continue;
            if (s.at_y && line.y != *s.at_y) continue;
            // The first line that contains the text and meets every constraint the step sets wins.
            // Unset colour, x or y constraints are not checked.
            return {true, ""};
        }
        return {false, lines.empty() ? std::string("no text on the screen") : describe_screen_text(lines)};
    }
    case Kind::ExpectPixel: {
        const uint16_t colour = display.pixel(s.px, s.py);
        // The colour is dereferenced without a test, so an ExpectPixel step must carry one.
        return {colour == *s.colour, "pixel (" + std::to_string(s.px) + ", " + std::to_string(s.py) + ") " + hex_text(colour)};
    }
    case Kind::ExpectLed: {
        const LedMode mode = io::rgb_led(s.led, static_cast<io::Colour>(s.led_colour));
        // Any LED mode other than Off counts as on.
        const bool on = mode != LedMode::Off;
        return {on == s.on, "LED " + std::to_string(s.led) + " " + (on ? "on" : "off")};
    }
    case Kind::ExpectLeds: {
        const uint16_t mask = io::rgb_led_mask(static_cast<io::Colour>(s.led_colour));
        return {mask == s.led_mask, "mask " + hex_text(mask)};
    }
    case Kind::ExpectRegion: {
        // Both corners are inclusive. Pixels are scanned row by row, and the first one whose
        // colour is not in the list is reported.
        for (uint32_t y = s.y0; y <= s.y1; ++y) {
            for (uint32_t x = s.x0; x <= s.x1; ++x) {
                const uint16_t colour = display.pixel(x, y);
                bool allowed = false;
                for (uint16_t c : s.colours) allowed = allowed || c == colour;
                if (!allowed) {
                    return {false, "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") " + hex_text(colour)};
                }
            }
        }
        return {true, ""};
    }
    // The first alternative that holds is returned as it is. When none holds, their findings are
    // joined with "; ". An empty list never holds.
    case Kind::ExpectAny: {
        std::string found;
        for (const Step& one : s.any) {
            const Check c = check(one);
            if (c.holds) return c;
            found += (found.empty() ? "" : "; ") + c.found;
        }
        return {false, found};
    }
    default:
        return {true, ""};
    }
}

// Builds the "expected" line of a failure message from the step's fields, with its time-out and
// during-time appended when nonzero.
std::string describe(const Step& s)
{
    std::ostringstream o;
    switch (s.kind) {
    case Kind::ExpectPin:
        o << "P" << s.port << "." << s.pin << (s.driven ? " driven" : "") << (s.level ? " high" : " low");
        break;
    case Kind::WaitSerial:
        o << "back-channel text \"" << s.text << "\"";
        if (s.count) o << " exactly " << *s.count << " times";
        break;
    case Kind::ExpectText:
        o << "text \"" << s.text << "\"";
        if (s.at_x) o << " at x " << *s.at_x;
        if (s.at_y) o << " at y " << *s.at_y;
        if (s.colour) o << " in " << hex_text(*s.colour);
        break;
    case Kind::ExpectPixel: o << "pixel (" << s.px << ", " << s.py << ") " << hex_text(*s.colour); break;
    case Kind::ExpectLed:
        // A led_colour of 0 reads as red, 1 as green, and any other value as blue.
        o << (s.led_colour == 0 ? "red" : s.led_colour == 1 ? "green" : "blue") << " LED " << s.led
          << (s.on ? " on" : " off");
        break;
    case Kind::ExpectLeds:
        o << (s.led_colour == 0 ? "red" : s.led_colour == 1 ? "green" : "blue") << " LEDs " << hex_text(s.led_mask);
        break;
    case Kind::ExpectRegion: {
        o << "area [" << s.x0 << ", " << s.y0 << ", " << s.x1 << ", " << s.y1 << "] only in";
        for (uint16_t c : s.colours) o << " " << hex_text(c);
        break;
    }
    case Kind::ExpectAny: {
        o << "any of: ";
        for (size_t i = 0; i < s.any.size(); ++i) o << (i ? " | " : "") << describe(s.any[i]);
        break;
    }
    default: o << s.name;
    }
    if (s.timeout_ms) o << ", within " << s.timeout_ms << " ms";
    if (s.during_ms) o << ", for " << s.during_ms << " ms";
    return o.str();
}

// Looks through nested ExpectAny steps too, so one text check anywhere selects the slower text
// poll for the whole step.
bool uses_text(const Step& s)
{
    if (s.kind == Kind::ExpectText) return true;
    for (const Step& one : s.any) {
        if (uses_text(one)) return true;
    }
    return false;
}

// Waits until the step holds (up to its time-out), then keeps it holding for
// its `during-ms`. Returns what was found when it fails.
std::optional<std::string> await(const Step& s)
{
    const uint64_t poll = uses_text(s) ? kTextPollNs : kPollNs;
    // The deadline is in board time: a 200 ms time-out ends 200,000,000 ns after now. With a
    // time-out of 0 the step is checked exactly once.
    const uint64_t deadline = now_ns() + s.timeout_ms * 1'000'000u;
    // The step is checked before any time passes, so a step that already holds costs no board
    // time.
    Check c = check(s);
    while (!c.holds) {
        // The deadline is tested before each poll, so the last check can land up to one poll
        // interval after it.
        if (now_ns() >= deadline) return "never held; last found: " + c.found;
        run_for_ns(poll);
        c = check(s);
    }
    // The during-window starts when the step first held, and every poll inside it must hold. With
    // during_ms 0 the loop is skipped.
    const uint64_t until = now_ns() + s.during_ms * 1'000'000u;
    while (now_ns() < until) {
        run_for_ns(poll);
        c = check(s);
        if (!c.holds) return "stopped holding: " + c.found;
    }
    return std::nullopt;
}

// Creates the folder and its parents on every call, then returns the file's path inside it.
std::string output_path(const std::string& dir, const std::string& file)
{
    std::filesystem::create_directories(dir);
    return (std::filesystem::path(dir) / file).string();
}

std::string reference_path(const Scenario& scenario, const Step& s)
{
    return (std::filesystem::path(scenario.directory) / s.compare).string();
}

// The reference pictures of the board's screenshots, each read once, and
// those of its steps read before the steps start: decoding a PNG takes wall
// milliseconds in which the board's clock stands still, which a board that
// compares its last screenshot could not make up.
const std::optional<Picture>& reference_picture(const std::string& path)
{
    // Kept for the whole process. A PNG that failed to read is stored as nullopt, so it is not
    // tried again.
    static std::map<std::string, std::optional<Picture>> read;
    auto at = read.find(path);
    if (at == read.end()) at = read.emplace(path, read_png(path)).first;
    return at->second;
}

void read_references(const Scenario& scenario, const BoardScript& script, uint32_t first_step)
{
    // Steps are numbered from 1, so step n sits at index n-1. A first_step of 0 or 1 both start at
    // index 0.
    for (size_t i = first_step > 0 ? first_step - 1 : 0; i < script.steps.size(); ++i) {
        const Step& s = script.steps[i];
        if (s.kind == Kind::TakeScreenshot && !s.compare.empty()) reference_picture(reference_path(scenario, s));
    }
}

// Hands the current picture to the background writer, then, if the step names a reference,
// compares the picture with it pixel by pixel.
std::optional<std::string> screenshot(const Scenario& scenario, const Step& s, const std::string& dir)
{
    const Picture picture = board().display.picture();
    const std::string path = output_path(dir, s.file);
    write_png_soon(path, picture);   // a file that cannot be written fails the run at its end
    print_run_line(stdout, "screenshot %s", path.c_str());
    if (s.compare.empty()) return std::nullopt;
    const std::string reference = reference_path(scenario, s);
    const std::optional<Picture>& expected = reference_picture(reference);
    if (!expected) return "cannot read the reference image " + reference;
    // A size mismatch is reported before any pixel is compared.
    if (expected->width != picture.width || expected->height != picture.height) {
        return "the reference image " + reference + " is " + std::to_string(expected->width) + " x " +
               std::to_string(expected->height);
    }
    // Every differing pixel is counted, but only the first in row order is described.
    uint32_t differing = 0;
    std::string first;
    for (uint32_t y = 0; y < picture.height; ++y) {
        for (uint32_t x = 0; x < picture.width; ++x) {
            if (picture.at(x, y) != expected->at(x, y)) {
                if (differing++ == 0) {
                    first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + hex_text(picture.at(x, y)) +
                            ", the reference has " + hex_text(expected->at(x, y));
                }
            }
        }
    }
    if (differing == 0) return std::nullopt;
    return std::to_string(differing) + " pixels differ from " + reference + "; first " + first;
}

// Each setter reads as many values as it needs from v, so v must carry that many. Names that match
// none of these are ignored.
void set_sensor(const std::string& name, const std::vector<double>& v)
{
    if (name == "light") io::set_light(v[0]);
    if (name == "thermopile") io::set_thermopile(v[0], v[1]);
    if (name == "air-temperature") io::set_air_temperature(v[0]);
    if (name == "air-pressure") io::set_air_pressure(v[0]);
    if (name == "air-humidity") io::set_air_humidity(v[0]);
    if (name == "acceleration") io::set_acceleration(v[0], v[1], v[2]);
    if (name == "tilt") io::set_tilt(v[0], v[1]);
    if (name == "rotation") io::set_rotation(v[0], v[1], v[2]);
}

} // namespace

namespace {
// The 1-based number of the step being run. It keeps the last step's number after the run ends.
uint32_t step_running = 0;

// Waits for the screenshots handed to the writer; false, naming each, when
// one could not be written.
bool screenshots_written(const Scenario& scenario)
{
    const std::vector<std::string> unwritten = finish_writing();
    for (const std::string& shot : unwritten) {
        print_run_line(stderr, "FAILED (%s): cannot write the screenshot %s", scenario.path.c_str(), shot.c_str());
    }
    return unwritten.empty();
}

} // namespace

uint32_t running_step() { return step_running; }

// Runs the script's steps in order, advancing board time only through Delay steps and awaited
// expectations. Steps numbered below first_step are skipped without running. References are read
// first, so decoding them takes no board time.
bool run_board(const Scenario& scenario, const BoardScript& script, const std::string& output_dir,
               uint32_t first_step)
{
    read_references(scenario, script, first_step);
    uint32_t number = 0;
    for (const Step& s : script.steps) {
        ++number;
        if (number < first_step) continue;
        step_running = number;
        std::optional<std::string> failure;
        switch (s.kind) {
        case Kind::Delay: run_for_ms(s.ms); break;
        case Kind::SetControl:
            // One SetControl step can move the joystick, set a button and set several sensors
            // together.
            if (s.joystick) io::set_joystick(s.joystick->first, s.joystick->second);
            if (s.button) io::set_button(static_cast<io::Button>(*s.button), s.pressed);
            for (const auto& [name, v] : s.sensors) set_sensor(name, v);
            break;
        case Kind::Touch:
            if (s.release) {
                board().touch.lift();
            } else {
                board().touch.touch(s.x, s.y);
            }
            break;
        case Kind::TakeScreenshot: failure = screenshot(scenario, s, output_dir); break;
        // Every other kind is an expectation, waited on through await.
        default: failure = await(s); break;
        }
        // Checked after every step and overriding its result, so firmware that returns fails even
        // a step that passed.
        if (main_returned()) failure = "the firmware's main returned";
        if (failure) {
            // Pending screenshots are finished first, and their failures are printed. The result
            // is ignored because the run fails anyway.
            screenshots_written(scenario);
            // The failure picture is written straight away with write_png, named after the script,
            // rather than through the background writer.
            const std::string shot = output_path(output_dir, script.name + "-failure.png");
            write_png(shot, board().display.picture());
            print_run_line(stderr,
                           "FAILED step %u (%s:%d) %s\n"
                           "  expected: %s\n"
                           "  found:    %s\n"
                           "  screen:   %s",
                           number, scenario.path.c_str(), s.line, s.name.c_str(), describe(s).c_str(),
                           failure->c_str(), shot.c_str());
            return false;
        }
    }
    // For bench/scenario_pace.sh: how well a paced board kept its pace, apart
    // from the time its process took to start, up to its last step (waiting
    // for the screenshot writer after that is no board time). Asked for by
    // the environment, as the figures differ from run to run and the log
    // otherwise does not.
    const std::optional<PaceRecord> record = pace_record();
    // A screenshot that could not be written fails the board even when every step passed.
    if (!screenshots_written(scenario)) return false;
    // The number includes steps skipped below first_step.
    print_run_line(stdout, "all %u steps passed", number);
    if (std::getenv("ZOLKA_PACE_REPORT") != nullptr) {
        // The wall_ns test keeps the rate from dividing by zero. For example, 2000 board ms in
        // 1000 wall ms prints as 2000 board ms per wall second.
        if (record && record->wall_ns > 0) {
            print_run_line(stdout,
                           "paced %.0f board ms in %.0f wall ms (%.0f board ms per wall second, stated %.0f); "
                           "gave up %.1f wall ms behind",
                           record->board_ns / 1e6, record->wall_ns / 1e6, record->board_ns * 1e3 / record->wall_ns,
                           record->speed * 1000, record->given_up_ns / 1e6);
        }
    }
    return true;
}

} // namespace sim::scenario
