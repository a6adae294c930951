// Board bring-up. The watchdog is stopped first, then the clocks go to their
// maximum; the device start-ups follow in the board's order, which differs by
// deliverable only in which devices an image starts and where its LED set-up
// and display start sit. Every result is ignored: a missing device does not
// stop the bring-up.
#include "BSP.h"

#include <span>

#include "bme280_support.h"
#include "bmi160_support.h"
#include "bsp_build.h"
#include "driverlib.h"
#include "i2c_driver.h"
#include "opt3001.h"
#include "tmp007.h"

extern "C" {
// Start-ups of the other devices, called in the order below. The LED set-ups
// live in the LED drivers (interface A and B); the display start-up in its
// own driver, called only once that driver is built (bsp_variants.h).
void config_pwm_lp3943(void);
void init_RGBLEDS(void);
void LCD_Init(bool usingTP);
}

namespace {

enum class Step : uint8_t {
    Watchdog,            // clear, then hold
    Clocks,              // ClockSys_SetMaxFreq
    SensorBus,           // initI2C
    LightAndThermopile,  // sensorOpt3001Enable(1), sensorTmp007Enable(1)
    Inertial,            // bmi160_initialize_sensor
    Joystick,            // Joystick_Init_Without_Interrupt
    Environmental,       // bme280_initialize_sensor
    BackChannel,         // BackChannelInit
    Leds,                // the image's LED set-up: all 48 outputs off
    DisplayWithPen,      // LCD_Init(1)
    DisplayWithoutPen,   // LCD_Init(0)
    DelayTimer,          // delay_init
};

using enum Step;
constexpr Step kEveryStep[] = {Watchdog, Clocks, SensorBus, LightAndThermopile, Inertial, Joystick,
                               Environmental, BackChannel, Leds, DelayTimer};
constexpr Step kWithoutLeds[] = {Watchdog, Clocks, SensorBus, LightAndThermopile, Inertial, Joystick,
                                 Environmental, BackChannel, DelayTimer};
constexpr Step kLedsThenDisplay[] = {Watchdog, Clocks, SensorBus, LightAndThermopile, Inertial, Joystick,
                                     Environmental, BackChannel, Leds, DisplayWithPen};
constexpr Step kLedsFirstDisplayWithPen[] = {Watchdog, Clocks, SensorBus, Leds, LightAndThermopile, Inertial,
                                             Joystick, Environmental, BackChannel, DisplayWithPen};
constexpr Step kLedsFirstDisplayWithoutPen[] = {Watchdog, Clocks, SensorBus, Leds, LightAndThermopile, Inertial,
                                                Joystick, Environmental, BackChannel, DisplayWithoutPen};
constexpr Step kLedsLast[] = {Watchdog, Clocks, SensorBus, LightAndThermopile, Inertial, Joystick,
                              Environmental, BackChannel, Leds};
constexpr Step kNoSensors[] = {Watchdog, Clocks, SensorBus, Joystick, BackChannel, Leds};

constexpr std::span<const Step> sequence(bsp::BringUp bring_up)
{
    using bsp::BringUp;
    switch (bring_up) {
    case BringUp::EveryStep: return kEveryStep;
    case BringUp::WithoutLeds: return kWithoutLeds;
    case BringUp::LedsThenDisplay: return kLedsThenDisplay;
    case BringUp::LedsFirstDisplayWithPen: return kLedsFirstDisplayWithPen;
    case BringUp::LedsFirstDisplayWithoutPen: return kLedsFirstDisplayWithoutPen;
    case BringUp::LedsLast: return kLedsLast;
    case BringUp::NoSensors: return kNoSensors;
    }
    return kEveryStep;
}

constexpr bool has_step(Step wanted)
{
    for (Step s : sequence(bsp::kBuild.bring_up)) {
        if (s == wanted) return true;
    }
    return false;
}
constexpr bool kHasLedStep = has_step(Leds);
static_assert(kHasLedStep == (bsp::kBuild.led_driver != bsp::LedDriver::None),
              "bsp_settings kBoard.led_driver: an image with an LED driver switches its LEDs off in bring-up, "
              "one without has no LED step");
#ifdef ZOLKA_LISTED_STARTS_SENSORS
static_assert(has_step(LightAndThermopile) == (ZOLKA_LISTED_STARTS_SENSORS != 0),
              "bsp_settings kBoard.bring_up: starts the sensors exactly when apps/programs.txt lists 'sensors'");
#endif

void leds_off()
{
    if constexpr (bsp::kBuild.led_driver == bsp::LedDriver::InterfaceA) {
        config_pwm_lp3943();
    } else if constexpr (bsp::kBuild.led_driver != bsp::LedDriver::None) {
        init_RGBLEDS();
    }
}

void run(Step step)
{
    switch (step) {
    case Watchdog:
        WDT_A_clearTimer();
        WDT_A_holdTimer();
        break;
    case Clocks: ClockSys_SetMaxFreq(); break;
    case SensorBus: initI2C(); break;
    case LightAndThermopile:
        sensorOpt3001Enable(true);
        sensorTmp007Enable(true);
        break;
    case Inertial: bmi160_initialize_sensor(); break;
    case Joystick: Joystick_Init_Without_Interrupt(); break;
    case Environmental: bme280_initialize_sensor(); break;
    case BackChannel: BackChannelInit(); break;
    case Leds: leds_off(); break;
    case DisplayWithPen:
        if constexpr (kDisplayDriverBuilt) LCD_Init(true);
        break;
    case DisplayWithoutPen:
        if constexpr (kDisplayDriverBuilt) LCD_Init(false);
        break;
    case DelayTimer: delay_init(); break;
    }
}

} // namespace

void BSP_InitBoard(void)
{
    for (Step step : sequence(bsp::kBuild.bring_up)) {
        run(step);
    }
}
