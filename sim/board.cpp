#include "board.h"

#include <array>
#include <memory>

#include "board_io.h"
#include "board_models.h"
#include "host_threads.h"
#include "sim_log.h"
#include "vector_table.h"
#include "virtual_cpu.h"

extern "C" char _end[];

namespace sim {
namespace {

// The chip reads its vectors as 32-bit words; the firmware's table holds host
// function pointers, so the board keeps a 32-bit copy as the flash table.
alignas(256) std::array<uint32_t, kVectorCount> flash_vectors;

uint32_t address32(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

void check_addresses_fit_32_bits()
{
    const auto highest = reinterpret_cast<uintptr_t>(_end);
    if (highest > UINT32_MAX) {
        fatal("the firmware is linked above 4 GiB (static data ends at 0x%lx): build it as a non-PIE executable",
              static_cast<unsigned long>(highest));
    }
}

// The chip runs above 24 MHz only at core voltage level 1, and needs one
// flash wait state per 16 MHz above the first 16.
void check_clock_limits(uint32_t mclk_hz)
{
    BoardModels& b = board();
    if (mclk_hz > 24000000u && b.power.core_voltage_level() < 1) {
        log("MCLK at %u Hz needs core voltage level 1, but the core runs at level %u", mclk_hz,
            b.power.core_voltage_level());
    }
    const uint32_t needed = mclk_hz > 32000000u ? 2u : mclk_hz > 16000000u ? 1u : 0u;
    for (uint32_t bank = 0; bank < 2; ++bank) {
        if (b.flash.wait_states(bank) < needed) {
            log("MCLK at %u Hz needs %u flash wait states, but bank %u has %u", mclk_hz, needed, bank,
                b.flash.wait_states(bank));
        }
    }
}

// Clocks a peripheral can select, by its own select codes.
uint32_t adc_clock_hz(uint32_t ssel)
{
    const ClockSystem& cs = board().clock;
    switch (ssel) {
    case 0: return 25000000;   // MODCLK
    case 1: return 5000000;    // SYSCLK
    case 2: return 32768;      // ACLK
    case 3: return cs.mclk_hz();
    case 4: return cs.smclk_hz();
    default: return cs.hsmclk_hz();
    }
}

uint32_t eusci_clock_hz(uint32_t ssel)
{
    return ssel >= 2 ? board().clock.smclk_hz() : 32768;   // 1: ACLK; 0: an external clock, not wired
}

} // namespace

BoardModels& board()
{
    static BoardModels models;
    return models;
}

void board_power_on()
{
    check_addresses_fit_32_bits();
    BoardModels& b = board();
    b.clock.on_mclk_change(&check_clock_limits);
    b.watchdog.set_clock_source([] { return board().clock.smclk_hz(); });
    b.adc.set_clock_source(&adc_clock_hz);
    b.back_channel.set_clock_source(&eusci_clock_hz);
    b.sensor_bus.set_clock_source(&eusci_clock_hz);
    b.led_bus.set_clock_source(&eusci_clock_hz);
    for (uint32_t i = 0; i < kVectorCount; ++i) {
        flash_vectors[i] = address32(reinterpret_cast<const void*>(interruptVectors[i]));
    }
    cpu_set_default_handler(address32(reinterpret_cast<const void*>(&Default_Handler)));
    cpu_reset(address32(flash_vectors.data()));
    bus_reset_all();
    b.onboard_leds.reset();
    io::connect_board_io();
    host_threads_reset();
}

} // namespace sim
