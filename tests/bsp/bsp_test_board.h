// Runs board-support code on the simulated board for a test: main starts the
// core and brings the board up, then runs the test's own firmware code.
// Firmware state the test reads afterwards lives in globals, as on the chip.
#pragma once
#include <array>
#include <functional>
#include <string>

#include "BSP.h"
#include "board.h"
#include "board_io.h"
#include "board_models.h"
#include "harness.h"
#include "vector_table.h"

namespace bsp_test {

inline std::function<void()> after_bring_up;
inline volatile bool brought_up = false;
inline volatile bool finished = false;

inline void firmware_main()
{
    SystemInit();
    BSP_InitBoard();
    brought_up = true;
    if (after_bring_up) after_bring_up();
    finished = true;
    // The board keeps running: transfers the firmware started go on to their end.
    for (;;) {
    }
}

// Powers the board on; firmware, bring-up first, runs from the first run_for_*.
inline void power_on(std::function<void()> body = {})
{
    after_bring_up = std::move(body);
    sim::power_on(&firmware_main);
}

// Powers the board on and runs its bring-up (tens of milliseconds: the
// sensors' start-up delays); the body and the test's own runs follow it.
inline void boot(std::function<void()> body = {})
{
    power_on(std::move(body));
    while (!brought_up) sim::run_for_us(10);
}

// The 16 outputs of one colour as text, one character per LED 0..15:
// '.' off, 'o' on, '0' at rate PWM0, '1' at rate PWM1.
inline std::string leds(sim::io::Colour colour)
{
    static const char kMode[] = {'.', 'o', '0', '1'};
    std::string text;
    for (uint32_t i = 0; i < sim::io::kRgbLeds; ++i) text += kMode[static_cast<int>(sim::io::rgb_led(i, colour))];
    return text;
}

inline std::array<std::string, 3> all_leds()
{
    using sim::io::Colour;
    return {leds(Colour::Red), leds(Colour::Green), leds(Colour::Blue)};
}

// LEDs in `mask` shown as `lit` ('o', '0' or '1'), the others off.
inline std::string pattern(uint16_t mask, char lit)
{
    std::string text;
    for (uint32_t i = 0; i < 16; ++i) text += (mask & (1u << i)) ? lit : '.';
    return text;
}

} // namespace bsp_test
