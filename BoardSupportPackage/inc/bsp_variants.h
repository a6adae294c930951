// What differs between the deliverables' board support: the bring-up sequence
// and the LED driver each image carries. A deliverable picks one of each in its
// bsp_settings.h (namespace bsp_settings: kBringUp, kLedDriver).
#pragma once
#include <cstdint>

// Bring-up sequences, named after the deliverables that use them.
enum class BringUp : uint8_t {
    Canonical,        // Paddlelink, chess, golf: every step, LED interface A, microsecond timer last
    WithoutLeds,      // Fusegrid: canonical without the LED step
    LedsThenDisplay,  // Lumetrail: steps up to the back channel, LEDs, display with pen interrupt
    LedsFirstDisplayWithPen,     // Paddleduo: LEDs right after the sensor bus, display with pen interrupt
    LedsFirstDisplayWithoutPen,  // Chomper: as Paddleduo, display without pen interrupt
    LedsLast,         // Inkrelay, Heatqueue, Heatlog, Tribeat: steps up to the back channel, then LEDs
    NoSensors,        // Rallyon: sensor bus, joystick, back channel, LEDs; no sensor started
};

// LED drivers: interface A, the full interface B, and the on/off versions of
// interface B that differ from image to image (see lp3943_interface_b.cpp).
enum class LedDriver : uint8_t {
    None,          // Fusegrid
    InterfaceA,    // Paddlelink, chess, golf
    Rallyon,       // interface B with dimmed modes
    Lumetrail,
    Paddleduo,     // also Chomper
    Inkrelay,
    Heatqueue,
    Heatlog,       // also Tribeat
};

// Device drivers this source tree builds. Bring-up calls a device's start-up
// only when its driver is part of the image: the sensor drivers (sensor bus,
// light, thermopile, inertial and environmental sensors) always are; the
// display driver is in the images built with it, for which the build defines
// ZOLKA_DISPLAY_DRIVER_BUILT.
#ifndef ZOLKA_DISPLAY_DRIVER_BUILT
#define ZOLKA_DISPLAY_DRIVER_BUILT 0
#endif
constexpr bool kSensorDriversBuilt = true;
constexpr bool kDisplayDriverBuilt = ZOLKA_DISPLAY_DRIVER_BUILT != 0;
