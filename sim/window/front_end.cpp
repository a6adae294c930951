/*
 * Runs the board in a window paced to the wall clock, with the SDL code loaded at run time through
 * dlopen. Each frame runs the board for up to kFrameMs of board time. It then builds a view of the
 * LCD, the LEDs and the sensor readings, and lets the module draw it and gather the person's
 * input. That input is compared with the previous frame's, so only changes reach the board's
 * peripherals. The shake's end time is carried from frame to frame.
 */
#include "front_end.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cmath>
#include <vector>

#include "board.h"
#include "board_io.h"
#include "board_models.h"
#include "harness.h"
#include "pacing.h"
#include "png_file.h"
#include "sim_log.h"
#include "window_module.h"

// The program's own 8 x 16 font (board support package), for the legend.
extern "C" const unsigned char AsciiLib[95][16];

namespace sim {

namespace {

constexpr uint64_t kFrameMs = 33;   // about 30 frames a second at wall-clock pace
// The shake key jolts the board: both accelerometer axes well beyond full
// scale of the sensor's smaller ranges for a moment, then the board at rest.
constexpr double kShakeG = 8.0;
constexpr uint64_t kShakeMs = 200;

// Entry points looked up in the window module; load() reports success only when all four resolve.
struct Module {
    void* handle = nullptr;
    ZolkaWindowOpen open = nullptr;
    ZolkaWindowUpdate update = nullptr;
    ZolkaWindowCapture capture = nullptr;
    ZolkaWindowClose close = nullptr;
};

std::string executable_path()
{
    char path[PATH_MAX] = {};
    // readlink writes no terminating NUL, so the string is built from the returned length; if
    // readlink fails, "./board" is used instead.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n <= 0 ? "./board" : std::string(path, static_cast<size_t>(n));
}

std::string executable_directory()
{
    const std::string path = executable_path();
    return path.substr(0, path.find_last_of('/'));
}

// The module built with this program, or one beside the executable.
bool load(Module& m)
{
    // The build-time path is tried first, then the directory of the executable; dlerror then
    // describes the last failed attempt.
    for (const std::string& path : {std::string(ZOLKA_WINDOW_MODULE), executable_directory() + "/libzolka_window.so"}) {
        m.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (m.handle != nullptr) break;
    }
    if (m.handle == nullptr) {
        log("cannot load the window module: %s", dlerror());
        return false;
    }
    m.open = reinterpret_cast<ZolkaWindowOpen>(dlsym(m.handle, "zolka_window_open"));
    m.update = reinterpret_cast<ZolkaWindowUpdate>(dlsym(m.handle, "zolka_window_update"));
    m.capture = reinterpret_cast<ZolkaWindowCapture>(dlsym(m.handle, "zolka_window_capture"));
    m.close = reinterpret_cast<ZolkaWindowClose>(dlsym(m.handle, "zolka_window_close"));
    return m.open && m.update && m.capture && m.close;
}

// Maps a mode to 0 for off, 2 for on and 1 for any other mode; the window draws 1 as a dim
// channel.
uint8_t led_state(LedMode mode) { return mode == LedMode::On ? 2 : mode == LedMode::Off ? 0 : 1; }

// The view points into lcd's pixels and title's characters, so both must outlive the update call
// that reads it.
ZolkaWindowView view_of_board(const Picture& lcd, const std::string& title)
{
    ZolkaWindowView v{};
    v.title = title.c_str();
    v.legend = program_window().legend;
    v.legend_lines = program_window().legend_lines;
    v.lcd = lcd.pixels.data();
    v.lcd_width = lcd.width;
    v.lcd_height = lcd.height;
    for (uint32_t i = 0; i < kWindowRgbLeds; ++i) {
        v.rgb_leds[i][0] = led_state(io::rgb_led(i, io::Colour::Red));
        v.rgb_leds[i][1] = led_state(io::rgb_led(i, io::Colour::Green));
        v.rgb_leds[i][2] = led_state(io::rgb_led(i, io::Colour::Blue));
    }
    for (uint32_t i = 0; i < 4; ++i) v.onboard_leds[i] = io::onboard_led(static_cast<io::OnboardLed>(i)) ? 1 : 0;
    v.font = AsciiLib;
    v.board_ms = lockstep_now_ns() / 1000000u;   // as the log counts it, on across a chip reset
    const io::SensorReadings& r = io::sensor_readings();
    v.light_lux = r.light_lux;
    v.air_celsius = r.air_celsius;
    v.tilt_x_deg = r.tilt_x_deg;
    v.tilt_y_deg = r.tilt_y_deg;
    v.rotation_z_dps = r.rotation_dps[2];
    return v;
}

// The sensor keys: each step doubles or halves the light (within the light
// sensor's 0 to 83865 lux), moves the air temperature by 0.5 degC, the tilt by
// 5 degrees (within 90) and the rotation about z by 50 degrees/s.
void apply_sensor_keys(const ZolkaWindowInput& in)
{
    // A copy of the readings is taken so every new value is computed from this frame's starting
    // state. Level zeroes tilt and rotation and ignores any other steps from the same frame.
    const io::SensorReadings r = io::sensor_readings();
    if (in.level) {
        io::set_tilt(0, 0);
        io::set_rotation(0, 0, 0);
        return;
    }
    if (in.light_steps != 0) {
        // Light at 0 lux with one step up becomes 1 lux. At 1 lux, one step down gives 0.5, which
        // is below 1 and so becomes 0. At 60000 lux, one step up gives 120000, clamped to 83865.
        double lux = r.light_lux < 1 && in.light_steps > 0 ? 1 : r.light_lux * std::pow(2.0, in.light_steps);
        if (lux < 1) lux = 0;
        io::set_light(std::min(lux, 83865.0));
    }
    if (in.temperature_steps != 0) io::set_air_temperature(r.air_celsius + 0.5 * in.temperature_steps);
    if (in.tilt_x_steps != 0 || in.tilt_y_steps != 0) {
        io::set_tilt(std::clamp(r.tilt_x_deg + 5.0 * in.tilt_x_steps, -90.0, 90.0),
                     std::clamp(r.tilt_y_deg + 5.0 * in.tilt_y_steps, -90.0, 90.0));
    }
    if (in.rotation_steps != 0) {
        io::set_rotation(r.rotation_dps[0], r.rotation_dps[1],
                         std::clamp(r.rotation_dps[2] + 50.0 * in.rotation_steps, -2000.0, 2000.0));
    }
}

// The shake key: the jolt starts when the key goes down and ends kShakeMs of
// board time later, with the board back at its tilt.
void apply_shake(const ZolkaWindowInput& in, const ZolkaWindowInput& last, uint64_t& shake_until_ms)
{
    // Board time is used, so the jolt lasts kShakeMs of simulated time however fast the run is
    // paced; a shake_until_ms of 0 means no jolt is in progress.
    const uint64_t now_ms = now_ns() / 1000000u;
    if (in.shake && !last.shake) {
        io::set_acceleration(kShakeG, -kShakeG, 1.0);
        shake_until_ms = now_ms + kShakeMs;
    } else if (shake_until_ms != 0 && now_ms >= shake_until_ms) {
        const io::SensorReadings r = io::sensor_readings();
        // Setting the tilt again replaces the jolt's acceleration with that of a board at rest.
        io::set_tilt(r.tilt_x_deg, r.tilt_y_deg);
        shake_until_ms = 0;
    }
}

// Hands the person's input to the board, changing only what changed.
void apply(const ZolkaWindowInput& in, ZolkaWindowInput& last, uint64_t& shake_until_ms)
{
    apply_shake(in, last, shake_until_ms);
    TouchController& touch = board().touch;
    // A touch is sent when the pen goes down or moves while down; a lift is sent only on release.
    if (in.pen_down && (!last.pen_down || in.pen_x != last.pen_x || in.pen_y != last.pen_y)) {
        touch.touch(in.pen_x, in.pen_y);
    } else if (!in.pen_down && last.pen_down) {
        touch.lift();
    }
    if (in.joystick_x != last.joystick_x || in.joystick_y != last.joystick_y) {
        io::set_joystick(in.joystick_x, in.joystick_y);
    }
    // The order matches the buttons[] indices the window module fills: W, D, S, A, Space.
    static const io::Button kButtons[] = {io::Button::Up, io::Button::Right, io::Button::Down, io::Button::Left,
                                          io::Button::JoystickPush};
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        if (in.buttons[i] != last.buttons[i]) io::set_button(kButtons[i], in.buttons[i]);
    }
    apply_sensor_keys(in);
    last = in;
}

} // namespace

