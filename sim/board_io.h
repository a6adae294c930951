// The board's inputs and outputs, as a person (or a test, a scenario or the
// window) sees them. Inputs take effect at the board's current time; call them
// between runs (harness.h). Outputs are states, and histories of changes
// stamped with the board's time in nanoseconds.
//
// Inputs:
//   joystick   x from -1 (full left) to +1 (full right), y from -1 (full up,
//              towards the top of the screen) to +1 (full down); 0, 0 at rest.
//   buttons    Up P4.4, Right P4.5, Down P5.4, Left P5.5, the joystick's push
//              P4.3, and the touch controller's pen line P4.0; each pulls its
//              line low while pressed (pen down).
// Outputs:
//   RGB LEDs   16 LEDs, each with a red, green and blue channel driven by one
//              LP3943 (red 0x62, green 0x61, blue 0x60): off, on, or at rate
//              PWM0 / PWM1.
//   on-board   LED1 red on P1.0; LED2 red, green, blue on P2.0, P2.1, P2.2.
//   back channel  the text sent on eUSCI_A0 (115200 baud), as received.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "models/lp3943.h"

namespace sim::io {

// ---- Inputs -----------------------------------------------------------------
void set_joystick(double x, double y);

enum class Button : uint8_t { Up, Right, Down, Left, JoystickPush, TouchPen };
void set_button(Button button, bool pressed);
inline void press(Button button) { set_button(button, true); }
inline void release(Button button) { set_button(button, false); }

void set_light(double lux);
void set_thermopile(double die_celsius, double object_celsius);
void set_air_temperature(double celsius);
void set_air_pressure(double pascal);
void set_air_humidity(double percent);
void set_acceleration(double x_g, double y_g, double z_g);
void set_tilt(double x_deg, double y_deg);
void set_rotation(double x_dps, double y_dps, double z_dps);

// The readings last set through the calls above (acceleration set directly
// leaves the tilt as it was).
struct SensorReadings {
    double light_lux;
    double air_celsius;
    double tilt_x_deg;
    double tilt_y_deg;
    double rotation_dps[3];
};
const SensorReadings& sensor_readings();

// ---- RGB LEDs -------------------------------------------------------------------
constexpr uint32_t kRgbLeds = 16;
enum class Colour : uint8_t { Red, Green, Blue };
LedMode rgb_led(uint32_t led, Colour colour);
// Bit i set when LED i of that colour is lit (on or at a PWM rate).
uint16_t rgb_led_mask(Colour colour);
// Each channel that changed, in order.
struct RgbLedChange {
    uint64_t ns;
    uint8_t led;
    Colour colour;
    LedMode mode;
};
const std::vector<RgbLedChange>& rgb_led_history();

// ---- On-board LEDs ------------------------------------------------------------
enum class OnboardLed : uint8_t { Led1Red, Led2Red, Led2Green, Led2Blue };
bool onboard_led(OnboardLed led);
struct OnboardLedChange {
    uint64_t ns;
    OnboardLed led;
    bool on;
};
std::vector<OnboardLedChange> onboard_led_history();

// ---- Back channel -------------------------------------------------------------
// Everything received so far, bytes as sent (lines end in "\r\n").
const std::string& back_channel_text();
// Complete lines received so far, without their line endings.
std::vector<std::string> back_channel_lines();

// Connects the outputs to the models and clears the histories; the board
// calls it at power-on.
void connect_board_io();

} // namespace sim::io
