/*
 * Links the board's inputs and outputs to the peripheral models. Each setter pushes a value into
 * the ADC, digital I/O or a sensor model, and keeps the last value in a shared readings record.
 * The LED and back-channel outputs are read back from the models, or from histories that callbacks
 * fill. connect_board_io, which the board calls at power-on, clears those histories, resets the
 * LED drivers and sensors, installs the callbacks and then drives every input to its rest value.
 */
#include "board_io.h"

#include <algorithm>
#include <cmath>

#include "board.h"
#include "board_models.h"
#include "sim_log.h"
#include "virtual_cpu.h"

namespace sim::io {
namespace {

// Filled only by the on_change callbacks that connect_board_io installs, each entry stamped with
// cpu_now_ns.
std::vector<RgbLedChange> rgb_history;
SensorReadings readings{};
std::string back_channel;
// Holds the unfinished line, used only for logging; back_channel keeps every byte.
std::string pending_line;

// The joystick's axes: x on A15 (P6.0), y on A14 (P6.1). The stick's x
// potentiometer reads high towards the left edge, the y one high towards the
// bottom; at rest both read mid-scale (8191).
constexpr uint32_t kChannelX = 15;
constexpr uint32_t kChannelY = 14;
constexpr double kMidScale = 8191.0;

// Maps -1..+1 onto the ADC range, clamping anything outside it: -1 gives 0, 0 gives 8191, and +1
// gives Adc14::kFullScale.
uint16_t axis_code(double towards_high)
{
    const double d = std::clamp(towards_high, -1.0, 1.0);
    // Mid-scale is 8191: 8192 codes above it, 8191 below.
    const double code = d >= 0 ? kMidScale + d * (Adc14::kFullScale - kMidScale) : kMidScale + d * kMidScale;
    return static_cast<uint16_t>(std::lround(code));
}

struct ButtonPin {
    uint32_t port;
    uint32_t pin;
};
// Indexed by the Button enum's value, so the order must stay Up, Right, Down, Left, JoystickPush,
// TouchPen.
constexpr ButtonPin kButtonPins[] = {{4, 4}, {4, 5}, {5, 4}, {5, 5}, {4, 3}, {4, 0}};

Lp3943& chip(Colour colour)
{
    BoardModels& b = board();
    // Any colour other than red or green selects the blue driver.
    switch (colour) {
    case Colour::Red: return b.red_leds;
    case Colour::Green: return b.green_leds;
    default: return b.blue_leds;
    }
}

void back_channel_byte(uint8_t byte)
{
    back_channel += static_cast<char>(byte);
    if (byte == '\n') {
        while (!pending_line.empty() && pending_line.back() == '\r') pending_line.pop_back();
        log("back channel: %s", pending_line.c_str());
        pending_line.clear();
    } else {
        pending_line += static_cast<char>(byte);
    }
}

} // namespace

void set_joystick(double x, double y)
{
    Adc14& adc = board().adc;
    // x is negated because the x potentiometer reads high towards the left, so full right (+1)
    // gives code 0.
    adc.set_input(kChannelX, axis_code(-x));
    adc.set_input(kChannelY, axis_code(y));
}

void set_button(Button button, bool pressed)
{
    const ButtonPin& p = kButtonPins[static_cast<uint32_t>(button)];
    // The lines are active low, so a pressed button drives its input false.
    board().dio.set_input(p.port, p.pin, !pressed);
}

void set_light(double lux)
{
    readings.light_lux = lux;
    board().light.set_lux(lux);
}

void set_thermopile(double die_celsius, double object_celsius)
{
    board().thermopile.set_temperatures(die_celsius, object_celsius);
}

void set_air_temperature(double celsius)
{
    readings.air_celsius = celsius;
    board().environmental.set_temperature(celsius);
    board().inertial.set_temperature(celsius);
}

void set_air_pressure(double pascal) { board().environmental.set_pressure(pascal); }

void set_air_humidity(double percent) { board().environmental.set_humidity(percent); }

void set_acceleration(double x_g, double y_g, double z_g) { board().inertial.set_acceleration(x_g, y_g, z_g); }

void set_tilt(double x_deg, double y_deg)
{
    constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
    readings.tilt_x_deg = x_deg;
    readings.tilt_y_deg = y_deg;
    // Tilt 0, 0 gives (0, 0, 1) g. A 90-degree x tilt gives about (1, 0, 0).
    const double a = x_deg * kRadiansPerDegree, b = y_deg * kRadiansPerDegree;
    // The accelerometer reads the board's "up", 1 g long, in its own axes.
    set_acceleration(std::sin(a), std::cos(a) * std::sin(b), std::cos(a) * std::cos(b));
}

void set_rotation(double x_dps, double y_dps, double z_dps)
{
    readings.rotation_dps[0] = x_dps;
    readings.rotation_dps[1] = y_dps;
    readings.rotation_dps[2] = z_dps;
    board().inertial.set_rotation(x_dps, y_dps, z_dps);
}

const SensorReadings& sensor_readings() { return readings; }

LedMode rgb_led(uint32_t led, Colour colour) { return chip(colour).output(led); }

uint16_t rgb_led_mask(Colour colour)
{
    uint16_t mask = 0;
    for (uint32_t led = 0; led < kRgbLeds; ++led) {
        if (rgb_led(led, colour) != LedMode::Off) mask = static_cast<uint16_t>(mask | (1u << led));
    }
    return mask;
}

const std::vector<RgbLedChange>& rgb_led_history() { return rgb_history; }

bool onboard_led(OnboardLed led)
{
    return board().onboard_leds.on(static_cast<uint32_t>(led));
}

std::vector<OnboardLedChange> onboard_led_history()
{
    std::vector<OnboardLedChange> changes;
    for (const OnboardLeds::Change& c : board().onboard_leds.history()) {
        changes.push_back({c.ns, static_cast<OnboardLed>(c.led), c.on});
    }
    return changes;
}

const std::string& back_channel_text() { return back_channel; }

// Rebuilt from the whole back_channel on each call, so a trailing fragment without '\n' is left
// out.
std::vector<std::string> back_channel_lines()
{
    std::vector<std::string> lines;
    std::string line;
    for (char c : back_channel) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    return lines;
}

void connect_board_io()
{
    BoardModels& b = board();
    rgb_history.clear();
    back_channel.clear();
    pending_line.clear();
    for (Colour colour : {Colour::Red, Colour::Green, Colour::Blue}) {
        chip(colour).reset();
        // The lambda captures colour by value, so each driver's history entries carry its own
        // colour.
        chip(colour).on_change([colour](uint32_t led, LedMode mode) {
            rgb_history.push_back({cpu_now_ns(), static_cast<uint8_t>(led), colour, mode});
        });
    }
    b.back_channel.on_byte(&back_channel_byte);
    b.light.reset();
    b.thermopile.reset();
    b.inertial.reset();
    b.environmental.reset();
    // Rest values are applied after the resets, which also refreshes the readings record.
    // set_tilt(0, 0) sets the acceleration to 1 g straight up.
    set_light(0);
    set_thermopile(25.0, 25.0);
    set_air_temperature(21.5);
    set_air_pressure(101325.0);
    set_air_humidity(40.0);
    set_tilt(0, 0);
    set_rotation(0, 0, 0);
    set_joystick(0, 0);
    // Every button starts released, with its line high.
    for (uint32_t i = 0; i < std::size(kButtonPins); ++i) set_button(static_cast<Button>(i), false);
}

} // namespace sim::io
