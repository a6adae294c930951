// What differs between the deliverables' board support: the bring-up sequence,
// the LED driver, and how LED interface B writes on the bus. One aggregate
// (bsp::Board) holds a build's choices; its defaults are the reference build.
// A deliverable's bsp_settings.h defines bsp_settings::kBoard and lists only
// what differs, with designated initializers.
#pragma once
#include <array>
#include <cstdint>
#include <type_traits>

#include "lp3943_bus.h"

namespace bsp {

// Bring-up sequences, named by their steps.
enum class BringUp : uint8_t {
    EveryStep,                   // every step, the LED set-up after the back channel, microsecond timer last
    WithoutLeds,                 // every step but the LED set-up
    LedsThenDisplay,             // steps up to the back channel, LEDs, display with pen interrupt
    LedsFirstDisplayWithPen,     // LEDs right after the sensor bus, display with pen interrupt last
    LedsFirstDisplayWithoutPen,  // as above, display without pen interrupt
    LedsLast,                    // steps up to the back channel, then the LEDs
    NoSensors,                   // sensor bus, joystick, back channel, LEDs; no sensor started
};

// Which LED driver the image carries.
enum class LedDriver : uint8_t {
    None,        // no LED driver: bring-up leaves the LEDs alone
    InterfaceA,  // LED interface A
    InterfaceB,  // LED interface B, writing as LedWrites says
};

// LED interface B: how a unit number becomes a chip address.
enum class LedAddress : uint8_t {
    Listed,            // 0, 1, 2 -> 0x60, 0x61, 0x62; any other unit sends nothing
    RedGreenElseBlue,  // 2 -> 0x62, 1 -> 0x61, any other -> 0x60
    Offset,            // 0x60 + unit
    KeepPrevious,      // 0, 1, 2 -> 0x60, 0x61, 0x62; any other keeps the address last used
};
// How the four selector bytes of an on/off call travel.
enum class LedTransfer : uint8_t {
    OneAutoIncrement,    // register 6 with auto-increment, then the four selector bytes
    FourSeparate,        // four transfers of register 6 + k and its byte
    FourRepeatedStarts,  // four register writes joined by repeated starts, one stop
};
// What a call waits for at its end.
enum class LedCallEnd : uint8_t {
    WaitStopSent,     // spin until the stop has gone out
    CountAfterStop,   // set the stop without waiting, then count emptily to 500
    WaitStopSeen,     // spin until the stop-seen flag is set
    StopNoWait,       // set the stop without waiting for it (the next call waits before addressing)
};

// LED interface B's writes: the bytes and waits of each call and of the set-up.
struct LedWrites {
    LedAddress address = LedAddress::Offset;
    LedTransfer transfer = LedTransfer::OneAutoIncrement;
    bool ready_before_register = false;  // spin for transmit-ready before the register byte too
    LedCallEnd end = LedCallEnd::WaitStopSent;
    uint16_t control_word = led_bus::kControlWordSmclk2;
    bool control_bit_by_bit = false;
    bool divisor_from_smclk = false;     // SMCLK / 400000 instead of the constant 30
    bool pause_before_off = false;       // an empty count of 1000 x 1000 before switching off
    std::array<uint8_t, 3> off_order = {2, 1, 0};  // units switched off by the set-up, in order
    bool dimmable = false;               // a non-zero Mode puts LEDs on a PWM rate
};

// A board support build. Every default is the reference build's.
struct Board {
    BringUp bring_up = BringUp::EveryStep;
    LedDriver led_driver = LedDriver::InterfaceA;
    LedWrites led_writes{};
};

// Stands in for bsp_settings::kBoard when a settings header leaves it out.
struct BoardNotGiven {};

} // namespace bsp

// A settings header's own kBoard hides this one: qualified lookup follows the
// using-directive only when bsp_settings itself declares no kBoard.
namespace bsp_settings_fallback {
constexpr bsp::BoardNotGiven kBoard{};
}
namespace bsp_settings {
using namespace bsp_settings_fallback;
}

// The display driver is in the images built with it, for which the build
// defines ZOLKA_DISPLAY_DRIVER_BUILT; bring-up starts the display only there.
#ifndef ZOLKA_DISPLAY_DRIVER_BUILT
#define ZOLKA_DISPLAY_DRIVER_BUILT 0
#endif
constexpr bool kDisplayDriverBuilt = ZOLKA_DISPLAY_DRIVER_BUILT != 0;
