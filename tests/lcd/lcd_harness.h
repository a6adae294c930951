// Runs one build of the display and touch driver against the board's display
// and touch controller models: main brings the clocks up, starts the display
// with LCD_Init and then runs the test's firmware job on the simulated CPU.
// The job keeps what it finds in globals; the test reads them afterwards.
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

#include "BSP.h"
#include "LCD.h"
#include "board.h"
#include "board_models.h"
#include "driverlib.h"
#include "harness.h"
#include "msp432_registers.h"
#include "virtual_cpu.h"
#include "vector_table.h"

namespace lcd_test {

constexpr std::string_view kBuildName = ZOLKA_TEST_BUILD;

inline std::function<void()> job;
inline bool init_with_pen = false;

inline void firmware_main()
{
    SystemInit();
    ClockSys_SetMaxFreq();
    LCD_Init(init_with_pen);
    if (job) job();
}

// Powers the board on and runs main to its end: LCD_Init, then `firmware_job`.
inline void run(std::function<void()> firmware_job)
{
    job = std::move(firmware_job);
    sim::power_on(&firmware_main);
    while (!sim::main_returned()) sim::run_for_ms(100);
}

inline sim::DisplayController& display() { return sim::board().display; }
inline sim::TouchController& touch() { return sim::board().touch; }
inline sim::EusciBSpi& bus() { return sim::board().display_bus; }

} // namespace lcd_test
