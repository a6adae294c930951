// One deliverable's LCD_Clear on the simulated board: the bytes it sends over
// SPI to the display and the board time it takes at the build's bus speed.
// Prints one line; bench/lcd_clear.sh runs it for every build.
#include <cstdio>

#include "BSP.h"
#include "LCD.h"
#include "board.h"
#include "board_models.h"
#include "harness.h"
#include "vector_table.h"
#include "virtual_cpu.h"

namespace {

uint64_t clear_bytes = 0;
uint64_t clear_ns = 0;
uint32_t bit_rate_hz = 0;

void firmware_main()
{
    SystemInit();
    ClockSys_SetMaxFreq();
    LCD_Init(false);
    sim::EusciBSpi& bus = sim::board().display_bus;
    bit_rate_hz = bus.bit_rate_hz();
    const uint64_t bytes = bus.bytes_to(0);
    const uint64_t start = sim::cpu_now_ns();
    LCD_Clear(0xF800);
    clear_ns = sim::cpu_now_ns() - start;
    clear_bytes = bus.bytes_to(0) - bytes;
}

} // namespace

int main()
{
    sim::power_on(&firmware_main);
    while (!sim::main_returned()) sim::run_for_ms(100);
    const double pixel_bytes = 2.0 * 76800;
    // The bytes alone on the wire; the rest is the processor's work per byte
    // (the exchange call, its polling and the chip-select calls).
    const double wire_ms = double(clear_bytes) * 8.0 / bit_rate_hz * 1e3;
    std::printf("%-11s bus %5.2f MHz  clear: %7llu bytes (%.4f x the 153,600 of the pixels)  %7.2f ms of board time"
                " (%6.2f ms on the wire)\n",
                BENCH_BUILD, bit_rate_hz / 1e6, static_cast<unsigned long long>(clear_bytes),
                double(clear_bytes) / pixel_bytes, double(clear_ns) / 1e6, wire_ms);
    return 0;
}
