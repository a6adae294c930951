// The board support builds that more than one program uses, each named once
// after the program whose build it is. A program built on one of them takes it
// in its bsp_settings.h and changes only what differs.
#pragma once
#include "bsp_variants.h"

namespace shared_builds {

// Heatlog's board support: LEDs last; calls do not wait for their stop (the
// next call's address and start do, lp3943_bus.h); red, blue, green switched
// off. Tribeat's is the same.
constexpr bsp::Board kHeatlogBoard{
    .bring_up = bsp::BringUp::LedsLast,
    .led_driver = bsp::LedDriver::InterfaceB,
    .led_writes = {.address = bsp::LedAddress::KeepPrevious, .end = bsp::LedCallEnd::StopNoWait, .off_order = {2, 0, 1}},
};

// Paddleduo's board support: LEDs first, display with pen interrupt; the
// control word set bit by bit, an empty count after each stop. Chomper's is
// made from it.
constexpr bsp::Board kPaddleduoBoard{
    .bring_up = bsp::BringUp::LedsFirstDisplayWithPen,
    .led_driver = bsp::LedDriver::InterfaceB,
    .led_writes = {.end = bsp::LedCallEnd::CountAfterStop, .control_bit_by_bit = true},
};

// Rallyon's board support: no sensor started; LED writes joined by repeated
// starts, with dimmed modes. Tiltbox's is made from it.
constexpr bsp::Board kRallyonBoard{
    .bring_up = bsp::BringUp::NoSensors,
    .led_driver = bsp::LedDriver::InterfaceB,
    .led_writes = {.address = bsp::LedAddress::Listed, .transfer = bsp::LedTransfer::FourRepeatedStarts,
                   .control_word = led_bus::kControlWordSmclk3, .dimmable = true},
};

} // namespace shared_builds