// Weak, so a definition generated from the program's run.txt replaces it. This fallback titles the
// window with the executable's base name and gives no legend, so every key is listed. The name is
// static, so its c_str stays valid.
__attribute__((weak)) const ProgramWindow& program_window()
{
    static const std::string name = [] {
        const std::string path = executable_path();
        return path.substr(path.find_last_of('/') + 1);
    }();
    static const ProgramWindow unnamed{name.c_str(), nullptr, 0};
    return unnamed;
}

bool run_with_window(const WindowOptions& options)
{
    Module m;
    if (!load(m)) return false;
    char message[512] = {};
    const std::string title =
        std::string(program_window().program) + (options.board.empty() ? "" : ": " + options.board);
    const ZolkaWindowPlace place{options.place, options.places};
    // On failure, the module returns null and writes the reason into message.
    void* window = m.open(options.scale, place, program_window().legend_lines, title.c_str(), message, sizeof message);
    if (window == nullptr) {
        log("%s", message);
        return false;
    }
    pace_to_wall_clock(true);
    ZolkaWindowInput last{};
    uint64_t shake_until_ms = 0;
    bool quit = false;
    while (!quit && !main_returned()) {
        uint64_t step = kFrameMs;
        // Stops once board time reaches run_ms and shortens the last step: with run_ms of 100, the
        // steps are 33, 33, 33 and then 1.
        if (options.run_ms != 0) {
            const uint64_t now_ms = now_ns() / 1000000u;
            if (now_ms >= options.run_ms) break;
            step = std::min<uint64_t>(step, options.run_ms - now_ms);
        }
        run_for_ms(step);
        const Picture lcd = board().display.picture();
        const ZolkaWindowView view = view_of_board(lcd, title);
        // Held state (pen, joystick, buttons, shake) starts as last frame's. Counted key presses
        // and one-shot flags start at zero, because they count only this frame's events.
        ZolkaWindowInput input = last;
        input.quit = false;
        input.light_steps = input.temperature_steps = input.tilt_x_steps = input.tilt_y_steps = 0;
        input.rotation_steps = 0;
        input.level = false;
        m.update(window, &view, &input);
        quit = input.quit;
        apply(input, last, shake_until_ms);
    }
    if (!options.capture_path.empty()) {
        // The buffer holds a window up to 4096 x 4096 pixels; capture returns false for a larger
        // one.
        std::vector<uint8_t> rgb(4096u * 4096u * 3u);
        uint32_t width = 0, height = 0;
        if (m.capture(window, rgb.data(), static_cast<uint32_t>(rgb.size()), &width, &height)) {
            write_png_rgb(options.capture_path, width, height, rgb.data());
        } else {
            log("cannot capture the window");
        }
    }
    // Closing also shuts SDL down.
    m.close(window);
    return true;
}

} // namespace sim
