// The window front-end's interface. The window is a module of its own
// (libzolka_window.so, linked with SDL2) that a program loads only when a
// window is asked for, so headless runs need neither a display nor SDL. The
// module knows nothing of the board: each frame the program hands it what to
// show and gets back what the person did.
#pragma once
#include <cstdint>

extern "C" {

constexpr uint32_t kWindowRgbLeds = 16;

// A line of the legend: the keys (or the mouse), and the control of the board
// they work, named as the program names it ("B0 (P4.4): host").
struct ZolkaLegendLine {
    const char* keys;
    const char* what;
};

// What the window shows in one frame.
struct ZolkaWindowView {
    const uint16_t* lcd;        // RGB565, row-major
    uint32_t lcd_width;
    uint32_t lcd_height;
    // Each RGB LED's red, green and blue channel: 0 off, 1 dimmed (a PWM rate), 2 on.
    uint8_t rgb_leds[kWindowRgbLeds][3];
    // LED1 red (P1.0); LED2 red, green, blue (P2.0..P2.2): 0 off, 1 on.
    uint8_t onboard_leds[4];
    const unsigned char (*font)[16];   // 8 x 16 glyphs for 0x20..0x7E, for the legend
    const char* title;                 // the program and the board ("paddlelink: host")
    const ZolkaLegendLine* legend;     // the program's controls
    uint32_t legend_lines;
    uint64_t board_ms;                 // the board's time, shown under the LEDs
    // What the sensors feel now, shown beside their controls.
    double light_lux;
    double air_celsius;
    double tilt_x_deg;
    double tilt_y_deg;
    double rotation_z_dps;
};

// What the person did, as board inputs. Buttons in order: Up, Right, Down, Left, joystick push.
struct ZolkaWindowInput {
    bool quit;
    bool pen_down;
    double pen_x;       // screen pixels while the pen is down
    double pen_y;
    double joystick_x;  // -1 full left .. +1 full right
    double joystick_y;  // -1 full up .. +1 full down
    bool buttons[5];
    // Sensor controls pressed since the last frame, as steps up (positive)
    // or down: light (doubling), air temperature (0.5 degC), tilt about x and
    // y (5 degrees), rotation about z (50 degrees/s); level puts the board
    // flat and still again.
    int light_steps;
    int temperature_steps;
    int tilt_x_steps;
    int tilt_y_steps;
    int rotation_steps;
    bool level;
    bool shake;         // the shake key is down
};

// Where a window goes: place `index` of `count` windows of one run, side by
// side from the left of the screen, in rows when they fit better so.
struct ZolkaWindowPlace {
    uint32_t index;
    uint32_t count;
};

// Opens the window with the LCD drawn at most scale x scale (smaller when the
// run's windows would not fit on the screen otherwise), with room
// for legend_lines lines of legend; null when no display can be opened (the
// reason, one line, is in message, at most message_size bytes).
void* zolka_window_open(uint32_t scale, ZolkaWindowPlace place, uint32_t legend_lines, const char* title,
                        char* message, uint32_t message_size);
// Whether a window could be opened on the display the environment names,
// without opening one; when not, the reason is in message.
bool zolka_display_usable(char* message, uint32_t message_size);
// Draws the view and collects input events since the last call.
void zolka_window_update(void* window, const ZolkaWindowView* view, ZolkaWindowInput* input);
// Copies the window's last frame as 8-bit RGB; returns false when rgb is too small.
bool zolka_window_capture(void* window, uint8_t* rgb, uint32_t capacity, uint32_t* width, uint32_t* height);
void zolka_window_close(void* window);

using ZolkaWindowOpen = decltype(&zolka_window_open);
using ZolkaDisplayUsable = decltype(&zolka_display_usable);
using ZolkaWindowUpdate = decltype(&zolka_window_update);
using ZolkaWindowCapture = decltype(&zolka_window_capture);
using ZolkaWindowClose = decltype(&zolka_window_close);

} // extern "C"
